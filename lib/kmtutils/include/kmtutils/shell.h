#pragma once
// Opening files, folders and web addresses with the desktop's associated programs.

#include <string>

namespace kmtutils {

// Hands the target to the desktop opener (the program named by TESSALY_SHELL_OPENER, else
// "xdg-open") as its one argument, without a shell, and does not wait for it. Only http,
// https and mailto addresses and absolute paths of existing files or folders are opened;
// anything else is refused. True when the opener was started. The owner window is unused.
bool ShellOpen(const std::wstring& target, const void* owner = nullptr);

}  // namespace kmtutils
