// What the writer escapes comes back exactly through an independent XML parser (Debian's
// python3), and what XML cannot hold is dropped rather than breaking the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fastxml/xml_document.h"
#include "fastxml/xml_node.h"
#include "kmtutils/unicode.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

using fastxml::CXmlCDataSection;
using fastxml::CXmlFileDocument;
using fastxml::CXmlNodeElement;

// Prints, one a line, the hexadecimal UTF-8 bytes of every attribute value of every element
// and of each element's text, in document order.
const char kReadBack[] = R"(
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for e in root.iter():
    for name, value in e.attrib.items():
        print(value.encode('utf-8').hex())
    if e.tag == 'script':
        # The section sits on a line of its own, indented below its element.
        text = (e.text or '').removeprefix('\n\t\t').removesuffix('\n\t')
        print(text.encode('utf-8').hex())
)";

// Hexadecimal keeps a value with line breaks on one output line, and the lower-case digits match
// what Python's hex() prints.
std::string Hex(const std::wstring& text)
{
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The unsigned type keeps byte >> 4 within 0 to 15 for bytes above 0x7F: 0xE9 gives "e9".
  for (unsigned char byte : kmtutils::EncodeUtf8(text)) {
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

// Each value has a written and an expected form, which differ where a surrogate pair is joined or
// a control character is dropped. Tabs and line breaks must survive, which works because they are
// written as character references that a parser does not normalise.
TEST(FastXmlEscaping, ValuesComeBackThroughAnXmlParser)
{
  struct Case {
    std::wstring written;
    std::wstring read;
  };
  const std::vector<Case> values = {
      {L"\"quoted\" & 'single'", L"\"quoted\" & 'single'"},
      {L"<tag attr=\"v\">", L"<tag attr=\"v\">"},
      {L"tab\there\rcr\nlf\r\n", L"tab\there\rcr\nlf\r\n"},
      {L"smile \x1F600 and \xD83D\xDE00", L"smile \x1F600 and \x1F600"},
      {L"bell\x01 gone\x1F", L"bell gone"},
  };
  // The end marker appears inside a text, as the whole text and after an extra bracket; the last
  // text also ends in "]]", right before the section's own end.
  const std::vector<std::wstring> scripts = {
      L"if (a < b && b > c) { s = \"]]>\"; }",
      L"]]>",
      L"x]]]>y]]",
  };

  testsupport::ScratchFolder folder;
  const auto path = folder.path() / "escaped.xml";
  {
    CXmlFileDocument document(path.wstring());
    {
      // The root needs a block of its own: its destructor writes the end tag, which must reach the
      // document before Close.
      CXmlNodeElement root(L"root", document);
      for (const auto& value : values) {
        CXmlNodeElement item(L"item", root);
        item.SetAttributeString(L"v", value.written);
      }
      for (const auto& script : scripts) {
        CXmlNodeElement item(L"script", root);
        CXmlCDataSection text(script, item);
      }
    }
    document.Close();
  }

  std::string output;
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", kReadBack, path.string()}, &output), 0)
      << testsupport::ScratchFolder::read(path);
  std::string expected;
  // Attribute values come first and script texts second, the order in which the elements were
  // written and the script walks them.
  for (const auto& value : values) expected += Hex(value.read) + "\n";
  for (const auto& script : scripts) expected += Hex(script) + "\n";
  EXPECT_EQ(output, expected);
}

}  // namespace
