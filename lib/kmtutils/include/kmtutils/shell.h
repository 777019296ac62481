#pragma once
// Opening files, folders and web addresses with the desktop's associated programs.

#include <string>
#include <vector>

namespace kmtutils {

// Hands the target to the desktop opener (the program named by TESSALY_SHELL_OPENER, else
// "xdg-open") as its one argument, without a shell, and does not wait for it. Only http,
// https and mailto addresses and absolute paths of existing files or folders are opened;
// anything else is refused. True when the opener was started. The owner window is unused.
bool ShellOpen(const std::wstring& target, const void* owner = nullptr);

// Starts the program with the arguments (after its own name) through an argv vector, never a
// shell, in the working folder (empty: the caller's), and does not wait for it; it is reaped
// in the background. With searchPath a bare name is looked up in PATH. False when it could
// not be started (a missing or non-executable program included).
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder, bool searchPath);

}  // namespace kmtutils
