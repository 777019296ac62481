/*
 * Runs a table of text pairs through the comparison and checks only whether the result is empty,
 * not how a message is worded. The first text of a pair is passed as the expected one, the second
 * as the actual one.
 */
#include "xml_tree.h"

#include <gtest/gtest.h>

namespace {

using quizxml::testing::XmlTreeDifference;

// The round-trip tests rest on this comparison; it must see every real difference.
TEST(XmlTree, TellsEqualTreesFromDifferentOnes)
{
  struct Case {
    const char* what;
    std::string a;
    std::string b;
    bool equal;
  };
  // The last row has a second text that does not parse; the parse message is not empty, so it
  // counts as a difference.
  const Case cases[] = {
      {"attribute order", "<r a=\"1\" b=\"2\"/>", "<r b=\"2\" a=\"1\"/>", true},
      {"whitespace between elements", "<r><c/><d/></r>", "<r>\n  <c/>\n  <d/>\n</r>", true},
      {"prefix of a namespace", "<r xmlns=\"urn:x\"><c/></r>", "<p:r xmlns:p=\"urn:x\"><p:c/></p:r>", true},
      {"character reference", "<r>&#233;</r>", "<r>\xC3\xA9</r>", true},
      {"attribute value", "<r a=\"1\"/>", "<r a=\"2\"/>", false},
      {"missing attribute", "<r a=\"1\"/>", "<r/>", false},
      {"attribute namespace", "<r xmlns:p=\"urn:p\" p:a=\"1\"/>", "<r a=\"1\"/>", false},
      {"element namespace", "<r xmlns=\"urn:x\"/>", "<r xmlns=\"urn:y\"/>", false},
      {"element order", "<r><c/><d/></r>", "<r><d/><c/></r>", false},
      {"missing child", "<r><c/><d/></r>", "<r><c/></r>", false},
      {"extra child", "<r><c/></r>", "<r><c/><c/></r>", false},
      {"text", "<r><c>a</c></r>", "<r><c>b</c></r>", false},
      {"text whitespace", "<r><c>a</c></r>", "<r><c> a</c></r>", false},
      {"nested difference", "<r><c><d x=\"1\"/></c></r>", "<r><c><d x=\"2\"/></c></r>", false},
      {"not well-formed", "<r/>", "<r>", false},
  };
  for (const Case& c : cases) {
    const std::string difference = XmlTreeDifference(c.a, c.b);
    // EXPECT lets the remaining rows run after a failure. A difference that went unseen leaves the
    // message empty, so the row's description has to identify it.
    EXPECT_EQ(difference.empty(), c.equal) << c.what << ": " << difference;
  }
}

}  // namespace
