#pragma once
// The character sets of the embedded fonts: one set per font asset, keyed by the asset object
// itself, so that two assets of one family and style keep two sets.

#include <map>
#include <string>

#include "kmtutils/ordered_character_set.h"
#include "libLumbrel/publishing_interfaces.h"
#include "libquizdom/assets.h"

namespace libLumbrel {

class CQuizFontCharset : public IQuizFontCharset {
public:
  // The font is not owned; it outlives the set.
  explicit CQuizFontCharset(const libquizdom::IFontAsset& font) : font_(font) {}
  CQuizFontCharset(const CQuizFontCharset&) = delete;
  CQuizFontCharset& operator=(const CQuizFontCharset&) = delete;

  const libquizdom::IFontAsset& GetFont() const override { return font_; }
  std::wstring GetCharacters() const override { return characters_.GetCharacters(); }
  // Control characters (below U+0020) are never drawn and take no glyph. A surrogate pair is
  // one character and a lone surrogate none, so the font never carries half a character.
  void AddText(const std::wstring& text) override;

private:
  const libquizdom::IFontAsset& font_;
  kmtutils::COrderedCharacterSet characters_;
};

class CQuizCharsets : public libquizdom::CCollectionImpl<IQuizCharsets, IQuizFontCharset, CQuizFontCharset> {
public:
  CQuizCharsets() = default;

  const IQuizFontCharset& GetCharset(const libquizdom::IFontAsset& font) const override;
  IQuizFontCharset& GetCharset(const libquizdom::IFontAsset& font) override;
  void Clear() override;

private:
  // Points into the collection, which owns the sets.
  std::map<const libquizdom::IFontAsset*, CQuizFontCharset*> byFont_;
};

}  // namespace libLumbrel
