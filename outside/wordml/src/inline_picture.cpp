/*
 * Loads a picture file into memory and writes it as a DrawingML picture that sits in the text like
 * a character. LoadPictureFile decodes the file once to prove it readable and learn its pixel
 * size, then keeps the original bytes. CInlinePicture shares that read-only result and holds the
 * displayed size in points, which may change until Write runs. Write first obtains the picture's
 * relationship for the current part, then refers to it by id.
 */
#include "inline_picture.h"

#include <stdexcept>

#include "document_resources.h"
#include "docx_names.h"
#include "image/codecs.h"
#include "kmtutils/file_data.h"
#include "kmtutils/unicode.h"
#include "wordml_xml.h"

namespace wordml {

namespace {

// A picture file larger than this is refused before it is read; the image layer's pixel
// limits decide about everything below it.
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{256} << 20;

// Word's natural size of a picture without a resolution of its own: 96 pixels an inch.
constexpr float kPointsPerPixel = 0.75f;

}  // namespace

std::shared_ptr<const CPictureFile> LoadPictureFile(const std::wstring& path)
{
  // Always throws, and the steps below rely on that: none of them returns after calling it.
  const auto fail = [&](const std::string& why) {
    throw std::runtime_error("Could not add the picture " + kmtutils::EncodeUtf8(path) + ": " + why);
  };
  kmtutils::CFileHandle file;
  if (!file.Open(path.c_str(), kmtutils::GENERIC_READ, kmtutils::FILE_SHARE_READ, kmtutils::OPEN_EXISTING, 0))
    fail("the file cannot be opened");
  std::uint64_t size = 0;
  if (!file.GetSize(size))
    fail("the file's size cannot be read");
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (size > kMaxPictureBytes)
    fail("the file is larger than 256 MiB");
  auto picture = std::make_shared<CPictureFile>();
  picture->bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !file.Read(picture->bytes.data(), picture->bytes.size()))
    fail("the file cannot be read");
  const auto* data = reinterpret_cast<const unsigned char*>(picture->bytes.data());
  // The content decides the format, not the file's extension.
  const image::Format format = image::DetectFormat(data, picture->bytes.size());
  if (format == image::Format::Unknown)
    fail("it is neither a PNG nor a JPEG picture");
  try {
    // The bitmap is needed only for its size and as proof that decoding works; its pixels are
    // released at the end of this block.
    const image::Bitmap bitmap = image::Decode(data, picture->bytes.size());
    picture->width = bitmap.width();
    picture->height = bitmap.height();
  } catch (const image::image_error& e) {
    fail(e.what());
  } catch (const std::bad_alloc&) {
    fail("out of memory");
  }
  picture->jpeg = format == image::Format::Jpeg;
  return picture;
}

// `file` must not be null. file_ is declared before the sizes and so is initialized first, which
// lets them read it after the move. 400 by 200 pixels gives 300 by 150 points.
CInlinePicture::CInlinePicture(std::shared_ptr<const CPictureFile> file)
    : file_(std::move(file)),
      width_(static_cast<float>(file_->width) * kPointsPerPixel),
      height_(static_cast<float>(file_->height) * kPointsPerPixel)
{
}

// Changes the width alone; the height does not follow to keep the proportions.
void CInlinePicture::SetWidth(float points)
{
  if (IsWordLength(points))
    width_ = points;
}

void CInlinePicture::SetHeight(float points)
{
  if (IsWordLength(points))
    height_ = points;
}

void CInlinePicture::Write(xmldoc::CXmlNode& paragraph, CWriteContext& context) const
{
  const std::wstring relationship = context.resources.PictureRelationship(context.part, *file_);
  const std::wstring id = std::to_wstring(context.resources.NextDrawingId());
  // Used for both the inline extent and the picture's own a:ext, which have to match.
  const std::wstring cx = EmuText(width_), cy = EmuText(height_);

  auto inlined = Add(*Add(*Add(paragraph, L"w:r"), L"w:drawing"), L"wp:inline");
  for (const wchar_t* distance : {L"distT", L"distB", L"distL", L"distR"})
    Set(*inlined, distance, L"0");
  auto extent = Add(*inlined, L"wp:extent");
  Set(*extent, L"cx", cx);
  Set(*extent, L"cy", cy);
  auto properties = Add(*inlined, L"wp:docPr");
  Set(*properties, L"id", id);
  Set(*properties, L"name", L"Picture " + id);
  // Locks the proportions for resizing by hand in Word; it does not affect the size written here.
  Set(*Add(*Add(*inlined, L"wp:cNvGraphicFramePr"), L"a:graphicFrameLocks"), L"noChangeAspect", L"1");

  auto data = Add(*Add(*inlined, L"a:graphic"), L"a:graphicData");
  Set(*data, L"uri", kPictureNamespace);
  auto picture = Add(*data, L"pic:pic");
  auto names = Add(*picture, L"pic:nvPicPr");
  auto name = Add(*names, L"pic:cNvPr");
  Set(*name, L"id", L"0");
  Set(*name, L"name", L"Picture " + id);
  Add(*names, L"pic:cNvPicPr");
  auto fill = Add(*picture, L"pic:blipFill");
  Set(*Add(*fill, L"a:blip"), L"r:embed", relationship);
  // Stretches the picture over its whole box, so a width and height in another ratio distort it
  // rather than crop it.
  Add(*Add(*fill, L"a:stretch"), L"a:fillRect");
  auto shape = Add(*picture, L"pic:spPr");
  auto transform = Add(*shape, L"a:xfrm");
  auto offset = Add(*transform, L"a:off");
  Set(*offset, L"x", L"0");
  Set(*offset, L"y", L"0");
  auto size = Add(*transform, L"a:ext");
  Set(*size, L"cx", cx);
  Set(*size, L"cy", cy);
  auto geometry = Add(*shape, L"a:prstGeom");
  Set(*geometry, L"prst", L"rect");
  Add(*geometry, L"a:avLst");
}

}  // namespace wordml
