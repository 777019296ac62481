/*
 * Writes text to a file as UTF-8 and, when that fails, tells the user in an error box before
 * answering false.
 */
#include "save_text.h"

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <libi18n/global_translator.h>
#include <ui/message_box.h>
#include <win32/constants.h>

namespace {

// An empty translation would leave the box without words, so the English text stands in for it.
std::wstring TextOr(const std::wstring& translated, const wchar_t* english)
{
  return translated.empty() ? std::wstring(english) : translated;
}

}  // namespace

void ShowSaveError(ui::HWND owner)
{
  ui::ShowMessageBox(owner, TextOr(libi18n::TranslateString(L"IDS_FILE_NOT_SAVED"), L"The file could not be saved."),
                     TextOr(libi18n::TranslateString(L"Warning"), L"Warning"), win32::MB_OK | win32::MB_ICONERROR);
}

bool SaveTextAsUtf8(const std::wstring& path, const std::wstring& text, ui::HWND owner)
{
  if (kmtutils::WriteFile(path, kmtutils::WStringToUtf8(text)))
    return true;
  ShowSaveError(owner);
  return false;
}
