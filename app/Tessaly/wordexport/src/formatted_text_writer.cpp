// Formatted text into a story: the model's paragraphs become Word paragraphs, its font tags
// and styled ranges runs, its bulleted lists list spans.

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "kmtutils/text.h"
#include "wordexport/word_exporter.h"

using namespace wordexport;
namespace html = kmtutils::htmlparser;

namespace {

// The size every paragraph's runs start from.
constexpr float kBaseSize = 11;

bool GetAttribute(const html::IAttributes& attributes, const wchar_t* name, std::wstring& value)
{
  if (!attributes.HasAttribute(name))
    return false;
  value = attributes.GetAttribute(name).GetValue();
  return true;
}

// Names compared exactly: "center" is not a known value and aligns left.
int ToWordAlignment(const std::wstring& align)
{
  if (align == L"RIGHT")
    return kAlignRight;
  if (align == L"CENTER")
    return kAlignCenter;
  if (align == L"JUSTIFY")
    return kAlignJustify;
  return kAlignLeft;
}

// Flash gives 0xRRGGBB; Word wants red in the lowest byte.
WordColor ToWordColor(const std::wstring& color)
{
  const auto value = static_cast<std::uint32_t>(kmtutils::ToInt(color));
  return ((value >> 16) & 0xFFu) | ((value & 0xFFu) << 16) | (value & 0xFF00FF00u);
}

CWordFont RunFont(const html::IAttributes& tag, const html::IFontStyle& style)
{
  CWordFont font;
  font.size = kBaseSize;
  std::wstring value;
  if (GetAttribute(tag, L"face", value))
    font.name = value;
  if (GetAttribute(tag, L"size", value))
    font.size = kmtutils::ToFloat(value);
  if (GetAttribute(tag, L"color", value))
    font.color = ToWordColor(value);
  if (GetAttribute(tag, L"letterspacing", value))
    font.spacing = kmtutils::ToFloat(value);
  if (GetAttribute(tag, L"kerning", value))
    font.kerning = kmtutils::ToFloat(value);
  font.bold = style.IsBold();
  font.italic = style.IsItalic();
  font.underline = style.IsUnderline();
  return font;
}

// The range's text as Word takes it: entities decoded, the model's line-break marker a line feed.
std::wstring RunText(const html::ITextRange& range)
{
  std::wstring text = kmtutils::UnescapeXml(range.GetText());
  std::replace(text.begin(), text.end(), html::kLineBreakMarker, L'\n');
  return text;
}

void WriteRun(IWordParagraph& paragraph, const html::ITextRange& range, const html::IAttributes& tag)
{
  const std::wstring text = RunText(range);
  const CWordFont font = RunFont(tag, range.GetFontStyle());
  const html::IFontStyle& style = range.GetFontStyle();
  // A web address wins over a mail address; event links have no meaning on paper.
  // The model keeps addresses in markup form; the document wants the address itself.
  std::wstring address = kmtutils::UnescapeXml(style.GetUrl());
  if (address.empty())
    address = kmtutils::UnescapeXml(style.GetMailTo());
  if (address.empty())
    paragraph.AppendText(text, font);
  else
    paragraph.AppendHyperlink(text, address, kmtutils::UnescapeXml(style.GetTarget()), font);
}

}  // namespace

void CWordExporter::WriteFormattedText(IWordApplication& word, IWordStory& cell, const html::IFormattedText& text,
                                       bool newParagraph)
{
  const auto bullets = word.GetBulletListTemplate();
  bool continuePrevious = true;
  std::shared_ptr<IWordParagraph> free = newParagraph ? cell.AppendParagraph() : cell.GetLastParagraph();
  // Text already in the cell keeps its paragraph; the model's text starts in one of its own.
  if (!free->GetText().empty())
    free = nullptr;

  const html::ITextFormats& formats = text.GetTextFormats();
  for (unsigned f = 0; f < formats.GetCount(); ++f) {
    const html::ITextFormat& format = formats.GetItem(f);
    std::wstring indent;
    const bool indented = GetAttribute(format.GetAttributes(), L"indent", indent);
    const html::ILists& lists = format.GetLists();
    for (unsigned l = 0; l < lists.GetCount(); ++l) {
      const html::IList& list = lists.GetItem(l);
      std::shared_ptr<IWordParagraph> first, last;
      const html::IParagraphs& paragraphs = list.GetParagraphs();
      for (unsigned p = 0; p < paragraphs.GetCount(); ++p) {
        const html::IParagraph& model = paragraphs.GetItem(p);
        auto paragraph = free ? std::exchange(free, nullptr) : cell.AppendParagraph();
        std::wstring align;
        if (GetAttribute(model.GetAttributes(), L"align", align))
          paragraph->SetAlignment(ToWordAlignment(align));
        if (indented)
          paragraph->SetLeftIndent(kmtutils::ToFloat(indent));
        const html::IFontTags& tags = model.GetFontTags();
        for (unsigned t = 0; t < tags.GetCount(); ++t) {
          const html::IFontTag& tag = tags.GetItem(t);
          const html::ITextRanges& ranges = tag.GetTextRanges();
          for (unsigned r = 0; r < ranges.GetCount(); ++r)
            WriteRun(*paragraph, ranges.GetItem(r), tag.GetAttributes());
        }
        if (!first)
          first = paragraph;
        last = paragraph;
      }
      if (list.IsBulleted()) {
        if (first && !cell.ApplyListTemplate(bullets, first, last, continuePrevious))
          throw std::runtime_error("Word cannot make the bulleted list");
        continuePrevious = true;
      } else {
        continuePrevious = false;
      }
    }
  }
}
