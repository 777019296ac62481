/*
 * Tests how assets are listed and how they are written to disk through an extractor. A fake
 * extractor serves members from memory and records its calls, so the tests can check both the
 * resulting files and the path a picture took. Pictures are copied straight to the destination if
 * format and size stay the same; otherwise they pass through a temporary folder, are resized and
 * then encoded. The image fixture points TMPDIR at a folder of its own before any of this runs.
 * The list tests pass a null extractor, as they never extract.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <image/codecs.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>

#include "image_fit.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "libquizdom/assets.h"
#include "thrown.h"

namespace {

using namespace libquizdom;
using quizdom_test::Kind;
using quizdom_test::Thrown;
using quizdom_test::ThrownBy;

// The archive stand-in: members by source name, and every call it got.
class CFakeExtractor : public IAssetExtractor {
public:
  void Extract(const std::wstring& source, const std::wstring& destination) override
  {
    // Recorded before the lookup, so requests for missing members are counted too.
    calls.emplace_back(source, destination);
    const auto member = members.find(source);
    if (member == members.end()) throw std::runtime_error("no such member");
    // A failed write is thrown like a missing member, which keeps a wrong destination from passing
    // unnoticed.
    if (!kmtutils::WriteFile(destination, member->second)) throw std::runtime_error("cannot write member");
  }

  std::map<std::wstring, std::string> members;
  std::vector<std::pair<std::wstring, std::wstring>> calls;
};

// Makes an opaque test picture whose colour changes with the position. The low eight bits of x and
// y are used, so at x = 300 the value is 44.
std::string Png(int width, int height)
{
  image::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x & 0xFF) << 16 |
                                static_cast<std::uint32_t>(y & 0xFF) << 8 | 0x40u);
  const std::vector<unsigned char> bytes = image::EncodePng(bitmap);
  // Built from a range, since PNG data contains zero bytes that would end a C string.
  return std::string(bytes.begin(), bytes.end());
}

// What the tests compare about a written picture. The defaulted == needs each field to match.
struct Written {
  image::Format format = image::Format::Unknown;
  int width = 0;
  int height = 0;
  bool operator==(const Written&) const = default;
};

// GoogleTest finds this by the type's namespace and prints readable values instead of raw bytes
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Written& w)
{
  return out << "format " << static_cast<int>(w.format) << ", " << w.width << " x " << w.height;
}

// The format is taken from the bytes and not from the file name, so a file with the wrong content
// for its extension is noticed.
Written Decoded(const std::filesystem::path& file)
{
  const std::string bytes = testsupport::ScratchFolder::read(file);
  const auto data = reinterpret_cast<const unsigned char*>(bytes.data());
  const image::Bitmap bitmap = image::Decode(data, bytes.size());
  return {image::DetectFormat(data, bytes.size()), bitmap.width(), bitmap.height()};
}

class ImageExtraction : public testing::Test {
protected:
  // Members are built in the order of their declaration, so extractor_ exists before images_
  // receives its address.
  ImageExtraction() : images_(&extractor_) {}

  std::wstring Destination(const std::string& name) const { return (folder_.path() / name).wstring(); }

  // A temporary folder of this test's own: other test processes make and delete folders of
  // the same names below the shared one at the same time.
  testsupport::ScratchFolder temp_;
  // Must stay below temp_, whose path it reads while the fixture is being built.
  testsupport::EnvironmentGuard tmpdir_{"TMPDIR", temp_.path().c_str()};
  testsupport::ScratchFolder folder_;
  CFakeExtractor extractor_;
  CImageAssets images_;
};

}  // namespace

TEST(FitSize, ZeroSidesFollowTheReferenceProportions)
{
  using detail::FitSize;
  using detail::ImageSize;
  // A zero side is worked out from the other one: 320 x 0 against 640 x 480 gives 320 * 480 / 640
  // = 240. Two given sides are taken as they are, even if the proportions differ. If the reference
  // side needed as divisor is 0, the missing side stays 0. In the last row 4000000000 * 2 / 1
  // exceeds 32 bits and is capped at UINT32_MAX.
  const struct {
    ImageSize requested, reference, fitted;
  } cases[] = {
      {{0, 0}, {640, 480}, {640, 480}},
      {{320, 0}, {640, 480}, {320, 240}},
      {{0, 120}, {640, 480}, {160, 120}},
      {{300, 200}, {640, 480}, {300, 200}},
      {{320, 0}, {0, 480}, {320, 0}},
      {{0, 120}, {640, 0}, {0, 120}},
      {{0, 0}, {0, 0}, {0, 0}},
      {{1, 0}, {400, 300}, {1, 0}},  // truncating division
      // The products need more than 32 bits; they neither wrap nor lose their proportions.
      {{0, 3000000000u}, {4, 3}, {4000000000u, 3000000000u}},
      {{4000000000u, 0}, {1, 2}, {4000000000u, UINT32_MAX}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.requested.width << " x " << c.requested.height << " against "
                                    << c.reference.width << " x " << c.reference.height);
    EXPECT_EQ(FitSize(c.requested, c.reference), c.fitted);
  }
}

TEST_F(ImageExtraction, SameFormatAndNoSizeIsAPlainCopy)
{
  // Compressed at another level than our encoder uses, so a re-encoding would differ.
  const std::string original = Png(40, 30) + std::string("trailing bytes a decoder ignores");
  extractor_.members[L"media/Photo.PNG"] = original;
  // Zero for both sides means that the asset sets no size. The extensions PNG and png differ in
  // case but count as the same format.
  const IImageAsset& asset = images_.AddAsset(L"img1", L"media/Photo.PNG", 0, 0);
  const std::wstring destination = Destination("photo.png");
  asset.Extract(destination, 0, 0);
  // Equal bytes, trailing ones included, prove that nothing was decoded and encoded again.
  EXPECT_EQ(testsupport::ScratchFolder::read(destination), original);
  // A single call that names the final destination: a plain copy uses no temporary file.
  ASSERT_EQ(extractor_.calls.size(), 1u);
  EXPECT_EQ(extractor_.calls[0], std::make_pair(std::wstring(L"media/Photo.PNG"), destination));
}

TEST_F(ImageExtraction, ResizesAndEncodesByTheDestination)
{
  extractor_.members[L"pic.png"] = Png(400, 300);
  // The asset's size is first completed from the 400 x 300 picture, and the result is the
  // reference for the requested size. In the row with asset 50 x 40 and request 20 x 0 the height
  // is therefore 20 * 40 / 50 = 16, not the 15 that the picture itself would give. For tiny.png, 1
  // * 300 / 400 truncates to 0 and is raised to 1.
  const struct {
    std::uint32_t asset_width, asset_height;
    std::uint32_t width, height;
    const char* destination;
    Written written;
  } cases[] = {
      {200, 0, 0, 0, "half.png", {image::Format::Png, 200, 150}},
      {0, 150, 0, 0, "by_height.png", {image::Format::Png, 200, 150}},
      {50, 40, 0, 0, "own_size.png", {image::Format::Png, 50, 40}},
      {0, 0, 0, 0, "photo.jpg", {image::Format::Jpeg, 400, 300}},
      {0, 0, 0, 0, "photo.JPEG", {image::Format::Jpeg, 400, 300}},
      {0, 0, 100, 0, "wide.png", {image::Format::Png, 100, 75}},
      {0, 0, 0, 60, "tall.png", {image::Format::Png, 80, 60}},
      {0, 0, 10, 10, "square.png", {image::Format::Png, 10, 10}},
      {50, 40, 20, 0, "requested.png", {image::Format::Png, 20, 16}},
      {0, 0, 1, 0, "tiny.png", {image::Format::Png, 1, 1}},  // a side of 0 becomes 1
      {200, 0, 0, 0, "no_extension", {image::Format::Png, 200, 150}},  // the source's format
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    // The id repeats in each round, which the list allows; the returned reference is the asset
    // just added.
    const IImageAsset& asset = images_.AddAsset(L"img", L"pic.png", c.asset_width, c.asset_height);
    asset.Extract(Destination(c.destination), c.width, c.height);
    EXPECT_EQ(Decoded(folder_.path() / c.destination), c.written);
  }
}

TEST_F(ImageExtraction, FailuresHaveTheirOwnTexts)
{
  extractor_.members[L"pic.png"] = Png(40, 30);
  // The bytes are PNG under a bmp name, so the row using it shows that the format follows the
  // source's extension when the destination has none.
  extractor_.members[L"pic.bmp"] = Png(40, 30);
  extractor_.members[L"broken.png"] = "not a picture at all";
  // Each row gets just far enough to meet its own error. The broken picture without a size is sent
  // to a jpg, because the same format would be a plain copy. With 20 x 0 the picture is needed to
  // find the height, so sizing fails; with 20 x 20 the size is known and drawing fails instead.
  // For height 4000000000 the width would be 4000000000 * 40 / 30, more than 32 bits hold, and it
  // ends in the same error as any huge picture.
  const struct {
    const char* name;
    const wchar_t* source;
    std::uint32_t asset_width, asset_height;
    std::uint32_t width, height;
    const char* destination;
    Thrown thrown;
  } cases[] = {
      {"tif", L"pic.png", 0, 0, 0, 0, "out.tif", {Kind::RuntimeError, "unknown image extension"}},
      {"gif", L"pic.png", 20, 0, 0, 0, "out.gif", {Kind::RuntimeError, "unknown image extension"}},
      {"bmp source, no extension", L"pic.bmp", 20, 20, 0, 0, "out", {Kind::RuntimeError, "unknown image extension"}},
      {"no picture, no size", L"broken.png", 0, 0, 0, 0, "out.jpg", {Kind::RuntimeError, "can't assign image size"}},
      {"no picture, half a size", L"broken.png", 20, 0, 0, 0, "out.png",
       {Kind::RuntimeError, "can't assign image size"}},
      {"no picture", L"broken.png", 20, 20, 0, 0, "out.png", {Kind::RuntimeError, "can't draw img to bitmap"}},
      {"huge", L"pic.png", 0, 0, 100000, 100000, "out.png", {Kind::RuntimeError, "can't create graphics for image"}},
      {"beyond 32 bits", L"pic.png", 0, 0, 0, 4000000000u, "out.png",
       {Kind::RuntimeError, "can't create graphics for image"}},
      {"missing folder", L"pic.png", 20, 20, 0, 0, "missing/out.png", {Kind::RuntimeError, "cannot save image"}},
      {"missing member", L"gone.png", 20, 20, 0, 0, "out.png", {Kind::RuntimeError, "no such member"}},
      {"missing member, plain copy", L"gone.png", 0, 0, 0, 0, "out.png", {Kind::RuntimeError, "no such member"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IImageAsset& asset = images_.AddAsset(L"img", c.source, c.asset_width, c.asset_height);
    // An exception from the extractor comes through with its own text, on the plain copy as well
    // as on the resizing path.
    EXPECT_EQ(ThrownBy([&] { asset.Extract(Destination(c.destination), c.width, c.height); }), c.thrown);
    // A failure must leave no file behind. Many rows share out.png, so a leftover would also fail
    // the rows after it.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / c.destination));
  }
}

TEST_F(ImageExtraction, SourcesNeverChooseWhereThePictureIsWritten)
{
  // Computed after the fixture has set TMPDIR, so it lies inside this test's own folder.
  const std::wstring base = kmtutils::AddTrailingSlash(kmtutils::GetTempFolder()) + L"lumbrel";
  for (const wchar_t* source : {L"../../escape.png", L"/etc/escape.png", L"a/b/../../../c.png", L"..\\escape.png",
                                L"..", L"nested/folder/pic.png"}) {
    SCOPED_TRACE(testing::Message() << std::filesystem::path(source));
    // The fake looks members up by the exact string, so even a source such as .. has a picture to
    // deliver.
    extractor_.members[source] = Png(40, 30);
    // The extractor is shared by all rounds; without this the count of two calls would hold only
    // for the first.
    extractor_.calls.clear();
    // Width 20 forces the resizing path, as a plain copy would make no temporary file. The height
    // becomes 20 * 30 / 40 = 15.
    const IImageAsset& asset = images_.AddAsset(L"img", source, 20, 0);
    asset.Extract(Destination("out.png"), 0, 0);
    EXPECT_EQ(Decoded(folder_.path() / "out.png"), (Written{image::Format::Png, 20, 15}));

    // Once for the display size, once for the drawing: each time a fixed name in a new
    // folder below the base, gone afterwards.
    ASSERT_EQ(extractor_.calls.size(), 2u);
    for (const auto& [called_source, written_to] : extractor_.calls) {
      // The source reaches the extractor unchanged, whatever it contains; only the place to write
      // to is chosen independently of it.
      EXPECT_EQ(called_source, source);
      const std::filesystem::path path(written_to);
      EXPECT_EQ(path.filename(), "picture");
      const std::string folder = path.parent_path().filename().string();
      // rfind with position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(folder.rfind("tmpimg", 0), 0u) << folder;
      EXPECT_TRUE(folder.ends_with(".tmp")) << folder;
      // Comparing the grandparent shows that the folder lies directly below the base and that no
      // part of the source has added a level.
      EXPECT_EQ(path.parent_path().parent_path(), std::filesystem::path(base));
      EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
    }
  }
}

TEST_F(ImageExtraction, WithoutATemporaryFolderNothingIsMadeElsewhere)
{
  // TMPDIR names a file, so there is no private temporary folder to work in.
  const std::string not_a_folder = temp_.write("file", "").string();
  testsupport::EnvironmentGuard tmpdir("TMPDIR", not_a_folder.c_str());
  // Fatal, since the rest means something only if no temporary folder was found.
  ASSERT_EQ(kmtutils::GetTempFolder(), L"");
  extractor_.members[L"pic.png"] = Png(40, 30);
  // The width matters: without a size this would be a plain copy, which needs no temporary folder.
  const IImageAsset& asset = images_.AddAsset(L"img", L"pic.png", 20, 0);
  EXPECT_EQ(ThrownBy([&] { asset.Extract(Destination("out.png"), 0, 0); }),
            (Thrown{Kind::InvalidArgument, "basePath is empty"}));
  // The empty base is refused before anything is extracted, so the extractor is never asked.
  EXPECT_TRUE(extractor_.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out.png"));
}

TEST(FileAssets, ExtractHandsSourceAndDestinationToTheExtractor)
{
  CFakeExtractor extractor;
  extractor.members[L"s.mp3"] = "sound";
  extractor.members[L"v.flv"] = "video";
  extractor.members[L"e.wmf"] = "equation";
  extractor.members[L"m.swf"] = "movie";
  // The one extractor given here serves the sound, video, equation and flash lists alike.
  CAssets assets(&extractor);
  testsupport::ScratchFolder folder;
  const auto out = [&](const char* name) { return (folder.path() / name).wstring(); };

  assets.GetSounds().AddAsset(L"s", L"s.mp3").Extract(out("1"));
  assets.GetVideos().AddAsset(L"v", L"v.flv").Extract(out("2"));
  assets.GetEquations().AddAsset(L"e", L"e.wmf").Extract(out("3"));
  // Flash sizes may have fractions, and they describe the movie only: Extract takes no size and
  // the content is written as it is.
  IFlashAsset& movie = assets.GetFlashes().AddAsset(L"m", L"m.swf", 550, 400.5);
  movie.Extract(out("4"));
  EXPECT_EQ(testsupport::ScratchFolder::read(folder.path() / "1"), "sound");
  EXPECT_EQ(testsupport::ScratchFolder::read(folder.path() / "2"), "video");
  EXPECT_EQ(testsupport::ScratchFolder::read(folder.path() / "3"), "equation");
  EXPECT_EQ(testsupport::ScratchFolder::read(folder.path() / "4"), "movie");
  EXPECT_EQ(movie.GetWidth(), 550);
  EXPECT_EQ(movie.GetHeight(), 400.5);

  const ISoundAsset& missing = assets.GetSounds().AddAsset(L"s2", L"gone.mp3");
  // The extractor's exception reaches the caller unchanged.
  EXPECT_EQ(ThrownBy([&] { missing.Extract(out("5")); }), (Thrown{Kind::RuntimeError, "no such member"}));
}

TEST(AssetLists, KeepDuplicatesAndRefuseEmptyValuesWithoutChange)
{
  // Adding, reading and changing entries works without an extractor.
  CAssets assets(nullptr);
  IImageAssets& images = assets.GetImages();
  images.AddAsset(L"same", L"a.png", 1, 2);
  images.AddAsset(L"same", L"b.png", 3, 4);
  // Only the kind is compared here, so the wording of these messages can change without breaking
  // the test.
  EXPECT_EQ(ThrownBy([&] { images.AddAsset(L"", L"c.png", 0, 0); }).kind, Kind::InvalidArgument);
  EXPECT_EQ(ThrownBy([&] { images.AddAsset(L"x", L"", 0, 0); }).kind, Kind::InvalidArgument);
  // Two, not four: both refused calls left the list alone, while the repeated id was accepted.
  ASSERT_EQ(images.GetCount(), 2u);
  EXPECT_EQ(images.GetItem(0).GetSource(), L"a.png");
  EXPECT_EQ(images.GetItem(1).GetSource(), L"b.png");
  EXPECT_EQ(images.GetItem(1).GetWidth(), 3u);
  EXPECT_EQ(images.GetItem(1).GetHeight(), 4u);

  IImageAsset& image = images.GetItem(0);
  // The setter applies the same rule as adding, and the old source survives the refusal.
  EXPECT_EQ(ThrownBy([&] { image.SetSource(L""); }).kind, Kind::InvalidArgument);
  EXPECT_EQ(image.GetSource(), L"a.png");
  image.SetSource(L"renamed.png");
  EXPECT_EQ(image.GetSource(), L"renamed.png");
}

TEST(AssetLists, FontsTakeTheFamilyForAMissingName)
{
  CAssets assets(nullptr);
  IFontAssets& fonts = assets.GetFonts();
  // The arguments are id, family, bold, italic, name and Unicode family. An empty name is replaced
  // by the family, but an empty Unicode family stays empty.
  const IFontAsset& unnamed = fonts.AddAsset(L"f1", L"DejaVu Sans", true, false, L"", L"");
  EXPECT_EQ(unnamed.GetName(), L"DejaVu Sans");
  EXPECT_EQ(unnamed.GetFamily(), L"DejaVu Sans");
  EXPECT_TRUE(unnamed.IsBold());
  EXPECT_FALSE(unnamed.IsItalic());
  EXPECT_EQ(unnamed.GetUnicodeFamily(), L"");

  const IFontAsset& named = fonts.AddAsset(L"f2", L"Arial", false, true, L"Headline", L"Arial Unicode MS");
  EXPECT_EQ(named.GetName(), L"Headline");
  EXPECT_EQ(named.GetUnicodeFamily(), L"Arial Unicode MS");
  // The fallback works in one direction only: a name does not stand in for a missing family.
  EXPECT_EQ(ThrownBy([&] { fonts.AddAsset(L"f3", L"", false, false, L"Name", L""); }),
            (Thrown{Kind::InvalidArgument, "font family must not be an empty string"}));
  EXPECT_EQ(fonts.GetCount(), 2u);
}

TEST(AssetLists, ANewContainerIsEmptyAndClearsListByList)
{
  CAssets assets(nullptr);
  // Reading through a const reference makes the calls below use the const getters.
  const IAssets& readonly = assets;
  // Counts can't be negative, so a sum of 0 means that all six lists are empty.
  EXPECT_EQ(readonly.GetImages().GetCount() + readonly.GetSounds().GetCount() + readonly.GetFonts().GetCount() +
                readonly.GetVideos().GetCount() + readonly.GetEquations().GetCount() +
                readonly.GetFlashes().GetCount(),
            0u);
  assets.GetSounds().AddAsset(L"s", L"s.mp3");
  assets.GetVideos().AddAsset(L"v", L"v.flv");
  assets.GetSounds().Clear();
  EXPECT_EQ(readonly.GetSounds().GetCount(), 0u);
  // Clearing the sounds must not touch the videos; each list holds its own items.
  EXPECT_EQ(readonly.GetVideos().GetItem(0).GetId(), L"v");
}
