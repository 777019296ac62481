/*
 * Writes a formatted-text model out as markup and ties its font tags to font resources. Both
 * public methods walk the same tree, from text formats down to ranges: Write appends to one string
 * through the helpers, while ApplyFontResources changes the model and fills character sets. Run
 * ApplyFontResources before Write when the markup should carry resource ids as faces. A second run
 * on the same model would look those ids up as if they were family names.
 */
#include "kmtutils/htmlparser/formatted_text_writer.h"

#include "kmtutils/text.h"

namespace kmtutils::htmlparser {
namespace {

constexpr wchar_t kBullet[] = L"\x2022";

// Values are written between double quotes, so a double quote inside one becomes a reference.
std::wstring QuotedValue(const std::wstring& value) { return L"\"" + ReplaceAll(value, L"\"", L"&quot;") + L"\""; }

// Each attribute brings its own leading blank, so an empty collection adds nothing to the open
// tag.
void WriteAttributes(const IAttributes& attributes, std::wstring& out)
{
  for (unsigned i = 0; i < attributes.GetCount(); ++i) {
    const IAttribute& attribute = attributes.GetItem(i);
    out += L' ';
    out += attribute.GetName();
    out += L'=';
    out += QuotedValue(attribute.GetValue());
  }
}

void WriteRange(const ITextRange& range, std::wstring& out)
{
  const IFontStyle& style = range.GetFontStyle();
  // The last non-empty field wins: mail address over event over URL.
  std::wstring link = style.GetUrl();
  if (!style.GetEvent().empty()) link = style.GetEvent();
  if (!style.GetMailTo().empty()) link = style.GetMailTo();

  // A target without a link is not written, as there is no element to carry it; a link without a
  // target gets an empty one.
  if (!link.empty()) out += L"<a href=" + QuotedValue(link) + L" target=" + QuotedValue(style.GetTarget()) + L">";
  // The nesting is fixed at i, b, u, whatever the source had, and the closing tags below mirror
  // it.
  if (style.IsItalic()) out += L"<i>";
  if (style.IsBold()) out += L"<b>";
  if (style.IsUnderline()) out += L"<u>";
  // Text in markup form holds no "<"; one set from outside would open a tag.
  out += ReplaceAll(ReplaceAll(range.GetText(), L"<", L"&lt;"), std::wstring(1, kLineBreakMarker), L"<br>");
  if (style.IsUnderline()) out += L"</u>";
  if (style.IsBold()) out += L"</b>";
  if (style.IsItalic()) out += L"</i>";
  if (!link.empty()) out += L"</a>";
}

void WriteParagraph(const IParagraph& paragraph, std::wstring& out)
{
  out += L"<p";
  WriteAttributes(paragraph.GetAttributes(), out);
  out += L">";
  const IFontTags& tags = paragraph.GetFontTags();
  for (unsigned t = 0; t < tags.GetCount(); ++t) {
    const IFontTag& tag = tags.GetItem(t);
    out += L"<font";
    WriteAttributes(tag.GetAttributes(), out);
    out += L">";
    const ITextRanges& ranges = tag.GetTextRanges();
    // Ranges follow each other without a separator, so unstyled neighbours 'c' and 'd' come out as
    // cd.
    for (unsigned r = 0; r < ranges.GetCount(); ++r) WriteRange(ranges.GetItem(r), out);
    out += L"</font>";
  }
  out += L"</p>";
}

}  // namespace

std::wstring CFormattedTextWriter::Write(const IFormattedText& text) const
{
  std::wstring out;
  const ITextFormats& formats = text.GetTextFormats();
  for (unsigned f = 0; f < formats.GetCount(); ++f) {
    const ITextFormat& format = formats.GetItem(f);
    out += L"<textformat";
    WriteAttributes(format.GetAttributes(), out);
    out += L">";
    const ILists& lists = format.GetLists();
    for (unsigned l = 0; l < lists.GetCount(); ++l) {
      const IList& list = lists.GetItem(l);
      // A plain list is only its paragraphs; its attributes have no element to go on.
      if (list.IsBulleted()) {
        out += L"<li";
        WriteAttributes(list.GetAttributes(), out);
        out += L">";
      }
      const IParagraphs& paragraphs = list.GetParagraphs();
      for (unsigned p = 0; p < paragraphs.GetCount(); ++p) WriteParagraph(paragraphs.GetItem(p), out);
      if (list.IsBulleted()) out += L"</li>";
    }
    out += L"</textformat>";
  }
  return out;
}

// Works in place, so an exception leaves the earlier tags converted and the later ones untouched.
void CFormattedTextWriter::ApplyFontResources(IFormattedText& text, IFontResources& resources) const
{
  ITextFormats& formats = text.GetTextFormats();
  for (unsigned f = 0; f < formats.GetCount(); ++f) {
    ILists& lists = formats.GetItem(f).GetLists();
    for (unsigned l = 0; l < lists.GetCount(); ++l) {
      IList& list = lists.GetItem(l);
      IParagraphs& paragraphs = list.GetParagraphs();
      for (unsigned p = 0; p < paragraphs.GetCount(); ++p) {
        IFontTags& tags = paragraphs.GetItem(p).GetFontTags();
        for (unsigned t = 0; t < tags.GetCount(); ++t) {
          IFontTag& tag = tags.GetItem(t);
          IAttributes& attributes = tag.GetAttributes();
          // Without a face there is no font to embed; the player uses its default font.
          if (!attributes.HasAttribute(L"face")) continue;
          IAttribute& face = attributes.GetAttribute(L"face");
          IFontResource& resource = resources.GetFontResource(face.GetValue());
          face.SetValue(resource.GetFont().GetId());

          bool kerning = false;
          // The name matches in any case and the first match decides. Kerning needs the exact
          // value 1; 01 or true leave it off.
          for (unsigned a = 0; a < attributes.GetCount(); ++a) {
            const IAttribute& attribute = attributes.GetItem(a);
            if (CompareNoCase(attribute.GetName(), L"kerning") == 0) {
              kerning = attribute.GetValue() == L"1";
              break;
            }
          }

          ITextRanges& ranges = tag.GetTextRanges();
          for (unsigned r = 0; r < ranges.GetCount(); ++r) {
            const ITextRange& range = ranges.GetItem(r);
            const IFontStyle& style = range.GetFontStyle();
            IFontCharset& charset = resource.GetCharset(style.IsBold(), style.IsItalic());
            // This turns kerning on for the whole character set, which other tags with the same
            // face and style share.
            if (kerning) charset.EnableKerning();
            // Range text keeps its references, so &lt; has to be decoded to count as one character
            // and not as four.
            charset.AddText(UnescapeXml(range.GetText()));
            // The bullet is not part of the range's text, so it is added in the style of each
            // range of the item.
            if (list.IsBulleted()) charset.AddText(kBullet);
          }
        }
      }
    }
  }
}

}  // namespace kmtutils::htmlparser
