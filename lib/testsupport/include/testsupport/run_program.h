#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Runs a checker program (xmllint, Debian's python3) with an argv vector, never a shell, and
// a PATH of /usr/bin and /bin. Its standard output goes to `output` when given, else nowhere;
// standard error stays the test's. Returns the exit code, or -1 when it did not end normally.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace testsupport
