// The per-quiz settings and their file "settings.xml", which arrives inside quiz files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <kmtutils/unicode.h>
#include <publish/quiz_specific_settings.h>
#include <testsupport/scratch_folder.h>
#include <xmldoc/xml_document.h>

namespace {

using publish::CQuizSpecificSettings;

// The framework builds a new fixture object for each test, so each one starts with its own scratch
// folder and sees no files from another.
class QuizSettingsFile : public ::testing::Test {
protected:
  testsupport::ScratchFolder scratch_;

  // Calls within one test share this path, so each write replaces the file of the case before it.
  std::wstring Write(const std::string& xml) { return scratch_.write("work/settings.xml", xml).wstring(); }

  static std::string Read(const std::wstring& path) { return testsupport::ScratchFolder::read(std::filesystem::path(path)); }

  // Settings read from a file with these "lms" children.
  CQuizSpecificSettings ReadLms(const std::string& children)
  {
    CQuizSpecificSettings settings;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns settings. The children are printed to tell which case failed.
    EXPECT_TRUE(settings.LoadFromFile(Write("<settings><lms>" + children + "</lms></settings>"))) << children;
    return settings;
  }
};

TEST_F(QuizSettingsFile, WrittenFileHasTheElementsInOrderOnePerLine)
{
  CQuizSpecificSettings settings;
  // The title and the type are set here but have no element in the expected text: they belong to
  // the quiz and are not part of the file.
  settings.SetQuizTitle(L"not stored");
  settings.SetQuizType(L"graded");
  settings.SetFileName(L"Cell biology \u00e9");
  settings.SetTags(L"biology; cells");
  settings.SetDescription(L"First line\r\nSecond & last");
  // This is the live record, not a copy: what is set through it below turns up in the file without
  // being handed back.
  auto lms = settings.GetLmsSettings();
  lms->SetLmsVersion(1);
  // The record holds positions in a table, not the numbers written. Position 2 is written as
  // edition 4, as 0 stands for "2" and 1 for "3"; version 1 becomes "scorm2004" in the same way.
  lms->SetScormEdition(2);
  lms->SetCourseTitle(L"Biology");
  lms->SetLessonTitle(L"Cells <1>");
  lms->SetDescription(L"About cells");
  // An empty text still gets its element, written as <keywords/>, so the set and order of elements
  // stay the same.
  lms->SetKeywords(L"");
  lms->SetCourseId(L"BIO-1");
  lms->SetCourseCreator(L"Teacher");
  lms->SetReportOptions(3);
  const std::wstring path = scratch_.wpath() + L"/work/settings.xml";
  ASSERT_TRUE(settings.SaveToFile(path));

  // The comparison is exact to the byte: \xc3\xa9 is é in UTF-8, the CR LF of the online
  // description has become a single LF, and no line break follows the closing root tag.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<settings>\n"
      "<fileNamePublish>Cell biology \xc3\xa9</fileNamePublish>\n"
      "<online>\n"
      "<tags>biology; cells</tags>\n"
      "<description>First line\nSecond &amp; last</description>\n"
      "</online>\n"
      "<lms>\n"
      "<version>scorm2004</version>\n"
      "<edition>4</edition>\n"
      "<courseTitle>Biology</courseTitle>\n"
      "<lessonTitle>Cells &lt;1&gt;</lessonTitle>\n"
      "<description>About cells</description>\n"
      "<keywords/>\n"
      "<courseIdentifier>BIO-1</courseIdentifier>\n"
      "<courseCreator>Teacher</courseCreator>\n"
      "<reportStatus>3</reportStatus>\n"
      "</lms>\n"
      "</settings>";
  EXPECT_EQ(Read(path), expected);
  // The file is the UTF-8 form of ToXml, so a change to one must keep the other in step.
  EXPECT_EQ(kmtutils::EncodeUtf8(settings.ToXml()), expected);
}

TEST_F(QuizSettingsFile, ASavedFileReadsBackWholeWithCrLfInTheDescription)
{
  CQuizSpecificSettings saved;
  saved.SetFileName(L"Quiz");
  saved.SetTags(L"a, b");
  saved.SetDescription(L"line one\r\nline two");
  saved.GetLmsSettings()->SetLmsVersion(2);
  saved.GetLmsSettings()->SetScormEdition(0);
  // A character beyond the 16-bit range takes two units where wchar_t has 16 bits and four bytes
  // in UTF-8, so it shows whether the conversion holds both ways.
  saved.GetLmsSettings()->SetCourseTitle(L"Course \U0001F600");
  saved.GetLmsSettings()->SetDescription(L"kept\r\nas stored");
  saved.GetLmsSettings()->SetReportOptions(1);
  const std::wstring path = scratch_.wpath() + L"/settings.xml";
  ASSERT_TRUE(saved.SaveToFile(path));
  // XML parsers turn a raw CR LF into LF on reading, so a CR written as it is would be lost. The
  // file must hold none, yet both descriptions must come back with theirs.
  EXPECT_EQ(Read(path).find('\r'), std::string::npos);
  EXPECT_NE(Read(path).find("<description>line one\nline two</description>"), std::string::npos);

  CQuizSpecificSettings loaded;
  // The file does not hold the type, so it is set before loading, and the load must leave it
  // alone.
  loaded.SetQuizType(L"survey");
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_TRUE(loaded.IsLoadedFromFile());
  EXPECT_EQ(loaded.GetFileName(), L"Quiz");
  EXPECT_EQ(loaded.GetTags(), L"a, b");
  EXPECT_EQ(loaded.GetDescription(), L"line one\r\nline two");
  EXPECT_EQ(loaded.GetQuizType(), L"survey");
  EXPECT_EQ(loaded.GetLmsSettings()->GetLmsVersion(), 2);
  EXPECT_EQ(loaded.GetLmsSettings()->GetScormEdition(), 0);
  EXPECT_EQ(loaded.GetLmsSettings()->GetCourseTitle(), L"Course \U0001F600");
  EXPECT_EQ(loaded.GetLmsSettings()->GetDescription(), L"kept\r\nas stored");
  EXPECT_EQ(loaded.GetLmsSettings()->GetReportOptions(), 1u);
}

TEST_F(QuizSettingsFile, LmsValuesReadThroughTheTables)
{
  // A missing element gives version 0, edition 1 and report status 255. An unknown edition does
  // not fall back the same way: "5" gives position 0, while no edition at all gives 1. For the
  // report status, -1 and 7 end as 255 but text without a number ends as 0, and "0x2" and "#3" are
  // read as 2 and 3. Names and values are case sensitive, so "SCORM2004" and <Version> are not
  // recognised.
  const struct {
    std::string children;
    int version, edition;
    unsigned report;
  } cases[] = {
      {"<version>scorm12</version>", 0, 1, 255},
      {"<version>scorm2004</version>", 1, 1, 255},
      {"<version>aicc</version>", 2, 1, 255},
      {"<version>blackboard</version>", 3, 1, 255},
      {"<version>SCORM2004</version>", 0, 1, 255},
      {"<version/>", 0, 1, 255},
      {"<edition>2</edition>", 0, 0, 255},
      {"<edition>4</edition>", 0, 2, 255},
      {"<edition>5</edition>", 0, 0, 255},
      {"<reportStatus>-1</reportStatus>", 0, 1, 255},
      {"<reportStatus>7</reportStatus>", 0, 1, 255},
      {"<reportStatus>0x2</reportStatus>", 0, 1, 2},
      {"<reportStatus>#3</reportStatus>", 0, 1, 3},
      {"<reportStatus>0</reportStatus>", 0, 1, 0},
      {"<reportStatus>many</reportStatus>", 0, 1, 0},
      {"<Version>aicc</Version>", 0, 1, 255},
  };
  for (const auto& c : cases) {
    const CQuizSpecificSettings settings = ReadLms(c.children);
    EXPECT_EQ(settings.GetLmsSettings()->GetLmsVersion(), c.version) << c.children;
    EXPECT_EQ(settings.GetLmsSettings()->GetScormEdition(), c.edition) << c.children;
    EXPECT_EQ(settings.GetLmsSettings()->GetReportOptions(), c.report) << c.children;
  }
}

TEST_F(QuizSettingsFile, AnyRootNameIsReadTheSame)
{
  CQuizSpecificSettings settings;
  // Only the names below the root are looked up, so a file with another root name must load with
  // the same result.
  ASSERT_TRUE(settings.LoadFromFile(Write(
      "<quizSettings><fileNamePublish>Other root</fileNamePublish><online><tags>t</tags></online>"
      "<lms><version>aicc</version><courseCreator>C</courseCreator></lms></quizSettings>")));
  EXPECT_EQ(settings.GetFileName(), L"Other root");
  EXPECT_EQ(settings.GetTags(), L"t");
  EXPECT_EQ(settings.GetLmsSettings()->GetLmsVersion(), 2);
  EXPECT_EQ(settings.GetLmsSettings()->GetCourseCreator(), L"C");
}

TEST_F(QuizSettingsFile, MissingGroupsKeepTheirFieldsAndStillCountAsLoaded)
{
  // The tree is built by hand and given to ReadFromXml, because loading from a file would reset
  // the settings first and hide which fields the reading itself leaves alone.
  const auto root = xmldoc::CXmlNode::Create(L"settings");
  root->AddChild(L"fileNamePublish")->SetText(L"Only a name");

  CQuizSpecificSettings settings;
  settings.SetTags(L"kept tags");
  settings.SetDescription(L"kept description");
  const auto record = settings.GetLmsSettings();
  record->SetLmsVersion(3);
  record->SetCourseTitle(L"kept course");
  ASSERT_TRUE(settings.ReadFromXml(root));
  EXPECT_TRUE(settings.IsLoadedFromFile());
  EXPECT_EQ(settings.GetFileName(), L"Only a name");
  EXPECT_EQ(settings.GetTags(), L"kept tags");
  EXPECT_EQ(settings.GetDescription(), L"kept description");
  // The same record object is still in place, so pointers handed out earlier stay connected after
  // ReadFromXml. After Reset they do not.
  EXPECT_EQ(settings.GetLmsSettings(), record);
  EXPECT_EQ(record->GetLmsVersion(), 3);
  EXPECT_EQ(record->GetCourseTitle(), L"kept course");

  // From a file the settings are reset first, so the groups come out empty.
  CQuizSpecificSettings fromFile;
  fromFile.SetTags(L"old");
  ASSERT_TRUE(fromFile.LoadFromFile(Write("<settings><fileNamePublish>n</fileNamePublish></settings>")));
  EXPECT_TRUE(fromFile.IsLoadedFromFile());
  EXPECT_EQ(fromFile.GetTags(), L"");
  EXPECT_EQ(fromFile.GetLmsSettings()->GetLmsVersion(), 0);
  // Edition 1 is the starting value of a fresh record, not a zero left by clearing.
  EXPECT_EQ(fromFile.GetLmsSettings()->GetScormEdition(), 1);
}

TEST_F(QuizSettingsFile, FilesThatCannotBeReadAnswerFalseAndReset)
{
  // The last row is well-formed XML, yet it must be refused as a whole because of its DOCTYPE, so
  // that nothing from the external entity ends up in the file name.
  const struct {
    const char* what;
    std::string bytes;  // empty: no file at all
  } cases[] = {
      {"missing", ""},
      {"not xml", "settings = yes"},
      {"truncated", "<settings><fileNamePublish>Half"},
      {"doctype", "<!DOCTYPE settings [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><settings>"
                  "<fileNamePublish>&x;</fileNamePublish></settings>"},
  };
  for (const auto& c : cases) {
    // The folder "none" is never made, so the path fails at the folder already.
    const std::wstring path = c.bytes.empty() ? scratch_.wpath() + L"/none/settings.xml" : Write(c.bytes);
    CQuizSpecificSettings settings;
    settings.SetFileName(L"before");
    settings.SetQuizType(L"graded");
    // The values set before the load differ from the reset ones (3 against 0), so the checks below
    // can tell a reset from settings left untouched.
    settings.GetLmsSettings()->SetLmsVersion(3);
    EXPECT_FALSE(settings.LoadFromFile(path)) << c.what;
    EXPECT_FALSE(settings.IsLoadedFromFile()) << c.what;
    EXPECT_EQ(settings.GetFileName(), L"") << c.what;
    // The type survives a failed load just as it survives a good one; it is the one field here
    // that a reset does not clear.
    EXPECT_EQ(settings.GetQuizType(), L"graded") << c.what;
    EXPECT_EQ(settings.GetLmsSettings()->GetLmsVersion(), 0) << c.what;
  }
}

TEST_F(QuizSettingsFile, ResetGivesAFreshRecordAndLeavesTheOldOneToItsHolders)
{
  CQuizSpecificSettings settings;
  settings.SetQuizTitle(L"Title");
  settings.SetQuizType(L"survey");
  settings.SetFileName(L"name");
  const auto shared = settings.GetLmsSettings();
  shared->SetCourseTitle(L"held by the LMS page");
  // An empty root is enough to count as loaded. This raises the flag that the last check expects
  // Reset to lower again.
  ASSERT_TRUE(settings.LoadFromFile(Write("<settings/>")));

  settings.Reset();
  // The old record is still held here, so its address cannot be used again and different pointers
  // do mean different records.
  EXPECT_NE(settings.GetLmsSettings(), shared);
  EXPECT_EQ(shared->GetCourseTitle(), L"held by the LMS page");
  EXPECT_EQ(settings.GetLmsSettings()->GetCourseTitle(), L"");
  EXPECT_EQ(settings.GetQuizTitle(), L"");
  EXPECT_EQ(settings.GetFileName(), L"");
  // Reset clears the title but keeps the type.
  EXPECT_EQ(settings.GetQuizType(), L"survey");
  EXPECT_FALSE(settings.IsLoadedFromFile());
}

TEST_F(QuizSettingsFile, ResetSettingsNameScorm12TheThirdEditionAndTheRecordsReportStatus)
{
  const CQuizSpecificSettings settings;
  const std::wstring xml = settings.ToXml();
  EXPECT_NE(xml.find(L"<version>scorm12</version>"), std::wstring::npos) << kmtutils::EncodeUtf8(xml);
  EXPECT_NE(xml.find(L"<edition>3</edition>"), std::wstring::npos);
  // The expected number is taken from a new record instead of being written out, so this check
  // follows the record if its starting value changes.
  const std::wstring report = std::to_wstring(libscorm::CLmsSettings().GetReportOptions());
  EXPECT_NE(xml.find(L"<reportStatus>" + report + L"</reportStatus>"), std::wstring::npos);
}

TEST_F(QuizSettingsFile, KindsOutsideTheTablesAreWrittenAsTheirFirstEntries)
{
  // -1 lies below both tables. 4 is the first position past the four versions (0 to 3) and is also
  // past the three editions (0 to 2). The edition then falls to the first entry, "2", not to the
  // "3" of fresh settings.
  for (const int value : {-1, 4, 99}) {
    CQuizSpecificSettings settings;
    settings.GetLmsSettings()->SetLmsVersion(value);
    settings.GetLmsSettings()->SetScormEdition(value);
    const std::wstring xml = settings.ToXml();
    EXPECT_NE(xml.find(L"<version>scorm12</version>"), std::wstring::npos) << value;
    EXPECT_NE(xml.find(L"<edition>2</edition>"), std::wstring::npos) << value;
  }
}

TEST_F(QuizSettingsFile, SaveMakesTheFolderChainAndRefusesAnImpossibleOne)
{
  const CQuizSpecificSettings settings;
  // None of a, b and c exists yet; saving must make the whole chain, not just the last folder.
  const std::filesystem::path deep = scratch_.path() / "a" / "b" / "c" / "settings.xml";
  ASSERT_TRUE(settings.SaveToFile(deep.wstring()));
  EXPECT_EQ(Read(deep.wstring()), kmtutils::EncodeUtf8(settings.ToXml()));

  // A plain file now has the name that the path needs for a folder, so the chain cannot be made.
  // The answer must be false, not an exception.
  scratch_.write("blocker", "a file, not a folder");
  EXPECT_FALSE(settings.SaveToFile((scratch_.path() / "blocker" / "x" / "settings.xml").wstring()));
}

TEST_F(QuizSettingsFile, SavingOverAFolderFailsAndLeavesNothingBehind)
{
  CQuizSpecificSettings settings;
  const std::wstring path = scratch_.wpath() + L"/work/settings.xml";
  // This good save makes the "work" folder and a file that the failed save below must not disturb.
  ASSERT_TRUE(settings.SaveToFile(path));

  // A folder in the file's place cannot be replaced by the rename.
  const std::wstring blocked = scratch_.wpath() + L"/work/blocked.xml";
  // The inner folder keeps the target from being empty, so even a rename that may replace an empty
  // folder has to fail. It also shows afterwards that the contents were not removed.
  std::filesystem::create_directories(std::filesystem::path(blocked) / "inside");
  EXPECT_FALSE(settings.SaveToFile(blocked));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(blocked) / "inside"));
  // Any third name here would be a temporary file that the failed save did not clean up.
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.path() / "work"))
    EXPECT_TRUE(entry.path().filename() == "settings.xml" || entry.path().filename() == "blocked.xml")
        << entry.path() << " left behind";
}

}  // namespace
