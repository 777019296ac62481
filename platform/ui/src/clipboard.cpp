/*
 * Numbers named clipboard formats and converts text to and from zero-terminated blocks of UTF-16
 * units, low byte first.
 */
#include "ui/clipboard.h"

#include "kmtutils/unicode.h"

namespace ui {

unsigned CFormatNames::Register(const std::wstring& name)
{
  if (name.empty())
    return 0;
  // The size is read before the insertion, so the first name gets 0xC000 and the second 0xC001.
  // For a known name emplace inserts nothing and the earlier number is returned. Numbers stay
  // unique because no entry is ever erased.
  const auto [it, added] = formats_.emplace(name, kFirstRegisteredFormat + static_cast<unsigned>(formats_.size()));
  return it->second;
}

std::wstring CFormatNames::NameOf(unsigned format) const
{
  for (const auto& [name, id] : formats_) {
    if (id == format)
      return name;
  }
  return {};
}

std::vector<unsigned char> TextToBlock(const std::wstring& text)
{
  const std::u16string units = kmtutils::ToUtf16(text);  // the block counts UTF-16 units
  std::vector<unsigned char> block;
  block.reserve((units.size() + 1) * 2);
  for (const char16_t unit : units) {
    block.push_back(static_cast<unsigned char>(unit & 0xFF));
    block.push_back(static_cast<unsigned char>(unit >> 8));
  }
  block.push_back(0);
  block.push_back(0);
  return block;
}

std::wstring TextOfBlock(const std::vector<unsigned char>& block)
{
  std::u16string units;
  // Needs both bytes of a unit: a block of 5 bytes is read at 0 and 2, and byte 4 is ignored.
  for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
    const auto unit = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
    if (unit == 0)
      break;
    units.push_back(unit);
  }
  return kmtutils::FromUtf16(units);
}

}  // namespace ui
