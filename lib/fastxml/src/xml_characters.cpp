/*
 * Copies the text unit by unit, testing for a surrogate pair before the allowed ranges, because
 * the range test rejects either half on its own.
 */
#include "xml_characters.h"

namespace fastxml {
namespace {

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsAllowed(char32_t c)
{
  if (c < 0x20) return c == U'\t' || c == U'\n' || c == U'\r';
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

}  // namespace

std::wstring RemoveForbiddenXmlChars(const std::wstring& text)
{
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<char32_t>(text[i]);
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
      const auto low = static_cast<char32_t>(text[++i]);
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which fits one unit only where wchar_t
      // has 32 bits.
      out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
    } else if (IsAllowed(c)) {
      out += text[i];
    }
  }
  return out;
}

}  // namespace fastxml
