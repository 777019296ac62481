// The loader's half that reads the slides and their answers.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "kmtutils/text.h"
#include "libquizdom/quiz_reader.h"

namespace libquizdom {

namespace {

using kmtutils::UnescapeXml;

// Refusals are std::runtime_error, the same type that ReadSlideMedium, ReadHotAreas and
// ReadLikertScale catch. A Fail raised inside one of their try blocks would be swallowed or
// reworded, so checks that must end the load belong outside them.
[[noreturn]] void Fail(const char* message) { throw std::runtime_error(message); }

// The media of the slide kinds, which ReadSlides hands down to every reader.
struct SlideAssets {
  // These are references, not copies. The struct lives on the stack of ReadSlides for one run,
  // while slides and answers are given pointers to assets inside the lists; it is the lists that
  // must outlive the slides, not this struct.
  const ISoundAssets& sounds;
  const IImageAssets& images;
  const IVideoAssets& videos;
  const IEquationAssets& equations;
  const IFlashAssets& flashes;
};

// An answer's, premise's or response's image and equation. No guard: an id that names no asset
// ends the load.
template <typename Element>
void ReadAnswerMedia(IAnswer& answer, const Element& element, const IImageAssets& images,
                     const IEquationAssets& equations)
{
  // An absent id removes what the answer holds, so the result depends on the element alone. The
  // pointer passed on leads into the asset list, so answers that name the same id share one asset.
  if (element.imageId().present())
    answer.SetImage(&images.GetItem(FindAsset(images, element.imageId().get())));
  else if (answer.HasImage())
    answer.RemoveImage();
  if (element.equationId().present())
    answer.SetEquation(&equations.GetItem(FindAsset(equations, element.equationId().get())));
  else if (answer.HasEquation())
    answer.RemoveEquation();
}

// One reader for the answers of multiple choice, true/false, yes/no, sequence and ranking
// questions; the message names multiple choice for all of them.
template <typename IAnswers, typename Elements>
void ReadChoiceAnswers(IAnswers& answers, const Elements& elements, std::optional<std::uint32_t> minimum,
                       std::optional<std::uint32_t> maximum, const IImageAssets& images,
                       const IEquationAssets& equations)
{
  // The count is checked before Clear, so a refused element leaves the old answers in place. A
  // limit that is not given is not checked: true/false passes 2 and 2 and refuses 1 or 3 answers,
  // while ranking passes 3 and no maximum.
  const std::size_t count = elements.size();
  if (minimum && count < *minimum) Fail("Too few answers for multiple choice question in xml.");
  if (maximum && count > *maximum) Fail("Too many answers for multiple choice question in xml.");
  answers.Clear();
  for (const auto& element : elements) {
    auto& answer = answers.AddAnswer(UnescapeXml(element));
    // Scoring is copied only when both sides can carry it: the element must be a
    // CT_multipleChoiceAnswerEx and the answer an IMultipleChoiceAnswerEx. For other pairs a cast
    // gives null and the scoring is left out without an error. Each of the three values is
    // optional, and an absent one leaves the answer as AddAnswer made it.
    if (const auto* scored = dynamic_cast<const quizxml::CT_multipleChoiceAnswerEx*>(&element)) {
      if (auto* target = dynamic_cast<IMultipleChoiceAnswerEx*>(&answer)) {
        if (scored->correct().present()) target->SetCorrect(scored->correct().get());
        if (scored->points().present()) target->SetPoints(scored->points().get());
        if (scored->percents().present()) target->SetPercents(scored->percents().get());
      }
    }
    ReadAnswerMedia(answer, element, images, equations);
  }
}

// The reset comes first, so an element without the attribute ends in the reset state and not with
// the value of an earlier read. It touches the flag only and can run before or after the answers
// are added.
template <typename IAnswers>
void ReadShuffle(IAnswers& answers, const quizxml::CT_shuffleAnswers& element)
{
  answers.ResetShuffle();
  if (element.shuffle().present()) answers.SetShuffle(element.shuffle().get());
}

// The correct answer index must name one of the answers just read.
template <typename IAnswers>
void SetCorrectAnswerIndex(IAnswers& answers, std::uint32_t index)
{
  // The index counts from 0: with three answers 2 is the last one accepted and 3 ends the load.
  // GetCount must see the new list, so this has to run after ReadChoiceAnswers.
  if (index >= answers.GetCount()) Fail("correctAnswer index property is out of range");
  answers.SetCorrectAnswerIndex(index);
}

// Needs two answers or more, with no upper limit. By the time the index is checked the old answers
// are already replaced, so a bad index ends the load with the new list in place. The flag for
// several correct answers goes back to its reset state when the element does not give it.
void ReadMultipleChoiceAnswers(IMultipleChoiceAnswersEx& answers, const quizxml::CT_multipleChoiceAnswers& element,
                               const SlideAssets& assets)
{
  ReadChoiceAnswers(answers, element.answer(), 2u, std::nullopt, assets.images, assets.equations);
  ReadShuffle(answers, element);
  SetCorrectAnswerIndex(answers, element.correctAnswerIndex());
  answers.ResetHasMultipleCorrectAnswers();
  if (element.multipleCorrect().present()) answers.SetHasMultipleCorrectAnswers(element.multipleCorrect().get());
}

// Exactly two answers are accepted, which leaves 0 and 1 as the possible correct indexes.
void ReadTrueFalseAnswers(IMultipleChoiceAnswers& answers, const quizxml::CT_trueFalseAnswers& element,
                          const SlideAssets& assets)
{
  ReadChoiceAnswers(answers, element.answer(), 2u, 2u, assets.images, assets.equations);
  ReadShuffle(answers, element);
  SetCorrectAnswerIndex(answers, element.correctAnswerIndex());
}

// Takes two answers and a shuffle flag like the true/false reader, but a survey has no correct
// answer, so there is no index to read or check.
void ReadYesNoAnswers(IYesNoAnswers& answers, const quizxml::CT_yesNoAnswers& element, const SlideAssets& assets)
{
  ReadChoiceAnswers(answers, element.answer(), 2u, 2u, assets.images, assets.equations);
  ReadShuffle(answers, element);
}

// One accepted answer is enough here, where the choice readers ask for at least two. The check
// stands before Clear, so a refusal does not touch the old list.
void ReadTypeInAnswers(ITypeInAnswers& answers, const quizxml::CT_fillInTheBlankAnswers& element)
{
  if (element.answer().empty()) Fail("empty type in answers are not allowed");
  answers.Clear();
  for (const auto& answer : element.answer()) answers.AddAnswer(UnescapeXml(answer));
}

void ReadMultipleResponseAnswers(IMultipleResponseAnswers& answers,
                                 const quizxml::CT_multipleResponseAnswers& element, const SlideAssets& assets)
{
  if (element.answer().size() < 2) Fail("Too few answers for multiple response question in xml.");
  answers.Clear();
  ReadShuffle(answers, element);
  for (const auto& item : element.answer()) {
    // Correctness is settled at the moment of adding, by which of the two methods is called.
    // Points and percents are then set through the returned reference, and only if the element has
    // them.
    IMultipleResponseAnswer& answer =
        item.correct() ? answers.AddCorrectAnswer(UnescapeXml(item)) : answers.AddIncorrectAnswer(UnescapeXml(item));
    if (item.points().present()) answer.SetPoints(item.points().get());
    if (item.percents().present()) answer.SetPercents(item.percents().get());
    ReadAnswerMedia(answer, item, assets.images, assets.equations);
  }
}

// Pick one and pick many share this reader.
void ReadPickOneAnswers(IPickOneAnswers& answers, const quizxml::CT_pickOneAnswers& element,
                        const SlideAssets& assets)
{
  if (element.answer().size() < 2) Fail("Too few answers for pick one question in xml.");
  answers.Clear();
  ReadShuffle(answers, element);
  // Without a label in the element the answers keep the reset one, so a label from an earlier read
  // does not stay behind.
  answers.ResetTypeInAnswerLabel();
  if (element.typeInAnswerLabel().present()) answers.SetTypeInAnswerLabel(element.typeInAnswerLabel().get());
  for (const auto& item : element.answer()) {
    IPickOneAnswer& answer = answers.AddAnswer(UnescapeXml(item));
    answer.SetTypeIn(item.typeIn());
    ReadAnswerMedia(answer, item, assets.images, assets.equations);
  }
}

// The dynamic type of each condition picks the method to call, and operands are passed in the
// element's order: left 3 and right 7 become AddBetween(3, 7). A new kind of condition needs its
// own branch, or it ends in the final Fail. That happens after the list has been cleared and
// perhaps partly refilled.
void ReadNumericAnswers(INumericAnswers& answers, const quizxml::CT_numericAnswers& element)
{
  if (element.numericAnswer().empty()) Fail("not enough answers found");
  answers.Clear();
  for (const auto& condition : element.numericAnswer()) {
    if (const auto* between = dynamic_cast<const quizxml::CT_numericAnswerBetween*>(&condition))
      answers.AddBetween(between->leftHandOperand(), between->rightHandOperand());
    else if (const auto* equal = dynamic_cast<const quizxml::CT_numericAnswerEqual*>(&condition))
      answers.AddEqual(equal->value());
    else if (const auto* not_equal = dynamic_cast<const quizxml::CT_numericAnswerNotEqual*>(&condition))
      answers.AddNotEqual(not_equal->value());
    else if (const auto* greater = dynamic_cast<const quizxml::CT_numericAnswerGreaterThan*>(&condition))
      answers.AddGreaterThan(greater->value());
    else if (const auto* at_least = dynamic_cast<const quizxml::CT_numericAnswerGreaterThanOrEqual*>(&condition))
      answers.AddGreaterThanOrEqual(at_least->value());
    else if (const auto* less = dynamic_cast<const quizxml::CT_numericAnswerLessThan*>(&condition))
      answers.AddLessThan(less->value());
    else if (const auto* at_most = dynamic_cast<const quizxml::CT_numericAnswerLessThanOrEqual*>(&condition))
      answers.AddLessThanOrEqual(at_most->value());
    else
      Fail("unsupported answer type occurred");
  }
}

void ReadHotAreas(IHotspotAnswers& areas, const quizxml::CT_hotspotAnswers& element, const IImageAssets& images)
{
  // The old picture goes first. If the lookup below then fails, the areas are left without a
  // picture instead of with one from an earlier read.
  if (areas.HasImage()) areas.RemoveImage();
  try {
    areas.SetImage(&images.GetItem(FindAsset(images, element.imageId())));
  } catch (const std::runtime_error&) {
    // A picture that is not among the assets leaves the areas without one.
  }
  // The width and the areas are read even when the picture was not found, since the handler above
  // lets the function go on.
  areas.SetImageWidth(element.imageWidth());
  areas.Clear();
  // All three shapes are placed by the same x, y, width and height. A freeform also has points,
  // which are passed on as they were read.
  for (const auto& area : element.hotArea()) {
    if (dynamic_cast<const quizxml::CT_hotAreaRectangle*>(&area))
      areas.AddRectangle(area.x(), area.y(), area.width(), area.height());
    else if (dynamic_cast<const quizxml::CT_hotAreaOval*>(&area))
      areas.AddOval(area.x(), area.y(), area.width(), area.height());
    else if (const auto* freeform = dynamic_cast<const quizxml::CT_hotAreaFreeform*>(&area))
      areas.AddFreeform(area.x(), area.y(), area.width(), area.height(), freeform->points());
    // Areas of any other kind are skipped.
  }
}

// The statements become the question's answers and the labels the one scale that they share. A
// single statement is enough, but the scale needs two labels. The labels are checked after the
// statements have been replaced, so a refusal there leaves the question half read when the load
// ends.
void ReadLikertScale(ILikertScaleQuestion& question, const quizxml::CT_likertScaleQuestion& element)
{
  const auto& statements = element.statements().statement();
  if (statements.empty()) Fail("Too few answers for likert scale question in xml.");
  ILikertScaleAnswers& answers = question.GetAnswers();
  answers.Clear();
  for (const auto& statement : statements) answers.AddAnswer(UnescapeXml(statement));

  const auto& scale = element.scaleLabels();
  if (scale.label().size() < 2) Fail("Too few answers for likert scale labels in xml.");
  ILikertScaleLabels& labels = question.GetScaleLabels();
  labels.Clear();
  labels.ResetShowNumbersOnScale();
  // Only this one property is read inside the try, because a std::runtime_error from it is
  // replaced by a message that names the property. With more code in the block, unrelated errors
  // would get the same misleading text.
  try {
    labels.SetShowNumbersOnScale(scale.showNumbersOnScale());
  } catch (const std::runtime_error&) {
    throw std::runtime_error("Show numbers on scale property was not set for likertScale question's scaleLabels");
  }
  for (const auto& label : scale.label()) labels.AddLabel(UnescapeXml(label));
}

// --- Details with blanks. Each reader clears the list first and reads the items in order: a
// text item becomes a text, a blank item a blank that fill_blank completes, anything else is
// refused; a list without a blank is refused as well.

template <typename TextElement, typename BlankElement, typename Items, typename AddText, typename AddBlank>
void ReadDetailsItems(const Items& items, AddText add_text, AddBlank add_blank, const char* unsupported_item,
                      const char* no_blank)
{
  // Raised by a blank at any position. The items text, blank, text pass, while two texts or an
  // empty list are refused. The refusal comes after the loop, when the texts have already been
  // added.
  bool has_blank = false;
  for (const auto& item : items) {
    if (const auto* text = dynamic_cast<const TextElement*>(&item)) {
      add_text(UnescapeXml(text->value()));
    } else if (const auto* blank = dynamic_cast<const BlankElement*>(&item)) {
      has_blank = true;
      add_blank(*blank);
    } else {
      Fail(unsupported_item);
    }
  }
  if (!has_blank) Fail(no_blank);
}

void ReadFillInTheBlankDetails(IFillInTheBlankDetails& details, const quizxml::CT_fillInTheBlankDetails& element)
{
  details.Clear();
  // Only the two element types are written out; the other template arguments are deduced, which
  // suits the lambdas, whose types have no name. The lambdas capture details by reference and are
  // called only while ReadDetailsItems runs, so the reference stays valid.
  ReadDetailsItems<quizxml::CT_fillInTheBlankDetailsText, quizxml::CT_fillInTheBlankDetailsBlank>(
      element.fillInTheBlankDetailsItem(), [&](const std::wstring& text) { details.AddText(text); },
      [&](const quizxml::CT_fillInTheBlankDetailsBlank& element_blank) {
        // The blank starts with width 0, which the element's own width replaces when there is one.
        // It is created in the list and completed through the reference, so a blank refused for
        // lack of answers is already in the list when the exception leaves.
        IFillInTheBlankDetailsBlank& blank = details.AddBlank(0.0f);
        if (element_blank.answer().empty()) Fail("empty fill in the blank are not allowed");
        if (element_blank.width().present()) blank.SetWidth(element_blank.width().get());
        for (const auto& answer : element_blank.answer()) blank.AddAnswer(UnescapeXml(answer));
      },
      "unsupported fill in the blank details item type occurred",
      "fill in the blank details without blanks are not allowed");
}

void ReadMultipleChoiceTextDetails(IMultipleChoiceTextDetails& details,
                                   const quizxml::CT_multipleChoiceTextDetails& element)
{
  details.Clear();
  // One shuffle flag serves all blanks of the text. It is reset first, so an absent attribute does
  // not keep the value of an earlier read.
  details.ResetShuffle();
  if (element.shuffle().present()) details.SetShuffle(element.shuffle().get());
  ReadDetailsItems<quizxml::CT_multipleChoiceTextDetailsText, quizxml::CT_multipleChoiceTextDetailsBlank>(
      element.multipleChoiceTextDetailsItem(), [&](const std::wstring& text) { details.AddText(text); },
      [&](const quizxml::CT_multipleChoiceTextDetailsBlank& element_blank) {
        // The index 0 is overwritten for each blank that passes the checks below, the width 0 only
        // when the element gives a width.
        IMultipleChoiceTextDetailsBlank& blank = details.AddBlank(0, 0.0f);
        // Both checks count the answer elements; the index is set before any answer is added.
        const std::size_t count = element_blank.answer().size();
        if (count < 2) Fail("Too few answers for multiple choice text details blank in xml.");
        // The index counts from 0: with three answers 2 passes and 3 is refused. The blank itself
        // is still empty here, so comparing with its own number of answers would refuse every
        // index.
        if (element_blank.correctAnswerIndex() >= count)
          Fail("Too large correct answer index in multiple choice text details blank tag");
        blank.SetCorrectAnswerIndex(element_blank.correctAnswerIndex());
        if (element_blank.width().present()) blank.SetWidth(element_blank.width().get());
        for (const auto& answer : element_blank.answer()) blank.AddAnswer(UnescapeXml(answer));
      },
      "unsupported multiple choice text details item type occurred",
      "multiple choice text details without blanks are not allowed");
}

// A survey blank has no accepted answers to compare with, so the width is all that is read for it.
// The rule that at least one blank must be present still holds, through ReadDetailsItems.
void ReadFillInTheBlankSurveyDetails(IFillInTheBlankSurveyDetails& details,
                                     const quizxml::CT_fillInTheBlankSurveyDetails& element)
{
  details.Clear();
  ReadDetailsItems<quizxml::CT_fillInTheBlankSurveyDetailsText, quizxml::CT_fillInTheBlankSurveyDetailsBlank>(
      element.fillInTheBlankSurveyDetailsItem(), [&](const std::wstring& text) { details.AddText(text); },
      [&](const quizxml::CT_fillInTheBlankSurveyDetailsBlank& element_blank) {
        IFillInTheBlankSurveyDetailsBlank& blank = details.AddBlank(0.0f);
        if (element_blank.width().present()) blank.SetWidth(element_blank.width().get());
      },
      "unsupported fill in the blank survey details item type occurred",
      "fill in the blank survey details without blanks are not allowed");
}

// Works like the graded drop-down reader, except that a blank has no correct index and the number
// of its choices is not checked.
void ReadMultipleChoiceTextSurveyDetails(IMultipleChoiceTextSurveyDetails& details,
                                         const quizxml::CT_multipleChoiceTextSurveyDetails& element)
{
  details.Clear();
  details.ResetShuffle();
  if (element.shuffle().present()) details.SetShuffle(element.shuffle().get());
  // A survey drop-down keeps no width; the element's is not read.
  ReadDetailsItems<quizxml::CT_multipleChoiceTextSurveyDetailsText,
                   quizxml::CT_multipleChoiceTextSurveyDetailsBlank>(
      element.multipleChoiceTextSurveyDetailsItem(), [&](const std::wstring& text) { details.AddText(text); },
      [&](const quizxml::CT_multipleChoiceTextSurveyDetailsBlank& element_blank) {
        IMultipleChoiceTextSurveyDetailsBlank& blank = details.AddBlank();
        for (const auto& answer : element_blank.answer()) blank.AddAnswer(UnescapeXml(answer));
      },
      "unsupported multiple choice text survey details item type occurred",
      "multiple choice text survey details without blanks are not allowed");
}

// The words that belong in the text are items of the details, kept in order with the static texts
// around them, while the extra words form a list of their own. The loop is separate from
// ReadDetailsItems and does not insist on at least one word.
void ReadWordBank(IWordBankQuestion& question, const quizxml::CT_wordBankQuestion& element)
{
  IWordBankDetails& details = question.GetDetails();
  details.Clear();
  for (const auto& item : element.details().wbDetailsItem()) {
    if (const auto* text = dynamic_cast<const quizxml::CT_wordBankStaticText*>(&item)) {
      details.AddText(UnescapeXml(text->value()));
    } else if (const auto* word_element = dynamic_cast<const quizxml::CT_wordBankWord*>(&item)) {
      IWordBankDetailsWord& word = details.AddWord(UnescapeXml(word_element->value()), 1.0f);
      if (word_element->width().present()) word.SetWidth(word_element->width().get());
    } else {
      Fail("unsupported word bank details item type occurred");
    }
  }
  // Emptied before the presence check, so an element without extra words leaves none over from an
  // earlier read.
  IWordBankWords& extra_words = question.GetExtraWords();
  extra_words.Clear();
  if (element.extraWords().present()) {
    for (const auto& word : element.extraWords()->word()) extra_words.AddWord(word);
  }
}

// Texts and blanks keep their order in the details, but a blank takes nothing from its element.
// The words form one list for the whole question, and nothing here ties a word to a certain blank
// or compares the two counts.
void ReadWhichWord(IWhichWordQuestion& question, const quizxml::CT_whichWordQuestion& element)
{
  IWhichWordDetails& details = question.GetDetails();
  details.Clear();
  for (const auto& item : element.details().wwDetailsItem()) {
    if (const auto* text = dynamic_cast<const quizxml::CT_whichWordStaticText*>(&item))
      details.AddText(UnescapeXml(text->value()));
    else if (dynamic_cast<const quizxml::CT_whichWordBlank*>(&item))
      details.AddBlank(std::wstring());
    else
      Fail("unsupported which word details item type occurred");
  }
  IWhichWordWords& words = question.GetWords();
  words.Clear();
  for (const auto& word : element.words().word()) words.AddWord(word);
}

// --- Matching

// The list belongs to a new slide, so it is not cleared first.
template <typename IItems, typename AddItem>
void ReadMatchingItems(IItems& items, const quizxml::CT_matchingItems& element, const char* too_few,
                       AddItem add, const SlideAssets& assets)
{
  // Each side needs at least two items. The callback hides that premises and responses are added
  // by methods with different names, and it returns the new item as an IAnswer so that
  // ReadAnswerMedia can serve both.
  if (element.item().size() < 2) Fail(too_few);
  for (const auto& item : element.item()) {
    IAnswer& added = add(items, item.id(), UnescapeXml(item.text()));
    ReadAnswerMedia(added, item, assets.images, assets.equations);
  }
}

// Gives AddPremise the form that ReadMatchingItems expects from its callback, with the premise
// returned as a plain IAnswer.
IAnswer& AddPremise(IPremises& premises, const std::wstring& id, const std::wstring& text)
{
  return premises.AddPremise(id, text);
}

// The counterpart of AddPremise for the other side of the matching.
IAnswer& AddResponse(IResponses& responses, const std::wstring& id, const std::wstring& text)
{
  return responses.AddResponse(id, text);
}

// Both item lists must be filled before the matches, because a match is made of pointers to a
// premise and a response that are looked up by id. An item added later could not be found.
void ReadMatching(IMatchingQuestion& question, const quizxml::CT_matchingQuestion& element,
                  const SlideAssets& assets)
{
  ReadMatchingItems(question.GetPremises(), element.premises(), "Too few premises for matching question in xml.",
                    AddPremise, assets);
  ReadMatchingItems(question.GetResponses(), element.responses(),
                    "Too few responses for matching question in xml.", AddResponse, assets);
  const auto& matches = element.matches().match();
  if (matches.size() < 2) Fail("Too few matches for matching question in xml.");
  // A set, so that a premise with several responses counts once. Premises p1 and p2 with the
  // matches p1-r1 and p1-r2 pass the minimum of two matches, but the set holds only p1, and 1
  // against 2 is refused. Responses are not counted, so one that no match uses is accepted.
  std::set<std::wstring> matched_premises;
  for (const auto& match : matches) {
    question.GetMatches().AddMatch(&question.GetPremises().GetItemById(match.premiseId()),
                                   &question.GetResponses().GetItemById(match.responseId()));
    matched_premises.insert(match.premiseId());
  }
  if (matched_premises.size() != question.GetPremises().GetCount())
    Fail("least 1 response must match each premise");
}

// A survey has no correct pairing, so no matches are read; the two item lists with their media are
// all there is.
void ReadMatchingSurvey(IMatchingSurveyQuestion& question, const quizxml::CT_matchingSurveyQuestion& element,
                        const SlideAssets& assets)
{
  ReadMatchingItems(question.GetPremises(), element.premises(),
                    "Too few premises for matching survey question in xml.", AddPremise, assets);
  ReadMatchingItems(question.GetResponses(), element.responses(),
                    "Too few responses for matching survey question in xml.", AddResponse, assets);
}

// --- Dispatch

void ReadGraded(IGradedQuestion& slide, const quizxml::CT_gradedQuestion& element, const SlideAssets& assets)
{
  // Spreads the struct out into single lists, because ReadGradedQuestion is visible outside this
  // unnamed namespace and SlideAssets is not.
  ReadGradedQuestion(slide, element, assets.sounds, assets.images, assets.videos, assets.equations, assets.flashes);
}

void ReadSurvey(ISurveyQuestion& slide, const quizxml::CT_surveyQuestion& element, const SlideAssets& assets)
{
  // For essay, short answer and numeric survey slides this call does all the reading; the other
  // survey kinds go on to read their own answers or details.
  ReadSurveyQuestion(slide, element, assets.sounds, assets.images, assets.videos, assets.equations, assets.flashes);
}

// Tries the kinds in a fixed order; the first whose binding type the element has (or derives
// from) creates the slide. False when none matches.
bool ReadSlide(IQuestions& slides, const quizxml::CT_basicSlide& element, const SlideAssets& assets)
{
  using namespace quizxml;
  // The order of the branches is part of the logic: a kind whose binding type derives from another
  // must be tested before its base, or the base's branch would take it. The usual branch adds an
  // empty slide, reads the common graded or survey part into it and then the part of its own kind.
  if (const auto* e = dynamic_cast<const CT_fillInTheBlankSurveyQuestion*>(&element)) {
    IFillInTheBlankSurveyQuestion& slide = slides.AddFillInTheBlankSurveyQuestion();
    ReadSurvey(slide, *e, assets);
    ReadFillInTheBlankSurveyDetails(slide.GetDetails(), e->details());
  } else if (const auto* e = dynamic_cast<const CT_multipleChoiceTextSurveyQuestion*>(&element)) {
    IMultipleChoiceTextSurveyQuestion& slide = slides.AddMultipleChoiceTextSurveyQuestion();
    ReadSurvey(slide, *e, assets);
    ReadMultipleChoiceTextSurveyDetails(slide.GetDetails(), e->details());
  } else if (const auto* e = dynamic_cast<const CT_multipleChoiceTextQuestion*>(&element)) {
    IMultipleChoiceTextQuestion& slide = slides.AddMultipleChoiceTextQuestion();
    ReadGraded(slide, *e, assets);
    ReadMultipleChoiceTextDetails(slide.GetDetails(), e->details());
  } else if (const auto* e = dynamic_cast<const CT_fillInTheBlankQuestionEx*>(&element)) {
    // The binding's "Ex" kind is the question with blanks in its text ...
    IFillInTheBlankQuestion& slide = slides.AddFillInTheBlankQuestion();
    ReadGraded(slide, *e, assets);
    ReadFillInTheBlankDetails(slide.GetDetails(), e->details());
  } else if (const auto* e = dynamic_cast<const CT_fillInTheBlankQuestion*>(&element)) {
    // ... and its plain fill-in-the-blank kind is a type-in question.
    ITypeInQuestion& slide = slides.AddTypeInQuestion();
    ReadGraded(slide, *e, assets);
    ReadTypeInAnswers(slide.GetAnswers(), e->answers());
  } else if (const auto* e = dynamic_cast<const CT_multipleChoiceQuestion*>(&element)) {
    IMultipleChoiceQuestion& slide = slides.AddMultipleChoiceQuestion();
    ReadGraded(slide, *e, assets);
    ReadMultipleChoiceAnswers(slide.GetAnswers(), e->answers(), assets);
  } else if (const auto* e = dynamic_cast<const CT_trueFalseQuestion*>(&element)) {
    ITrueFalseQuestion& slide = slides.AddTrueFalseQuestion();
    ReadGraded(slide, *e, assets);
    ReadTrueFalseAnswers(slide.GetAnswers(), e->answers(), assets);
  } else if (const auto* e = dynamic_cast<const CT_sequenceQuestion*>(&element)) {
    ISequenceQuestion& slide = slides.AddSequenceQuestion();
    ReadGraded(slide, *e, assets);
    // Answers are added in the order of the elements. The shared reader knows neither a shuffle
    // flag nor a correct index, and none is read for this kind.
    ReadChoiceAnswers(slide.GetAnswers(), e->answers().answer(), 2u, std::nullopt, assets.images,
                      assets.equations);
  } else if (const auto* e = dynamic_cast<const CT_matchingQuestion*>(&element)) {
    IMatchingQuestion& slide = slides.AddMatchingQuestion();
    ReadGraded(slide, *e, assets);
    ReadMatching(slide, *e, assets);
  } else if (const auto* e = dynamic_cast<const CT_multipleResponseQuestion*>(&element)) {
    IMultipleResponseQuestion& slide = slides.AddMultipleResponseQuestion();
    ReadGraded(slide, *e, assets);
    ReadMultipleResponseAnswers(slide.GetAnswers(), e->answers(), assets);
  } else if (const auto* e = dynamic_cast<const CT_numericQuestion*>(&element)) {
    INumericQuestion& slide = slides.AddNumericQuestion();
    ReadGraded(slide, *e, assets);
    ReadNumericAnswers(slide.GetAnswers(), e->answers());
  } else if (const auto* e = dynamic_cast<const CT_wordBankQuestion*>(&element)) {
    IWordBankQuestion& slide = slides.AddWordBankQuestion();
    ReadGraded(slide, *e, assets);
    ReadWordBank(slide, *e);
  } else if (const auto* e = dynamic_cast<const CT_essayQuestion*>(&element)) {
    ReadSurvey(slides.AddEssayQuestion(), *e, assets);
  } else if (const auto* e = dynamic_cast<const CT_hotspotQuestion*>(&element)) {
    IHotspotQuestion& slide = slides.AddHotspotQuestion();
    ReadGraded(slide, *e, assets);
    ReadHotAreas(slide.GetAnswers(), e->hotAreas(), assets.images);
  } else if (const auto* e = dynamic_cast<const CT_likertScaleQuestion*>(&element)) {
    ILikertScaleQuestion& slide = slides.AddLikertScaleQuestion();
    ReadSurvey(slide, *e, assets);
    ReadLikertScale(slide, *e);
  } else if (const auto* e = dynamic_cast<const CT_pickOneQuestion*>(&element)) {
    IPickOneQuestion& slide = slides.AddPickOneQuestion();
    ReadSurvey(slide, *e, assets);
    ReadPickOneAnswers(slide.GetAnswers(), e->answers(), assets);
  } else if (const auto* e = dynamic_cast<const CT_yesNoQuestion*>(&element)) {
    IYesNoQuestion& slide = slides.AddYesNoQuestion();
    ReadSurvey(slide, *e, assets);
    ReadYesNoAnswers(slide.GetAnswers(), e->answers(), assets);
  } else if (const auto* e = dynamic_cast<const CT_pickManyQuestion*>(&element)) {
    IPickManyQuestion& slide = slides.AddPickManyQuestion();
    ReadSurvey(slide, *e, assets);
    ReadPickOneAnswers(slide.GetAnswers(), e->answers(), assets);
  } else if (const auto* e = dynamic_cast<const CT_shortAnswerQuestion*>(&element)) {
    ReadSurvey(slides.AddShortAnswerQuestion(), *e, assets);
  } else if (const auto* e = dynamic_cast<const CT_numericSurveyQuestion*>(&element)) {
    ReadSurvey(slides.AddNumericSurveyQuestion(), *e, assets);
  } else if (const auto* e = dynamic_cast<const CT_rankingQuestion*>(&element)) {
    IRankingQuestion& slide = slides.AddRankingQuestion();
    ReadSurvey(slide, *e, assets);
    // Ranking asks for three answers, one more than the other kinds that use this reader: two
    // answers are enough for a sequence but are refused here.
    ReadChoiceAnswers(slide.GetAnswers(), e->answers().answer(), 3u, std::nullopt, assets.images,
                      assets.equations);
  } else if (const auto* e = dynamic_cast<const CT_matchingSurveyQuestion*>(&element)) {
    IMatchingSurveyQuestion& slide = slides.AddMatchingSurveyQuestion();
    ReadSurvey(slide, *e, assets);
    ReadMatchingSurvey(slide, *e, assets);
  } else if (const auto* e = dynamic_cast<const CT_whichWordQuestion*>(&element)) {
    IWhichWordQuestion& slide = slides.AddWhichWordQuestion();
    ReadSurvey(slide, *e, assets);
    ReadWhichWord(slide, *e);
  } else if (const auto* e = dynamic_cast<const CT_blankSlide*>(&element)) {
    // A blank slide is neither graded nor a survey question, so it bypasses ReadGraded and
    // ReadSurvey and has a reader of its own.
    ReadBlankSlide(slides.AddBlankSlide(), *e, assets.sounds, assets.images, assets.videos, assets.equations,
                   assets.flashes);
  } else {
    // No slide has been added on this path; ReadSlides turns the false into an exception.
    return false;
  }
  return true;
}

// A slide's medium: set from its id, removed when the id is absent. An id that names no asset
// leaves the medium as the slide had it and the load goes on.
template <typename IAssetKind, typename Optional>
void ReadSlideMedium(const Optional& id, const ICollection<IAssetKind>& assets,
                     const std::function<void(const IAssetKind*)>& set, bool has, const std::function<void()>& remove)
{
  // The handler covers the lookup as well as set and remove, and it drops each std::runtime_error
  // they raise; other exception types still end the load. Answers are treated more strictly:
  // ReadAnswerMedia has no handler, so the same unknown id that a slide tolerates stops the load
  // there.
  try {
    if (id.present())
      set(&assets.GetItem(FindAsset(assets, id.get())));
    else if (has)
      remove();
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

void ReadSlides(IQuestions& slides, const quizxml::CT_questions& questions, const ISoundAssets& sounds,
                const IImageAssets& images, const IVideoAssets& videos, const IEquationAssets& equations,
                const IFlashAssets& flashes)
{
  const SlideAssets assets{sounds, images, videos, equations, flashes};
  // The new slides replace the old ones. Even a questions element without any question empties the
  // list.
  slides.Clear();
  // The reference keeps the element's real type. A copy made as CT_basicSlide would be cut down to
  // the base class, no cast in ReadSlide could match, and the first question would be refused.
  for (const quizxml::CT_basicSlide& element : questions.question()) {
    // Nothing is rolled back: when the third of five questions is refused, the slides read before
    // it stay in the list and the caller gets the exception.
    if (!ReadSlide(slides, element, assets)) Fail("unsupported question type");
  }
}

// Reads the part that all slide kinds share. ReadGradedQuestion, ReadSurveyQuestion and
// ReadBlankSlide each run it first and add their own values afterwards. The direction is read
// without a presence check, while the media and the feedback type are optional.
void ReadBasicSlide(IBasicSlide& slide, const quizxml::CT_basicSlide& element, const ISoundAssets& sounds,
                    const IImageAssets& images, const IVideoAssets& videos, const IEquationAssets& equations,
                    const IFlashAssets& flashes)
{
  ReadTextRange(slide.GetDirection(), element.direction());
  // The asset type is named because it cannot be deduced from a lambda, which converts to
  // std::function only once that type is known. HasImage is evaluated before the call, so it tells
  // whether there is an old image to remove. The other media follow the same pattern.
  ReadSlideMedium<IImageAsset>(
      element.imageId(), images, [&](const IImageAsset* asset) { slide.SetImage(asset); }, slide.HasImage(),
      [&] { slide.RemoveImage(); });
  ReadSlideMedium<ISoundAsset>(
      element.soundId(), sounds, [&](const ISoundAsset* asset) { slide.SetSound(asset); }, slide.HasSound(),
      [&] { slide.RemoveSound(); });
  ReadSlideMedium<IVideoAsset>(
      element.videoId(), videos, [&](const IVideoAsset* asset) { slide.SetVideo(asset); }, slide.HasVideo(),
      [&] { slide.RemoveVideo(); });
  ReadSlideMedium<IEquationAsset>(
      element.equationId(), equations, [&](const IEquationAsset* asset) { slide.SetEquation(asset); },
      slide.HasEquation(), [&] { slide.RemoveEquation(); });
  // An absent type leaves the slide's own value. A present one is reduced to two values: question
  // stays question, and anything else becomes none.
  if (element.feedbackType().present()) {
    slide.SetFeedbackType(element.feedbackType().get() == quizxml::ST_feedbackType::question ? kFeedbackTypeQuestion
                                                                                              : kFeedbackTypeNone);
  }
  // The flash asset is stored as the slide's movie, the one medium whose name differs between the
  // element and the slide.
  ReadSlideMedium<IFlashAsset>(
      element.flashId(), flashes, [&](const IFlashAsset* asset) { slide.SetMovie(asset); }, slide.HasMovie(),
      [&] { slide.RemoveMovie(); });
}

// Points and attempts end either with the element's value or in the reset state. Feedback works
// differently: an absent text leaves the slide's range untouched, so a slide that ReadSlide has
// just added keeps the feedback it was created with. Each of the three feedback texts is judged on
// its own.
void ReadGradedQuestion(IGradedQuestion& slide, const quizxml::CT_gradedQuestion& element,
                        const ISoundAssets& sounds, const IImageAssets& images, const IVideoAssets& videos,
                        const IEquationAssets& equations, const IFlashAssets& flashes)
{
  ReadBasicSlide(slide, element, sounds, images, videos, equations, flashes);
  if (element.points().present())
    slide.SetPoints(element.points().get());
  else
    slide.ResetPoints();
  if (element.attempts().present())
    slide.SetAttempts(element.attempts().get());
  else
    slide.ResetAttempts();
  if (element.correctAnswerFeedback().present())
    ReadTextRange(slide.GetCorrectFeedback(), element.correctAnswerFeedback().get());
  if (element.incorrectAnswerFeedback().present())
    ReadTextRange(slide.GetIncorrectFeedback(), element.incorrectAnswerFeedback().get());
  if (element.partialAnswerFeedback().present())
    ReadTextRange(slide.GetPartialFeedback(), element.partialAnswerFeedback().get());
}

// The skippable flag is set or reset, so it does not depend on what the slide held before. There
// is one feedback text in place of the graded question's three, as a survey answer is neither
// correct nor incorrect; when it is absent, the slide's range stays as it is.
void ReadSurveyQuestion(ISurveyQuestion& slide, const quizxml::CT_surveyQuestion& element,
                        const ISoundAssets& sounds, const IImageAssets& images, const IVideoAssets& videos,
                        const IEquationAssets& equations, const IFlashAssets& flashes)
{
  ReadBasicSlide(slide, element, sounds, images, videos, equations, flashes);
  if (element.skippable().present())
    slide.SetSkippable(element.skippable().get());
  else
    slide.ResetSkippable();
  if (element.answerFeedback().present()) ReadTextRange(slide.GetAnswerFeedback(), element.answerFeedback().get());
}

// Has neither points nor a skippable flag to read. The description is read without a presence
// check, like the direction, while the feedback is optional.
void ReadBlankSlide(IBlankSlide& slide, const quizxml::CT_blankSlide& element, const ISoundAssets& sounds,
                    const IImageAssets& images, const IVideoAssets& videos, const IEquationAssets& equations,
                    const IFlashAssets& flashes)
{
  ReadBasicSlide(slide, element, sounds, images, videos, equations, flashes);
  if (element.answerFeedback().present()) ReadTextRange(slide.GetAnswerFeedback(), element.answerFeedback().get());
  ReadTextRange(slide.GetDescription(), element.description());
}

// Runs the whole load in the order that the references demand: assets, then the slides that point
// to them, then the settings whose texts use the fonts. The root is not const because reading the
// skin settings writes the migrated skin ids back into it.
void ReadQuiz(IQuiz& quiz, quizxml::CT_quiz& root)
{
  quiz.SetTitle(root.title());
  // Exact comparisons: "Survey" makes a graded quiz.
  const std::wstring& type = root.type();
  quiz.SetSurvey(type == L"graded" ? false : type == L"survey");

  // The asset lists must be complete before a slide is read. Otherwise the ids would find nothing:
  // slides would lose their media without an error, and the first answer with an image would end
  // the load.
  IAssets& assets = quiz.GetAssets();
  ClearAssets(assets);
  if (root.assets().present()) ReadAssets(assets, root.assets().get());
  if (root.questions().present()) {
    ReadSlides(quiz.GetQuestions(), root.questions().get(), assets.GetSounds(), assets.GetImages(),
               assets.GetVideos(), assets.GetEquations(), assets.GetFlashes());
  }
  // Only the fonts are passed on, since the settings look up no other kind of asset and nothing in
  // the slides.
  if (root.settings().present()) ReadSettings(quiz.GetSettings(), root.settings().get(), assets.GetFonts());
}

}  // namespace libquizdom
