#include "libLumbrel/quiz_charsets.h"

#include <stdexcept>

namespace libLumbrel {

void CQuizFontCharset::AddText(const std::wstring& text) { characters_.Add(text, 0x20); }

const IQuizFontCharset& CQuizCharsets::GetCharset(const libquizdom::IFontAsset& font) const
{
  const auto found = byFont_.find(&font);
  if (found == byFont_.end()) throw std::out_of_range("no character set for the font");
  return *found->second;
}

IQuizFontCharset& CQuizCharsets::GetCharset(const libquizdom::IFontAsset& font)
{
  const auto found = byFont_.find(&font);
  if (found != byFont_.end()) return *found->second;
  // The map entry is made first, so that a failing append leaves no pointer to a lost set.
  auto& slot = byFont_[&font];
  try {
    slot = &AddNew(font);
  } catch (...) {
    byFont_.erase(&font);
    throw;
  }
  return *slot;
}

void CQuizCharsets::Clear()
{
  byFont_.clear();
  CCollectionImpl::Clear();
}

}  // namespace libLumbrel
