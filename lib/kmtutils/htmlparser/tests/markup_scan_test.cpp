/*
 * Holds ScanMarkup against RapidXml, whose verdict and node counts it has to match. A text is
 * copied into a terminated buffer, ScanMarkup runs over it and may overwrite characters, and
 * RapidXml then parses a copy of that marked buffer. Hand-picked and random texts take this path
 * through ExpectSameAsRapidXml. The last two tests check the marking and the depth limit directly,
 * without the parser.
 */
#include "markup_scan.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kmtutils::htmlparser::detail;

struct Counts {
  bool wellFormed = true;
  std::size_t elements = 0;
  std::size_t dataNodes = 0;
  std::size_t cdataNodes = 0;
};

// Counts everything below the node but not the node itself, so the document is left out: <a>x</a>
// gives one element and one data node.
void Count(const rapidxml::xml_node<wchar_t>& node, Counts& counts)
{
  for (const rapidxml::xml_node<wchar_t>* child = node.first_node(); child; child = child->next_sibling()) {
    if (child->type() == rapidxml::node_element) ++counts.elements;
    if (child->type() == rapidxml::node_data) ++counts.dataNodes;
    if (child->type() == rapidxml::node_cdata) ++counts.cdataNodes;
    Count(*child, counts);
  }
}

// What RapidXml itself makes of the marked buffer.
Counts RapidXmlCounts(std::vector<wchar_t> buffer)
{
  Counts counts;
  // An xml_document holds its first memory pool inside itself and is large, so it goes on the
  // heap.
  auto document = std::make_unique<rapidxml::xml_document<wchar_t>>();
  try {
    // RapidXml parses in place and its nodes point into the buffer. That is why the buffer is
    // taken by value and must outlive the call to Count.
    document->parse<rapidxml::parse_no_entity_translation>(buffer.data());
  } catch (const rapidxml::parse_error&) {
    counts.wellFormed = false;
    return counts;
  }
  Count(*document, counts);
  return counts;
}

void ExpectSameAsRapidXml(const std::wstring& text)
{
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(0);
  const ScanResult scan = ScanMarkup(buffer.data(), 1000);
  // The comparison below would take a scan stopped by depth for malformed markup. The limit of
  // 1000 is far off: a random text has <r> and at most 14 pieces, so at most 15 levels.
  ASSERT_NE(scan.status, ScanStatus::kTooDeep);
  const Counts parsed = RapidXmlCounts(buffer);
  ASSERT_EQ(scan.status == ScanStatus::kWellFormed, parsed.wellFormed) << testing::PrintToString(text);
  if (!parsed.wellFormed) return;
  EXPECT_EQ(scan.elements, parsed.elements) << testing::PrintToString(text);
  EXPECT_EQ(scan.dataNodes, parsed.dataNodes) << testing::PrintToString(text);
  EXPECT_EQ(scan.cdataNodes, parsed.cdataNodes) << testing::PrintToString(text);
}

TEST(MarkupScan, AgreesWithRapidXmlOnHandPickedMarkup)
{
  const wchar_t* samples[] = {
      L"<a>x</a>",
      L"<a> <b/> </a>",
      L"<a>\t\n<b x='1' y = \"2\" >t</b ></a>",
      L"<a><!-- <b> --><?pi <c> ?><?xml version=\"1.0\"?><![CDATA[<d>]]></a>",
      L"<!DOCTYPE a [<!ELEMENT a ANY> [nested] ]><a/>",
      L"<!other stuff><a></x>",
      L"\xEF\xBB\xBF<a/>",
      L"<a><</a>",
      L"<a b></a>",
      L"<a b=c></a>",
      L"<a/ >",
      L"<a><!-x></a>",
      L"<a><![CDAT[x]></a>",
      L"<a><!DOCTYPEx></a>",
      L"<a>text",
      L"<a></a>trailing",
      L"<a></a><b></b>",
      L"<a x=\"1\"y=\"2\"></a>",
      L"<a></ a>",
      L"<a></a b>",
  };
  for (const wchar_t* sample : samples) ExpectSameAsRapidXml(sample);
}

TEST(MarkupScan, AgreesWithRapidXmlOnRandomMarkup)
{
  // Pieces that reach every branch of both grammars, glued at random.
  const std::vector<std::wstring> pieces = {
      L"<",   L">",     L"/",  L"</",   L"/>",   L"a",   L"b", L" ", L"\n", L"=",       L"\"",        L"'",
      L"x=",  L"x='1'", L"?",  L"<?",   L"?>",   L"!",   L"<!", L"--", L"-->", L"<!--",  L"<![CDATA[", L"]]>",
      L"]",   L"[",     L"<!DOCTYPE ", L"<a>", L"</a>", L"<b/>", L"text", L"&amp;", L"\t", L"<p x=\"y\">", L"xml ",
  };
  // The fixed seed repeats the same texts on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 random(20240613);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 14);
  for (int round = 0; round < 20000; ++round) {
    std::wstring text = L"<r>";
    for (int i = length(random); i > 0; --i) text += pieces[pick(random)];
    if (round % 2 == 0) text += L"</r>";
    ExpectSameAsRapidXml(text);
    // A failed ASSERT only leaves the helper, so the loop has to stop itself after the first
    // mismatch.
    if (HasFatalFailure()) return;
  }
}

TEST(MarkupScan, MarksOnlyWhiteSpaceRunsOfContent)
{
  std::wstring text = L"<a x = '1'> <b> t </b>\n</a> ";
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(0);
  ASSERT_EQ(ScanMarkup(buffer.data(), 10).status, ScanStatus::kWellFormed);
  // Blanks inside the tag, around t and after the root element must stay as they are.
  std::wstring expected = text;
  expected[11] = kNeutralChar;  // before <b>
  expected[22] = kNeutralChar;  // before </a>
  EXPECT_EQ(std::wstring(buffer.data()), expected);
}

TEST(MarkupScan, StopsAtTheDepthLimit)
{
  std::wstring text = L"<a><a><a></a></a></a>";
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(0);
  EXPECT_EQ(ScanMarkup(buffer.data(), 3).status, ScanStatus::kWellFormed);
  // Three nested elements pass a limit of 3 and fail at 2, so the limit itself is still allowed.
  // The buffer can be scanned twice because it has no white space to mark.
  EXPECT_EQ(ScanMarkup(buffer.data(), 2).status, ScanStatus::kTooDeep);
}

}  // namespace
