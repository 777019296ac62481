#include <iostream>

#include <kmtutils/encoding.h>
#include <libi18n/global_translator.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"

// Importing slides is not available in this build yet: the author is told the file could
// not be taken, and nothing changes.
bool CEditQuizWnd::ImportQuizFile(const std::wstring& path)
{
  std::clog << "editor: import of " << kmtutils::WStringToUtf8(path) << " is not available\n";
  ShowQuizMessage(libi18n::TranslateString(L"IDS_ERROR_OPEN"), win32::MB_OK | win32::MB_ICONERROR);
  return false;
}
