#pragma once
// The staged program started by a test, and what the test reads of its windows from outside
// (the display's window tree and properties).

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>

#include "staged_installation.h"

namespace program_test {

inline const fs::path kStagedProgram = fs::path(TESSALY_STAGE_FOLDER) / "tessaly";

// Starts a program with a scratch user hive and data folders, and the machine hive it finds
// from its own place.
inline pid_t StartProgram(const testsupport::ScratchFolder& home, const std::vector<std::string>& arguments,
                          int errorFd = -1, const fs::path& program = kStagedProgram)
{
  const pid_t child = fork();
  if (child == 0) {
    setenv("TESSALY_USER_HIVE", (home.path() / "user.db").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("TMPDIR", home.path().c_str(), 1);
    unsetenv("TESSALY_MACHINE_HIVE");
    // The web view's own leaks and casts are not the program's to report.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    setenv("UBSAN_OPTIONS", "suppressions=" MOVIEHOST_UBSAN_SUPPRESSIONS, 1);
    if (errorFd >= 0) dup2(errorFd, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

// Runs an X checker (xwininfo, xprop, wmctrl) with a clean environment that keeps the display
// and its key; its output.
inline std::string RunOnDisplay(const std::vector<std::string>& command, int* status = nullptr)
{
  std::vector<std::string> argv{"/usr/bin/env"};
  for (const char* name : {"DISPLAY", "XAUTHORITY"})
    if (const char* value = std::getenv(name)) argv.push_back(std::string(name) + "=" + value);
  argv.insert(argv.end(), command.begin(), command.end());
  std::string output;
  const int result = testsupport::RunProgram(argv, &output);
  if (status != nullptr) *status = result;
  return output;
}

// The process that owns a window, as the toolkit names it (_NET_WM_PID); 0 when unnamed.
inline pid_t WindowOwner(const std::string& id)
{
  const std::string property = RunOnDisplay({"/usr/bin/xprop", "-id", id, "_NET_WM_PID"});
  std::smatch found;
  return std::regex_search(property, found, std::regex("= (\\d+)")) ? static_cast<pid_t>(std::stol(found[1])) : 0;
}

// A top-level window as the display lists it.
struct ShownWindow {
  std::string id;
  std::string title;
  std::string instance;  // WM_CLASS: the instance name, then the class
  std::string wmClass;
  int x = 0, y = 0;  // absolute, of the window itself (inside a window manager's frame)
  int width = 0, height = 0;
};

// The first window of the process whose title holds the text (the editor adds the quiz's name
// to the product's) and that carries a WM_CLASS (the program's frame; the toolkit's helper
// windows carry none), or nothing. The owner tells a program's window from the one of a
// program the test ran before it.
inline std::optional<ShownWindow> FindShownWindow(const std::string& title, pid_t owner)
{
  const std::string tree = RunOnDisplay({"/usr/bin/xwininfo", "-root", "-tree"});
  const std::regex line("(0x[0-9a-f]+) \"([^\"\n]*" + title +
                        "[^\"\n]*)\": \\(\"([^\"]*)\" \"([^\"]*)\"\\)\\s+(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+?(-?\\d+)\\+?(-?\\d+)");
  for (auto it = std::sregex_iterator(tree.begin(), tree.end(), line); it != std::sregex_iterator(); ++it) {
    const std::smatch& found = *it;
    if (WindowOwner(found[1]) != owner) continue;
    ShownWindow window;
    window.id = found[1];
    window.title = found[2];
    window.instance = found[3];
    window.wmClass = found[4];
    window.width = std::stoi(found[5]);
    window.height = std::stoi(found[6]);
    window.x = std::stoi(found[7]);
    window.y = std::stoi(found[8]);
    return window;
  }
  return std::nullopt;
}

}  // namespace program_test
