/*
 * Pins down which markup the parser accepts, what model it builds and how the writer puts that
 * model back. Tables of named cases drive four parameterised tests: round trips compare written
 * markup, structure cases compare the model through Describe, malformed cases expect one common
 * error and an empty target, and escape cases follow quotes and CDATA through a full cycle. The
 * single tests cover the nesting limit and models built by hand instead of parsed.
 */
#include "kmtutils/htmlparser/formatted_text_parser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "formatted_text_describe.h"
#include "kmtutils/htmlparser/formatted_text_writer.h"
#include "kmtutils/text.h"

namespace {

using namespace kmtutils::htmlparser;
using testhelpers::Describe;

// Room is reserved up front because some cases ask for 100000 copies. A count of zero gives an
// empty string.
std::wstring Repeat(const std::wstring& text, std::size_t count)
{
  std::wstring out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// Each call parses into a new model, and a parse error passes through to the test as an exception.
std::wstring Parsed(const std::wstring& text)
{
  CFormattedText model;
  CFormattedTextParser().Parse(text, model);
  return Describe(model);
}

// `written` is the exact output expected, not merely equivalent markup. `name` becomes part of the
// test's name, so it has to be unique in its table and made of letters, digits or underscores.
struct RoundTripCase {
  const char* name;
  std::wstring input;
  std::wstring written;
};

class FormattedTextRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(FormattedTextRoundTrip, WritesTheGrammarAndParsesBackToTheSameModel)
{
  CFormattedText first;
  CFormattedTextParser().Parse(GetParam().input, first);
  const std::wstring written = CFormattedTextWriter().Write(first);
  // The comparison covers normalisation too: lower-case names, fixed style order and added wrapper
  // elements.
  EXPECT_EQ(written, GetParam().written);

  // Ranges are written one by one and read back merged, so the model is stable from the
  // first rewrite on; the text is the same throughout.
  CFormattedText second;
  CFormattedTextParser().Parse(written, second);
  // Writing must have settled after one pass: the second output equals the first, character for
  // character.
  EXPECT_EQ(CFormattedTextWriter().Write(second), written);
  EXPECT_EQ(second.GetText(), first.GetText());
  CFormattedText third;
  CFormattedTextParser().Parse(CFormattedTextWriter().Write(second), third);
  // The comparison starts from the second model because the first may hold more ranges. In the
  // LineBreaks case "c" and "d" are separate at first, are written as "cd" and come back as one
  // range.
  EXPECT_EQ(Describe(third), Describe(second));
}

const RoundTripCase kRoundTrips[] = {
    {"Empty", L"", L""},
    {"TextWithoutTags", L"just text", L""},
    {"FontWithoutBlock", L"<font face=\"Arial\">x</font>", L""},
    {"EditorUpperCase",
     L"<TEXTFORMAT LEADING=\"2\"><P ALIGN=\"LEFT\"><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\" "
     L"LETTERSPACING=\"0\" KERNING=\"0\">Hello <B>bold</B> <I>it</I> <U>under</U></FONT></P></TEXTFORMAT>",
     L"<textformat leading=\"2\"><p align=\"LEFT\"><font face=\"Arial\" size=\"12\" color=\"#000000\" "
     L"letterspacing=\"0\" kerning=\"0\">Hello <b>bold</b> <i>it</i> <u>under</u></font></p></textformat>"},
    {"ParagraphWithAlignment", L"<P ALIGN=\"CENTER\"><FONT FACE=\"Times\" SIZE=\"20\">Hi</FONT></P>",
     L"<textformat><p align=\"CENTER\"><font face=\"Times\" size=\"20\">Hi</font></p></textformat>"},
    {"BulletedListOfFonts", L"<LI><FONT FACE=\"Arial\">one</FONT><FONT FACE=\"Arial\">two</FONT></LI>",
     L"<textformat><li><p><font face=\"Arial\">one</font></p><p><font face=\"Arial\">two</font></p></li></textformat>"},
    {"BulletedAndPlainInOneBlock",
     L"<textformat indent=\"5\" blockindent=\"3\"><li><p align=\"right\"><font face=\"A\">x</font></p></li>"
     L"<p><font face=\"B\">y</font></p><li><font face=\"C\">z</font></li></textformat>",
     L"<textformat indent=\"5\" blockindent=\"3\"><li><p align=\"right\"><font face=\"A\">x</font></p></li>"
     L"<p><font face=\"B\">y</font></p><li><p><font face=\"C\">z</font></p></li></textformat>"},
    {"FontInsideBlockIsIgnored", L"<textformat leading=\"1\"><font face=\"A\">x</font></textformat>",
     L"<textformat leading=\"1\"></textformat>"},
    {"LinksOfEveryKind",
     L"<p><font face=\"A\"><a href=\"http://x.org/\" target=\"_blank\">web</a><a href=\"https://s.org\">sec</a>"
     L"<a href=\"event:next\">ev</a><a href=\"mailto:a@b.c\">mail</a><a href=\"page.html\">rel</a>"
     L"<A HREF=\"HTTP://UP\">caps</A><a>none</a></font></p>",
     L"<textformat><p><font face=\"A\"><a href=\"http://x.org/\" target=\"_blank\">web</a>"
     L"<a href=\"https://s.org\" target=\"\">sec</a><a href=\"event:next\" target=\"\">ev</a>"
     L"<a href=\"mailto:a@b.c\" target=\"\">mail</a><a href=\"http://page.html\" target=\"\">rel</a>"
     L"<a href=\"http://HTTP://UP\" target=\"\">caps</a>none</font></p></textformat>"},
    {"StylesInFixedOrder",
     L"<p><font face=\"A\"><u><b><a href=\"http://x/\">bu</a></b></u><b><i>ib</i></b>plain</font></p>",
     L"<textformat><p><font face=\"A\"><a href=\"http://x/\" target=\"\"><b><u>bu</u></b></a><i><b>ib</b></i>"
     L"plain</font></p></textformat>"},
    {"LineBreaks", L"<p><font face=\"A\">a<br>b<BR>c<br/>d</font></p>",
     L"<textformat><p><font face=\"A\">a<br>b<br>cd</font></p></textformat>"},
    {"NestedFont", L"<p><font face=\"A\">x<font color=\"#FF0000\">y</font>z</font></p>",
     L"<textformat><p><font face=\"A\">x</font><font face=\"A\" color=\"#FF0000\">y</font>"
     L"<font face=\"A\">z</font></p></textformat>"},
    {"ReferencesStayAsWritten", L"<p><font face=\"A\">&amp; &lt;tag&gt; &#169; &nbsp;</font></p>",
     L"<textformat><p><font face=\"A\">&amp; &lt;tag&gt; &#169; &nbsp;</font></p></textformat>"},
    {"ApostropheQuotesAndRepeatedNames", L"<p align='left'><font FACE='A' size='1' face=\"B\">x</font></p>",
     L"<textformat><p align=\"left\"><font face=\"B\" size=\"1\">x</font></p></textformat>"},
    {"CommentsAndInstructionsSkipped", L"<p><!-- note --><font face=\"A\">x<?pi data?>y</font></p>",
     L"<textformat><p><font face=\"A\">xy</font></p></textformat>"},
    {"BlanksBetweenBlocksIgnored", L"<p>\n  <font face=\"A\">x</font>\n</p>\n<p> <font face=\"B\"> </font> </p>",
     L"<textformat><p><font face=\"A\">x</font></p></textformat><textformat><p><font face=\"B\"> </font></p>"
     L"</textformat>"},
    {"CharactersBeyondLatin1",
     L"<p><font face=\"\x5B8B\x4F53\">\x4E00\x4E8C \x013C\x0122\x0120 \x0100 \x1F600</font></p>",
     L"<textformat><p><font face=\"\x5B8B\x4F53\">\x4E00\x4E8C \x013C\x0122\x0120 \x0100 \x1F600</font></p>"
     L"</textformat>"},
};

// The lambda puts the case name in place of an index, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Samples, FormattedTextRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// `model` is in the notation of Describe. These cases check details that the written markup hides,
// such as where one range ends and the next begins.
struct StructureCase {
  const char* name;
  std::wstring input;
  std::wstring model;
};

class FormattedTextStructure : public testing::TestWithParam<StructureCase> {};

TEST_P(FormattedTextStructure, BuildsTheModel) { EXPECT_EQ(Parsed(GetParam().input), GetParam().model); }

// A nested font takes over the outer attributes but not the style: y inside b and the inner font
// has no /b, while w after it has its styles back and sits in a new font tag with the outer
// attributes. Attributes of a list item go to the list. For links the first href in any case wins,
// unlike repeated font attributes, where the last value counts. A closing tag ends the innermost
// open element whatever its name.
const StructureCase kStructures[] = {
    {"ParagraphWithFont", L"<p align=\"left\"><font face=\"A\" size=\"9\">Hi</font></p>",
     L"T()[L()[P(align=left)[F(face=A,size=9)['Hi']]]]"},
    {"ListItemFonts", L"<li type=\"x\"><font face=\"A\">1</font><font face=\"B\">2</font></li>",
     L"T()[L*(type=x)[P()[F(face=A)['1']]P()[F(face=B)['2']]]]"},
    {"BlankBetweenInlineElementsIsARange", L"<p><font face=\"A\"><b>x</b> <i>y</i></font></p>",
     L"T()[L()[P()[F(face=A)['x'/b ' ' 'y'/i]]]]"},
    {"NestedFontStartsWithoutStyle", L"<p><font face=\"A\"><b>x<font size=\"3\">y</font></b></font></p>",
     L"T()[L()[P()[F(face=A)['x'/b]F(face=A,size=3)['y']]]]"},
    {"TextAfterNestedFontInsideStyleKeepsItsPlace",
     L"<p><font face=\"A\">x<b><i><font size=\"3\">y</font>w</i></b>z</font></p>",
     L"T()[L()[P()[F(face=A)['x']F(face=A,size=3)['y']F(face=A)['w'/b/i]F(face=A)['z']]]]"},
    {"LinkWithoutSchemeAndTarget", L"<p><font><a href=\"file.htm\">f</a><a target=\"t\">g</a></font></p>",
     L"T()[L()[P()[F()['f'/url=http://file.htm 'g'/target=t]]]]"},
    {"LinkAttributesAnyCaseFirstWins", L"<p><font><a HREF=\"event:e\" href=\"event:f\" TARGET=\"_self\">e</a></font></p>",
     L"T()[L()[P()[F()['e'/event=event:e/target=_self]]]]"},
    {"EventAndMailLinks", L"<p><font><a href=\"event:go\">e</a><a href=\"mailto:x@y\">m</a></font></p>",
     L"T()[L()[P()[F()['e'/event=event:go 'm'/mailto=mailto:x@y]]]]"},
    {"OnlyTwoSpellingsOfLineBreak", L"<p><font>a<br>b<BR>c<Br/>d</font></p>", L"T()[L()[P()[F()['a|b|c' 'd']]]]"},
    {"UnknownElementsAreTransparentInFonts", L"<p><font><span><b>x</b></span>y</font></p>",
     L"T()[L()[P()[F()['x'/b 'y']]]]"},
    {"ClosingNamesNotCompared", L"<p><font>x</b></p>", L"T()[L()[P()[F()['x']]]]"},
    {"TextDirectlyInParagraphIgnored", L"<p>loose<font>x</font>text</p>", L"T()[L()[P()[F()['x']]]]"},
};

INSTANTIATE_TEST_SUITE_P(Samples, FormattedTextStructure, testing::ValuesIn(kStructures),
                         [](const testing::TestParamInfo<StructureCase>& info) { return info.param.name; });

// A self-closing break leaves no marker in the text, yet it still splits it: three ranges, where
// the plain form would give one range with line breaks in it.
TEST(FormattedTextParser, SelfClosingBreakAddsNothing)
{
  EXPECT_EQ(Parsed(L"<p><font>a<br/>b<br />c</font></p>"), L"T()[L()[P()[F()['a' 'b' 'c']]]]");
}

// No expected text is needed here, since all cases share the same message and the same empty
// result.
struct MalformedCase {
  const char* name;
  std::wstring input;
};

class FormattedTextMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(FormattedTextMalformed, FailsAndLeavesTheTargetEmpty)
{
  CFormattedText model;
  // The target starts with content, so that the final check proves a failed parse clears it.
  CFormattedTextParser().Parse(L"<p><font>old</font></p>", model);
  // Without this check, a first parse that built nothing would make the last expectation pass for
  // the wrong reason.
  ASSERT_EQ(model.GetTextFormats().GetCount(), 1u);
  try {
    CFormattedTextParser().Parse(GetParam().input, model);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "html parsing error");
  }
  EXPECT_EQ(model.GetTextFormats().GetCount(), 0u);
}

// Closing names are not compared, so a stray closing p ends the wrapper that the parser puts
// around the input, and what follows stands outside it. "a < b" fails because a blank cannot start
// an element name. BadSelfClose fails because ">" has to follow the slash at once. The zero
// character needs the explicit length of 23, or the string would end after "a" and test an
// unclosed element instead. The two deep cases are refused by the depth limit with the same error.
const MalformedCase kMalformed[] = {
    {"UnclosedElement", L"<p><font>x</font>"},
    {"UnquotedValue", L"<p><font face=A>x</font></p>"},
    {"MissingEquals", L"<p align><font>x</font></p>"},
    {"UnterminatedValue", L"<p><font face=\"A>x</font></p>"},
    {"TextAfterClosingWrapper", L"x</p>after"},
    {"ElementAfterClosingWrapper", L"</p><p></p>"},
    {"EndInsideTag", L"<p"},
    {"LoneLessThan", L"a < b"},
    {"EmptyName", L"<>x</>"},
    {"UnterminatedComment", L"<p><!-- open"},
    {"UnterminatedCdata", L"<p><font><![CDATA[x</font></p>"},
    {"UnterminatedDoctype", L"<!DOCTYPE x [ <!ENTITY a \"b\">"},
    {"BadSelfClose", L"<p/ >"},
    {"ZeroCharacter", std::wstring(L"<p><font>a\0b</font></p>", 23)},
    {"Nested100000Deep", Repeat(L"<font>", 100000) + L"x" + Repeat(L"</font>", 100000)},
    {"Open100000Deep", Repeat(L"<b>", 100000)},
};

INSTANTIATE_TEST_SUITE_P(Samples, FormattedTextMalformed, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(FormattedTextParser, NestingUpToTheLimitParses)
{
  // The wrapper, the paragraph and the font take three levels.
  const std::size_t inner = kMaxMarkupDepth - 3;
  // The b elements fill the levels that are left, so the innermost one sits exactly at the limit.
  const std::wstring deepest =
      L"<p><font face=\"A\">" + Repeat(L"<b>", inner) + L"x" + Repeat(L"</b>", inner) + L"</font></p>";
  // Repeated b elements set the same flag, so all of them leave a single /b.
  EXPECT_EQ(Parsed(deepest), L"T()[L()[P()[F(face=A)['x'/b]]]]");

  // One more b goes past the limit by one level and must be refused, although the markup is
  // otherwise well formed.
  const std::wstring oneTooDeep =
      L"<p><font face=\"A\">" + Repeat(L"<b>", inner + 1) + L"x" + Repeat(L"</b>", inner + 1) + L"</font></p>";
  // Also the target of the sibling test below, which reads its ranges.
  CFormattedText model;
  EXPECT_THROW(CFormattedTextParser().Parse(oneTooDeep, model), std::runtime_error);
  // Markup inside comments and CDATA opens nothing.
  EXPECT_EQ(Parsed(L"<!--" + Repeat(L"<b>", 1000) + L"--><p><font><![CDATA[" + Repeat(L"<i>", 1000) + L"]]></font></p>"),
            L"T()[L()[P()[F()['" + Repeat(L"&lt;i&gt;", 1000) + L"']]]]");
  // Many siblings are no nesting at all.
  EXPECT_NO_THROW(CFormattedTextParser().Parse(L"<p><font>" + Repeat(L"<b>x</b><br/>", 20000) + L"</font></p>", model));
  // Each of the 20000 b elements gives one range, and the self-closing breaks between them add
  // none.
  EXPECT_EQ(model.GetTextFormats().GetItem(0).GetLists().GetItem(0).GetParagraphs().GetItem(0).GetFontTags().GetItem(0)
                .GetTextRanges().GetCount(),
            20000u);
}

// `written` is the markup form and `meaning` is what a reader would see. Keeping both shows that
// escaping changes the spelling and not the content.
struct EscapeCase {
  const char* name;
  std::wstring input;
  std::wstring written;
  std::wstring meaning;  // the text or value with references decoded
};

class FormattedTextQuotesAndCdata : public testing::TestWithParam<EscapeCase> {};

TEST_P(FormattedTextQuotesAndCdata, SurviveParseWriteParse)
{
  CFormattedText first;
  CFormattedTextParser().Parse(GetParam().input, first);
  const std::wstring written = CFormattedTextWriter().Write(first);
  EXPECT_EQ(written, GetParam().written);
  CFormattedText second;
  CFormattedTextParser().Parse(written, second);
  // Stricter than the round-trip test: here the first model must already equal the reparsed one,
  // so the parser itself has to store quotes and CDATA in escaped form.
  EXPECT_EQ(Describe(second), Describe(first));

  // Taken from the second model, so that the decoded text has been through parsing, writing and
  // parsing again.
  const IFontTag& tag =
      second.GetTextFormats().GetItem(0).GetLists().GetItem(0).GetParagraphs().GetItem(0).GetFontTags().GetItem(0);
  // Cases about values carry a title attribute; the CDATA cases have none and are checked through
  // their first range.
  const std::wstring stored = tag.GetAttributes().HasAttribute(L"title")
                                  ? tag.GetAttributes().GetAttribute(L"title").GetValue()
                                  : tag.GetTextRanges().GetItem(0).GetText();
  EXPECT_EQ(kmtutils::UnescapeXml(stored), GetParam().meaning);
}

// Within a value "<" and a lone "&" are legal and stay as they are; a double quote becomes a
// reference because the writer uses double quotes. CDATA is literal, so its characters are escaped
// on the way in: the text &amp; is stored as &amp;amp; and one decoding gives &amp; back.
const EscapeCase kEscapes[] = {
    {"DoubleQuoteInApostropheValue", L"<p><font title='say \"hi\"'>x</font></p>",
     L"<textformat><p><font title=\"say &quot;hi&quot;\">x</font></p></textformat>", L"say \"hi\""},
    {"LessThanAndAmpersandInValue", L"<p><font title=\"a<b &amp; c & d\">x</font></p>",
     L"<textformat><p><font title=\"a<b &amp; c & d\">x</font></p></textformat>", L"a<b & c & d"},
    {"CdataWithMarkupCharacters", L"<p><font><![CDATA[a<b> & \"c\"]]></font></p>",
     L"<textformat><p><font>a&lt;b&gt; &amp; &quot;c&quot;</font></p></textformat>", L"a<b> & \"c\""},
    {"CdataThatLooksLikeAReference", L"<p><font><![CDATA[&amp;]]></font></p>",
     L"<textformat><p><font>&amp;amp;</font></p></textformat>", L"&amp;"},
};

INSTANTIATE_TEST_SUITE_P(Samples, FormattedTextQuotesAndCdata, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

// Builds the model through its interfaces, so the writer meets raw characters that the parser
// would have escaped.
TEST(FormattedTextWriter, TextAndValuesSetFromOutsideStillParse)
{
  CFormattedText model;
  IParagraph& paragraph = model.GetTextFormats().AddTextFormat().GetLists().AddList().GetParagraphs().AddParagraph();
  IFontTag& tag = paragraph.GetFontTags().AddFontTag();
  tag.GetAttributes().SetAttribute(L"face", L"The \"Best\" Font");
  // The raw "<" must be escaped and \v must become a break, while &amp; is taken as a finished
  // reference and is not escaped again.
  ITextRange& range = tag.GetTextRanges().AddTextRange(L"1 < 2 &amp; x\vy");
  range.GetFontStyle().SetLink(L"event:say\"it\"");
  range.GetFontStyle().SetTarget(L"_blank");

  const std::wstring written = CFormattedTextWriter().Write(model);
  EXPECT_EQ(written,
            L"<textformat><p><font face=\"The &quot;Best&quot; Font\"><a href=\"event:say&quot;it&quot;\" "
            L"target=\"_blank\">1 &lt; 2 &amp; x<br>y</a></font></p></textformat>");
  // The reparsed model keeps the quotes as references, so it differs from the one built by hand
  // although both write the same markup.
  EXPECT_EQ(Parsed(written),
            L"T()[L()[P()[F(face=The &quot;Best&quot; Font)['1 &lt; 2 &amp; x|y'/event=event:say&quot;it&quot;"
            L"/target=_blank]]]]");
}

// The type attribute stays in the model while the list is plain: it is missing from the first
// output and appears once the list is bulleted.
TEST(FormattedTextWriter, PlainListAttributesAreNotWritten)
{
  CFormattedText model;
  IList& list = model.GetTextFormats().AddTextFormat().GetLists().AddList();
  list.GetAttributes().SetAttribute(L"type", L"x");
  list.GetParagraphs().AddParagraph().GetFontTags().AddFontTag().GetTextRanges().AddTextRange(L"a");
  EXPECT_EQ(CFormattedTextWriter().Write(model), L"<textformat><p><font>a</font></p></textformat>");
  // Changing the flag is enough to bring in the li element around the same paragraphs.
  list.SetBulleted(true);
  EXPECT_EQ(CFormattedTextWriter().Write(model), L"<textformat><li type=\"x\"><p><font>a</font></p></li></textformat>");
}

}  // namespace
