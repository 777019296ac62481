// The settings object over scratch hives: what Load reads and fixes, what Save writes, and
// how this edition's object differs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <kmtutils/reg_key.h>
#include <publish/settings_keys.h>
#include <publish/settings_standalone.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <win32/constants.h>

#include "publish_test_support.h"

namespace {

using publish::CSettingsStandalone;
using publish::CSettingsStandaloneFree;
using publish_tests::ValueType;
using publish_tests::WriteDword;
using publish_tests::WriteString;
using testsupport::EnvironmentGuard;

// Value names checked under the publish key. The base object's Save has to write each of them,
// OutputFolder as REG_SZ and the others as REG_DWORD, while the edition's Save has to leave out
// the ones it does not share. A new stored value belongs here, or neither test looks at it.
const wchar_t* const kPublishValues[] = {
    L"OutputFolder",     L"DestinationType",   L"WebType",   L"BackgroundColor", L"AutoSize",
    L"FrameRate",        L"GenerateExeFile",   L"GenerateHtmlFile", L"GenerateXHtmlFile", L"MovieHeight",
    L"MovieWidth",       L"ZipFiles",          L"FlashVersion", L"LmsVersion",   L"ScormEdition",
};

// Declaration order matters here: home_ and documents_ are built from scratch_.path(), so scratch_
// has to stay above them. The tests reach the registry through key_, so a value they write lands
// under the key that Load reads.
class SettingsObject : public ::testing::Test {
protected:
  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder scratch_;
  // The path is a temporary that dies at the end of this initialiser, so the guard has to be done
  // with the pointer by the time its constructor returns.
  EnvironmentGuard home_{"HOME", (scratch_.path() / "home").c_str()};
  EnvironmentGuard config_{"XDG_CONFIG_HOME", nullptr};
  const std::wstring key_ = publish::GetPublishRegistryKey();
  // Lies inside the folder HOME points to. The default output folder is expected at this path plus
  // /Quizzes, so a default taken from the real home would fail the test.
  const std::wstring documents_ = (scratch_.path() / "home" / "Documents").wstring();

  // DebugMode goes under the application key of the machine hive, not under key_. A failed
  // ASSERT_EQ returns from this helper only, so the calling test runs on and fails at its own
  // check.
  void WriteDebugMode(registry_store::DWORD value)
  {
    kmtutils::reg_key machine;
    ASSERT_EQ(machine.Create(kmtutils::HKEY_LOCAL_MACHINE, publish::GetAppRegistryKey(), kmtutils::KEY_ALL_ACCESS), 0);
    machine.SetDwordValue(value, L"DebugMode");
  }

  // A settings file of the quiz that names its own LMS kind.
  std::wstring QuizFileWithLms(const std::string& version)
  {
    // Each call writes the same scratch file, and the version text goes into the XML unescaped, so
    // callers pass plain words such as blackboard.
    return scratch_.write("quiz/settings.xml", "<settings><lms><version>" + version + "</version></lms></settings>")
        .wstring();
  }
};

TEST_F(SettingsObject, WithoutThePublishKeyEveryDefaultStays)
{
  // Runs the same expectations for both classes: false picks the base object, true the edition's.
  // Both are built anew each round, so nothing carries over from the round before.
  for (const bool edition : {false, true}) {
    CSettingsStandalone base;
    CSettingsStandaloneFree free;
    CSettingsStandalone& settings = edition ? free : base;
    settings.Load();
    const auto& output = settings.GetOutputSettings();
    EXPECT_EQ(settings.GetDestinationSettings().GetDestinationType(), 0);
    EXPECT_EQ(settings.GetDestinationSettings().GetWebType(), 0);
    // HOME points into the scratch folder, which makes this path predictable.
    EXPECT_EQ(settings.GetDestinationSettings().GetOutputFolder(), documents_ + L"/Quizzes");
    EXPECT_EQ(output.GetMovieWidth(), 720);
    EXPECT_EQ(output.GetMovieHeight(), 540);
    EXPECT_EQ(output.GetFrameRate(), 24);
    EXPECT_TRUE(output.GetGenerateHtmlFile());
    EXPECT_FALSE(output.GetGenerateXHtmlFile());
    EXPECT_FALSE(output.GetGenerateExeFile());
    EXPECT_FALSE(output.GetZipFiles());
    EXPECT_FALSE(output.GetAutoSize());
    EXPECT_EQ(output.GetBackgroundColor(), 0xFFFFFFu);
    // Even the edition stays at 10 here, because no publish key exists yet.
    // EditionTurnsToFlash8OnlyOnceAKeyExists covers the other half.
    EXPECT_EQ(output.GetFlashVersion(), 10) << "edition " << edition;
    EXPECT_EQ(settings.GetQuizSpecificSettings().GetLmsSettings()->GetLmsVersion(), 0);
    EXPECT_EQ(settings.GetQuizSpecificSettings().GetLmsSettings()->GetScormEdition(), 1);
    EXPECT_FALSE(settings.IsDebugMode());
  }
}

TEST_F(SettingsObject, WithoutThePublishKeyLoadKeepsWhatTheObjectHolds)
{
  CSettingsStandalone settings;
  // Both values differ from the defaults (720 and the Quizzes folder), so a Load that reset the
  // object when the key is absent would show up as 720 instead of 320.
  settings.GetOutputSettings().SetMovieWidth(320);
  settings.GetDestinationSettings().SetOutputFolder(L"/srv/quizzes");
  settings.Load();
  EXPECT_EQ(settings.GetOutputSettings().GetMovieWidth(), 320);
  EXPECT_EQ(settings.GetDestinationSettings().GetOutputFolder(), L"/srv/quizzes");
}

TEST_F(SettingsObject, LoadReadsTheStoredValuesAndFixesThoseOutOfRange)
{
  using Read = std::function<long long(const CSettingsStandalone&)>;
  // The readers widen their results to long long so that ints, bools and the unsigned colour fit
  // one expected column; true compares as 1.
  const Read destination = [](const auto& s) { return s.GetDestinationSettings().GetDestinationType(); };
  const Read web = [](const auto& s) { return s.GetDestinationSettings().GetWebType(); };
  const Read flash = [](const auto& s) { return s.GetOutputSettings().GetFlashVersion(); };
  const Read lms = [](const auto& s) { return s.GetQuizSpecificSettings().GetLmsSettings()->GetLmsVersion(); };
  const Read edition = [](const auto& s) { return s.GetQuizSpecificSettings().GetLmsSettings()->GetScormEdition(); };
  const Read width = [](const auto& s) { return s.GetOutputSettings().GetMovieWidth(); };
  const Read frameRate = [](const auto& s) { return s.GetOutputSettings().GetFrameRate(); };
  const Read autoSize = [](const auto& s) { return s.GetOutputSettings().GetAutoSize(); };
  const Read html = [](const auto& s) { return s.GetOutputSettings().GetGenerateHtmlFile(); };
  const Read colour = [](const auto& s) { return s.GetOutputSettings().GetBackgroundColor(); };
  // Rows pair a stored value with what Load must make of it. An out-of-range value falls back
  // instead of being clamped: DestinationType 7 becomes 0, FlashVersion 7 and 9 both become 10,
  // and 8 stays. ScormEdition 3 becomes 0, although the value without a key is 1. AutoSize 2 reads
  // as true, hence 1. Numbers stored as text are parsed too, hex included: 0x1E is 16 + 14 = 30.
  const struct {
    const wchar_t* name;
    registry_store::DWORD number;
    const wchar_t* text;  // stored as REG_SZ instead of the number when set
    Read read;
    long long expected;
  } cases[] = {
      {L"DestinationType", 7, nullptr, destination, 0},
      {L"DestinationType", 3, nullptr, destination, 3},
      {L"WebType", 0xFFFFFFFF, nullptr, web, 0},
      {L"WebType", 2, nullptr, web, 2},
      {L"FlashVersion", 9, nullptr, flash, 10},
      {L"FlashVersion", 7, nullptr, flash, 10},
      {L"FlashVersion", 8, nullptr, flash, 8},
      {L"LmsVersion", 5, nullptr, lms, 0},
      {L"LmsVersion", 3, nullptr, lms, 3},
      {L"ScormEdition", 3, nullptr, edition, 0},
      {L"ScormEdition", 2, nullptr, edition, 2},
      {L"MovieWidth", 0, L"800", width, 800},
      {L"FrameRate", 0, L"0x1E", frameRate, 30},
      {L"AutoSize", 2, nullptr, autoSize, 1},
      {L"GenerateHtmlFile", 0, nullptr, html, 0},
      {L"BackgroundColor", 0x00FF00, nullptr, colour, 0x00FF00},
  };
  for (const auto& c : cases) {
    // Fresh hives for each row, so that a value stored for one row cannot be read in the next.
    const testsupport::ScratchHives hives;
    // When text is set the number column is ignored: the MovieWidth row holds 0 but must read 800.
    if (c.text)
      WriteString(key_, c.name, c.text);
    else
      WriteDword(key_, c.name, c.number);
    CSettingsStandalone settings;
    settings.Load();
    EXPECT_EQ(c.read(settings), c.expected) << c.name << " " << c.number << (c.text ? c.text : L"");
  }
}

TEST_F(SettingsObject, DebugModeComesFromTheMachineHive)
{
  // Any nonzero number counts as on, so 2 gives true. The first row stores nothing and must read
  // the same as a stored 0.
  const struct {
    bool stored;
    registry_store::DWORD value;
    bool expected;
  } cases[] = {{false, 0, false}, {true, 0, false}, {true, 2, true}, {true, 1, true}};
  for (const auto& c : cases) {
    const testsupport::ScratchHives hives;
    if (c.stored) WriteDebugMode(c.value);
    CSettingsStandaloneFree settings;
    settings.Load();
    EXPECT_EQ(settings.IsDebugMode(), c.expected) << c.stored << " " << c.value;
  }
}

TEST_F(SettingsObject, AQuizWithItsOwnSettingsKeepsItsLmsKindUntilReset)
{
  // The stored kind 2 differs both from the file's kind (blackboard, read as 3) and from the
  // default 0, so each check below shows which source won.
  WriteDword(key_, L"LmsVersion", 2);
  WriteDword(key_, L"ScormEdition", 0);
  CSettingsStandalone settings;
  // The quiz file is read before Load, so the registry's 2 has the chance to overwrite the file's
  // 3 and must not take it.
  ASSERT_TRUE(settings.GetQuizSpecificSettings().LoadFromFile(QuizFileWithLms("blackboard")));
  settings.Load();
  EXPECT_EQ(settings.GetQuizSpecificSettings().GetLmsSettings()->GetLmsVersion(), 3);

  // No second Load follows: the reset alone has to bring back the stored kind 2 and edition 0, not
  // the defaults 0 and 1.
  settings.ResetQuizSpecificSettings();
  EXPECT_FALSE(settings.GetQuizSpecificSettings().IsLoadedFromFile());
  EXPECT_EQ(settings.GetQuizSpecificSettings().GetLmsSettings()->GetLmsVersion(), 2);
  EXPECT_EQ(settings.GetQuizSpecificSettings().GetLmsSettings()->GetScormEdition(), 0);
}

TEST_F(SettingsObject, SavedValuesLoadBackWithTheirTypes)
{
  // The values checked under the publish key below are set away from their defaults, for example
  // width 640 against 720 and GenerateHtmlFile false against true. A value that Save or Load
  // dropped would come back as its default and fail.
  CSettingsStandalone saved;
  saved.GetDestinationSettings().SetOutputFolder(L"/srv/quizzes");
  saved.GetDestinationSettings().SetDestinationType(2);
  saved.GetDestinationSettings().SetWebType(1);
  auto& output = saved.GetOutputSettings();
  output.SetBackgroundColor(0x123456);
  output.SetAutoSize(true);
  output.SetFrameRate(12);
  output.SetGenerateExeFile(true);
  output.SetGenerateHtmlFile(false);
  output.SetGenerateXHtmlFile(true);
  output.SetMovieHeight(480);
  output.SetMovieWidth(640);
  output.SetZipFiles(true);
  output.SetFlashVersion(8);
  output.SetShowCorrectAnswers(true);
  saved.GetQuizSpecificSettings().GetLmsSettings()->SetLmsVersion(1);
  saved.GetQuizSpecificSettings().GetLmsSettings()->SetScormEdition(2);
  saved.GetCompressionSettings().SetAudioBitrateIndex(0);
  saved.Save();

  // The comparison goes through std::wstring because comparing two wide character pointers would
  // compare addresses, not text.
  for (const wchar_t* name : kPublishValues)
    EXPECT_EQ(ValueType(key_, name), name == std::wstring(L"OutputFolder") ? win32::REG_SZ : win32::REG_DWORD) << name;
  // Save also records the output folder in the options key, as the first item of its folder list,
  // outside the publish key.
  EXPECT_EQ(publish_tests::StringValue(publish::GetOptionsRegistryKey() + L"\\Folders\\Item0", L"Path"),
            L"/srv/quizzes");

  CSettingsStandalone loaded;
  loaded.Load();
  EXPECT_EQ(loaded.GetDestinationSettings().GetOutputFolder(), L"/srv/quizzes");
  EXPECT_EQ(loaded.GetDestinationSettings().GetDestinationType(), 2);
  EXPECT_EQ(loaded.GetDestinationSettings().GetWebType(), 1);
  const auto& read = loaded.GetOutputSettings();
  EXPECT_EQ(read.GetBackgroundColor(), 0x123456u);
  EXPECT_TRUE(read.GetAutoSize());
  EXPECT_EQ(read.GetFrameRate(), 12);
  EXPECT_TRUE(read.GetGenerateExeFile());
  EXPECT_FALSE(read.GetGenerateHtmlFile());
  EXPECT_TRUE(read.GetGenerateXHtmlFile());
  EXPECT_EQ(read.GetMovieHeight(), 480);
  EXPECT_EQ(read.GetMovieWidth(), 640);
  EXPECT_TRUE(read.GetZipFiles());
  EXPECT_EQ(read.GetFlashVersion(), 8);
  // Set to true before Save yet false here: this option is not carried from one object to the
  // next.
  EXPECT_FALSE(read.GetShowCorrectAnswers());
  EXPECT_EQ(loaded.GetQuizSpecificSettings().GetLmsSettings()->GetLmsVersion(), 1);
  EXPECT_EQ(loaded.GetQuizSpecificSettings().GetLmsSettings()->GetScormEdition(), 2);
  // Index 0 reads back as a bitrate of 32. With nothing stored the bitrate is 96, as the edition's
  // test below expects, so 32 proves that the index was saved.
  EXPECT_EQ(loaded.GetCompressionSettings().GetAudioBitrate(), 32u);
}

TEST_F(SettingsObject, EditionSavesOnlyTheFourCommonValues)
{
  CSettingsStandaloneFree settings;
  settings.GetDestinationSettings().SetOutputFolder(L"/srv/quizzes");
  settings.GetDestinationSettings().SetDestinationType(3);
  settings.GetOutputSettings().SetBackgroundColor(0x000080);
  settings.GetOutputSettings().SetFrameRate(30);
  // Frame rate and bitrate index are changed so that the checks after the second Load can show
  // they were not kept.
  settings.GetCompressionSettings().SetAudioBitrateIndex(0);
  settings.Save();

  for (const wchar_t* name : kPublishValues) {
    const std::wstring value = name;
    // WebType counts as common because it is written, even though the edition loads it back as 0
    // whatever is stored.
    const bool common = value == L"OutputFolder" || value == L"DestinationType" || value == L"WebType" ||
                        value == L"BackgroundColor";
    // ValueType gives 0 for a value that is absent, so the test holds both ways: common values
    // must exist and the others must not.
    EXPECT_EQ(ValueType(key_, name) != 0, common) << value;
  }
  EXPECT_EQ(ValueType(publish::GetCompressionRegistryKey(), L"AudioBitrate"), 0u);

  // A new object sees only what was stored: destination 3 and the colour return, while frame rate
  // 30 falls back to 24 and the bitrate to 96.
  CSettingsStandaloneFree next;
  next.Load();
  EXPECT_EQ(next.GetOutputSettings().GetFrameRate(), 24);
  EXPECT_EQ(next.GetDestinationSettings().GetDestinationType(), 3);
  EXPECT_EQ(next.GetOutputSettings().GetBackgroundColor(), 0x000080u);
  EXPECT_EQ(next.GetCompressionSettings().GetAudioBitrate(), 96u);
}

TEST_F(SettingsObject, EditionTurnsToFlash8OnlyOnceAKeyExists)
{
  CSettingsStandaloneFree first;
  first.Load();
  EXPECT_EQ(first.GetOutputSettings().GetFlashVersion(), 10);
  // This Save creates the publish key, but FlashVersion is not among the values the edition
  // writes. The 8 read below therefore comes from the key's existence, not from a stored number.
  first.Save();

  CSettingsStandaloneFree next;
  next.Load();
  EXPECT_EQ(next.GetOutputSettings().GetFlashVersion(), 8);
}

TEST_F(SettingsObject, EditionLoadsAnyStoredWebTypeAsALocalFolder)
{
  // One stored 1, read by both classes: the base object returns 1 and the edition 0, so the
  // difference lies in loading, not in what was written.
  WriteDword(key_, L"WebType", 1);
  CSettingsStandalone base;
  base.Load();
  EXPECT_EQ(base.GetDestinationSettings().GetWebType(), 1);
  CSettingsStandaloneFree free;
  free.Load();
  EXPECT_EQ(free.GetDestinationSettings().GetWebType(), 0);
}

TEST_F(SettingsObject, FolderClearingIsAskedInEveryNewObject)
{
  CSettingsStandaloneFree settings;
  EXPECT_TRUE(settings.GetConfirmFolderClearing());
  settings.SetConfirmFolderClearing(false);
  EXPECT_FALSE(settings.GetConfirmFolderClearing());
  // Neither Save nor Load touches the flag in the object that holds it, and the next object starts
  // at true again, so switching the question off lasts only as long as the object does.
  settings.Save();
  settings.Load();
  EXPECT_FALSE(settings.GetConfirmFolderClearing());

  CSettingsStandaloneFree next;
  next.Load();
  EXPECT_TRUE(next.GetConfirmFolderClearing());
}

TEST_F(SettingsObject, AKeyThatCannotBeCreatedMakesSaveDoNothing)
{
  // A regular file cannot have children, so a hive path below blocker can be neither created nor
  // opened.
  scratch_.write("blocker", "a file where the hive's folder should be");
  {
    // The guard lives only inside this block. The checks after it look at the fixture's own hives
    // again and show that the failed saves wrote nothing there instead.
    const EnvironmentGuard hive("TESSALY_USER_HIVE", (scratch_.path() / "blocker" / "user.db").c_str());
    CSettingsStandalone base;
    CSettingsStandaloneFree free;
    base.GetOutputSettings().SetFrameRate(30);
    free.GetOutputSettings().SetFrameRate(30);
    EXPECT_NO_THROW(base.Save());
    EXPECT_NO_THROW(free.Save());
    // Load on the unreachable hive behaves as it does without a key: the object keeps its 30.
    EXPECT_NO_THROW(base.Load());
    EXPECT_EQ(base.GetOutputSettings().GetFrameRate(), 30);
  }
  EXPECT_EQ(ValueType(key_, L"FrameRate"), 0u);
  EXPECT_EQ(ValueType(key_, L"OutputFolder"), 0u);
}

TEST_F(SettingsObject, OutputFilePathJoinsOnlyOnePlainName)
{
  // A name holding a separator, or one that is just two dots, gives an empty path, as do an empty
  // name and an empty folder. Two dots as part of a longer name are harmless, so ..x passes, and a
  // folder that already ends in a slash gets no second one.
  const struct {
    std::wstring folder, name, expected;
  } cases[] = {
      {L"/srv/quizzes", L"Quiz 1", L"/srv/quizzes/Quiz 1"},
      {L"/srv/quizzes/", L"Quiz 1", L"/srv/quizzes/Quiz 1"},
      {L"/srv/quizzes", L"..x", L"/srv/quizzes/..x"},
      {L"/srv/quizzes", L"", L""},
      {L"/srv/quizzes", L"..", L""},
      {L"/srv/quizzes", L"../x", L""},
      {L"/srv/quizzes", L"a/b", L""},
      {L"/srv/quizzes", L"/etc", L""},
      {L"", L"Quiz 1", L""},
  };
  for (const auto& c : cases) {
    CSettingsStandaloneFree settings;
    settings.GetDestinationSettings().SetOutputFolder(c.folder);
    settings.GetQuizSpecificSettings().SetFileName(c.name);
    EXPECT_EQ(settings.GetOutputFilePath(), c.expected) << c.folder << " + " << c.name;
  }
}

TEST_F(SettingsObject, NamesFromAQuizFileArriveCleanedAndStayInsideTheOutputFolder)
{
  // Cleaning drops slashes, backslashes, outer spaces and a trailing dot, but keeps leading and
  // inner dots. So ../../etc/passwd becomes ....etcpasswd, a single name inside the output folder,
  // and a bare pair of dots becomes empty, which then gives an empty path.
  const struct {
    std::string stored;
    std::wstring name, path;
  } cases[] = {
      {"../x", L"..x", L"/srv/quizzes/..x"},
      {"..", L"", L""},
      {"../../etc/passwd", L"....etcpasswd", L"/srv/quizzes/....etcpasswd"},
      {"a\\..\\..\\b", L"a....b", L"/srv/quizzes/a....b"},
      {" /abs/path. ", L"abspath", L"/srv/quizzes/abspath"},
  };
  for (const auto& c : cases) {
    // The same file is rewritten for each row, so the object has to load it before the next round.
    const auto file = scratch_.write("q/settings.xml", "<settings><fileNamePublish>" + c.stored + "</fileNamePublish></settings>");
    CSettingsStandaloneFree settings;
    settings.GetDestinationSettings().SetOutputFolder(L"/srv/quizzes");
    ASSERT_TRUE(settings.GetQuizSpecificSettings().LoadFromFile(file.wstring())) << c.stored;
    EXPECT_EQ(settings.GetQuizSpecificSettings().GetFileName(), c.name) << c.stored;
    EXPECT_EQ(settings.GetOutputFilePath(), c.path) << c.stored;
  }
}

TEST_F(SettingsObject, PathSettingsAreTheProcessWideOnes)
{
  const CSettingsStandaloneFree settings;
  // Compares addresses, not contents: the object must hand out the shared instance itself, not an
  // equal copy.
  EXPECT_EQ(settings.GetPathSettings(), &publish::GetPathSettingsInstance());
}

}  // namespace
