/*
 * Runs the asset exporter over small quizzes and checks the file names, serializer calls and
 * listener events that result. The fixture pins zone, clock and tick so that generated names can
 * be written out in the expectations, while fakes record what the exporter asks of its
 * collaborators. A run prepares the videos first, then handles images, sounds, videos, flashes and
 * equations, then the quiz-text fonts and last the rich-text faces. Numbers in names follow that
 * order, so adding an asset or font to a test shifts the names expected after it. The font tests
 * compare output with DejaVu and WenQuanYi files installed on the machine.
 */
#include "libLumbrel/assets_exporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include <image/codecs.h>

#include "asset_export_fakes.h"
#include "kmtutils/clock.h"
#include "kmtutils/htmlparser/formatted_text.h"
#include "kmtutils/htmlparser/formatted_text_parser.h"
#include "kmtutils/tick_count.h"
#include "libLumbrel/asset_serializer.h"
#include "libLumbrel/asset_extractor.h"
#include "libLumbrel/compression_settings.h"
#include "libLumbrel/quiz_archive.h"
#include "libLumbrel/quiz_text_collector.h"
#include "libLumbrel/temp_base_folder.h"
#include "libLumbrel/video_asset_processor.h"
#include "libmediaconv/MediaConvError.h"
#include "libquizdom/quiz.h"
#include "libquizdom/slides.h"
#include "libswfdom/collections.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "testsupport/environment_guard.h"
#include "testsupport/raw_zip.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;
using Calls = std::vector<std::wstring>;

// Year, month and day are joined without padding or separators, so 2026, 12 and 5 give 2026125.
// Hour 9, minute 4, second 31 and tick 84210 follow, and Name adds the counter after the last
// underscore. This text must change together with the values in PinnedClock.
constexpr const wchar_t* kSuffix = L"2026125_9_4_31_84210_";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// The clock at 2026-12-05 09:04:31 local time (the zone is UTC here) and the tick at 84210.
// Font files are large: compare them without printing them.
bool SameBytes(const fs::path& a, const fs::path& b)
{
  // Both files must exist, so a name that was never written fails the comparison before either
  // file is read.
  return fs::exists(a) && fs::exists(b) && ScratchFolder::read(a) == ScratchFolder::read(b);
}

class PinnedClock {
public:
  PinnedClock()
  {
    // Members are initialised before this body runs, so zone_ has already been built with UTC when
    // the C library rereads TZ.
    tzset();
  }
  ~PinnedClock() { tzset(); }

private:
  testsupport::EnvironmentGuard zone_{"TZ", "UTC"};
  kmtutils::ScopedWallClockSource clock_{[] {
    using namespace std::chrono;
    // sys_days counts in UTC, so the hour 9 expected in the names holds only while the local zone
    // is UTC as well.
    return system_clock::time_point(sys_days(year(2026) / 12 / 5) + hours(9) + minutes(4) + seconds(31));
  }};
  kmtutils::ScopedTickSource tick_{[] { return 84210u; }};
};

class AssetsExporterTest : public ::testing::Test {
protected:
  // The exporter works on the fixture's collector, so a test must fill collector_.texts before it
  // calls ExportAssets. The lambda is a factory that builds a new FakeCharsets at each call, in
  // place of the program's own character sets.
  std::unique_ptr<libLumbrel::CAssetsExporter> MakeExporter(libLumbrel::IQuizResourceConversionListener* listener)
  {
    return std::make_unique<libLumbrel::CAssetsExporter>(
        collector_, listener, [] { return std::make_unique<assetfakes::FakeCharsets>(); });
  }

  std::wstring Res(const std::wstring& name) const { return resources_ + L"/" + name; }
  // With the pinned time, Name(L"img_", 0) gives img_2026125_9_4_31_84210_0. This is the name
  // without folder or extension, which Res and the caller add.
  static std::wstring Name(const wchar_t* prefix, int n) { return prefix + std::wstring(kSuffix) + std::to_wstring(n); }

  // The HTML goes through the real parser, so the slide holds formatted text with font faces,
  // which is what the rich-text font stage looks for. Text set with SetText leads to no such
  // fonts.
  void SetDirectionHtml(libquizdom::IBasicSlide& slide, const std::wstring& html)
  {
    kmtutils::htmlparser::CFormattedText text;
    kmtutils::htmlparser::CFormattedTextParser().Parse(html, text);
    slide.GetDirection().SetFormattedText(text);
  }

  // Declaration order matters here: resources_ is initialised from scratch_, and quiz_ takes the
  // address of extractor_. Members are destroyed in reverse, so the quiz goes before its extractor
  // and the clock stays pinned until the rest is gone.
  PinnedClock clock_;
  ScratchFolder scratch_;
  std::wstring resources_ = scratch_.wpath();
  assetfakes::FakeExtractor extractor_;
  libquizdom::CQuiz quiz_{&extractor_};
  assetfakes::FakeTextCollector collector_;
  assetfakes::RecordingSerializer serializer_;
  assetfakes::EventLog log_;
};

TEST_F(AssetsExporterTest, NamesPathsAndOrderOfEveryKind)
{
  auto& assets = quiz_.GetAssets();
  // The assets are added in a different order from the one expected below, so the output order has
  // to come from the exporter. The dot in this source belongs to the folder, not the file name, so
  // the exported path gets an empty extension and ends in a bare dot.
  assets.GetEquations().AddAsset(L"e1", L"formula.v2/clip");
  assets.GetFlashes().AddAsset(L"f1", L"movie.swf", 10, 20);
  assets.GetVideos().AddAsset(L"v1", L"clip.flv");
  assets.GetVideos().AddAsset(L"v2", L"clip2.mp4");
  assets.GetSounds().AddAsset(L"s1", L"noextension");
  assets.GetImages().AddAsset(L"i1", L"a.png", 0, 0);
  assets.GetImages().AddAsset(L"i2", L"b.jpg", 0, 0);

  MakeExporter(nullptr)->ExportAssets(quiz_, resources_, serializer_);

  // Images, sounds and equations each count from 0, but flashes carry on the videos' count: the
  // two videos take 0 and 1, so the flash gets 2.
  const std::wstring img0 = Name(L"img_", 0), img1 = Name(L"img_", 1), snd = Name(L"quizsnd_", 0),
                     vid0 = Name(L"quizvideo_", 0), vid1 = Name(L"quizvideo_", 1), flash = Name(L"flash_", 2),
                     eq = Name(L"quizeq_", 0);
  EXPECT_EQ(img0, L"img_2026125_9_4_31_84210_0");
  // The videos come out first, so that they convert while the other assets export.
  EXPECT_EQ(serializer_.calls, (Calls{
                                   L"prepare video " + Res(vid0 + L".flv"),
                                   L"prepare video " + Res(vid1 + L".mp4"),
                                   L"image i1 " + Res(img0 + L".png") + L" " + img0,
                                   L"image i2 " + Res(img1 + L".jpg") + L" " + img1,
                                   L"sound s1 " + Res(snd + L".") + L" " + snd,
                                   L"video v1 " + Res(vid0 + L".flv") + L" " + vid0,
                                   L"video v2 " + Res(vid1 + L".mp4") + L" " + vid1,
                                   L"flash f1 " + Res(flash + L".swf") + L" " + flash,
                                   L"equation e1 " + Res(eq + L".") + L" " + eq,
                               }));
  // Each asset was extracted to its path before it was serialised.
  ASSERT_EQ(extractor_.calls.size(), 7u);
  // Seven calls for seven assets means that a video is extracted only in the prepare pass and not
  // again when it is serialised. Indexes 0 and 1 are the videos, 2 and 3 the images, 4 the sound,
  // 5 the flash and 6 the equation.
  EXPECT_EQ(extractor_.calls[0], std::make_pair(std::wstring(L"clip.flv"), Res(vid0 + L".flv")));
  EXPECT_EQ(extractor_.calls[1], std::make_pair(std::wstring(L"clip2.mp4"), Res(vid1 + L".mp4")));
  EXPECT_EQ(extractor_.calls[2], std::make_pair(std::wstring(L"a.png"), Res(img0 + L".png")));
  EXPECT_EQ(extractor_.calls[6], std::make_pair(std::wstring(L"formula.v2/clip"), Res(eq + L".")));
  EXPECT_EQ(ScratchFolder::read(scratch_.path() / (eq + L".")), "formula.v2/clip bytes");
  // The texts are collected once per run, even though this quiz has no font assets.
  EXPECT_EQ(collector_.calls, 1);
}

TEST_F(AssetsExporterTest, EventsAndProgressInOrder)
{
  // The number in a start event is the asset kind: 0 images, 1 fonts, 2 sounds, 4 equations. A
  // kind with several assets starts once, so the two sounds share one "start 2".
  auto& assets = quiz_.GetAssets();
  assets.GetImages().AddAsset(L"i1", L"a.png", 0, 0);
  assets.GetSounds().AddAsset(L"s1", L"a.mp3");
  assets.GetSounds().AddAsset(L"s2", L"b.mp3");
  assets.GetFonts().AddAsset(L"t1", L"DejaVu Sans", false, false, L"", L"");
  assets.GetEquations().AddAsset(L"e1", L"a.emf");
  // The key 0 ties the text to the first font in the quiz's list. With no texts at all the
  // quiz-text font stage would be skipped, and the events for t1 with it.
  collector_.texts = {{0, L"Hi"}};
  auto& slide = quiz_.GetQuestions().AddEssayQuestion();
  SetDirectionHtml(slide, L"<p><font face=\"DejaVu Sans\">x</font></p>");

  MakeExporter(&log_)->ExportAssets(quiz_, resources_, serializer_);

  // Five assets. The font's step moves the bar as its files are written (the other fallback
  // face, then the face itself), each half the way to the step's end; the rich-text font has
  // no start event and no share of its own, so its face's file fills what is left.
  EXPECT_EQ(log_.events, (std::vector<std::string>{"start 0", "progress 0.200", "start 2", "progress 0.400",
                                                   "progress 0.600", "start 4", "progress 0.800", "start 1",
                                                   "progress 0.900", "progress 0.950", "progress 0.975"}));
}

// The fonts stage can take seconds (each file a lookup, a read of up to megabytes and a
// write), so the author's bar moves with every file, and the first font's files stay within
// its half of the bar.
TEST_F(AssetsExporterTest, EachFontFileWrittenMovesTheBarWithinItsFontsShare)
{
  auto& fonts = quiz_.GetAssets().GetFonts();
  fonts.AddAsset(L"t1", L"DejaVu Sans", true, true, L"", L"");
  // The second font has no text of its own but is still exported, because the collector returned
  // text for some font. It therefore keeps its half of the bar.
  fonts.AddAsset(L"t2", L"dejavu sans", false, false, L"", L"");
  collector_.texts = {{0, L"Ab"}};

  MakeExporter(&log_)->ExportAssets(quiz_, resources_, serializer_);

  // Two files each: the other fallback face of the style, then the face.
  ASSERT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 4);
  // The first font's step ends at 0.5, so its files give 0.25 and 0.375. The second font halves
  // the distance from 0.375 to 1.0, giving 0.6875 and then 0.84375, which appear here as 0.687 and
  // 0.843.
  EXPECT_EQ(log_.events,
            (std::vector<std::string>{"start 1", "progress 0.250", "progress 0.375", "progress 0.687", "progress 0.843"}));
}

TEST_F(AssetsExporterTest, NoAssetsNoEventsNoFilesAndAnEmptyAssetsList)
{
  libLumbrel::CCompressionSettings settings;
  auto movie = libswfdom::CMovieObject::Create(false);
  auto timeline = movie->GetLayers()->AddLayer()->AddFrame();
  quizxml::quiz source;
  // The real serializer is used here because the check is on the player quiz it builds. It gets no
  // video processor, which is enough for a quiz without videos.
  libLumbrel::CAssetSerializer serializer(settings, *movie->GetObjects(), *timeline, source, nullptr, L"");
  quiz_.GetQuestions().AddEssayQuestion().GetDirection().SetText(L"Plain text only");

  MakeExporter(&log_)->ExportAssets(quiz_, resources_, serializer);

  EXPECT_TRUE(log_.events.empty());
  EXPECT_TRUE(fs::is_empty(scratch_.path()));
  // The assets element is dereferenced directly, so it has to be present even when nothing was
  // exported.
  const auto& list = *serializer.GetPlayerQuiz().assets();
  EXPECT_TRUE(list.image().empty() && list.sound().empty() && list.video().empty() && list.flash().empty() &&
              list.equation().empty() && list.font().empty());
  EXPECT_EQ(movie->GetObjects()->GetCount(), 0u);
}

TEST_F(AssetsExporterTest, ExtractionErrorsEndTheExport)
{
  quiz_.GetAssets().GetImages().AddAsset(L"i1", L"a.png", 0, 0);
  quiz_.GetAssets().GetSounds().AddAsset(L"s1", L"missing.mp3");
  quiz_.GetAssets().GetVideos().AddAsset(L"v1", L"a.flv");
  // The fake extractor throws for this source. The sound stage comes after the video preparation
  // and the images, so the run has work behind it when it stops.
  extractor_.failing = L"missing.mp3";
  try {
    MakeExporter(nullptr)->ExportAssets(quiz_, resources_, serializer_);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "asset source does not exist");
  }
  // The video came out first; nothing after the sound was serialised.
  ASSERT_EQ(serializer_.calls.size(), 2u);
  // rfind with position 0 can only match at the start of the string, so this is a prefix test that
  // leaves the generated path out of the comparison.
  EXPECT_EQ(serializer_.calls[0].rfind(L"prepare video ", 0), 0u);
  EXPECT_EQ(serializer_.calls[1].rfind(L"image i1 ", 0), 0u);
}

// One counter numbers both the resource names and the files. The first font takes 0 for its name,
// 1 for its own file and 2 for its fallback, and the second takes 3, 4 and 5. The two characters
// added to every quiz-text font are U+263A and U+2026, placed after the collected ones, so a font
// without text holds just those two.
TEST_F(AssetsExporterTest, CharsetFontsTakeTheirCharactersAndTwoMore)
{
  auto& fonts = quiz_.GetAssets().GetFonts();
  fonts.AddAsset(L"t1", L"DejaVu Sans", true, true, L"", L"");
  fonts.AddAsset(L"t2", L"dejavu sans", false, false, L"", L"");  // used by no text
  collector_.texts = {{0, L"Ab"}};

  MakeExporter(&log_)->ExportAssets(quiz_, resources_, serializer_);

  // A fallback face falls back on the other fallback face, written once per style after it.
  EXPECT_EQ(serializer_.calls, (Calls{
                                   L"font t1 " + Res(L"font_1.ttf") + L" Ab\u263A\u2026 " + Name(L"font_", 0) + L" [" + Res(L"font_2.ttf") + L"]",
                                   L"font t2 " + Res(L"font_4.ttf") + L" \u263A\u2026 " + Name(L"font_", 3) + L" [" + Res(L"font_5.ttf") + L"]",
                               }));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_1.ttf", std::string(kDejaVu) + "DejaVuSans-BoldOblique.ttf"));
  // The lower-case family name still finds the installed DejaVu Sans, here in its regular style.
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_4.ttf", std::string(kDejaVu) + "DejaVuSans.ttf"));
  // Exported files carry the .ttf extension whatever the source was: these bytes come from a .ttc
  // collection.
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_5.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
  EXPECT_EQ(log_.events.front(), "start 1");
}

// The program's own collector and character sets, as a publish run makes them.
TEST_F(AssetsExporterTest, TheTextCollectorsCharactersReachTheEmbeddedFont)
{
  auto& font = quiz_.GetAssets().GetFonts().AddAsset(L"t1", L"DejaVu Sans", false, false, L"", L"");
  // The text is tied to the font by the reference AddAsset returned. Of "bAb" and the line break
  // only "bA" is expected below: characters keep the order of first appearance, the repeated b is
  // dropped and so is the control character.
  quiz_.GetSettings().GetQuizSettings().GetTexts().GetStaticTexts().AddText(font, L"bAb\n");
  libLumbrel::CQuizTextCollector collector;

  libLumbrel::CAssetsExporter(collector, nullptr).ExportAssets(quiz_, resources_, serializer_);

  EXPECT_EQ(serializer_.calls,
            (Calls{L"font t1 " + Res(L"font_1.ttf") + L" bA\u263A\u2026 " + Name(L"font_", 0) + L" [" + Res(L"font_2.ttf") + L"]"}));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_1.ttf", std::string(kDejaVu) + "DejaVuSans.ttf"));
}

TEST_F(AssetsExporterTest, NoCollectedCharactersNoCharsetFonts)
{
  // The collector returns no texts, so the font is skipped altogether, without even the two added
  // characters. Compare the tests where one font has text: there the fonts without text are
  // exported too.
  quiz_.GetAssets().GetFonts().AddAsset(L"t1", L"DejaVu Sans", false, false, L"", L"");
  MakeExporter(&log_)->ExportAssets(quiz_, resources_, serializer_);
  EXPECT_TRUE(serializer_.calls.empty());
  EXPECT_TRUE(log_.events.empty());
  EXPECT_TRUE(fs::is_empty(scratch_.path()));
}

// Numbers are used up even when no file is written. t1 takes name 0, file 1 and fallbacks 2 and 3;
// t2 takes 4 and 5 and reuses the regular fallbacks; t3 is bold, so it takes 6 and 7 and new
// fallbacks 8 and 9. t4 and t5 are fallback faces and take three numbers each, 10 to 12 and 13 to
// 15.
TEST_F(AssetsExporterTest, MissingFamiliesUseFallbackFilesMadeOncePerStyle)
{
  auto& fonts = quiz_.GetAssets().GetFonts();
  fonts.AddAsset(L"t1", L"Arial", false, false, L"", L"");
  fonts.AddAsset(L"t2", L"Arial", false, false, L"", L"");
  fonts.AddAsset(L"t3", L"Arial", true, false, L"", L"");
  fonts.AddAsset(L"t4", L"Arial Unicode MS", false, false, L"", L"");
  fonts.AddAsset(L"t5", L"WenQuanYi Micro Hei", false, false, L"", L"");
  collector_.texts = {{0, L"a"}};

  MakeExporter(nullptr)->ExportAssets(quiz_, resources_, serializer_);

  // Fallback lists are kept per style, which is why t1 and t2 are both expected with this same
  // list.
  const std::wstring regular = L" [" + Res(L"font_2.ttf") + L"," + Res(L"font_3.ttf") + L"]";
  const std::wstring bold = L" [" + Res(L"font_8.ttf") + L"," + Res(L"font_9.ttf") + L"]";
  EXPECT_EQ(serializer_.calls,
            (Calls{
                L"font t1 " + Res(L"font_1.ttf") + L" a\u263A\u2026 " + Name(L"font_", 0) + regular,
                L"font t2 " + Res(L"font_5.ttf") + L" \u263A\u2026 " + Name(L"font_", 4) + regular,
                L"font t3 " + Res(L"font_7.ttf") + L" \u263A\u2026 " + Name(L"font_", 6) + bold,
                // The two fallback faces fall back on each other.
                L"font t4 " + Res(L"font_11.ttf") + L" \u263A\u2026 " + Name(L"font_", 10) + L" [" + Res(L"font_12.ttf") + L"]",
                L"font t5 " + Res(L"font_14.ttf") + L" \u263A\u2026 " + Name(L"font_", 13) + L" [" + Res(L"font_15.ttf") + L"]",
            }));
  // The missing family wrote nothing; the fallback files are DejaVu Sans and WenQuanYi Micro Hei.
  for (const char* absent : {"font_1.ttf", "font_5.ttf", "font_7.ttf"}) EXPECT_FALSE(fs::exists(scratch_.path() / absent));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_2.ttf", std::string(kDejaVu) + "DejaVuSans.ttf"));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_8.ttf", std::string(kDejaVu) + "DejaVuSans-Bold.ttf"));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_3.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
  // Arial Unicode MS stands for the DejaVu Sans fallback and WenQuanYi Micro Hei for the other
  // one. So t4's own file matches font_2 and its fallback matches font_3, while for t5 the two are
  // swapped.
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_11.ttf", scratch_.path() / "font_2.ttf"));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_12.ttf", scratch_.path() / "font_3.ttf"));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_14.ttf", scratch_.path() / "font_3.ttf"));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_15.ttf", scratch_.path() / "font_2.ttf"));
  // Each installed file is written once; its further names are that one file.
  const struct {
    const char* again;
    const char* first;
  } sameFile[] = {{"font_11.ttf", "font_2.ttf"}, {"font_15.ttf", "font_2.ttf"}, {"font_12.ttf", "font_3.ttf"},
                  {"font_14.ttf", "font_3.ttf"}};
  // fs::equivalent compares file identity, not content, so an ordinary copy with the same bytes
  // would fail here.
  for (const auto& c : sameFile)
    EXPECT_TRUE(fs::equivalent(scratch_.path() / c.again, scratch_.path() / c.first)) << c.again << " is a copy";
  // The bold face is a different installed file from the regular one, so it must not be linked to
  // font_2.
  EXPECT_FALSE(fs::equivalent(scratch_.path() / "font_8.ttf", scratch_.path() / "font_2.ttf"));
}

// A name that cannot be linked to the first file (here: the first file is gone as the link is
// made) still gets the font's bytes, written as a file of its own.
TEST_F(AssetsExporterTest, AFontFileThatCannotBeLinkedIsWrittenAgain)
{
  // Progress is reported after each font file is written, which gives this listener its moment to
  // delete the file. Later calls find nothing to delete, and fs::remove then returns false without
  // throwing.
  struct RemovesFirstFallbackFile : assetfakes::EventLog {
    fs::path file;
    void OnResourceConversionProgress(float) override { fs::remove(file); }
  } listener;
  // The name follows from the counter: t1 takes 0 for its name and 1 for its own file, so its
  // first fallback, DejaVu Sans, becomes font_2. Another font ahead of t1 would move this number.
  listener.file = scratch_.path() / "font_2.ttf";
  auto& fonts = quiz_.GetAssets().GetFonts();
  fonts.AddAsset(L"t1", L"Arial", false, false, L"", L"");
  fonts.AddAsset(L"t2", L"Arial Unicode MS", false, false, L"", L"");
  collector_.texts = {{0, L"a"}};

  MakeExporter(&listener)->ExportAssets(quiz_, resources_, serializer_);

  // If the file were still there, linking would succeed and the checks below would no longer
  // exercise the second write.
  ASSERT_FALSE(fs::exists(listener.file));
  // t2 stands in with DejaVu Sans, whose first file went.
  EXPECT_EQ(serializer_.calls.back(), L"font t2 " + Res(L"font_5.ttf") + L" \u263A\u2026 " + Name(L"font_", 4) +
                                          L" [" + Res(L"font_6.ttf") + L"]");
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_5.ttf", std::string(kDejaVu) + "DejaVuSans.ttf"));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_6.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
}

TEST_F(AssetsExporterTest, NoFontAndNoFallbackWrittenIsAnError)
{
  quiz_.GetAssets().GetFonts().AddAsset(L"t1", L"Arial", false, false, L"", L"");
  collector_.texts = {{0, L"a"}};
  // The parent folder does not exist either, so no file can be opened for writing below this path.
  const std::wstring unwritable = (scratch_.path() / "missing" / "folder").wstring();
  for (const wchar_t* folder : {unwritable.c_str()}) {
    try {
      MakeExporter(nullptr)->ExportAssets(quiz_, folder, serializer_);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "cannot create font data");
    }
  }
  // An installed face alone is enough, without any fallback.
  quiz_.GetAssets().GetFonts().GetItem(0).SetFamily(L"Arial Unicode MS");
  // The family now resolves to an installed face, yet the run must still fail, since neither the
  // face nor a fallback can be written to this folder.
  EXPECT_THROW(MakeExporter(nullptr)->ExportAssets(quiz_, unwritable, serializer_), std::runtime_error);
  // A font is handed to the serializer only once it has a file behind it, so the failed runs leave
  // no calls. The same quiz then exports normally to a writable folder.
  EXPECT_TRUE(serializer_.calls.empty());
  MakeExporter(nullptr)->ExportAssets(quiz_, resources_, serializer_);
  EXPECT_EQ(serializer_.calls.size(), 1u);
}

TEST_F(AssetsExporterTest, RichTextFacesBecomeFontResourcesWithOneFontPerUsedStyle)
{
  auto& slides = quiz_.GetQuestions();
  auto& graded = slides.AddTrueFalseQuestion();
  // The four runs use the four styles: ab regular, c bold, d italic and e both. Each becomes a
  // font of its own that holds just its run's characters.
  SetDirectionHtml(graded, L"<p><font face=\"DejaVu Sans\">ab<b>c</b><i>d</i><b><i>e</i></b></font></p>");
  kmtutils::htmlparser::CFormattedText feedback;
  kmtutils::htmlparser::CFormattedTextParser().Parse(L"<p><font face=\"Other\"><i>z</i></font></p>", feedback);
  // The same formatted text is placed on three slides in three different fields. The exporter has
  // to merge these uses into one resource for the face, with the single character z.
  graded.GetIncorrectFeedback().SetFormattedText(feedback);
  auto& survey = slides.AddEssayQuestion();
  survey.GetAnswerFeedback().SetFormattedText(feedback);
  auto& blank = slides.AddBlankSlide();
  blank.GetDescription().SetFormattedText(feedback);

  MakeExporter(&log_)->ExportAssets(quiz_, resources_, serializer_);

  // Rich-text resource names join date and time without separators and leave out the tick: 2026,
  // 12, 5, 9, 4 and 31 give 20261259431. The number at the end counts faces, in the order they are
  // first met.
  const std::wstring first = L"fnt__20261259431_0", second = L"fnt__20261259431_1";
  const std::wstring other = L"<textformat><p><font face=\"" + second + L"\"><i>z</i></font></p></textformat>";
  // All slide texts are serialised before the font resources, with the original face replaced by
  // the resource name. The fonts come in style order, not text order: italic d precedes bold c
  // although c comes first in the text. Unlike quiz-text fonts, they get no added characters, and
  // their file numbers start at 0 because the resource name takes none.
  EXPECT_EQ(serializer_.calls,
            (Calls{
                L"direction 0 <textformat><p><font face=\"" + first +
                    L"\">ab<b>c</b><i>d</i><i><b>e</b></i></font></p></textformat>",
                L"incorrect 0 " + other,
                L"answer 1 " + other,
                L"description 2 " + other,
                // Each style of a fallback face falls back on the other fallback face.
                L"resource " + first + L" " + Res(L"font_0.ttf") + L" -- ab [" + Res(L"font_1.ttf") + L"]",
                L"resource " + first + L" " + Res(L"font_2.ttf") + L" -I d [" + Res(L"font_3.ttf") + L"]",
                L"resource " + first + L" " + Res(L"font_4.ttf") + L" B- c [" + Res(L"font_5.ttf") + L"]",
                L"resource " + first + L" " + Res(L"font_6.ttf") + L" BI e [" + Res(L"font_7.ttf") + L"]",
                // A face that is not installed takes the fallback files of the style.
                L"resource " + second + L" " + Res(L"font_8.ttf") + L" -I z" +
                    L" [" + Res(L"font_9.ttf") + L"," + Res(L"font_10.ttf") + L"]",
            }));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_6.ttf", std::string(kDejaVu) + "DejaVuSans-BoldOblique.ttf"));
  EXPECT_TRUE(SameBytes(scratch_.path() / "font_7.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
  // Two steps with no total to count against: no progress, no start event.
  EXPECT_TRUE(log_.events.empty());
}

// What the fallback faces cannot fill is drawn as boxes: the listener hears of it once per
// run, each character once, from quiz-text fonts and rich-text faces alike.
TEST_F(AssetsExporterTest, CharactersInNoInstalledFontAreReportedOnce)
{
  struct Case {
    const char* name;
    std::wstring quizText;
    std::wstring html;
    // One entry per event the listener should get, with all the uncovered characters of the run in
    // it. An empty list means no event at all.
    std::vector<std::wstring> heard;
  } const cases[] = {
      {"covered", L"Ab \u95EE", L"<p><font face=\"DejaVu Sans\">\u263A<b>\u6C49</b></font></p>", {}},
      {"quizText", L"a\u0F00\u0F00", L"<p><font face=\"DejaVu Sans\">x</font></p>", {L"\u0F00"}},
      {"richText", L"a", L"<p><font face=\"Other\"><i>\uA000</i><b>b\u0F00</b></font></p>", {L"\uA000\u0F00"}},
      {"both", L"\u0F00", L"<p><font face=\"DejaVu Sans\"><b>\uA000\u0F00</b></font></p>", {L"\u0F00\uA000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, quiz and log, so files and events from one case cannot show
    // up in the next. The collector is shared, but its texts are replaced each time.
    ScratchFolder folder;
    libquizdom::CQuiz quiz{&extractor_};
    quiz.GetAssets().GetFonts().AddAsset(L"t1", L"DejaVu Sans", false, false, L"", L"");
    collector_.texts = {{0, c.quizText}};
    auto& slide = quiz.GetQuestions().AddEssayQuestion();
    kmtutils::htmlparser::CFormattedText text;
    kmtutils::htmlparser::CFormattedTextParser().Parse(c.html, text);
    slide.GetDirection().SetFormattedText(text);
    assetfakes::EventLog log;

    // The exporter is kept in a variable because it is asked for the uncovered characters after
    // the run.
    auto exporter = MakeExporter(&log);
    exporter->ExportAssets(quiz, folder.wpath(), serializer_);

    EXPECT_EQ(log.noFont, c.heard);
    // The guard is needed because front() on an empty vector is undefined.
    EXPECT_EQ(exporter->GetCharactersInNoFont(), c.heard.empty() ? std::wstring() : c.heard.front());
  }
}

// The whole chain of a video: exporter, serializer and processor over a fake media encoder,
// with one listener taking the events of both.
TEST_F(AssetsExporterTest, VideoEventsThroughTheWholeChain)
{
  quiz_.GetAssets().GetVideos().AddAsset(L"v1", L"clip.flv");
  quiz_.GetAssets().GetVideos().AddAsset(L"v2", L"clip2.flv");
  assetfakes::FakeEncoder encoder;
  // The processor and the exporter below report to the same log, so the expected list shows how
  // their events interleave.
  libLumbrel::CSWFVideoAssetProcessor processor(encoder, &log_);
  libLumbrel::CCompressionSettings settings;
  auto movie = libswfdom::CMovieObject::Create(false);
  auto timeline = movie->GetLayers()->AddLayer()->AddFrame();
  quizxml::quiz source;
  libLumbrel::CAssetSerializer serializer(settings, *movie->GetObjects(), *timeline, source, &processor, L"");

  MakeExporter(&log_)->ExportAssets(quiz_, resources_, serializer);
  // Two videos are worth 0.5 each. Progress for a video is reported before its conversion events,
  // so 1.000 arrives while the second conversion has yet to start.
  EXPECT_EQ(log_.events, (std::vector<std::string>{"start 3", "progress 0.500", "video start", "video end",
                                                   "progress 1.000", "video start", "video end"}));
  const std::wstring first = Res(Name(L"quizvideo_", 0) + L".flv");
  EXPECT_EQ(encoder.calls[1], L"source " + first);
  // The converted name is the source path with .swf appended, not with its extension replaced, so
  // it ends in .flv.swf.
  EXPECT_EQ(encoder.calls[2], L"destination " + first + L".swf");
  ASSERT_EQ(serializer.GetPlayerQuiz().assets()->video().size(), 2u);

  // A failing conversion ends the run with its text, and the video gets no record.
  for (const auto& [failure, message] :
       std::vector<std::pair<std::function<void()>, std::string>>{
           {[] { throw libmediaconv::CMediaConvError(L"ffmpeg: Invalid data found"); }, "ffmpeg: Invalid data found"},
           {[] { throw std::bad_alloc(); }, "unknown exception during video to swf converting"}}) {
    // The encoder runs this function during conversion. A media error keeps its own text, while an
    // exception of another type, here bad_alloc, is turned into a fixed message; both reach the
    // caller as std::runtime_error.
    encoder.onConvert = failure;
    log_.events.clear();
    // A new serializer is needed for each round, because the one above already holds two video
    // records and the check for an empty list would fail.
    libLumbrel::CAssetSerializer failing(settings, *movie->GetObjects(), *timeline, source, &processor, L"");
    try {
      MakeExporter(&log_)->ExportAssets(quiz_, resources_, failing);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), message);
    }
    // The first conversion has a start but no end, and the second video is never reached.
    EXPECT_EQ(log_.events, (std::vector<std::string>{"start 3", "progress 0.500", "video start"}));
    EXPECT_TRUE(failing.GetPlayerQuiz().assets()->video().empty());
  }
}

// From the quiz file to the resource folder and the player quiz, with the real extractor.
TEST_F(AssetsExporterTest, AssetsComeOutOfTheQuizArchive)
{
  // The temp base is a setting outside the fixture that is changed through the returned reference.
  // The guard copies the old value before the change and puts it back even if the test leaves
  // early.
  struct BaseGuard {
    std::wstring saved = libLumbrel::TempBaseFolder();
    ~BaseGuard() { libLumbrel::TempBaseFolder() = saved; }
  } guard;
  libLumbrel::TempBaseFolder() = (scratch_.path() / "base").wstring();
  const fs::path resources = scratch_.path() / "resources";
  // Exported files get a folder of their own, apart from the quiz archive and the temp base, which
  // lie in the same scratch folder.
  fs::create_directory(resources);
  const auto png = image::EncodePng(assetfakes::FlatBitmap(6, 4, 0xFF102030u));
  const std::string picture(png.begin(), png.end());
  const auto file = scratch_.write("quiz.quiz", testsupport::BuildRawZip({{"quiz.xml", libLumbrel::kEmptyQuizIndex},
                                                                          {"media/pic.png", picture},
                                                                          {"ding.mp3", "sound bytes"}}));
  libLumbrel::CQuizArchive archive(file.wstring(), false);
  libLumbrel::CAssetExtractor extractor(&archive);
  libquizdom::CQuiz quiz(&extractor);
  // The size is given as 0 by 0, so the 6 by 4 checked below has to come from the picture itself.
  quiz.GetAssets().GetImages().AddAsset(L"i1", L"media/pic.png", 0, 0);
  // The archive entry is ding.mp3, so lookup must ignore case. The exported file takes its
  // extension from this spelling, hence .MP3 below.
  quiz.GetAssets().GetSounds().AddAsset(L"s1", L"DING.MP3");
  libLumbrel::CCompressionSettings settings;
  auto movie = libswfdom::CMovieObject::Create(false);
  auto timeline = movie->GetLayers()->AddLayer()->AddFrame();
  quizxml::quiz source;
  libLumbrel::CAssetSerializer serializer(settings, *movie->GetObjects(), *timeline, source, nullptr, L"");

  MakeExporter(nullptr)->ExportAssets(quiz, resources.wstring(), serializer);

  const std::wstring image = Name(L"img_", 0), sound = Name(L"quizsnd_", 0);
  EXPECT_EQ(ScratchFolder::read(resources / (image + L".png")), picture);
  EXPECT_EQ(ScratchFolder::read(resources / (sound + L".MP3")), "sound bytes");
  const auto& list = *serializer.GetPlayerQuiz().assets();
  ASSERT_EQ(list.image().size(), 1u);
  // The record refers to the asset by its bare name, without folder or extension.
  EXPECT_EQ(list.image()[0].src(), image);
  EXPECT_EQ(list.image()[0].width(), 6u);
  EXPECT_EQ(list.image()[0].height(), 4u);
  ASSERT_EQ(list.sound().size(), 1u);
  EXPECT_EQ(list.sound()[0].src(), sound);
  // The archive is still open at this point, so its temporary files must already be gone before it
  // is destroyed.
  EXPECT_TRUE(fs::is_empty(scratch_.path() / "base"));
}

}  // namespace
