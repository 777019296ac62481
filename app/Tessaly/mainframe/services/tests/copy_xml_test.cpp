/*
 * Checks the XML text that carries copied questions from one quiz to another, and the name rules
 * that go with it. The writing tests look for exact fragments of the output, and the round-trip
 * tests feed that output to the reader and compare the results. A table of handwritten documents
 * covers input the writer would not produce, including what the outputs hold after a failure. The
 * remaining tests cover which resource ids and file names are accepted and how an equation file
 * name is derived from an image name.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "mainframe/quiz_clipboard.h"

namespace mainframe {
namespace {

TEST(CopyQuestionsXml, WritesTheDocumentAuthorsPasteFrom)
{
  // The map lists b before a, so finding a first in the output shows that the order comes from the
  // identifiers, not from the caller.
  const std::wstring xml = WriteCopyQuestionsXml(L"<q/>", {{L"b", L"b.png"}, {L"a", L"a.jpg"}});
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(xml.rfind(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << xml;
  // Resources in identifier order, one element per line.
  const std::size_t a = xml.find(L"<resource id=\"a\" file=\"a.jpg\"/>");
  const std::size_t b = xml.find(L"<resource id=\"b\" file=\"b.png\"/>");
  // Both positions must be real before they are compared: npos is the largest value, so a missing
  // b would let the order check pass.
  ASSERT_NE(a, std::wstring::npos) << xml;
  ASSERT_NE(b, std::wstring::npos) << xml;
  EXPECT_LT(a, b);
  // The question markup is stored as escaped text, so its tags do not become elements of the copy
  // document.
  EXPECT_NE(xml.find(L"<questions>&lt;q/&gt;</questions>"), std::wstring::npos) << xml;
  EXPECT_EQ(xml.find(L"folder="), std::wstring::npos);
}

TEST(CopyQuestionsXml, NoResourcesGiveAnEmptyResourcesElement)
{
  const std::wstring xml = WriteCopyQuestionsXml(L"<questions/>", {});
  EXPECT_NE(xml.find(L"<resources/>"), std::wstring::npos) << xml;
  std::wstring questions;
  // The stale entry has to disappear, which shows that a successful read replaces the map instead
  // of adding to it.
  ResourceMap resources{{L"stale", L"stale.png"}};
  ASSERT_TRUE(ReadCopyQuestionsXml(xml, questions, resources));
  EXPECT_EQ(questions, L"<questions/>");
  EXPECT_TRUE(resources.empty());
}

TEST(CopyQuestionsXml, QuestionTextRoundTrips)
{
  // These texts are easy to damage in XML. Entities already in the text must be unescaped once and
  // not twice, a plain \r\n would be normalised to \n by a parser, outer spaces must survive, and
  // an empty text is still a valid copy.
  const std::vector<std::wstring> texts = {
      L"<question text=\"a &lt; b &amp; c\">x < y & z</question>",
      L"two\nlines\r\nand \U0001F600 beyond the basic plane",
      L"  spaces kept  ",
      L"",
  };
  for (const std::wstring& text : texts) {
    const ResourceMap written{{L"img1", L"img1.png"}, {L"eq1", L"img1.eq"}};
    const std::wstring xml = WriteCopyQuestionsXml(text, written, L"copy-0000002a");
    std::wstring questions, folder;
    ResourceMap read;
    ASSERT_TRUE(ReadCopyQuestionsXml(xml, questions, read, &folder)) << xml;
    EXPECT_EQ(questions, text);
    EXPECT_EQ(read, written);
    EXPECT_EQ(folder, L"copy-0000002a");
  }
}

struct ReadCase {
  const char* name;
  std::wstring text;
  bool result;
  std::wstring questions;
  ResourceMap resources;
  std::wstring folder;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadCopyQuestionsXmlTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCopyQuestionsXmlTest, ReadsWhatAPasteMayUse)
{
  const ReadCase& c = GetParam();
  // The outputs start filled, so a case expecting empty values proves that the reader clears them
  // even when it returns false.
  std::wstring questions = L"left over", folder = L"left over";
  ResourceMap resources{{L"left", L"over.png"}};
  EXPECT_EQ(ReadCopyQuestionsXml(c.text, questions, resources, &folder), c.result);
  EXPECT_EQ(questions, c.questions);
  EXPECT_EQ(resources, c.resources);
  EXPECT_EQ(folder, c.folder);
}

// Failure does not undo what was already read. In ResourceWithoutFileFailsKeepingWhatWasRead the
// text q and entry a stay, b stops the read, and c is not added although it is well formed. A
// folder that is refused stops the read before its resources, so FolderLeavingTheClipboardFolder
// ends with an empty map.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCopyQuestionsXmlTest,
    ::testing::Values(
        ReadCase{"DuplicateIdKeepsFirstFile",
                 L"<copyQuestions><questions>q</questions><resources><resource id=\"a\" file=\"1.png\"/>"
                 L"<resource id=\"a\" file=\"2.png\"/><resource id=\"b\" file=\"3.png\"/></resources></copyQuestions>",
                 true, L"q", {{L"a", L"1.png"}, {L"b", L"3.png"}}, L""},
        ReadCase{"ResourceWithoutFileFailsKeepingWhatWasRead",
                 L"<copyQuestions><questions>q</questions><resources><resource id=\"a\" file=\"1.png\"/>"
                 L"<resource id=\"b\"/><resource id=\"c\" file=\"3.png\"/></resources></copyQuestions>",
                 false, L"q", {{L"a", L"1.png"}}, L""},
        ReadCase{"ResourceWithoutIdFails",
                 L"<copyQuestions><questions>q</questions><resources><resource file=\"1.png\"/></resources>"
                 L"</copyQuestions>",
                 false, L"q", {}, L""},
        ReadCase{"WrongRoot",
                 L"<pasteQuestions><questions>q</questions><resources/></pasteQuestions>", false, L"", {}, L""},
        ReadCase{"NoQuestions", L"<copyQuestions><resources/></copyQuestions>", false, L"", {}, L""},
        ReadCase{"NoResources", L"<copyQuestions><questions>q</questions></copyQuestions>", false, L"q", {}, L""},
        ReadCase{"NotXml", L"<copyQuestions><questions>", false, L"", {}, L""},
        ReadCase{"Empty", L"", false, L"", {}, L""},
        ReadCase{"Doctype",
                 L"<!DOCTYPE copyQuestions [<!ENTITY x \"y\">]><copyQuestions><questions>&x;</questions>"
                 L"<resources/></copyQuestions>",
                 false, L"", {}, L""},
        ReadCase{"FolderNamed",
                 L"<copyQuestions><questions>q</questions><resources folder=\"copy-1\"/></copyQuestions>", true,
                 L"q", {}, L"copy-1"},
        ReadCase{"FolderLeavingTheClipboardFolder",
                 L"<copyQuestions><questions>q</questions><resources folder=\"../x\">"
                 L"<resource id=\"a\" file=\"1.png\"/></resources></copyQuestions>",
                 false, L"q", {}, L""},
        ReadCase{"FolderDotDot",
                 L"<copyQuestions><questions>q</questions><resources folder=\"..\"/></copyQuestions>", false, L"q",
                 {}, L""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ResourceNames, OnlySingleSafeComponentsPass)
{
  struct Case {
    std::wstring name;
    bool id;
    bool file;
  };
  // File names are held to a stricter rule than ids. The extension after the last dot needs one to
  // eight letters or digits: "12345678.abcdefgh" has eight and passes, while "a.png9abcde" has
  // nine and is good only as an id.
  const std::vector<Case> cases = {
      {L"a.png", true, true},
      {L"img_1-2.jpeg", true, true},
      {L"12345678.abcdefgh", true, true},
      {L"a.b.c.mp3", true, true},
      {L"abc", true, false},             // no extension
      {L"a.png9abcde", true, false},     // nine characters
      {L"a.p g", false, false},          // a space
      {L"a.", true, false},              // empty extension
      {L".png", true, false},            // no name before it
      {L"a.p-g", true, false},           // extension of letters and digits only
      {L"../a.png", false, false},
      {L"..\\a.png", false, false},
      {L"a/b.png", false, false},
      {L"/etc/passwd", false, false},
      {L"..", false, false},
      {L".", false, false},
      {L"", false, false},
      {L"\u00e9.png", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeResourceId(c.name), c.id) << c.name.size();
    EXPECT_EQ(IsSafeResourceFileName(c.name), c.file) << c.name.size();
  }
}

// Only the part after the last dot is replaced, so a.b.png keeps its first dot, and a name without
// a dot gets the extension appended.
TEST(EquationFileName, ReplacesTheLastExtension)
{
  EXPECT_EQ(CQuizClipboard::GetEquationFileName(L"a.png"), L"a.eq");
  EXPECT_EQ(CQuizClipboard::GetEquationFileName(L"a.b.png"), L"a.b.eq");
  EXPECT_EQ(CQuizClipboard::GetEquationFileName(L"noext"), L"noext.eq");
}

}  // namespace
}  // namespace mainframe
