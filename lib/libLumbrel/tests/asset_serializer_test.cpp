/*
 * Checks how the asset serializer turns quiz assets into two results at once: records in the
 * player quiz, which is a copy of the source quiz, and objects in a movie, exported on a timeline
 * frame. The parameterised tests run for both the AS2 and the AS3 serializer, which differ in how
 * they write src values and carry flash movies. The fixture builds a serializer over a shared
 * movie, timeline, settings and parsed quiz; a test calls its Serialize or Set methods and then
 * reads both results. The last test covers image compression with objects of its own.
 */
#include "libLumbrel/asset_serializer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <image/codecs.h>

#include "asset_export_fakes.h"
#include "kmtutils/htmlparser/font_resources.h"
#include "libLumbrel/compression_settings.h"
#include "libquizdom/assets.h"
#include "libswfdom/collections.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "quizxml/quiz_document.h"
#include "testsupport/scratch_folder.h"

namespace {

using assetfakes::ExportEntry;
using testsupport::ScratchFolder;

// A graded, a survey and a blank slide, each with every text it can have.
constexpr char kSourceQuiz[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<quiz xmlns="http://www.torvane.com/lumbrel/quiz/1" title="Assets" type="survey">
  <settings version="6"/>
  <assets><image id="old" src="old.png"/></assets>
  <questions>
    <trueFalseQuestion id="s0">
      <direction>The sky is blue.</direction>
      <correctAnswerFeedback>Yes</correctAnswerFeedback>
      <answers correctAnswerIndex="0"><answer>True</answer><answer>False</answer></answers>
    </trueFalseQuestion>
    <essayQuestion id="s1"><direction>Tell us.</direction></essayQuestion>
    <blankSlide id="s2"><direction>Welcome</direction><description>Read</description></blankSlide>
  </questions>
</quiz>)";

enum class Form { As2, As3 };
// GoogleTest finds this function by its name and the namespace of Form, and uses it to show the
// parameter in messages instead of raw bytes.
void PrintTo(Form form, std::ostream* os) { *os << (form == Form::As2 ? "AS2" : "AS3"); }

// Holds everything a serializer is built on. The serializer works on the movie, timeline, settings
// and source held here, so those members are declared before it and destroyed after it.
class AssetSerializerTest : public ::testing::TestWithParam<Form> {
protected:
  AssetSerializerTest()
  {
    // The slides get the indexes the text tests rely on: 0 is the graded true/false question, 1
    // the survey essay and 2 the blank slide. Make comes last because it dereferences both source_
    // and timeline_.
    source_ = quizxml::ParseQuiz(kSourceQuiz);
    timeline_ = movie_->GetLayers()->AddLayer()->AddFrame();
    Make(GetParam());
  }

  // Replaces the serializer with a new one over the current movie_, timeline_ and source_. Tests
  // call it again to start from a fresh player quiz, and must do so after swapping the movie,
  // since the old serializer still writes to the old one.
  void Make(Form form)
  {
    if (form == Form::As2) {
      serializer_ = std::make_unique<libLumbrel::CAssetSerializer>(settings_, *movie_->GetObjects(), *timeline_,
                                                                   *source_, &video_, L"/tmp/report.xml");
    } else {
      auto as3 = std::make_unique<libLumbrel::CAssetSerializerAs3>(settings_, *movie_->GetObjects(), *timeline_,
                                                                   *source_, &video_, L"/tmp/report.xml");
      // A borrowed pointer to the object serializer_ is about to own, taken before the move
      // empties as3. It gives access to the call only the AS3 form has, and stays null for AS2.
      as3_ = as3.get();
      serializer_ = std::move(as3);
    }
  }

  // The src value a record should have for an export name. AS2 uses the name as it is, while AS3
  // puts the resources package and a dot in front, so img_x becomes package.img_x.
  std::wstring Src(const std::wstring& exportName) const
  {
    return GetParam() == Form::As2 ? exportName : movie_->GetResourcesPackage() + L"." + exportName;
  }

  // Gives an empty pointer when the object at the index is of another kind, which lets a loop over
  // the collection sort the objects by type.
  template <typename T>
  boost::shared_ptr<T> Object(std::size_t index) const
  {
    return boost::dynamic_pointer_cast<T>(movie_->GetObjects()->GetObject(index));
  }

  std::wstring WritePng(const std::string& name, int width, int height)
  {
    return assetfakes::WritePngFile(scratch_.path(), name, assetfakes::FlatBitmap(width, height, 0xFF336699u));
  }

  // Looks the list up in the current serializer on each call, so it stays right after Make. It
  // dereferences the optional assets element, which the serializer creates even before the first
  // asset.
  const quizxml::CT_assets& Assets() const { return *serializer_->GetPlayerQuiz().assets(); }

  ScratchFolder scratch_;
  libLumbrel::CCompressionSettings settings_;
  boost::shared_ptr<libswfdom::CMovieObject> movie_ = libswfdom::CMovieObject::Create(true);
  boost::shared_ptr<libswfdom::CTimeLine> timeline_;
  std::unique_ptr<quizxml::quiz> source_;
  assetfakes::FakeVideoProcessor video_;
  std::unique_ptr<libLumbrel::CAssetSerializer> serializer_;
  libLumbrel::CAssetSerializerAs3* as3_ = nullptr;
};

TEST_P(AssetSerializerTest, PlayerQuizCopiesTheSourceWithAnEmptyAssetsList)
{
  const auto& quiz = serializer_->GetPlayerQuiz();
  EXPECT_EQ(quiz.title(), L"Assets");
  EXPECT_EQ(quiz.type(), L"survey");
  ASSERT_TRUE(quiz.settings());
  ASSERT_TRUE(quiz.questions());
  EXPECT_EQ(quiz.questions()->question().size(), 3u);
  ASSERT_TRUE(quiz.assets());
  // The source quiz lists an image with the id "old", so a count of zero shows that its asset list
  // is not carried over. Other tests rely on this when they expect their first record at index 0.
  for (std::size_t size : {Assets().image().size(), Assets().sound().size(), Assets().video().size(),
                           Assets().flash().size(), Assets().equation().size(), Assets().font().size()}) {
    EXPECT_EQ(size, 0u);
  }
  EXPECT_EQ(serializer_->GetReportTemplatePath(), L"/tmp/report.xml");
}

TEST_P(AssetSerializerTest, RecordsSourcesAndMovieObjectsOfEveryKind)
{
  // The serializer already exists at this point, so these settings count only because it reads
  // them when an asset is serialized.
  settings_.SetImageCompressionType(libLumbrel::kImageCompressionPng);
  settings_.SetAudioBitrate(128);
  const std::wstring png = WritePng("img_a.png", 4, 3);

  // The asset says 40 by 30 while the file has 4 by 3 pixels. The record and the picture below
  // must both show 40 by 30, so a size given in the quiz wins over the file's.
  libquizdom::CImageAsset image(L"i1", L"a.png", 40, 30, nullptr);
  libquizdom::CSoundAsset sound(L"s1", L"a.mp3", nullptr);
  libquizdom::CVideoAsset video(L"v1", L"a.flv", nullptr);
  libquizdom::CFlashAsset flash(L"f1", L"a.swf", 320.5, 240.25, nullptr);
  libquizdom::CFlashAsset flash2(L"f2", L"b.swf", 10, 20, nullptr);
  libquizdom::CEquationAsset equation(L"e1", L"a.emf", nullptr);
  libquizdom::CFontAsset font(L"t1", L"DejaVu Sans", true, false, L"Body", L"Unicode Body");

  serializer_->SerializeImageAsset(image, png, L"img_x");
  serializer_->SerializeSoundAsset(sound, L"/r/quizsnd_x.mp3", L"quizsnd_x");
  serializer_->SerializeVideoAsset(video, L"/r/quizvideo_x.flv", L"quizvideo_x");
  serializer_->SerializeFlashAsset(flash, L"/r/flash_x.swf", L"flash_x");
  serializer_->SerializeFlashAsset(flash2, L"/r/flash_y.swf", L"flash_y");
  serializer_->SerializeEquationAsset(equation, L"/r/quizeq_x.emf", L"quizeq_x");
  serializer_->SerializeFontAsset(font, L"/r/font_1.ttf", L"ab", L"font_x", {L"/r/font_2.ttf", L"/r/font_3.ttf"});

  // Records.
  ASSERT_EQ(Assets().image().size(), 1u);
  EXPECT_EQ(Assets().image()[0].id(), L"i1");
  EXPECT_EQ(Assets().image()[0].src(), Src(L"img_x"));
  EXPECT_EQ(Assets().image()[0].width(), 40u);
  EXPECT_EQ(Assets().image()[0].height(), 30u);
  ASSERT_EQ(Assets().sound().size(), 1u);
  EXPECT_EQ(Assets().sound()[0].id(), L"s1");
  EXPECT_EQ(Assets().sound()[0].src(), Src(L"quizsnd_x"));
  ASSERT_EQ(Assets().video().size(), 1u);
  EXPECT_EQ(Assets().video()[0].id(), L"v1");
  EXPECT_EQ(Assets().video()[0].src(), Src(L"quizvideo_x"));
  ASSERT_EQ(Assets().equation().size(), 1u);
  EXPECT_EQ(Assets().equation()[0].id(), L"e1");
  EXPECT_EQ(Assets().equation()[0].src(), Src(L"quizeq_x"));
  ASSERT_EQ(Assets().flash().size(), 2u);
  EXPECT_EQ(Assets().flash()[0].id(), L"f1");
  EXPECT_DOUBLE_EQ(Assets().flash()[0].width(), 320.5);
  EXPECT_DOUBLE_EQ(Assets().flash()[0].height(), 240.25);
  ASSERT_EQ(Assets().font().size(), 1u);
  const auto& fontRecord = Assets().font()[0];
  EXPECT_EQ(fontRecord.id(), L"t1");
  // The record's name is the export name and its family is the asset's font name; neither of the
  // two Body names given to the asset may turn up in them.
  EXPECT_EQ(fontRecord.name(), L"font_x");
  EXPECT_TRUE(fontRecord.bold());
  EXPECT_FALSE(fontRecord.italic());
  EXPECT_EQ(fontRecord.family(), L"DejaVu Sans");
  EXPECT_FALSE(fontRecord.unicodeFamily());
  // The processor gets the path of the exported file, not the name a.flv that the quiz uses.
  EXPECT_EQ(video_.calls, std::vector<std::wstring>{L"/r/quizvideo_x.flv"});

  // Movie objects: images and fonts go to the front of the collection, the rest follow in order.
  std::vector<boost::shared_ptr<libswfdom::CSpritePrimitive>> sprites;
  boost::shared_ptr<libswfdom::CSoundObject> soundObject;
  boost::shared_ptr<libswfdom::CFontObject> fontObject;
  // Sprites are gathered in collection order, so the indexes used below depend on where each kind
  // is inserted: the image first, then the video, then any flash movies, with the equation last.
  for (std::size_t i = 0; i < movie_->GetObjects()->GetCount(); ++i) {
    if (auto s = Object<libswfdom::CSpritePrimitive>(i)) sprites.push_back(s);
    if (auto s = Object<libswfdom::CSoundObject>(i)) soundObject = s;
    if (auto f = Object<libswfdom::CFontObject>(i)) fontObject = f;
  }
  // Image, video, under AS2 only the two flash movies, and the equation (its file is no
  // picture here, so its sprite is empty).
  ASSERT_EQ(sprites.size(), GetParam() == Form::As2 ? 5u : 3u);
  EXPECT_EQ(sprites.back()->GetName(), L"quizeq_x");
  EXPECT_EQ(sprites.back()->GetObjects()->GetCount(), 0u);
  EXPECT_EQ(sprites[0]->GetName(), L"img_x");
  ASSERT_EQ(sprites[0]->GetObjects()->GetCount(), 1u);
  const auto picture = boost::dynamic_pointer_cast<libswfdom::CImagePrimitive>(sprites[0]->GetObjects()->GetObject(0));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetSourceFile(), png);
  EXPECT_EQ(picture->GetX(), 0.0f);
  EXPECT_EQ(picture->GetWidth(), 40.0f);
  EXPECT_EQ(picture->GetHeight(), 30.0f);
  EXPECT_TRUE(picture->GetSmoothing());
  // Quality 0 stands for lossless storage, as the PNG compression type asks.
  EXPECT_EQ(picture->GetJpegQuality(), 0);
  ASSERT_EQ(sprites[0]->GetLayers()->GetCount(), 1u);
  EXPECT_EQ(sprites[1]->GetName(), L"quizvideo_x");
  // The sprite takes the converted movie, whose path is the processor's input path with .swf
  // added.
  EXPECT_EQ(sprites[1]->GetSourceFile(), L"/r/quizvideo_x.flv.swf");
  ASSERT_TRUE(soundObject);
  EXPECT_EQ(soundObject->GetName(), L"quizsnd_x");
  EXPECT_EQ(soundObject->GetSourceFile(), L"/r/quizsnd_x.mp3");
  EXPECT_EQ(soundObject->GetMp3Bitrate(), 128);
  ASSERT_TRUE(fontObject);
  EXPECT_EQ(fontObject->GetAlternateName(), L"font_x");
  EXPECT_EQ(fontObject->GetSourceFile(), L"/r/font_1.ttf");
  EXPECT_EQ(fontObject->GetChars(), L"ab");
  EXPECT_TRUE(fontObject->HasStyle());
  EXPECT_TRUE(fontObject->IsBold());
  EXPECT_FALSE(fontObject->IsItalic());
  EXPECT_EQ(fontObject->GetSubstituteFonts(), (std::vector<std::wstring>{L"/r/font_2.ttf", L"/r/font_3.ttf"}));

  // Each entry holds the frame, the object id and whether it is a font. Exports follow the order
  // of the Serialize calls, not that of the collection, so the font comes last here although its
  // object sits at the front.
  std::vector<ExportEntry> expected = {{0, sprites[0]->GetId(), false}, {0, soundObject->GetId(), false},
                                       {0, sprites[1]->GetId(), false}};
  if (GetParam() == Form::As2) {
    EXPECT_EQ(sprites[2]->GetName(), L"flash_x");
    EXPECT_EQ(sprites[2]->GetSourceFile(), L"/r/flash_x.swf");
    EXPECT_EQ(sprites[3]->GetName(), L"flash_y");
    expected.push_back({0, sprites[2]->GetId(), false});
    expected.push_back({0, sprites[3]->GetId(), false});
    EXPECT_EQ(Assets().flash()[0].src(), L"flash_x");
    EXPECT_EQ(Assets().flash()[1].src(), L"flash_y");
    EXPECT_EQ(movie_->GetAs3ExportCount(), 0u);
  } else {
    // AS3 makes no sprite for a flash movie. It adds a class export to the movie instead, numbered
    // from 0 in call order, so flash_x and flash_y become Swf0 and Swf1 and their export names go
    // unused.
    const std::wstring package = movie_->GetResourcesPackage();
    EXPECT_EQ(Assets().flash()[0].src(), package + L".Swf0");
    EXPECT_EQ(Assets().flash()[1].src(), package + L".Swf1");
    ASSERT_EQ(movie_->GetAs3ExportCount(), 2u);
    EXPECT_EQ(movie_->GetAs3Export(0).sourceFile, L"/r/flash_x.swf");
    EXPECT_EQ(movie_->GetAs3Export(0).className, package + L".Swf0");
    EXPECT_EQ(movie_->GetAs3Export(0).kind, 1);
    EXPECT_EQ(movie_->GetAs3Export(1).className, package + L".Swf1");
  }
  expected.push_back({0, sprites.back()->GetId(), false});
  expected.push_back({0, fontObject->GetId(), true});
  EXPECT_EQ(assetfakes::ReadExports(*timeline_), expected);
}

// A failure in the processor must reach the caller and leave neither a record nor an export, or
// the player quiz would name a video that the movie does not hold.
TEST_P(AssetSerializerTest, VideoConversionErrorsEndTheAssetWithoutARecord)
{
  video_.error = "conversion failed";
  libquizdom::CVideoAsset video(L"v1", L"a.flv", nullptr);
  EXPECT_THROW(serializer_->SerializeVideoAsset(video, L"/r/v.flv", L"quizvideo_x"), std::runtime_error);
  EXPECT_TRUE(Assets().video().empty());
  EXPECT_TRUE(assetfakes::ReadExports(*timeline_).empty());
}

// The author knows a video by its name in the quiz: a conversion error carries that name, not
// the exported copy's.
TEST_P(AssetSerializerTest, AConversionErrorNamesTheVideoAsTheQuizDoes)
{
  video_.conversionError = L"no video stream";
  libquizdom::CVideoAsset video(L"v1", L"holiday clip.mp4", nullptr);
  try {
    // The file on disk is quizvideo_x.mp4 and the asset is called holiday clip.mp4, so the path in
    // the exception shows which of the two names was used.
    serializer_->SerializeVideoAsset(video, L"/r/quizvideo_x.mp4", L"quizvideo_x");
    ADD_FAILURE() << "no error";
  } catch (const libvideotoswf::CVideoToSwfException& e) {
    EXPECT_EQ(e.GetVideoPath(), L"holiday clip.mp4");
    EXPECT_EQ(e.GetText(), L"no video stream");
  }
  EXPECT_TRUE(Assets().video().empty());
}

TEST_P(AssetSerializerTest, ImageWithoutASizeTakesThePixelSizeOfItsFile)
{
  settings_.SetImageCompressionType(libLumbrel::kImageCompressionPng);
  const std::wstring png = WritePng("img.png", 7, 5);
  // Each zero is filled on its own from the 7 by 5 file and the other side is kept as given. A
  // size of 0 by 9 therefore becomes 7 by 9, with no scaling to keep the proportions.
  const struct {
    std::uint32_t width, height, expectWidth, expectHeight;
  } cases[] = {{0, 0, 7, 5}, {0, 9, 7, 9}, {12, 0, 12, 5}, {12, 9, 12, 9}};
  for (const auto& c : cases) {
    libquizdom::CImageAsset image(L"i", L"a.png", c.width, c.height, nullptr);
    serializer_->SerializeImageAsset(image, png, L"img_x");
    // One serializer handles all rows and appends a record each time, so the last record belongs
    // to the current row.
    const auto& record = Assets().image().back();
    EXPECT_EQ(record.width(), c.expectWidth);
    EXPECT_EQ(record.height(), c.expectHeight);
  }
  // With no size given the file has to be read, so a file that is no picture is an error here,
  // whereas an equation in the same state gets an empty sprite.
  libquizdom::CImageAsset broken(L"i", L"a.png", 0, 0, nullptr);
  try {
    serializer_->SerializeImageAsset(broken, scratch_.write("bad.png", "not a picture").wstring(), L"img_y");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot open image file");
  }
}

// An equation's picture becomes an exported sprite as an image's does, at its pixel size and
// lossless whatever the compression; a file that is no picture (a metafile) or no file at all
// gives an exported empty sprite, which the player finds and names as missing.
TEST_P(AssetSerializerTest, EquationPictureIsExportedLikeAnImage)
{
  // JPEG is chosen on purpose: the quality of 0 expected at the end then proves that equations
  // ignore the setting.
  settings_.SetImageCompressionType(libLumbrel::kImageCompressionJpeg);
  const struct {
    const char* name;
    std::wstring file;
    bool sprite;  // a sprite that shows the picture
  } cases[] = {{"png", WritePng("eq.png", 9, 4), true},
               {"metafile", scratch_.write("eq.wmf", std::string("\xD7\xCD\xC6\x9A", 4) + "rest").wstring(), false},
               {"no file", (scratch_.path() / "absent.png").wstring(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a movie and timeline of its own, so the sprite is always object 0 and the
    // exports hold one entry. Make has to follow, because the previous serializer is still tied to
    // the old movie.
    movie_ = libswfdom::CMovieObject::Create(true);
    timeline_ = movie_->GetLayers()->AddLayer()->AddFrame();
    Make(GetParam());
    libquizdom::CEquationAsset equation(L"e1", L"eq.png", nullptr);
    serializer_->SerializeEquationAsset(equation, c.file, L"quizeq_x");
    ASSERT_EQ(Assets().equation().size(), 1u);
    EXPECT_EQ(Assets().equation()[0].src(), Src(L"quizeq_x"));
    const auto exports = assetfakes::ReadExports(*timeline_);
    ASSERT_EQ(movie_->GetObjects()->GetCount(), 1u);
    const auto sprite = Object<libswfdom::CSpritePrimitive>(0);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetName(), L"quizeq_x");
    EXPECT_EQ(exports, (std::vector<ExportEntry>{{0, sprite->GetId(), false}}));
    // The record, the sprite's name and its export were checked above for every case. Only the
    // sprite's content differs, so the cases without a picture stop here.
    if (!c.sprite) {
      EXPECT_EQ(sprite->GetObjects()->GetCount(), 0u);
      continue;
    }
    const auto picture = boost::dynamic_pointer_cast<libswfdom::CImagePrimitive>(sprite->GetObjects()->GetObject(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetSourceFile(), c.file);
    EXPECT_EQ(picture->GetWidth(), 9.0f);
    EXPECT_EQ(picture->GetHeight(), 4.0f);
    EXPECT_EQ(picture->GetJpegQuality(), 0);
  }
}

// Exports go to frame 0 unless the AS3 form is told that a preloader comes first.
TEST_P(AssetSerializerTest, ExportFrame)
{
  const int frame = GetParam() == Form::As3 ? 1 : 0;
  // The pointer is null under AS2, where the frame stays 0. The frame is set before anything is
  // serialized, and both a sound and a font must follow it.
  if (as3_) as3_->SetExportFrame(frame);
  libquizdom::CSoundAsset sound(L"s1", L"a.mp3", nullptr);
  libquizdom::CFontAsset font(L"t1", L"DejaVu Sans", false, false, L"", L"");
  serializer_->SerializeSoundAsset(sound, L"/r/s.mp3", L"quizsnd_x");
  serializer_->SerializeFontAsset(font, L"/r/font_1.ttf", L"a", L"font_x", {});
  const auto exports = assetfakes::ReadExports(*timeline_);
  ASSERT_EQ(exports.size(), 2u);
  EXPECT_EQ(exports[0].frame, frame);
  EXPECT_EQ(exports[1].frame, frame);
  EXPECT_TRUE(exports[1].font);
}

// The text setters act on the slide kinds that have the text; anything else is left alone.
TEST_P(AssetSerializerTest, TextSettersReplaceTheSlidesTextWithHtml)
{
  using Setter = void (libLumbrel::IAssetSerializer::*)(std::uint32_t, const std::wstring&);
  // Pairs a setter with a slide index and says whether the quiz should change. The quiz has three
  // slides, so index 3 is the first one out of range, and 4000000000 is too large for a signed
  // 32-bit number, where it would turn negative.
  struct Case {
    const char* name;
    Setter setter;
    std::uint32_t slide;
    bool changes;
  } const cases[] = {
      {"direction of a graded slide", &libLumbrel::IAssetSerializer::SetDirectionHtml, 0, true},
      {"direction of a blank slide", &libLumbrel::IAssetSerializer::SetDirectionHtml, 2, true},
      {"description", &libLumbrel::IAssetSerializer::SetDescriptionHtml, 2, true},
      {"description of a graded slide", &libLumbrel::IAssetSerializer::SetDescriptionHtml, 0, false},
      {"correct", &libLumbrel::IAssetSerializer::SetCorrectFeedbackHtml, 0, true},
      {"correct, second entry", &libLumbrel::IAssetSerializer::SetCorrectFeedbackHtmlSecondEntry, 0, true},
      {"partial", &libLumbrel::IAssetSerializer::SetPartialFeedbackHtml, 0, true},
      {"incorrect", &libLumbrel::IAssetSerializer::SetIncorrectFeedbackHtml, 0, true},
      {"correct of a survey slide", &libLumbrel::IAssetSerializer::SetCorrectFeedbackHtml, 1, false},
      {"answer feedback of a survey slide", &libLumbrel::IAssetSerializer::SetAnswerFeedbackHtml, 1, true},
      {"answer feedback of a blank slide", &libLumbrel::IAssetSerializer::SetAnswerFeedbackHtml, 2, true},
      {"answer feedback of a graded slide", &libLumbrel::IAssetSerializer::SetAnswerFeedbackHtml, 0, false},
      {"index equal to the slide count", &libLumbrel::IAssetSerializer::SetDirectionHtml, 3, false},
      {"index far past the slides", &libLumbrel::IAssetSerializer::SetAnswerFeedbackHtml, 4000000000u, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh player quiz per case keeps one setter's text from showing up in the next comparison.
    // Comparing the whole serialized quiz also catches a change made to the wrong slide or
    // element.
    Make(GetParam());
    const std::string before = quizxml::SerializeQuiz(serializer_->GetPlayerQuiz());
    ((*serializer_).*c.setter)(c.slide, L"<P>new &amp; text</P>");
    const std::string after = quizxml::SerializeQuiz(serializer_->GetPlayerQuiz());
    if (!c.changes) {
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_NE(after, before);
    // The HTML is stored as plain text, so writing the XML escapes it once more: <P> becomes
    // &lt;P&gt; and the &amp; already in the input becomes &amp;amp;. The final < opens the
    // closing tag, which shows that nothing follows the text.
    EXPECT_NE(after.find("html=\"true\">&lt;P&gt;new &amp;amp; text&lt;/P&gt;<"), std::string::npos) << after;
  }
  // The exact fields: each setter writes the element it names.
  Make(GetParam());
  // Different letters reveal a setter that writes to its neighbour's element. The source slide has
  // only a correct feedback, so the partial and incorrect ones, like the blank slide's answer
  // feedback, have to be created.
  serializer_->SetCorrectFeedbackHtml(0, L"C");
  serializer_->SetPartialFeedbackHtml(0, L"P");
  serializer_->SetIncorrectFeedbackHtml(0, L"I");
  serializer_->SetDescriptionHtml(2, L"D");
  serializer_->SetAnswerFeedbackHtml(2, L"A");
  const auto& slides = serializer_->GetPlayerQuiz().questions()->question();
  const auto& graded = dynamic_cast<const quizxml::CT_gradedQuestion&>(slides[0]);
  EXPECT_EQ(std::wstring(*graded.correctAnswerFeedback()), L"C");
  EXPECT_EQ(std::wstring(*graded.partialAnswerFeedback()), L"P");
  EXPECT_EQ(std::wstring(*graded.incorrectAnswerFeedback()), L"I");
  // No setter touched the direction after Make, so it still holds the text of the source.
  EXPECT_EQ(std::wstring(slides[0].direction()), L"The sky is blue.");
  const auto& blank = dynamic_cast<const quizxml::CT_blankSlide&>(slides[2]);
  EXPECT_EQ(std::wstring(blank.description()), L"D");
  EXPECT_TRUE(*blank.description().html());
  EXPECT_EQ(std::wstring(*blank.answerFeedback()), L"A");
}

TEST_P(AssetSerializerTest, FontResourceMakesAFontOnlyForAStyleWithCharacters)
{
  kmtutils::htmlparser::CFontResource resource(L"Serif Face", L"fnt_1_0");
  // Only the bold, non-italic style gets characters. The regular and italic calls below must
  // therefore add nothing to the movie, even though they name a font file.
  resource.GetCharset(true, false).AddText(L"cab");
  serializer_->SerializeFontResource(resource, L"/r/font_4.ttf", false, false, {L"/r/font_1.ttf"});
  serializer_->SerializeFontResource(resource, L"/r/font_5.ttf", false, true, {});
  EXPECT_EQ(movie_->GetObjects()->GetCount(), 0u);
  serializer_->SerializeFontResource(resource, L"/r/font_6.ttf", true, false, {L"/r/font_1.ttf"});
  ASSERT_EQ(movie_->GetObjects()->GetCount(), 1u);
  const auto font = Object<libswfdom::CFontObject>(0);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetAlternateName(), L"fnt_1_0");
  EXPECT_EQ(font->GetSourceFile(), L"/r/font_6.ttf");
  // The characters were added as "cab" and come out in sorted order.
  EXPECT_EQ(font->GetChars(), L"abc");
  EXPECT_TRUE(font->IsBold());
  EXPECT_FALSE(font->IsItalic());
  EXPECT_EQ(font->GetSubstituteFonts(), std::vector<std::wstring>{L"/r/font_1.ttf"});
  EXPECT_EQ(assetfakes::ReadExports(*timeline_), (std::vector<ExportEntry>{{0, font->GetId(), true}}));
  // Unlike SerializeFontAsset, this path makes and exports the font object without adding a font
  // record to the player quiz.
  EXPECT_TRUE(Assets().font().empty());
}

// Needs both font files installed at these system paths, because copy_file throws if one is
// missing. The collection is copied under a .ttf name, so the extension gives no hint that it
// holds several faces.
TEST_P(AssetSerializerTest, FontCollectionCarriesTheFaceIndexOfItsFamily)
{
  const auto copy = scratch_.path() / "font_1.ttf";
  std::filesystem::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", copy);
  const auto single = scratch_.path() / "font_2.ttf";
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", single);
  // The second family name is the beginning of the first, so picking a face by a partial match
  // could choose the wrong one. Mono is expected at face 1 and the proportional family at face 0
  // of the same file.
  libquizdom::CFontAsset mono(L"t1", L"WenQuanYi Micro Hei Mono", false, false, L"", L"");
  libquizdom::CFontAsset proportional(L"t2", L"WenQuanYi Micro Hei", false, false, L"", L"");
  libquizdom::CFontAsset dejavu(L"t3", L"DejaVu Sans", false, false, L"", L"");
  serializer_->SerializeFontAsset(mono, copy.wstring(), L"a", L"font_a", {});
  serializer_->SerializeFontAsset(proportional, copy.wstring(), L"a", L"font_b", {});
  serializer_->SerializeFontAsset(dejavu, single.wstring(), L"a", L"font_c", {});
  // Fonts go to the front: the last one made comes first.
  EXPECT_EQ(Object<libswfdom::CFontObject>(2)->GetFaceIndex(), 1);
  // Three insertions at the front reverse the call order: object 0 is DejaVu Sans, 1 the
  // proportional face and 2 the mono face.
  EXPECT_EQ(Object<libswfdom::CFontObject>(1)->GetFaceIndex(), 0);
  EXPECT_EQ(Object<libswfdom::CFontObject>(0)->GetFaceIndex(), 0);
}

// The function supplies the suffix of each test name. GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Forms, AssetSerializerTest, ::testing::Values(Form::As2, Form::As3),
                         [](const auto& info) { return info.param == Form::As2 ? "As2" : "As3"; });

// How the picture is stored under each compression type.
TEST(AssetSerializerImages, StorageFollowsTheCompressionType)
{
  ScratchFolder scratch;
  const std::wstring photo = assetfakes::WritePngFile(scratch.path(), "photo.png", assetfakes::NoisyBitmap(100, 100, 99));
  const std::wstring drawing =
      assetfakes::WritePngFile(scratch.path(), "drawing.png", assetfakes::FlatBitmap(100, 100, 0xFFFFFFFFu));
  // The PNG type gives 0 whatever the quality, and JPEG passes the quality on, as with 35. The
  // smart type decides by content: the noisy photo is stored at 80, the flat drawing without loss.
  const struct {
    int type;
    int quality;
    const std::wstring* file;
    int expected;
  } cases[] = {
      {libLumbrel::kImageCompressionPng, 80, &photo, 0},    {libLumbrel::kImageCompressionPng, 80, &drawing, 0},
      {libLumbrel::kImageCompressionJpeg, 80, &photo, 80},  {libLumbrel::kImageCompressionJpeg, 35, &drawing, 35},
      {libLumbrel::kImageCompressionSmart, 80, &photo, 80}, {libLumbrel::kImageCompressionSmart, 80, &drawing, 0},
      // Quality 0 would read as lossless to the engine.
      {libLumbrel::kImageCompressionJpeg, 0, &drawing, 1},
  };
  for (const auto& c : cases) {
    libLumbrel::CCompressionSettings settings;
    settings.SetImageCompressionType(c.type);
    settings.SetJpegQuality(c.quality);
    // Settings, movie and serializer are new for each row, so object 0 is the sprite of that row's
    // image.
    auto movie = libswfdom::CMovieObject::Create(false);
    auto timeline = movie->GetLayers()->AddLayer()->AddFrame();
    quizxml::quiz source;
    // An empty quiz and a null video processor are enough, since only an image is serialized.
    libLumbrel::CAssetSerializer serializer(settings, *movie->GetObjects(), *timeline, source, nullptr, L"");
    libquizdom::CImageAsset image(L"i", L"a.png", 100, 100, nullptr);
    serializer.SerializeImageAsset(image, *c.file, L"img_x");
    const auto sprite = boost::dynamic_pointer_cast<libswfdom::CSpritePrimitive>(movie->GetObjects()->GetObject(0));
    const auto picture = boost::dynamic_pointer_cast<libswfdom::CImagePrimitive>(sprite->GetObjects()->GetObject(0));
    // The type and quality are added to the message because the rows share this one check.
    EXPECT_EQ(picture->GetJpegQuality(), c.expected) << c.type << " " << c.quality;
  }
}

}  // namespace
