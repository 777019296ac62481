/*
 * Writes text to the clipboard installed in the ui layer and reads it back. Each call fetches that
 * clipboard anew and reports failure, or 0 for a format, when there is none. Transfers open it
 * first and hand the byte layout to the ui helpers.
 */
#include "kmtutils/clipboard.h"


namespace kmtutils {

namespace {

// The clipboard is shared with other programs; one second try is the only wait for one
// that holds it open.
bool OpenWithRetry(ui::IClipboard& clipboard, ui::HWND owner) { return clipboard.Open(owner) || clipboard.Open(owner); }

// Made only after a successful open, so each return path closes exactly once. A copy would close a
// second time.
class CCloseOnExit {
public:
  explicit CCloseOnExit(ui::IClipboard& clipboard) : clipboard_(clipboard) {}
  ~CCloseOnExit() { clipboard_.Close(); }
  CCloseOnExit(const CCloseOnExit&) = delete;
  CCloseOnExit& operator=(const CCloseOnExit&) = delete;

private:
  ui::IClipboard& clipboard_;
};

}  // namespace

bool CClipboard::IsFormatAvailable(unsigned format) const
{
  ui::IClipboard* clipboard = ui::GetClipboard();
  return clipboard && clipboard->IsFormatAvailable(format);
}

bool CClipboard::IsTextAvailable() const { return IsFormatAvailable(ui::CF_UNICODETEXT); }

unsigned CClipboard::RegisterFormat(const std::wstring& name)
{
  ui::IClipboard* clipboard = ui::GetClipboard();
  return clipboard ? clipboard->RegisterFormat(name) : 0;
}

bool CClipboard::SetText(unsigned format, const std::wstring& text, bool emptyFirst)
{
  ui::IClipboard* clipboard = ui::GetClipboard();
  if (!clipboard || !OpenWithRetry(*clipboard, owner_))
    return false;
  CCloseOnExit close(*clipboard);
  // Without this, other formats already there stay beside the new one.
  if (emptyFirst)
    clipboard->Empty();
  return clipboard->SetData(format, CreateTextGlobal(text));
}

bool CClipboard::ReadText(unsigned format, std::wstring& text) const
{
  ui::IClipboard* clipboard = ui::GetClipboard();
  if (!clipboard || !clipboard->IsFormatAvailable(format) || !OpenWithRetry(*clipboard, owner_))
    return false;
  CCloseOnExit close(*clipboard);
  const std::optional<std::vector<unsigned char>> block = clipboard->GetData(format);
  if (!block)
    return false;
  // Written only once a block is there, so a failed read leaves the caller's text alone.
  text = ui::TextOfBlock(*block);
  return true;
}

std::vector<unsigned char> CClipboard::CreateTextGlobal(const std::wstring& text) { return ui::TextToBlock(text); }

}  // namespace kmtutils
