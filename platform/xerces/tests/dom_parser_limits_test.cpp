// The shape limits of the secure parser: documents up to them parse, one step past them is
// refused while the text is read, with the limit named, whatever the encoding.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <string>

#include "xerces_platform/dom_parser.h"

namespace {

using xerces_platform::CParseError;
using xerces_platform::CParseLimits;
using xerces_platform::CSecureDomParser;
using Limit = CParseError::Limit;

std::string Nested(std::size_t levels)
{
  std::string xml;
  for (std::size_t i = 0; i < levels; ++i) xml += "<a>";
  for (std::size_t i = 0; i < levels; ++i) xml += "</a>";
  return xml;
}

// An element with `declarations` prefixes declared and `attributes` attributes, inside a parent.
std::string WithAttributes(std::size_t declarations, std::size_t attributes)
{
  std::string xml = "<r><e";
  for (std::size_t i = 0; i < declarations; ++i) xml += " xmlns:p" + std::to_string(i) + "='urn:p'";
  for (std::size_t i = 0; i < attributes; ++i) xml += " a" + std::to_string(i) + "=''";
  return xml + "/></r>";
}

// UTF-16LE with a byte-order mark: the limits hold on what Xerces reads, not on the bytes.
std::string Utf16LeBytes(const std::string& ascii)
{
  std::string out = "\xFF\xFE";
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

struct CLimitCase {
  const char* name;
  std::string xml;
  Limit refusedBy;  // none: the document parses
};

class SecureDomParserLimits : public testing::TestWithParam<CLimitCase> {};

TEST_P(SecureDomParserLimits, RefusesOnlyPastTheLimit)
{
  const CLimitCase& c = GetParam();
  CSecureDomParser parser;
  const auto document = parser.Parse(c.xml);
  if (c.refusedBy == Limit::none) {
    ASSERT_TRUE(document) << std::string(parser.Error().message.begin(), parser.Error().message.end());
    EXPECT_TRUE(parser.Error().empty());
    return;
  }
  EXPECT_FALSE(document);
  const CParseError& error = parser.Error();
  EXPECT_EQ(error.limit, c.refusedBy);
  EXPECT_TRUE(error.refused);
  EXPECT_GT(error.line, 0u);
  const std::u16string expected = c.refusedBy == Limit::depth
                                      ? u"elements are nested more than 256 levels deep"
                                      : u"an element has more than 256 attributes and namespace declarations";
  EXPECT_EQ(error.message, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SecureDomParserLimits,
    testing::Values(CLimitCase{"Depth256", Nested(256), Limit::none},
                    CLimitCase{"Depth257", Nested(257), Limit::depth},
                    CLimitCase{"Depth257InUtf16", Utf16LeBytes(Nested(257)), Limit::depth},
                    CLimitCase{"Depth100000", Nested(100000), Limit::depth},
                    CLimitCase{"Attributes256", WithAttributes(0, 256), Limit::none},
                    CLimitCase{"Attributes257", WithAttributes(0, 257), Limit::attributes},
                    CLimitCase{"DeclarationsAndAttributes256", WithAttributes(100, 156), Limit::none},
                    CLimitCase{"DeclarationsAndAttributes257", WithAttributes(100, 157), Limit::attributes},
                    CLimitCase{"Declarations257InUtf16", Utf16LeBytes(WithAttributes(257, 0)), Limit::attributes},
                    CLimitCase{"Declarations5000", WithAttributes(5000, 0), Limit::attributes}),
    [](const testing::TestParamInfo<CLimitCase>& info) { return std::string(info.param.name); });

TEST(SecureDomParserLimits, CallerLimitsReplaceTheDefaultsForLaterParses)
{
  CSecureDomParser parser;
  CParseLimits limits;
  limits.maxDepth = 3;
  limits.maxAttributes = 2;
  parser.SetLimits(limits);
  EXPECT_TRUE(parser.Parse(Nested(3)));
  EXPECT_FALSE(parser.Parse(Nested(4)));
  EXPECT_EQ(parser.Error().limit, Limit::depth);
  EXPECT_EQ(parser.Error().message, u"elements are nested more than 3 levels deep");
  EXPECT_TRUE(parser.Parse("<r a='' xmlns:p='urn:p'/>"));
  EXPECT_FALSE(parser.Parse("<r a='' b='' xmlns:p='urn:p'/>"));
  EXPECT_EQ(parser.Error().limit, Limit::attributes);

  // A document that fails for another reason names no limit, and the next parse starts clean.
  EXPECT_FALSE(parser.Parse("<r>"));
  EXPECT_EQ(parser.Error().limit, Limit::none);
  EXPECT_FALSE(parser.Error().refused);
  EXPECT_FALSE(parser.Parse("<!DOCTYPE r><r/>"));
  EXPECT_EQ(parser.Error().limit, Limit::none);
  EXPECT_TRUE(parser.Error().refused);
}

// Elements handed over during the parse count their depth from the document as well.
TEST(SecureDomParserLimits, HoldsWhileElementsAreHandedOver)
{
  CSecureDomParser parser;
  int handed = 0;
  parser.HandOverElements(1, [&](const xercesc::DOMElement&) { return ++handed, true; });
  EXPECT_TRUE(parser.Parse("<r><a/>" + Nested(255) + "</r>"));
  EXPECT_EQ(handed, 2);
  EXPECT_FALSE(parser.Parse("<r><a/>" + Nested(256) + "</r>"));
  EXPECT_EQ(parser.Error().limit, Limit::depth);
}

}  // namespace
