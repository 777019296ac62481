#pragma once
// Writing a movie's text to a file, with the user told when it did not reach the disk.

#include <string>

#include <ui/owner_window.h>

// The error box over owner.
void ShowSaveError(ui::HWND owner);
// Writes the text as UTF-8 through a temporary file; on failure shows the error box and
// answers false, leaving an earlier file as it was.
bool SaveTextAsUtf8(const std::wstring& path, const std::wstring& text, ui::HWND owner);
