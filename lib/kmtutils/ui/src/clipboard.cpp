#include "kmtutils/clipboard.h"

#include "kmtutils/unicode.h"

namespace kmtutils {

namespace {

// The clipboard is shared with other programs; one second try is the only wait for one
// that holds it open.
bool OpenWithRetry(ui::IClipboard& clipboard, ui::HWND owner) { return clipboard.Open(owner) || clipboard.Open(owner); }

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
  std::u16string units;
  for (std::size_t i = 0; i + 1 < block->size(); i += 2) {
    const char16_t unit = static_cast<char16_t>((*block)[i] | ((*block)[i + 1] << 8));
    if (unit == 0)
      break;
    units.push_back(unit);
  }
  text = FromUtf16(units);
  return true;
}

std::vector<unsigned char> CClipboard::CreateTextGlobal(const std::wstring& text)
{
  std::vector<unsigned char> block;
  const std::u16string units = ToUtf16(text);  // the block counts UTF-16 units
  block.reserve((units.size() + 1) * 2);
  for (const char16_t unit : units) {
    block.push_back(static_cast<unsigned char>(unit & 0xFF));
    block.push_back(static_cast<unsigned char>(unit >> 8));
  }
  block.push_back(0);
  block.push_back(0);
  return block;
}

}  // namespace kmtutils
