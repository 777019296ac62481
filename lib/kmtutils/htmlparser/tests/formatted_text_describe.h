/*
 * Renders a whole model as one string, so that a test can compare a tree in a single expectation.
 * Describe walks from text formats down to font tags, using DescribeAttributes at each of these
 * levels and DescribeRange for the text. Nothing is escaped, so quotes or brackets inside text
 * look the same as the notation around them.
 */
#pragma once
// A one-line picture of a formatted-text model for test expectations:
//   T(attrs)[...]   text format      L(attrs)[...] / L*(attrs)[...]   list / bulleted list
//   P(attrs)[...]   paragraph        F(attrs)[...]   font tag
//   'text'/b/i/u/url=../event=../mailto=../target=..   range with its style
// Line breaks in ranges show as "|".

#include <string>

#include "kmtutils/htmlparser/formatted_text.h"

namespace testhelpers {

using namespace kmtutils::htmlparser;

// Attributes appear in stored order with references undecoded, for example (face=A,size=9); an
// empty collection gives ().
inline std::wstring DescribeAttributes(const IAttributes& attributes)
{
  std::wstring out = L"(";
  for (unsigned i = 0; i < attributes.GetCount(); ++i) {
    if (i > 0) out += L",";
    out += attributes.GetItem(i).GetName() + L"=" + attributes.GetItem(i).GetValue();
  }
  return out + L")";
}

inline std::wstring DescribeRange(const ITextRange& range)
{
  // Works on a copy, so replacing the markers leaves the range as it was.
  std::wstring text = range.GetText();
  for (wchar_t& c : text)
    if (c == kLineBreakMarker) c = L'|';
  std::wstring out = L"'" + text + L"'";
  const IFontStyle& style = range.GetFontStyle();
  if (style.IsBold()) out += L"/b";
  if (style.IsItalic()) out += L"/i";
  if (style.IsUnderline()) out += L"/u";
  // All three link fields are shown if set, where the writer would pick one. A target shows even
  // without a link, as in 'g'/target=t.
  if (!style.GetUrl().empty()) out += L"/url=" + style.GetUrl();
  if (!style.GetEvent().empty()) out += L"/event=" + style.GetEvent();
  if (!style.GetMailTo().empty()) out += L"/mailto=" + style.GetMailTo();
  if (!style.GetTarget().empty()) out += L"/target=" + style.GetTarget();
  return out;
}

inline std::wstring Describe(const IFormattedText& text)
{
  std::wstring out;
  const ITextFormats& formats = text.GetTextFormats();
  for (unsigned f = 0; f < formats.GetCount(); ++f) {
    const ITextFormat& format = formats.GetItem(f);
    out += L"T" + DescribeAttributes(format.GetAttributes()) + L"[";
    for (unsigned l = 0; l < format.GetLists().GetCount(); ++l) {
      const IList& list = format.GetLists().GetItem(l);
      out += (list.IsBulleted() ? L"L*" : L"L") + DescribeAttributes(list.GetAttributes()) + L"[";
      for (unsigned p = 0; p < list.GetParagraphs().GetCount(); ++p) {
        const IParagraph& paragraph = list.GetParagraphs().GetItem(p);
        out += L"P" + DescribeAttributes(paragraph.GetAttributes()) + L"[";
        for (unsigned t = 0; t < paragraph.GetFontTags().GetCount(); ++t) {
          const IFontTag& tag = paragraph.GetFontTags().GetItem(t);
          out += L"F" + DescribeAttributes(tag.GetAttributes()) + L"[";
          for (unsigned r = 0; r < tag.GetTextRanges().GetCount(); ++r) {
            // Ranges are set apart by a blank, which makes 'a' 'b' differ from 'ab'; neighbours at
            // the other levels need none because of their brackets.
            if (r > 0) out += L" ";
            out += DescribeRange(tag.GetTextRanges().GetItem(r));
          }
          out += L"]";
        }
        out += L"]";
      }
      out += L"]";
    }
    out += L"]";
  }
  return out;
}

}  // namespace testhelpers
