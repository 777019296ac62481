// Hyperlinks as external relationships with Word's "Hyperlink" style, and bullet lists that
// continue or restart.

#include <gtest/gtest.h>

#include "kmtutils/unicode.h"
#include "sample_documents.h"
#include "testsupport/scratch_folder.h"
#include "wordml/wordml.h"

namespace {

using namespace wordexport;
using nlohmann::json;
using wordml_tests::Probe;

// The address lives in the part's relationships and the w:hyperlink element holds only an id, so
// the test finds the relationships first and then looks up the elements by those ids.
TEST(Hyperlinks, AddressAndFrameReadBackExactly)
{
  testsupport::ScratchFolder folder;
  auto word = wordml::CreateApplication();
  auto document = wordml_tests::BuildLinkDocument(*word);
  auto paragraph = document->GetBody()->AppendParagraph();
  CWordFont red;
  red.color = WordRgb(255, 0, 0);
  red.bold = true;
  // This link sets a colour and bold but no frame; the next call gives a frame but no address.
  // Both texts still have to come back from GetText.
  paragraph->AppendHyperlink(L"write", L"mailto:a@b.org", L"", red);
  paragraph->AppendHyperlink(L" no link", L"", L"_top", CWordFont());
  EXPECT_EQ(paragraph->GetText(), L"write no link");
  const auto path = (folder.path() / "link.docx").string();
  document->Save(kmtutils::DecodeUtf8(path));

  const json rels = Probe({"rels", path, "word/document.xml"});
  std::vector<json> links;
  // The main part may have relationships of other types too, such as the one to its styles, so
  // only hyperlinks are kept. Their order matters below: the link of the built document first, the
  // mail link second.
  for (const auto& rel : rels)
    if (rel["Type"] == "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink")
      links.push_back(rel);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["Target"], kmtutils::EncodeUtf8(wordml_tests::kLinkAddress));
  EXPECT_EQ(links[0]["TargetMode"], "External");
  EXPECT_EQ(links[1]["Target"], "mailto:a@b.org");

  // Selecting by relationship id proves that the element with this text points at this address; a
  // swapped pair of ids would fail here.
  const std::string first = "//w:hyperlink[@r:id='" + links[0]["Id"].get<std::string>() + "']";
  const std::string second = "//w:hyperlink[@r:id='" + links[1]["Id"].get<std::string>() + "']";
  const json results = Probe({"xpath", path, first + "/@w:tgtFrame", first + "/w:r/w:t/text()", first + "/w:r/w:rPr/w:rStyle/@w:val",
                              "count(" + first + "/w:r/w:rPr/w:color)", "count(" + second + "/@w:tgtFrame)",
                              second + "/w:r/w:rPr/w:color/@w:val", "count(" + second + "/w:r/w:rPr/w:b)",
                              "count(//w:hyperlink)", "//w:r[not(parent::w:hyperlink)]/w:t/text()"});
  ASSERT_EQ(results.size(), 9u);
  EXPECT_EQ(results[0], json::parse(R"(["_blank"])"));
  EXPECT_EQ(results[1], json::parse(R"(["this page"])"));
  EXPECT_EQ(results[2], json::parse(R"(["Hyperlink"])"));
  EXPECT_EQ(results[3], json::parse(R"(["0.0"])")) << "the style's colour shows unless the font sets one";
  EXPECT_EQ(results[4], json::parse(R"(["0.0"])")) << "no frame given, none written";
  EXPECT_EQ(results[5], json::parse(R"(["FF0000"])"));
  EXPECT_EQ(results[6], json::parse(R"(["1.0"])"));
  EXPECT_EQ(results[7], json::parse(R"(["2.0"])")) << "an empty address links nothing";
  // The text with the empty address is among the runs outside links, so it was kept as plain text
  // and not dropped.
  EXPECT_EQ(results[8], json::parse(R"(["Read ", " no link"])"));

  // The "@" suffix makes the probe query the named part of the package instead of the main
  // document. A run style that styles.xml did not define would have no effect in Word.
  const json style = Probe({"xpath", path + "@word/styles.xml",
                            "//w:style[@w:styleId='Hyperlink']/@w:type",
                            "//w:style[@w:styleId='Hyperlink']/w:rPr/w:u/@w:val"});
  EXPECT_EQ(style, json::parse(R"([["character"], ["single"]])"));
}

// Paragraphs belong to one list when they share a numId. Two numIds may still refer to one
// abstractNum, which holds the bullet's look, so the test compares ids in the document first and
// then follows them into numbering.xml.
TEST(BulletLists, SpansContinueOrStartAListOfOneTemplate)
{
  testsupport::ScratchFolder folder;
  auto word = wordml::CreateApplication();
  const auto path = (folder.path() / "lists.docx").string();
  wordml_tests::BuildListDocument(*word)->Save(kmtutils::DecodeUtf8(path));

  // Finds a paragraph by the text of a run and returns the XPath of its list id; a paragraph
  // outside any list yields an empty array.
  const auto numId = [](const char* text) { return std::string("//w:p[w:r/w:t='") + text + "']/w:pPr/w:numPr/w:numId/@w:val"; };
  const json results = Probe({"xpath", path, numId("Alpha"), numId("Beta"), numId("Gamma"), numId("Delta"),
                              numId("Epsilon"), numId("Zeta"), "count(//w:p[w:r/w:t='Plain']/w:pPr)",
                              "//w:numPr/w:ilvl/@w:val"});
  ASSERT_EQ(results.size(), 8u);
  const json& continued = results[0];
  // Without this check, empty results would compare equal and the test would pass with no list at
  // all. The lookup by id further down also needs an element at index 0.
  ASSERT_EQ(continued.size(), 1u);
  EXPECT_EQ(results[1], continued);
  EXPECT_EQ(results[2], continued) << "a span applied with continue shares the previous list";
  ASSERT_EQ(results[3].size(), 1u);
  EXPECT_NE(results[3], continued) << "a span applied as new starts another list";
  EXPECT_EQ(results[4], results[3]);
  EXPECT_EQ(results[5], results[3]) << "the list in the cell continues the body's last one";
  EXPECT_EQ(results[6], json::parse(R"(["0.0"])")) << "plain paragraphs stay out of lists";
  // One level entry for each of the six items, so no other paragraph of the body part was numbered
  // by mistake.
  EXPECT_EQ(results[7].size(), 6u);

  const std::string numbering = path + "@word/numbering.xml";
  const std::string abstractOf = "//w:num[@w:numId='%']/w:abstractNumId/@w:val";
  // Puts the id in place of the "%": for an id of 1 the query becomes
  // //w:num[@w:numId='1']/w:abstractNumId/@w:val.
  auto of = [&](const json& id) {
    std::string xpath = abstractOf;
    return xpath.replace(xpath.find('%'), 1, id[0].get<std::string>());
  };
  const json lists = Probe({"xpath", numbering, of(continued), of(results[3]), "count(//w:abstractNum)",
                            "//w:abstractNum/w:lvl/w:numFmt/@w:val", "//w:abstractNum/w:lvl/w:lvlText/@w:val",
                            "count(//w:abstractNum/w:lvl)"});
  ASSERT_EQ(lists.size(), 6u);
  EXPECT_EQ(lists[0], lists[1]) << "both lists are of the one bullet template";
  EXPECT_EQ(lists[2], json::parse(R"(["1.0"])"));
  EXPECT_EQ(lists[3], json::parse(R"(["bullet"])"));
  EXPECT_EQ(lists[4], json::parse("[\"\u2022\"]"));
  EXPECT_EQ(lists[5], json::parse(R"(["1.0"])"));
  EXPECT_EQ(Probe({"package", path})["missing"], json::array());
}

// A bad span is reported by a false return and not by an exception. Each story, be it the body or
// a cell, accepts only spans of its own paragraphs.
TEST(BulletLists, SpansOutsideTheStoryAreRefused)
{
  auto word = wordml::CreateApplication();
  auto document = word->AddDocument();
  auto bullets = word->GetBulletListTemplate();
  auto body = document->GetBody();
  // Fetched before the next paragraph is appended, so it precedes the second one; the reversed
  // case below depends on that order.
  auto first = body->GetLastParagraph();
  auto second = body->AppendParagraph();
  second->AppendText(L"kept before the table", CWordFont());
  auto cell = body->AppendTable(1, 1)->GetCell(1, 1);
  struct Case {
    const char* what;
    std::shared_ptr<IWordListTemplate> listTemplate;
    std::shared_ptr<IWordParagraph> from, to;
  };
  // The calls go to the body, so the cell's paragraph and the footer are refused as belonging
  // elsewhere, even though the footer is a valid span in itself.
  const Case cases[] = {
      {"last before first", bullets, second, first},
      {"a paragraph of a cell", bullets, first, cell->GetLastParagraph()},
      {"no paragraph", bullets, nullptr, first},
      {"no template", nullptr, first, second},
      {"the footer", bullets, document->GetFooter(), document->GetFooter()},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(body->ApplyListTemplate(c.listTemplate, c.from, c.to, true)) << c.what;
  // The same template and paragraphs are accepted once the span is in order, which shows that the
  // refusals above were due to the arguments. The cell likewise accepts the paragraph that the
  // body refused.
  EXPECT_TRUE(body->ApplyListTemplate(bullets, first, second, false));
  EXPECT_TRUE(cell->ApplyListTemplate(bullets, cell->GetLastParagraph(), cell->GetLastParagraph(), false));
  EXPECT_EQ(word->GetBulletListTemplate(), bullets) << "one bullet template per Word";
}

}  // namespace
