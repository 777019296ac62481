#include "libLumbrel/image_storage.h"

#include <gtest/gtest.h>

#include <image/codecs.h>

#include "asset_export_fakes.h"
#include "testsupport/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

TEST(ImageStorage, PngSizeRule)
{
  struct Case {
    std::uint64_t bytes;
    std::uint32_t width, height;
    bool photo;
  } const cases[] = {
      {1499, 100, 100, false}, {5999, 100, 100, false}, {6000, 100, 100, true},  {60000, 100, 100, true},
      {1499, 10, 10, false},   {1500, 10, 10, true},    {1500, 0, 0, true},      {0, 0, 0, false},
      // 3/5 of a byte a pixel, rounded down: 3 * 7 * 7 / 5 = 29.4, so 29 bytes would do; the
      // floor of 1500 still holds.
      {1500, 7, 7, true},
      // The threshold of a huge picture must not wrap around 2^32 into a small number.
      {6000, 65536, 65536, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(libLumbrel::IsPhotoLikePngSize(c.bytes, c.width, c.height), c.photo)
        << c.bytes << " bytes at " << c.width << "x" << c.height;
  }
}

// Pictures written through the real encoder: noise does not compress, a flat drawing does.
TEST(ImageStorage, NoisyPhotoIsPhotoLikeAndFlatDrawingIsNot)
{
  ScratchFolder scratch;
  const image::Bitmap noise = assetfakes::NoisyBitmap(100, 100, 12345);
  EXPECT_TRUE(libLumbrel::IsPhotoLikeImage(assetfakes::WritePngFile(scratch.path(), "noise.png", noise)));
  EXPECT_FALSE(libLumbrel::IsPhotoLikeImage(
      assetfakes::WritePngFile(scratch.path(), "flat.png", assetfakes::FlatBitmap(100, 100, 0xFF2040A0u))));
  // A JPEG is measured by its PNG encoding as well.
  const auto jpeg = image::EncodeJpeg(noise, 90);
  EXPECT_TRUE(libLumbrel::IsPhotoLikeImage(scratch.write("noise.jpg", std::string(jpeg.begin(), jpeg.end())).wstring()));
}

TEST(ImageStorage, UnreadableImagesAreReported)
{
  ScratchFolder scratch;
  const std::wstring paths[] = {(scratch.path() / "missing.png").wstring(),
                                scratch.write("text.png", "not a picture").wstring(), scratch.path().wstring()};
  for (const auto& path : paths) {
    try {
      libLumbrel::IsPhotoLikeImage(path);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Cannot open image file");
    }
  }
}

TEST(ImageStorage, EncoderLookupByExactMimeType)
{
  for (const auto& encoder : image::GetImageEncoders()) {
    EXPECT_EQ(libLumbrel::FindImageEncoderClsid(encoder.mime_type), encoder.clsid);
  }
  EXPECT_FALSE(libLumbrel::FindImageEncoderClsid(L"image/png") == libLumbrel::FindImageEncoderClsid(L"image/jpeg"));
  for (const wchar_t* mime : {L"image/PNG", L"image/gif", L"", L"image/png "}) {
    try {
      libLumbrel::FindImageEncoderClsid(mime);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Unable to find codec clsid");
    }
  }
}

}  // namespace
