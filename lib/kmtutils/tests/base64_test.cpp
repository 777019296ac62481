#include "kmtutils/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kmtutils::Base64Decode;

TEST(Base64Decode, DecodesPaddedText)
{
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"QUJD", "ABC"},
      {"QUI=", "AB"},
      {"QQ==", "A"},
      {"QUJDRA==", "ABCD"},
      {"AP8=", std::string("\x00\xFF", 2)},
      {"+/+/", "\xFB\xFF\xBF"},
      {"////", "\xFF\xFF\xFF"},
      // Line breaks as the encoder writes them every 76 characters are skipped.
      {"QUJD\r\nREVG\r\n", "ABCDEF"},
      {"QUJD\nREVG", "ABCDEF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
}

TEST(Base64Decode, RejectsWhatIsNotPaddedBase64)
{
  const std::string cases[] = {
      "QUJ",         // length not a multiple of four
      "QUJDR",
      "QQ",          // unpadded
      "QUJ D",       // blank
      "QUJD\t",
      "QU-D",        // URL-safe alphabet is not this one
      "QU_D",
      "QUJ\xC3\xA9",  // non-ASCII
      std::string("QU\0D", 4),
      "Q===",        // padding where a digit is needed
      "====",
      "QQ=A",        // digit after padding
      "QQ==QUJD",    // data after padding
  };
  for (const auto& text : cases) EXPECT_EQ(Base64Decode(text), "") << testing::PrintToString(text);
}

}  // namespace
