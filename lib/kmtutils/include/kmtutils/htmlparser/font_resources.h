#pragma once
// The embedded fonts of generated text: per font family a generated resource id and, for each
// of the four combinations of bold and italic, the characters that the text uses.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include <boost/noncopyable.hpp>

#include "kmtutils/htmlparser/collection.h"

namespace kmtutils::htmlparser {

class IResource {
public:
  virtual ~IResource() = default;
};

class IFont {
public:
  virtual ~IFont() = default;
  virtual std::wstring GetId() const = 0;
  // std::invalid_argument for an empty id.
  virtual void SetId(const std::wstring& id) = 0;
  virtual std::wstring GetFamily() const = 0;
  // std::invalid_argument for an empty family.
  virtual void SetFamily(const std::wstring& family) = 0;
};

class IFontCharset {
public:
  virtual std::wstring GetFamily() const = 0;
  virtual bool IsBold() const = 0;
  virtual bool IsItalic() const = 0;
  // The set's UTF-16 code units in ascending order, one element each: a character above
  // U+FFFF shows as its two surrogate halves, as a font's code table counts them.
  virtual std::wstring GetCharacters() const = 0;
  virtual bool IsKerning() const = 0;
  virtual void EnableKerning() = 0;
  virtual void AddText(const std::wstring& text) = 0;
  virtual bool IsEmpty() const = 0;
  virtual ~IFontCharset() = default;
};

class IFontResource {
public:
  virtual ~IFontResource() = default;
  virtual IFont& GetFont() = 0;
  virtual const IFont& GetFont() const = 0;
  virtual const IFontCharset& GetCharset(bool bold, bool italic) const = 0;
  virtual IFontCharset& GetCharset(bool bold, bool italic) = 0;
};

// Items are the resources in creation order; each is an IFontResource.
class IFontResources : public INonCopyableCollection<IResource> {
public:
  // The resource of the family, made with the next generated name when the family is new.
  // Families are told apart case-sensitively.
  virtual IFontResource& GetFontResource(const std::wstring& family) = 0;
};

class IRandomGenerator {
public:
  virtual std::wstring Generate() = 0;
  virtual ~IRandomGenerator() = default;
};

class IResourceNameGenerator {
public:
  virtual std::wstring GenerateName(std::int32_t index) = 0;
  virtual ~IResourceNameGenerator() = default;
};

class CFont : public IFont, boost::noncopyable {
public:
  // std::invalid_argument for an empty id, then for an empty family.
  CFont(const std::wstring& id, const std::wstring& family);
  std::wstring GetId() const override { return id_; }
  void SetId(const std::wstring& id) override;
  std::wstring GetFamily() const override { return family_; }
  void SetFamily(const std::wstring& family) override;

private:
  std::wstring id_;
  std::wstring family_;
};

class CFontCharset : public IFontCharset, boost::noncopyable {
public:
  // std::invalid_argument for an empty family.
  CFontCharset(const std::wstring& family, bool bold, bool italic);
  std::wstring GetFamily() const override { return family_; }
  bool IsBold() const override { return bold_; }
  bool IsItalic() const override { return italic_; }
  std::wstring GetCharacters() const override;
  bool IsKerning() const override { return kerning_; }
  void EnableKerning() override { kerning_ = true; }
  void AddText(const std::wstring& text) override;
  bool IsEmpty() const override { return units_.empty(); }

private:
  std::wstring family_;
  bool bold_;
  bool italic_;
  bool kerning_ = false;
  std::set<char16_t> units_;
};

class CFontResource : public IFontResource, public IResource, boost::noncopyable {
public:
  CFontResource(const std::wstring& family, const std::wstring& id);
  IFont& GetFont() override { return font_; }
  const IFont& GetFont() const override { return font_; }
  const IFontCharset& GetCharset(bool bold, bool italic) const override;
  IFontCharset& GetCharset(bool bold, bool italic) override;

private:
  CFont font_;  // first, so that an empty family fails with the font's message
  CFontCharset regular_;
  CFontCharset bold_;
  CFontCharset italic_;
  CFontCharset bold_italic_;
};

class CFontResources : public CSmartPointerCollectionImpl<IFontResources, IResource, IResource> {
public:
  // The generator is not owned and must outlive the collection.
  explicit CFontResources(IResourceNameGenerator& generator) : generator_(&generator) {}
  void Clear() override;
  IFontResource& GetFontResource(const std::wstring& family) override;

private:
  IResourceNameGenerator* generator_;
  std::unordered_map<std::wstring, CFontResource*> index_;
};

// Names of the form prefix, "_", stamp, "_", index.
class CResourceNameGenerator : public IResourceNameGenerator {
public:
  // The stamp source is not owned and must outlive the generator.
  CResourceNameGenerator(const std::wstring& prefix, IRandomGenerator& stamps)
      : prefix_(prefix), stamps_(&stamps) {}
  std::wstring GenerateName(std::int32_t index) override;

private:
  std::wstring prefix_;
  IRandomGenerator* stamps_;
};

// A stamp taken once from the local time (year, month, day, hour, minute and second in
// decimal, no separators, no leading zeros) and returned by every call after that.
class CRandomGenerator : public IRandomGenerator {
public:
  std::wstring Generate() override;

private:
  std::wstring stamp_;
};

}  // namespace kmtutils::htmlparser
