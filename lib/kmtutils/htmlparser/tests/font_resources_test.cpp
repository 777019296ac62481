/*
 * Checks how faces in markup turn into font resources and which characters each style collects.
 * The fixture sends markup through the parser, ApplyFontResources and the writer, with one
 * resource collection that lasts for the whole test, so a test can look at both the written markup
 * and the collected characters. The remaining tests call the font classes and the name generators
 * directly, the last one under a fixed time zone and clock.
 */
#include "kmtutils/htmlparser/font_resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "formatted_text_describe.h"
#include "kmtutils/clock.h"
#include "kmtutils/htmlparser/formatted_text_parser.h"
#include "kmtutils/htmlparser/formatted_text_writer.h"
#include "testsupport/environment_guard.h"

namespace {

using namespace kmtutils::htmlparser;

// Replaces the time-based stamp with a constant, which makes ids predictable: prefix fnt_, an
// underscore, S, an underscore and the index give fnt__S_0.
class CFixedStamp : public IRandomGenerator {
public:
  std::wstring Generate() override { return L"S"; }
};

// A copy of one character set's state, so that tests can compare it by position.
struct StyleCharacters {
  bool bold;
  bool italic;
  std::wstring characters;
  bool kerning;
};

// Each resource's four character sets in the order that the player's resource module takes
// them: regular, italic, bold, bold italic.
std::vector<StyleCharacters> Charsets(const IFontResource& resource)
{
  std::vector<StyleCharacters> out;
  // Tests index the result by this order: 0 regular, 1 italic, 2 bold, 3 bold italic.
  for (const auto& [bold, italic] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
    const IFontCharset& charset = resource.GetCharset(bold, italic);
    EXPECT_EQ(charset.IsBold(), bold);
    EXPECT_EQ(charset.IsItalic(), italic);
    EXPECT_EQ(charset.GetFamily(), resource.GetFont().GetFamily());
    // Emptiness depends on the characters alone; a set with kerning on and no text still has to
    // report empty.
    EXPECT_EQ(charset.IsEmpty(), charset.GetCharacters().empty());
    out.push_back({bold, italic, charset.GetCharacters(), charset.IsKerning()});
  }
  return out;
}

// The cast to a reference throws std::bad_cast if the item has another type. The result refers
// into the collection, so it must not be used after Clear.
const IFontResource& ResourceAt(const IFontResources& resources, unsigned index)
{
  return dynamic_cast<const IFontResource&>(resources.GetItem(index));
}

class FontResourcesTest : public testing::Test {
protected:
  // The model is local and goes away, but resources_ keeps what it collected; a second call adds
  // to it unless the test clears it first.
  std::wstring Apply(const std::wstring& markup)
  {
    CFormattedText text;
    CFormattedTextParser().Parse(markup, text);
    CFormattedTextWriter().ApplyFontResources(text, resources_);
    return CFormattedTextWriter().Write(text);
  }

  // Keep this order: members are built as declared, and each one here is handed to the next.
  CFixedStamp stamp_;
  CResourceNameGenerator names_{L"fnt_", stamp_};
  CFontResources resources_{names_};
};

TEST_F(FontResourcesTest, FacesMapToIdsWithOneCharsetPerStyle)
{
  const std::wstring written = Apply(
      L"<p><font face=\"Arial\">ba<b>c</b></font><font face=\"arial\"><b>c</b></font></p>"
      L"<li><font face=\"Arial\"><i>d</i><b><i>e</i></b></font></li>"
      L"<p><font size=\"3\">no face</font></p>");
  // Ids are numbered by first use, so the list item's Arial gets index 0 again. The font without a
  // face comes back unchanged.
  EXPECT_EQ(written,
            L"<textformat><p><font face=\"fnt__S_0\">ba<b>c</b></font><font face=\"fnt__S_1\"><b>c</b></font></p>"
            L"</textformat><textformat><li><p><font face=\"fnt__S_0\"><i>d</i><i><b>e</b></i></font></p></li>"
            L"</textformat><textformat><p><font size=\"3\">no face</font></p></textformat>");

  // The lines below index both resources, so a wrong count has to end the test here.
  ASSERT_EQ(resources_.GetCount(), 2u);
  const IFontResource& arial = ResourceAt(resources_, 0);
  EXPECT_EQ(arial.GetFont().GetId(), L"fnt__S_0");
  EXPECT_EQ(arial.GetFont().GetFamily(), L"Arial");
  // The text "ba" is stored sorted as "ab". The bold "c" comes from the plain paragraph and so has
  // no bullet, while both styles used in the list item have one.
  const std::vector<StyleCharacters> expectedArial = {
      {false, false, L"ab", false},
      {false, true, L"d\x2022", false},  // the bullet of the list item
      {true, false, L"c", false},
      {true, true, L"e\x2022", false},
  };
  const std::vector<StyleCharacters> actualArial = Charsets(arial);
  for (std::size_t i = 0; i < expectedArial.size(); ++i) {
    EXPECT_EQ(actualArial[i].characters, expectedArial[i].characters) << i;
    EXPECT_FALSE(actualArial[i].kerning) << i;
  }

  // Families that differ only in case are different resources.
  const IFontResource& lower = ResourceAt(resources_, 1);
  EXPECT_EQ(lower.GetFont().GetId(), L"fnt__S_1");
  EXPECT_EQ(lower.GetFont().GetFamily(), L"arial");
  const std::vector<StyleCharacters> actualLower = Charsets(lower);
  // The lower-case face occurs with bold text alone, so the other three sets stay empty.
  EXPECT_EQ(actualLower[0].characters + actualLower[1].characters + actualLower[3].characters, L"");
  EXPECT_EQ(actualLower[2].characters, L"c");

  // Asking for a known family must return the same object and add nothing.
  EXPECT_EQ(&resources_.GetFontResource(L"Arial"), &ResourceAt(resources_, 0));
  EXPECT_EQ(resources_.GetCount(), 2u);
}

// Repeated characters are stored once: three blanks and two ampersands in the text leave one of
// each. U+1F600 is split into its UTF-16 halves, D83D and DE00.
TEST_F(FontResourcesTest, CharactersAreDecodedSortedAndCountedInUtf16)
{
  Apply(L"<p><font face=\"A\">&lt;b&gt; &amp;&amp; z<br>a \x1F600</font></p>");
  // Sorted code units: line-break marker, blank, "&", "<", ">", letters, the surrogate halves.
  EXPECT_EQ(ResourceAt(resources_, 0).GetCharset(false, false).GetCharacters(),
            std::wstring(L"\v &<>abz") + wchar_t(0xD83D) + wchar_t(0xDE00));
}

// The attribute name is in upper case on purpose, since the lookup ignores case while the value
// has to match exactly.
TEST_F(FontResourcesTest, KerningOnlyForExactlyOne)
{
  struct Case {
    const wchar_t* value;
    bool kerning;
  };
  for (const Case c : {Case{L"1", true}, Case{L"0", false}, Case{L"true", false}, Case{L"01", false}, Case{L" 1", false}}) {
    // Kerning never goes off again, so without this the sets of face A would still have it on from
    // the first case.
    resources_.Clear();
    Apply(L"<p><font face=\"A\" KERNING=\"" + std::wstring(c.value) + L"\"><b>x</b></font></p>");
    const std::vector<StyleCharacters> sets = Charsets(ResourceAt(resources_, 0));
    EXPECT_FALSE(sets[0].kerning) << c.value;  // no range uses the regular style
    EXPECT_EQ(sets[2].kerning, c.kerning) << c.value;
  }
}

TEST_F(FontResourcesTest, EmptyFaceFailsAndAddsNoResource)
{
  CFormattedText text;
  CFormattedTextParser().Parse(L"<p><font face=\"A\">x</font><font face=\"\">y</font></p>", text);
  try {
    // The first tag is handled before the empty face of the second one throws, which is why one
    // resource is expected below.
    CFormattedTextWriter().ApplyFontResources(text, resources_);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "font family must be a non-empty string");
  }
  EXPECT_EQ(resources_.GetCount(), 1u);
  // The tag visited before keeps its new id.
  EXPECT_EQ(text.GetTextFormats().GetItem(0).GetLists().GetItem(0).GetParagraphs().GetItem(0).GetFontTags().GetItem(0)
                .GetAttributes()
                .GetAttribute(L"face")
                .GetValue(),
            L"fnt__S_0");
}

TEST(FontResourceClasses, ConstructorAndSetterErrors)
{
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // With both arguments empty the id is reported, so it is checked before the family.
  // CFontResource takes the family first, unlike CFont.
  const Case cases[] = {
      {[] { CFont(L"", L"f"); }, "font id must be a non-empty string"},
      {[] { CFont(L"", L""); }, "font id must be a non-empty string"},
      {[] { CFont(L"i", L""); }, "font family must be a non-empty string"},
      {[] { CFont(L"i", L"f").SetId(L""); }, "font id must be a non-empty string"},
      {[] { CFont(L"i", L"f").SetFamily(L""); }, "font family must be a non-empty string"},
      {[] { CFontCharset(L"", false, true); }, "charset font family must be a non-empty string"},
      {[] { CFontResource(L"", L"id"); }, "font family must be a non-empty string"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // ADD_FAILURE records the miss and lets the remaining cases run; FAIL would leave the test.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(FontResourceClasses, KerningStaysOnOnceEnabled)
{
  CFontCharset charset(L"A", true, false);
  EXPECT_TRUE(charset.IsEmpty());
  EXPECT_FALSE(charset.IsKerning());
  charset.EnableKerning();
  charset.EnableKerning();
  EXPECT_TRUE(charset.IsKerning());
  // The letters of "cabbage" without repeats, in order, are a, b, c, e, g.
  charset.AddText(L"cabbage");
  EXPECT_EQ(charset.GetCharacters(), L"abceg");
}

TEST(ResourceNames, StampFromTheLocalTimeIsTakenOnce)
{
  // Declared before the guard so that it is destroyed after it: tzset then reads TZ again once the
  // guard has gone.
  struct ZoneReset {
    ~ZoneReset() { tzset(); }
  } reset;
  testsupport::EnvironmentGuard zone("TZ", "UTC0");
  tzset();
  using namespace std::chrono;
  // 5 March 2026, 09:07:02 UTC.
  sys_seconds when = sys_days{year{2026} / March / 5} + hours{9} + minutes{7} + seconds{2};
  // The lambda captures by reference, so changing `when` below moves the clock.
  kmtutils::ScopedWallClockSource clock([&] { return system_clock::time_point(when); });

  CRandomGenerator stamps;
  CResourceNameGenerator names(L"fnt_", stamps);
  // The stamp joins year, month, day, hour, minute and second without padding: 2026, 3, 5, 9, 7, 2
  // give 202635972.
  EXPECT_EQ(names.GenerateName(0), L"fnt__202635972_0");
  when += hours{5};
  EXPECT_EQ(names.GenerateName(12), L"fnt__202635972_12");
  // A new generator sees the moved clock, 14:07:02, and gives 2026351472.
  EXPECT_EQ(CRandomGenerator().Generate(), L"2026351472");
  // A new name generator over the old stamp generator still gets the first stamp, so it is the
  // stamp generator that keeps it. A negative index is written with its sign.
  EXPECT_EQ(CResourceNameGenerator(L"p", stamps).GenerateName(-1), L"p_202635972_-1");
}

}  // namespace
