/*
 * Exercises the answer, matching, gap-text and word lists of libquizdom through their public
 * calls, using GoogleTest. Actions that may fail run through ThrownBy, whose result holds the kind
 * and exact message of the exception, so changing a message text breaks these tests. After a
 * refused call the tests usually read the object again, to show that counts and values stayed as
 * they were. Some tables run all their rows against one shared object, and there the order of the
 * rows is part of the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "libquizdom/answer_lists.h"
#include "libquizdom/details.h"
#include "libquizdom/hotspot_answers.h"
#include "libquizdom/matching.h"
#include "libquizdom/numeric_answers.h"
#include "libquizdom/word_lists.h"
#include "thrown.h"

namespace {

using namespace libquizdom;
using quizdom_test::Kind;
using quizdom_test::Thrown;
using quizdom_test::ThrownBy;

// The expected result for an action that ends without an exception.
const Thrown kNothing{};

}  // namespace

TEST(TwoAlternativeLists, AThirdAnswerIsRefusedAndTheCountStaysTwo)
{
  CTrueFalseAnswers true_false;
  CYesNoAnswers yes_no;
  // The two lists are driven through std::function, so one loop serves both types. The lambdas
  // capture the lists by reference, which lets the checks after the loop look at the same objects.
  const struct {
    const char* list;
    std::function<void(const std::wstring&)> add;
    std::function<std::uint32_t()> count;
    const char* message;
  } cases[] = {
      {"true/false", [&](const std::wstring& text) { true_false.AddAnswer(text); },
       [&] { return true_false.GetCount(); }, "True-false answers must have only 2 alternatives"},
      {"yes/no", [&](const std::wstring& text) { yes_no.AddAnswer(text); }, [&] { return yes_no.GetCount(); },
       "Yes-no answers must have only 2 alternatives"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(ThrownBy([&] { c.add(L"first"); }), kNothing);
    EXPECT_EQ(ThrownBy([&] { c.add(L"second"); }), kNothing);
    EXPECT_EQ(ThrownBy([&] { c.add(L"third"); }), (Thrown{Kind::LogicError, c.message}));
    EXPECT_EQ(c.count(), 2u);
  }
  // The refused third answer must not have replaced or moved the first two; items are counted from
  // 0.
  EXPECT_EQ(true_false.GetItem(1).GetText(), L"second");
  EXPECT_EQ(yes_no.GetItem(0).GetText(), L"first");
}

TEST(MultipleChoiceLists, TheCorrectIndexMustNameAnAnswerThatExists)
{
  const Thrown out_of_range{Kind::OutOfRange, "The correct answer index is out of range"};
  CTrueFalseAnswers answers;
  // With no answers even index 0 is out of range, and the refused call must not leave an index
  // behind.
  EXPECT_EQ(ThrownBy([&] { answers.SetCorrectAnswerIndex(0); }), out_of_range);
  EXPECT_FALSE(answers.HasCorrectAnswerIndex());
  answers.AddAnswer(L"True");
  answers.AddAnswer(L"False");
  answers.SetCorrectAnswerIndex(1);
  // The index equals the count of 2, the first value past the end. The refusal keeps the earlier
  // index 1.
  EXPECT_EQ(ThrownBy([&] { answers.SetCorrectAnswerIndex(2); }), out_of_range);
  EXPECT_EQ(answers.GetCorrectAnswerIndex(), 1u);

  // Later changes of the list leave a stored index alone.
  answers.Clear();
  // The list is empty now, yet index 1 is still reported. The index is checked when it is set, not
  // when it is read, so code that clears the answers has to reset it separately.
  EXPECT_EQ(answers.GetCorrectAnswerIndex(), 1u);
  answers.ResetCorrectAnswerIndex();
  EXPECT_FALSE(answers.HasCorrectAnswerIndex());

  // The same bound holds for a list of free length: with three answers 2 is accepted and 3 is
  // refused.
  CMultipleChoiceAnswersExImpl<> choices;
  for (const wchar_t* text : {L"a", L"b", L"c"}) choices.AddAnswer(text);
  choices.SetCorrectAnswerIndex(2);
  EXPECT_EQ(ThrownBy([&] { choices.SetCorrectAnswerIndex(3); }), out_of_range);
  EXPECT_EQ(choices.GetCorrectAnswerIndex(), 2u);
}

TEST(ScoredAnswers, StartUnscoredAndKeepZeroAsAValue)
{
  CMultipleChoiceAnswersExImpl<> choices;
  // AddAnswer returns the stored item itself, so scores are set through this reference.
  IMultipleChoiceAnswerEx& choice = choices.AddAnswer(L"Paris");
  EXPECT_EQ(choice.GetText(), L"Paris");
  EXPECT_FALSE(choice.IsCorrect());
  EXPECT_FALSE(choice.HasPoints());
  EXPECT_FALSE(choice.HasPercents());
  // Zero points is a real score and differs from having none, so HasPoints has to be asked before
  // a 0 is given a meaning.
  choice.SetPoints(0);
  EXPECT_TRUE(choice.HasPoints());
  EXPECT_EQ(choice.GetPoints(), 0u);
  choice.SetPercents(40);
  choice.ResetPercents();
  EXPECT_FALSE(choice.HasPercents());

  CMultipleResponseAnswers responses;
  // The two add methods differ in the correct flag they set; neither gives the answer any points.
  EXPECT_TRUE(responses.AddCorrectAnswer(L"yes").IsCorrect());
  EXPECT_FALSE(responses.AddIncorrectAnswer(L"no").IsCorrect());
  EXPECT_FALSE(responses.GetItem(1).HasPoints());
  EXPECT_EQ(responses.GetItem(0).GetText(), L"yes");
}

TEST(PickOneAnswers, AnEmptyTypeInLabelUndefinesTheLabel)
{
  CPickOneAnswersImpl<> answers;
  EXPECT_FALSE(answers.AddAnswer(L"Other").IsTypeIn());
  answers.SetTypeInAnswerLabel(L"Please specify");
  EXPECT_EQ(answers.GetTypeInAnswerLabel(), L"Please specify");
  // This call has two effects: it throws, and it also removes the label set before. Unlike the
  // other refused setters in these tests, it does not keep the old value.
  EXPECT_EQ(ThrownBy([&] { answers.SetTypeInAnswerLabel(L""); }),
            (Thrown{Kind::LogicError, "the type in answer label must contain at least one symbol"}));
  EXPECT_FALSE(answers.HasTypeInAnswerLabel());
  // An undefined label can't be read as an empty string; callers test HasTypeInAnswerLabel first.
  EXPECT_EQ(ThrownBy([&] { answers.GetTypeInAnswerLabel(); }),
            (Thrown{Kind::LogicError, "the type in answer label is undefined"}));
}

TEST(NumericAnswers, BetweenKeepsItsLeftOperandAtMostTheRightOne)
{
  // Creation and the setters report different texts, so each needs its own expected value. Both
  // accept equal operands.
  const Thrown creation{Kind::InvalidArgument,
                        "CNumericAnswerBetween: left hand operand must be less than or equal to right hand one"};
  const Thrown setter{Kind::InvalidArgument, "CNumericAnswerBetween: left hand operand must be less than right hand one"};

  CNumericAnswers answers;
  INumericAnswerBetween& equal = answers.AddBetween(5, 5);
  EXPECT_EQ(equal.GetLeftHandOperand(), 5);
  EXPECT_EQ(equal.GetRightHandOperand(), 5);
  EXPECT_EQ(ThrownBy([&] { answers.AddBetween(6, 5); }), creation);
  // The refused pair 6, 5 added nothing, so only the equal pair is in the list.
  EXPECT_EQ(answers.GetCount(), 1u);

  INumericAnswerBetween& between = answers.AddBetween(1, 3);
  // The rows run in order on one object that starts at 1, 3, and left and right give its state
  // after each row. A row that throws repeats the numbers of the row before it: moving left to 4
  // is refused while right is 3, so 3, 3 remains.
  const struct {
    const char* step;
    std::function<void()> action;
    Thrown thrown;
    double left, right;
  } steps[] = {
      {"left up to right", [&] { between.SetLeftHandOperand(3); }, kNothing, 3, 3},
      {"left past right", [&] { between.SetLeftHandOperand(4); }, setter, 3, 3},
      {"right below left", [&] { between.SetRightHandOperand(2); }, setter, 3, 3},
      {"right up", [&] { between.SetRightHandOperand(10); }, kNothing, 3, 10},
      {"reversed pair", [&] { between.SetOperands(8, 7); }, setter, 3, 10},
      {"equal pair", [&] { between.SetOperands(-2, -2); }, kNothing, -2, -2},
  };
  // The last row shows that SetOperands compares the new pair with itself and not with the old
  // values. From 3, 10, setting the right operand alone to -2 would be refused, but -2, -2
  // together is accepted.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    EXPECT_EQ(ThrownBy(s.action), s.thrown);
    EXPECT_EQ(between.GetLeftHandOperand(), s.left);
    EXPECT_EQ(between.GetRightHandOperand(), s.right);
  }
}

TEST(NumericAnswers, EachFactoryMakesItsOwnKind)
{
  CNumericAnswers answers;
  answers.AddEqual(1);
  answers.AddNotEqual(2);
  answers.AddLessThan(3);
  answers.AddLessThanOrEqual(4);
  answers.AddGreaterThan(5);
  answers.AddGreaterThanOrEqual(6);
  answers.AddBetween(7, 8);
  // Stops the test here on a wrong count, since the loop below reads exactly seven items.
  ASSERT_EQ(answers.GetCount(), 7u);
  const INumericAnswer* items[7];
  for (std::uint32_t i = 0; i < 7; ++i) items[i] = &answers.GetItem(i);
  // The list returns the common base type, so the kind of an item is found by dynamic_cast, which
  // gives a null pointer for another kind.
  EXPECT_NE(dynamic_cast<const INumericAnswerEqual*>(items[0]), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerNotEqual*>(items[1]), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerLessThan*>(items[2]), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerLessThanOrEqual*>(items[3]), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerGreaterThan*>(items[4]), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerGreaterThanOrEqual*>(items[5]), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerBetween*>(items[6]), nullptr);
  // Equal and not-equal must stay unrelated types; if one derived from the other, code that picks
  // a kind by casting could take the wrong branch.
  EXPECT_EQ(dynamic_cast<const INumericAnswerEqual*>(items[1]), nullptr);
  // The one-operand conditions share an interface for their value. Item 5 was made with 6, and a
  // failed reference cast would throw instead of returning null.
  EXPECT_EQ(dynamic_cast<const INumericAnswerUnaryCondition&>(*items[5]).GetValue(), 6);
}

TEST(HotspotAnswers, AreasKeepTheirShapeAndBox)
{
  CHotspotAnswers areas;
  // An unset width is reported by an exception and not as 0, so it can't be mistaken for a real
  // size.
  EXPECT_EQ(ThrownBy([&] { areas.GetImageWidth(); }), (Thrown{Kind::LogicError, "image width isn't set"}));
  areas.SetImageWidth(320.5);
  EXPECT_EQ(areas.GetImageWidth(), 320.5);
  areas.AddRectangle(1, 2, 3, 4);
  areas.AddOval(5, 6, 7, 8);
  // The outline is kept as the string it was given; ReadFreeformOutline is what turns such a
  // string into points.
  IHotspotAnswerFreeform& freeform = areas.AddFreeform(9, 10, 11, 12, L"0,0;5,5;0,5");
  EXPECT_EQ(freeform.GetPoints(), L"0,0;5,5;0,5");
  EXPECT_NE(dynamic_cast<const IHotspotAnswerRectangle*>(&areas.GetItem(0)), nullptr);
  EXPECT_NE(dynamic_cast<const IHotspotAnswerOval*>(&areas.GetItem(1)), nullptr);
  EXPECT_EQ(dynamic_cast<const IHotspotAnswerRectangle*>(&areas.GetItem(1)), nullptr);
  // Four different numbers show any mix-up of the arguments, whose order is x, y, width, height.
  const IHotspotAnswer& oval = areas.GetItem(1);
  EXPECT_EQ(oval.GetX(), 5);
  EXPECT_EQ(oval.GetY(), 6);
  EXPECT_EQ(oval.GetWidth(), 7);
  EXPECT_EQ(oval.GetHeight(), 8);
}

TEST(HotspotAnswers, FreeformOutlineReadsEveryWrittenFormOrNothing)
{
  using Outline = std::vector<std::pair<double, double>>;
  struct OutlineCase {
    const wchar_t* points;
    std::optional<Outline> outline;
  };
  const Outline triangle = {{0, 0}, {50, 0}, {25, 60}};
  // The first five rows write one triangle in different ways: points may be parted by semicolons
  // or white space, spaces may stand around a comma, and empty parts are skipped. Numbers may have
  // a sign or an exponent, so 2e1 reads as 20. One bad part rejects the whole string: a word, a
  // missing or third coordinate, a unit such as px, nan or inf. A string without points gives
  // nullopt, not an empty outline.
  const OutlineCase cases[] = {
      {L"0,0;50,0;25,60", triangle},
      {L"0,0 50,0 25,60", triangle},
      {L"0,0; 50,0; 25,60;", triangle},
      {L"  0,0\n50,0\t25,60  ", triangle},
      {L"0, 0 ;50 ,0;;25,60", triangle},
      {L"-1.5,2e1;3.25,-0.5", Outline{{-1.5, 20}, {3.25, -0.5}}},
      {L"5,5", Outline{{5, 5}}},
      {L"", std::nullopt},
      {L" ;; ", std::nullopt},
      {L"0,0;10,0;x,3", std::nullopt},
      {L"0,0;7", std::nullopt},
      {L"1,2,3", std::nullopt},
      {L"0,0;1px,2", std::nullopt},
      {L"0,0;nan,1", std::nullopt},
      {L"0,0;inf,1", std::nullopt},
  };
  for (const OutlineCase& c : cases) {
    // The wide string is turned into printable narrow text, which also makes the tab and newline
    // of some rows visible in a failure message.
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.points)));
    const auto read = ReadFreeformOutline(c.points);
    // Has to be fatal: if only one side had a value, the comparison below would read an empty
    // optional.
    ASSERT_EQ(read.has_value(), c.outline.has_value());
    if (!read)
      continue;
    // Pairs of doubles can be compared and printed by GoogleTest as they are, so the points are
    // copied into them.
    Outline got;
    for (const CHotspotPoint& p : *read)
      got.emplace_back(p.x, p.y);
    EXPECT_EQ(got, *c.outline);
  }
}

TEST(MatchingItems, IdentifiersAreUniqueUntilTheListIsCleared)
{
  CPremises premises;
  CResponses responses;
  premises.AddPremise(L"p1", L"Cat");
  premises.AddPremise(L"", L"an empty id is an id");
  responses.AddResponse(L"r1", L"Meow");
  // Uniqueness concerns the id alone; the text differs here and the item is still refused.
  EXPECT_EQ(ThrownBy([&] { premises.AddPremise(L"p1", L"Dog"); }),
            (Thrown{Kind::InvalidArgument, "A premise with the specified id already exists"}));
  EXPECT_EQ(ThrownBy([&] { responses.AddResponse(L"r1", L"Woof"); }),
            (Thrown{Kind::InvalidArgument, "A response with the specified id already exists"}));
  EXPECT_EQ(premises.GetCount(), 2u);
  EXPECT_EQ(premises.GetItemById(L"p1").GetText(), L"Cat");
  EXPECT_EQ(premises.GetItemById(L"").GetText(), L"an empty id is an id");
  // Ids are compared with regard to case, so P1 does not find p1.
  EXPECT_EQ(ThrownBy([&] { premises.GetItemById(L"P1"); }), (Thrown{Kind::InvalidArgument, "item id is invalid"}));

  premises.Clear();
  // Clearing must empty the id lookup along with the items. Otherwise the old id would still be
  // found, or adding p1 again would be refused as a duplicate.
  EXPECT_EQ(ThrownBy([&] { premises.GetItemById(L"p1"); }), (Thrown{Kind::InvalidArgument, "item id is invalid"}));
  EXPECT_EQ(premises.AddPremise(L"p1", L"Dog").GetText(), L"Dog");
  EXPECT_EQ(premises.GetItemById(L"p1").GetId(), L"p1");
}

TEST(Matches, AddMatchChecksInOrder)
{
  CPremises premises;
  CResponses responses;
  // The match list works with these two lists, and a premise or response has to come from them to
  // be matched.
  CMatches matches(premises, responses);
  IPremise& cat = premises.AddPremise(L"p1", L"Cat");
  IResponse& meow = responses.AddResponse(L"r1", L"Meow");
  IResponse& purr = responses.AddResponse(L"r2", L"Purr");

  // The same identifiers and texts in another question are still foreign objects.
  CPremises other_premises;
  CResponses other_responses;
  IPremise& foreign_premise = other_premises.AddPremise(L"p1", L"Cat");
  IResponse& foreign_response = other_responses.AddResponse(L"r1", L"Meow");

  // Supplies the existing pair that the duplicate row needs and the count of 1 that each refused
  // row must leave.
  matches.AddMatch(&cat, &meow);
  const struct {
    const char* check;
    IPremise* premise;
    IResponse* response;
    const char* message;
  } cases[] = {
      // Each row breaks its own check and every later one, so only the order picks the text.
      {"null premise", nullptr, nullptr, "null pointer premise is passed to the AddMatch method"},
      {"null response", &foreign_premise, nullptr, "null pointer response is passed to the AddMatch method"},
      {"duplicate", &cat, &meow, "the match already exists"},
      {"foreign premise", &foreign_premise, &foreign_response, "premise doesn't exist"},
      {"foreign response", &cat, &foreign_response, "response doesn't exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check);
    EXPECT_EQ(ThrownBy([&] { matches.AddMatch(c.premise, c.response); }), (Thrown{Kind::InvalidArgument, c.message}));
    EXPECT_EQ(matches.GetCount(), 1u);
  }

  // One premise may meet several responses; only the exact pair is unique.
  IMatch& second = matches.AddMatch(&cat, &purr);
  EXPECT_EQ(matches.GetCount(), 2u);
  // Addresses are compared, not texts: a match gives back the very objects it was made from.
  EXPECT_EQ(&second.GetPremise(), &cat);
  EXPECT_EQ(&second.GetResponse(), &purr);
  EXPECT_TRUE(matches.HasMatch(&cat, &purr));
  // The foreign pair has the same ids and texts as the stored cat and meow, so only a comparison
  // by identity gives false.
  EXPECT_FALSE(matches.HasMatch(&foreign_premise, &foreign_response));
}

TEST(Details, TextsAndGapsKeepTheirOrderAndKinds)
{
  CFillInTheBlankDetails fill_in;
  fill_in.AddText(L"The capital of France is ");
  IFillInTheBlankDetailsBlank& blank = fill_in.AddBlank(80.5f);
  blank.AddAnswer(L"Paris");
  blank.AddAnswer(L"paris");
  fill_in.AddText(L".");
  // Text and gaps share one sequence: text, gap, text. The gap is therefore item 1.
  ASSERT_EQ(fill_in.GetCount(), 3u);
  const IFillInTheBlankDetailsItem& gap = fill_in.GetItem(1);
  // Fatal, because the reference cast that follows would throw on another kind of item.
  ASSERT_NE(dynamic_cast<const IFillInTheBlankDetailsBlank*>(&gap), nullptr);
  EXPECT_EQ(dynamic_cast<const IFillInTheBlankDetailsText*>(&gap), nullptr);
  const auto& accepted = dynamic_cast<const IFillInTheBlankDetailsBlank&>(gap);
  // 80.5 has an exact binary form, so comparing floats with == is reliable here.
  EXPECT_EQ(accepted.GetWidth(), 80.5f);
  EXPECT_EQ(accepted.GetCount(), 2u);
  // Accepted answers that differ only in case are kept as separate entries.
  EXPECT_EQ(accepted.GetItem(1).GetText(), L"paris");
  // The text piece is read through IAnswer, so this cast has to work from the item's base type to
  // another interface of the same object.
  EXPECT_EQ(dynamic_cast<const IAnswer&>(fill_in.GetItem(2)).GetText(), L".");

  // The drop-down's correct index is a plain value, never checked against its alternatives.
  CMultipleChoiceTextDetails choice_text;
  IMultipleChoiceTextDetailsBlank& drop_down = choice_text.AddBlank(5, 40);
  EXPECT_EQ(drop_down.GetCorrectAnswerIndex(), 5u);
  EXPECT_EQ(drop_down.GetCount(), 0u);
  drop_down.AddAnswer(L"red");
  EXPECT_EQ(drop_down.GetItem(0).GetText(), L"red");
  EXPECT_NE(dynamic_cast<const IMultipleChoiceTextDetailsItem*>(&choice_text.GetItem(0)), nullptr);
  EXPECT_FALSE(choice_text.HasShuffle());

  CFillInTheBlankSurveyDetails survey;
  // A survey gap starts without answers, like the drop-down above.
  EXPECT_EQ(survey.AddBlank(12).GetCount(), 0u);
  CMultipleChoiceTextSurveyDetails survey_choice;
  survey_choice.AddText(L"Pick ");
  survey_choice.AddBlank().AddAnswer(L"one");
  // Index 1, since the text before the gap takes index 0.
  EXPECT_EQ(dynamic_cast<const IMultipleChoiceTextSurveyDetailsBlank&>(survey_choice.GetItem(1)).GetItem(0).GetText(),
            L"one");

  CWordBankDetails word_bank;
  word_bank.AddText(L"A ");
  EXPECT_EQ(word_bank.AddWord(L"cat", 33).GetWidth(), 33.0f);
  // Here the base item type offers GetText, so words and plain text are read alike and only a cast
  // tells them apart.
  EXPECT_EQ(word_bank.GetItem(1).GetText(), L"cat");
  EXPECT_NE(dynamic_cast<const IWordBankDetailsWord*>(&word_bank.GetItem(1)), nullptr);

  CWhichWordDetails which_word;
  which_word.AddText(L"A ");
  which_word.AddBlank(L"dog");
  EXPECT_NE(dynamic_cast<const IWhichWordDetailsBlank*>(&which_word.GetItem(1)), nullptr);
  EXPECT_EQ(which_word.GetItem(1).GetText(), L"dog");
}

TEST(WordLists, KeepInsertionOrderAndDuplicates)
{
  CWordBankWords extra;
  CWhichWordWords words;
  // Both classes are used through one interface. The casts give the braced list a single element
  // type, without which it could not be deduced.
  for (IWordBankWords* list : {static_cast<IWordBankWords*>(&extra), static_cast<IWordBankWords*>(&words)}) {
    for (const wchar_t* word : {L"b", L"a", L"b"}) list->AddWord(word);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetItem(0), L"b");
    EXPECT_EQ(list->GetItem(1), L"a");
    EXPECT_EQ(list->GetItem(2), L"b");
    // Index 3 equals the count, the first one past the end.
    EXPECT_EQ(ThrownBy([&] { list->GetItem(3); }), (Thrown{Kind::OutOfRange, "index is out of range"}));
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0u);
  }
}
