/*
 * Exercises the XML tree from end to end: documents are loaded from strings and files or built in
 * code, then checked through node accessors, a canonical dump or the exact text written back.
 * Failure shows in two ways, and the tests keep them apart: input that does not parse or cannot be
 * read makes a load return false, while a broken rule of the tree raises CXmlException, whose
 * message MessageOf turns into a comparable string. A document accepts one root only, so most
 * checks start from a new document. Attribute maps and nodes are also tested on their own, without
 * a document around them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "kmtutils/unicode.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/xml_shapes.h"
#include "tree_dump.h"
#include "win32/constants.h"
#include "xmldoc/xml_document.h"

namespace {

using xmldoc::CXmlAttributeMap;
using xmldoc::CXmlDocument;
using xmldoc::CXmlException;
using xmldoc::CXmlNode;
using xmldoc_test::Dump;

// The message of the CXmlException the action raises, or a note that it raised none.
std::wstring MessageOf(const std::function<void()>& action)
{
  // Only CXmlException is turned into text. Another exception type passes through to the test
  // framework and fails the test, so a wrong kind of error cannot be mistaken for a wrong message.
  try {
    action();
  } catch (const CXmlException& e) {
    return e.GetMessage();
  }
  // This text equals none of the expected messages, so an action that finishes quietly fails the
  // comparison and says why.
  return L"(no CXmlException)";
}

TEST(XmlDocument, FailuresRaiseTheirTexts)
{
  struct Case {
    const char* what;
    std::function<void()> action;
    std::wstring message;
  };
  // Each action builds its own document or node, so no case depends on what an earlier one left
  // behind. The setup runs inside the action as well, which means a setup step that raised a
  // different message would also show up as a mismatch.
  const Case cases[] = {
      {"second CreateRootNode",
       [] {
         auto d = CXmlDocument::Create(false);
         d->CreateRootNode(L"a");
         d->CreateRootNode(L"b");
       },
       L"Root node already exists"},
      {"SetRootNode over a root",
       [] {
         auto d = CXmlDocument::Create(false);
         d->CreateRootNode(L"a");
         d->SetRootNode(CXmlNode::Create(L"b"));
       },
       L"Root node already exists"},
      {"load into a loaded document",
       [] {
         auto d = CXmlDocument::Create(false);
         d->LoadXml(L"<a/>");
         // The second text is well-formed on purpose: the failure has to come from the root
         // already present, not from parsing.
         d->LoadXml(L"<b/>");
       },
       L"Root node already exists"},
      {"GetRootNode without root", [] { CXmlDocument::Create(false)->GetRootNode(); }, L"Root node doesn't exist"},
      {"second CDATA section made",
       [] {
         auto n = CXmlNode::Create(L"a");
         n->CreateCDataSection(L"1");
         n->CreateCDataSection(L"2");
       },
       L"Only one CDATA node is supported"},
      {"second CDATA section loaded",
       [] { CXmlDocument::Create(false)->LoadXml(L"<a><![CDATA[1]]><![CDATA[2]]></a>"); },
       L"Only one CDATA node is supported"},
      {"declaration without root", [] { CXmlDocument::Create(false)->GetXml(true); }, L"Failed to reformat xml"},
      {"element name that is no XML name",
       [] {
         auto d = CXmlDocument::Create(false);
         // The tree takes the name unchecked and the writer puts it out as it is. The result is
         // "<a b/>", where b reads as an attribute without a value, so the written text does not
         // parse and GetXml raises.
         d->CreateRootNode(L"a b");
         d->GetXml(false);
       },
       L"Failed to reformat xml"},
      {"CDATA text that would end the section early",
       [] {
         auto d = CXmlDocument::Create(false);
         // Written out, this becomes "<![CDATA[x]]>y]]>". The section ends after x, and the rest
         // holds a bare "]]>", which XML does not allow in character data.
         d->CreateRootNode(L"a")->CreateCDataSection(L"x]]>y");
         d->GetXml(false);
       },
       L"Failed to reformat xml"},
      {"HRESULT text", [] { throw CXmlException::FromHresult(win32::E_OUTOFMEMORY); },
       L"Failed HRESULT: 0x8007000e"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MessageOf(c.action), c.message) << c.what;
}

TEST(XmlDocument, FailedLoadLeavesTheDocumentAsItWas)
{
  auto document = CXmlDocument::Create(false);
  // Mismatched tags, an empty string and text without an element are all parse failures, so they
  // return false instead of raising.
  EXPECT_FALSE(document->LoadXml(L"<a><b></a>"));
  EXPECT_FALSE(document->LoadXml(L""));
  EXPECT_FALSE(document->LoadXml(L"plain text"));
  EXPECT_FALSE(document->HasRootNode());

  // A load that fails while building the tree sets no root, and one set before stays.
  EXPECT_THROW(document->LoadXml(L"<a><b><![CDATA[1]]><![CDATA[2]]></b></a>"), CXmlException);
  EXPECT_FALSE(document->HasRootNode());
  // The pointer is kept so that the last check compares identity: the document must still hold
  // this very node, not an equal one built anew.
  const auto root = document->CreateRootNode(L"kept");
  EXPECT_THROW(document->LoadXml(L"<other/>"), CXmlException);
  EXPECT_EQ(document->GetRootNode(), root);
}

TEST(XmlDocument, LoadReadsTextByTheWhiteSpaceRule)
{
  struct Case {
    bool preserveWhiteSpace;
    std::wstring xml;
    std::wstring rootText;
    unsigned children;
  };
  // Without preservation, blank pieces of text are dropped and a later piece replaces an earlier
  // one, so "x", a comment and "y" give "y". A piece that is not blank keeps its outer spaces, as
  // " x " shows. With preservation, these cases yield text only where it is the sole content of
  // the element: "  " survives alone, but a comment or a child beside the text leaves it empty.
  const Case cases[] = {
      {false, L"<a>x<!--c-->y</a>", L"y", 0},
      {false, L"<a>x<?pi?>y</a>", L"y", 0},
      {false, L"<a>  </a>", L"", 0},
      {false, L"<a>\n  <b/>\n  <c/>\n</a>", L"", 2},
      {false, L"<a> x <b/></a>", L" x ", 1},
      {true, L"<a>  </a>", L"  ", 0},
      {true, L"<a>\n  <b/>\n</a>", L"", 1},
      {true, L"<a>x<!--c-->y</a>", L"", 0},
      {true, L"<a>only</a>", L"only", 0},
      {false, L"<a>&lt;&#65;&amp;</a>", L"<A&", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.xml) + (c.preserveWhiteSpace ? " preserved" : ""));
    auto document = CXmlDocument::Create(c.preserveWhiteSpace);
    ASSERT_TRUE(document->LoadXml(c.xml));
    EXPECT_EQ(document->GetRootNode()->GetText(), c.rootText);
    EXPECT_EQ(document->GetRootNode()->GetChildCount(), c.children);
  }
}

TEST(XmlDocument, LoadTakesNamesNamespacesAndAttributesFromTheText)
{
  auto document = CXmlDocument::Create(false);
  // The default namespace urn:d reaches the unprefixed child slide but not the unprefixed
  // attributes b and id, which XML places in no namespace. Declarations stay in the attribute list
  // as ordinary entries, in the order of the text.
  ASSERT_TRUE(document->LoadXml(
      L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- lead -->\n"
      L"<q:quiz xmlns:q=\"urn:q\" xmlns=\"urn:d\" b=\"2\" q:a=\"1\"><slide id=\"\u00E9\"/><x:n xmlns:x=\"urn:x\"/></q:quiz>"));
  // The text is taken as it is; the declared encoding does not re-decode it.
  EXPECT_EQ(Dump(*document->GetRootNode()),
            L"<q:quiz> ns=[urn:q] text=[]\n"
            L"  @xmlns:q=[urn:q] ns=[http://www.w3.org/2000/xmlns/]\n"
            L"  @xmlns=[urn:d] ns=[http://www.w3.org/2000/xmlns/]\n"
            L"  @b=[2] ns=[]\n"
            L"  @q:a=[1] ns=[urn:q]\n"
            L"  <slide> ns=[urn:d] text=[]\n"
            L"    @id=[\u00E9] ns=[]\n"
            L"  <x:n> ns=[urn:x] text=[]\n"
            L"    @xmlns:x=[urn:x] ns=[http://www.w3.org/2000/xmlns/]\n");
}

TEST(XmlDocument, LoadStopsAtTheFirstNul)
{
  auto document = CXmlDocument::Create(false);
  // The length is given because construction from a bare literal would itself stop at the NUL.
  // Here 4 characters of markup, the NUL and 7 more make 12, and what precedes the NUL is a
  // complete document.
  EXPECT_TRUE(document->LoadXml(std::wstring(L"<a/>\0garbage", 12)));
  // Cut at the NUL, only "<a>" remains. It is never closed, so the load fails.
  EXPECT_FALSE(CXmlDocument::Create(false)->LoadXml(std::wstring(L"<a>\0</a>", 8)));
}

// Deep nesting from outside is refused rather than allowed to exhaust the stack.
TEST(XmlDocument, NestingIsLimited)
{
  const auto nested = [](unsigned depth) {
    std::wstring xml;
    for (unsigned i = 0; i < depth; ++i)
      xml += L"<a>";
    for (unsigned i = 0; i < depth; ++i)
      xml += L"</a>";
    return xml;
  };
  // The root counts as level 1, so 256 nested elements sit exactly on the limit, for reading as
  // well as for writing.
  auto deepest = CXmlDocument::Create(false);
  ASSERT_TRUE(deepest->LoadXml(nested(256)));
  std::wstring golden;
  // The innermost element is empty and is written as "<a/>", which leaves 255 start tags and 255
  // end tags around it, each on its own line.
  for (unsigned i = 0; i < 255; ++i)
    golden += L"<a>\n";
  golden += L"<a/>";
  for (unsigned i = 0; i < 255; ++i)
    golden += L"\n</a>";
  EXPECT_EQ(deepest->GetXml(false), golden);

  // 257 is the first depth past the limit. 20000 checks that refusal also holds for input far
  // deeper than the tree could ever take.
  for (unsigned depth : {257u, 20000u}) {
    auto document = CXmlDocument::Create(false);
    EXPECT_EQ(MessageOf([&] { document->LoadXml(nested(depth)); }), L"Elements nested too deeply") << depth;
    EXPECT_FALSE(document->HasRootNode());
  }

  auto built = CXmlDocument::Create(false);
  auto node = built->CreateRootNode(L"a");
  // The root plus 256 added children make 257 levels. AddChild sets no limit of its own here; the
  // depth is checked when the tree is written.
  for (unsigned i = 1; i < 257; ++i)
    node = node->AddChild(L"a");
  EXPECT_EQ(MessageOf([&] { built->GetXml(false); }), L"Elements nested too deeply");
}

// Hostile shapes: long sibling and comment lists read in linear time; an element with too
// many attributes or namespace declarations, and nesting past the tree's limit, are refused
// while the text is read, before a DOM of that size exists.
class XmlDocumentShapes : public testing::TestWithParam<testsupport::XmlShapeCase> {};

TEST_P(XmlDocumentShapes, ReadInLinearTimeOrRefusedAtOnce)
{
  const testsupport::XmlShapeCase& c = GetParam();
  const std::string xml = testsupport::MakeXmlShape(c.shape, c.count, "r", "urn:shape");
  auto document = CXmlDocument::Create(false);
  switch (c.shape) {
  case testsupport::XmlShape::Siblings:
    // The shapes are generated as UTF-8 bytes, while LoadXml takes wide text.
    ASSERT_TRUE(document->LoadXml(kmtutils::DecodeUtf8(xml)));
    EXPECT_EQ(document->GetRootNode()->GetChildCount(), c.count);
    EXPECT_EQ(document->GetRootNode()->GetChild(c.count - 1)->GetName(), L"a");
    break;
  case testsupport::XmlShape::Comments:
    ASSERT_TRUE(document->LoadXml(kmtutils::DecodeUtf8(xml)));
    // Comments leave no nodes in the tree, however many there are.
    EXPECT_EQ(document->GetRootNode()->GetChildCount(), 0u);
    break;
  case testsupport::XmlShape::NamespaceDeclarations:
  case testsupport::XmlShape::Attributes:
    // Namespace declarations count towards the same limit as other attributes, so both shapes end
    // in the same message.
    EXPECT_EQ(MessageOf([&] { document->LoadXml(kmtutils::DecodeUtf8(xml)); }), L"Too many attributes");
    EXPECT_FALSE(document->HasRootNode());
    break;
  case testsupport::XmlShape::Nesting:
    EXPECT_EQ(MessageOf([&] { document->LoadXml(kmtutils::DecodeUtf8(xml)); }), L"Elements nested too deeply");
    EXPECT_FALSE(document->HasRootNode());
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, XmlDocumentShapes, testing::ValuesIn(testsupport::kXmlShapeCases),
                         [](const testing::TestParamInfo<testsupport::XmlShapeCase>& info) {
                           // The framework requires these suffixes to be unique and free of spaces
                           // and punctuation, which binds the names in the case table.
                           return std::string(info.param.name);
                         });

// The most attributes an outside element may carry still load, in the order of the text; a
// tree built in code may carry more and still writes.
TEST(XmlDocument, AttributesUpToTheLimitLoadInOrder)
{
  // The declaration takes one of the 256 places, leaving 255 for the loop. Names run down from
  // a254 to a0 while values run up from 0, so a list sorted by name would not pass for one in text
  // order.
  std::wstring xml = L"<r xmlns:p='urn:p'";
  for (int i = 0; i < 255; ++i)
    xml += L" a" + std::to_wstring(254 - i) + L"='" + std::to_wstring(i) + L"'";
  auto document = CXmlDocument::Create(false);
  ASSERT_TRUE(document->LoadXml(xml + L"/>"));
  const auto& entries = document->GetRootNode()->GetAttributes()->GetEntries();
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(entries[0].name, L"xmlns:p");
  EXPECT_EQ(entries[1].name, L"a254");
  EXPECT_EQ(entries[255].name, L"a0");
  EXPECT_EQ(entries[255].value, L"254");
  // One attribute more makes 257, the first count to be refused.
  EXPECT_EQ(MessageOf([&] { CXmlDocument::Create(false)->LoadXml(xml + L" b=''/>"); }), L"Too many attributes");

  auto built = CXmlDocument::Create(false);
  const auto root = built->CreateRootNode(L"r");
  for (int i = 0; i < 1000; ++i)
    root->GetAttributes()->SetAttribute(L"a" + std::to_wstring(i), static_cast<std::uint32_t>(i));
  const std::wstring written = built->GetXml(false);
  EXPECT_NE(written.find(L"a999=\"999\""), std::wstring::npos);
}

// A node's attribute map is the node's own: a copy would share its entries, so editing the
// "copy" would edit the node. Copying does not compile; the map is reached through its node.
static_assert(!std::is_copy_constructible_v<CXmlAttributeMap>);
static_assert(!std::is_copy_assignable_v<CXmlAttributeMap>);

TEST(XmlAttributeMap, IntegerValuesFollowTheNumberRule)
{
  struct Case {
    std::wstring text;
    bool ok;
    std::int32_t value;
  };
  // "0x", "0X" and "#" introduce hexadecimal digits of either case: "#1F" is 1 * 16 + 15 = 31.
  // Leading space is accepted and trailing characters are not, even a space. An empty value reads
  // as 0, a prefix without digits fails, and decimal numbers out of range are clamped to the
  // nearest limit instead of failing.
  const Case cases[] = {
      {L"0x1F", true, 31},       {L"0X1f", true, 31},        {L"#1F", true, 31},
      {L"#FF0000", true, 16711680}, {L"42", true, 42},        {L"-7", true, -7},
      {L" 12", true, 12},        {L"", true, 0},             {L"99999999999", true, INT_MAX},
      {L"-99999999999", true, INT_MIN}, {L"0X", false, 0},   {L"#", false, 0},
      {L"12abc", false, 0},      {L"12 ", false, 0},         {L"0xZ", false, 0},
      {L"1.5", false, 0},
  };
  for (const auto& c : cases) {
    CXmlAttributeMap map;
    map.SetAttribute(L"n", c.text);
    // A value that no case expects, so the check below can tell that a failed read left the
    // variable alone.
    std::int32_t value = 12345;
    EXPECT_EQ(map.GetAttribute(L"n", value), c.ok) << testing::PrintToString(c.text);
    EXPECT_EQ(value, c.ok ? c.value : 12345) << testing::PrintToString(c.text);
  }
  CXmlAttributeMap empty;
  std::int32_t untouched = 5;
  std::wstring text = L"kept";
  // A missing name fails, unlike a present but empty value, which reads as 0.
  EXPECT_FALSE(empty.GetAttribute(L"missing", untouched));
  EXPECT_FALSE(empty.GetAttribute(L"missing", text));
  EXPECT_EQ(untouched, 5);
  EXPECT_EQ(text, L"kept");
}

TEST(XmlAttributeMap, SettersKeyOnNameAndAddKeysOnNameAndNamespace)
{
  CXmlAttributeMap map;
  map.AddAttribute(L"p:v", L"1", L"urn:p");
  map.SetAttribute(L"p:v", L"2");  // replaces, keeps the namespace
  map.AddAttribute(L"p:v", L"3", L"urn:other");  // another namespace: a second entry
  map.AddAttribute(L"p:v", L"4", L"urn:other");  // same name and namespace: replaced
  map.SetAttribute(L"flag", true);
  map.SetAttribute(L"off", false);
  // Larger than a signed 32-bit integer can hold (2147483647), so it must be stored as unsigned or
  // it would come out negative.
  map.SetAttribute(L"big", 4000000000u);
  // C++ prefers the built-in conversion from pointer to bool over the one to std::wstring. Without
  // an overload for character pointers, this literal would be stored as a flag.
  map.SetAttribute(L"raw", L"text");
  map.SetAttribute(L"flag", static_cast<const wchar_t*>(L"yes"));

  std::wstring all;
  for (const auto& e : map.GetEntries())
    all += e.name + L"=" + e.value + L"{" + e.namespaceUri + L"} ";
  // Replacing a value keeps the entry's position: flag was set again last, yet still stands before
  // off.
  EXPECT_EQ(all, L"p:v=2{urn:p} p:v=4{urn:other} flag=yes{} off=0{} big=4000000000{} raw=text{} ");

  std::wstring first;
  // Reading goes by name alone, so of the two p:v entries the first one added answers.
  EXPECT_TRUE(map.GetAttribute(L"p:v", first));
  EXPECT_EQ(first, L"2");
}

// Past a few entries the map finds names through an index; the rules stay the same.
TEST(XmlAttributeMap, ManyEntriesKeepTheRulesOfAFew)
{
  CXmlAttributeMap map;
  // The names n0 to n999 come round three times, with no namespace, then urn:1, then urn:2. No
  // pair of name and namespace repeats, so call i creates entry i, and n5 in urn:2 is entry 2005.
  for (int i = 0; i < 3000; ++i)
    map.AddAttribute(L"n" + std::to_wstring(i % 1000), std::to_wstring(i), i < 1000 ? L"" : L"urn:" + std::to_wstring(i / 1000));
  map.AddAttribute(L"n5", L"replaced", L"urn:2");
  map.SetAttribute(L"n7", L"set");  // the first entry of that name, whatever its namespace
  map.SetAttribute(L"fresh", L"new");

  const auto& entries = map.GetEntries();
  ASSERT_EQ(entries.size(), 3001u);
  EXPECT_EQ(entries[7].value, L"set");
  // SetAttribute changed only entry 7; the next entry named n7 keeps its own value.
  EXPECT_EQ(entries[1007].value, L"1007");
  EXPECT_EQ(entries[2005].value, L"replaced");
  EXPECT_EQ(entries[2005].namespaceUri, L"urn:2");
  EXPECT_EQ(entries[3000].name, L"fresh");
  std::wstring value;
  EXPECT_TRUE(map.GetAttribute(L"n999", value));
  // Of the three entries named n999, the index must return the earliest, not 1999 or 2999.
  EXPECT_EQ(value, L"999");
  EXPECT_TRUE(map.GetAttribute(L"fresh", value));
  EXPECT_EQ(value, L"new");
  EXPECT_FALSE(map.GetAttribute(L"n1000", value));
}

TEST(XmlNode, ChildrenAreFoundByIndexAndName)
{
  // The children end up as a, b, a, A at indexes 0 to 3, so 4 is the first index out of range.
  auto root = CXmlNode::Create(L"r");
  const auto a0 = root->AddChild(L"a");
  root->AddChild(L"b");
  const auto a2 = root->AppendChild(CXmlNode::Create(L"a"));
  root->AddChild(L"A");

  EXPECT_EQ(root->GetChildCount(), 4u);
  EXPECT_EQ(root->GetChild(2), a2);
  EXPECT_THROW(root->GetChild(4), std::out_of_range);
  EXPECT_EQ(root->FindChild(L"a", 0), a0);
  EXPECT_EQ(root->FindChild(L"a", 1), a2);
  EXPECT_EQ(root->FindChild(L"a", 3), nullptr);
  // Names are compared with regard to case: the search passes over the "a" in front and finds the
  // last child.
  EXPECT_EQ(root->FindChild(L"A", 0)->GetName(), L"A");
  EXPECT_EQ(root->FindChild(L"a", 4), nullptr);
  // A search past the end returns null, whereas GetChild raises out_of_range for such an index.
  EXPECT_EQ(root->FindChild(L"a", 100), nullptr);

  // Appending shares the node, and a null node is refused up front.
  a2->SetText(L"changed");
  EXPECT_EQ(root->GetChild(2)->GetText(), L"changed");
  EXPECT_EQ(root->GetAttributes(), root->GetAttributes());
  EXPECT_THROW(root->AppendChild(nullptr), std::invalid_argument);
  EXPECT_THROW(CXmlDocument::Create(false)->SetRootNode(nullptr), std::invalid_argument);
}

TEST(XmlDocumentFile, SaveWritesUtf8ThatLoadsBackToTheSameTree)
{
  testsupport::ScratchFolder folder;
  const std::wstring path = folder.wpath() + L"/settings.xml";
  auto document = CXmlDocument::Create(false);
  auto root = document->CreateRootNode(L"settings");
  root->GetAttributes()->SetAttribute(L"name", L"\u00E9t\u00E9 \U0001F600");
  root->AddChild(L"item")->CreateCDataSection(L"<b></b>");

  // Existing content must be replaced as a whole, with nothing of it left after the new text.
  folder.write("settings.xml", "old content");
  document->Save(path);
  EXPECT_EQ(testsupport::ScratchFolder::read(folder.path() / "settings.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings name=\"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\">\n"
            "<item>\n<![CDATA[<b></b>]]>\n</item>\n</settings>");

  auto loaded = CXmlDocument::Create(false);
  ASSERT_TRUE(loaded->Load(path));
  // The line breaks the writer put around the CDATA section are blank text, which a document
  // created with false drops on loading. Otherwise item would come back with text it never had.
  EXPECT_EQ(Dump(*loaded->GetRootNode()), Dump(*root));
}

TEST(XmlDocumentFile, LoadHonoursTheFileEncoding)
{
  testsupport::ScratchFolder folder;
  folder.write("latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>");
  // The explicit length of 20 bytes is needed because every ASCII character in this encoding
  // carries a zero byte, where a plain literal would be cut off.
  folder.write("utf16.xml", std::string("\xFF\xFE<\0a\0>\0\x3D\xD8\x00\xDE<\0/\0a\0>\0", 20));
  folder.write("bom.xml", "\xEF\xBB\xBF<a>\xC3\xA9</a>");
  const std::pair<const char*, std::wstring> cases[] = {
      {"latin1.xml", L"\u00E9"}, {"utf16.xml", L"\U0001F600"}, {"bom.xml", L"\u00E9"}};
  for (const auto& [file, text] : cases) {
    auto document = CXmlDocument::Create(false);
    // Widening byte by byte is enough here, since the file names are plain ASCII.
    ASSERT_TRUE(document->Load(folder.wpath() + L"/" + std::wstring(file, file + std::char_traits<char>::length(file))))
        << file;
    EXPECT_EQ(document->GetRootNode()->GetText(), text) << file;
  }
}

TEST(XmlDocumentFile, FailuresToReadOrWriteAreReported)
{
  testsupport::ScratchFolder folder;
  folder.write("broken.xml", "<a>");
  folder.write("good.xml", "<a/>");
  folder.write("empty.xml", "");
  // FF never occurs in UTF-8, and C3 must be followed by a continuation byte, but "<" comes next.
  folder.write("bad-utf8.xml", "<a>\xFF\xC3</a>");
  // One document serves all the attempts. That works only because a failed load sets no root;
  // otherwise the next load would raise instead of returning false.
  auto document = CXmlDocument::Create(false);
  EXPECT_FALSE(document->Load(folder.wpath() + L"/missing.xml"));
  EXPECT_FALSE(document->Load(folder.wpath() + L"/broken.xml"));
  EXPECT_FALSE(document->Load(folder.wpath() + L"/empty.xml"));
  EXPECT_FALSE(document->Load(folder.wpath() + L"/bad-utf8.xml"));
  EXPECT_FALSE(document->Load(folder.wpath()));
  EXPECT_FALSE(document->Load(L""));
  EXPECT_FALSE(document->HasRootNode());

  document->CreateRootNode(L"r");
  EXPECT_EQ(MessageOf([&] { document->Save(folder.wpath() + L"/no/such/folder/out.xml"); }),
            L"Failed HRESULT: 0x80004005");
  // Save does not create missing folders on the way to its target.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "no"));
  // A failed save leaves the file that was there.
  EXPECT_EQ(MessageOf([&] { document->Save(folder.wpath()); }), L"Failed HRESULT: 0x80004005");
  EXPECT_EQ(testsupport::ScratchFolder::read(folder.path() / "good.xml"), "<a/>");
}

}  // namespace
