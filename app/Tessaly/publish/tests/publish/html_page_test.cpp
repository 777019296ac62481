// The page written beside a published movie: the embedded templates with their fields filled
// as a browser and a validator meet them.

#include <gtest/gtest.h>

#include <string>

#include <kmtutils/resources.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>

#include "publish/html_page.h"

namespace {

using publish::HtmlPageValues;

// The starting values for all cases: a white page with an 800 by 600 movie. A case then changes
// what it is about.
HtmlPageValues Unit3()
{
  HtmlPageValues values;
  values.title = L"Cells";
  values.backgroundColor = 0x00FFFFFF;
  values.width = 800;
  values.height = 600;
  values.movieFileName = L"unit3.swf";
  values.scriptFileName = publish::GetFixPromptScriptName();
  return values;
}

// change alters the starting values before the template is filled. The fragments in present must
// all occur in the finished page and those in absent must not.
struct PageCase {
  const char* name;
  int templateId;
  void (*change)(HtmlPageValues&);
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// HtmlPlain forbids any opening brace, which shows that no field is left over. The colour keeps
// red in its lowest byte: 0x00336699 has red 99, green 66 and blue 33 and is written #996633. A
// title that contains a field's name must come through unchanged while the real field is filled,
// so inserted text is not searched again. The page is UTF-8, so U+00FC becomes C3 BC.
const PageCase kPageCases[] = {
    {"HtmlPlain", publish::kHtmlPageTemplateId, [](HtmlPageValues&) {},
     {"<title>Cells</title>", "bgcolor=\"#ffffff\"", "width=\"800\" height=\"600\"", "<embed src=\"unit3.swf\"",
      "<param name=\"movie\" value=\"unit3.swf\" />", "src=\"index_fixprompt.js\"", "#version=8,0,0,0"},
     {"{", "100%\" height=\"100%\" classid"}},
    {"TitleEscaped", publish::kHtmlPageTemplateId, [](HtmlPageValues& v) { v.title = L"A&B <\"x\"> 'y'"; },
     {"<title>A&amp;B &lt;&quot;x&quot;&gt; &apos;y&apos;</title>"},
     {"A&B"}},
    {"ColourRedFirst", publish::kXhtmlPageTemplateId, [](HtmlPageValues& v) { v.backgroundColor = 0x00336699; },
     {"<body bgcolor=\"#996633\">", "<param name=\"bgcolor\" value=\"#996633\" />"},
     {"#336699"}},
    {"AutoSizeXhtml", publish::kXhtmlPageTemplateId, [](HtmlPageValues& v) { v.autoSize = true; },
     {"width=\"100%\" height=\"100%\" type=\"application/x-shockwave-flash\" data=\"unit3.swf\""},
     {"\"800\"", "\"600\""}},
    {"TitleKeepsAField", publish::kXhtmlPageTemplateId, [](HtmlPageValues& v) { v.title = L"Quiz {SWF_MOVIE_PATH}"; },
     {"<title>Quiz {SWF_MOVIE_PATH}</title>", "data=\"unit3.swf\""},
     {"<title>Quiz unit3.swf</title>"}},
    {"UnicodeTitle", publish::kHtmlPageTemplateId, [](HtmlPageValues& v) { v.title = L"Zellen \u00fc \U0001D11E"; },
     {"<title>Zellen \xC3\xBC \xF0\x9D\x84\x9E</title>"},
     {}},
};

class HtmlPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(HtmlPage, FillsEveryFieldOnce)
{
  const PageCase& c = GetParam();
  const std::string pageTemplate = kmtutils::LoadRcdataString(c.templateId);
  // An empty template would let the checks for absent text pass without meaning anything, so the
  // test stops here.
  ASSERT_FALSE(pageTemplate.empty());
  HtmlPageValues values = Unit3();
  c.change(values);
  const std::string page = publish::FillHtmlPageTemplate(pageTemplate, values);
  for (const std::string& text : c.present) EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  for (const std::string& text : c.absent) EXPECT_EQ(page.find(text), std::string::npos) << text << "\n" << page;
  // The templates keep CR LF line ends.
  EXPECT_NE(page.find("</title>\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlPage, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlPageScript, NameAndBody)
{
  // The page refers to the script by this name, as the HtmlPlain case expects, so the two have to
  // change together.
  EXPECT_EQ(publish::GetFixPromptScriptName(), L"index_fixprompt.js");
  const std::string script = kmtutils::LoadRcdataString(publish::kFixPromptScriptId);
  EXPECT_NE(script.find("getElementsByTagName(\"object\")"), std::string::npos);
  EXPECT_NE(script.find(".outerHTML = "), std::string::npos);
}

// The XHTML page validates against its document type with the catalogue's local DTDs.
TEST(HtmlPageXhtml, ValidatesWithoutNetwork)
{
  const testsupport::ScratchFolder folder;
  HtmlPageValues values = Unit3();
  // A bare ampersand is not well-formed in XML, so validation would fail if the title were not
  // escaped.
  values.title = L"A&B";
  values.autoSize = true;
  const auto page = folder.write(
      "index.xhtml", publish::FillHtmlPageTemplate(kmtutils::LoadRcdataString(publish::kXhtmlPageTemplateId), values));
  // --valid checks against the document type, --nonet forbids fetching it over the network, and
  // exit code 0 means that no error was found.
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--nonet", "--valid", "--noout", page.string()}), 0);
}

}  // namespace
