/*
 * Gathers the characters each font of a quiz has to supply, by adding the quiz's texts to the
 * character sets of the fonts that show them. Collect does this once with the quiz's own text
 * settings and once with the skin's. Static and message texts name their font directly, while
 * titles and slide texts go to the fonts listed for their text type. Slides are reached through
 * Accept and Visit, which carry no arguments for the pass, so the current list and character sets
 * sit in quizTexts_ and charsets_ while one slide is visited.
 */
#include "libLumbrel/quiz_text_collector.h"

#include <set>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace libLumbrel {

using namespace libquizdom;

namespace {

constexpr const char* kInvalidDetailsItem = "Invalid question details item in xml!";
constexpr const wchar_t* kNumericCharacters = L"0123456789.,";
// Drawn in place of every gap of a details text.
constexpr const wchar_t* kGapCharacter = L"*";

// Orders characters by their UTF-16 code units, as the answer sets are built.
struct Utf16CharacterLess {
  // Where wchar_t holds a whole code point this differs from comparing values: U+1F600 starts with
  // the unit D83D, so it sorts before U+FF5E although its value is greater.
  bool operator()(wchar_t a, wchar_t b) const
  {
    return kmtutils::CompareUtf16(std::wstring_view(&a, 1), std::wstring_view(&b, 1)) < 0;
  }
};

// Copies the texts in list order, empty and repeated ones included; CollectAnswerTexts removes the
// repeats.
template <typename Item>
std::vector<std::wstring> TextsOf(const ICollection<Item>& items)
{
  std::vector<std::wstring> texts;
  texts.reserve(items.GetCount());
  for (std::uint32_t i = 0; i < items.GetCount(); ++i) texts.push_back(items.GetItem(i).GetText());
  return texts;
}

// Clears the pass context however the pass ends.
class CSlidePassContext {
public:
  // Takes references to the collector's own pointers, not copies of them, so that the destructor
  // can reset the members themselves.
  CSlidePassContext(const IQuizTexts*& quizTexts, IQuizCharsets*& charsets, const IQuizTexts& passTexts,
                    IQuizCharsets& passCharsets)
      : quizTexts_(quizTexts), charsets_(charsets)
  {
    quizTexts_ = &passTexts;
    charsets_ = &passCharsets;
  }
  // Resets to null and not to the earlier values, so passes cannot nest: an inner one would leave
  // the outer one without its context.
  ~CSlidePassContext()
  {
    quizTexts_ = nullptr;
    charsets_ = nullptr;
  }
  // A copy would clear the pointers at its own end, while the pass was still running.
  CSlidePassContext(const CSlidePassContext&) = delete;
  CSlidePassContext& operator=(const CSlidePassContext&) = delete;

private:
  const IQuizTexts*& quizTexts_;
  IQuizCharsets*& charsets_;
};

// Adds the text to the set of every font that the list gives the type, in list order (a font
// named twice gets the text twice, which adds nothing the second time).
void AddTextToFontsOfType(const IQuizTexts& quizTexts, std::int32_t type, const std::wstring& text,
                          IQuizCharsets& charsets)
{
  // Returning here means that an empty text does not even ask for a font's character set.
  if (text.empty()) return;
  std::vector<const IFontAsset*> fonts;
  // Only the addresses of the fonts are kept, so GetFont has to refer to objects that outlast this
  // loop.
  for (std::uint32_t i = 0; i < quizTexts.GetCount(); ++i) {
    const IQuizText& item = quizTexts.GetItem(i);
    if (item.GetType() == type) fonts.push_back(&item.GetFont());
  }
  for (const IFontAsset* font : fonts) charsets.GetCharset(*font).AddText(text);
}

}  // namespace

void CQuizTextCollector::Collect(const libquizdom::IQuiz& quiz, IQuizCharsets& charsets)
{
  const ISettings& settings = quiz.GetSettings();
  const ITexts& quizTexts = settings.GetQuizSettings().GetTexts();
  const ITexts& skinTexts = settings.GetSkinSettings().GetTexts();
  // The slides are walked in full for each of the two settings, since the same slide text may be
  // shown in different fonts by each.
  CollectTexts(quiz.GetQuestions(), quizTexts, charsets);
  CollectTexts(quiz.GetQuestions(), skinTexts, charsets);
  const std::wstring title = quiz.GetTitle();
  CollectTitle(title, skinTexts.GetQuizTexts(), charsets);
  CollectTitle(title, quizTexts.GetQuizTexts(), charsets);
}

void CQuizTextCollector::CollectTexts(const IQuestions& slides, const ITexts& texts, IQuizCharsets& charsets)
{
  CollectStaticTexts(texts.GetStaticTexts(), charsets);
  CollectMessageTexts(texts.GetMessageTexts(), charsets);
  VisitSlides(slides, texts.GetQuizTexts(), charsets);
}

void CQuizTextCollector::CollectStaticTexts(const IStaticTexts& texts, IQuizCharsets& charsets)
{
  for (std::uint32_t i = 0; i < texts.GetCount(); ++i) {
    const IStaticText& item = texts.GetItem(i);
    // Static and message texts are added as they stand, without the XML unescaping that question
    // texts get.
    const std::wstring text = item.GetText();
    if (!text.empty()) charsets.GetCharset(item.GetFont()).AddText(text);
  }
}

void CQuizTextCollector::CollectMessageTexts(const IMessageTexts& texts, IQuizCharsets& charsets)
{
  for (std::uint32_t i = 0; i < texts.GetCount(); ++i) {
    const IMessageText& item = texts.GetItem(i);
    const std::wstring text = item.GetMessage().GetText();
    if (!text.empty()) charsets.GetCharset(item.GetFont()).AddText(text);
  }
}

void CQuizTextCollector::VisitSlides(const IQuestions& slides, const IQuizTexts& quizTexts, IQuizCharsets& charsets)
{
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i) CollectSlide(slides.GetItem(i), quizTexts, charsets);
}

void CQuizTextCollector::CollectSlide(const IBasicSlide& slide, const IQuizTexts& quizTexts, IQuizCharsets& charsets)
{
  // The context must exist before Accept, because the Visit overloads reach FindFontsOfType, which
  // reads the two members. It is cleared even when a visit throws.
  const CSlidePassContext context(quizTexts_, charsets_, quizTexts, charsets);
  slide.Accept(*this);
}

// Takes the list and the character sets as arguments, so unlike the slide methods it works outside
// a slide pass.
void CQuizTextCollector::CollectTitle(const std::wstring& title, const IQuizTexts& quizTexts, IQuizCharsets& charsets)
{
  AddTextToFontsOfType(quizTexts, kQuizTextQuizTitle, title, charsets);
}

// Adds the text to the current pass's fonts of the type, and returns nothing. Calling Visit
// directly, without CollectSlide, ends in this exception once there is text to add.
void CQuizTextCollector::FindFontsOfType(std::int32_t type, const std::wstring& text)
{
  if (quizTexts_ == nullptr || charsets_ == nullptr) throw std::logic_error("slide visited outside a slide pass");
  AddTextToFontsOfType(*quizTexts_, type, text, *charsets_);
}

// The text is unescaped first so that the characters shown are counted: "&lt;" has to add "<", not
// "&", "l", "t" and ";". Feedback and blank slide descriptions take this path as well.
void CQuizTextCollector::CollectDirectionText(const ITextRange& text)
{
  FindFontsOfType(kQuizTextQuestionDirection, kmtutils::UnescapeXml(text.GetText()));
}

// The three tests are independent, so a slide that matches several interfaces gives the feedback
// of each, and one that matches none adds nothing.
void CQuizTextCollector::CollectFeedback(const IBasicSlide& slide)
{
  if (const auto* graded = dynamic_cast<const IGradedQuestion*>(&slide)) {
    CollectDirectionText(graded->GetCorrectFeedback());
    CollectDirectionText(graded->GetIncorrectFeedback());
    CollectDirectionText(graded->GetPartialFeedback());
  }
  if (const auto* survey = dynamic_cast<const ISurveyQuestion*>(&slide)) {
    CollectDirectionText(survey->GetAnswerFeedback());
  }
  if (const auto* blank = dynamic_cast<const IBlankSlide*>(&slide)) {
    CollectDirectionText(blank->GetAnswerFeedback());
  }
}

void CQuizTextCollector::CollectAnswerText(const std::wstring& text) { CollectAnswerTexts({text}); }

// The distinct characters of all the texts, in ascending UTF-16 order: an answer list touches
// each character once, however long it is. A surrogate pair counts as its one character and a
// lone surrogate as none, as the character sets count them.
void CQuizTextCollector::CollectAnswerTexts(const std::vector<std::wstring>& texts)
{
  // For example, the answers "Yes" and "yes" leave the set Y, e, s, y, and the fonts get the
  // single text "Yesy".
  std::set<wchar_t, Utf16CharacterLess> distinct;
  for (const std::wstring& text : texts) {
    for (wchar_t c : kmtutils::JoinSurrogatePairs(text)) {
      if (kmtutils::IsScalarValue(static_cast<char32_t>(c))) distinct.insert(c);
    }
  }
  // Happens for an empty list, for empty texts and for texts made only of lone surrogates.
  if (distinct.empty()) return;
  FindFontsOfType(kQuizTextAnswerText, std::wstring(distinct.begin(), distinct.end()));
}

void CQuizTextCollector::CollectSelectionAnswers(const IPickOneAnswers& answers)
{
  CollectAnswerTexts(TextsOf(answers));
  // The label stands apart from the answer list, so it has to be added separately, and it is read
  // only when the answers have one.
  if (answers.HasTypeInAnswerLabel()) CollectAnswerText(answers.GetTypeInAnswerLabel());
}

// Text items one by one, each gap with its own texts, then the gap character once when there
// was a gap. Gap is either a list of answers (a blank with accepted answers or choices) or an
// answer itself (a word).
template <typename Text, typename Gap, typename Details>
void CQuizTextCollector::CollectDetails(const Details& details)
{
  // Remembers only that there was a gap, not how many: a text "2 + " with the blanks "4" and "5"
  // adds the characters of each, then "*" once.
  bool hasGap = false;
  for (std::uint32_t i = 0; i < details.GetCount(); ++i) {
    const auto& item = details.GetItem(i);
    if (const auto* text = dynamic_cast<const Text*>(&item)) {
      CollectAnswerText(text->GetText());
    } else if (const auto* gap = dynamic_cast<const Gap*>(&item)) {
      hasGap = true;
      // Decided at compile time, since a gap that is a single answer has one text to read and the
      // other kind has to be walked as a list.
      if constexpr (std::is_base_of_v<IAnswer, Gap>) {
        CollectAnswerText(gap->GetText());
      } else {
        CollectAnswerTexts(TextsOf<IAnswer>(*gap));
      }
    } else {
      // An item of neither kind stops the run, as skipping it would leave its characters out of
      // the fonts unnoticed.
      throw std::logic_error(kInvalidDetailsItem);
    }
  }
  if (hasGap) CollectAnswerText(kGapCharacter);
}

// --- Visits: the question text and the feedback first, then what the kind offers to answer.

void CQuizTextCollector::CollectSlideTexts(const IBasicSlide& slide)
{
  CollectDirectionText(slide.GetDirection());
  CollectFeedback(slide);
}

// Serves the kinds whose answers are a plain list of texts; being a template, it needs no common
// base that declares GetAnswers.
template <typename Question>
void CQuizTextCollector::CollectSelection(const Question& question)
{
  CollectSlideTexts(question);
  CollectAnswerTexts(TextsOf(question.GetAnswers()));
}

// Premises and responses are reduced to distinct characters separately, so a character found in
// both is added twice, which does no harm to a set.
template <typename Question>
void CQuizTextCollector::CollectMatching(const Question& question)
{
  CollectSlideTexts(question);
  CollectAnswerTexts(TextsOf(question.GetPremises()));
  CollectAnswerTexts(TextsOf(question.GetResponses()));
}

void CQuizTextCollector::Visit(const ITrueFalseQuestion& question) { CollectSelection(question); }
void CQuizTextCollector::Visit(const ITypeInQuestion& question) { CollectSelection(question); }
void CQuizTextCollector::Visit(const ISequenceQuestion& question) { CollectSelection(question); }
void CQuizTextCollector::Visit(const IMultipleChoiceQuestion& question) { CollectSelection(question); }
void CQuizTextCollector::Visit(const IMultipleResponseQuestion& question) { CollectSelection(question); }
void CQuizTextCollector::Visit(const IYesNoQuestion& question) { CollectSelection(question); }
void CQuizTextCollector::Visit(const IRankingQuestion& question) { CollectSelection(question); }
void CQuizTextCollector::Visit(const IMatchingQuestion& question) { CollectMatching(question); }
void CQuizTextCollector::Visit(const IMatchingSurveyQuestion& question) { CollectMatching(question); }
// This kind and the three below add no answer characters, only the question text and the feedback.
void CQuizTextCollector::Visit(const IEssayQuestion& question) { CollectSlideTexts(question); }
void CQuizTextCollector::Visit(const IHotspotQuestion& question) { CollectSlideTexts(question); }
void CQuizTextCollector::Visit(const IShortAnswerQuestion& question) { CollectSlideTexts(question); }
void CQuizTextCollector::Visit(const INumericSurveyQuestion& question) { CollectSlideTexts(question); }

// The player takes a number typed with digits, a point or a comma.
void CQuizTextCollector::Visit(const INumericQuestion& question)
{
  CollectSlideTexts(question);
  // The answers' values are not read: one answer of whatever value brings in the whole numeric
  // set, and none brings in nothing.
  if (question.GetAnswers().GetCount() > 0) CollectAnswerText(kNumericCharacters);
}

void CQuizTextCollector::Visit(const ILikertScaleQuestion& question)
{
  CollectSelection(question);
  // The scale labels are a list of their own beside the answers, and are added under the same
  // answer text type.
  CollectAnswerTexts(TextsOf(question.GetScaleLabels()));
}

void CQuizTextCollector::Visit(const IPickOneQuestion& question)
{
  CollectSlideTexts(question);
  // Goes through CollectSelectionAnswers instead of CollectSelection because these answers may
  // carry a type-in label.
  CollectSelectionAnswers(question.GetAnswers());
}

void CQuizTextCollector::Visit(const IPickManyQuestion& question)
{
  CollectSlideTexts(question);
  CollectSelectionAnswers(question.GetAnswers());
}

void CQuizTextCollector::Visit(const IFillInTheBlankQuestion& question)
{
  CollectSlideTexts(question);
  // The template arguments name this kind's text and gap items. Every item of the details must be
  // one of the two, or CollectDetails throws.
  CollectDetails<IFillInTheBlankDetailsText, IFillInTheBlankDetailsBlank>(question.GetDetails());
}

void CQuizTextCollector::Visit(const IMultipleChoiceTextQuestion& question)
{
  CollectSlideTexts(question);
  CollectDetails<IMultipleChoiceTextDetailsText, IMultipleChoiceTextDetailsBlank>(question.GetDetails());
}

void CQuizTextCollector::Visit(const IFillInTheBlankSurveyQuestion& question)
{
  CollectSlideTexts(question);
  CollectDetails<IFillInTheBlankSurveyDetailsText, IFillInTheBlankSurveyDetailsBlank>(question.GetDetails());
}

void CQuizTextCollector::Visit(const IMultipleChoiceTextSurveyQuestion& question)
{
  CollectSlideTexts(question);
  CollectDetails<IMultipleChoiceTextSurveyDetailsText, IMultipleChoiceTextSurveyDetailsBlank>(question.GetDetails());
}

// Each word of the list by itself: they are shown one by one.
void CQuizTextCollector::Visit(const IWordBankQuestion& question)
{
  CollectSlideTexts(question);
  CollectDetails<IWordBankDetailsText, IWordBankDetailsWord>(question.GetDetails());
  // The extra words are not part of the details, so the walk above does not reach them.
  CollectWords(question.GetExtraWords());
}

void CQuizTextCollector::Visit(const IWhichWordQuestion& question)
{
  CollectSlideTexts(question);
  CollectDetails<IWhichWordDetailsText, IWhichWordDetailsBlank>(question.GetDetails());
  CollectWords(question.GetWords());
}

// A blank slide offers nothing to answer; its description reads like a question text.
void CQuizTextCollector::Visit(const IBlankSlide& slide)
{
  CollectSlideTexts(slide);
  CollectDirectionText(slide.GetDescription());
}

void CQuizTextCollector::CollectWords(const IWordBankWords& words)
{
  // Repeats are removed within a word only: "cat" and "car" both add "c" and "a", and the second
  // time changes nothing.
  for (std::uint32_t i = 0; i < words.GetCount(); ++i) CollectAnswerText(words.GetItem(i));
}

}  // namespace libLumbrel
