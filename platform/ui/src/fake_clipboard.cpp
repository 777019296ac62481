/*
 * Imitates a clipboard in memory: Open sets the flag that Empty, SetData and GetData require,
 * while format registration and availability checks work without it.
 */
#include "ui/fake_clipboard.h"

namespace ui {

unsigned CFakeClipboard::RegisterFormat(const std::wstring& name) { return formats_.Register(name); }

bool CFakeClipboard::IsFormatAvailable(unsigned format)
{
  if (format == CF_TEXT && blocks_.contains(CF_UNICODETEXT))
    return true;
  return blocks_.contains(format);
}

bool CFakeClipboard::Open(HWND owner)
{
  ++openAttempts_;
  // Counted down before the open state is looked at, so a scripted failure is used up even when
  // the clipboard is already open.
  if (failingOpens_ > 0) {
    --failingOpens_;
    return false;
  }
  if (open_)
    return false;
  open_ = true;
  owner_ = owner;
  return true;
}

// The owner is kept, so Owner() still tells who opened it last.
void CFakeClipboard::Close() { open_ = false; }

bool CFakeClipboard::Empty()
{
  if (!open_)
    return false;
  blocks_.clear();
  return true;
}

bool CFakeClipboard::SetData(unsigned format, const std::vector<unsigned char>& block)
{
  if (!open_ || format == 0)
    return false;
  blocks_[format] = block;
  return true;
}

std::optional<std::vector<unsigned char>> CFakeClipboard::GetData(unsigned format)
{
  if (!open_)
    return std::nullopt;
  const auto it = blocks_.find(format);
  if (it == blocks_.end())
    return std::nullopt;
  return it->second;
}

}  // namespace ui
