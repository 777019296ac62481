// AICC packages built with the real builder over the program's own "aicc.tpl": the fixed file
// list, and the course files as an AICC file reader and python3's csv read them.

#include <gtest/gtest.h>

#include "kmtutils/unicode.h"
#include "libscorm/aicc_builder.h"
#include "lms_kind_fixture.h"

namespace scormtest {
namespace {

// Makes every slide an ordinary one, so a package built with it has no quiz entries to list.
struct NoQuizzes : libscorm::IQuizzesInfo {
  bool IsQuiz(unsigned) const override { return false; }
  std::shared_ptr<libscorm::IQuizInfo> GetQuizInfo(unsigned) const override { return nullptr; }
};

class AiccTest : public LmsKindTest {
public:
  // The version is set before any test body runs, so each build in this fixture goes through the
  // AICC path.
  AiccTest() { lms_->SetLmsVersion(libscorm::kLmsAicc); }
  // The settings receive this object by address, so it lives in the fixture and outlasts the
  // builds that use it.
  NoQuizzes slides_;
};

// Builds the same three-slide movie as a quiz package and as a slide package. The expected lists
// are compared as vectors, so the order of the files counts as well as their presence.
TEST_F(AiccTest, PackagesListTheFixedFilesWithTheMovieAtTheRoot)
{
  const struct {
    bool quiz;
    std::vector<std::string> files;
  } cases[] = {
      {true,
       {"index.html", "course.au", "course.crs", "course.cst", "course.des", "quizapi.js", "swfobject.js", "lms.js",
        "empty.html", "movie.swf"}},
      {false,
       {"index.html", "course.au", "course.crs", "course.cst", "course.des", "js/pxplayer.js", "js/swfobject.js",
        "common.js", "lms.js", "empty.html", "movie.swf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quiz ? "quiz" : "slides");
    settings_.SetQuizPackage(c.quiz);
    settings_.SetQuizzesInfo(&slides_);
    settings_.SetSlideCount(3);
    ASSERT_TRUE(BuildKind()) << kmtutils::EncodeUtf8(KindError());
    EXPECT_EQ(RelativeOutput(), c.files);
    const Tree tree = ReadTree(Output());
    // An AICC course is described by its course files and not by a SCORM manifest, and the
    // template's own description must not end up in the package.
    EXPECT_EQ(tree.count("imsmanifest.xml"), 0u);
    EXPECT_EQ(tree.count("template.xml"), 0u);
    EXPECT_EQ(tree.at("movie.swf"), "FWS movie bytes");
    EXPECT_NE(tree.at("index.html").find("version: \"aicc\""), std::string::npos);
    // A slide package's script gets the fields too; a quiz package's start page keeps {QUIZZES}.
    if (!c.quiz) {
      EXPECT_NE(tree.at("common.js").find("version: \"aicc\""), std::string::npos);
      // None of the three slides is a quiz, so the quiz field is filled with an empty list.
      EXPECT_NE(tree.at("index.html").find("\"[]\".charAt(0)"), std::string::npos);
    } else {
      EXPECT_NE(tree.at("index.html").find("\"{QUIZZES}\".charAt(0)"), std::string::npos);
    }
  }
}

// Builds a course from awkward titles and descriptions, then reads the files back with a separate
// script. Each case gives the raw values and the flattened text expected in return, so escaping
// that only the builder itself understands would fail.
TEST_F(AiccTest, CourseFilesReadBackAsOneCourse)
{
  const struct {
    const wchar_t* title;
    const wchar_t* description;
    const char* flatTitle;
    const char* flatDescription;
  } cases[] = {
      {L"Safety", L"Basics", "Safety", "Basics"},
      {L"Q1, \"final\"\nsecond part", L"Line one\r\nline two\rthree", "Q1, \"final\" second part",
       "Line one line two three"},
      // One pass: a value is never searched for further fields.
      {L"Title {COURSE_ID}", L"About {COURSE_TITLE}", "Title {COURSE_ID}", "About {COURSE_TITLE}"},
      {L"", L"", "", ""},
      // A description line never reads as a group header or a comment.
      {L"[x] Basics", L"[x] read this first", "[x] Basics", "[x] read this first"},
      {L"Semi", L";not a comment\n#nor this", "Semi", ";not a comment #nor this"},
      {L"#1 course", L"# one", "#1 course", "# one"},
      {L"He said \"go\"", L"A \"quoted\" word, and [brackets]", "He said \"go\"", "A \"quoted\" word, and [brackets]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flatTitle);
    lms_->SetCourseTitle(c.title);
    lms_->SetDescription(c.description);
    lms_->SetCourseId(L"C-1");
    // The comma checks that a creator's name comes back whole and is not cut at a separator.
    lms_->SetCourseCreator(L"Training, Inc.");
    ASSERT_TRUE(BuildKind()) << kmtutils::EncodeUtf8(KindError());
    const auto read = ReadBack("read_aicc.py", Output());
    ASSERT_FALSE(read.empty());
    // A description line taken for a group header would add a section, so this exact list also
    // covers the bracket cases.
    EXPECT_EQ(read["sections"], nlohmann::json({"Course", "Course_Behavior", "Course_Description"}));
    const auto auIds = read["au_ids"].get<std::vector<std::string>>();
    // The default of -1 can't equal a list size, so a missing total fails the test.
    EXPECT_EQ(read.value("total_aus", -1), static_cast<int>(auIds.size()));
    EXPECT_EQ(read["au_files"], nlohmann::json({"index.html"}));
    for (const auto& id : auIds) {
      // Searching with the surrounding quotes matches whole ids; a bare A1 would also be found
      // inside A10.
      EXPECT_NE(read["des_ids"].dump().find("\"" + id + "\""), std::string::npos) << id;
      EXPECT_NE(read["cst_members"].dump().find("\"" + id + "\""), std::string::npos) << id;
    }
    // A comma or quote in a title that broke out of its CSV field would change the number of
    // columns.
    EXPECT_EQ(read["des_columns"], nlohmann::json({4}));
    EXPECT_EQ(read["des_titles"], nlohmann::json({c.flatTitle}));
    EXPECT_EQ(read["des_descriptions"], nlohmann::json({c.flatDescription}));
    // The fallback is a question mark because one case expects an empty title; an empty fallback
    // would hide a missing key.
    EXPECT_EQ(read.value("crs_title", "?"), c.flatTitle);
    EXPECT_EQ(read.value("crs_id", "?"), "C-1");
    EXPECT_EQ(read.value("crs_creator", "?"), "Training, Inc.");
    if (*c.flatDescription) {
      EXPECT_EQ(read["crs_description"], nlohmann::json({c.flatDescription}));
    } else {
      // An empty description must leave no line at all, not a single blank one.
      EXPECT_EQ(read["crs_description"], nlohmann::json::array());
    }
  }
}

// Removes one course file from an otherwise complete template. The build has to fail with an error
// naming that file, keep what was already in the output folder and leave no temporary files.
TEST_F(AiccTest, TemplateWithoutCourseFileFailsAndLeavesTheOutput)
{
  auto archive = DefaultArchive();
  archive.erase("course.crs");
  WriteArchive(archive, "aicc.tpl");
  scratch_.write("out/earlier.txt", "the user's");
  EXPECT_FALSE(BuildKind());
  // rfind with position 0 tests only the start of the string, so this checks the prefix of the
  // message.
  EXPECT_EQ(KindError().rfind(L"Can not read file: ", 0), 0u) << kmtutils::EncodeUtf8(KindError());
  EXPECT_NE(KindError().find(L"course.crs"), std::wstring::npos);
  EXPECT_EQ(ReadTree(Output()), (Tree{{"earlier.txt", "the user's"}}));
  EXPECT_TRUE(TemporaryLeftovers().empty());
}

// A space is put in front when the flattened line would begin with a bracket, semicolon or hash. A
// leading line break already turns into a space, so "\n[x]" gets one space and not two, and a
// bracket further along is left alone.
TEST(AiccCourseValues, TextLineNeverStartsAGroupOrAComment)
{
  const struct {
    const wchar_t* value;
    const wchar_t* line;
  } cases[] = {
      {L"[x]", L" [x]"}, {L";c", L" ;c"}, {L"#c", L" #c"}, {L"a[x]", L"a[x]"},
      {L"\n[x]", L" [x]"}, {L"a\n[x]", L"a [x]"}, {L"", L""}, {L" [x]", L" [x]"},
  };
  for (const auto& c : cases) EXPECT_EQ(libscorm::CourseTextLine(c.value), c.line);
}

// CR LF counts as one break and becomes one space, while two separate line feeds become two.
// Quoting flattens in the same way and also doubles each quote mark, as CSV requires; flattening
// alone leaves quotes as they are.
TEST(AiccCourseValues, LineBreaksAndQuotes)
{
  const struct {
    const wchar_t* value;
    const wchar_t* flat;
    const wchar_t* quoted;
  } cases[] = {
      {L"plain", L"plain", L"plain"},
      {L"a\r\nb\nc\rd", L"a b c d", L"a b c d"},
      {L"\n\n", L"  ", L"  "},
      {L"say \"hi\", then", L"say \"hi\", then", L"say \"\"hi\"\", then"},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(libscorm::FlattenCourseValue(c.value), c.flat);
    EXPECT_EQ(libscorm::QuoteCourseValue(c.value), c.quoted);
  }
}

}  // namespace
}  // namespace scormtest
