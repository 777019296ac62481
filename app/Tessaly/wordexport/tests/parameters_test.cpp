// The exporter's state: what construction leaves and what SetParameters keeps.

#include <gtest/gtest.h>

#include "wordexport/word_exporter.h"

namespace {

// Checks the exporter's stored settings without writing a document: it is built from two null
// pointers, and only SetParameters and the getters are called on it. Points and attempts come from
// one text split at "####", whose shape decides whether they change at all.
TEST(WordExporterParameters, ANewExporterHasTheDefaultFontAndNoNumbers)
{
  const CWordExporter exporter(nullptr, nullptr);
  EXPECT_EQ(exporter.GetExporterFont(), L"Calibri");
  EXPECT_EQ(exporter.GetDefaultPoints(), 0);
  EXPECT_EQ(exporter.GetDefaultAttempts(), 0);
  EXPECT_EQ(exporter.GetTextWidth(), 0.0f);
  EXPECT_FALSE(exporter.IsShowAnswers());
  EXPECT_TRUE(exporter.GetMediaFolder().empty());
}

TEST(WordExporterParameters, KeepsTheTextsAndTheFlag)
{
  CWordExporter exporter(nullptr, nullptr);
  exporter.SetParameters(true, L"/out/quiz", L"Rivers", L"Passing score####80%", L"/work/media/", L"5####3");
  EXPECT_TRUE(exporter.IsShowAnswers());
  EXPECT_EQ(exporter.GetOutputPath(), L"/out/quiz");
  EXPECT_EQ(exporter.GetTitle(), L"Rivers");
  EXPECT_EQ(exporter.GetSettingsText(), L"Passing score####80%");
  EXPECT_EQ(exporter.GetMediaFolder(), L"/work/media/");
}

TEST(WordExporterParameters, DefaultsTextGivesPointsAndAttemptsOnlyInTwoParts)
{
  struct Case {
    const wchar_t* defaults;
    std::int32_t points, attempts;
  };
  // Hexadecimal is read after "0x", "0X" or "#", so "#1F" is 31, and a negative number is kept. An
  // unreadable part becomes 0 without spoiling the other: "x####7" gives 0 and 7.
  const Case cases[] = {
      {L"5####3", 5, 3},
      {L"0x10####-1", 16, -1},
      {L"#1F####0X2", 31, 2},
      {L"5", 0, 0},
      {L"5####3####1", 0, 0},
      {L"", 0, 0},
      {L"####", 0, 0},
      {L"x####7", 0, 7},
  };
  for (const Case& c : cases) {
    // A new exporter for each case, since a text of another shape would leave the previous case's
    // values standing.
    CWordExporter exporter(nullptr, nullptr);
    exporter.SetParameters(false, L"", L"", L"", L"", c.defaults);
    EXPECT_EQ(exporter.GetDefaultPoints(), c.points) << testing::PrintToString(std::wstring(c.defaults));
    EXPECT_EQ(exporter.GetDefaultAttempts(), c.attempts) << testing::PrintToString(std::wstring(c.defaults));
  }
}

TEST(WordExporterParameters, ADefaultsTextOfAnotherShapeKeepsTheEarlierValues)
{
  CWordExporter exporter(nullptr, nullptr);
  exporter.SetParameters(false, L"", L"", L"", L"", L"7####2");
  // One part, three parts and an empty text: on the same exporter, none may reset 7 and 2 to 0.
  for (const wchar_t* defaults : {L"9", L"1####2####3", L""}) {
    exporter.SetParameters(false, L"", L"", L"", L"", defaults);
    EXPECT_EQ(exporter.GetDefaultPoints(), 7);
    EXPECT_EQ(exporter.GetDefaultAttempts(), 2);
  }
}

}  // namespace
