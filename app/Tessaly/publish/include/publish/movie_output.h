#pragma once
// Writing the published movie: a SWF file, or the projector image followed by the movie and
// its trailer. Both go through a temporary file, so a failed write leaves no partial output
// and an earlier file whole.

#include <string>
#include <vector>

namespace publish {

// The resource number of the projector program carried by the application.
constexpr int kProjectorImageId = 194;

// Throw CQuizPublishException with the translated "ERR_CANNOT_CREATE_OUTPUT_FILE" (the path
// filled in) or "ERR_WRITE_OUTPUT_FILE_ERROR" and the path. An empty movie or projector
// image is refused as a failed write: neither makes a playable file.
void WriteSwfFile(const std::wstring& path, const std::vector<unsigned char>& movie);
void WriteProjectorExe(const std::wstring& path, const std::vector<unsigned char>& projectorImage,
                       const std::vector<unsigned char>& movie);

}  // namespace publish
