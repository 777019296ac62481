// Manifest identifiers, and the template archives the program carries.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "build_fixture.h"
#include "kmtutils/random.h"
#include "kmtutils/unicode.h"
#include "libzip/unzipper.h"
#include "testsupport/run_program.h"

namespace scormtest {
namespace {

// Paths as the system's wide text; the test main keeps the C locale, in which the standard
// library cannot widen non-ASCII names.

TEST(ScormIdentifier, ThousandsDifferAndStartWithALetter)
{
  // Empty settings are enough, as the builder is only asked for identifiers and never builds.
  libscorm::CScormSettings settings;
  CTestBuilder builder(settings);
  // Thirteen characters, the first a letter: an XML name may not begin with a digit.
  const std::wregex form(L"^[A-Za-z][A-Za-z0-9]{12}$");
  std::set<std::wstring> seen;
  // 52 first letters and twelve characters out of 62 allow about 1.7e23 identifiers, so a repeat
  // within 10000 points to a broken random source, not to chance.
  for (int i = 0; i < 10000; ++i) {
    const std::wstring identifier = builder.MakeIdentifier();
    ASSERT_TRUE(std::regex_match(identifier, form)) << kmtutils::EncodeUtf8(identifier);
    seen.insert(identifier);
  }
  EXPECT_EQ(seen.size(), 10000u);
}

TEST(ScormIdentifier, PinnedSourceGivesAPinnedIdentifier)
{
  libscorm::CScormSettings settings;
  CTestBuilder builder(settings);
  struct Case {
    std::function<std::uint32_t()> source;
    const wchar_t* expected;
  };
  // Captured by reference and counted up by the first source, so that each draw gives the next
  // number.
  std::uint32_t next = 0;
  // Draws 0 to 12 must give the letters a to m, which fixes one draw per character from left to
  // right, with the lower-case letters first in the alphabet. In the second row 61 exceeds the 52
  // letters and wraps to 9, which is "j" counting from "a" as 0.
  const Case cases[] = {
      {[&] { return next++; }, L"abcdefghijklm"},
      // 61 is the last digit of the alphabet, and "j" among the 52 letters.
      {[] { return 61u; }, L"j999999999999"},
  };
  for (const Case& c : cases) {
    // Local to the loop body, so each row's source is gone before the next one is installed.
    kmtutils::ScopedRandomSource source(c.source);
    EXPECT_EQ(builder.MakeIdentifier(), c.expected);
  }
}

// The program's own archives, used when the templates folder holds none.
class OwnTemplateTest : public BuildTest, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(OwnTemplateTest, BuildsACompletePackageWithEveryFieldFilled)
{
  // States that no slide is a quiz, which makes the null quiz info harmless. A slide package needs
  // such an object even when it has no quizzes.
  struct Slides : libscorm::IQuizzesInfo {
    bool IsQuiz(unsigned) const override { return false; }
    std::shared_ptr<libscorm::IQuizInfo> GetQuizInfo(unsigned) const override { return nullptr; }
  } slides;
  // This folder is never created, which forces the build to fall back on the embedded archives.
  settings_.SetTemplatesFolder(W(scratch_.path() / "no-templates-here"));
  settings_.SetQuizPackage(false);
  settings_.SetQuizzesInfo(&slides);
  settings_.SetSlideCount(2);
  // Set through the hook because the builder doesn't exist until Build creates it.
  prepare_ = [](CTestBuilder& builder) { builder.templateName = GetParam(); };

  ASSERT_TRUE(Build());
  const std::wstring out = W(Output()) + L"/";
  // The order matters: the start page, the template's files, the manifest and last the movie,
  // renamed from quiz.swf. All three archives go through CTestBuilder, so even blackboard.tpl gets
  // an imsmanifest.xml here.
  const std::vector<std::wstring> expected = {out + L"index.html",    out + L"res/lms.js",
                                              out + L"res/player.js", out + L"res/common.js",
                                              out + L"imsmanifest.xml", out + L"data/movie.swf"};
  EXPECT_EQ(OutputList(), expected);
  const Tree tree = ReadTree(Output());
  // Matches a field left unfilled, such as "{LIMIT_TIME}", but not ordinary script blocks, whose
  // braces hold more than capitals and underscores.
  const std::regex field("\\{[A-Z_]+\\}");
  for (const char* filled : {"index.html", "res/common.js"}) {
    EXPECT_FALSE(std::regex_search(tree.at(filled), field)) << filled;
  }
  EXPECT_NE(tree.at("index.html").find("data/movie.swf"), std::string::npos);
  // SCORM 2004 names its API object API_1484_11 and SCORM 1.2 names it API; the script must know
  // both. The closing quote in the second search keeps the longer name from satisfying it.
  EXPECT_NE(tree.at("res/lms.js").find("\"API_1484_11\""), std::string::npos);
  EXPECT_NE(tree.at("res/lms.js").find("\"API\""), std::string::npos);
  EXPECT_EQ(TemporaryLeftovers(), std::vector<std::string>{});
}

// Names each case after the file stem, for example "scorm12", because GoogleTest doesn't accept
// the dot of the extension in a test name.
INSTANTIATE_TEST_SUITE_P(Archives, OwnTemplateTest, testing::Values(L"scorm12.tpl", L"scorm2004.tpl", L"blackboard.tpl"),
                         [](const auto& info) { return kmtutils::EncodeUtf8(fs::path(info.param).stem().wstring()); });

TEST(TemplateArchiveTool, SameBytesEveryRunInPathOrderWithOneTime)
{
  testsupport::ScratchFolder scratch;
  const std::string sources = TEMPLATE_SOURCES;
  std::vector<std::string> archives;
  for (const char* name : {"a.tpl", "b.tpl"}) {
    archives.push_back((scratch.path() / name).string());
    ASSERT_EQ(testsupport::RunProgram({TEMPLATE_ARCHIVE_TOOL, archives.back(), sources + "/common", sources + "/scorm"}), 0);
  }
  EXPECT_EQ(testsupport::ScratchFolder::read(archives[0]), testsupport::ScratchFolder::read(archives[1]));

  libzip::CUnzipper unzipper(kmtutils::DecodeUtf8(archives[0]));
  std::vector<std::wstring> names;
  // A set, so equal time stamps collapse to one value and a single differing entry would show.
  std::set<std::uint32_t> times;
  for (int i = 0; i < unzipper.GetEntryCount(); ++i) {
    libzip::UZ_FileInfo info;
    ASSERT_TRUE(unzipper.GetEntryInfo(i, info));
    names.push_back(info.fileName);
    times.insert(info.dosDate);
  }
  // The entries come from two folders, yet must be in path order across the whole archive and not
  // folder by folder.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"index.html", L"res/common.js", L"res/lms.js", L"res/player.js",
                                              L"template.xml"}));
  // 1 January 2000, 00:00.
  EXPECT_EQ(times, std::set<std::uint32_t>{((20u << 9 | 1u << 5 | 1u) << 16)});
}

TEST(TemplateArchiveTool, APathInTwoFoldersIsAnError)
{
  testsupport::ScratchFolder scratch;
  const std::string sources = TEMPLATE_SOURCES;
  const std::string archive = (scratch.path() / "a.tpl").string();
  // Naming one folder twice makes its paths collide. The tool must fail and also leave no archive
  // behind.
  EXPECT_NE(testsupport::RunProgram({TEMPLATE_ARCHIVE_TOOL, archive, sources + "/common", sources + "/common"}), 0);
  EXPECT_FALSE(fs::exists(archive));
}

// One source file stored under a second name: the bytes are the source's; a name another
// argument already gives, or a file that is not there, stops the tool without an archive.
TEST(TemplateArchiveTool, AFileStoredUnderAnotherName)
{
  testsupport::ScratchFolder scratch;
  const std::string sources = TEMPLATE_SOURCES;
  const struct {
    std::string second;
    bool ok;
  } cases[] = {
      {sources + "/common/res/common.js=js/copy.js", true},
      {sources + "/common/res/lms.js=index.html", false},
      {sources + "/common/res/missing.js=js/copy.js", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    const std::string archive = (scratch.path() / "a.tpl").string();
    // All rows use the same archive path, so the archive of the first row has to go, or the
    // failing rows would find it and seem to have written one.
    fs::remove(archive);
    const int status = testsupport::RunProgram({TEMPLATE_ARCHIVE_TOOL, archive, sources + "/common", c.second});
    EXPECT_EQ(status == 0, c.ok);
    // Fatal on a mismatch, because the rest of the loop opens the archive.
    ASSERT_EQ(fs::exists(archive), c.ok);
    if (!c.ok) continue;
    const fs::path out = scratch.path() / "out";
    libzip::CUnzipper unzipper(kmtutils::DecodeUtf8(archive));
    ASSERT_TRUE(unzipper.ExtractAll(kmtutils::DecodeUtf8(out.string()), false));
    EXPECT_EQ(testsupport::ScratchFolder::read(out / "js/copy.js"),
              testsupport::ScratchFolder::read(fs::path(sources) / "common/res/common.js"));
    // The second name is an addition: the file must still be stored under its own path too.
    EXPECT_EQ(testsupport::ScratchFolder::read(out / "res/common.js"),
              testsupport::ScratchFolder::read(fs::path(sources) / "common/res/common.js"));
  }
}

}  // namespace
}  // namespace scormtest
