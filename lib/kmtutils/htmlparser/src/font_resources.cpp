/*
 * Collects, for each font family, a resource with a generated id and the characters needed in each
 * of four styles. GetFontResource finds or creates the resource, GetCharset picks the set for a
 * style and AddText fills it. CFontResources keeps an index of pointers into its items, so the two
 * must change together.
 */
#include "kmtutils/htmlparser/font_resources.h"

#include <stdexcept>

#include "kmtutils/clock.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace kmtutils::htmlparser {
namespace {

const std::wstring& CheckId(const std::wstring& id)
{
  if (id.empty()) throw std::invalid_argument("font id must be a non-empty string");
  return id;
}

const std::wstring& CheckFamily(const std::wstring& family)
{
  if (family.empty()) throw std::invalid_argument("font family must be a non-empty string");
  return family;
}

}  // namespace

// The checks run inside the initialisers, so an empty id or family throws before the object
// exists.
CFont::CFont(const std::wstring& id, const std::wstring& family) : id_(CheckId(id)), family_(CheckFamily(family)) {}

void CFont::SetId(const std::wstring& id) { id_ = CheckId(id); }

void CFont::SetFamily(const std::wstring& family) { family_ = CheckFamily(family); }

CFontCharset::CFontCharset(const std::wstring& family, bool bold, bool italic)
    : family_(family), bold_(bold), italic_(italic)
{
  if (family.empty()) throw std::invalid_argument("charset font family must be a non-empty string");
}

std::wstring CFontCharset::GetCharacters() const
{
  std::wstring result;
  result.reserve(units_.size());
  // Units are widened one by one, so a character above U+FFFF, such as U+1F600, comes out as its
  // two surrogates, 0xD83D and 0xDE00.
  for (char16_t unit : units_) result += static_cast<wchar_t>(unit);
  return result;
}

void CFontCharset::AddText(const std::wstring& text)
{
  // A font's code table counts UTF-16 code units.
  for (char16_t unit : ToUtf16(text)) units_.insert(unit);
}

// The arguments change places here: CFont takes the id first.
CFontResource::CFontResource(const std::wstring& family, const std::wstring& id)
    : font_(id, family),
      regular_(family, false, false),
      bold_(family, true, false),
      italic_(family, false, true),
      bold_italic_(family, true, true)
{
}

const IFontCharset& CFontResource::GetCharset(bool bold, bool italic) const
{
  if (bold) return italic ? bold_italic_ : bold_;
  return italic ? italic_ : regular_;
}

IFontCharset& CFontResource::GetCharset(bool bold, bool italic)
{
  return const_cast<IFontCharset&>(static_cast<const CFontResource&>(*this).GetCharset(bold, italic));
}

void CFontResources::Clear()
{
  // The index points into the items.
  index_.clear();
  CSmartPointerCollectionImpl::Clear();
}

IFontResource& CFontResources::GetFontResource(const std::wstring& family)
{
  if (const auto found = index_.find(family); found != index_.end()) return *found->second;
  // The number is the count before adding, so the first font gets 0. An empty family throws while
  // the item is built, before the index is touched.
  const std::wstring id = generator_->GenerateName(static_cast<std::int32_t>(items_.size()));
  CFontResource& resource = AddNewItem<CFontResource>(family, id);
  index_.emplace(family, &resource);
  return resource;
}

std::wstring CResourceNameGenerator::GenerateName(std::int32_t index)
{
  return prefix_ + L"_" + stamps_->Generate() + L"_" + IntToWString(index);
}

std::wstring CRandomGenerator::Generate()
{
  // The stamp is taken on the first call and kept, so later names from this generator differ only
  // in their number.
  if (stamp_.empty()) {
    const SystemTime now = GetLocalTime();
    stamp_ = IntToWString(now.year) + IntToWString(now.month) + IntToWString(now.day) + IntToWString(now.hour) +
             IntToWString(now.minute) + IntToWString(now.second);
  }
  return stamp_;
}

}  // namespace kmtutils::htmlparser
