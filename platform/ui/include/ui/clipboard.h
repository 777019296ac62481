#pragma once
// The system clipboard as the system's code sees it: numbered formats, some registered by
// name, each holding a block of bytes, opened by one window at a time.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/installed.h"
#include "ui/owner_window.h"

namespace ui {

// The predefined formats the system uses. Text blocks hold UTF-16 units with a terminating
// zero; CF_TEXT counts as available whenever CF_UNICODETEXT is, as the system expects.
constexpr unsigned CF_TEXT = 1;
constexpr unsigned CF_UNICODETEXT = 13;
// Registered formats are numbered from here on.
constexpr unsigned kFirstRegisteredFormat = 0xC000;

class IClipboard {
public:
  virtual ~IClipboard() = default;

  // The number of the format with this name; one name gives one number for the process's
  // life. 0 for an empty name.
  virtual unsigned RegisterFormat(const std::wstring& name) = 0;
  // Whether the clipboard holds the format. Needs no open clipboard.
  virtual bool IsFormatAvailable(unsigned format) = 0;

  // False while another window has it open.
  virtual bool Open(HWND owner) = 0;
  virtual void Close() = 0;
  // The calls below need the clipboard open.
  virtual bool Empty() = 0;
  // Adds or replaces one format, keeping the others.
  virtual bool SetData(unsigned format, const std::vector<unsigned char>& block) = 0;
  // The format's block as it was put there; nothing when it is not held.
  virtual std::optional<std::vector<unsigned char>> GetData(unsigned format) = 0;
};

// Format numbers by name for the implementations: one name gives one number.
class CFormatNames {
public:
  // 0 for an empty name.
  unsigned Register(const std::wstring& name);
  // The name of a registered number; empty for any other.
  std::wstring NameOf(unsigned format) const;

private:
  std::map<std::wstring, unsigned> formats_;
};

// A text block: the text's UTF-16 units, little-endian, and a terminating zero.
std::vector<unsigned char> TextToBlock(const std::wstring& text);
// The text of a block up to its first zero unit, never beyond the block (a trailing odd byte
// is no unit).
std::wstring TextOfBlock(const std::vector<unsigned char>& block);

IClipboard* Install(IClipboard* clipboard);
// The installed clipboard, or null when the process has none (no display).
IClipboard* GetClipboard();

}  // namespace ui
