// The fixed numbering of older quick-access lists.
#include <gtest/gtest.h>

#include "mainframe/main_frame.h"

namespace {

TEST(MainFrameLegacyIds, KnownNumbersGiveTheirIdentifiers)
{
  const std::pair<int, const wchar_t*> cases[] = {
      {40001, L"newBtnId"},       {40018, L"pasteBtnId"},   {40021, L"multresponseBtnId"},
      {40033, L"pickManyBtnId"},  {40041, L"multchoicetextSurveyBtnId"},
      {40050, L"supportBtnId"},   {40053, L"gotoSiteBtnId"}, {40054, L"aboutBtnId"},
  };
  for (const auto& [id, name] : cases)
    EXPECT_EQ(mainframe::GetLegacyControlName(id), name) << id;
}

TEST(MainFrameLegacyIds, NumbersOutsideTheTableGiveNothing)
{
  int known = 0;
  // The scan starts below the first known number and ends above the last, so an entry added just
  // outside the range changes the count too.
  for (int id = 39990; id <= 40070; ++id)
    if (!mainframe::GetLegacyControlName(id).empty())
      ++known;
  // The span 40001 to 40054 has 54 numbers; without the gaps 40051 and 40052, 52 remain. Adding or
  // dropping an entry fails here.
  EXPECT_EQ(known, 52);
  for (const int id : {0, -1, 40000, 40051, 40052, 40055, 50000})
    EXPECT_EQ(mainframe::GetLegacyControlName(id), L"") << id;
}

}  // namespace
