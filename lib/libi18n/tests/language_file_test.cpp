/*
 * Checks how a language file is read, searched and refused. Messages wraps entries in a complete
 * document, a scratch folder holds it, and the tests ask a CLanguageSimpleFile or a translator for
 * the results. Failures can be seen in two ways: LoadError returns the text that LoadFile throws,
 * while Load and CreateMessageTranslator report only false or a null pointer.
 */
#include "libi18n/language_simple_file.h"

#include <gtest/gtest.h>

#include <string>

#include "kmtutils/encoding.h"
#include "libi18n/exception.h"
#include "libi18n/message_translator.h"
#include "testsupport/scratch_folder.h"

namespace {

using libi18n::CException;
using libi18n::CLanguageSimpleFile;
using libi18n::CreateMessageTranslator;

std::string Messages(const std::string& body)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language><messages>" + body + "</messages></language>\n";
}

// What LoadFile throws for the file, or "" when it loads.
std::string LoadError(const std::wstring& path)
{
  CLanguageSimpleFile file;
  try {
    file.LoadFile(path, std::string());
  } catch (const CException& e) {
    return e.what();
  }
  return std::string();
}

TEST(LanguageText, EscapesAreLineFeedCarriageReturnAndTabOnly)
{
  struct Case {
    std::wstring plain, escaped;
  };
  const Case cases[] = {
      {L"a\nb", L"a\\nb"},
      {L"\r\n\t", L"\\r\\n\\t"},
      {L"no escapes", L"no escapes"},
      {L"C:\\path", L"C:\\path"},  // a backslash before another letter stays
      {L"", L""},
      {L"\U0001F600\t", L"\U0001F600\\t"},
  };
  // Each case runs in both directions, so the two functions must undo each other for these texts.
  for (const Case& c : cases) {
    EXPECT_EQ(libi18n::EscapeText(c.plain), c.escaped);
    EXPECT_EQ(libi18n::UnescapeText(c.escaped), c.plain);
  }
  // There is no escape for the backslash: a backslash before n is always a line feed.
  EXPECT_EQ(libi18n::UnescapeText(L"C:\\new"), L"C:\new");
  // Of two backslashes before an n, the first stays and the second forms the line feed escape with
  // the n.
  EXPECT_EQ(libi18n::UnescapeText(L"\\\\n"), L"\\\n");
}

TEST(LanguageFile, LookupEscapesTheIdAndUnescapesTheText)
{
  testsupport::ScratchFolder folder;
  // In these literals a doubled backslash puts the two-character escape into the file, while REAL
  // gets a real line feed; both read back as a line feed. The tab in the id has to be an escape,
  // since an XML parser turns a real tab in an attribute value into a space.
  const auto path = folder.write("language.xml", Messages(
      "<message id=\"ESCAPED\">Line one\\nLine two\\tTabbed\\r</message>"
      "<message id=\"REAL\">Line one\nLine two</message>"
      "<message id=\"TAB\\tID\">id with a tab</message>"
      "<message id=\"EMPTY\"/>"
      "<message id=\"Key\">mixed case</message>"
      "<message id=\"KEY\">upper case</message>"
      "<message id=\"SPACES\">  kept  </message>"
      "<message id=\"ENTITIES\">&lt;b&gt; &amp; &#x1F600;</message>"
      "<message id=\"UNICODE\">\xC3\xBC\xE2\x82\xAC</message>"));
  CLanguageSimpleFile file;
  ASSERT_TRUE(file.Load(path.wstring()));

  struct Case {
    std::wstring id;
    bool has;
    std::wstring text;
  };
  // The two TAB rows reach the same entry: a real tab is escaped to the form in the table, and an
  // id already in that form has nothing to escape. Key, KEY and key show that case counts.
  const Case cases[] = {
      {L"ESCAPED", true, L"Line one\nLine two\tTabbed\r"},
      {L"REAL", true, L"Line one\nLine two"},
      {L"TAB\tID", true, L"id with a tab"},
      {L"TAB\\tID", true, L"id with a tab"},
      {L"EMPTY", true, L""},
      {L"Key", true, L"mixed case"},
      {L"KEY", true, L"upper case"},
      {L"key", false, L""},
      {L"SPACES", true, L"  kept  "},
      {L"ENTITIES", true, L"<b> & \U0001F600"},
      {L"UNICODE", true, L"\u00FC\u20AC"},
      {L"MISSING", false, L""},
      {L"", false, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file.HasMessage(c.id), c.has) << testing::PrintToString(c.id);
    EXPECT_EQ(file.GetMessage(c.id), c.text) << testing::PrintToString(c.id);
  }
  // Contains takes the table's own form and escapes nothing, so the real tab is not found.
  EXPECT_TRUE(file.Contains(L"TAB\\tID"));
  EXPECT_FALSE(file.Contains(L"TAB\tID"));
}

// Unknown attributes and elements do not stop the entries around them from loading. C is skipped
// because its element is in another namespace, and D because it stands in a second messages
// element.
TEST(LanguageFile, ElementsAndAttributesTheFormatDoesNotNameAreSkipped)
{
  testsupport::ScratchFolder folder;
  const auto path = folder.write("language.xml",
      "<language version=\"2\"><header/>"
      "<messages extra=\"x\">"
      "<message id=\"A\" lang=\"en\">first</message>"
      "<comment>not a message</comment>"
      "<message id=\"B\">after an unknown element</message>"
      "<other:message xmlns:other=\"urn:other\" id=\"C\">other namespace</other:message>"
      "</messages>"
      "<messages><message id=\"D\">second messages element</message></messages>"
      "</language>");
  const auto translator = CreateMessageTranslator(path.wstring());
  ASSERT_TRUE(translator);
  EXPECT_EQ(translator->GetMessage(L"A"), L"first");
  EXPECT_EQ(translator->GetMessage(L"B"), L"after an unknown element");
  EXPECT_FALSE(translator->HasMessage(L"C"));
  EXPECT_FALSE(translator->HasMessage(L"D"));
}

TEST(LanguageFile, TypesAreRegisteredUnderTheirSchemaNames)
{
  const std::string xsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
  testsupport::ScratchFolder folder;
  // Each xsi:type names the type that belongs to its element, so loading must succeed.
  const auto named = folder.write("named.xml",
      "<language " + xsi + " xsi:type=\"CT_Language\"><messages xsi:type=\"CT_Messages\">"
      "<message xsi:type=\"CT_Message\" id=\"A\">typed</message></messages></language>");
  const auto translator = CreateMessageTranslator(named.wstring());
  ASSERT_TRUE(translator);
  EXPECT_EQ(translator->GetMessage(L"A"), L"typed");

  // CT_Messages is a known name but not a type that a message element can take; CT_Other is not
  // known at all. Both must fail as load errors, and a find result of 0 means that the text starts
  // with the load message.
  const auto unrelated = folder.write("unrelated.xml", Messages(
      "<message " + xsi + " xsi:type=\"CT_Messages\" id=\"A\">a</message>"));
  EXPECT_EQ(LoadError(unrelated.wstring()).find("load language simple file"), 0u);
  const auto unknown = folder.write("unknown.xml", Messages(
      "<message " + xsi + " xsi:type=\"CT_Other\" id=\"A\">a</message>"));
  EXPECT_EQ(LoadError(unknown.wstring()).find("load language simple file"), 0u);
}

TEST(LanguageFile, FailuresNameTheFileAndLoadNothing)
{
  struct Case {
    const char* what;
    const char* content;  // null: no file
    std::string detail;   // what follows the load text
  };
  // A name in a namespace is reported as namespace, # and local name, so the root in urn:x reads
  // urn:x#language.
  const Case cases[] = {
      {"missing file", nullptr, "instance document parsing failed"},
      {"empty file", "", "instance document parsing failed"},
      {"not well-formed", "<language><messages></language>", "instance document parsing failed"},
      {"DOCTYPE", "<!DOCTYPE language [<!ENTITY x \"y\">]><language><messages/></language>",
       "instance document parsing failed"},
      {"wrong root", "<languages><messages/></languages>",
       "unexpected element encountered: expected element 'language' instead of 'languages'"},
      {"root in a namespace", "<language xmlns=\"urn:x\"><messages/></language>",
       "unexpected element encountered: expected element 'language' instead of 'urn:x#language'"},
      {"no messages", "<language><message id=\"A\">a</message></language>",
       "expected element not encountered: expected element 'messages'"},
      {"message without id", "<language><messages><message>a</message></messages></language>",
       "expected attribute not encountered: expected attribute 'id'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchFolder folder;
    const std::wstring path = (folder.path() / "language.xml").wstring();
    if (c.content)
      folder.write("language.xml", c.content);
    const std::string expected =
        "load language simple file \"" + kmtutils::WStringToUtf8(path) + "\"\n" + c.detail;
    // Only the beginning is compared, so further details after the expected part do not matter.
    EXPECT_EQ(LoadError(path).substr(0, expected.size()), expected);

    // The same file must also fail through the two calls that do not throw.
    CLanguageSimpleFile file;
    EXPECT_FALSE(file.Load(path));
    EXPECT_FALSE(CreateMessageTranslator(path));
  }
}

TEST(LanguageFile, RepeatedIdFailsWhateverTheTexts)
{
  // The texts differ, match or are empty, and in the second body another entry stands between the
  // two; the id alone decides.
  const char* bodies[] = {
      "<message id=\"A\">one</message><message id=\"A\">two</message>",
      "<message id=\"A\">same</message><message id=\"B\"/><message id=\"A\">same</message>",
      "<message id=\"A\"/><message id=\"A\"/>",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    testsupport::ScratchFolder folder;
    const std::wstring path = folder.write("language.xml", Messages(body)).wstring();
    // The whole text is compared here, and it has no load message in front, unlike the failures
    // above.
    EXPECT_EQ(LoadError(path), "double id \"A\" in file \"" + kmtutils::WStringToUtf8(path) + "\"");
    EXPECT_FALSE(CreateMessageTranslator(path));
  }
}

TEST(LanguageFile, AFailedLoadLeavesNoMessagesBehind)
{
  testsupport::ScratchFolder folder;
  const std::wstring good = folder.write("good.xml", Messages("<message id=\"OLD\">old</message>")).wstring();
  const std::wstring repeated = folder.write("repeated.xml", Messages(
      "<message id=\"NEW\">new</message><message id=\"NEW\">again</message>")).wstring();

  CLanguageSimpleFile file;
  ASSERT_TRUE(file.Load(good));
  // The failed load drops the messages of the earlier one, and it keeps neither of the NEW
  // entries, not even the first.
  EXPECT_FALSE(file.Load(repeated));
  EXPECT_FALSE(file.HasMessage(L"OLD"));
  EXPECT_FALSE(file.HasMessage(L"NEW"));
}

TEST(LanguageFile, ASchemaTextIsRefused)
{
  testsupport::ScratchFolder folder;
  const std::wstring path = folder.write("language.xml", Messages("<message id=\"A\">a</message>")).wstring();
  CLanguageSimpleFile file;
  // The same file loads below with an empty schema, so the refusal comes from the schema text, and
  // the object stays usable after the exception.
  EXPECT_THROW(file.LoadFile(path, "<xs:schema/>"), CException);
  EXPECT_FALSE(file.HasMessage(L"A"));
  file.LoadFile(path, std::string());
  EXPECT_TRUE(file.HasMessage(L"A"));
}

TEST(LanguageFile, ExceptionTextIsUtf8)
{
  testsupport::ScratchFolder folder;
  // No such file is written, so loading fails and the message has to carry the path. U+00E5
  // becomes the bytes C3 A5 and U+1F600 becomes F0 9F 98 80.
  const std::wstring path = folder.wpath() + L"/spr\u00E5k \U0001F600.xml";
  const std::string error = LoadError(path);
  EXPECT_NE(error.find("spr\xC3\xA5k \xF0\x9F\x98\x80.xml"), std::string::npos) << error;

  libi18n::MessageTable table{{L"A", L"a"}};
  std::wstring text = L"unchanged";
  try {
    libi18n::FindMessage(table, L"\u00C4", text);
    ADD_FAILURE() << "no exception";
  } catch (const CException& e) {
    // The text must match the literal in FindMessage letter for letter. U+00C4 is C3 84 in UTF-8.
    EXPECT_STREQ(e.what(), "find messgae with id \"\xC3\x84\"");
  }
  // The failed lookup must not touch the caller's string.
  EXPECT_EQ(text, L"unchanged");
  libi18n::FindMessage(table, L"A", text);
  EXPECT_EQ(text, L"a");
}

}  // namespace
