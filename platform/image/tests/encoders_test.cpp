/*
 * Checks that the encoder list holds JPEG first and PNG second, then passes each listed class id
 * to EncodeWith and reads the resulting bytes back.
 */
#include <gtest/gtest.h>

#include "image/codecs.h"
#include "image/encoders.h"

TEST(ImageEncoders, ListIsJpegThenPngAndEachEncodesItsFormat)
{
  const auto& encoders = image::GetImageEncoders();
  ASSERT_EQ(encoders.size(), 2u);
  EXPECT_EQ(encoders[0].mime_type, L"image/jpeg");
  EXPECT_EQ(encoders[1].mime_type, L"image/png");
  EXPECT_NE(encoders[0].filename_extension.find(L"*.JPG"), std::wstring::npos);
  EXPECT_EQ(encoders[1].filename_extension, L"*.PNG");
  EXPECT_FALSE(encoders[0].clsid == encoders[1].clsid);

  image::Bitmap bitmap(3, 2);
  // The half-transparent pixel must survive the PNG round trip exactly; JPEG is lossy, so only its
  // format is checked.
  bitmap.SetPixel(1, 1, 0x80FF8040);
  const auto jpeg = image::EncodeWith(encoders[0].clsid, bitmap, 75);
  const auto png = image::EncodeWith(encoders[1].clsid, bitmap, 75);
  EXPECT_EQ(image::DetectFormat(jpeg.data(), jpeg.size()), image::Format::Jpeg);
  EXPECT_EQ(image::Decode(png), bitmap);
  EXPECT_THROW(image::EncodeWith(image::CLSID{}, bitmap, 75), image::image_error);
}
