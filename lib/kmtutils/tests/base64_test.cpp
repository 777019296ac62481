#include "kmtutils/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kmtutils::Base64Decode;
using kmtutils::Base64EncodeA;

TEST(Base64Encode, WrapsAfterEveryFullLine)
{
  const std::string line(76, 'A');
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF\xBF", "+/+/"},
      {std::string("\0\xFF", 2), "AP8="},
      {std::string(56, '\0'), std::string(72, 'A') + "AAA="},
      {std::string(57, '\0'), line + "\r\n"},
      {std::string(58, '\0'), line + "\r\n" + "AA=="},
      {std::string(114, '\0'), line + "\r\n" + line + "\r\n"},
      {std::string(116, '\0'), line + "\r\n" + line + "\r\n" + "AAA="},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64EncodeA(c.bytes), c.text) << c.bytes.size() << " bytes";
}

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
