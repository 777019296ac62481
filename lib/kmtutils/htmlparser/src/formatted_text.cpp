/*
 * Holds the model of formatted text: attributes, link styles, font tags and the text as a whole.
 * Attributes are found without regard to case through an index of pointers into the owned items,
 * so items and index must change together. Cloning goes through the writer and the parser, and
 * GetText flattens the tree into plain text.
 */
#include "kmtutils/htmlparser/formatted_text.h"

#include <stdexcept>

#include "kmtutils/htmlparser/formatted_text_parser.h"
#include "kmtutils/htmlparser/formatted_text_writer.h"
#include "kmtutils/text.h"

namespace kmtutils::htmlparser {
namespace {

void CheckName(const std::wstring& name)
{
  if (name.empty()) throw std::invalid_argument("attribute name must be a non-empty string");
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.starts_with(prefix); }

}  // namespace

CAttribute::CAttribute(const std::wstring& name, const std::wstring& value) : name_(name), value_(value)
{
  CheckName(name);
}

void CAttribute::SetName(const std::wstring& name)
{
  CheckName(name);
  name_ = name;
}

void CAttributes::Clear()
{
  index_.clear();
  CSmartPointerCollectionImpl::Clear();
}

IAttribute& CAttributes::SetAttribute(const std::wstring& name, const std::wstring& value)
{
  // The lower-case key is also the stored name: setting Size and then SIZE leaves one attribute,
  // size, with the second value.
  const std::wstring key = ToLower(name);
  if (const auto found = index_.find(key); found != index_.end()) {
    found->second->SetValue(value);
    return *found->second;
  }
  CAttribute& attribute = AddNewItem(key, value);
  index_.emplace(key, &attribute);
  return attribute;
}

bool CAttributes::HasAttribute(const std::wstring& name) const { return index_.contains(ToLower(name)); }

IAttribute& CAttributes::GetAttribute(const std::wstring& name)
{
  return const_cast<IAttribute&>(static_cast<const CAttributes&>(*this).GetAttribute(name));
}

const IAttribute& CAttributes::GetAttribute(const std::wstring& name) const
{
  const auto found = index_.find(ToLower(name));
  if (found == index_.end()) throw std::invalid_argument("attribute with the specified name not found");
  return *found->second;
}

void CFontStyle::SetLink(const std::wstring& link)
{
  url_.clear();
  event_.clear();
  mailto_.clear();
  if (link.empty() || StartsWith(link, L"http://") || StartsWith(link, L"https://")) {
    url_ = link;
  } else if (StartsWith(link, L"event:")) {
    event_ = link;
  } else if (StartsWith(link, L"mailto:")) {
    mailto_ = link;
  } else {
    url_ = L"http://" + link;
  }
}

IFontTag& CFontTags::AddFontTagCopy(const IFontTag& tag)
{
  // The tag may belong to this same collection, as when the parser splits a font, so adding an
  // item must not move the others. Only attributes are copied, not text ranges.
  IFontTag& copy = AddNewItem();
  const IAttributes& attributes = tag.GetAttributes();
  for (unsigned i = 0; i < attributes.GetCount(); ++i) {
    const IAttribute& attribute = attributes.GetItem(i);
    copy.GetAttributes().SetAttribute(attribute.GetName(), attribute.GetValue());
  }
  return copy;
}

std::unique_ptr<IFormattedText> CFormattedText::Clone() const
{
  const std::wstring text = CFormattedTextWriter().Write(*this);
  auto clone = std::make_unique<CFormattedText>();
  try {
    // The parser reports bad markup as runtime_error, which is replaced by one message; other
    // exceptions pass through.
    CFormattedTextParser().Parse(text, *clone);
  } catch (const std::runtime_error&) {
    throw std::runtime_error("Error cloning formatted text");
  }
  return clone;
}

std::wstring CFormattedText::GetText() const
{
  std::wstring result;
  for (unsigned f = 0; f < formats_.GetCount(); ++f) {
    const ILists& lists = formats_.GetItem(f).GetLists();
    for (unsigned l = 0; l < lists.GetCount(); ++l) {
      const IParagraphs& paragraphs = lists.GetItem(l).GetParagraphs();
      for (unsigned p = 0; p < paragraphs.GetCount(); ++p) {
        std::wstring paragraph;
        const IFontTags& tags = paragraphs.GetItem(p).GetFontTags();
        for (unsigned t = 0; t < tags.GetCount(); ++t) {
          const ITextRanges& ranges = tags.GetItem(t).GetTextRanges();
          for (unsigned r = 0; r < ranges.GetCount(); ++r) paragraph += ranges.GetItem(r).GetText();
        }
        for (wchar_t& c : paragraph)
          if (c == kLineBreakMarker) c = L'\n';
        // A newline follows only a non-empty paragraph with another after it in the same list:
        // "a", an empty one and "b" give "a", a newline and "b".
        if (!paragraph.empty() && p + 1 < paragraphs.GetCount()) paragraph += L'\n';
        result += paragraph;
      }
    }
  }
  return result;
}

}  // namespace kmtutils::htmlparser
