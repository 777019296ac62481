/*
 * Pins down the text that the document class writes and shows that reading it back gives the same
 * content. The table tests compare the output with a golden string, reload it through Loaded,
 * compare the two trees by their Dump and write once more to prove that the form is stable. The
 * other tests follow single values through text, CDATA and attributes, or through names and
 * namespaces, including characters XML cannot carry. White space handling matters throughout,
 * since the writer adds line breaks between tags that must not come back as content.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tree_dump.h"
#include "xmldoc/xml_document.h"

namespace {

using xmldoc::CXmlDocument;
using xmldoc::CXmlException;
using xmldoc::CXmlNode;
using xmldoc_test::Dump;

// A failed load is recorded with EXPECT_TRUE, since gtest's ASSERT macros cannot be used in a
// function that returns a value; the document is returned either way. White space is not preserved
// unless the caller asks for it.
boost::shared_ptr<CXmlDocument> Loaded(const std::wstring& xml, bool preserveWhiteSpace = false)
{
  auto document = CXmlDocument::Create(preserveWhiteSpace);
  EXPECT_TRUE(document->LoadXml(xml)) << testing::PrintToString(xml);
  return document;
}

// Loaded documents: the written form is fixed byte for byte, and it loads back to the same tree.
TEST(XmlSerialization, LoadedDocumentsWriteTheirGoldenFormAndReadBackEqual)
{
  struct Case {
    const char* what;
    std::wstring input;
    bool withDeclaration;
    std::wstring golden;
  };
  // The goldens follow one layout: text comes straight after the start tag, each child or CDATA
  // section is followed by a line break, and a break follows the start tag only if there is no
  // text. So "<p>Hello <b>bold</b></p>" gains a single break, after "</b>", and an element holding
  // just text stays on one line.
  const Case cases[] = {
      {"one empty child gives three lines", L"<root><child/></root>", false, L"<root>\n<child/>\n</root>"},
      {"declaration on its own line", L"<a/>", true, L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>"},
      {"declaration of the input is not copied", L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>", false,
       L"<a/>"},
      {"attributes keep document order", L"<a z=\"1\" b=\"2\" m=\"3\"><c y=\"4\" x=\"5\"/></a>", false,
       L"<a z=\"1\" b=\"2\" m=\"3\">\n<c y=\"4\" x=\"5\"/>\n</a>"},
      {"empty root keeps its attribute order after a comment", L"<!--c--><r z=\"1\" b=\"2\"/>", false,
       L"<r z=\"1\" b=\"2\"/>"},
      {"escaping in text and attributes", L"<a t=\"&lt;&amp;&quot;'&gt;\">x &lt; y &amp;&amp; z &gt; w 'q' \"d\"</a>",
       false, L"<a t=\"&lt;&amp;&quot;'&gt;\">x &lt; y &amp;&amp; z &gt; w 'q' \"d\"</a>"},
      {"white space in attributes as references", L"<a t=\"1&#9;2&#10;3&#13;4\"/>", false,
       L"<a t=\"1&#9;2&#10;3&#13;4\"/>"},
      {"CDATA content untouched", L"<a><![CDATA[<b></b> & <c/>]]></a>", false,
       L"<a>\n<![CDATA[<b></b> & <c/>]]>\n</a>"},
      {"empty element with start and end tag", L"<a><b></b></a>", false, L"<a>\n<b/>\n</a>"},
      {"nested children with text",
       L"<quiz id=\"7\">\n  <slide n=\"1\"><title>Hi there</title><body/></slide>\n  <slide n=\"2\"/>\n</quiz>", true,
       L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quiz id=\"7\">\n<slide n=\"1\">\n<title>Hi there</title>\n"
       L"<body/>\n</slide>\n<slide n=\"2\"/>\n</quiz>"},
      {"comments and processing instructions vanish", L"<a><!--c--><?pi x?><b/></a>", false, L"<a>\n<b/>\n</a>"},
      {"text beside children keeps both", L"<p>Hello <b>bold</b></p>", false, L"<p>Hello <b>bold</b>\n</p>"},
      {"text, child and CDATA together", L"<p>t<i/><![CDATA[c]]></p>", false, L"<p>t<i/>\n<![CDATA[c]]>\n</p>"},
      {"prefixed namespace", L"<q:quiz xmlns:q=\"urn:q\" q:v=\"1\"><q:s/></q:quiz>", false,
       L"<q:quiz xmlns:q=\"urn:q\" q:v=\"1\">\n<q:s/>\n</q:quiz>"},
      {"default namespace inherited", L"<quiz xmlns=\"urn:q\"><s a=\"1\"/></quiz>", false,
       L"<quiz xmlns=\"urn:q\">\n<s a=\"1\"/>\n</quiz>"},
      {"default namespace undeclared", L"<quiz xmlns=\"urn:q\"><s xmlns=\"\"/></quiz>", false,
       L"<quiz xmlns=\"urn:q\">\n<s xmlns=\"\"/>\n</quiz>"},
      {"xml prefix needs no declaration", L"<a xml:lang=\"de\"/>", false, L"<a xml:lang=\"de\"/>"},
      {"character references become characters", L"<a>&#x1F600;&#233;</a>", false, L"<a>\U0001F600\u00E9</a>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto document = Loaded(c.input);
    const std::wstring written = document->GetXml(c.withDeclaration);
    EXPECT_EQ(written, c.golden);
    // Reloading drops the breaks the writer put between tags, as white space is not preserved. If
    // one came back as text, the Dump comparison would show it.
    const auto reloaded = Loaded(written);
    EXPECT_EQ(Dump(*reloaded->GetRootNode()), Dump(*document->GetRootNode()));
    // Writing is stable: the reloaded tree writes the same text again.
    EXPECT_EQ(reloaded->GetXml(c.withDeclaration), written);
  }
}

// Trees built in code: namespace declarations are added where the tree needs them.
TEST(XmlSerialization, BuiltTreesWriteTheirGoldenFormAndReadBackEqual)
{
  // Each case builds its tree on an empty document, and the loop writes it without a declaration,
  // so no golden here starts with one.
  struct Case {
    const char* what;
    std::function<void(CXmlDocument&)> build;
    std::wstring golden;
  };
  const Case cases[] = {
      {"typed attributes in insertion order",
       [](CXmlDocument& d) {
         auto root = d.CreateRootNode(L"settings");
         root->GetAttributes()->SetAttribute(L"width", 640u);
         root->GetAttributes()->SetAttribute(L"visible", true);
         root->GetAttributes()->SetAttribute(L"hidden", false);
         root->GetAttributes()->SetAttribute(L"name", L"x&y");
         // Setting "width" a second time replaces 640 but keeps the attribute's first place. The
         // value is the largest 32-bit unsigned number, so writing it through a signed type would
         // give -1.
         root->GetAttributes()->SetAttribute(L"width", 4294967295u);
       },
       L"<settings width=\"4294967295\" visible=\"1\" hidden=\"0\" name=\"x&amp;y\"/>"},
      {"element namespace declared once, child outside it undeclared",
       [](CXmlDocument& d) {
         auto root = d.CreateRootNode(L"quiz");
         root->SetNamespaceUri(L"urn:q");
         // The slide shares its parent's namespace and inherits the default declaration, so it is
         // written without one of its own.
         root->AddChild(L"slide")->SetNamespaceUri(L"urn:q");
         // This child has no namespace, but the default in force is "urn:q". Without xmlns="" in
         // the output it would read back as part of "urn:q".
         root->AddChild(L"plain");
       },
       L"<quiz xmlns=\"urn:q\">\n<slide/>\n<plain xmlns=\"\"/>\n</quiz>"},
      {"prefixed attribute gets its declaration",
       [](CXmlDocument& d) {
         auto root = d.CreateRootNode(L"r");
         root->GetAttributes()->SetAttribute(L"a", L"0");
         // The declaration is written just before the first attribute that needs it, after the
         // plain "a". The child's "x:b" lies within its scope and gets no second one.
         root->GetAttributes()->AddAttribute(L"x:a", L"1", L"urn:x");
         root->AddChild(L"c")->GetAttributes()->AddAttribute(L"x:b", L"2", L"urn:x");
       },
       L"<r a=\"0\" xmlns:x=\"urn:x\" x:a=\"1\">\n<c x:b=\"2\"/>\n</r>"},
      {"text, children and CDATA all written",
       [](CXmlDocument& d) {
         auto root = d.CreateRootNode(L"q");
         root->SetText(L"text");
         root->AddChild(L"c")->SetText(L"inner");
         // The section's content is written unescaped, while the same characters in ordinary text
         // would become references.
         root->CreateCDataSection(L"<x></x>");
       },
       L"<q>text<c>inner</c>\n<![CDATA[<x></x>]]>\n</q>"},
      {"empty CDATA section kept", [](CXmlDocument& d) { d.CreateRootNode(L"q")->CreateCDataSection(L""); },
       L"<q>\n<![CDATA[]]>\n</q>"},
      {"shared node written where it was appended",
       [](CXmlDocument& d) {
         auto shared = CXmlNode::Create(L"s");
         auto root = d.SetRootNode(CXmlNode::Create(L"r"));
         root->AppendChild(shared);
         // The text is set after the node was appended and still appears in the output, so the
         // tree must hold this very node and not a copy.
         shared->SetText(L"later");
       },
       L"<r>\n<s>later</s>\n</r>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = CXmlDocument::Create(false);
    c.build(*document);
    const std::wstring written = document->GetXml(false);
    EXPECT_EQ(written, c.golden);
    const auto reloaded = Loaded(written);
    EXPECT_EQ(Dump(*reloaded->GetRootNode(), false), Dump(*document->GetRootNode(), false));
    // Writing again must give the same text, so a namespace declaration added on the first pass
    // must not be added twice after reloading.
    EXPECT_EQ(reloaded->GetXml(false), written);
  }
}

// Text, CDATA and attribute values come back exactly as they were set.
TEST(XmlSerialization, ContentComesBackByteExact)
{
  // Each text has something besides white space, so its blanks and line breaks must survive
  // although the document is loaded without preserving white space. None contains "]]>", which
  // would end a CDATA section early.
  const std::wstring texts[] = {
      L"a><b",
      L"<b></b>",
      L"line1\nline2\n",
      L"  padded  ",
      L"tab\there",
      L"smile \U0001F600 clef \U0001D11E",
      L"amp & lt < gt > quote \" apos '",
      L"\u00E9\u4E2D\uFFFD",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    auto document = CXmlDocument::Create(false);
    auto root = document->CreateRootNode(L"r");
    // The same text takes three routes with different rules: element text and attribute values are
    // escaped, while CDATA is written as it stands.
    root->AddChild(L"t")->SetText(text);
    root->AddChild(L"c")->CreateCDataSection(text);
    root->GetAttributes()->SetAttribute(L"v", text);
    const std::wstring written = document->GetXml(true);
    // The CDATA section stands in the text exactly as set, line breaks and all.
    EXPECT_NE(written.find(L"<![CDATA[" + text + L"]]>"), std::wstring::npos) << testing::PrintToString(written);

    const auto reloaded = Loaded(written);
    const auto back = reloaded->GetRootNode();
    EXPECT_EQ(back->FindChild(L"t", 0)->GetText(), text);
    EXPECT_EQ(back->FindChild(L"c", 0)->GetCDataSection()->GetText(), text);
    std::wstring value;
    EXPECT_TRUE(back->GetAttributes()->GetAttribute(L"v", value));
    // XML readers turn a literal tab or line break in an attribute into a space, so equality here
    // also shows that the writer used references such as "&#10;".
    EXPECT_EQ(value, text);
  }
}

// CR survives in text and attributes; XML itself turns a CR inside CDATA into LF on reading.
TEST(XmlSerialization, CarriageReturnsSurviveInTextAndAttributes)
{
  // Holds both a CR LF pair and a lone CR. Written literally, XML's line-end rules would turn it
  // into "a\nb\nc" on reading, so the writer has to use "&#13;".
  const std::wstring text = L"a\r\nb\rc";
  auto document = CXmlDocument::Create(true);
  auto root = document->CreateRootNode(L"r");
  root->SetText(text);
  root->GetAttributes()->SetAttribute(L"v", text);
  const auto reloaded = Loaded(document->GetXml(false), true);
  EXPECT_EQ(reloaded->GetRootNode()->GetText(), text);
  std::wstring value;
  EXPECT_TRUE(reloaded->GetRootNode()->GetAttributes()->GetAttribute(L"v", value));
  EXPECT_EQ(value, text);
}


// Asked to, the writer puts LF inside text as a reference too, so every LF left in the text
// separates two tags: removing them all keeps the content, which reads back whole.
TEST(XmlSerialization, LineFeedsInTextAsReferencesLeaveOnlyBreaksBetweenTags)
{
  // Line feeds stand at the start, after a CR and at the end, the places where trimming or
  // line-end handling would most easily lose one.
  const std::wstring text = L"\na\r\nb\n";
  auto document = CXmlDocument::Create(false);
  auto root = document->CreateRootNode(L"r");
  root->AddChild(L"t")->SetText(text);
  root->AddChild(L"e");
  // By default just the CR becomes a reference; the line feeds of the text are written literally
  // and cannot be told from the breaks between tags.
  EXPECT_EQ(document->GetXml(false), L"<r>\n<t>\na&#13;\nb\n</t>\n<e/>\n</r>");
  const std::wstring written = document->GetXml(false, true);
  EXPECT_EQ(written, L"<r>\n<t>&#10;a&#13;&#10;b&#10;</t>\n<e/>\n</r>");
  std::wstring joined;
  // Joining the lines leaves "<r><t>&#10;a&#13;&#10;b&#10;</t><e/></r>", where the three line
  // feeds of the text survive as references.
  for (wchar_t c : written)
    if (c != L'\n')
      joined += c;
  // White space is preserved on this load, so a break left between the tags would not be dropped
  // quietly, and child 0 must be the "t" element itself.
  const auto reloaded = Loaded(joined, true);
  EXPECT_EQ(reloaded->GetRootNode()->GetChild(0)->GetText(), text);
}
// Characters that XML 1.0 cannot carry are left out of the written text, and only they.
TEST(XmlSerialization, ForbiddenCharactersAreRemovedBeforeWriting)
{
  struct Case {
    std::wstring text;
    std::wstring written;
  };
  const wchar_t high = static_cast<wchar_t>(0xD83D);
  const wchar_t low = static_cast<wchar_t>(0xDE00);
  // A lone half disappears and its neighbours close up, so "lone", the high half and "high" give
  // "lonehigh". A proper pair reads back as one character. U+FFFE and U+FFFF are forbidden, but
  // U+FFFD and U+10FFFF are legal and must stay.
  const Case cases[] = {
      {L"a\u0001b\u0008c\u000Bd\u000Ce\u001Ff", L"abcdef"},
      {L"tab\tlf\n", L"tab\tlf\n"},
      {L"x\uFFFEy\uFFFFz", L"xyz"},
      {std::wstring(L"lone") + high + L"high", L"lonehigh"},
      {std::wstring(L"lone") + low + L"low", L"lonelow"},
      {std::wstring(L"pair") + high + low, L"pair\U0001F600"},
      {std::wstring(L"kept\uFFFD\U0010FFFF"), L"kept\uFFFD\U0010FFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    auto document = CXmlDocument::Create(false);
    auto root = document->CreateRootNode(L"r");
    root->AddChild(L"t")->SetText(c.text);
    root->AddChild(L"c")->CreateCDataSection(c.text);
    root->GetAttributes()->SetAttribute(L"v", c.text);
    // The temporary document pointer is gone after this statement, so the returned root has to
    // keep its tree alive by itself.
    const auto back = Loaded(document->GetXml(false))->GetRootNode();
    EXPECT_EQ(back->FindChild(L"t", 0)->GetText(), c.written);
    EXPECT_EQ(back->FindChild(L"c", 0)->GetCDataSection()->GetText(), c.written);
    std::wstring value;
    EXPECT_TRUE(back->GetAttributes()->GetAttribute(L"v", value));
    EXPECT_EQ(value, c.written);
  }
}

// Names and namespace URIs are written as they are, except that unpaired surrogates go and a
// pair held as two units becomes its character; what remains must be text XML can carry.
TEST(XmlSerialization, NamesAndNamespacesLoseOnlyUnpairedSurrogates)
{
  const wchar_t high = static_cast<wchar_t>(0xD83D);
  const wchar_t low = static_cast<wchar_t>(0xDE00);
  // One past the last Unicode code point, U+10FFFF. It fits because wchar_t has 32 bits on Linux;
  // in 16 bits it would be cut to 0.
  const wchar_t beyond = static_cast<wchar_t>(0x110000);
  struct Case {
    const char* what;
    std::wstring name;
    std::wstring uri;
    std::wstring written;  // empty: "Failed to reformat xml"
  };
  // Unlike in text, where a forbidden character is dropped, a bad value in a name or namespace
  // that is not a surrogate makes the whole write fail. An empty namespace adds no xmlns
  // attribute.
  const Case cases[] = {
      {"lone high surrogate in the name", std::wstring(L"a") + high + L"b", L"", L"<ab/>"},
      {"lone low surrogate in the name", std::wstring(L"a") + low + L"b", L"", L"<ab/>"},
      {"pair in the name", std::wstring(L"a") + high + low, L"", L"<a\U0001F600/>"},
      {"lone surrogate in the namespace", L"a", std::wstring(L"urn:") + high + L"x", L"<a xmlns=\"urn:x\"/>"},
      {"value beyond Unicode in the name", std::wstring(L"a") + beyond, L"", L""},
      {"value beyond Unicode in the namespace", L"a", std::wstring(L"urn:") + beyond, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = CXmlDocument::Create(false);
    document->CreateRootNode(c.name)->SetNamespaceUri(c.uri);
    // An empty string can stand for failure because a document with a root writes at least one
    // tag.
    if (c.written.empty()) {
      try {
        document->GetXml(false);
        ADD_FAILURE() << "no CXmlException";
      } catch (const CXmlException& e) {
        EXPECT_EQ(e.GetMessage(), L"Failed to reformat xml");
      }
      continue;
    }
    const std::wstring written = document->GetXml(false);
    EXPECT_EQ(written, c.written);
    EXPECT_TRUE(Loaded(written)->HasRootNode());
  }
}

// Without a root the result depends on the declaration: leaving it out gives an empty string,
// while asking for it throws, since XML requires a root element after it.
TEST(XmlSerialization, DocumentWithoutRootWritesNothingOrFails)
{
  auto document = CXmlDocument::Create(false);
  EXPECT_EQ(document->GetXml(false), L"");
  try {
    document->GetXml(true);
    FAIL() << "a declaration alone is no document";
  } catch (const CXmlException& e) {
    EXPECT_EQ(e.GetMessage(), L"Failed to reformat xml");
  }
}

// Exercises the filter directly. It works on single units and leaves a pair as two units, whereas
// the document writer joins such a pair into one character.
TEST(XmlSerialization, RemoveUnpairedSurrogatesKeepsOnlyPairs)
{
  // Builds a string unit by unit, since surrogate halves cannot appear as escapes in a literal.
  const auto s = [](std::initializer_list<wchar_t> units) { return std::wstring(units); };
  struct Case {
    std::wstring text;
    std::wstring expected;
  };
  // In the last two rows position decides: a high half followed by another high half is dropped
  // while the second one pairs up, and a low half right after a complete pair has no partner left.
  const Case cases[] = {
      {L"", L""},
      {L"plain \U0001F600", L"plain \U0001F600"},
      {s({L'a', 0xD83D, 0xDE00, L'b'}), s({L'a', 0xD83D, 0xDE00, L'b'})},
      {s({L'a', 0xD83D, L'b'}), L"ab"},
      {s({0xDE00, L'a'}), L"a"},
      {s({L'a', 0xD83D}), L"a"},
      {s({0xD83D, 0xD83D, 0xDE00}), s({0xD83D, 0xDE00})},
      {s({0xD83D, 0xDE00, 0xDE00}), s({0xD83D, 0xDE00})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xmldoc::RemoveUnpairedSurrogates(c.text), c.expected) << testing::PrintToString(c.text);
}

}  // namespace
