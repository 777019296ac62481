/*
 * Checks the text form of GUIDs, the swapping of their source and the shape of random ones.
 */
#include "kmtutils/guid.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <set>

namespace {

using namespace kmtutils;

TEST(GuidToStringTest, WritesTheBracedUpperCaseForm)
{
  // The last row has a leading zero in each group, so lost padding would show.
  const std::pair<GUID, std::wstring> rows[] = {
      {GUID{}, L"{00000000-0000-0000-0000-000000000000}"},
      {GUID{0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}},
       L"{D27CDB6E-AE6D-11CF-96B8-444553540000}"},
      {GUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
       L"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
      {GUID{0x0000000A, 0x00B0, 0x0C00, {0x0D, 0xE0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}},
       L"{0000000A-00B0-0C00-0DE0-0123456789AB}"},
  };
  for (const auto& [guid, expected] : rows) {
    std::wstring text = L"old";
    EXPECT_TRUE(GuidToString(guid, text));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(win32::ParseGuid(text), guid);
  }
}

TEST(CreateGuidStringTest, APinnedSourceGivesItsExactText)
{
  ScopedGuidSource pinned([] { return win32::MakeGuid("{12345678-9ABC-DEF0-1234-56789ABCDEF0}"); });
  std::wstring text;
  ASSERT_TRUE(CreateGuidString(text));
  EXPECT_EQ(text, L"{12345678-9ABC-DEF0-1234-56789ABCDEF0}");
}

TEST(CreateGuidStringTest, AFailingSourceLeavesTheTextAlone)
{
  // The empty optional stands for a source that cannot deliver, as when getrandom fails.
  ScopedGuidSource failing([] { return std::optional<GUID>(); });
  std::wstring text = L"kept";
  EXPECT_FALSE(CreateGuidString(text));
  EXPECT_EQ(text, L"kept");
}

TEST(CreateGuidStringTest, TheSystemSourceGivesDistinctRandomGuids)
{
  std::set<std::wstring> seen;
  for (int i = 0; i < 100; ++i) {
    std::wstring text;
    ASSERT_TRUE(CreateGuidString(text));
    // The 38 characters are 32 digits, four hyphens and two braces, which puts the version digit
    // at index 15 and the variant digit at 20.
    ASSERT_EQ(text.size(), 38u);
    EXPECT_EQ(text[15], L'4') << "version 4";
    EXPECT_NE(std::wstring(L"89AB").find(text[20]), std::wstring::npos) << "RFC 4122 variant";
    for (const wchar_t c : text) EXPECT_FALSE(std::iswlower(c));
    seen.insert(text);
  }
  // The set drops duplicates, so 100 entries mean that no two GUIDs were alike.
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
