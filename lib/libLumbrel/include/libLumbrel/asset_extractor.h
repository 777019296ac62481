#pragma once
// Copies an asset's file out of the quiz archive for the document model.

#include <string>

#include "libquizdom/asset_extractor.h"

namespace libLumbrel {

class IQuizArchive;

class CAssetExtractor : public libquizdom::IAssetExtractor {
public:
  // The archive is not owned and must outlive the extractor.
  explicit CAssetExtractor(IQuizArchive* archive) : archive_(archive) {}

  // Copies the member named `source` to `destination`, replacing a file there. The member is
  // unpacked into a fresh folder below GetTempBaseFolder, which is removed again on every
  // path, and moved onto the destination (copied when the move cannot be made). std::runtime_error "asset source does not exist" for a name the archive does not
  // hold or that is not a safe member name, "could not copy asset file" when the copy fails;
  // on both the destination is left as it was. Errors of the archive and of the temporary
  // folder pass through.
  void Extract(const std::wstring& source, const std::wstring& destination) override;

private:
  IQuizArchive* archive_;
};

}  // namespace libLumbrel
