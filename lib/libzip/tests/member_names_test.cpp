/*
 * Pins how member names are encoded, decoded, checked and compared. Tables of cases and single
 * expectations call the four functions directly, with no archive involved. Both kinds of separator
 * are accepted on the way in, and names are stored with a forward slash.
 */
#include "libzip/member_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace libzip;

TEST(MemberNames, StoredAsUtf8AndReadByTheFlag)
{
  struct Case {
    std::wstring name;
    std::string stored;
    // Differs from name only where a backslash was stored as a slash.
    std::wstring read_back;
  };
  const Case cases[] = {
      {L"quiz.xml", "quiz.xml", L"quiz.xml"},
      {L"media\\a.png", "media/a.png", L"media/a.png"},
      {L"Pr\u00FCfung/\u00F1.txt", "Pr\xC3\xBC" "fung/\xC3\xB1.txt", L"Pr\u00FCfung/\u00F1.txt"},
      {L"\U0001F600.bin", "\xF0\x9F\x98\x80.bin", L"\U0001F600.bin"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeMemberName(c.name), c.stored);
    EXPECT_EQ(DecodeMemberName(c.stored, kUtf8NameFlag), c.read_back);
  }
  // Without the flag the same bytes are code page 437; with it, broken UTF-8 becomes U+FFFD.
  EXPECT_EQ(DecodeMemberName("\x81\xE1.txt", 0), L"\u00FC\u00DF.txt");
  // The two UTF-8 bytes of one letter, C3 and BC, come out as two box-drawing characters, U+251C
  // and U+255D.
  EXPECT_EQ(DecodeMemberName("Pr\xC3\xBC", 0), L"Pr\u251C\u255D");
  EXPECT_EQ(DecodeMemberName("a\xFF.txt", kUtf8NameFlag), L"a\uFFFD.txt");
}

// Dots count only when they are a whole part, so "..a/b.." passes; one trailing slash is allowed,
// while "folder//" has an empty part. The explicit length 3 keeps the NUL inside the last name.
TEST(MemberNames, OnlyRelativeNamesWithoutDotPartsAreSafe)
{
  struct Case {
    std::wstring name;
    bool safe;
  };
  const Case cases[] = {
      {L"quiz.xml", true},
      {L"media/a b.png", true},
      {L"media\\sub\\a.png", true},
      {L"folder/", true},
      {L"..a/b..", true},
      {L"", false},
      {L"/etc/passwd", false},
      {L"\\share\\x", false},
      {L"../x", false},
      {L"a/../../x", false},
      {L"a\\..\\x", false},
      {L"./x", false},
      {L"a//b", false},
      {L"a/./b", false},
      {L"..", false},
      {L"C:x", false},
      {L"c:/windows/x", false},
      {L"folder//", false},
      {std::wstring(L"a\0b", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeMemberName(c.name), c.safe) << testing::PrintToString(c.name);
}

TEST(MemberNames, LookupKeyIgnoresCaseAndSeparatorKind)
{
  EXPECT_EQ(MemberLookupKey(L"Media\\Bild.PNG"), MemberLookupKey(L"media/bild.png"));
  EXPECT_EQ(MemberLookupKey(L"\u00DCBER/\u00C9T\u00C9"), MemberLookupKey(L"\u00FCber/\u00E9t\u00E9"));
  // Simple folding only: sharp s does not become "ss".
  EXPECT_NE(MemberLookupKey(L"stra\u00DFe"), MemberLookupKey(L"strasse"));
  // A trailing space is part of the key.
  EXPECT_NE(MemberLookupKey(L"a.txt"), MemberLookupKey(L"a.txt "));
}

}  // namespace
