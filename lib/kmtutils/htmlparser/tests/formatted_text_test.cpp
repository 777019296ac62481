/*
 * Checks the formatted-text model through its public interface: attribute lists, the sorting of
 * links in a font style, and the copying, flattening and cloning of model content. The attribute
 * and style tests build their objects by hand, while the plain-text test and the first clone test
 * fill a model through CFormattedTextParser. Describe flattens a model into one string, so a whole
 * tree is compared in a single expectation, and MessageOf does the same for a thrown exception.
 * Each test creates its own objects, so their order does not matter.
 */
#include "kmtutils/htmlparser/formatted_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "formatted_text_describe.h"
#include "kmtutils/htmlparser/formatted_text_parser.h"

namespace {

using namespace kmtutils::htmlparser;
using testhelpers::Describe;

// Yields a fixed text when nothing is thrown, so a missing exception shows up as a readable
// mismatch. Exceptions not derived from std::exception pass through to the test framework.
template <typename F>
std::string MessageOf(F&& call)
{
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(FormattedTextAttributes, NamesAreLowerCasedUniqueAndKeepTheirPlace)
{
  CAttributes attributes;
  attributes.SetAttribute(L"FACE", L"Arial");
  attributes.SetAttribute(L"size", L"12");
  IAttribute& again = attributes.SetAttribute(L"Face", L"Times");
  // Comparing addresses proves that L"Face" reused the entry made by L"FACE" instead of replacing
  // it with a new object, so size keeps index 1.
  EXPECT_EQ(&again, &attributes.GetItem(0));
  ASSERT_EQ(attributes.GetCount(), 2u);
  EXPECT_EQ(attributes.GetItem(0).GetName(), L"face");
  EXPECT_EQ(attributes.GetItem(0).GetValue(), L"Times");
  for (const wchar_t* name : {L"face", L"FACE", L"fAcE"}) {
    EXPECT_TRUE(attributes.HasAttribute(name)) << name;
    EXPECT_EQ(attributes.GetAttribute(name).GetValue(), L"Times");
  }
  EXPECT_FALSE(attributes.HasAttribute(L"color"));
}

TEST(FormattedTextAttributes, ErrorsAndClear)
{
  CAttributes attributes;
  attributes.SetAttribute(L"a", L"1");
  EXPECT_EQ(MessageOf([&] { attributes.SetAttribute(L"", L"x"); }), "attribute name must be a non-empty string");
  // A rejected name must leave the list as it was, with no half-added entry.
  EXPECT_EQ(attributes.GetCount(), 1u);
  EXPECT_EQ(MessageOf([&] { attributes.GetAttribute(L"b"); }), "attribute with the specified name not found");
  EXPECT_THROW(attributes.GetItem(1), std::out_of_range);
  // The cast makes the call go through a const list, so const access is shown to be bounds-checked
  // too.
  EXPECT_THROW(static_cast<const CAttributes&>(attributes).GetItem(1), std::out_of_range);
  EXPECT_EQ(MessageOf([&] { attributes.GetItem(0).SetName(L""); }), "attribute name must be a non-empty string");
  EXPECT_EQ(MessageOf([] { CAttribute(L"", L"v"); }), "attribute name must be a non-empty string");

  attributes.Clear();
  EXPECT_EQ(attributes.GetCount(), 0u);
  EXPECT_FALSE(attributes.HasAttribute(L"a"));
  attributes.SetAttribute(L"A", L"2");
  EXPECT_EQ(attributes.GetAttribute(L"a").GetValue(), L"2");
}

// One input and what the three getters must return for it. At most one of the expected strings is
// filled in each row.
struct LinkCase {
  const wchar_t* link;
  const wchar_t* url;
  const wchar_t* event;
  const wchar_t* mailto;
};

TEST(FormattedTextStyle, SetLinkSortsByPrefix)
{
  const LinkCase cases[] = {
      {L"", L"", L"", L""},
      {L"http://a", L"http://a", L"", L""},
      {L"https://a", L"https://a", L"", L""},
      {L"event:next", L"", L"event:next", L""},
      {L"event:", L"", L"event:", L""},
      {L"mailto:x@y", L"", L"", L"mailto:x@y"},
      {L"page.html", L"http://page.html", L"", L""},
      {L"HTTP://A", L"http://HTTP://A", L"", L""},
      {L"Event:x", L"http://Event:x", L"", L""},
      {L"http:/", L"http://http:/", L"", L""},
      {L"ftp://a", L"http://ftp://a", L"", L""},
  };
  for (const LinkCase& c : cases) {
    CFontStyle style;
    style.SetLink(L"mailto:old");  // every call replaces the outcome of the one before
    style.SetLink(c.link);
    EXPECT_EQ(style.GetUrl(), c.url) << c.link;
    EXPECT_EQ(style.GetEvent(), c.event) << c.link;
    EXPECT_EQ(style.GetMailTo(), c.mailto) << c.link;
  }
}

TEST(FormattedTextStyle, NewItemsStartEmpty)
{
  CFontStyle style;
  EXPECT_FALSE(style.IsBold() || style.IsItalic() || style.IsUnderline());
  // The joined string is empty only if all four parts are.
  EXPECT_EQ(style.GetUrl() + style.GetEvent() + style.GetMailTo() + style.GetTarget(), L"");
  CList list;
  EXPECT_FALSE(list.IsBulleted());
  EXPECT_EQ(CFormattedText().GetTextFormats().GetCount(), 0u);
}

TEST(FormattedTextModel, FontTagCopyTakesAttributesOnly)
{
  CParagraph paragraph;
  IFontTag& original = paragraph.GetFontTags().AddFontTag();
  original.GetAttributes().SetAttribute(L"face", L"A");
  original.GetAttributes().SetAttribute(L"size", L"9");
  original.GetTextRanges().AddTextRange(L"text");

  // The reference to the original is used again after this call, so the test also needs references
  // to tags to survive the growth of their collection.
  IFontTag& copy = paragraph.GetFontTags().AddFontTagCopy(original);
  EXPECT_EQ(copy.GetTextRanges().GetCount(), 0u);
  ASSERT_EQ(copy.GetAttributes().GetCount(), 2u);
  EXPECT_EQ(copy.GetAttributes().GetItem(0).GetName(), L"face");
  EXPECT_EQ(copy.GetAttributes().GetItem(1).GetName(), L"size");
  copy.GetAttributes().SetAttribute(L"face", L"B");
  copy.GetAttributes().SetAttribute(L"color", L"#000000");
  EXPECT_EQ(original.GetAttributes().GetAttribute(L"face").GetValue(), L"A");
  EXPECT_EQ(original.GetAttributes().GetCount(), 2u);
}

struct PlainTextCase {
  const char* name;
  std::wstring markup;
  std::wstring text;
};

TEST(FormattedTextModel, GetTextJoinsParagraphsOfAList)
{
  // A line feed stands between the non-empty paragraphs of one list, not between lists. Two font
  // tags directly inside li count as two paragraphs, hence A\nB.
  const PlainTextCase cases[] = {
      {"ListsFollowWithoutSeparator", L"<p><font>A</font></p><p><font>B</font></p>", L"AB"},
      {"EmptyParagraphAddsNothing",
       L"<li><p><font>A</font></p><p><font></font></p><p><font>B</font></p></li>", L"A\nB"},
      {"LastParagraphGetsNoLineFeed", L"<li><font>A</font><font>B</font></li>", L"A\nB"},
      {"LineBreakBecomesLineFeed", L"<p><font>x<br>y</font></p>", L"x\ny"},
      {"ReferencesStay", L"<p><font>a &amp; b</font></p>", L"a &amp; b"},
      {"RangesOfAllTagsInOrder", L"<p><font face=\"A\">x<font size=\"2\">y</font>z</font></p>", L"xyz"},
  };
  for (const PlainTextCase& c : cases) {
    CFormattedText model;
    CFormattedTextParser().Parse(c.markup, model);
    EXPECT_EQ(model.GetText(), c.text) << c.name;
  }
}

TEST(FormattedTextModel, CloneSharesNothing)
{
  CFormattedText model;
  CFormattedTextParser().Parse(
      L"<textformat leading=\"2\"><li><font face=\"A\"><b>x</b><a href=\"event:e\" target=\"t\">y</a></font></li>"
      L"</textformat>",
      model);
  const std::unique_ptr<IFormattedText> clone = model.Clone();
  ASSERT_TRUE(clone);
  // Equality with the source alone would miss content that the parser had already dropped from it,
  // so the clone is also held against a fixed description.
  EXPECT_EQ(Describe(*clone), Describe(model));
  EXPECT_EQ(Describe(*clone), L"T(leading=2)[L*()[P()[F(face=A)['x'/b 'y'/event=event:e/target=t]]]]");

  // Changes one existing attribute and then the collection itself, so sharing at either level
  // would show in the source.
  clone->GetTextFormats().GetItem(0).GetAttributes().SetAttribute(L"leading", L"9");
  clone->GetTextFormats().AddTextFormat();
  EXPECT_EQ(model.GetTextFormats().GetCount(), 1u);
  EXPECT_EQ(model.GetTextFormats().GetItem(0).GetAttributes().GetAttribute(L"leading").GetValue(), L"2");
}

TEST(FormattedTextModel, CloneOfAnUnwritableModelFails)
{
  // An attribute name with a blank writes markup that does not parse again.
  CFormattedText model;
  model.GetTextFormats().AddTextFormat().GetAttributes().SetAttribute(L"bad name", L"x");
  EXPECT_EQ(MessageOf([&] { model.Clone(); }), "Error cloning formatted text");
  // The failed clone must not have altered its source.
  EXPECT_EQ(model.GetTextFormats().GetItem(0).GetAttributes().GetAttribute(L"bad name").GetValue(), L"x");
}

}  // namespace
