/*
 * Checks that quiz slides survive the trip from XML text to typed objects and back, by parsing
 * text with ParseQuiz, examining the dynamic classes and values of the slides, writing them with
 * SerializeQuiz and comparing the result as a tree. Input comes either from the fixture holding
 * one slide of each kind or from short fragments that QuizWith wraps; WrittenQuizWith wraps the
 * matching expected output. Parsing runs with schema validation by default, and the dont_validate
 * flag separates what the schema refuses from what the binding itself detects. The tests share no
 * mutable state, so they can run in any order.
 */
#include "quizxml/quiz_document.h"

#include "kmtutils/resources.h"
#include "kmtutils/unicode.h"
#include "xerces_platform/dom_parser.h"
#include "xml_tree.h"

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

#include "testsupport/fixtures.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace quizxml;
using quizxml::testing::XmlTreeDifference;

// Builds the smallest input document around the given slide markup. The root leaves out `title`
// and `type`, so the read has to supply their defaults, and it declares the `xsi` prefix so that
// fragments may carry xsi:type. The markup is inserted as it stands, with no escaping, so text
// such as `&lt;` must already be escaped by the caller.
std::string QuizWith(const std::string& slides)
{
  // Adjacent literals, raw and ordinary, join before `+` is evaluated, so the first `+` has one
  // long literal on its left and the std::string `slides` on its right. Putting another `+`
  // between two of the literals would not compile.
  return R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<quiz xmlns="http://www.torvane.com/lumbrel/quiz/1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
         "<questions>" + slides + "</questions></quiz>";
}

// The document SerializeQuiz writes for these slides: the root carries the schema location
// and its two defaulted attributes.
std::string WrittenQuizWith(const std::string& slides)
{
  // The second raw literal starts with a space inside its parentheses. That space separates the
  // xmlns:xsi attribute from xsi:schemaLocation once the literals join; without it the expected
  // document would not be well formed.
  return R"(<quiz xmlns="http://www.torvane.com/lumbrel/quiz/1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
         R"( xsi:schemaLocation="http://www.torvane.com/lumbrel/quiz/1 quiz.xsd" title="" type="graded">)"
         "<questions>" + slides + "</questions></quiz>";
}

using testsupport::ReadFixture;

// Gives the slide list of a document by reference. The `questions` element is optional in the
// binding, so it must be present before `get()` is used, and the reference stays valid just as
// long as the document does.
const xsd::cxx::tree::sequence<CT_basicSlide>& Slides(const quiz& document)
{
  // The list is typed by the base class, while its entries keep the classes chosen during the
  // parse. That is why the tests go on with typeid or dynamic_cast after indexing it.
  return document.questions().get().question();
}

// Compares the dynamic class for equality, so an object of a class derived from T is refused where
// dynamic_cast would accept it. This matters for true/false slides: an object of
// `trueFalseQuestion` can be cast to CT_trueFalseQuestion, yet Exactly<CT_trueFalseQuestion> is
// false for it.
template <typename T>
bool Exactly(const CT_basicSlide& slide)
{
  // typeid looks at the object and not at the declared reference type because the slide class is
  // polymorphic.
  return typeid(slide) == typeid(T);
}

// The table below pairs an element name with a class predicate and follows the order of the slides
// in the fixture, because entry i is checked against slide i. A kind added to the fixture needs
// its row at the same position.
TEST(Slides, EveryKindReadsIntoItsClassAndRoundTripsToTheSameTree)
{
  // The text is kept as well as the parsed document, since it serves as the expected tree after
  // writing.
  const std::string original = ReadFixture("slides-all-kinds.xml");
  const std::unique_ptr<quiz> document = ParseQuiz(original);

  // The element name alone chooses the class; the true/false element builds its own
  // anonymous class, not the named base.
  const std::vector<std::pair<std::string, std::function<bool(const CT_basicSlide&)>>> kinds = {
      {"multipleChoiceQuestion", Exactly<CT_multipleChoiceQuestion>},
      {"trueFalseQuestion", Exactly<trueFalseQuestion>},
      {"multipleResponseQuestion", Exactly<CT_multipleResponseQuestion>},
      {"matchingQuestion", Exactly<CT_matchingQuestion>},
      {"sequenceQuestion", Exactly<CT_sequenceQuestion>},
      {"numericQuestion", Exactly<CT_numericQuestion>},
      {"fillInTheBlankQuestion", Exactly<CT_fillInTheBlankQuestion>},
      {"fillInTheBlankQuestionEx", Exactly<CT_fillInTheBlankQuestionEx>},
      {"multipleChoiceTextQuestion", Exactly<CT_multipleChoiceTextQuestion>},
      {"wordBankQuestion", Exactly<CT_wordBankQuestion>},
      {"hotspotQuestion", Exactly<CT_hotspotQuestion>},
      {"essayQuestion", Exactly<CT_essayQuestion>},
      {"likertScaleQuestion", Exactly<CT_likertScaleQuestion>},
      {"pickOneQuestion", Exactly<CT_pickOneQuestion>},
      {"yesNoQuestion", Exactly<CT_yesNoQuestion>},
      {"pickManyQuestion", Exactly<CT_pickManyQuestion>},
      {"shortAnswerQuestion", Exactly<CT_shortAnswerQuestion>},
      {"numericSurveyQuestion", Exactly<CT_numericSurveyQuestion>},
      {"rankingQuestion", Exactly<CT_rankingQuestion>},
      {"matchingSurveyQuestion", Exactly<CT_matchingSurveyQuestion>},
      {"whichWordQuestion", Exactly<CT_whichWordQuestion>},
      {"blankSlide", Exactly<CT_blankSlide>},
      {"fillInTheBlankSurveyQuestion", Exactly<CT_fillInTheBlankSurveyQuestion>},
      {"multipleChoiceTextSurveyQuestion", Exactly<CT_multipleChoiceTextSurveyQuestion>},
  };
  const auto& slides = Slides(*document);
  // A fatal check, so that the loop below cannot index past the end of the shorter list when the
  // fixture and the table differ in length.
  ASSERT_EQ(slides.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i)
    EXPECT_TRUE(kinds[i].second(slides[i])) << kinds[i].first << " read as " << typeid(slides[i]).name();

  const std::string written = SerializeQuiz(*document);
  // The comparison is made on trees because the written text may differ from the fixture in layout
  // without differing in content. The full output is attached to the failure message to help find
  // the difference.
  EXPECT_EQ(XmlTreeDifference(original, written), "") << written;

  // What the binding writes is itself a valid quiz, and writing it again changes nothing.
  const std::unique_ptr<quiz> reread = ParseQuiz(written);
  // This time the strings must be identical. Both sides come from the same writer, so any
  // difference means that a value changed during the second read.
  EXPECT_EQ(SerializeQuiz(*reread), written);
  // A copy is deep and keeps every dynamic type.
  const quiz copy(*document);
  // Element names follow the class of the objects, so a copy that had reduced a slide to its base
  // class would show up here as a different element.
  EXPECT_EQ(SerializeQuiz(copy), written);
}

// Every member element of a substitution group in the embedded schema whose type is named,
// with that type.
std::map<std::string, std::string> NamedMemberTypes()
{
  xerces_platform::CSecureDomParser parser;
  // The schema is the one embedded in the program as a resource, so the map follows the schema
  // that the binding really uses and needs no hand-kept list.
  const auto schema = parser.Parse(kmtutils::LoadRcdataString(kQuizSchemaResourceId));
  std::map<std::string, std::string> members;
  // Without a schema the map is empty. The caller's minimum size check then turns that into a
  // failure, so the loop over the members cannot pass by doing nothing.
  if (!schema)
    return members;
  // Walking by element child and element sibling skips the whitespace and comments between the
  // declarations, so no node type test is needed.
  for (const xercesc::DOMElement* item = schema->getDocumentElement()->getFirstElementChild(); item;
       item = item->getNextElementSibling()) {
    // Both attributes are required. A group member with an anonymous type has no `type` attribute
    // and therefore no name that xsi:type could use, while an element without `substitutionGroup`
    // belongs to no group as a member.
    if (item->hasAttribute(u"substitutionGroup") && item->hasAttribute(u"type"))
      members[kmtutils::EncodeUtf8(kmtutils::FromUtf16(item->getAttribute(u"name")))] =
          kmtutils::EncodeUtf8(kmtutils::FromUtf16(item->getAttribute(u"type")));
  }
  // The type names are returned exactly as the schema spells them and are later placed in xsi:type
  // unchanged.
  return members;
}

// The text with xsi:type naming its own type on every start tag of the element.
std::string WithXsiType(std::string text, const std::string& element, const std::string& type, int& added)
{
  // The search text has no closing bracket, since a start tag may go on with attributes. An end
  // tag is not found, because its `<` is followed by `/` and not by the name.
  const std::string tag = "<" + element;
  // The next search starts one character after the last hit. The inserted attribute contains no
  // `<`, so a tag that was just changed is not found again and the loop ends.
  for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
    // The character after the name decides whether the whole name matched. Searching for `text`
    // also hits `<text2 value='v'/>`, where this character is `2`, and the hit is skipped. At the
    // very end of the string the index equals the length, which std::string permits and which
    // gives a null character, so that hit is skipped too.
    const char next = text[at + tag.size()];
    if (next != ' ' && next != '\n' && next != '>' && next != '/')
      continue;
    // The inserted text brings its own leading space and leaves the following character in place.
    // With element `blank` and type `T`, `<blank width='1'>` becomes `<blank xsi:type="T"
    // width='1'>`, and `<blank/>` becomes `<blank xsi:type="T"/>`.
    text.insert(at + tag.size(), " xsi:type=\"" + type + "\"");
    // The counter is the caller's and runs on over several calls, so a caller that wants the
    // number for one element has to remember the value from before the call.
    ++added;
  }
  return text;
}

// Naming an element's own type in xsi:type is redundant and must have no effect. The test adds
// that attribute throughout the fixture, then compares the classes with those of a plain read and
// the written tree with the untouched original.
TEST(Slides, XsiTypeOnEveryGroupMemberKeepsTheClassOfTheElement)
{
  const std::string original = ReadFixture("slides-all-kinds.xml");
  const std::map<std::string, std::string> members = NamedMemberTypes();
  // The question group has 24 members; only the true/false element has an anonymous type.
  ASSERT_GE(members.size(), 23u);
  std::string typed = original;
  // This total covers all passes of the loop; `before` holds its value at the start of a pass, and
  // a rise shows that the element occurs in the fixture.
  int added = 0;
  for (const auto& [element, type] : members) {
    const int before = added;
    // Each pass works on the result of the previous one, so the attributes build up in a single
    // text.
    typed = WithXsiType(typed, element, type, added);
    // Only slide elements must occur in the fixture. Members of the other groups, such as runs or
    // hotspot areas, get the attribute where they appear and may be missing without a failure.
    // `blankSlide` is named separately because its type name does not contain "Question".
    if (type.find("Question") != std::string::npos || element == "blankSlide") {
      EXPECT_GT(added, before) << element << " is missing from the fixture";
    }
  }

  // Both documents stay alive to the end of the test, because `expected` and `read` refer to lists
  // inside them.
  const std::unique_ptr<quiz> plain = ParseQuiz(original);
  const std::unique_ptr<quiz> withTypes = ParseQuiz(typed);
  const auto& expected = Slides(*plain);
  const auto& read = Slides(*withTypes);
  // Equal lengths are required before the loop uses one index for both lists.
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i)
    EXPECT_EQ(typeid(read[i]), typeid(expected[i])) << "slide " << i << " read as " << typeid(read[i]).name();
  // Runs, conditions and areas keep their classes too: each is written under its element.
  EXPECT_EQ(XmlTreeDifference(original, SerializeQuiz(*withTypes)), "");
}

// Compares two ways of reading the same text: the default parse and one that keeps the DOM. Both
// must give the same slides, parents and output, for a short document and for a long one.
TEST(Slides, SlidesBuiltDuringTheParseMatchAReadOfTheWholeDocument)
{
  // Many slides of every kind, so that the parser reuses the nodes of earlier slides.
  const std::string fixture = ReadFixture("slides-all-kinds.xml");
  // Finds the offset just after the opening tag, so that a copied range starts with the first
  // slide. The fixture must spell the tag exactly as `<questions>`, without attributes.
  const std::size_t open = fixture.find("<questions>") + std::string("<questions>").size();
  // The slides lie in the half-open range from `open` to `close`; the closing tag itself stays
  // outside it and is appended once at the end.
  const std::size_t close = fixture.find("</questions>");
  // This prefix already contains the slides once. Together with the five copies added by the loop,
  // the long document holds six times the slides of the fixture, so 24 slides would become 144.
  std::string many = fixture.substr(0, close);
  for (int copy = 0; copy < 5; ++copy)
    many += fixture.substr(open, close - open);
  many += fixture.substr(close);

  // The cast gives both entries the type pointer to const string. `&many` alone is a pointer to a
  // non-const string, and a braced list with two different element types gives the loop no single
  // type to deduce.
  for (const std::string* text : {&fixture, static_cast<const std::string*>(&many)}) {
    const std::unique_ptr<quiz> streamed = ParseQuiz(*text);
    // keep_dom reads the whole document into one DOM first.
    const std::unique_ptr<quiz> whole = ParseQuiz(*text, xml_schema::flags::keep_dom);
    const auto& slides = Slides(*streamed);
    // Checked first so that a lost or doubled slide is reported as a count and not as a long text
    // difference.
    ASSERT_EQ(slides.size(), Slides(*whole).size());
    // A slide built before its list was complete must still end up owned by the `questions` object
    // of the final document. A stale parent pointer would not show in the written text, so it is
    // tested directly.
    for (const CT_basicSlide& slide : slides)
      ASSERT_EQ(slide._container(), &streamed->questions().get());
    const std::string written = SerializeQuiz(*streamed);
    // Exact string equality is required between the two reads, while the comparison with the input
    // that follows is by tree.
    EXPECT_EQ(written, SerializeQuiz(*whole));
    EXPECT_EQ(XmlTreeDifference(*text, written), "");
  }
}

// Round trips alone would miss a value stored in the wrong member and written back from there.
// This test therefore reads members through their accessors. The slide indexes follow the fixture
// order, the same order as in the table of kinds.
TEST(Slides, MembersHoldTheValuesOfTheDocument)
{
  const std::unique_ptr<quiz> document = ParseQuiz(ReadFixture("slides-all-kinds.xml"));
  const auto& slides = Slides(*document);

  // Casting to a reference throws std::bad_cast when the slide has another class, so a changed
  // fixture order ends the test at once and no member is read through a wrong type.
  const auto& choice = dynamic_cast<const CT_multipleChoiceQuestion&>(slides[0]);
  // The markup in the direction is plain character data to the XML reader: it arrives as one
  // string with its tags and quotes intact, not as child elements.
  EXPECT_EQ(std::wstring(choice.direction()), LR"(<P ALIGN="LEFT"><FONT FACE="Arial">Which one?</FONT></P>)");
  EXPECT_TRUE(choice.direction().html().get());
  EXPECT_TRUE(choice.enableBranching());
  EXPECT_EQ(choice.feedbackType().get(), ST_feedbackType::question);
  EXPECT_EQ(choice.points().get(), 10u);
  EXPECT_EQ(choice.answers().correctAnswerIndex(), 1u);
  ASSERT_EQ(choice.answers().answer().size(), 3u);
  // The last character lies outside the Basic Multilingual Plane. It takes two code units in
  // UTF-16 and four bytes in UTF-8, so a conversion that handles one unit at a time would damage
  // it.
  EXPECT_EQ(choice.answers().answer()[1], L"Beta \U0001D11E");
  // An optional attribute that is missing must read as absent. Reading it as false would cause the
  // writer to add an attribute that the document did not have.
  EXPECT_FALSE(choice.answers().answer()[2].correct().present());

  // The slide's own class is `trueFalseQuestion`. The cast to CT_trueFalseQuestion still works
  // because the class of the element derives from the named one, and the members are inherited
  // from there.
  const auto& trueFalse = dynamic_cast<const CT_trueFalseQuestion&>(slides[1]);
  EXPECT_EQ(trueFalse.feedbackType().get(), ST_feedbackType::none);
  ASSERT_EQ(trueFalse.answers().answer().size(), 2u);
  EXPECT_EQ(trueFalse.answers().answer()[0].imageId().get(), L"img3");

  const auto& numeric = dynamic_cast<const CT_numericQuestion&>(slides[5]);
  // The list is typed by a common base for conditions, so the operands can be reached only after a
  // cast to the class that the element name selected.
  const auto& conditions = numeric.answers().numericAnswer();
  ASSERT_EQ(conditions.size(), 7u);
  EXPECT_DOUBLE_EQ(dynamic_cast<const CT_numericAnswerEqual&>(conditions[0]).value(), 3.14);
  // The two operands have different values, so the test would fail if they were exchanged.
  const auto& between = dynamic_cast<const CT_numericAnswerBetween&>(conditions[1]);
  EXPECT_DOUBLE_EQ(between.leftHandOperand(), 1.0);
  EXPECT_DOUBLE_EQ(between.rightHandOperand(), 2.0);
  EXPECT_DOUBLE_EQ(dynamic_cast<const CT_numericAnswerGreaterThan&>(conditions[2]).value(), -5.0);

  const auto& fill = dynamic_cast<const CT_fillInTheBlankQuestionEx&>(slides[7]);
  const auto& runs = fill.details().fillInTheBlankDetailsItem();
  ASSERT_EQ(runs.size(), 4u);
  // The trailing space is part of the value. Trimming it would join this run to the blank that
  // follows.
  EXPECT_EQ(dynamic_cast<const text&>(runs[0]).value(), L"Roses are ");
  const auto& firstBlank = dynamic_cast<const CT_fillInTheBlankDetailsBlank&>(runs[1]);
  EXPECT_FLOAT_EQ(firstBlank.width().get(), 80.5f);
  ASSERT_EQ(firstBlank.answer().size(), 2u);
  EXPECT_EQ(firstBlank.answer()[1], L"crimson");
  // This blank has no width, while the first one has 80.5; the pair covers both states of the
  // optional attribute.
  EXPECT_FALSE(dynamic_cast<const CT_fillInTheBlankDetailsBlank&>(runs[3]).width().present());

  const auto& choiceText = dynamic_cast<const CT_multipleChoiceTextQuestion&>(slides[8]);
  const auto& choiceRuns = choiceText.details().multipleChoiceTextDetailsItem();
  ASSERT_EQ(choiceRuns.size(), 4u);
  EXPECT_EQ(dynamic_cast<const CT_multipleChoiceTextDetailsBlank&>(choiceRuns[1]).correctAnswerIndex(), 2u);
  EXPECT_FALSE(dynamic_cast<const CT_multipleChoiceTextDetailsBlank&>(choiceRuns[3]).width().present());

  const auto& wordBank = dynamic_cast<const CT_wordBankQuestion&>(slides[9]);
  EXPECT_FLOAT_EQ(dynamic_cast<const CT_wordBankWord&>(wordBank.details().wbDetailsItem()[1]).width().get(), 1.5f);
  // The presence check is fatal because the next statement reads through the optional value.
  ASSERT_TRUE(wordBank.extraWords().present());
  EXPECT_EQ(wordBank.extraWords()->word().size(), 2u);

  const auto& hotspot = dynamic_cast<const CT_hotspotQuestion&>(slides[10]);
  EXPECT_DOUBLE_EQ(hotspot.hotAreas().imageWidth(), 640.0);
  ASSERT_EQ(hotspot.hotAreas().hotArea().size(), 3u);
  // The area list is checked by exact class for the oval, and by cast for the freeform, whose
  // `points` belong to the derived class.
  EXPECT_EQ(typeid(hotspot.hotAreas().hotArea()[1]), typeid(CT_hotAreaOval));
  EXPECT_EQ(dynamic_cast<const CT_hotAreaFreeform&>(hotspot.hotAreas().hotArea()[2]).points(), L"0,0 50,0 25,60");

  const auto& matching = dynamic_cast<const CT_matchingQuestion&>(slides[3]);
  // The accessor returns the base type of the match list. The shuffle flag belongs to
  // CT_matchesWithShuffle, so the cast also proves that the derived list class was built.
  EXPECT_TRUE(dynamic_cast<const CT_matchesWithShuffle&>(matching.matches()).shuffle().get());
  EXPECT_EQ(matching.responses().item()[2].text(), L"Lisbon");

  const auto& likert = dynamic_cast<const CT_likertScaleQuestion&>(slides[12]);
  EXPECT_TRUE(likert.scaleLabels().showNumbersOnScale());
  EXPECT_EQ(likert.scaleLabels().label().size(), 3u);
  // An explicit false and a missing attribute are different states. Presence is asserted first,
  // then the value, so that `skippable='false'` cannot be confused with nothing at all.
  ASSERT_TRUE(likert.skippable().present());
  EXPECT_FALSE(likert.skippable().get());
  EXPECT_EQ(likert.answerBranching().get(), L"x");

  const auto& pickOne = dynamic_cast<const CT_pickOneQuestion&>(slides[13]);
  EXPECT_EQ(pickOne.answers().typeInAnswerLabel().get(), L"Other:");
  EXPECT_TRUE(pickOne.answers().answer()[2].typeIn());

  const auto& blank = dynamic_cast<const CT_blankSlide&>(slides[21]);
  // Text and CDATA sections join into one text; comments are skipped.
  EXPECT_EQ(std::wstring(blank.description()), L"Read carefully & answer <now>.");
  EXPECT_EQ(blank.answerBranching().get(), L"s01");

  const auto& survey = dynamic_cast<const CT_fillInTheBlankSurveyQuestion&>(slides[22]);
  const auto& surveyRuns = survey.details().fillInTheBlankSurveyDetailsItem();
  ASSERT_EQ(surveyRuns.size(), 4u);
  // The exact class is the one made for the element, whereas the width in the next check is read
  // through the named base it derives from.
  EXPECT_EQ(typeid(surveyRuns[1]), typeid(fbsBlank));
  EXPECT_FLOAT_EQ(dynamic_cast<const CT_fillInTheBlankSurveyDetailsBlank&>(surveyRuns[1]).width().get(), 120.0f);
  EXPECT_EQ(typeid(surveyRuns[2]), typeid(fbsText));
}

TEST(Slides, DefaultedAttributesReadAsDefaultsAndAreWrittenOut)
{
  // The input writes true as `1` and leaves out the attributes with defaults. The output is
  // expected to use the word `true` and to spell the defaults out, so the two texts differ
  // although they mean the same.
  const std::string text = QuizWith(
      "<pickOneQuestion enableBranching='1'><direction/>"
      "<answers><answer>a</answer><answer typeIn='1'>b</answer></answers>"
      "</pickOneQuestion>"
      "<multipleChoiceQuestion><direction>x</direction>"
      "<answers correctAnswerIndex='0'><answer>a</answer><answer>b</answer></answers>"
      "</multipleChoiceQuestion>");
  // Defaults are always written, absent optional items never.
  const std::string expected = WrittenQuizWith(
      "<pickOneQuestion enableBranching='true'><direction/>"
      "<answers><answer typeIn='false'>a</answer><answer typeIn='true'>b</answer></answers>"
      "</pickOneQuestion>"
      "<multipleChoiceQuestion enableBranching='false'><direction>x</direction>"
      "<answers correctAnswerIndex='0'><answer>a</answer><answer>b</answer></answers>"
      "</multipleChoiceQuestion>");
  // With validation the parser may already supply the defaults; without it the binding must.
  for (const xml_schema::flags f : {xml_schema::flags(0), xml_schema::flags(xml_schema::flags::dont_validate)}) {
    // Adds the flag value to any failure, since the same checks run once with validation and once
    // without.
    SCOPED_TRACE(f);
    const std::unique_ptr<quiz> document = ParseQuiz(text, f);
    const auto& pickOne = dynamic_cast<const CT_pickOneQuestion&>(Slides(*document)[0]);
    EXPECT_TRUE(pickOne.enableBranching());
    // An empty `direction` element is present with empty text. It is a required item, so it must
    // not be treated as missing.
    EXPECT_EQ(std::wstring(pickOne.direction()), L"");
    EXPECT_FALSE(pickOne.answers().answer()[0].typeIn());
    EXPECT_TRUE(pickOne.answers().answer()[1].typeIn());
    const auto& choice = dynamic_cast<const CT_multipleChoiceQuestion&>(Slides(*document)[1]);
    EXPECT_FALSE(choice.enableBranching());
    // These four items are optional and have no default, unlike `enableBranching`, so they stay
    // absent and are not written.
    EXPECT_FALSE(choice.feedbackType().present());
    EXPECT_FALSE(choice.points().present());
    EXPECT_FALSE(choice.attempts().present());
    EXPECT_FALSE(choice.correctAnswerFeedback().present());
    EXPECT_EQ(XmlTreeDifference(expected, SerializeQuiz(*document)), "");
  }

  // Only "true" and "1" are true; the schema refuses the other spellings.
  const std::string upper = QuizWith("<essayQuestion enableBranching='TRUE'><direction/></essayQuestion>");
  EXPECT_THROW(ParseQuiz(upper), xml_schema::parsing);
  // Without validation the spelling `TRUE` raises no error and reads as false. The document is a
  // temporary that lives until the end of the full expression, so the reference that Slides
  // returns is still valid when the flag is read.
  EXPECT_FALSE(Slides(*ParseQuiz(upper, xml_schema::flags::dont_validate))[0].enableBranching());
}

// Covers types that differ from what the element name alone would give. Two results are checked
// for each case: the class built by the read, and the element chosen by the write, which may
// differ from the element that was read.
TEST(Slides, XsiTypeChoosesTheDerivedClassAndIsWrittenBack)
{
  // One row of the table. `slide` is the input, `isExpectedClass` judges the object built from it,
  // and `written` is the expected slide with its defaults filled in.
  struct Case {
    const char* name;
    std::string slide;
    bool valid;  // false: the schema refuses it, only a parse without validation reads it
    std::function<bool(const CT_basicSlide&)> isExpectedClass;
    std::string written;
  };
  const Case cases[] = {
      // The head `question` is abstract, so the schema refuses it even with xsi:type; the
      // binding builds the named type and, having no element for it, writes the head again.
      {"named true/false under the head",
       "<question xsi:type='CT_trueFalseQuestion'><direction>t</direction>"
       "<answers correctAnswerIndex='1'><answer>T</answer><answer>F</answer></answers></question>",
       false, Exactly<CT_trueFalseQuestion>,
       "<question xsi:type='CT_trueFalseQuestion' enableBranching='false'><direction>t</direction>"
       "<answers correctAnswerIndex='1'><answer>T</answer><answer>F</answer></answers></question>"},
      {"blank slide under the head",
       "<question xsi:type='CT_blankSlide'><direction>t</direction><description>d</description></question>",
       false, Exactly<CT_blankSlide>,
       "<blankSlide enableBranching='false'><direction>t</direction><description>d</description></blankSlide>"},
      {"prefixed type name",
       "<question xmlns:q='http://www.torvane.com/lumbrel/quiz/1' xsi:type='q:CT_essayQuestion'>"
       "<direction>t</direction></question>",
       false, Exactly<CT_essayQuestion>, "<essayQuestion enableBranching='false'><direction>t</direction></essayQuestion>"},
      // A valid document may derive an answer list or a match list through xsi:type.
      {"pick-many list inside a pick-one question",
       "<pickOneQuestion><direction>t</direction><answers xsi:type='CT_pickManyAnswers'>"
       "<answer>a</answer><answer>b</answer></answers></pickOneQuestion>",
       true,
       [](const CT_basicSlide& s) {
         // The slide itself is an ordinary pick-one question; the derived class sits one level
         // deeper, in its answer list, so the predicate inspects that member.
         return typeid(dynamic_cast<const CT_pickOneQuestion&>(s).answers()) == typeid(CT_pickManyAnswers);
       },
       "<pickOneQuestion enableBranching='false'><direction>t</direction><answers xsi:type='CT_pickManyAnswers'>"
       "<answer typeIn='false'>a</answer><answer typeIn='false'>b</answer></answers></pickOneQuestion>"},
      // The head of the multiple-choice-text runs is not abstract: xsi:type picks a run, which
      // is then written under the element registered for its class.
      {"typed runs under the multiple-choice-text head",
       "<multipleChoiceTextQuestion><direction>t</direction><details>"
       "<multipleChoiceTextDetailsItem xsi:type='CT_multipleChoiceTextDetailsText' value='v'/>"
       "<multipleChoiceTextDetailsItem xsi:type='CT_multipleChoiceTextDetailsBlank' correctAnswerIndex='1'>"
       "<answer>a</answer><answer>b</answer></multipleChoiceTextDetailsItem></details></multipleChoiceTextQuestion>",
       true,
       [](const CT_basicSlide& s) {
         const auto& runs = dynamic_cast<const CT_multipleChoiceTextQuestion&>(s).details().multipleChoiceTextDetailsItem();
         // The size is tested first, and `&&` stops there if it is wrong, so the two index
         // operations run only on a list that has both entries.
         return runs.size() == 2 && typeid(runs[0]) == typeid(CT_multipleChoiceTextDetailsText) &&
                typeid(runs[1]) == typeid(CT_multipleChoiceTextDetailsBlank);
       },
       "<multipleChoiceTextQuestion enableBranching='false'><direction>t</direction><details>"
       "<text2 value='v'/><blank2 correctAnswerIndex='1'><answer>a</answer><answer>b</answer></blank2>"
       "</details></multipleChoiceTextQuestion>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = QuizWith(c.slide);
    // The validating parse only answers whether the schema accepts the text. Its result is
    // dropped, and the object used for the remaining checks comes from the parse below.
    if (c.valid) {
      EXPECT_NO_THROW(ParseQuiz(text));
    } else {
      EXPECT_THROW(ParseQuiz(text), xml_schema::parsing);
    }
    // Valid and refused cases both go through the non-validating read here, so a single path can
    // check the class and the output of either kind.
    const std::unique_ptr<quiz> document = ParseQuiz(text, xml_schema::flags::dont_validate);
    ASSERT_EQ(Slides(*document).size(), 1u);
    EXPECT_TRUE(c.isExpectedClass(Slides(*document)[0])) << typeid(Slides(*document)[0]).name();

    // For a blank slide read from `question`, the expected text has `blankSlide` and no xsi:type,
    // because that class has an element of its own. CT_trueFalseQuestion has none and therefore
    // keeps the head element with the attribute.
    EXPECT_EQ(XmlTreeDifference(WrittenQuizWith(c.written), SerializeQuiz(*document)), "");
  }
}

// Three different failures are told apart: a name with no registered type, a registered type of
// the wrong hierarchy, and a prefix that cannot be resolved. Validation is turned off, since
// otherwise the schema would refuse the text before the binding looks at the type.
TEST(Slides, XsiTypeMisuseRaisesTheBindingErrors)
{
  // The element classes of anonymous types have no type name that xsi:type could give.
  const std::pair<const char*, const wchar_t*> unregistered[] = {
      {"CT_noSuchSlide", L"CT_noSuchSlide"}, {"trueFalseQuestion", L"trueFalseQuestion"}};
  for (const auto& [name, wideName] : unregistered) {
    const std::string unknown =
        QuizWith(std::string("<question xsi:type='") + name + "'><direction>t</direction></question>");
    try {
      ParseQuiz(unknown, xml_schema::flags::dont_validate);
      // Reached only when the parse returns normally. An exception of another class is not caught
      // here and fails the test as well, so a wrong error type cannot pass.
      ADD_FAILURE() << "unregistered type accepted: " << name;
    } catch (const xml_schema::no_type_info& e) {
      EXPECT_EQ(e.type_name(), wideName);
    }
  }

  // A registered type outside the slide hierarchy.
  const std::string foreign = QuizWith("<question xsi:type='CT_quiz'><direction>t</direction></question>");
  // CT_quiz can be found by name, so the lookup succeeds, and it is the conversion to a slide that
  // fails. This is the difference from the unregistered names above.
  EXPECT_THROW(ParseQuiz(foreign, xml_schema::flags::dont_validate), xml_schema::not_derived);

  const std::string undeclared = QuizWith("<question xsi:type='zz:CT_blankSlide'><direction>t</direction></question>");
  // The local name CT_blankSlide is a known type, so the undeclared prefix `zz` is the sole reason
  // for the error.
  EXPECT_THROW(ParseQuiz(undeclared, xml_schema::flags::dont_validate), xml_schema::no_prefix_mapping);
}

// Objects made in code carry no element name from a document, so the writer has to derive it from
// the class. The test mixes classes that have an element with named classes that do not, and then
// repeats the validation with the first kind only.
TEST(Slides, ElementNameFollowsTheClassOfObjectsMadeInCode)
{
  // The constructor argument is the index of the correct answer. The answers themselves are
  // appended afterwards, because a repeated item is not a constructor argument.
  CT_trueFalseAnswers answers(0u);
  answers.answer().push_back(CT_multipleChoiceAnswer(L"True"));
  answers.answer().push_back(CT_multipleChoiceAnswer(L"False"));

  CT_fillInTheBlankDetails details;
  // `text` has an element and is written under it. CT_fillInTheBlankDetailsText on the next line
  // holds the same kind of value but has no element, so it falls back to the head with xsi:type.
  details.fillInTheBlankDetailsItem().push_back(text(L"static"));
  details.fillInTheBlankDetailsItem().push_back(CT_fillInTheBlankDetailsText(L"named"));
  CT_fillInTheBlankDetailsBlank blank;
  blank.answer().push_back(CT_textAnswer(L"word"));
  details.fillInTheBlankDetailsItem().push_back(blank);

  CT_fillInTheBlankSurveyDetails surveyDetails;
  surveyDetails.fillInTheBlankSurveyDetailsItem().push_back(fbsText(L"run"));
  // No width is set, so the expected element is a bare `<fbsBlank/>`.
  surveyDetails.fillInTheBlankSurveyDetailsItem().push_back(fbsBlank());

  CT_questions questions;
  // The two true/false slides share the same answers and differ in class alone. Their directions
  // name the class so that they can be told apart in the output.
  questions.question().push_back(trueFalseQuestion(CT_textRange(L"element class"), answers));
  questions.question().push_back(CT_trueFalseQuestion(CT_textRange(L"named class"), answers));
  questions.question().push_back(CT_fillInTheBlankQuestionEx(CT_textRange(L"runs"), details));
  questions.question().push_back(CT_fillInTheBlankSurveyQuestion(CT_textRange(L"survey runs"), surveyDetails));
  quiz document;
  document.questions(questions);

  const std::string written = SerializeQuiz(document);
  // The percent sign marks the place for the direction, since the two true/false slides have the
  // same content otherwise.
  const std::string trueFalseContent =
      "<direction>%</direction><answers correctAnswerIndex='0'><answer>True</answer><answer>False</answer></answers>";
  const auto withDirection = [&](const char* direction) {
    std::string content = trueFalseContent;
    // The template is copied first, so it can be filled more than once. `replace` returns a
    // reference to the local copy, but the lambda's deduced return type drops the reference, and
    // the caller gets a string of its own.
    return content.replace(content.find('%'), 1, direction);
  };
  // The expected text shows both outcomes side by side: an element of its own for
  // `trueFalseQuestion` and `text`, and the head element plus xsi:type for the two named classes.
  EXPECT_EQ(XmlTreeDifference(
                WrittenQuizWith(
                    "<trueFalseQuestion enableBranching='false'>" + withDirection("element class") + "</trueFalseQuestion>"
                    "<question xsi:type='CT_trueFalseQuestion' enableBranching='false'>" + withDirection("named class") + "</question>"
                    "<fillInTheBlankQuestionEx enableBranching='false'><direction>runs</direction><details>"
                    "<text value='static'/>"
                    "<fillInTheBlankDetailsItem xsi:type='CT_fillInTheBlankDetailsText' value='named'/>"
                    "<blank><answer>word</answer></blank>"
                    "</details></fillInTheBlankQuestionEx>"
                    "<fillInTheBlankSurveyQuestion enableBranching='false'><direction>survey runs</direction>"
                    "<details><fbsText value='run'/><fbsBlank/></details></fillInTheBlankSurveyQuestion>"),
                written),
            "");

  // The named classes land under abstract heads, which the schema refuses.
  EXPECT_THROW(ParseQuiz(written), xml_schema::parsing);
  // Made of the element classes only, the same content is valid.
  CT_fillInTheBlankDetails elementDetails;
  elementDetails.fillInTheBlankDetailsItem().push_back(text(L"static"));
  elementDetails.fillInTheBlankDetailsItem().push_back(blank);
  CT_questions elementQuestions;
  elementQuestions.question().push_back(trueFalseQuestion(CT_textRange(L"element class"), answers));
  elementQuestions.question().push_back(CT_fillInTheBlankQuestionEx(CT_textRange(L"runs"), elementDetails));
  elementQuestions.question().push_back(CT_fillInTheBlankSurveyQuestion(CT_textRange(L"survey runs"), surveyDetails));
  // Setting `questions` again replaces the earlier slides, so the invalid ones from the first half
  // are no longer in the document.
  document.questions(elementQuestions);
  EXPECT_NO_THROW(ParseQuiz(SerializeQuiz(document)));
}

TEST(Slides, DocumentsAtTheLimitsOfTheRulesAreValidAndRoundTrip)
{
  // Each slide is valid as it stands and is written back as the same tree: the schema must
  // not be stricter than the rules, and the binding must not drop an empty element.
  std::string tenAnswers;
  // Runs from 'a' to 'j' and gives ten answers. The index 9 used with them in the table is
  // therefore the last valid position.
  for (char c = 'a'; c < 'a' + 10; ++c)
    tenAnswers += std::string("<answer>") + c + "</answer>";
  // The same `slide` text serves as input and as expected output. For this reason the rows spell
  // out enableBranching='false': the writer adds defaulted attributes, and a row without it would
  // differ from its own output.
  struct Case {
    const char* name;
    std::string slide;
  };
  // Some rows mark what the schema leaves open. The true/false row has index 2 with two answers,
  // positions 0 and 1, and is still valid because the schema does not tie the index to the number
  // of answers.
  const Case cases[] = {
      {"multiple choice with ten answers",
       "<multipleChoiceQuestion enableBranching='false'><direction/><answers correctAnswerIndex='9'>" + tenAnswers +
           "</answers></multipleChoiceQuestion>"},
      {"true/false index beyond its answers",
       "<trueFalseQuestion enableBranching='false'><direction/><answers correctAnswerIndex='2'>"
       "<answer>T</answer><answer>F</answer></answers></trueFalseQuestion>"},
      {"fill in the blanks with text runs only",
       "<fillInTheBlankQuestionEx enableBranching='false'><direction/><details><text value='a'/><text value='b'/>"
       "</details></fillInTheBlankQuestionEx>"},
      {"fill in the blanks with no run",
       "<fillInTheBlankQuestionEx enableBranching='false'><direction/><details/></fillInTheBlankQuestionEx>"},
      {"multiple choice text without width or shuffle",
       "<multipleChoiceTextQuestion enableBranching='false'><direction/><details>"
       "<blank2 correctAnswerIndex='0'><answer>a</answer><answer>b</answer></blank2></details></multipleChoiceTextQuestion>"},
      {"word bank without extra words and without a word",
       "<wordBankQuestion enableBranching='false'><direction/><details><wbStaticText value='s'/></details></wordBankQuestion>"},
      {"word bank with empty extra words",
       "<wordBankQuestion enableBranching='false'><direction/><details/><extraWords/></wordBankQuestion>"},
      {"numeric with one condition",
       "<numericQuestion enableBranching='false'><direction/><answers><notEqual value='0'/></answers></numericQuestion>"},
      {"hotspot with one area",
       "<hotspotQuestion enableBranching='false'><direction/><hotAreas imageId='none' imageWidth='0.5'>"
       "<rectangle x='-1' y='0' width='2' height='3'/></hotAreas></hotspotQuestion>"},
      {"likert with one statement and two labels",
       "<likertScaleQuestion enableBranching='false'><direction/><statements><statement>s</statement></statements>"
       "<scaleLabels showNumbersOnScale='false'><label>a</label><label>b</label></scaleLabels></likertScaleQuestion>"},
      {"ranking with three answers",
       "<rankingQuestion enableBranching='false'><direction/><answers><answer>a</answer><answer>b</answer>"
       "<answer>c</answer></answers></rankingQuestion>"},
      {"which word without a blank",
       "<whichWordQuestion enableBranching='false'><direction/><details><wwStaticText value='s'/></details>"
       "<words><word>w</word></words></whichWordQuestion>"},
      {"survey fill in with text runs only",
       "<fillInTheBlankSurveyQuestion enableBranching='false'><direction/><details><fbsText value='s'/></details>"
       "</fillInTheBlankSurveyQuestion>"},
      {"survey multiple choice text with no run",
       "<multipleChoiceTextSurveyQuestion enableBranching='false'><direction/><details/></multipleChoiceTextSurveyQuestion>"},
      {"short answer with direction only", "<shortAnswerQuestion enableBranching='false'><direction/></shortAnswerQuestion>"},
      {"numeric survey with direction only",
       "<numericSurveyQuestion enableBranching='false'><direction>n</direction></numericSurveyQuestion>"},
      {"blank slide without feedback",
       "<blankSlide enableBranching='false'><direction/><description/></blankSlide>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the macro because the assertion wraps its statement in a block of its own,
    // and a variable declared inside would be gone by the next line.
    std::unique_ptr<quiz> document;
    // This parse validates. The check is fatal because a throw would leave the pointer null, and
    // the next statement dereferences it.
    ASSERT_NO_THROW(document = ParseQuiz(QuizWith(c.slide)));
    EXPECT_EQ(XmlTreeDifference(WrittenQuizWith(c.slide), SerializeQuiz(*document)), "");
  }
}

// Many constructor arguments have the same type, so exchanging two of them would still compile.
// The values are chosen to differ, and the written text then shows where each one went.
TEST(Slides, MemberConstructorsTakeTheRequiredItemsInSchemaOrder)
{
  // Built from the required-member constructors only; the written document shows which
  // argument landed in which item, and must be valid as it stands.
  CT_matchingItems premises;
  // The text comes before the id, although both start out as string literals. The ids p1 and p2
  // for premises and r1 and r2 for responses keep the two lists distinguishable in the output.
  premises.item().push_back(CT_matchingItem(CT_text(L"France"), L"p1"));
  premises.item().push_back(CT_matchingItem(CT_text(L"Spain"), L"p2"));
  CT_matchingItems responses;
  responses.item().push_back(CT_matchingItem(CT_text(L"Paris"), L"r1"));
  responses.item().push_back(CT_matchingItem(CT_text(L"Madrid"), L"r2"));
  CT_matches matches;
  // Premise id first, response id second. Both are strings, so only the prefixes p and r would
  // reveal an exchange.
  matches.match().push_back(CT_match(L"p1", L"r1"));
  matches.match().push_back(CT_match(L"p2", L"r2"));

  CT_multipleResponseAnswers responseAnswers;
  responseAnswers.answer().push_back(CT_multipleResponseAnswer(L"2", true));
  responseAnswers.answer().push_back(CT_multipleResponseAnswer(L"4", false));

  CT_hotspotAnswers areas(L"img1", 640.0);
  // The four numbers are x, y, width and height in that order, written as 1, 2, 3 and 4. The
  // freeform continues with 5 to 8 and takes its points last.
  areas.hotArea().push_back(CT_hotAreaOval(1.0, 2.0, 3.0, 4.0));
  areas.hotArea().push_back(CT_hotAreaFreeform(5.0, 6.0, 7.0, 8.0, L"0,0 7,8"));

  // The answer list type is reached through the alias that the question class provides.
  CT_numericQuestion::answers_type conditions;
  // The left operand comes first: 1.0 is written as leftHandOperand and 2.0 as rightHandOperand.
  conditions.numericAnswer().push_back(CT_numericAnswerBetween(1.0, 2.0));
  conditions.numericAnswer().push_back(CT_numericAnswerLessThan(-3.0));

  CT_likertScaleStatements statements;
  statements.statement().push_back(CT_likertScaleAnswer(L"Clear"));
  CT_likertScaleLabels labels(true);
  labels.label().push_back(CT_likertScaleAnswer(L"No"));
  labels.label().push_back(CT_likertScaleAnswer(L"Yes"));

  CT_multipleChoiceTextDetails choiceRuns;
  choiceRuns.multipleChoiceTextDetailsItem().push_back(CT_multipleChoiceTextDetailsText(L"Pick "));
  CT_multipleChoiceTextDetailsBlank choiceBlank(1u);
  choiceBlank.answer().push_back(CT_textAnswer(L"a"));
  choiceBlank.answer().push_back(CT_textAnswer(L"b"));
  choiceRuns.multipleChoiceTextDetailsItem().push_back(choiceBlank);

  CT_wordBankDetails wordRuns;
  wordRuns.wbDetailsItem().push_back(CT_wordBankStaticText(L"A "));
  wordRuns.wbDetailsItem().push_back(CT_wordBankWord(L"fox"));

  CT_whichWordDetails whichRuns;
  whichRuns.wwDetailsItem().push_back(CT_whichWordBlank());
  CT_whichWordWords words;
  // A word has no attributes here, so a plain string is appended where other lists take an object
  // of an answer class.
  words.word().push_back(L"cat");

  CT_pickOneAnswers pickAnswers;
  // The type-in flag has a default and is not a constructor argument, so the output is expected to
  // contain typeIn='false' for both answers.
  pickAnswers.answer().push_back(CT_pickOneAnswer(L"Tea"));
  pickAnswers.answer().push_back(CT_pickOneAnswer(L"Coffee"));

  CT_questions questions;
  // This is a reference into `questions`, so the slides appended through it are part of that
  // object when it is handed to the document below.
  auto& list = questions.question();
  list.push_back(CT_blankSlide(CT_textRange(L"Title"), CT_textRange(L"Body")));
  // Premises and responses have the same class, which makes their order here impossible for the
  // compiler to check.
  list.push_back(CT_matchingQuestion(CT_textRange(L"Match"), premises, responses, matches));
  list.push_back(CT_multipleResponseQuestion(CT_textRange(L"Primes"), responseAnswers));
  list.push_back(CT_hotspotQuestion(CT_textRange(L"Click"), areas));
  list.push_back(CT_numericQuestion(CT_textRange(L"Number"), conditions));
  list.push_back(CT_likertScaleQuestion(CT_textRange(L"Rate"), statements, labels));
  list.push_back(CT_multipleChoiceTextQuestion(CT_textRange(L"Choose"), choiceRuns));
  list.push_back(CT_wordBankQuestion(CT_textRange(L"Drag"), wordRuns));
  list.push_back(CT_whichWordQuestion(CT_textRange(L"Which"), whichRuns, words));
  list.push_back(CT_pickOneQuestion(CT_textRange(L"Drink"), pickAnswers));
  quiz document;
  document.questions(questions);

  const std::string written = SerializeQuiz(document);
  // The numbers are expected in short form: 640.0 is written as 640 and -3.0 as -3.
  EXPECT_EQ(XmlTreeDifference(
                WrittenQuizWith(
                    "<blankSlide enableBranching='false'><direction>Title</direction><description>Body</description></blankSlide>"
                    "<matchingQuestion enableBranching='false'><direction>Match</direction>"
                    "<premises><item id='p1'><text>France</text></item><item id='p2'><text>Spain</text></item></premises>"
                    "<responses><item id='r1'><text>Paris</text></item><item id='r2'><text>Madrid</text></item></responses>"
                    "<matches><match premiseId='p1' responseId='r1'/><match premiseId='p2' responseId='r2'/></matches>"
                    "</matchingQuestion>"
                    "<multipleResponseQuestion enableBranching='false'><direction>Primes</direction><answers>"
                    "<answer correct='true'>2</answer><answer correct='false'>4</answer></answers></multipleResponseQuestion>"
                    "<hotspotQuestion enableBranching='false'><direction>Click</direction><hotAreas imageId='img1' imageWidth='640'>"
                    "<oval x='1' y='2' width='3' height='4'/><freeform x='5' y='6' width='7' height='8' points='0,0 7,8'/>"
                    "</hotAreas></hotspotQuestion>"
                    "<numericQuestion enableBranching='false'><direction>Number</direction><answers>"
                    "<between leftHandOperand='1' rightHandOperand='2'/><lessThan value='-3'/></answers></numericQuestion>"
                    "<likertScaleQuestion enableBranching='false'><direction>Rate</direction>"
                    "<statements><statement>Clear</statement></statements>"
                    "<scaleLabels showNumbersOnScale='true'><label>No</label><label>Yes</label></scaleLabels>"
                    "</likertScaleQuestion>"
                    "<multipleChoiceTextQuestion enableBranching='false'><direction>Choose</direction><details>"
                    "<text2 value='Pick '/><blank2 correctAnswerIndex='1'><answer>a</answer><answer>b</answer></blank2>"
                    "</details></multipleChoiceTextQuestion>"
                    "<wordBankQuestion enableBranching='false'><direction>Drag</direction><details>"
                    "<wbStaticText value='A '/><wbWord value='fox'/></details></wordBankQuestion>"
                    "<whichWordQuestion enableBranching='false'><direction>Which</direction><details><wwBlank/></details>"
                    "<words><word>cat</word></words></whichWordQuestion>"
                    "<pickOneQuestion enableBranching='false'><direction>Drink</direction><answers>"
                    "<answer typeIn='false'>Tea</answer><answer typeIn='false'>Coffee</answer></answers></pickOneQuestion>"),
                written),
            "");
  // Validation confirms that the required constructor arguments, together with the appended items,
  // are enough for a valid document.
  EXPECT_NO_THROW(ParseQuiz(written));
}

// Every row is tested as a pair, so that a refusal can be traced to one fragment. The valid text
// proves that the rest of the slide is correct, and the invalid text differs from it in that
// fragment alone.
TEST(Slides, DocumentsBreakingCountAndOrderRulesFailValidation)
{
  // Each slide holds {} once; the first fill-in is valid, the second breaks one rule.
  struct Case {
    const char* rule;
    std::string slide;
    std::string valid;
    std::string invalid;
  };
  // These fragments are shared by many rows. `two` is the minimum for several answer lists,
  // exactly right for true/false and yes/no, and one too few for a ranking.
  const std::string two = "<answer>a</answer><answer>b</answer>";
  const std::string item1 = "<item id='i1'><text>1</text></item>";
  const std::string item2 = "<item id='i2'><text>2</text></item>";
  // The ids i1 and i2 are used for premises and responses alike. The valid rows show that the
  // schema accepts the same id in both lists.
  const std::string matches = "<matches><match premiseId='i1' responseId='i1'/><match premiseId='i2' responseId='i2'/></matches>";
  // An empty fill-in removes the piece under test. The remaining text must stay well formed, so
  // that the parse fails on the rule and not on the syntax: `<answers {}>` becomes `<answers >`,
  // which is correct XML without the attribute.
  const Case cases[] = {
      {"true/false with one answer", "<trueFalseQuestion><direction/><answers correctAnswerIndex='0'>{}</answers></trueFalseQuestion>",
       two, "<answer>a</answer>"},
      {"true/false with three answers", "<trueFalseQuestion><direction/><answers correctAnswerIndex='0'>{}</answers></trueFalseQuestion>",
       two, two + "<answer>c</answer>"},
      {"true/false without correctAnswerIndex", "<trueFalseQuestion><direction/><answers {}>" + two + "</answers></trueFalseQuestion>",
       "correctAnswerIndex='1'", ""},
      {"multiple choice with one answer", "<multipleChoiceQuestion><direction/><answers correctAnswerIndex='0'>{}</answers></multipleChoiceQuestion>",
       two, "<answer>a</answer>"},
      {"multiple response with one answer", "<multipleResponseQuestion><direction/><answers>{}</answers></multipleResponseQuestion>",
       "<answer correct='true'>a</answer><answer correct='false'>b</answer>", "<answer correct='true'>a</answer>"},
      {"multiple response answer without correct", "<multipleResponseQuestion><direction/><answers>{}</answers></multipleResponseQuestion>",
       "<answer correct='true'>a</answer><answer correct='false'>b</answer>", "<answer correct='true'>a</answer><answer>b</answer>"},
      {"sequence with one item", "<sequenceQuestion><direction/><answers>{}</answers></sequenceQuestion>",
       two, "<answer>a</answer>"},
      {"matching with no premise", "<matchingQuestion><direction/>{}<responses>" + item1 + item2 + "</responses>" + matches + "</matchingQuestion>",
       "<premises>" + item1 + item2 + "</premises>", ""},
      {"matching with one premise", "<matchingQuestion><direction/><premises>{}</premises><responses>" + item1 + item2 + "</responses>" + matches + "</matchingQuestion>",
       item1 + item2, item1},
      {"matching with one match", "<matchingQuestion><direction/><premises>" + item1 + item2 + "</premises><responses>" + item1 + item2 + "</responses><matches>{}</matches></matchingQuestion>",
       "<match premiseId='i1' responseId='i1'/><match premiseId='i2' responseId='i2'/>", "<match premiseId='i1' responseId='i1'/>"},
      {"matching item without id", "<matchingQuestion><direction/><premises><item {}><text>1</text></item>" + item2 + "</premises><responses>" + item1 + item2 + "</responses>" + matches + "</matchingQuestion>",
       "id='i1'", ""},
      {"type-in without answer", "<fillInTheBlankQuestion><direction/><answers>{}</answers></fillInTheBlankQuestion>",
       "<answer>a</answer>", ""},
      {"blank without answer", "<fillInTheBlankQuestionEx><direction/><details><blank>{}</blank></details></fillInTheBlankQuestionEx>",
       "<answer>a</answer>", ""},
      {"blank2 with one choice", "<multipleChoiceTextQuestion><direction/><details><blank2 correctAnswerIndex='0'>{}</blank2></details></multipleChoiceTextQuestion>",
       two, "<answer>a</answer>"},
      {"multiple-choice-text head without xsi:type", "<multipleChoiceTextQuestion><direction/><details><multipleChoiceTextDetailsItem {} value='x'/></details></multipleChoiceTextQuestion>",
       "xsi:type='CT_multipleChoiceTextDetailsText'", ""},
      {"numeric without condition", "<numericQuestion><direction/><answers>{}</answers></numericQuestion>",
       "<equal value='1'/>", ""},
      {"numeric with a malformed number", "<numericQuestion><direction/><answers><equal value='{}'/></answers></numericQuestion>",
       "1e3", "one"},
      {"hotspot without area", "<hotspotQuestion><direction/><hotAreas imageId='i' imageWidth='1'>{}</hotAreas></hotspotQuestion>",
       "<oval x='0' y='0' width='1' height='1'/>", ""},
      {"freeform without points", "<hotspotQuestion><direction/><hotAreas imageId='i' imageWidth='1'><freeform x='0' y='0' width='1' height='1' {}/></hotAreas></hotspotQuestion>",
       "points='0,0'", ""},
      {"word bank word with a malformed width", "<wordBankQuestion><direction/><details><wbWord value='w' width='{}'/></details></wordBankQuestion>",
       "2.5", "wide"},
      {"likert with no statement", "<likertScaleQuestion><direction/><statements>{}</statements><scaleLabels showNumbersOnScale='true'><label>a</label><label>b</label></scaleLabels></likertScaleQuestion>",
       "<statement>s</statement>", ""},
      {"likert with one label", "<likertScaleQuestion><direction/><statements><statement>s</statement></statements><scaleLabels showNumbersOnScale='true'>{}</scaleLabels></likertScaleQuestion>",
       "<label>a</label><label>b</label>", "<label>a</label>"},
      {"likert labels before statements", "<likertScaleQuestion><direction/>{}</likertScaleQuestion>",
       "<statements><statement>s</statement></statements><scaleLabels showNumbersOnScale='true'><label>a</label><label>b</label></scaleLabels>",
       "<scaleLabels showNumbersOnScale='true'><label>a</label><label>b</label></scaleLabels><statements><statement>s</statement></statements>"},
      {"pick one with one answer", "<pickOneQuestion><direction/><answers>{}</answers></pickOneQuestion>",
       two, "<answer>a</answer>"},
      {"pick many with one answer", "<pickManyQuestion><direction/><answers>{}</answers></pickManyQuestion>",
       two, "<answer>a</answer>"},
      {"yes/no with one answer", "<yesNoQuestion><direction/><answers>{}</answers></yesNoQuestion>",
       two, "<answer>a</answer>"},
      {"yes/no with three answers", "<yesNoQuestion><direction/><answers>{}</answers></yesNoQuestion>",
       two, two + "<answer>c</answer>"},
      {"yes/no answer with typeIn", "<yesNoQuestion><direction/><answers><answer {}>a</answer><answer>b</answer></answers></yesNoQuestion>",
       "", "typeIn='true'"},
      {"ranking with two answers", "<rankingQuestion><direction/><answers>{}</answers></rankingQuestion>",
       two + "<answer>c</answer>", two},
      {"matching survey with one response", "<matchingSurveyQuestion><direction/><premises>" + item1 + item2 + "</premises><responses>{}</responses></matchingSurveyQuestion>",
       item1 + item2, item2},
      {"matching survey with matches", "<matchingSurveyQuestion><direction/><premises>" + item1 + item2 + "</premises><responses>" + item1 + item2 + "</responses>{}</matchingSurveyQuestion>",
       "", matches},
      {"which word without word", "<whichWordQuestion><direction/><details><wwBlank/></details><words>{}</words></whichWordQuestion>",
       "<word>w</word>", ""},
      {"survey blank under its abstract named type", "<fillInTheBlankSurveyQuestion><direction/><details>{}</details></fillInTheBlankSurveyQuestion>",
       "<fbsBlank/>", "<fillInTheBlankSurveyDetailsItem xsi:type='CT_fillInTheBlankSurveyDetailsBlank'/>"},
      {"mcts blank with one choice", "<multipleChoiceTextSurveyQuestion><direction/><details><mctsBlank>{}</mctsBlank></details></multipleChoiceTextSurveyQuestion>",
       two, "<answer>a</answer>"},
      {"slide without direction", "<essayQuestion>{}</essayQuestion>", "<direction/>", ""},
      {"blank slide without description", "<blankSlide><direction/>{}</blankSlide>", "<description/>", ""},
      {"blank slide feedback after description", "<blankSlide><direction/>{}</blankSlide>",
       "<answerFeedback/><description/>", "<description/><answerFeedback/>"},
      {"graded feedback out of order", "<fillInTheBlankQuestion><direction/>{}<answers><answer>a</answer></answers></fillInTheBlankQuestion>",
       "<correctAnswerFeedback/><partialAnswerFeedback/>", "<partialAnswerFeedback/><correctAnswerFeedback/>"},
      {"feedback type outside the enumeration", "<essayQuestion feedbackType='{}'><direction/></essayQuestion>",
       "none", "always"},
      {"empty slide id", "<essayQuestion id='{}'><direction/></essayQuestion>", "s1", ""},
      {"child element inside a text", "<essayQuestion><direction>{}</direction></essayQuestion>",
       "a &lt;b&gt; c", "a <b/> c"},
      {"unknown run in a details list", "<whichWordQuestion><direction/><details>{}</details><words><word>w</word></words></whichWordQuestion>",
       "<wwBlank/>", "<wbWord value='w'/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const auto at = c.slide.find("{}");
    // A row without the placeholder would otherwise pass an invalid position to `replace`.
    ASSERT_NE(at, std::string::npos);
    std::string valid = c.slide;
    // Two characters are replaced, the length of `{}`. The same position serves both texts because
    // each starts from a fresh copy of the row's slide.
    valid.replace(at, 2, c.valid);
    std::string invalid = c.slide;
    invalid.replace(at, 2, c.invalid);
    EXPECT_NO_THROW(ParseQuiz(QuizWith(valid)));
    EXPECT_THROW(ParseQuiz(QuizWith(invalid)), xml_schema::parsing);
  }
}

// Validation is off, so the binding has to notice missing and malformed items itself. The checks
// look at the name carried by the exception, because the class alone would not show which item was
// missed.
TEST(Slides, MissingOrMalformedItemsRaiseBindingErrorsWithoutValidation)
{
  // Returns a checker for one element name. The inner lambda captures the name by value: the
  // parameter refers to a temporary made from the literal, which is gone by the time the table is
  // run.
  const auto expectElement = [](const std::wstring& name) {
    return [name](const std::string& slide) {
      try {
        ParseQuiz(QuizWith(slide), xml_schema::flags::dont_validate);
      } catch (const xml_schema::expected_element& e) {
        EXPECT_EQ(e.name(), name);
        // Elements are reported in the quiz namespace. The attribute checker below expects an
        // empty namespace, as unprefixed attributes belong to none.
        EXPECT_EQ(e.namespace_(), kQuizNamespace);
        return;
      }
      // The return in the handler skips this line, so it runs only if the parse raised nothing.
      ADD_FAILURE() << "no expected_element";
    };
  };
  const auto expectAttribute = [](const std::wstring& name) {
    return [name](const std::string& slide) {
      try {
        ParseQuiz(QuizWith(slide), xml_schema::flags::dont_validate);
      } catch (const xml_schema::expected_attribute& e) {
        EXPECT_EQ(e.name(), name);
        EXPECT_EQ(e.namespace_(), L"");
        return;
      }
      ADD_FAILURE() << "no expected_attribute";
    };
  };
  struct Case {
    std::string slide;
    std::function<void(const std::string&)> check;
  };
  // Where a slide has several empty lists, such as premises and responses, they cause no error
  // here. Counts are not checked without validation, so the item named in the row is the first one
  // that stops the read.
  const Case cases[] = {
      {"<essayQuestion/>", expectElement(L"direction")},
      {"<blankSlide><direction/></blankSlide>", expectElement(L"description")},
      {"<matchingQuestion><direction/><premises/><responses/></matchingQuestion>", expectElement(L"matches")},
      {"<matchingQuestion><direction/><premises><item id='a'/></premises><responses/><matches/></matchingQuestion>",
       expectElement(L"text")},
      {"<whichWordQuestion><direction/><details/></whichWordQuestion>", expectElement(L"words")},
      {"<likertScaleQuestion><direction/><statements/><scaleLabels/></likertScaleQuestion>",
       expectAttribute(L"showNumbersOnScale")},
      {"<multipleResponseQuestion><direction/><answers><answer>a</answer></answers></multipleResponseQuestion>",
       expectAttribute(L"correct")},
      {"<trueFalseQuestion><direction/><answers/></trueFalseQuestion>", expectAttribute(L"correctAnswerIndex")},
      {"<matchingQuestion><direction/><premises/><responses/><matches><match premiseId='a'/></matches></matchingQuestion>",
       expectAttribute(L"responseId")},
      {"<wordBankQuestion><direction/><details><wbWord width='1'/></details></wordBankQuestion>", expectAttribute(L"value")},
      {"<hotspotQuestion><direction/><hotAreas imageId='i'/></hotspotQuestion>", expectAttribute(L"imageWidth")},
      {"<numericQuestion><direction/><answers><between leftHandOperand='1'/></answers></numericQuestion>",
       expectAttribute(L"rightHandOperand")},
      {"<essayQuestion feedbackType='always'><direction/></essayQuestion>",
       [](const std::string& slide) {
         try {
           ParseQuiz(QuizWith(slide), xml_schema::flags::dont_validate);
           ADD_FAILURE() << "no unexpected_enumerator";
         } catch (const xml_schema::unexpected_enumerator& e) {
           // The exception carries the refused text, which shows that the binding did not replace
           // it with some default value.
           EXPECT_EQ(e.enumerator(), L"always");
         }
       }},
      {"<essayQuestion><direction>a <b/> c</direction></essayQuestion>",
       [](const std::string& slide) {
         EXPECT_THROW(ParseQuiz(QuizWith(slide), xml_schema::flags::dont_validate), xml_schema::expected_text_content);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slide);
    // The slide is passed to its own checker, so rows with a special exception type fit in the
    // same table as those that use the two checker factories.
    c.check(c.slide);
  }
}

TEST(Slides, CountsAndUnknownRunsAreLeftToValidation)
{
  // Without validation the binding keeps whatever counts the document has and passes over a
  // trailing element that belongs to no member; the checks are the schema's and the model's.
  const std::unique_ptr<quiz> document = ParseQuiz(
      QuizWith("<yesNoQuestion><direction/><answers><answer>a</answer><answer>b</answer><answer>c</answer></answers></yesNoQuestion>"
               "<trueFalseQuestion><direction/><answers correctAnswerIndex='2'><answer>a</answer></answers></trueFalseQuestion>"
               "<whichWordQuestion><direction/><details><wwStaticText value='a'/><wwBlank/><wbWord value='x'/></details>"
               "<words><word>w</word></words></whichWordQuestion>"),
      xml_schema::flags::dont_validate);
  const auto& slides = Slides(*document);
  // Guards the three fixed indexes used below.
  ASSERT_EQ(slides.size(), 3u);
  // Three answers are kept, although the schema refuses a yes/no question with more than two.
  EXPECT_EQ(dynamic_cast<const CT_yesNoQuestion&>(slides[0]).answers().answer().size(), 3u);
  const auto& trueFalse = dynamic_cast<const CT_trueFalseQuestion&>(slides[1]);
  EXPECT_EQ(trueFalse.answers().answer().size(), 1u);
  // The index 2 points past the single answer and is still returned unchanged, so code that uses
  // it on a document read without validation has to check the range itself.
  EXPECT_EQ(trueFalse.answers().correctAnswerIndex(), 2u);
  const auto& runs = dynamic_cast<const CT_whichWordQuestion&>(slides[2]).details().wwDetailsItem();
  // Three elements stand in the details, but the last, `wbWord`, belongs to another group and is
  // passed over, which leaves two runs. The exact classes below confirm that the first two were
  // the ones kept.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(typeid(runs[0]), typeid(CT_whichWordStaticText));
  EXPECT_EQ(typeid(runs[1]), typeid(CT_whichWordBlank));
}

}  // namespace
