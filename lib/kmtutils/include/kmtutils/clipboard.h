#pragma once
// Text on the clipboard under a format, such as the question clipboard's private format.
// Part of the target kmtutils_ui, over the clipboard seam of platform/ui.

#include <string>
#include <vector>

#include <ui/clipboard.h>

namespace kmtutils {

class CClipboard {
public:
  CClipboard() = default;
  virtual ~CClipboard() = default;

  // The window passed to every open of the clipboard; none at construction.
  void SetOwner(ui::HWND owner) { owner_ = owner; }

  // Neither opens the clipboard.
  bool IsFormatAvailable(unsigned format) const;
  bool IsTextAvailable() const;
  // The format's number; 0 on failure.
  unsigned RegisterFormat(const std::wstring& name);

  // Puts the text there as UTF-16 with a terminating zero. With emptyFirst the clipboard's
  // other formats go; without it they stay. False when the clipboard stays held by another
  // program after a second try, or the data is refused.
  bool SetText(unsigned format, const std::wstring& text, bool emptyFirst);
  // The format's text up to its first zero unit and never beyond its block.
  bool ReadText(unsigned format, std::wstring& text) const;
  bool GetText(unsigned format, std::wstring& text) const { return ReadText(format, text); }

  // The block the clipboard gets for a text: its UTF-16 units, little-endian, and a zero.
  static std::vector<unsigned char> CreateTextGlobal(const std::wstring& text);

private:
  ui::HWND owner_ = nullptr;
};

}  // namespace kmtutils
