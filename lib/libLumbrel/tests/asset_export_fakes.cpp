#include "asset_export_fakes.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <image/codecs.h>

#include "ignoring_swf_visitor.h"

#include "kmtutils/htmlparser/font_resources.h"
#include "kmtutils/unicode.h"
#include "libquizdom/quiz.h"
#include "libswfdom/commands.h"
#include "testsupport/scratch_folder.h"

namespace assetfakes {
namespace {

// Font lookups see only the fallback folders, whatever the machine has installed.
class TestFontsEnvironment : public ::testing::Environment {
public:
  // The final 1 replaces a value that is already set in the environment.
  void SetUp() override { setenv("FONTCONFIG_FILE", TESSALY_TEST_FONTS_CONF, 1); }
};
// Registered by a static initialiser, and so before main runs the tests. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TestFontsEnvironment);

class ExportReader : public CIgnoringSwfDomVisitor {
public:
  explicit ExportReader(std::vector<ExportEntry>& out) : out_(&out) {}
  // The visit methods are not told the frame, so ReadExports must set this before it passes the
  // reader on.
  int frame = 0;
  void VisitFontExportCommand(libswfdom::CFontExportCommand& c) override { out_->push_back({frame, c.GetObjectId(), true}); }
  void VisitExportCommand(libswfdom::CExportCommand& c) override { out_->push_back({frame, c.GetObjectId(), false}); }

private:
  std::vector<ExportEntry>* out_;
};

}  // namespace

std::vector<ExportEntry> ReadExports(libswfdom::CTimeLine& timeline)
{
  std::vector<ExportEntry> entries;
  ExportReader reader(entries);
  // Entries follow the order of the frames given here, and within a frame the order in which its
  // commands are visited.
  for (int frame : timeline.GetCommandFrames()) {
    reader.frame = frame;
    timeline.AcceptCommandsAt(reader, frame);
  }
  return entries;
}

image::Bitmap NoisyBitmap(int width, int height, std::uint32_t seed)
{
  image::Bitmap bitmap(width, height);
  std::uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps around, so one seed gives the same picture on each run.
      state = state * 1664525u + 1013904223u;
      // The shift leaves 24 bits for the colour, so alpha stays 0xFF: seed 0 makes the first state
      // 0x3C6EF35F and the first pixel 0xFF3C6EF3.
      bitmap.SetPixel(x, y, 0xFF000000u | (state >> 8));
    }
  }
  return bitmap;
}

image::Bitmap FlatBitmap(int width, int height, std::uint32_t argb)
{
  image::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, argb);
  }
  return bitmap;
}

std::wstring WritePngFile(const std::filesystem::path& folder, const std::string& name, const image::Bitmap& bitmap)
{
  const auto png = image::EncodePng(bitmap);
  const auto path = folder / name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write test picture");
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // Closed before the result is checked, so that the throw does not leak the handle.
  std::fclose(file);
  if (!written) throw std::runtime_error("cannot write test picture");
  return path.wstring();
}

void FakeTextCollector::Collect(const libquizdom::IQuiz& quiz, libLumbrel::IQuizCharsets& charsets)
{
  ++calls;
  // The charsets are not const here, so with FakeCharsets a font's set is made at its first text,
  // and later texts for that font add to it.
  for (const auto& [index, text] : texts) charsets.GetCharset(quiz.GetAssets().GetFonts().GetItem(index)).AddText(text);
}

void FakeExtractor::Extract(const std::wstring& source, const std::wstring& destination)
{
  // Noted before the failure check, so a test sees the failing call as well.
  calls.emplace_back(source, destination);
  if (source == failing) throw std::runtime_error("asset source does not exist");
  const std::string path = kmtutils::EncodeUtf8(destination);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("could not copy asset file");
  // The content names its source: extracting "a.png" writes "a.png bytes", which shows a test
  // where a file came from.
  const std::string bytes = kmtutils::EncodeUtf8(source) + " bytes";
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void RecordingSerializer::SerializeFontResource(const kmtutils::htmlparser::IFontResource& r, const std::wstring& p,
                                                bool bold, bool italic, const std::vector<std::wstring>& fallback)
{
  // The characters are those of the asked style. Font f1, path p, bold only, characters abc and
  // fallbacks x and y give "resource f1 p B- abc [x,y]".
  calls.push_back(L"resource " + r.GetFont().GetId() + L" " + p + L" " + (bold ? L"B" : L"-") + (italic ? L"I" : L"-") +
                  L" " + r.GetCharset(bold, italic).GetCharacters() + Join(fallback));
}

}  // namespace assetfakes
