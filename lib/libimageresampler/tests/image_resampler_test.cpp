/*
 * Runs the resampler on a 40 by 30 PNG and checks the size, pixels and format of the copies as
 * well as the refusals. Each test gets its own fixture with a scratch folder and a fresh source
 * file, calls Resample into that folder and mostly reads the result back through Written. The
 * format is judged from the written bytes, not from the file's name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <image/codecs.h>
#include <testsupport/scratch_folder.h>

#include "libimageresampler/image_resampler.h"

namespace {

image::Bitmap Picture(int width, int height)
{
  // Red grows by 6 per column and green by 8 per row. At 40 by 30 they reach 234 and 232, which
  // fit in a byte and give each pixel its own colour, so a misplaced pixel shows. The blue product
  // can reach 1131 and is cut to its low byte.
  image::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 6) << 16 |
                                static_cast<std::uint32_t>(y * 8) << 8 | static_cast<std::uint32_t>((x * y) & 0xFF));
  return bitmap;
}

std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ImageResampler : public testing::Test {
protected:
  ImageResampler() : source_(folder_.write("source.png", Text(image::EncodePng(Picture(40, 30))))) {}

  std::wstring Path(const std::string& name) const { return (folder_.path() / name).wstring(); }

  // The written file decoded, or nothing when there is no file.
  std::optional<image::Bitmap> Written(const std::string& name, image::Format* format = nullptr) const
  {
    const auto path = folder_.path() / name;
    if (!std::filesystem::exists(path)) return std::nullopt;
    const std::string bytes = testsupport::ScratchFolder::read(path);
    const auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Not reached when there is no file, so callers give format a start value.
    if (format) *format = image::DetectFormat(data, bytes.size());
    return image::Decode(data, bytes.size());
  }

  // Must stay above source_: members are initialised in declaration order, and source_ is written
  // into this folder.
  testsupport::ScratchFolder folder_;
  std::filesystem::path source_;
  libimageresampler::CImageResampler resampler_;
};

}  // namespace

TEST_F(ImageResampler, TargetSizeFollowsTheFitRules)
{
  const struct {
    int width, height;
    bool written;
    int out_width, out_height;
  } cases[] = {
      {0, 0, true, 40, 30},        // both 0: the source's size
      {40, 30, true, 40, 30},      // the same size
      {20, 15, true, 20, 15},      // smaller
      {100, 10, true, 100, 10},    // any other size, proportions not kept
      {1, 1, true, 1, 1},
      {0, 15, false, 0, 0},        // only one of them 0
      {20, 0, false, 0, 0},
      {-5, 10, false, 0, 0},
      {100000, 100000, false, 0, 0},  // refused before any allocation
  };
  for (const auto& c : cases) {
    // The size in the name gives each case its own file, so an earlier result cannot pass for this
    // one's.
    const std::string name = "out_" + std::to_string(c.width) + "_" + std::to_string(c.height) + ".png";
    SCOPED_TRACE(name);
    EXPECT_EQ(resampler_.Resample(Path(name), source_.wstring(), c.width, c.height, 100), c.written);
    const auto written = Written(name);
    ASSERT_EQ(written.has_value(), c.written);
    if (!written) continue;
    EXPECT_EQ(written->width(), c.out_width);
    EXPECT_EQ(written->height(), c.out_height);
  }
}

TEST_F(ImageResampler, SameSizeCopiesThePixelsExactly)
{
  // One call names the source's size and the other asks for it with 0 and 0. PNG is lossless, so
  // the decoded copies can be compared for exact equality.
  ASSERT_TRUE(resampler_.Resample(Path("copy.png"), source_.wstring(), 40, 30, 100));
  ASSERT_TRUE(resampler_.Resample(Path("kept.png"), source_.wstring(), 0, 0, 100));
  EXPECT_EQ(*Written("copy.png"), Picture(40, 30));
  EXPECT_EQ(*Written("kept.png"), Picture(40, 30));
}

TEST_F(ImageResampler, DestinationExtensionChoosesTheEncoder)
{
  // The match is on a substring, so pn is enough for PNG. A name without an extension, or with a
  // bare dot at the end, leaves an empty one, which goes to the first encoder, here JPEG.
  const struct {
    const char* name;
    std::optional<image::Format> format;
  } cases[] = {
      {"a.png", image::Format::Png},   {"b.PNG", image::Format::Png},    {"c.jpg", image::Format::Jpeg},
      {"d.Jpeg", image::Format::Jpeg}, {"e.jfif", image::Format::Jpeg},  {"f.pn", image::Format::Png},
      {"g.jp", image::Format::Jpeg},   // a substring of "*.jpg"
      {"h", image::Format::Jpeg},      // "*." is in the first encoder's list
      {"i.", image::Format::Jpeg},     {"j.gif", std::nullopt},          {"k.bmp", std::nullopt},
      {"l.tiff", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resampler_.Resample(Path(c.name), source_.wstring(), 20, 15, 90), c.format.has_value());
    image::Format format = image::Format::Unknown;
    const auto written = Written(c.name, &format);
    ASSERT_EQ(written.has_value(), c.format.has_value());
    if (written) {
      EXPECT_EQ(format, *c.format);
    }
  }
}

TEST_F(ImageResampler, QualityReachesTheJpegEncoder)
{
  // Both copies keep the source's size, so they encode the same pixels and only the quality can
  // change the file length. The value 101 is above the range and must write nothing.
  ASSERT_TRUE(resampler_.Resample(Path("low.jpg"), source_.wstring(), 0, 0, 5));
  ASSERT_TRUE(resampler_.Resample(Path("high.jpg"), source_.wstring(), 0, 0, 100));
  EXPECT_LT(std::filesystem::file_size(folder_.path() / "low.jpg"),
            std::filesystem::file_size(folder_.path() / "high.jpg"));
  EXPECT_FALSE(resampler_.Resample(Path("over.jpg"), source_.wstring(), 0, 0, 101));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "over.jpg"));
}

TEST_F(ImageResampler, SourceIsReadByContent)
{
  // These are JPEG bytes under a .png name: the source is decoded by what it holds, while the copy
  // takes its format from its own name.
  const auto jpeg = folder_.write("photo.png", Text(image::EncodeJpeg(Picture(40, 30), 95)));
  ASSERT_TRUE(resampler_.Resample(Path("photo_copy.png"), jpeg.wstring(), 10, 10, 100));
  image::Format format = image::Format::Unknown;
  EXPECT_EQ(Written("photo_copy.png", &format)->width(), 10);
  EXPECT_EQ(format, image::Format::Png);
}

TEST_F(ImageResampler, FailuresWriteNothingAndKeepAnExistingDestination)
{
  const std::string png = Text(image::EncodePng(Picture(8, 8)));
  // The cases stop at different steps: the missing file cannot be opened, the empty one fails the
  // size check, and the text and the half PNG are read but do not decode.
  const struct {
    const char* name;
    std::wstring source;
  } cases[] = {
      {"missing source", Path("missing.png")},
      {"empty source", folder_.write("empty.png", "").wstring()},
      {"text source", folder_.write("text.png", "just some text").wstring()},
      {"truncated source", folder_.write("cut.png", png.substr(0, png.size() / 2)).wstring()},
      {"a folder", folder_.path().wstring()},
  };
  const auto existing = folder_.write("existing.png", "the author's old file");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(resampler_.Resample(existing.wstring(), c.source, 0, 0, 100));
    EXPECT_EQ(testsupport::ScratchFolder::read(existing), "the author's old file");
  }
  // Missing parent folders are not created, so the write itself fails.
  EXPECT_FALSE(resampler_.Resample(Path("no/such/folder/out.png"), source_.wstring(), 0, 0, 100));
}

TEST_F(ImageResampler, GetEncoderClsidMatchesPatternsInLowerCase)
{
  const auto& encoders = image::GetImageEncoders();
  // Index 0 is the JPEG encoder and 1 the PNG encoder. The last row fails because its semicolon
  // becomes part of the pattern, and no encoder's list contains "*.png;".
  const struct {
    const wchar_t* extension;
    int index;
  } cases[] = {{L"png", 1}, {L"PNG", 1}, {L"jpg", 0}, {L"JPE", 0}, {L"jp", 0},
               {L"", 0},    {L"gif", -1}, {L"tif", -1}, {L"png;", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.extension)));
    // Starts cleared, so the comparison below also shows that a failed search leaves clsid alone.
    image::CLSID clsid{};
    EXPECT_EQ(resampler_.GetEncoderClsid(c.extension, &clsid), c.index);
    EXPECT_EQ(clsid, c.index >= 0 ? encoders[static_cast<std::size_t>(c.index)].clsid : image::CLSID{});
  }
}
