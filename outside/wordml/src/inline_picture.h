#pragma once
// Pictures in the text: the file read and checked once when it is added, its bytes embedded
// in the package when the document is written.

#include <memory>
#include <string>

#include "document_model.h"

namespace wordml {

// A picture file as it is embedded: its bytes, unchanged, and what the image layer read of them.
struct CPictureFile {
  std::string bytes;
  bool jpeg = false;  // otherwise PNG
  int width = 0;      // pixels
  int height = 0;
};

// Reads the file and decodes it whole, so that a damaged picture is refused now rather than
// shown broken. Throws std::runtime_error naming the file.
std::shared_ptr<const CPictureFile> LoadPictureFile(const std::wstring& path);

class CInlinePicture : public CInline, public wordexport::IWordInlinePicture {
public:
  explicit CInlinePicture(std::shared_ptr<const CPictureFile> file);

  float GetWidth() const override { return width_; }
  float GetHeight() const override { return height_; }
  void SetWidth(float points) override;
  void SetHeight(float points) override;

  void Write(xmldoc::CXmlNode& paragraph, CWriteContext& context) const override;
  std::wstring GetText() const override { return {}; }

private:
  std::shared_ptr<const CPictureFile> file_;
  float width_, height_;
};

}  // namespace wordml
