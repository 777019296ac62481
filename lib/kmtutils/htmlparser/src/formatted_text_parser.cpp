#include "kmtutils/htmlparser/formatted_text_parser.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

#include "kmtutils/text.h"
#include "markup_scan.h"

namespace kmtutils::htmlparser {
namespace {

using Node = rapidxml::xml_node<wchar_t>;
using Attribute = rapidxml::xml_attribute<wchar_t>;

// Character and entity references stay as written; everything else at RapidXml's defaults.
constexpr int kParseFlags = rapidxml::parse_no_entity_translation;

struct Style {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::wstring link;
  std::wstring target;
};

// RapidXml decides the structure on a copy in which every character above U+00FF is neutral
// (its tables look at the low byte only, so U+4E00 would read as the end of the data and
// U+013C as "<"). Names and values are taken from the original text at the same positions.
class CDocumentReader {
public:
  CDocumentReader(const std::wstring& source, const wchar_t* buffer) : source_(source), buffer_(buffer) {}

  std::wstring Text(const wchar_t* at, std::size_t size) const
  {
    // Empty names and values may point at RapidXml's own empty string.
    if (size == 0) return {};
    return source_.substr(static_cast<std::size_t>(at - buffer_), size);
  }

  std::wstring Name(const Node& node) const { return Text(node.name(), node.name_size()); }
  std::wstring Name(const Attribute& attribute) const { return Text(attribute.name(), attribute.name_size()); }

  std::wstring Value(const Attribute& attribute) const
  {
    // A double quote can only stand in a value quoted with apostrophes. The writer quotes
    // with double quotes and writes it as a reference, so the model keeps it in that form.
    return ReplaceAll(Text(attribute.value(), attribute.value_size()), L"\"", L"&quot;");
  }

  std::wstring Value(const Node& node) const
  {
    std::wstring value = Text(node.value(), node.value_size());
    // CDATA content is taken literally; the model holds markup, so "<" and "&" become
    // references here and the text reads and writes like any other.
    if (node.type() == rapidxml::node_cdata) value = EscapeXml(value);
    return value;
  }

  bool Is(const Node& node, const wchar_t* name) const
  {
    return node.type() == rapidxml::node_element && CompareNoCase(Name(node), name) == 0;
  }

  // The first attribute of that name, in any case; empty when there is none.
  std::wstring AttributeValue(const Node& element, const wchar_t* name) const
  {
    for (const Attribute* a = element.first_attribute(); a; a = a->next_attribute())
      if (CompareNoCase(Name(*a), name) == 0) return Value(*a);
    return {};
  }

  void CopyAttributes(const Node& element, IAttributes& target) const
  {
    for (const Attribute* a = element.first_attribute(); a; a = a->next_attribute())
      target.SetAttribute(Name(*a), Value(*a));
  }

  void ParseBody(const Node& wrapper, ITextFormats& formats) const
  {
    for (const Node* child = wrapper.first_node(); child; child = child->next_sibling()) {
      if (Is(*child, L"textformat")) {
        ITextFormat& format = formats.AddTextFormat();
        CopyAttributes(*child, format.GetAttributes());
        for (const Node* item = child->first_node(); item; item = item->next_sibling()) {
          if (Is(*item, L"p")) {
            ParseParagraph(*item, format.GetLists().AddList().GetParagraphs().AddParagraph());
          } else if (Is(*item, L"li")) {
            IList& list = format.GetLists().AddList();
            list.SetBulleted(true);
            ParseListItem(*item, list);
          }
        }
      } else if (Is(*child, L"p")) {
        ParseParagraph(*child, formats.AddTextFormat().GetLists().AddList().GetParagraphs().AddParagraph());
      } else if (Is(*child, L"li")) {
        IList& list = formats.AddTextFormat().GetLists().AddList();
        list.SetBulleted(true);
        ParseListItem(*child, list);
      }
    }
  }

  void ParseListItem(const Node& item, IList& list) const
  {
    CopyAttributes(item, list.GetAttributes());
    for (const Node* child = item.first_node(); child; child = child->next_sibling()) {
      if (Is(*child, L"p")) {
        ParseParagraph(*child, list.GetParagraphs().AddParagraph());
      } else if (Is(*child, L"font")) {
        IParagraph& paragraph = list.GetParagraphs().AddParagraph();
        ParseFontTag(*child, paragraph.GetFontTags().AddFontTag(), paragraph);
      }
    }
  }

  void ParseParagraph(const Node& element, IParagraph& paragraph) const
  {
    CopyAttributes(element, paragraph.GetAttributes());
    for (const Node* child = element.first_node(); child; child = child->next_sibling())
      if (Is(*child, L"font")) ParseFontTag(*child, paragraph.GetFontTags().AddFontTag(), paragraph);
  }

  void ParseFontTag(const Node& element, IFontTag& tag, IParagraph& paragraph) const
  {
    CopyAttributes(element, tag.GetAttributes());
    ParseInline(element, tag, paragraph, true, Style());
  }

  // True when the node was, or below a "b", "i", "u" or "a" held, a nested font, whose tags now
  // follow `tag` in the paragraph.
  bool ParseInline(const Node& node, IFontTag& tag, IParagraph& paragraph, bool top, Style style) const
  {
    if (node.type() == rapidxml::node_data || node.type() == rapidxml::node_cdata) {
      const std::wstring value = Value(node);
      if (!value.empty()) {
        IFontStyle& range = tag.GetTextRanges().AddTextRange(value).GetFontStyle();
        range.SetBold(style.bold);
        range.SetItalic(style.italic);
        range.SetUnderline(style.underline);
        range.SetLink(style.link);
        range.SetTarget(style.target);
      }
      return false;
    }
    if (node.type() != rapidxml::node_element) return false;

    if (Is(node, L"b")) {
      style.bold = true;
    } else if (Is(node, L"i")) {
      style.italic = true;
    } else if (Is(node, L"u")) {
      style.underline = true;
    } else if (Is(node, L"a")) {
      style.link = AttributeValue(node, L"href");
      style.target = AttributeValue(node, L"target");
    } else if (!top && Is(node, L"font")) {
      // A nested font starts from the outer font's attributes and with no style.
      ParseFontTag(node, paragraph.GetFontTags().AddFontTagCopy(tag), paragraph);
      return true;
    }

    // Text after a nested font goes into a new tag with the outer font's attributes. A nested
    // font inside a style element counts for the levels above too, so that the text after the
    // style element does not land in a tag before the nested font's and change places with it.
    IFontTag* current = &tag;
    bool afterNestedFont = false;
    bool heldNestedFont = false;
    for (const Node* child = node.first_node(); child; child = child->next_sibling()) {
      if (afterNestedFont) current = &paragraph.GetFontTags().AddFontTagCopy(tag);
      afterNestedFont = ParseInline(*child, *current, paragraph, false, style);
      heldNestedFont = heldNestedFont || afterNestedFont;
    }
    return !top && heldNestedFont;
  }

private:
  const std::wstring& source_;
  const wchar_t* buffer_;
};

}  // namespace

void CFormattedTextParser::Parse(const std::wstring& text, CFormattedText& target) const
{
  target.GetTextFormats().Clear();

  std::wstring source = L"<generalTag>" + text + L"</generalTag>";
  // The marker is one character that no search pattern holds, so one pass finds every
  // occurrence that searching again from the start would.
  source = ReplaceAll(source, L"<br>", std::wstring(1, kLineBreakMarker));
  source = ReplaceAll(source, L"<BR>", std::wstring(1, kLineBreakMarker));

  std::vector<wchar_t> buffer(source.begin(), source.end());
  for (wchar_t& c : buffer)
    if (c < 0 || c > 0xFF) c = detail::kNeutralChar;
  buffer.push_back(0);

  const detail::ScanResult scan = detail::ScanMarkup(buffer.data(), kMaxMarkupDepth);
  if (scan.status != detail::ScanStatus::kWellFormed) throw std::runtime_error("html parsing error");

  // The document holds a 64 KiB memory pool of its own; it lives on the heap.
  auto document = std::make_unique<rapidxml::xml_document<wchar_t>>();
  try {
    document->parse<kParseFlags>(buffer.data());
  } catch (const rapidxml::parse_error&) {
    throw std::runtime_error("html parsing error");
  }
  const Node* wrapper = document->first_node();
  if (!wrapper) throw std::runtime_error("html parsing error: first node not found");

  const CDocumentReader reader(source, buffer.data());
  try {
    reader.ParseBody(*wrapper, target.GetTextFormats());
  } catch (...) {
    target.GetTextFormats().Clear();
    throw;
  }
}

}  // namespace kmtutils::htmlparser
