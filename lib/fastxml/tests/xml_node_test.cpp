// The byte layout of elements: CR LF between elements, one tab per level, attributes in the
// caller's order, and deferred elements that appear only with a child.
#include <gtest/gtest.h>

#include <clocale>

#include "fastxml/xml_node.h"
#include "memory_document.h"
#include "testsupport/locale_guard.h"

namespace {

using fastxml::CXmlCDataSection;
using fastxml::CXmlNodeElement;
using fastxml::CXmlNodeElementNonEmpty;
using fastxml_test::CMemoryDocument;

TEST(FastXmlElement, WritesTheDocumentByteForByte)
{
  CMemoryDocument document;
  {
    // The elements live in an inner block because the end tag of the root is written by its
    // destructor, before the text is compared.
    CXmlNodeElement movie(L"movie", document);
    movie.SetAttributeInt(L"a", 1);
    CXmlNodeElement styles(L"styles", movie);
    {
      CXmlNodeElement style(L"style", styles);
    }
    // Ends styles while its variable is still in scope; the next element finds it closed and adds
    // only a line break before itself.
    styles.Close();
    CXmlNodeElement objects(L"objects", movie);
  }
  EXPECT_EQ(document.Text(), "<movie a=\"1\">\r\n\t<styles>\r\n\t\t<style/>\r\n\t</styles>\r\n\t<objects/>\r\n</movie>");
}

// Each build function returns after its locals are destroyed, so the text compared is that of a
// finished document.
TEST(FastXmlElement, ClosesInEveryWay)
{
  struct Case {
    const char* what;
    void (*build)(CMemoryDocument&);
    const char* expected;
  };
  const Case cases[] = {
      {"bare root", [](CMemoryDocument& d) { CXmlNodeElement a(L"a", d); }, "<a/>"},
      {"nested by destructors",
       [](CMemoryDocument& d) {
         CXmlNodeElement a(L"a", d);
         CXmlNodeElement b(L"b", a);
         // Locals are destroyed in reverse order, so c is finished before b and b before a.
         CXmlNodeElement c(L"c", b);
       },
       "<a>\r\n\t<b>\r\n\t\t<c/>\r\n\t</b>\r\n</a>"},
      {"next sibling closes the open one",
       [](CMemoryDocument& d) {
         CXmlNodeElement a(L"a", d);
         CXmlNodeElement b(L"b", a);
         CXmlNodeElement c(L"c", b);
         // Registering with a closes b, which closes c first; the destructors of both then have
         // nothing left to write.
         CXmlNodeElement d2(L"d", a);
       },
       "<a>\r\n\t<b>\r\n\t\t<c/>\r\n\t</b>\r\n\t<d/>\r\n</a>"},
      {"explicit close is not repeated",
       [](CMemoryDocument& d) {
         CXmlNodeElement a(L"a", d);
         a.Close();
         a.Close();
       },
       "<a/>"},
      {"a closed child stays closed when its sibling arrives",
       [](CMemoryDocument& d) {
         CXmlNodeElement a(L"a", d);
         {
           CXmlNodeElement b(L"b", a);
           b.SetAttributeString(L"x", L"1");
           b.Close();
         }
         CXmlNodeElement c(L"c", a);
       },
       "<a>\r\n\t<b x=\"1\"/>\r\n\t<c/>\r\n</a>"},
  };
  for (const auto& c : cases) {
    CMemoryDocument document;
    c.build(document);
    EXPECT_EQ(document.Text(), c.expected) << c.what;
  }
}

// The same element is written under the starting locale and again under one with a decimal comma,
// and both texts must match.
TEST(FastXmlElement, FormatsNumbersWithAPointInAnyLocale)
{
  const char* expected = "<n d1=\"0.500000\" d2=\"10.000000\" d3=\"-1234.567890\" d4=\"0.000000\" i1=\"-3\" i2=\"2147483647\" i3=\"-2147483648\"/>";
  const auto write = [] {
    CMemoryDocument document;
    {
      CXmlNodeElement n(L"n", document);
      n.SetAttributeDouble(L"d1", 0.5);
      n.SetAttributeDouble(L"d2", 10);
      n.SetAttributeDouble(L"d3", -1234.56789);
      // Less than half of the sixth decimal, so it rounds to 0.000000 and no exponent appears.
      n.SetAttributeDouble(L"d4", 0.0000001);
      n.SetAttributeInt(L"i1", -3);
      n.SetAttributeInt(L"i2", 2147483647);
      // Spelled as a subtraction because the literal 2147483648 does not fit an int.
      n.SetAttributeInt(L"i3", -2147483647 - 1);
    }
    return document.Text();
  };
  EXPECT_EQ(write(), expected);
  testsupport::LocaleGuard comma(LC_NUMERIC, TESSALY_COMMA_LOCALES);
  // Without an active comma locale the second comparison would merely repeat the first.
  ASSERT_TRUE(comma.active());
  EXPECT_EQ(write(), expected);
}

TEST(FastXmlDeferredElement, LeavesNoTraceWithoutAChild)
{
  CMemoryDocument document;
  {
    CXmlNodeElement root(L"root", document);
    CXmlNodeElementNonEmpty deferred(L"deferred", root);
    deferred.SetAttributeInt(L"a", 1);
    // Creating a deferred element does not register it, so its parent still counts as childless
    // and neither of the two is written.
    CXmlNodeElementNonEmpty inner(L"inner", deferred);
  }
  EXPECT_EQ(document.Text(), "<root/>");
}

TEST(FastXmlDeferredElement, AppearsWithItsAttributesInOrderOnItsFirstChild)
{
  CMemoryDocument document;
  {
    CXmlNodeElement root(L"root", document);
    CXmlNodeElement first(L"first", root);
    CXmlNodeElementNonEmpty outer(L"outer", root);
    // Pending values are kept unescaped and escaped once, when the start tag is written.
    outer.SetAttributeString(L"z", L"a&b");
    outer.SetAttributeInt(L"a", -7);
    outer.SetAttributeDouble(L"m", 2.25);
    outer.SetAttributeText(L"b", L"<t>");
    CXmlNodeElementNonEmpty inner(L"inner", outer);
    inner.SetAttributeInt(L"k", 3);
    // The first real child sets off the whole chain: inner registers with outer, outer registers
    // with root, and root closes first. The start tags of outer, inner and leaf then follow in
    // that order.
    CXmlNodeElement leaf(L"leaf", inner);
    // By now inner is written, so this only closes leaf and starts a new line.
    CXmlNodeElement second(L"second", inner);
  }
  EXPECT_EQ(document.Text(),
            "<root>\r\n\t<first/>\r\n\t<outer z=\"a&amp;b\" a=\"-7\" m=\"2.250000\" b=\"&lt;t&gt;\">\r\n"
            "\t\t<inner k=\"3\">\r\n\t\t\t<leaf/>\r\n\t\t\t<second/>\r\n\t\t</inner>\r\n\t</outer>\r\n</root>");
}

// Two adjacent end markers give three sections, holding "]]", ">]]" and ">", which join to the
// original text. An empty text still produces an empty section, and line breaks stay raw because
// character references are not recognised inside CDATA.
TEST(FastXmlCData, KeepsMarkupAndSplitsTheEndMarker)
{
  struct Case {
    std::wstring text;
    const char* expected;
  };
  const Case cases[] = {
      {L"if (a < b && c) {}", "<![CDATA[if (a < b && c) {}]]>"},
      {L"x = a[b[0]]>1;", "<![CDATA[x = a[b[0]]]]><![CDATA[>1;]]>"},
      {L"]]>]]>", "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
      {L"", "<![CDATA[]]>"},
      {L"a\x01\x0B" L"b\r\n\tc", "<![CDATA[ab\r\n\tc]]>"},
  };
  for (const auto& c : cases) {
    CMemoryDocument document;
    {
      CXmlNodeElement root(L"s", document);
      CXmlCDataSection section(c.text, root);
    }
    EXPECT_EQ(document.Text(), std::string("<s>\r\n\t") + c.expected + "\r\n</s>");
  }
}

// The apostrophe may stay as it is because values are written between double quotes. Tab, CR and
// LF become references, since a parser would turn raw ones in an attribute into spaces.
TEST(FastXmlElement, EscapesAttributeValues)
{
  struct Case {
    std::wstring value;
    const char* expected;
  };
  // Some literals are split because a hex escape takes in every hex digit after it, and the
  // letters a and b are hex digits.
  const Case cases[] = {
      {L"say \"hi\" & <go>", "say &quot;hi&quot; &amp; &lt;go&gt;"},
      {L"it's", "it's"},
      {L"a\tb\rc\nd", "a&#9;b&#13;c&#10;d"},
      {L"\x01" L"a\x1F" L"b\xFFFE\xFFFF", "ab"},
      {L"\xD83D\xDE00 \xD800", "\xF0\x9F\x98\x80 "},  // a pair from UTF-16 joins, a lone half goes
      {L"\x1F600\xE9", "\xF0\x9F\x98\x80\xC3\xA9"},
  };
  for (const auto& c : cases) {
    CMemoryDocument document;
    {
      CXmlNodeElement root(L"e", document);
      root.SetAttributeString(L"v", c.value);
    }
    EXPECT_EQ(document.Text(), std::string("<e v=\"") + c.expected + "\"/>");
  }
}

}  // namespace
