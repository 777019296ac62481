#include "libquizdom/assets.h"

#include <stdexcept>

namespace libquizdom {

namespace detail {

void ThrowEmptyAssetId() { throw std::invalid_argument("id must be a non-empty string"); }

void ThrowEmptyAssetSource() { throw std::invalid_argument("src must be a non empty string"); }

void ExtractThrough(IAssetExtractor* extractor, const std::wstring& source, const std::wstring& destination)
{
  // A root made without an extractor (a model built in memory) has no archive to read from.
  if (!extractor) throw std::logic_error("asset extractor is not set");
  extractor->Extract(source, destination);
}

}  // namespace detail

namespace {

const std::wstring& CheckedFamily(const std::wstring& family)
{
  if (family.empty()) throw std::invalid_argument("font family must not be an empty string");
  return family;
}

}  // namespace

CFontAsset::CFontAsset(const std::wstring& id, const std::wstring& family, bool bold, bool italic,
                       const std::wstring& name, const std::wstring& unicode_family)
    : CAssetImpl(id),
      family_(CheckedFamily(family)),
      name_(name.empty() ? family : name),
      unicode_family_(unicode_family),
      bold_(bold),
      italic_(italic)
{
  // The family is never empty here, so neither is the name it stands in for.
}

CAssets::CAssets(IAssetExtractor* extractor)
    : images_(extractor), sounds_(extractor), videos_(extractor), equations_(extractor), flashes_(extractor)
{
}

}  // namespace libquizdom
