#include <unicode/uchar.h>

#include "kmtutils/unicode.h"

namespace kmtutils {

namespace {

// ICU maps code points only; values that are no scalar pass through as they are.
template <typename Map>
wchar_t MapScalar(wchar_t c, Map map)
{
  if (!IsScalarValue(static_cast<char32_t>(c))) return c;
  return static_cast<wchar_t>(map(static_cast<UChar32>(c)));
}

}  // namespace

wchar_t FoldCase(wchar_t c)
{
  return MapScalar(c, [](UChar32 v) { return u_foldCase(v, U_FOLD_CASE_DEFAULT); });
}

wchar_t LowerCase(wchar_t c) { return MapScalar(c, u_tolower); }

wchar_t UpperCase(wchar_t c) { return MapScalar(c, u_toupper); }

std::wstring FoldCase(std::wstring_view text)
{
  std::wstring folded;
  folded.reserve(text.size());
  for (const wchar_t c : text) folded += FoldCase(c);
  return folded;
}

}  // namespace kmtutils
