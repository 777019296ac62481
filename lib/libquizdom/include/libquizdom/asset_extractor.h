#pragma once

#include <string>

namespace libquizdom {

// Writes an asset's file, named by its source in the quiz archive, to a destination path.
// The builder core implements it over the open quiz archive; whoever creates a quiz root
// keeps the extractor alive for the root's whole life.
class IAssetExtractor {
public:
  // Failures are the implementation's exceptions.
  virtual void Extract(const std::wstring& source, const std::wstring& destination) = 0;
  virtual ~IAssetExtractor() = default;
};

}  // namespace libquizdom
