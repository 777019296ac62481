/*
 * Sends message boxes to the installed box, or writes caption and text to standard error when
 * there is none, so a program without a user interface still reports them.
 */
#include "ui/message_box.h"

#include <atomic>
#include <cstdio>

#include "kmtutils/unicode.h"

namespace ui {

namespace {

std::atomic<IMessageBox*> installedBox{nullptr};

}  // namespace

IMessageBox* SetMessageBox(IMessageBox* box) { return installedBox.exchange(box); }

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type)
{
  if (IMessageBox* box = installedBox.load())
    return box->Show(owner, text, caption, type);
  std::fprintf(stderr, "%s: %s\n", kmtutils::EncodeUtf8(caption).c_str(), kmtutils::EncodeUtf8(text).c_str());
  // 0 is no button's id, so a caller can tell that nobody answered.
  return 0;
}

}  // namespace ui
