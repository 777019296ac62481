#pragma once
// The quiz's media: six lists of assets under one container. Slides, answers and texts refer
// to assets without owning them. An asset keeps the identifier the quiz XML refers to it by
// and, all kinds but fonts, its source: the name of its file in the quiz archive.

#include <cstdint>
#include <string>

#include "libquizdom/asset_extractor.h"
#include "libquizdom/collection.h"

namespace libquizdom {

class IAsset {
public:
  virtual ~IAsset() = default;
  virtual std::wstring GetId() const = 0;
};

class IAssetWithSource : public IAsset {
public:
  virtual std::wstring GetSource() const = 0;
  // std::invalid_argument "src must be a non empty string" for an empty source, which keeps
  // the old one.
  virtual void SetSource(const std::wstring& source) = 0;
};

class IImageAsset : public IAssetWithSource {
public:
  // The size at which the quiz shows the image; 0 leaves that side to the picture.
  virtual std::uint32_t GetWidth() const = 0;
  virtual void SetWidth(std::uint32_t width) = 0;
  virtual std::uint32_t GetHeight() const = 0;
  virtual void SetHeight(std::uint32_t height) = 0;
  // Writes the image to the destination: a plain copy of its file when nothing needs
  // resizing or converting, else drawn at the target size and encoded in the format the
  // destination's extension names. Width and height 0 keep the asset's own size.
  // std::runtime_error "can't assign image size", "can't create graphics for image",
  // "can't draw img to bitmap", "unknown image extension" or "cannot save image"; the
  // extractor's and the temporary folder's exceptions pass through.
  virtual void Extract(const std::wstring& destination, std::uint32_t width, std::uint32_t height) const = 0;
};

class ISoundAsset : public IAssetWithSource {
public:
  virtual void Extract(const std::wstring& destination) const = 0;
};

class IVideoAsset : public IAssetWithSource {
public:
  virtual void Extract(const std::wstring& destination) const = 0;
};

class IEquationAsset : public IAssetWithSource {
public:
  virtual void Extract(const std::wstring& destination) const = 0;
};

class IFlashAsset : public IAssetWithSource {
public:
  // The movie's size as the quiz XML gives it.
  virtual double GetWidth() const = 0;
  virtual void SetWidth(double width) = 0;
  virtual double GetHeight() const = 0;
  virtual void SetHeight(double height) = 0;
  virtual void Extract(const std::wstring& destination) const = 0;
};

// A font has no file in the archive: the family names the installed face it is built from.
class IFontAsset : public IAsset {
public:
  virtual std::wstring GetName() const = 0;
  virtual void SetName(const std::wstring& name) = 0;
  virtual std::wstring GetFamily() const = 0;
  virtual void SetFamily(const std::wstring& family) = 0;
  virtual bool IsBold() const = 0;
  virtual void SetBold(bool bold) = 0;
  virtual bool IsItalic() const = 0;
  virtual void SetItalic(bool italic) = 0;
  // Stored as the quiz XML gives it, possibly empty.
  virtual std::wstring GetUnicodeFamily() const = 0;
};

// --- Lists. AddAsset makes the asset, appends it and returns it. The lists never compare
// identifiers: two assets may carry the same one. A failing AddAsset adds nothing.

template <typename I>
class IAssetsCollection : public ICollection<I> {};

class IImageAssets : public IAssetsCollection<IImageAsset> {
public:
  virtual IImageAsset& AddAsset(const std::wstring& id, const std::wstring& source, std::uint32_t width,
                                std::uint32_t height) = 0;
};

class ISoundAssets : public IAssetsCollection<ISoundAsset> {
public:
  virtual ISoundAsset& AddAsset(const std::wstring& id, const std::wstring& source) = 0;
};

class IFontAssets : public IAssetsCollection<IFontAsset> {
public:
  // An empty name takes the family.
  virtual IFontAsset& AddAsset(const std::wstring& id, const std::wstring& family, bool bold, bool italic,
                               const std::wstring& name, const std::wstring& unicode_family) = 0;
};

class IVideoAssets : public IAssetsCollection<IVideoAsset> {
public:
  virtual IVideoAsset& AddAsset(const std::wstring& id, const std::wstring& source) = 0;
};

class IEquationAssets : public IAssetsCollection<IEquationAsset> {
public:
  virtual IEquationAsset& AddAsset(const std::wstring& id, const std::wstring& source) = 0;
};

class IFlashAssets : public IAssetsCollection<IFlashAsset> {
public:
  virtual IFlashAsset& AddAsset(const std::wstring& id, const std::wstring& source, double width,
                                double height) = 0;
};

class IAssets {
public:
  virtual ~IAssets() = default;
  virtual IImageAssets& GetImages() = 0;
  virtual const IImageAssets& GetImages() const = 0;
  virtual ISoundAssets& GetSounds() = 0;
  virtual const ISoundAssets& GetSounds() const = 0;
  virtual IFontAssets& GetFonts() = 0;
  virtual const IFontAssets& GetFonts() const = 0;
  virtual IVideoAssets& GetVideos() = 0;
  virtual const IVideoAssets& GetVideos() const = 0;
  virtual IEquationAssets& GetEquations() = 0;
  virtual const IEquationAssets& GetEquations() const = 0;
  virtual IFlashAssets& GetFlashes() = 0;
  virtual const IFlashAssets& GetFlashes() const = 0;
};

// --- Implementations

// Throws std::invalid_argument "id must be a non-empty string" for an empty identifier.
template <typename I>
class CAssetImpl : public I {
public:
  explicit CAssetImpl(const std::wstring& id) : id_(CheckedId(id)) {}
  std::wstring GetId() const override { return id_; }

private:
  static const std::wstring& CheckedId(const std::wstring& id);

  std::wstring id_;
};

// Throws std::invalid_argument "src must be a non empty string" for an empty source.
template <typename I>
class CAssetWithSourceImpl : public CAssetImpl<I> {
public:
  CAssetWithSourceImpl(const std::wstring& id, const std::wstring& source)
      : CAssetImpl<I>(id), source_(CheckedSource(source))
  {
  }
  std::wstring GetSource() const override { return source_; }
  void SetSource(const std::wstring& source) override { source_ = CheckedSource(source); }

protected:
  static const std::wstring& CheckedSource(const std::wstring& source);

  std::wstring source_;
};

namespace detail {
[[noreturn]] void ThrowEmptyAssetId();
[[noreturn]] void ThrowEmptyAssetSource();
// The extractor's Extract; std::logic_error "asset extractor is not set" without one.
void ExtractThrough(IAssetExtractor* extractor, const std::wstring& source, const std::wstring& destination);
}  // namespace detail

template <typename I>
const std::wstring& CAssetImpl<I>::CheckedId(const std::wstring& id)
{
  if (id.empty()) detail::ThrowEmptyAssetId();
  return id;
}

template <typename I>
const std::wstring& CAssetWithSourceImpl<I>::CheckedSource(const std::wstring& source)
{
  if (source.empty()) detail::ThrowEmptyAssetSource();
  return source;
}

class CImageAsset : public CAssetWithSourceImpl<IImageAsset> {
public:
  CImageAsset(const std::wstring& id, const std::wstring& source, std::uint32_t width, std::uint32_t height,
              IAssetExtractor* extractor);
  std::uint32_t GetWidth() const override { return width_; }
  void SetWidth(std::uint32_t width) override { width_ = width; }
  std::uint32_t GetHeight() const override { return height_; }
  void SetHeight(std::uint32_t height) override { height_ = height; }
  void Extract(const std::wstring& destination, std::uint32_t width, std::uint32_t height) const override;

private:
  std::uint32_t width_;
  std::uint32_t height_;
  IAssetExtractor* extractor_;
};

// Sound, video and equation assets: a source and a plain extraction of it.
template <typename I>
class CFileAssetImpl : public CAssetWithSourceImpl<I> {
public:
  CFileAssetImpl(const std::wstring& id, const std::wstring& source, IAssetExtractor* extractor)
      : CAssetWithSourceImpl<I>(id, source), extractor_(extractor)
  {
  }
  void Extract(const std::wstring& destination) const override
  {
    detail::ExtractThrough(extractor_, this->source_, destination);
  }

private:
  IAssetExtractor* extractor_;
};

class CSoundAsset : public CFileAssetImpl<ISoundAsset> {
public:
  using CFileAssetImpl::CFileAssetImpl;
};

class CVideoAsset : public CFileAssetImpl<IVideoAsset> {
public:
  using CFileAssetImpl::CFileAssetImpl;
};

class CEquationAsset : public CFileAssetImpl<IEquationAsset> {
public:
  using CFileAssetImpl::CFileAssetImpl;
};

class CFlashAsset : public CFileAssetImpl<IFlashAsset> {
public:
  CFlashAsset(const std::wstring& id, const std::wstring& source, double width, double height,
              IAssetExtractor* extractor)
      : CFileAssetImpl(id, source, extractor), width_(width), height_(height)
  {
  }
  double GetWidth() const override { return width_; }
  void SetWidth(double width) override { width_ = width; }
  double GetHeight() const override { return height_; }
  void SetHeight(double height) override { height_ = height; }

private:
  double width_;
  double height_;
};

// Throws std::invalid_argument "font family must not be an empty string" for an empty
// family; the setters make no check.
class CFontAsset : public CAssetImpl<IFontAsset> {
public:
  CFontAsset(const std::wstring& id, const std::wstring& family, bool bold, bool italic, const std::wstring& name,
             const std::wstring& unicode_family);
  std::wstring GetName() const override { return name_; }
  void SetName(const std::wstring& name) override { name_ = name; }
  std::wstring GetFamily() const override { return family_; }
  void SetFamily(const std::wstring& family) override { family_ = family; }
  bool IsBold() const override { return bold_; }
  void SetBold(bool bold) override { bold_ = bold; }
  bool IsItalic() const override { return italic_; }
  void SetItalic(bool italic) override { italic_ = italic; }
  std::wstring GetUnicodeFamily() const override { return unicode_family_; }

private:
  std::wstring family_;
  std::wstring name_;
  std::wstring unicode_family_;
  bool bold_;
  bool italic_;
};

// A list whose assets have a file: it hands the extractor, which it does not own, to every
// asset it makes.
template <typename IList, typename IItem, typename CItem>
class CAssetsCollectionImpl : public CCollectionImpl<IList, IItem, CItem> {
public:
  explicit CAssetsCollectionImpl(IAssetExtractor* extractor) : extractor_(extractor) {}

protected:
  IAssetExtractor* extractor_;
};

class CImageAssets : public CAssetsCollectionImpl<IImageAssets, IImageAsset, CImageAsset> {
public:
  using CAssetsCollectionImpl::CAssetsCollectionImpl;
  IImageAsset& AddAsset(const std::wstring& id, const std::wstring& source, std::uint32_t width,
                        std::uint32_t height) override
  {
    return AddNew(id, source, width, height, extractor_);
  }
};

template <typename IList, typename IItem, typename CItem>
class CFileAssetsImpl : public CAssetsCollectionImpl<IList, IItem, CItem> {
public:
  using CAssetsCollectionImpl<IList, IItem, CItem>::CAssetsCollectionImpl;
  IItem& AddAsset(const std::wstring& id, const std::wstring& source) override
  {
    return this->AddNew(id, source, this->extractor_);
  }
};

class CSoundAssets : public CFileAssetsImpl<ISoundAssets, ISoundAsset, CSoundAsset> {
public:
  using CFileAssetsImpl::CFileAssetsImpl;
};

class CVideoAssets : public CFileAssetsImpl<IVideoAssets, IVideoAsset, CVideoAsset> {
public:
  using CFileAssetsImpl::CFileAssetsImpl;
};

class CEquationAssets : public CFileAssetsImpl<IEquationAssets, IEquationAsset, CEquationAsset> {
public:
  using CFileAssetsImpl::CFileAssetsImpl;
};

class CFlashAssets : public CAssetsCollectionImpl<IFlashAssets, IFlashAsset, CFlashAsset> {
public:
  using CAssetsCollectionImpl::CAssetsCollectionImpl;
  IFlashAsset& AddAsset(const std::wstring& id, const std::wstring& source, double width, double height) override
  {
    return AddNew(id, source, width, height, extractor_);
  }
};

class CFontAssets : public CCollectionImpl<IFontAssets, IFontAsset, CFontAsset> {
public:
  IFontAsset& AddAsset(const std::wstring& id, const std::wstring& family, bool bold, bool italic,
                       const std::wstring& name, const std::wstring& unicode_family) override
  {
    return AddNew(id, family, bold, italic, name, unicode_family);
  }
};

// The six lists; the extractor is not owned and must outlive the container.
class CAssets : public IAssets {
public:
  explicit CAssets(IAssetExtractor* extractor);
  CAssets(const CAssets&) = delete;
  CAssets& operator=(const CAssets&) = delete;

  IImageAssets& GetImages() override { return images_; }
  const IImageAssets& GetImages() const override { return images_; }
  ISoundAssets& GetSounds() override { return sounds_; }
  const ISoundAssets& GetSounds() const override { return sounds_; }
  IFontAssets& GetFonts() override { return fonts_; }
  const IFontAssets& GetFonts() const override { return fonts_; }
  IVideoAssets& GetVideos() override { return videos_; }
  const IVideoAssets& GetVideos() const override { return videos_; }
  IEquationAssets& GetEquations() override { return equations_; }
  const IEquationAssets& GetEquations() const override { return equations_; }
  IFlashAssets& GetFlashes() override { return flashes_; }
  const IFlashAssets& GetFlashes() const override { return flashes_; }

private:
  CImageAssets images_;
  CSoundAssets sounds_;
  CFontAssets fonts_;
  CVideoAssets videos_;
  CEquationAssets equations_;
  CFlashAssets flashes_;
};

}  // namespace libquizdom
