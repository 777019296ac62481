#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Runs a checker program (xmllint, Debian's python3) with an argv vector, never a shell, and
// a PATH of /usr/bin and /bin (and TESSALY_SHARED_BROWSER, naming the browser a CTest run's
// browser tests share, when set). Its standard output goes to `output` when given, else nowhere;
// standard error stays the test's. Returns the exit code, or -1 when it did not end normally.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Why movies cannot be played in the web player here (its pinned build missing from the
// folder, or no Chromium), to skip with; empty when they can.
std::string WebPlayerUnavailable(const std::string& ruffleFolder);

}  // namespace testsupport
