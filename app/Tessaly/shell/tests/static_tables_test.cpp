/*
 * Pins the shell's fixed tables to literal values, so a changed, added or reordered entry fails a
 * test. Two tests read the arrays declared in static_tables.h directly; the third asks
 * kmtutils::LoadStringResource for texts by number, with and without a language.
 */
#include "shell/static_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kmtutils/string_resources.h>

namespace {

TEST(StaticTables, FlashVersionsInTheOrderOffered)
{
  // A wrong size ends this test here, so the indexing below cannot run past the table.
  ASSERT_EQ(kFlashVersions.size(), 2u);
  EXPECT_EQ(kFlashVersions[0].version, 8);
  EXPECT_EQ(kFlashVersions[0].key, L"FLASH_VERSION_8");
  EXPECT_EQ(kFlashVersions[1].version, 10);
  EXPECT_EQ(kFlashVersions[1].key, L"FLASH_VERSION_10");
}

TEST(StaticTables, QuizSettingsNamesInFileOrder)
{
  // The names are not unique: "description" stands at indexes 4 and 10, and the comparison keeps
  // both places.
  const std::vector<std::wstring> expected = {
      L"settings",    L"fileNamePublish",  L"online",        L"tags",         L"description", L"lms",
      L"version",     L"edition",          L"courseTitle",   L"lessonTitle",  L"description", L"keywords",
      L"courseIdentifier", L"courseCreator", L"reportStatus", L"scorm12",     L"scorm2004",   L"aicc",
      L"blackboard",  L"2",                L"3",             L"4"};
  EXPECT_EQ(std::vector<std::wstring>(kQuizSettingsNames.begin(), kQuizSettingsNames.end()), expected);
}

// The program's string table (resources/strings.txt), as the shell embeds it.
TEST(ProgramStringTable, HoldsTheMessagesPagesAndPositions)
{
  struct Case {
    unsigned id;
    std::wstring text;
  };
  // The last two rows expect an empty text, not a failure, for ids 99999 and 0.
  const Case cases[] = {
      {1018, L"Free Examora installation failed. Please uninstall Free Examora and install it again."},
      {212, L"/go/docs/examora/6.0"},
      {213, L"/go/forum"},
      {1020, L"/"},
      {1023, L"/go/support?p={PRODUCT}&v={VERSION}&os={OPERATING_SYSTEM}"},
      {1029, L"/go/community"},
      {364, L"117,179,122,12"},
      {365, L"224,279,141,12"},
      {369, L"118,143"},
      {99999, L""},
      {0, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(kmtutils::LoadStringResource(c.id), c.text) << c.id;
  // A language without a table of its own reads the US English one.
  EXPECT_EQ(kmtutils::LoadStringResource(1018, 1031), kmtutils::LoadStringResource(1018));
}

}  // namespace
