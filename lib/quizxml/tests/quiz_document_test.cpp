/*
 * Checks that quiz documents survive the way from text to objects and back, and that bad ones fail
 * with the right kind of exception. Helpers wrap a fragment in a quiz element, either as an author
 * might write it or as the writer puts it out, and Classify turns the outcome of a call into a
 * value that tables of cases can compare. Many documents are tried both with and without
 * validation, because the parser refuses them in one case and the binding's own checks decide in
 * the other. Further tests cover the locale, foreign schema locations and threads.
 */
#include "quizxml/quiz_document.h"
#include "quizxml/properties_document.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "kmtutils/unicode.h"
#include "testsupport/locale_guard.h"
#include "testsupport/fixtures.h"
#include "testsupport/loopback_listener.h"
#include "testsupport/scratch_folder.h"
#include "xml_tree.h"

namespace {

using quizxml::testing::XmlTreeDifference;

// Spelled out instead of taken from quizxml::kQuizNamespace, so a change of that constant shows up
// as failing tests.
const std::string kQuizNs = "http://www.torvane.com/lumbrel/quiz/1";

using testsupport::ReadFixture;

// A quiz element with the given attributes and content in the quiz namespace.
std::string QuizElement(const std::string& content, const std::string& attributes = "")
{
  // The space is added only with attributes, so an empty content and no attributes give a bare
  // start tag with xmlns, followed by the end tag.
  return "<quiz xmlns=\"" + kQuizNs + "\"" + (attributes.empty() ? "" : " " + attributes) + ">" +
         content + "</quiz>";
}

// The same as a whole document.
std::string Quiz(const std::string& content, const std::string& attributes = "")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + QuizElement(content, attributes);
}

// A quiz as the writer puts it out: schema location declared, title and type
// always written.
std::string Written(const std::string& content, const std::string& attributes = "title=\"\" type=\"graded\"")
{
  // A caller's attributes replace the default pair as a whole: whoever passes a type must pass the
  // title as well, as in title="" type="Survey".
  return Quiz(content,
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"http://www.torvane.com/lumbrel/quiz/1 quiz.xsd\" " +
                  attributes);
}

// The exception kinds of the runtime that the tests tell apart.
enum class Thrown {
  // The values serve as indexes into the table in Name, so both lists must keep the same order and
  // length.
  nothing,
  parsing,
  expected_element,
  unexpected_element,
  expected_attribute,
  unexpected_enumerator,
  expected_text_content,
  no_type_info,
  not_derived,
  no_prefix_mapping,
  // Stands for whatever Classify has no catch clause for, standard exception or not.
  other
};

// Gives the kind as text, so that a failed EXPECT_STREQ prints two readable names instead of two
// numbers.
const char* Name(Thrown kind)
{
  static const char* const names[] = {
      "nothing",
      "parsing",
      "expected_element",
      "unexpected_element",
      "expected_attribute",
      "unexpected_enumerator",
      "expected_text_content",
      "no_type_info",
      "not_derived",
      "no_prefix_mapping",
      "other",
  };
  // In range only while the table has an entry for each enumerator; parsing, for example, is 1 and
  // picks the second string.
  return names[static_cast<int>(kind)];
}

// Runs the action and tells how it ended. No exception leaves this function, so one bad row in a
// table of cases does not keep the later rows from running.
Thrown Classify(const std::function<void()>& action)
{
  try {
    action();
    return Thrown::nothing;
  } catch (const xml_schema::parsing& e) {
    // A parse failure always tells why.
    EXPECT_FALSE(e.diagnostics().empty());
    return Thrown::parsing;
  } catch (const xml_schema::expected_element&) {
    return Thrown::expected_element;
  } catch (const xml_schema::unexpected_element&) {
    return Thrown::unexpected_element;
  } catch (const xml_schema::expected_attribute&) {
    return Thrown::expected_attribute;
  } catch (const xml_schema::unexpected_enumerator&) {
    return Thrown::unexpected_enumerator;
  } catch (const xml_schema::expected_text_content&) {
    return Thrown::expected_text_content;
  } catch (const xml_schema::no_type_info&) {
    return Thrown::no_type_info;
  } catch (const xml_schema::not_derived&) {
    return Thrown::not_derived;
  } catch (const xml_schema::no_prefix_mapping&) {
    return Thrown::no_prefix_mapping;
  } catch (...) {
    return Thrown::other;
  }
}

TEST(QuizDocument, FixturesOfBothSkinVersionsSurviveParseAndSerialise)
{
  for (const char* name : {"quiz-v5.xml", "quiz-v6.xml"}) {
    SCOPED_TRACE(name);
    const std::string original = ReadFixture(name);
    const auto parsed = quizxml::ParseQuiz(original);
    const std::string written = quizxml::SerializeQuiz(*parsed);
    // XmlTreeDifference returns an empty string for equal trees, so a failure prints the
    // difference itself.
    EXPECT_EQ(XmlTreeDifference(original, written), "");
    // What was written is itself a valid quiz that reads back the same.
    EXPECT_EQ(XmlTreeDifference(original, quizxml::SerializeQuiz(*quizxml::ParseQuiz(written))), "");
  }
}

TEST(QuizDocument, SerialisedFixtureMatchesGoldenText)
{
  const auto parsed = quizxml::ParseQuiz(ReadFixture("quiz-v6.xml"));
  // This compares the bytes, so indentation and the XML declaration count as well; a deliberate
  // change of the writer's layout needs a new golden file.
  EXPECT_EQ(quizxml::SerializeQuiz(*parsed), ReadFixture("quiz-v6.golden.xml"));
}

// Follows values from the fixtures down to typed members. The ASSERT lines guard optional members
// and list sizes, because the get() calls and indexes after them need a value to be there.
TEST(QuizDocument, FixtureValuesReachTheObjects)
{
  const auto v6 = quizxml::ParseQuiz(ReadFixture("quiz-v6.xml"));
  // U+1D11E lies outside the basic plane: Xerces holds it as two UTF-16 units, and the conversion
  // to wide text must join them into one character where wchar_t has 32 bits.
  EXPECT_EQ(v6->title(), L"Capitals of Europe \u2013 \U0001D11E edition");
  ASSERT_TRUE(v6->settings().present());
  const quizxml::CT_settings& settings = v6->settings().get();
  EXPECT_FALSE(settings.skin().present());
  ASSERT_TRUE(settings.skin_v6().present());
  ASSERT_TRUE(settings.quiz().present());
  const quizxml::CT_quizSettings& quiz = settings.quiz().get();
  EXPECT_EQ(quiz.submitType().get(), quizxml::CT_quizSettings_submitType::everyQuestion);
  EXPECT_EQ(quiz.passingScore()->unit(), quizxml::CT_passingScoreSettings_unit::percent);
  EXPECT_EQ(quiz.passingScore()->value(), 80u);
  // 999999 is accepted here, while RejectsInvalidDocuments shows 1000000 being refused, so the two
  // tests together pin the upper bound.
  EXPECT_EQ(quiz.normalizeScore()->maximalScore(), 999999u);
  EXPECT_EQ(quiz.video()->format(), quizxml::ST_videoFormat::EXTERNAL_FLV_VIDEO);
  // Enumerators are numbered in the schema's order of the literals.
  EXPECT_EQ(static_cast<int>(quizxml::ST_videoFormat::value(quiz.video()->format())), 0);
  EXPECT_EQ(quiz.texts()->quizText().size(), 3u);
  const quizxml::CT_hsl& hsl = settings.skin_v6()->colors()->primaryColor().hslTransform();
  EXPECT_DOUBLE_EQ(hsl.hue(), 212.5);
  EXPECT_DOUBLE_EQ(hsl.lightness(), 100.0);

  ASSERT_TRUE(v6->assets().present());
  const quizxml::CT_assets& assets = v6->assets().get();
  ASSERT_EQ(assets.image().size(), 2u);
  EXPECT_EQ(assets.image()[1].src(), L"img1-copy.jpg");
  EXPECT_EQ(assets.image()[0].width(), 0u);
  EXPECT_EQ(assets.image()[0].height(), 240u);
  ASSERT_EQ(assets.font().size(), 2u);
  // unicodeFamily is optional: the first font goes without it and the second has it, so both
  // states are read.
  EXPECT_FALSE(assets.font()[0].unicodeFamily().present());
  EXPECT_EQ(assets.font()[1].unicodeFamily().get(), L"Noto Sans CJK");
  ASSERT_EQ(assets.flash().size(), 1u);
  // Flash sizes are floating-point numbers, unlike the whole-number sizes of images, so the half
  // must survive.
  EXPECT_DOUBLE_EQ(assets.flash()[0].width(), 550.5);

  // Slides come back by the element of the substitution group, in document order.
  ASSERT_TRUE(v6->questions().present());
  // This validated read builds the slides during the parse and puts them into the list afterwards.
  // A size of 2 shows that none was lost or added twice.
  const auto& slides = v6->questions()->question();
  ASSERT_EQ(slides.size(), 2u);
  // The list is declared with the base question type, so the cast shows that each blankSlide
  // element was built as its own class.
  for (const auto& slide : slides) EXPECT_NE(dynamic_cast<const quizxml::CT_blankSlide*>(&slide), nullptr);
  // The second slide keeps its place because ParseQuiz inserts slide i at position i.
  EXPECT_EQ(slides[1].id().get(), L"slide2");

  const auto v5 = quizxml::ParseQuiz(ReadFixture("quiz-v5.xml"));
  // The quiz type is plain text and not an enumerator, so it is compared as a string.
  EXPECT_EQ(v5->type(), L"survey");
  // The fixtures differ in their skin: this one fills skin and leaves skin_v6 absent, the other
  // does the reverse.
  ASSERT_TRUE(v5->settings()->skin().present());
  EXPECT_FALSE(v5->settings()->skin_v6().present());
  EXPECT_EQ(v5->settings()->skin()->skinModuleId(), L"green1");
  EXPECT_EQ(v5->settings()->skin()->display()->timeLimit()->type(), quizxml::CT_timeDisplaySettings_type::elapsedTime);
  EXPECT_TRUE(v5->settings()->skin()->resultPage()->allowEmailResults().get());
}

// Defaulted attributes are written back explicitly, and repeated choices and
// "all" groups are written in schema order.
TEST(QuizDocument, WritesDefaultsAndSchemaOrder)
{
  // input is parsed and serialised again; written is the tree expected from that, with what the
  // writer adds.
  struct Case {
    const char* what;
    std::string input;
    std::string written;
  };
  // Two rows show the reordering. In the "all" group, attemptsCount, maxQuestionsCount,
  // showAllQuestions comes out in reverse, with 1 turned into true. In the texts, static "one", a
  // message, static "two" becomes the message, "one", "two": the order between kinds is lost, the
  // order within a kind is kept.
  const Case cases[] = {
      {"empty quiz", Quiz(""), Written("")},
      {"quiz type kept as written", Quiz("", "type=\"Survey\""), Written("", "title=\"\" type=\"Survey\"")},
      {"video format", Quiz("<settings><quiz><video/></quiz></settings>"),
       Written("<settings><quiz><video format=\"EMBEDDED_SWF_VIDEO\"/></quiz></settings>")},
      {"e-mail details",
       Quiz("<settings><quiz><emailResults enabled=\"true\" email=\"a@b.c\"/></quiz></settings>"),
       Written("<settings><quiz><emailResults enabled=\"true\" email=\"a@b.c\" sendDetails=\"true\"/></quiz></settings>")},
      {"skin ids", Quiz("<settings><skin_v6/></settings>"),
       Written("<settings><skin_v6 skinId=\"\" skinModuleId=\"\"/></settings>")},
      {"question marks",
       Quiz("<settings><skin><feedback enabled=\"true\"><questionMark/></feedback></skin></settings>"),
       Written("<settings><skin skinId=\"\" skinModuleId=\"\"><feedback enabled=\"true\">"
            "<questionMark showAwardedPoints=\"true\" showIcon=\"true\"/></feedback></skin></settings>")},
      {"image size", Quiz("<assets><image id=\"i\" src=\"i.png\"/></assets>"),
       Written("<assets><image id=\"i\" src=\"i.png\" width=\"0\" height=\"0\"/></assets>")},
      {"all group in schema order",
       Quiz("<settings><quiz><attemptsCount>2</attemptsCount><maxQuestionsCount>5</maxQuestionsCount>"
            "<showAllQuestions>1</showAllQuestions></quiz></settings>"),
       Written("<settings><quiz><showAllQuestions>true</showAllQuestions><maxQuestionsCount>5</maxQuestionsCount>"
            "<attemptsCount>2</attemptsCount></quiz></settings>")},
      {"display of version 6 in schema order",
       Quiz("<settings><skin_v6><display><questionList visible=\"false\"><displayPoints>true</displayPoints>"
            "</questionList><cumulativeScore visible=\"true\"/></display></skin_v6></settings>"),
       Written("<settings><skin_v6 skinId=\"\" skinModuleId=\"\"><display><cumulativeScore visible=\"true\"/>"
            "<questionList visible=\"false\"><displayPoints>true</displayPoints></questionList></display>"
            "</skin_v6></settings>")},
      {"texts grouped by kind",
       Quiz("<settings><quiz><texts><staticText fontId=\"f\">one</staticText><messageText fontId=\"f\" messageId=\"m\"/>"
            "<staticText fontId=\"f\">two</staticText></texts></quiz></settings>"),
       Written("<settings><quiz><texts><messageText fontId=\"f\" messageId=\"m\"/><staticText fontId=\"f\">one</staticText>"
            "<staticText fontId=\"f\">two</staticText></texts></quiz></settings>")},
      {"numbers and booleans with surrounding whitespace",
       Quiz("<settings><quiz><showAllQuestions> true </showAllQuestions><maxQuestionsCount>\n 5 </maxQuestionsCount>"
            "<passingScore value=\" 8\" unit=\"percent\"/></quiz><skin_v6><colors><primaryColor>"
            "<hslTransform hue=\" 1.5 \" saturation=\"2\" lightness=\"3 \"/></primaryColor></colors></skin_v6>"
            "</settings>"),
       Written("<settings><quiz><showAllQuestions>true</showAllQuestions><maxQuestionsCount>5</maxQuestionsCount>"
               "<passingScore value=\"8\" unit=\"percent\"/></quiz><skin_v6 skinId=\"\" skinModuleId=\"\"><colors>"
               "<primaryColor><hslTransform hue=\"1.5\" saturation=\"2\" lightness=\"3\"/></primaryColor></colors>"
               "</skin_v6></settings>")},
      {"assets grouped by kind",
       Quiz("<assets><sound id=\"s1\" src=\"1.mp3\"/><image id=\"i\" src=\"i.png\" width=\"1\" height=\"2\"/>"
            "<sound id=\"s2\" src=\"2.mp3\"/></assets>"),
       Written("<assets><image id=\"i\" src=\"i.png\" width=\"1\" height=\"2\"/><sound id=\"s1\" src=\"1.mp3\"/>"
            "<sound id=\"s2\" src=\"2.mp3\"/></assets>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string written;
    // An exception here ends the whole test, as there would be no text to compare.
    ASSERT_NO_THROW(written = quizxml::SerializeQuiz(*quizxml::ParseQuiz(c.input)));
    EXPECT_EQ(XmlTreeDifference(c.written, written), "");
  }
}

// The publishing core builds records from their required members and sets the
// rest afterwards: defaults must be in place and the result must validate.
TEST(QuizDocument, RecordsBuiltFromRequiredMembersWriteAValidQuiz)
{
  using namespace quizxml;
  // The type is left alone, so the expected text must show the default "graded" next to the title
  // that was set.
  quiz document;
  document.title(L"Built");

  // The records are filled from the inside out. A setter that takes a const reference stores a
  // copy, so a change to quizSettings after settings.quiz(quizSettings) would not reach the
  // document.
  CT_quizSettings quizSettings;
  quizSettings.passingScore(CT_passingScoreSettings(80, CT_passingScoreSettings_unit::percent));
  quizSettings.sendResults(CT_sendResultsSettings(L"https://r.example.org/", true));
  // sendDetails is not among the required members; the expected text shows it as true, which comes
  // from the default.
  quizSettings.emailResults(CT_emailSettings(true, L"t@example.org"));
  quizSettings.quizPassedAction(CT_actionSettings(CT_actionSettings_type::navigateToUrl, L"https://example.org/"));
  quizSettings.video(CT_videoSettings());
  quizSettings.normalizeScore(CT_normalizeScoreSettings(false, 100));
  CT_skinSettings skin;
  // Doubles are written in general notation with 15 significant digits.
  skin.colors(CT_colorSettingsCollection(CT_colorSettings(CT_hsl(1.0 / 3, 100, 1e-7))));
  CT_settings settings;
  settings.quiz(quizSettings);
  settings.skin_v6(skin);
  document.settings(settings);

  CT_assets assets;
  CT_imageAsset image(L"img", L"img.png");
  // The default size is there straight after construction; only the height is then changed, so the
  // written image has width 0 and height 240.
  EXPECT_EQ(image.width(), 0u);
  image.height(240);
  assets.image().push_back(image);
  assets.sound().push_back(CT_soundAsset(L"snd", L"snd.mp3"));
  assets.flash().push_back(CT_flashAsset(L"swf", L"m.swf", 550.5, 400));
  // The constructor takes the five required values and leaves unicodeFamily absent, and the
  // expected font element therefore lacks that attribute.
  CT_fontAsset font(L"fnt", L"Arial Bold", true, false, L"Arial");
  EXPECT_FALSE(font.unicodeFamily().present());
  assets.font().push_back(font);
  document.assets(assets);

  const std::string written = quizxml::SerializeQuiz(document);
  // Of the three colour numbers, 1.0 / 3 is cut to 0.333333333333333, 100 is written without a
  // decimal point, and 1e-7 appears with a two-digit exponent as 1e-07.
  EXPECT_EQ(XmlTreeDifference(
                Written("<settings><quiz><passingScore value=\"80\" unit=\"percent\"/>"
                        "<sendResults url=\"https://r.example.org/\" enabled=\"true\"/>"
                        "<emailResults enabled=\"true\" email=\"t@example.org\" sendDetails=\"true\"/>"
                        "<quizPassedAction type=\"navigateToUrl\" url=\"https://example.org/\"/>"
                        "<video format=\"EMBEDDED_SWF_VIDEO\"/><normalizeScore enabled=\"false\" maximalScore=\"100\"/>"
                        "</quiz><skin_v6 skinId=\"\" skinModuleId=\"\"><colors><primaryColor>"
                        "<hslTransform hue=\"0.333333333333333\" saturation=\"100\" lightness=\"1e-07\"/>"
                        "</primaryColor></colors></skin_v6></settings>"
                        "<assets><image id=\"img\" src=\"img.png\" width=\"0\" height=\"240\"/>"
                        "<sound id=\"snd\" src=\"snd.mp3\"/>"
                        "<font id=\"fnt\" name=\"Arial Bold\" bold=\"true\" italic=\"false\" family=\"Arial\"/>"
                        "<flash id=\"swf\" src=\"m.swf\" width=\"550.5\" height=\"400\"/></assets>",
                        "title=\"Built\" type=\"graded\""),
                written),
            "");
  // This parse validates, so it also shows that the defaults and the order of the written elements
  // satisfy the embedded schema.
  EXPECT_NO_THROW(quizxml::ParseQuiz(written)) << written;
}

// The UI toolkit switches the numeric locale; numbers in documents must not follow it.
TEST(QuizDocument, NumbersIgnoreTheNumericLocale)
{
  // Asks for a numeric locale with a decimal comma. Where none can be set the test fails at the
  // next line, since it would otherwise pass without having tried anything.
  testsupport::LocaleGuard guard(LC_NUMERIC, TESSALY_COMMA_LOCALES);
  ASSERT_TRUE(guard.active());
  // Makes sure that the C library really uses the comma now; without that the checks below would
  // prove nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const std::string original = ReadFixture("quiz-v6.xml");
  const auto parsed = quizxml::ParseQuiz(original);
  // A reader that followed the locale would stop at the point in "550.5" and return 550.
  EXPECT_DOUBLE_EQ(parsed->assets()->flash()[0].width(), 550.5);
  EXPECT_DOUBLE_EQ(parsed->settings()->skin_v6()->colors()->primaryColor().hslTransform().hue(), 212.5);
  EXPECT_EQ(parsed->settings()->quiz()->normalizeScore()->maximalScore(), 999999u);
  // The same golden text as under the default locale, so the writer may not turn 212.5 into 212,5.
  EXPECT_EQ(quizxml::SerializeQuiz(*parsed), ReadFixture("quiz-v6.golden.xml"));
}

TEST(QuizDocument, WritesQuizNamespaceAsDefaultWithSchemaLocation)
{
  // A default-constructed quiz is enough, because the namespace and schema location come from the
  // map in SerializeQuiz and not from the object.
  const std::string written = quizxml::SerializeQuiz(quizxml::quiz());
  // rfind with position 0 can match only at the very start, so nothing may come before the XML
  // declaration.
  EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << written;
  EXPECT_NE(written.find("<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\""), std::string::npos) << written;
  EXPECT_NE(written.find("xsi:schemaLocation=\"http://www.torvane.com/lumbrel/quiz/1 quiz.xsd\""), std::string::npos)
      << written;
}

// Text that XML cannot hold must fail as the runtime's serialization error, not
// as a writer exception that callers cannot catch as the runtime's kind.
TEST(QuizDocument, UnwritableCharactersFailAsSerializationErrors)
{
  // writable tells which half of the loop a row takes: a round trip that must return the same
  // text, or a write that must throw.
  struct Case {
    const char* what;
    std::wstring text;
    bool writable;
  };
  // The lone surrogate and the value beyond U+10FFFF are built from numbers, because a literal may
  // not name them as characters. U+10FFFD shows that characters near the upper end still pass.
  const Case cases[] = {
      {"control character", L"a\u0001b", false},
      {"escape", L"a\x1B[0m", false},
      {"non-character U+FFFF", L"a\uFFFFb", false},
      {"lone surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)), false},
      {"beyond U+10FFFF", std::wstring(1, static_cast<wchar_t>(0x110000)), false},
      {"last plane", L"a\U0010FFFDb", true},
      {"tab and line feed", L"a\tb\nc", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same text goes into an attribute of the quiz, the content of a message and an attribute
    // of the properties, so both kinds of place and both writers are covered.
    quizxml::quiz inTitle;
    inTitle.title(c.text);
    quizxml::CT_environmentSettings environment;
    environment.messages(quizxml::CT_messages());
    // The first argument is the content of the message element, the second its id; only the
    // content carries the text under test.
    environment.messages()->message().push_back(quizxml::CT_message(c.text, L"m"));
    quizxml::CT_settings settings;
    settings.environment(environment);
    quizxml::quiz inMessage;
    inMessage.settings(settings);
    propsxml::quizProperties properties;
    properties.previewSrc(c.text);

    // Each writer with the way its text reads back.
    const std::vector<std::pair<std::function<std::string()>, std::function<std::wstring(const std::string&)>>> writers = {
        {[&] { return quizxml::SerializeQuiz(inTitle); },
         [](const std::string& written) { return std::wstring(quizxml::ParseQuiz(written)->title()); }},
        {[&] { return quizxml::SerializeQuiz(inMessage); },
         [](const std::string& written) {
           // at(0) throws when the list is empty, where an index would be undefined behaviour.
           return std::wstring(quizxml::ParseQuiz(written)->settings()->environment()->messages()->message().at(0));
         }},
        {[&] { return propsxml::SerializeQuizProperties(properties); },
         [](const std::string& written) { return propsxml::ParseQuizProperties(written)->previewSrc().get(); }},
    };
    for (const auto& [write, readBack] : writers) {
      if (c.writable) {
        std::string written;
        ASSERT_NO_THROW(written = write());
        // For the title this also needs the tab and line feed of "a\tb\nc" to be written as
        // character references: a parser turns raw ones in an attribute value into spaces, and the
        // comparison would fail.
        EXPECT_EQ(readBack(written), c.text) << written;
        continue;
      }
      try {
        // WriteDocument must have turned the Xerces exception into the runtime's kind by the time
        // it arrives here; the catch-all below reports any other exception and lets the remaining
        // writers and rows run.
        write();
        ADD_FAILURE() << "written without complaint";
      } catch (const xml_schema::serialization& e) {
        EXPECT_FALSE(e.diagnostics().empty());
      } catch (...) {
        ADD_FAILURE() << "not the runtime's serialization error";
      }
    }
  }
}

// With validation on, every schema violation fails in the parser already.
TEST(QuizDocument, RejectsInvalidDocuments)
{
  struct Case {
    const char* what;
    std::string document;
    Thrown expected;
  };
  // Valid against the properties grammar in the shared pool, so validation alone cannot keep it
  // out of ParseQuiz.
  const std::string properties =
      "<?xml version=\"1.0\"?><quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\"/>";
  // All rows but the last two fail in the parser. Those two are valid against grammars in the
  // pool, and it is quiz_ that refuses them for their document element, hence the other exception.
  const Case cases[] = {
      {"unit outside its enumeration", Quiz("<settings><quiz><passingScore value=\"8\" unit=\"points\"/></quiz></settings>"),
       Thrown::parsing},
      {"submit type in the wrong case", Quiz("<settings><quiz><submitType>AllAtOnce</submitType></quiz></settings>"),
       Thrown::parsing},
      {"video format in lower case", Quiz("<settings><quiz><video format=\"external_flv_video\"/></quiz></settings>"),
       Thrown::parsing},
      {"maximal score 0",
       Quiz("<settings><quiz><normalizeScore enabled=\"true\" maximalScore=\"0\"/></quiz></settings>"), Thrown::parsing},
      {"maximal score 1000000",
       Quiz("<settings><quiz><normalizeScore enabled=\"true\" maximalScore=\"1000000\"/></quiz></settings>"),
       Thrown::parsing},
      {"hue above 360",
       Quiz("<settings><skin_v6><colors><primaryColor><hslTransform hue=\"400\" saturation=\"1\" lightness=\"1\"/>"
            "</primaryColor></colors></skin_v6></settings>"),
       Thrown::parsing},
      {"missing required attribute", Quiz("<settings><quiz><timeLimit enabled=\"true\"/></quiz></settings>"),
       Thrown::parsing},
      {"action without url", Quiz("<settings><quiz><quizFailedAction type=\"closeWindow\"/></quiz></settings>"),
       Thrown::parsing},
      {"missing required element", Quiz("<settings><skin><colors/></skin></settings>"), Thrown::parsing},
      {"empty asset id", Quiz("<assets><sound id=\"\" src=\"a.mp3\"/></assets>"), Thrown::parsing},
      {"flash without height", Quiz("<assets><flash id=\"f\" src=\"f.swf\" width=\"1\"/></assets>"), Thrown::parsing},
      {"both skin forms", Quiz("<settings><skin/><skin_v6/></settings>"), Thrown::parsing},
      {"extension before its base",
       Quiz("<settings><skin_v6><resultPagePassed><resultUserScore visible=\"true\"/><enableReview>true</enableReview>"
            "</resultPagePassed></skin_v6></settings>"),
       Thrown::parsing},
      {"wrong namespace", "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/2\"/>", Thrown::parsing},
      {"no namespace", "<quiz/>", Thrown::parsing},
      {"unknown element", Quiz("<settings/><bogus/>"), Thrown::parsing},
      {"DOCTYPE", "<?xml version=\"1.0\"?><!DOCTYPE quiz [<!ENTITY t \"x\">]>" + QuizElement("", "title=\"&t;\""),
       Thrown::parsing},
      {"not well-formed", Quiz("<settings>"), Thrown::parsing},
      {"valid properties document", properties, Thrown::unexpected_element},
      {"valid slide as document element",
       "<blankSlide xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"><direction>d</direction>"
       "<description>x</description></blankSlide>",
       Thrown::unexpected_element},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the loop go on, so one run lists all rows that fail.
    EXPECT_STREQ(Name(Classify([&] { quizxml::ParseQuiz(c.document); })), Name(c.expected)) << c.what;
  }
}

TEST(QuizDocument, ParseFailureTellsWhere)
{
  // line is where the first diagnostic must point, counted from 1.
  struct Case {
    const char* what;
    std::string document;
    unsigned long line;
  };
  const std::string head = "<?xml version=\"1.0\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\">\n";
  const Case cases[] = {
      {"unknown element", head + "<bogus/></quiz>", 3},
      {"mismatched end tag", head + "<settings>\n</quiz>", 4},
      {"repeated attribute", head + "<settings version=\"1\" version=\"2\"/></quiz>", 3},
      // Slides are built while the parser reads on; a later invalid one still fails the whole.
      {"invalid slide after valid ones",
       head + "<questions><blankSlide><direction>t</direction><description>d</description></blankSlide>\n"
              "<blankSlide><description>d</description></blankSlide></questions></quiz>",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      quizxml::ParseQuiz(c.document);
      ADD_FAILURE() << "the document was accepted";
    } catch (const xml_schema::parsing& e) {
      ASSERT_FALSE(e.diagnostics().empty());
      const xml_schema::error& first = e.diagnostics().front();
      EXPECT_EQ(first.line(), c.line);
      EXPECT_GT(first.column(), 0u);
      // The id is the fixed name that ParseQuiz passes to ParseToDom, as the text comes from
      // memory and has no path.
      EXPECT_EQ(first.id(), L"quiz.xml");
      EXPECT_EQ(first.severity(), xml_schema::severity::error);
      EXPECT_FALSE(first.message().empty());
    }
  }
}

// Without validation the binding's own checks are what stops a bad document.
TEST(QuizDocument, BindingChecksDocumentsParsedWithoutValidation)
{
  // expected is nothing where the binding accepts a document that the schema would refuse.
  struct Case {
    const char* what;
    std::string document;
    Thrown expected;
  };
  // Passed as the attributes of those rows that use xsi:type, since the prefix must be declared
  // even without validation.
  const char* const xsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
  // Several rows repeat documents of RejectsInvalidDocuments, where each gives a parsing error.
  // Here the kind depends on which check of the binding stops them: the unit "points" is an
  // unexpected_enumerator, the missing height an expected_attribute. A DOCTYPE stays a parsing
  // error, because the parser refuses it whatever the flags are.
  const Case cases[] = {
      {"missing required attribute", Quiz("<settings><quiz><timeLimit enabled=\"true\"/></quiz></settings>"),
       Thrown::expected_attribute},
      {"action without url", Quiz("<settings><quiz><quizFailedAction type=\"closeWindow\"/></quiz></settings>"),
       Thrown::expected_attribute},
      {"font without family", Quiz("<assets><font id=\"f\" name=\"n\" bold=\"true\" italic=\"false\"/></assets>"),
       Thrown::expected_attribute},
      {"unit outside its enumeration", Quiz("<settings><quiz><passingScore value=\"8\" unit=\"points\"/></quiz></settings>"),
       Thrown::unexpected_enumerator},
      {"video format in lower case", Quiz("<settings><quiz><video format=\"external_flv_video\"/></quiz></settings>"),
       Thrown::unexpected_enumerator},
      {"flash without height", Quiz("<assets><flash id=\"f\" src=\"f.swf\" width=\"1\"/></assets>"),
       Thrown::expected_attribute},
      {"timer type outside its enumeration",
       Quiz("<settings><skin><display><timeLimit visible=\"true\" type=\"time\"/></display></skin></settings>"),
       Thrown::unexpected_enumerator},
      {"colors without primary colour", Quiz("<settings><skin><colors/></skin></settings>"), Thrown::expected_element},
      {"message holding an element", Quiz("<settings><environment><messages><message id=\"m\"><b/></message>"
                                          "</messages></environment></settings>"),
       Thrown::expected_text_content},
      {"xsi:type not registered",
       Quiz("<settings><skin_v6><resultPageNeutral xsi:type=\"CT_nothing\"/></skin_v6></settings>", xsi),
       Thrown::no_type_info},
      {"xsi:type outside the hierarchy",
       Quiz("<settings><skin_v6><resultPageNeutral xsi:type=\"CT_hsl\" hue=\"1\" saturation=\"1\" lightness=\"1\"/>"
            "</skin_v6></settings>",
            xsi),
       Thrown::not_derived},
      {"xsi:type with undeclared prefix",
       Quiz("<settings><skin_v6><resultPageNeutral xsi:type=\"q:CT_resultSettings\"/></skin_v6></settings>", xsi),
       Thrown::no_prefix_mapping},
      {"another root", "<blankSlide xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"/>", Thrown::unexpected_element},
      {"DOCTYPE", "<!DOCTYPE quiz>" + QuizElement(""), Thrown::parsing},
      // Ranges and lengths are the schema's business, not the binding's.
      {"maximal score 0", Quiz("<settings><quiz><normalizeScore enabled=\"true\" maximalScore=\"0\"/></quiz></settings>"),
       Thrown::nothing},
      {"hue above 360",
       Quiz("<settings><skin_v6><colors><primaryColor><hslTransform hue=\"400\" saturation=\"1\" lightness=\"1\"/>"
            "</primaryColor></colors></skin_v6></settings>"),
       Thrown::nothing},
      {"empty asset id", Quiz("<assets><sound id=\"\" src=\"a.mp3\"/></assets>"), Thrown::nothing},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(Name(Classify([&] { quizxml::ParseQuiz(c.document, xml_schema::flags::dont_validate); })),
                 Name(c.expected))
        << c.what;
  }
}

TEST(QuizDocument, KeepDomKeepsItsOwnCopyOfTheDocument)
{
  // keep_dom makes ParseQuiz read the document whole instead of taking the slides out during the
  // parse, and the DOM it parsed into is destroyed when it returns.
  const auto parsed = quizxml::ParseQuiz(Quiz("<settings version=\"7\"/>"), xml_schema::flags::keep_dom);
  // The parser's document is gone by now; the tree holds a copy of its own.
  const xercesc::DOMNode* node = parsed->settings()->_node();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(kmtutils::FromUtf16(node->getLocalName()), L"settings");
  // The owner document still has the quiz as its root, so the copy covers the whole document and
  // not just the settings element.
  EXPECT_EQ(kmtutils::FromUtf16(node->getOwnerDocument()->getDocumentElement()->getLocalName()), L"quiz");
}

TEST(QuizDocument, UnvalidatedParseKeepsFirstOfRepeatedElementsAndReadsBooleans)
{
  // The second settings element is ignored and not merged with the first. The three booleans hold
  // "1", "TRUE" and "yes", to show how text outside the schema's forms is read.
  const auto parsed = quizxml::ParseQuiz(
      Quiz("<settings version=\"first\"><quiz><showAllQuestions>1</showAllQuestions>"
           "<randomizeQuestions>TRUE</randomizeQuestions><allowBlankAnswers>yes</allowBlankAnswers></quiz></settings>"
           "<settings version=\"second\"/>"),
      xml_schema::flags::dont_validate);
  ASSERT_TRUE(parsed->settings().present());
  EXPECT_EQ(parsed->settings()->version().get(), L"first");
  const quizxml::CT_quizSettings& quiz = parsed->settings()->quiz().get();
  EXPECT_TRUE(quiz.showAllQuestions().get());
  // "TRUE" and "yes" are neither of the true forms "true" and "1", so they read as false, and no
  // exception is thrown.
  EXPECT_FALSE(quiz.randomizeQuestions().get());
  EXPECT_FALSE(quiz.allowBlankAnswers().get());
}

// The class does not enforce the skin choice; only validation does.
TEST(QuizDocument, UnvalidatedParseKeepsBothSkinForms)
{
  const std::string both = Quiz("<settings><skin skinId=\"a\"/><skin_v6 skinId=\"b\"/></settings>");
  // The same pair of elements is a parsing error in RejectsInvalidDocuments; without validation
  // both members are filled.
  const auto parsed = quizxml::ParseQuiz(both, xml_schema::flags::dont_validate);
  ASSERT_TRUE(parsed->settings()->skin().present());
  ASSERT_TRUE(parsed->settings()->skin_v6().present());
  EXPECT_EQ(parsed->settings()->skin()->skinId(), L"a");
  EXPECT_EQ(parsed->settings()->skin_v6()->skinId(), L"b");
  // Both forms are also written, each with its default skinModuleId, so serialising does not bring
  // the choice back and the result would not validate.
  EXPECT_EQ(XmlTreeDifference(Written("<settings><skin skinId=\"a\" skinModuleId=\"\"/>"
                                      "<skin_v6 skinId=\"b\" skinModuleId=\"\"/></settings>"),
                              quizxml::SerializeQuiz(*parsed)),
            "");
}

// The binding's type registrations run from static initialisers that nothing
// names; an xsi:type round trip fails if the linker dropped them.
TEST(QuizDocument, XsiTypeBuildsAndWritesTheDerivedType)
{
  // The type name has no prefix and so belongs to the default namespace, which is the quiz
  // namespace here.
  const std::string document = Quiz(
      "<settings><skin_v6><resultPageNeutral xsi:type=\"CT_resultSettings\"><enableReview>true</enableReview>"
      "<resultUserScore visible=\"true\"/></resultPageNeutral></skin_v6></settings>",
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
  const auto parsed = quizxml::ParseQuiz(document);
  // The member is declared with the base type, so only the cast reveals which class was built.
  // Without a registration for CT_resultSettings the parse would have thrown no_type_info.
  const auto* derived =
      dynamic_cast<const quizxml::CT_resultSettings*>(&parsed->settings()->skin_v6()->resultPageNeutral().get());
  ASSERT_NE(derived, nullptr);
  ASSERT_TRUE(derived->resultUserScore().present());
  EXPECT_TRUE(derived->resultUserScore()->visible());

  const std::string written = quizxml::SerializeQuiz(*parsed);
  // The attribute must be written, because a reader needs it to know that resultUserScore, which
  // belongs to the derived type, is allowed in this element.
  EXPECT_NE(written.find("xsi:type=\"CT_resultSettings\""), std::string::npos) << written;
  EXPECT_EQ(XmlTreeDifference(Written("<settings><skin_v6 skinId=\"\" skinModuleId=\"\"><resultPageNeutral "
                                      "xsi:type=\"CT_resultSettings\"><enableReview>true</enableReview>"
                                      "<resultUserScore visible=\"true\"/></resultPageNeutral></skin_v6></settings>"),
                              written),
            "");
}

TEST(QuizDocument, OwnSchemaLocationNeverChoosesTheGrammar)
{
  testsupport::ScratchFolder folder;
  // Schemas that would accept what the embedded one refuses: in the quiz
  // namespace a quiz with any content, and a quiz in a namespace of their own.
  const auto lax = [](const std::string& ns) {
    // Skipped content is not checked at all, so under this schema any child elements and
    // attributes of a quiz would pass.
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"" + ns +
           "\" elementFormDefault=\"qualified\"><xs:element name=\"quiz\"><xs:complexType><xs:sequence>"
           "<xs:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence>"
           "<xs:anyAttribute processContents=\"skip\"/></xs:complexType></xs:element></xs:schema>";
  };
  const std::string evilNs = "urn:tessaly-test:evil";
  const std::string quizPath = folder.write("evil.xsd", lax(kQuizNs)).string();
  const std::string evilPath = folder.write("own.xsd", lax(evilNs)).string();
  // Takes the part of a web server on this machine. Its port goes into the URLs below, so an
  // attempt to fetch a schema would be noticed.
  testsupport::CLoopbackListener listener;
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.port());

  const std::string xsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" ";
  struct Case {
    std::string document;
    Thrown expected;
  };
  std::vector<Case> cases;
  // The location is given as an absolute path, a relative name, a file URL and two HTTP URLs.
  for (const std::string& location : {quizPath, std::string("evil.xsd"), "file://" + quizPath,
                                      std::string("http://127.0.0.1:9/evil.xsd"), url + "/evil.xsd"}) {
    const std::string attributes = xsi + "xsi:schemaLocation=\"" + kQuizNs + " " + location + "\"";
    // Each location makes a pair: settings is known to the embedded schema and must pass, while
    // evil would pass under the named schema alone and must fail. Five locations give ten rows
    // here, and the loop below adds six more.
    cases.push_back({Quiz("<settings/>", attributes), Thrown::nothing});
    cases.push_back({Quiz("<evil/>", attributes + " evil=\"1\""), Thrown::parsing});
  }
  for (const std::string& location : {evilPath, "file://" + evilPath, url + "/own.xsd"}) {
    // The pool has no grammar for this namespace, and the schema named in the document is not
    // loaded to supply one, so validation fails.
    cases.push_back({"<quiz xmlns=\"" + evilNs + "\" " + xsi + "xsi:schemaLocation=\"" + evilNs + " " + location + "\"/>",
                     Thrown::parsing});
    // The other location attribute is ignored as well: the quiz is in the known namespace and
    // stays valid whatever the attribute names.
    cases.push_back({"<quiz xmlns=\"" + kQuizNs + "\" " + xsi + "xsi:noNamespaceSchemaLocation=\"" + location + "\">"
                     "<settings/></quiz>",
                     Thrown::nothing});
  }
  for (const Case& c : cases) {
    EXPECT_STREQ(Name(Classify([&] { quizxml::ParseQuiz(c.document); })), Name(c.expected)) << c.document;
  }
  // Checked after all rows, so a single connection from any of them fails the test.
  EXPECT_FALSE(listener.WasContacted());
  // Nothing was written beside the schemas the documents named.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) files.push_back(entry.path().filename());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared
  // with the sorted list.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::filesystem::path>{"evil.xsd", "own.xsd"}));
}

TEST(QuizDocument, ThreadsShareTheEmbeddedGrammars)
{
  const std::string document = ReadFixture("quiz-v6.xml");
  // This first round trip builds the grammar pool, if no earlier test has, before the threads
  // start. The test is thus about sharing the finished pool and not about a race to build it.
  const std::string expected = quizxml::SerializeQuiz(*quizxml::ParseQuiz(document));
  // Sized before the threads start, because each thread writes through a reference to its own
  // element and a growing vector would move the elements away.
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (std::string& result : results)
    threads.emplace_back([&document, &result] {
      // An exception that left a thread function would end the process. Its text becomes the
      // result instead and shows up in the comparison below.
      try {
        result = quizxml::SerializeQuiz(*quizxml::ParseQuiz(document));
      } catch (const std::exception& e) {
        result = e.what();
      }
    });
  // All threads are joined before any result is read, so no string is compared while it is still
  // being written.
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
