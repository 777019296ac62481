// Inline pictures: natural sizes from the image layer, sizes set afterwards, embedded bytes,
// and the files that are refused.

#include <set>

#include <gtest/gtest.h>

#include "kmtutils/unicode.h"
#include "sample_documents.h"
#include "testsupport/scratch_folder.h"
#include "wordml/wordml.h"

namespace {

using namespace wordexport;
using nlohmann::json;
using wordml_tests::Probe;
using wordml_tests::WritePicture;

constexpr std::uint32_t kRed = 0xFFFF0000u;

// GoogleTest builds a new fixture object for each test, so no pictures, documents or files carry
// over from one to the next.
class Pictures : public ::testing::Test {
protected:
  // Saves through the wide path the interface takes and returns the narrow one that Probe takes,
  // so a call can stand directly among the probe's arguments.
  std::string Save(IWordDocument& document, const char* name)
  {
    const auto path = folder_.path() / (std::string(name) + ".docx");
    document.Save(path.wstring());
    return path.string();
  }

  std::shared_ptr<IWordApplication> word_ = wordml::CreateApplication();
  testsupport::ScratchFolder folder_;
};

// At 96 dpi a pixel is 72 / 96 = 0.75 pt: 200x100 pixels give 150x75 pt, and 96x48 give 72x36.
TEST_F(Pictures, NaturalSizeIsThePixelSizeAt96Dpi)
{
  struct Case {
    const char* file;
    int width, height;
    bool jpeg;
    float points[2];
  };
  const Case cases[] = {{"wide.png", 200, 100, false, {150, 75}}, {"photo.jpg", 96, 48, true, {72, 36}}};
  auto document = word_->AddDocument();
  auto paragraph = document->GetBody()->GetLastParagraph();
  for (const auto& c : cases) {
    auto picture = paragraph->AddPicture(WritePicture(folder_.path() / c.file, c.width, c.height, kRed, c.jpeg).wstring());
    EXPECT_FLOAT_EQ(picture->GetWidth(), c.points[0]) << c.file;
    EXPECT_FLOAT_EQ(picture->GetHeight(), c.points[1]) << c.file;
  }
  const json shapes = Probe({"inline", Save(*document, "natural")});
  ASSERT_EQ(shapes.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The file holds EMU, so 150 pt has to read back as 150 * 12700 = 1905000.
    EXPECT_EQ(shapes[i][0], cases[i].points[0] * 12700) << cases[i].file;
    EXPECT_EQ(shapes[i][1], cases[i].points[1] * 12700) << cases[i].file;
  }
}

TEST_F(Pictures, SizesSetAfterwardsShowInBothExtents)
{
  auto document = word_->AddDocument();
  auto picture = document->GetBody()->GetLastParagraph()->AddPicture(
      WritePicture(folder_.path() / "p.png", 200, 100, kRed).wstring());
  picture->SetWidth(100.5f);
  // Setting the height leaves the width at 100.5: the two are independent, and no aspect ratio is
  // kept although the image is 200x100.
  picture->SetHeight(20);
  // Values Word would refuse leave the size as it was.
  for (float refused : {-1.0f, 1600.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    // Each refused value is tried on both sides, and the size has to survive all four. 1600 pt
    // lies beyond Word's limit of 22 inches, 1584 pt.
    picture->SetWidth(refused);
    picture->SetHeight(refused);
  }
  EXPECT_FLOAT_EQ(picture->GetWidth(), 100.5f);
  EXPECT_FLOAT_EQ(picture->GetHeight(), 20);
  const json results = Probe({"xpath", Save(*document, "sized"), "//wp:extent/@cx", "//wp:extent/@cy",
                              "//pic:spPr/a:xfrm/a:ext/@cx", "//pic:spPr/a:xfrm/a:ext/@cy", "count(//wp:inline)"});
  ASSERT_EQ(results.size(), 5u);
  // 100.5 * 12700 = 1276350, so fractions of a point reach the file.
  EXPECT_EQ(results[0], json::parse(R"(["1276350"])"));
  EXPECT_EQ(results[1], json::parse(R"(["254000"])"));
  // An inline picture states its size twice, in wp:extent for the layout and in a:ext for the
  // picture itself; a setter that changed just one would leave them in conflict.
  EXPECT_EQ(results[2], results[0]);
  EXPECT_EQ(results[3], results[1]);
  EXPECT_EQ(results[4], json::parse(R"(["1.0"])"));
}

// The first PNG is added three times, twice in the body and once in the footer, yet has to be
// stored once. The bytes in the package are compared with the source files, so a picture encoded
// anew would fail.
TEST_F(Pictures, FilesAreEmbeddedByteForByteAndSharedWhenRepeated)
{
  const auto png = WritePicture(folder_.path() / "a.png", 20, 10, kRed);
  const auto jpeg = WritePicture(folder_.path() / "b.jpg", 16, 16, 0xFF0000FFu, true);
  // A PNG under a JPEG's name is embedded as what it is.
  const auto misnamed = WritePicture(folder_.path() / "c.jpg", 5, 5, 0xFF00FF00u);
  auto document = word_->AddDocument();
  auto body = document->GetBody();
  body->GetLastParagraph()->AddPicture(png.wstring());
  body->GetLastParagraph()->AddPicture(png.wstring());
  body->AppendTable(1, 1)->GetCell(1, 1)->GetLastParagraph()->AddPicture(jpeg.wstring());
  body->GetLastParagraph()->AddPicture(misnamed.wstring());
  document->GetFooter()->AddPicture(png.wstring());
  const std::string path = Save(*document, "media");

  const json media = Probe({"media", path, png.string(), jpeg.string(), misnamed.string()});
  ASSERT_FALSE(media.is_null());
  // Numbers run on across formats in the order of first use, and the extension follows the
  // content: the PNG named c.jpg becomes image3.png.
  EXPECT_EQ(media["parts"], json::parse(R"(["word/media/image1.png", "word/media/image2.jpeg", "word/media/image3.png"])"));
  EXPECT_EQ(media["holding"], json::parse(R"([["word/media/image1.png"], ["word/media/image2.jpeg"], ["word/media/image3.png"]])"));

  const json package = Probe({"package", path});
  EXPECT_EQ(package["missing"], json::array());
  EXPECT_EQ(package["untyped"], json::array());
  const json results = Probe({"xpath", path, "//a:blip/@r:embed", "//wp:docPr/@id", "//a:blip/@r:link"});
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0][0], results[0][1]) << "the same picture twice in a part uses one relationship";
  // A set drops duplicates, so four entries mean that the body's four drawings all have different
  // ids.
  const std::set<std::string> ids(results[1].begin(), results[1].end());
  EXPECT_EQ(ids.size(), 4u) << "drawing ids are unique";
  EXPECT_EQ(results[2], json::array()) << "nothing is linked";
  const json footer = Probe({"xpath", path + "@word/footer1.xml", "//a:blip/@r:embed", "//wp:docPr/@id"});
  ASSERT_EQ(footer.size(), 2u);
  EXPECT_EQ(footer[0].size(), 1u);
  EXPECT_EQ(ids.count(footer[1][0]), 0u) << "the footer's drawing id differs from the body's";
  // Relationships belong to a part, so the footer needs its own entry even for a picture the body
  // already uses. The target is relative to the word folder, hence no "word/" in front.
  const json footerRels = Probe({"rels", path, "word/footer1.xml"});
  ASSERT_EQ(footerRels.size(), 1u);
  EXPECT_EQ(footerRels[0]["Target"], "media/image1.png");
}

// A whole one-pixel GIF: header, screen, image descriptor, LZW data, trailer.
const std::string kGif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0,
                          1,   0,   1,   0,   0,   2,   2, 0x44, 1, 0, ';'};

// A refused picture may leave neither a drawing nor a media part, and the text written before it
// has to survive.
TEST_F(Pictures, UnreadableFilesThrowNamingTheFileAndAddNothing)
{
  const auto png = WritePicture(folder_.path() / "whole.png", 40, 20, kRed);
  const std::string bytes = folder_.read(png);
  const auto write = [&](const char* name, const std::string& content) { return folder_.write(name, content); };
  struct Case {
    const char* what;
    std::filesystem::path path;
  };
  // The cases fail at different depths: two paths hold no readable file, the GIF is a valid image
  // of an unsupported format, the text file has only the name of a PNG, and the truncated one
  // still begins like a real PNG.
  const Case cases[] = {
      {"a missing file", folder_.path() / "missing.png"},
      {"a truncated PNG", write("truncated.png", bytes.substr(0, bytes.size() / 2))},
      {"a GIF", write("tiny.gif", kGif)},
      {"a text file named .png", write("text.png", "not a picture\n")},
      {"a folder", folder_.path()},
  };
  auto document = word_->AddDocument();
  auto paragraph = document->GetBody()->GetLastParagraph();
  paragraph->AppendText(L"kept", CWordFont());
  for (const auto& c : cases) {
    // A try block instead of EXPECT_THROW, because the message is checked as well. An exception of
    // another type is not caught here and fails the test.
    try {
      paragraph->AddPicture(c.path.wstring());
      ADD_FAILURE() << c.what << " was added";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << c.what << ": " << e.what();
    }
  }
  const std::string path = Save(*document, "refused");
  const json read = Probe({"read", path});
  ASSERT_FALSE(read.is_null()) << "python-docx opens the document";
  EXPECT_EQ(read["paragraphs"], json::parse(R"(["kept"])"));
  EXPECT_EQ(Probe({"xpath", path, "count(//w:drawing)"}), json::parse(R"([["0.0"]])"));
  // Counting drawings alone would miss image bytes that were stored before the refusal and that
  // nothing refers to.
  EXPECT_EQ(Probe({"media", path})["parts"], json::array());
}

}  // namespace
