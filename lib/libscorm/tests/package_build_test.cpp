// The package build end to end over test-made archives: the output list, the fields of the
// start page and the LMS script, the error texts, and what a failure leaves behind.

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <new>
#include <stdexcept>

#include "build_fixture.h"
#include "kmtutils/unicode.h"
#include "libscorm/scorm_exception.h"
#include "testsupport/locale_guard.h"

namespace scormtest {
namespace {

// A quiz of which only the weight varies between tests. The maximum score is absent, the passing
// value is a plain 0, not a percentage, and the title is a member because GetTitle returns a
// reference that has to outlive the call.
struct Quiz : libscorm::IQuizInfo {
  explicit Quiz(double w) : weight(w) {}
  std::optional<double> GetMaxScore() const override { return std::nullopt; }
  double GetPassingValue() const override { return 0; }
  bool IsPassingPercent() const override { return false; }
  const std::wstring& GetTitle() const override { return title; }
  double GetWeight() const override { return weight; }
  double weight;
  std::wstring title = L"quiz";
};

// Slides by index: a weight for each quiz slide.
struct Slides : libscorm::IQuizzesInfo {
  // Slide index to quiz weight. An index without an entry is a slide that is no quiz, so {{0,
  // 1.0}, {2, 0.0}} makes slide 1 an ordinary slide and slide 2 a quiz of weight zero.
  std::map<unsigned, double> quizzes;
  bool IsQuiz(unsigned index) const override { return quizzes.count(index) != 0; }
  // Makes a new Quiz from the stored weight on each call. The index must be one for which IsQuiz
  // is true, since at() throws std::out_of_range for others.
  std::shared_ptr<libscorm::IQuizInfo> GetQuizInfo(unsigned index) const override
  {
    return std::make_shared<Quiz>(quizzes.at(index));
  }
};

// Paths as the system's wide text; the test main keeps the C locale, in which the standard
// library cannot widen non-ASCII names.

TEST_F(BuildTest, OutputListFollowsTheTemplateAndTheMovieFiles)
{
  // The two source files differ in bytes, so a mix-up of their targets would show in the content
  // checks below. One name is non-ASCII to take it through the wide and UTF-8 conversions.
  scratch_.write("pub/images/a.png", "png a");
  scratch_.write("pub/grüße.png", "png ü");
  settings_.GetMovieFiles().AddFile(W(Published() / "images/a.png"), L"images");
  // The backslash in the relative folder must come out as a separator: the file is expected at
  // data/bilder/klein, not in one folder with a backslash in its name.
  settings_.GetMovieFiles().AddFile(W(Published() / "grüße.png"), L"bilder\\klein");

  ASSERT_TRUE(Build());
  const std::wstring out = W(Output()) + L"/";
  // The order matters, as the vectors are compared element by element. Added files come before the
  // movie, which is last and always named movie.swf whatever its source was called.
  const std::vector<std::wstring> expected = {
      out + L"index.html",     out + L"res/common.js",         out + L"res/c2.js",
      out + L"res/lms.js",     out + L"imsmanifest.xml",       out + L"data/images/a.png",
      out + L"data/bilder/klein/grüße.png", out + L"data/movie.swf",
  };
  EXPECT_EQ(OutputList(), expected);

  // The list is only what the builder reports, so the folder is read back as well. Cutting
  // out.size() characters also removes the slash, which turns a listed path into a key of the
  // tree, such as data/movie.swf.
  const Tree tree = ReadTree(Output());
  for (const auto& file : expected) {
    EXPECT_TRUE(tree.count(kmtutils::EncodeUtf8(file.substr(out.size())))) << kmtutils::EncodeUtf8(file);
  }
  EXPECT_EQ(tree.at("data/movie.swf"), "FWS movie bytes");
  EXPECT_EQ(tree.at("data/bilder/klein/grüße.png"), "png ü");
  EXPECT_EQ(tree.at("res/c2.js"), "// second\n");
  EXPECT_EQ(tree.at("imsmanifest.xml"), "<manifest/>");
  // Files the template does not list stay out; the marker is there but in no list.
  EXPECT_FALSE(tree.count("template.xml"));
  EXPECT_FALSE(tree.count("course.au"));
  EXPECT_TRUE(tree.count(".tessaly-output"));
  // The manifest step must run exactly once for a package. Only the file name of the path it was
  // given is compared.
  ASSERT_EQ(builder_->manifestPaths.size(), 1u);
  EXPECT_EQ(fs::path(builder_->manifestPaths[0]).filename(), "imsmanifest.xml");
  EXPECT_EQ(TemporaryLeftovers(), std::vector<std::string>{});
}

TEST_F(BuildTest, AiccTakesItsFixedListAndPutsTheMovieAtTheRoot)
{
  // The two lists differ in more than one entry: a quiz package has quizapi.js and swfobject.js at
  // the root, while a slide package has its scripts in js and common.js besides. In both, the
  // movie is at the root and not in data.
  struct Case {
    bool quizPackage;
    std::vector<std::wstring> files;
  };
  const Case cases[] = {
      {true,
       {L"index.html", L"course.au", L"course.crs", L"course.cst", L"course.des", L"quizapi.js", L"swfobject.js",
        L"lms.js", L"empty.html", L"movie.swf"}},
      {false,
       {L"index.html", L"course.au", L"course.crs", L"course.cst", L"course.des", L"js/pxplayer.js",
        L"js/swfobject.js", L"common.js", L"lms.js", L"empty.html", L"movie.swf"}},
  };
  lms_->SetLmsVersion(libscorm::kLmsAicc);
  // The settings receive the address of this object, so it is declared outside the loop and
  // outlives both builds. The slide package needs it together with a slide count above zero, or
  // the build is refused.
  Slides slides;
  settings_.SetQuizzesInfo(&slides);
  settings_.SetSlideCount(1);
  for (const Case& c : cases) {
    settings_.SetQuizPackage(c.quizPackage);
    // Both builds go to the same output folder, so the second one also has to replace the first
    // one's package.
    ASSERT_TRUE(Build());
    std::vector<std::wstring> expected;
    for (const auto& file : c.files) expected.push_back(W(Output()) + L"/" + file);
    EXPECT_EQ(OutputList(), expected);
    // An AICC package has no imsmanifest.xml, so the manifest step must not have been called.
    EXPECT_TRUE(builder_->manifestPaths.empty());
    EXPECT_EQ(Fields()["VERSION"], "aicc");
  }
}

// One build each; the fields it checks.
struct FieldCase {
  const char* name;
  // Gets settings that are new for the case and changes only what the case is about. What it
  // leaves alone keeps the values that StartPageFields set or the defaults of the settings
  // classes.
  std::function<void(libscorm::CScormSettings&, libscorm::CLmsSettings&, Slides&)> setup;
  // Field names with the exact text expected on the start page. A field that a case leaves out is
  // not checked there.
  std::vector<std::pair<const char*, const char*>> fields;
};

// The first four rows map the LMS version number to the VERSION field; 3 gives 2004 just as 1
// does. The later rows leave the version at its default and cover report options, number formats,
// colours, sizes and quiz lists.
const FieldCase kFieldCases[] = {
    {"SCORM 1.2", [](auto&, auto& l, auto&) { l.SetLmsVersion(0); }, {{"VERSION", "1.2"}}},
    {"SCORM 2004", [](auto&, auto& l, auto&) { l.SetLmsVersion(1); }, {{"VERSION", "2004"}}},
    {"AICC", [](auto&, auto& l, auto&) { l.SetLmsVersion(2); }, {{"VERSION", "aicc"}}},
    {"Blackboard", [](auto&, auto& l, auto&) { l.SetLmsVersion(3); }, {{"VERSION", "2004"}}},
    {"graded quiz of a fixed size",
     [](auto& s, auto& l, auto&) {
       // With the report options left at their default, grading alone decides the field: 3 for
       // this graded quiz, 0 for the ungraded one below. Once the options are set explicitly to 1,
       // the result is 1 in both cases.
       s.SetGraded(true);
       // The width and height are used only when full size is off. The next case leaves full size
       // at its default and gets 100% for both.
       s.SetFullSize(false);
       s.SetWidth(640);
       s.SetHeight(480);
       // Numbers are written without needless decimals, so 1.0 becomes 1 and 7 stays 7, while 12.5
       // keeps its fraction.
       l.SetSlidesWeight(1.0);
       l.SetTotalScore(12.5);
       l.SetPassingScore(7);
       l.SetTimeLimit(90);
       l.SetTimeLimitExit(true);
       l.SetViewSlideCount(5);
       l.SetCourseTitle(L"<b>{VERSION}</b> & \"\u00dc\"");
     },
     {{"REPORT_OPTIONS", "3"},
      {"RATE_SLIDES_WEIGHT", "1"},
      {"GRADE_TOTAL_SCORE", "12.5"},
      {"GRADE_PASSING_SCORE", "7"},
      {"BGCOLOR", "ffffff"},
      {"WIDTH", "640"},
      {"HEIGHT", "480"},
      {"LIMIT_TIME", "90"},
      {"LIMIT_TIME_EXIT", "true"},
      {"LIMIT_TIME_SHOW_MESSAGE", "false"},
      // Slide views count only when they are reported.
      {"RATE_SLIDES_COUNT", "0"},
      {"MOVIE", "movie.swf"},
      // A quiz package keeps the field as it is.
      {"QUIZZES", "{QUIZZES}"},
      // Escaped for HTML; the field inside stays as it is (one pass).
      {"TITLE", "&lt;b&gt;{VERSION}&lt;/b&gt; &amp; &quot;\u00dc&quot;"},
      {"VERSION", "2004"}}},
    {"ungraded quiz of full size",
     [](auto& s, auto& l, auto&) {
       // The colour holds red in its lowest byte and blue in its third, the reverse of the HTML
       // order. 0x00336699 has red 99, green 66 and blue 33, which gives 996633.
       s.SetBackgroundColor(0x00336699);
       // Thirteen decimals go in and ten significant digits come out: 0.3333333333.
       l.SetSlidesWeight(0.3333333333333);
       l.SetTimeLimitMessage(true);
     },
     {{"REPORT_OPTIONS", "0"},
      {"RATE_SLIDES_WEIGHT", "0.3333333333"},
      {"BGCOLOR", "996633"},
      {"WIDTH", "100%"},
      {"HEIGHT", "100%"},
      {"LIMIT_TIME", "3600"},
      {"LIMIT_TIME_EXIT", "false"},
      {"LIMIT_TIME_SHOW_MESSAGE", "true"}}},
    {"report options 1, graded",
     [](auto& s, auto& l, auto&) {
       s.SetGraded(true);
       // Only the lowest byte is set, which is red, so the page gets ff0000.
       s.SetBackgroundColor(0x000000FF);
       l.SetReportOptions(1);
       l.SetSlidesWeight(80);
     },
     {{"REPORT_OPTIONS", "1"}, {"RATE_SLIDES_WEIGHT", "80"}, {"BGCOLOR", "ff0000"}}},
    {"report options 1, ungraded",
     [](auto& s, auto& l, auto&) {
       // The top byte, 0x12, is no part of the colour and must be dropped. The remaining FF in the
       // third byte is blue: 0000ff.
       s.SetBackgroundColor(0x12FF0000);
       l.SetReportOptions(1);
       l.SetSlidesWeight(0.25);
     },
     {{"REPORT_OPTIONS", "1"}, {"RATE_SLIDES_WEIGHT", "0.25"}, {"BGCOLOR", "0000ff"}}},
    {"slides reporting quizzes and views",
     [](auto& s, auto& l, auto& slides) {
       s.SetQuizPackage(false);
       s.SetSlideCount(5);
       // Here the report options come from two separate switches: both on gives 3, both off gives
       // 0 in the next case.
       l.SetReportQuiz(true);
       l.SetReportSlideViews(true);
       l.SetViewSlideCount(5);
       // Slide 2 is a quiz of weight 0 and is left out of the list, as are slides 1 and 4, which
       // are no quizzes. That leaves [[0,1],[3,0.5]], pairs of slide index and weight.
       slides.quizzes = {{0, 1.0}, {2, 0.0}, {3, 0.5}};
     },
     {{"REPORT_OPTIONS", "3"}, {"QUIZZES", "[[0,1],[3,0.5]]"}, {"RATE_SLIDES_COUNT", "5"}}},
    {"slides reporting nothing",
     [](auto& s, auto&, auto& slides) {
       s.SetQuizPackage(false);
       s.SetSlideCount(5);
       // Slide 0 is a weighted quiz, yet the list must be empty because quiz reporting was not
       // switched on.
       slides.quizzes = {{0, 1.0}};
     },
     {{"REPORT_OPTIONS", "0"}, {"QUIZZES", "[]"}}},
};

// The parameter says whether the cases run under a numeric locale that writes a comma as the
// decimal separator.
class FieldTest : public BuildTest, public testing::WithParamInterface<bool> {};

// Runs the same table under both locales. Formatting through the C library's locale would turn
// 12.5 into 12,5 and break the script on the page, so the expected texts are identical in both
// runs.
TEST_P(FieldTest, StartPageFields)
{
  // The UI toolkit may switch LC_NUMERIC to a comma-decimal locale at any time.
  std::optional<testsupport::LocaleGuard> comma;
  if (GetParam()) {
    const std::initializer_list<const char*> names = TESSALY_COMMA_LOCALES;
    // The guard sits in an optional declared outside this block so that it stays in force for the
    // whole loop, and is not created at all for the C run.
    comma.emplace(LC_NUMERIC, names);
    if (!comma->active()) GTEST_SKIP() << "no comma-decimal locale";
  }
  // A copy of the fixture's settings, taken before a case has touched them. Starting from it keeps
  // one case's size, colour or movie options out of the next.
  const libscorm::CScormSettings base = settings_;
  for (const FieldCase& c : kFieldCases) {
    libscorm::CScormSettings settings = base;
    libscorm::CLmsSettings lms;
    Slides slides;
    // Set before the case's setup runs, so that a case can override it, as the two slide cases do
    // with 5.
    settings.SetSlideCount(1);
    settings.SetQuizzesInfo(&slides);
    c.setup(settings, lms, slides);
    *lms_ = lms;
    // The LMS values were assigned into the object lms_ points to, not by replacing the pointer.
    // The copied settings still refer to that object, so they see the new values.
    settings_ = settings;
    ASSERT_TRUE(Build()) << c.name;
    auto fields = Fields();
    for (const auto& [field, expected] : c.fields) EXPECT_EQ(fields[field], expected) << c.name << ": " << field;
  }
}

// Names the two runs C and CommaDecimal in place of the parameter's index.
INSTANTIATE_TEST_SUITE_P(Locale, FieldTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CommaDecimal" : "C"; });

TEST_F(BuildTest, LmsScriptIsFilledOnlyForSlidePackagesAndEscapedAsScript)
{
  // The title has both characters that need a backslash in a script string, plus markup and a
  // field name, which must pass through unchanged.
  lms_->SetCourseTitle(L"Say \"hi\" \\ <b>{VERSION}</b>");
  ASSERT_TRUE(Build());
  // As a quiz package, the script has to match the archive byte for byte, with its fields
  // unfilled.
  EXPECT_EQ(ReadTree(Output()).at("res/common.js"), archive_.at("res/common.js"));
  // Only the start page and the LMS script are filled; other scripts are copied as they are.
  EXPECT_EQ(ReadTree(Output()).at("res/lms.js"), "// lms {TITLE}\n");

  Slides slides;
  // The same title is now built as a slide package, which needs quizzes info and a slide count.
  // Each quote and backslash gains a backslash, {VERSION} inside the title is not filled a second
  // time, and the empty Slides gives [].
  settings_.SetQuizPackage(false);
  settings_.SetQuizzesInfo(&slides);
  settings_.SetSlideCount(3);
  ASSERT_TRUE(Build());
  EXPECT_EQ(ReadTree(Output()).at("res/common.js"),
            "var title = \"Say \\\"hi\\\" \\\\ <b>{VERSION}</b>\";\nvar quizzes = \"[]\";\nvar version = \"2004\";\n");
}

TEST_F(BuildTest, EveryFailureKeepsTheEarlierPackageAndRemovesTheWorkFolder)
{
  // The error text is checked at its start and its end only, because many messages hold a path in
  // a temporary folder whose name changes from build to build. An empty suffix matches any text.
  struct Case {
    const char* name;
    std::function<void(BuildTest&)> setup;
    std::wstring prefix;
    std::wstring suffix;
  };
  const std::wstring tpl = W(Templates() / "test.tpl");
  const Case cases[] = {
      {"corrupt archive", [](BuildTest& t) { t.scratch_.write("templates/test.tpl", "PK but no archive"); },
       L"Can not unzip template " + tpl, L""},
      {"empty archive", [](BuildTest& t) { t.WriteArchive({}); }, L"Can not unzip template " + tpl, L""},
      {"no template.xml",
       [](BuildTest& t) {
         // Works on a copy of the default entries, so that just the description is missing and the
         // archive still unpacks.
         auto entries = DefaultArchive();
         entries.erase("template.xml");
         t.WriteArchive(entries);
       },
       L"Can not open template xml: " + W(TempRoot()), L"/template.xml"},
      {"root Template", [](BuildTest& t) { t.WriteTemplateXml("<Template/>"); },
       L"Bad xml node Template, must be template", L""},
      {"folder inside common",
       [](BuildTest& t) { t.WriteTemplateXml("<template><files><common><folder/></common></files></template>"); },
       L"Bad xml node folder, must be file", L""},
      {"no index file",
       [](BuildTest& t) { t.WriteTemplateXml("<template><files><common><file>res/c2.js</file></common></files></template>"); },
       L"Template names no index file: " + W(TempRoot()), L"/template.xml"},
      {"missing index file",
       [](BuildTest& t) { t.WriteTemplateXml("<template><files><indexFile>start.html</indexFile></files></template>"); },
       L"Can not read file: " + W(TempRoot()), L"/start.html"},
      {"listed file missing from the archive",
       [](BuildTest& t) {
         t.WriteTemplateXml("<template><files><indexFile>index.html</indexFile><common><file>gone.js</file>"
                            "</common></files></template>");
       },
       L"Can not copy file from " + W(TempRoot()), L""},
      {"relative output folder", [](BuildTest& t) { t.settings_.SetOutputFolder(L"out"); },
       L"Can not create folder: out/", L""},
      {"missing movie",
       [](BuildTest& t) { t.settings_.GetMovieFiles().SetMoviePath(W(t.Published() / "missing.swf")); },
       L"Can not copy file from " + W(Published() / "missing.swf") + L" to " + W(TempRoot()), L"/data/movie.swf"},
      {"no quizzes info",
       [](BuildTest& t) {
         // The settings are new for each case, so no quizzes info is set here. The slide count is
         // given so that it cannot be the reason for the failure.
         t.settings_.SetQuizPackage(false);
         t.settings_.SetSlideCount(3);
       },
       L"quizzes info must be set", L""},
      {"slide count 0",
       [](BuildTest& t) {
         // Static because the settings keep its address and the build runs after this lambda has
         // returned. The slide count stays unset, which is what the case is about.
         static Slides slides;
         t.settings_.SetQuizPackage(false);
         t.settings_.SetQuizzesInfo(&slides);
       },
       L"slide count must be set", L""},
      {"no LMS settings", [](BuildTest& t) { t.settings_.SetLmsSettings(nullptr); }, L"lms settings must be set", L""},
      {"out_of_range from a step",
       [](BuildTest& t) {
         // The manifest step stands in for any step that throws. std::out_of_range derives from
         // std::logic_error, so the message naming out_of_range shows that the more specific type
         // is told apart.
         t.prepare_ = [](CTestBuilder& b) { b.manifest = [](auto&) { throw std::out_of_range("index 7"); }; };
       },
       L"out_of_range exception: index 7", L""},
      {"logic_error from a step",
       [](BuildTest& t) {
         // std::invalid_argument has no text of its own and is reported under its base class,
         // logic_error.
         t.prepare_ = [](CTestBuilder& b) { b.manifest = [](auto&) { throw std::invalid_argument("bad"); }; };
       },
       L"logic_error exception: bad", L""},
      {"bad_alloc from a step",
       [](BuildTest& t) { t.prepare_ = [](CTestBuilder& b) { b.manifest = [](auto&) { throw std::bad_alloc(); }; }; },
       L"bad_alloc exception: std::bad_alloc", L""},
      {"other exception from a step",
       [](BuildTest& t) {
         // std::runtime_error is reported under the general exception prefix. The ü in its UTF-8
         // text has to survive the conversion to wide text.
         t.prepare_ = [](CTestBuilder& b) { b.manifest = [](auto&) { throw std::runtime_error("disk ü"); }; };
       },
       L"exception exception: disk ü", L""},
      {"builder's own failure",
       [](BuildTest& t) {
         // The builder's own exception carries a finished message, which is passed on without a
         // prefix.
         t.prepare_ = [](CTestBuilder& b) { b.manifest = [](auto&) { throw libscorm::CScormException(L"own"); }; };
       },
       L"own", L""},
      {"anything else", [](BuildTest& t) { t.prepare_ = [](CTestBuilder& b) { b.manifest = [](auto&) { throw 42; }; }; },
       L"unknown exception", L""},
  };
  // An earlier package in the output folder, which no failure may touch.
  ASSERT_TRUE(Build());
  // Two snapshots of the good build: the whole scratch folder, to notice stray files anywhere in
  // it, and the output folder alone, for a more direct message when the package itself changed.
  const Tree before = ReadTree(scratch_.path());
  const Tree output = ReadTree(Output());
  for (const Case& c : cases) {
    *lms_ = libscorm::CLmsSettings();
    // Cases damage the settings, the archive and the step hook, so all of them are put back before
    // each setup. The LMS pointer has to be set again because the new settings do not hold it, and
    // one case clears it.
    settings_ = libscorm::CScormSettings();
    settings_.SetLmsSettings(lms_);
    settings_.SetTemplatesFolder(W(Templates()));
    settings_.SetOutputFolder(W(Output()));
    settings_.GetMovieFiles().SetMoviePath(W(Published() / "quiz.swf"));
    settings_.SetQuizPackage(true);
    // Without this, a throwing manifest step would carry over into the cases that follow.
    prepare_ = nullptr;
    WriteArchive(DefaultArchive());

    c.setup(*this);
    EXPECT_FALSE(Build()) << c.name;
    const std::wstring& text = builder_->GetErrorText();
    EXPECT_EQ(text.substr(0, c.prefix.size()), c.prefix) << c.name << ": " << kmtutils::EncodeUtf8(text);
    // The length is compared first. The subtraction is unsigned and would wrap around for a text
    // shorter than the suffix.
    EXPECT_TRUE(text.size() >= c.suffix.size() && text.substr(text.size() - c.suffix.size()) == c.suffix)
        << c.name << ": " << kmtutils::EncodeUtf8(text);
    // A failed build must not go on reporting files, not even those it had handled before the
    // failure.
    EXPECT_EQ(builder_->GetOutputFiles().GetCount(), 0u) << c.name;
    EXPECT_EQ(ReadTree(Output()), output) << c.name;
    EXPECT_EQ(TemporaryLeftovers(), std::vector<std::string>{}) << c.name;
    // Nothing was left beside the output folder either.
    Tree after = ReadTree(scratch_.path());
    // The cases rewrite the template archive themselves, so entries under templates/ are left out
    // on both sides. erase returns the next iterator, which is why the loop header does not
    // advance.
    for (auto it = after.begin(); it != after.end();) {
      it = it->first.rfind("templates/", 0) == 0 ? after.erase(it) : std::next(it);
    }
    // A copy, because the erasing below must not alter the snapshot that later cases use.
    Tree expected = before;
    for (auto it = expected.begin(); it != expected.end();) {
      it = it->first.rfind("templates/", 0) == 0 ? expected.erase(it) : std::next(it);
    }
    EXPECT_EQ(after, expected) << c.name;
  }
}

}  // namespace
}  // namespace scormtest
