// One question table per slide: the frame (title, question text, information line, picture),
// the body by the slide's kind, and the feedback table of an answer key.

#include <iterator>
#include <stdexcept>
#include <vector>

#include "libi18n/global_translator.h"
#include "publish/word_export_kind.h"
#include "word_requests.h"
#include "wordexport/word_exporter.h"

using namespace wordexport;
using namespace libquizdom;

namespace {

// The box of a question's picture, centimetres.
constexpr float kQuestionPictureWidth = 6, kQuestionPictureHeight = 3;

// The type names by kind index.
constexpr const wchar_t* kTypeNameKeys[] = {
    L"IDS_WORDEXPT_TYPE_STR_TRUEFALSE",       L"IDS_WORDEXPT_TYPE_STR_MULTCHOICE",
    L"IDS_WORDEXPT_TYPE_STR_MULTRESPONSE",    L"IDS_WORDEXPT_TYPE_STR_TYPEIN",
    L"IDS_WORDEXPT_TYPE_STR_MATCHING",        L"IDS_WORDEXPT_TYPE_STR_SEQUENCE",
    L"IDS_WORDEXPT_TYPE_STR_NUMERIC",         L"IDS_WORDEXPT_TYPE_STR_FILLBLANK",
    L"IDS_WORDEXPT_TYPE_STR_MULTCHOICETEXT",  L"IDS_WORDEXPT_TYPE_STR_WORDBANK",
    L"IDS_WORDEXPT_TYPE_STR_ESSAY",           L"IDS_WORDEXPT_TYPE_STR_HOTSPOT",
    L"IDS_WORDEXPT_TYPE_STR_LIKERTSCALE",     L"IDS_WORDEXPT_TYPE_STR_YESNO",
    L"IDS_WORDEXPT_TYPE_STR_PICKONE",         L"IDS_WORDEXPT_TYPE_STR_PICKMANY",
    L"IDS_WORDEXPT_TYPE_STR_SHORTANSWER",     L"IDS_WORDEXPT_TYPE_STR_SURVEY_NUMERIC",
    L"IDS_WORDEXPT_TYPE_STR_RANKING",         L"IDS_WORDEXPT_TYPE_STR_SURVEY_MATCHING",
    L"IDS_WORDEXPT_TYPE_STR_WHICH_WORD",      L"IDS_WORDEXPT_TYPE_STR_BLANK_SLIDE",
    L"IDS_WORDEXPT_TYPE_STR_FILLBLANK_SURVEY", L"IDS_WORDEXPT_TYPE_STR_MULTCHOICETEXT_SURVEY",
};
// The table is indexed by kind, so a kind added without a name stops the build. Only the count is
// checked: a new name must also stand at its kind's index, or questions are labelled with another
// kind's name.
static_assert(std::size(kTypeNameKeys) == kWordExportKindCount);

// Calls the writer with the slide as its kind interface.
template <typename Kind, typename Write>
void WriteAs(const IBasicSlide& slide, Write write)
{
  // A slide that lacks the interface is passed over silently, without a throw, so its body simply
  // stays unwritten.
  if (const auto* kind = dynamic_cast<const Kind*>(&slide))
    write(*kind);
}

}  // namespace

// Handles the slides in quiz order, each one finished before the next: the frame table first, then
// the body inside that table, then, in a key, a separate feedback table. Everything is appended at
// the end of the document body, so the order of these calls is the order on paper. An exception
// from any step leaves the loop and ends the export with the remaining slides unwritten.
void CWordExporter::WriteQuestions(IWordApplication& word, IWordDocument& document, IQuizSource& quizSource,
                                   bool showAnswers, const std::wstring& mediaFolder)
{
  // A quiz that does not open ends the export as failed: a document without its questions is
  // no export.
  const IQuiz& quiz = quizSource.OpenQuiz();
  const IQuestions& slides = quiz.GetQuestions();
  const IQuestionSettings& settings = quiz.GetSettings().GetQuestionSettings();
  // Both switches hold for the whole quiz, so they are read once here; the slide's own feedback
  // type is tested later, in WriteFeedback.
  const bool gradedFeedback = settings.GetGradedQuestionFeedbackEnabled();
  const bool surveyFeedback = settings.GetSurveyQuestionFeedbackEnabled();
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i) {
    // Reported before the slide is written, with an index that starts at zero: the first of ten
    // slides reports 0 of 10.
    ReportQuestionProgress(i, slides.GetCount());
    const IBasicSlide& slide = slides.GetItem(i);
    auto body = document.GetBody();
    // Word joins tables that have no paragraph between them, so these keep the new question apart
    // from the table before it.
    body->AppendParagraph();
    body->AppendParagraph();
    auto table = WriteQuestionFrame(word, document, slide, i, mediaFolder);
    WriteQuestionBody(showAnswers, GetWordExportQuestionKind(slide), slide, *table);
    // Parts the question table from the feedback table that may follow; it is added in a blank
    // test too.
    document.GetBody()->AppendParagraph();
    if (showAnswers)
      WriteFeedback(document, slide, gradedFeedback, surveyFeedback);
  }
}

// Builds a table of two rows and two columns and fills the first row: title, question text and
// information line on the left, picture on the right. The second row is left untouched for
// WriteQuestionBody, which gets the returned table. Without a picture the first row becomes a
// single cell.
std::shared_ptr<IWordTable> CWordExporter::WriteQuestionFrame(IWordApplication& word, IWordDocument& document,
                                                               const IBasicSlide& slide, std::uint32_t index,
                                                               const std::wstring& mediaFolder)
{
  std::wstring picturePath;
  if (slide.HasImage()) {
    // An image with an empty source counts as no picture; otherwise the path would be the bare
    // media folder.
    const std::wstring source = slide.GetImage().GetSource();
    if (!source.empty())
      picturePath = mediaFolder + source;
  }
  // Before the table is added, so that a refused picture leaves no half-written question.
  if (!picturePath.empty())
    CheckPicturePath(picturePath);

  auto table = document.GetBody()->AppendTable(2, 2);
  if (!table)
    throw std::runtime_error("Word gives no question table");
  auto textCell = GetCell(*table, 1, 1);
  auto pictureCell = GetCell(*table, 1, 2);

  // The index is widened before one is added, so even the largest 32-bit index cannot wrap to
  // zero. Index 0 gives number 1.
  const std::wstring title = libi18n::TranslateString(L"IDS_WORDEXPT_QUESTION_TITLE_TEXT") + L" " +
                             std::to_wstring(static_cast<std::uint64_t>(index) + 1) + L". ";
  AppendCellText(*textCell, exporterFont_, 14, false, true, title, kPlainBackground, false, kPlainTextColor, 0,
                 false);
  // The heading, the question and its information stay on one page, and with the body.
  textCell->GetLastParagraph()->SetKeepWithNext(true);
  if (!table->SetAllowBreakAcrossPages(1, false))
    throw std::runtime_error("Word cannot keep the question's first row whole");
  // Passing true starts the question text in a paragraph below the title.
  WriteText(word, *textCell, slide.GetDirection(), true);
  CWordFont infoFont;
  ApplyFont(infoFont, exporterFont_, 11, true, false, 0);
  // A paragraph of its own: the question text's bullet, indent or centring is not the info's.
  auto info = textCell->AppendParagraph();
  // A new Word paragraph takes over the formatting of the one before it, so alignment and indent
  // are set back explicitly.
  info->SetAlignment(kAlignLeft);
  info->SetLeftIndent(0);
  info->AppendText(FormatQuestionInfo(slide), infoFont);

  if (picturePath.empty()) {
    // The text takes the empty picture column as well. The picture cell must not be used after the
    // merge, hence the return right behind it.
    MergeCellWithNext(*table, 1, 1);
    return table;
  }
  const float boxWidth = word.CentimetersToPoints(kQuestionPictureWidth);
  const float boxHeight = word.CentimetersToPoints(kQuestionPictureHeight);
  pictureCell->SetVerticalAlignment(kCellAlignTop);
  auto picture = InsertPicture(*pictureCell->GetLastParagraph(), picturePath);
  // A picture left out leaves its name in a column of the picture box's width.
  float pictureWidth = boxWidth;
  if (picture) {
    // The width is read only after fitting, so the column closes on the picture as it is shown:
    // one narrower than its box leaves the rest to the text.
    FitPicture(*picture, boxWidth, boxHeight);
    pictureWidth = picture->GetWidth();
  }
  pictureCell->SetWidth(pictureWidth);
  // The two cells together always fill textWidth_: with 480 points of text width and a picture 170
  // points wide, the text gets 310.
  textCell->SetWidth(textWidth_ - pictureWidth);
  return table;
}

// Writes a model text by one of two routes: a formatted text goes through WriteFormattedText with
// its own runs and lists, a plain one becomes a single piece. On either route newParagraph asks
// for a fresh paragraph rather than the cell's last one.
void CWordExporter::WriteText(IWordApplication& word, IWordStory& cell, const ITextRange& text, bool newParagraph)
{
  if (text.HasFormattedText()) {
    WriteFormattedText(word, cell, text.GetFormattedText(), newParagraph);
    return;
  }
  // A text kept plain has no formatting to carry over.
  if (newParagraph)
    cell.AppendParagraph();
  // An empty plain text writes nothing, but the paragraph asked for above has been added by then
  // and stays.
  const std::wstring plain = text.GetText();
  if (!plain.empty())
    AppendPiece(cell, plain);
}

std::wstring CWordExporter::FormatQuestionInfo(const IBasicSlide& slide) const
{
  // "Numeric (survey)" reads "Numeric, survey" inside the line's own parentheses.
  std::wstring type = GetQuestionTypeName(slide);
  // The last opening parenthesis is taken, so earlier ones remain in the name. For "Numeric
  // (survey)", 16 characters long, open is 7: the first 7 characters are kept, then 16 - 7 - 3 = 6
  // are taken from position 9, "survey". The test for a closing parenthesis at the end also keeps
  // that count from going below zero.
  const std::size_t open = type.rfind(L" (");
  if (open != std::wstring::npos && !type.empty() && type.back() == L')')
    type = type.substr(0, open) + L", " + type.substr(open + 2, type.size() - open - 3);
  std::wstring info = L"(" + libi18n::TranslateString(L"IDS_WORDEXPT_QI_TYPE") + type;
  // Slides that are not graded show their type alone, without points or attempts.
  if (const auto* graded = dynamic_cast<const IGradedQuestion*>(&slide)) {
    const std::wstring unlimited = libi18n::TranslateString(L"IDS_WORDEXPT_QI_ATTEMPTS_UNLTD");
    std::wstring points, attempts;
    if (graded->HasPoints()) {
      points = std::to_wstring(graded->GetPoints());
      attempts = graded->IsAttemptsUndefined() ? unlimited : std::to_wstring(graded->GetAttempts());
    } else {
      // The quiz's defaults; the question's own attempts count only with its own points.
      points = std::to_wstring(defaultPoints_);
      // A default below 1 stands for no limit: 3 prints "3", while 0 prints the unlimited text.
      attempts = defaultAttempts_ >= 1 ? std::to_wstring(defaultAttempts_) : unlimited;
    }
    info += libi18n::TranslateString(L"IDS_WORDEXPT_QI_POINTS") + points +
            libi18n::TranslateString(L"IDS_WORDEXPT_QI_ATTEMPTS") + attempts;
  }
  return info + L")";
}

std::wstring CWordExporter::GetQuestionTypeName(const IBasicSlide& slide)
{
  // The kind index tests the kind interfaces in the same order and counts a slide of none of
  // them as a blank slide.
  return libi18n::TranslateString(kTypeNameKeys[GetWordExportQuestionKind(slide)]);
}

// Hands the slide to the writer of its kind. The kind must come from GetWordExportQuestionKind for
// this same slide, since WriteAs casts again and writes nothing on a mismatch. A value outside the
// list leaves the body as the frame made it.
void CWordExporter::WriteQuestionBody(bool showAnswers, int kind, const IBasicSlide& slide, IWordTable& questionTable)
{
  auto& table = questionTable;
  switch (kind) {
  case kWordExportTrueFalse:
    // True/false has no writer of its own: its answers go through the multiple choice one.
    WriteAs<ITrueFalseQuestion>(slide, [&](auto& s) { WriteMultipleChoice(showAnswers, s, table); });
    break;
  case kWordExportMultipleChoice:
    WriteAs<IMultipleChoiceQuestion>(slide, [&](auto& s) { WriteMultipleChoice(showAnswers, s, table); });
    break;
  case kWordExportMultipleResponse:
    WriteAs<IMultipleResponseQuestion>(slide, [&](auto& s) { WriteMultipleResponse(showAnswers, s, table); });
    break;
  case kWordExportTypeIn:
    WriteAs<ITypeInQuestion>(slide, [&](auto& s) { WriteAcceptedAnswers(showAnswers, s, table); });
    break;
  case kWordExportMatching:
    WriteAs<IMatchingQuestion>(slide, [&](auto& s) { WriteMatching(showAnswers, s, table); });
    break;
  case kWordExportSequence:
    WriteAs<ISequenceQuestion>(slide, [&](auto& s) { WriteSequence(showAnswers, s, table); });
    break;
  case kWordExportNumeric:
    WriteAs<INumericQuestion>(slide, [&](auto& s) { WriteNumericAnswers(showAnswers, s, table); });
    break;
  case kWordExportFillInTheBlank:
    WriteAs<IFillInTheBlankQuestion>(slide, [&](auto& s) { WriteFillInTheBlank(showAnswers, s, table); });
    break;
  case kWordExportMultipleChoiceText:
    WriteAs<IMultipleChoiceTextQuestion>(slide, [&](auto& s) { WriteMultipleChoiceText(showAnswers, s, table); });
    break;
  case kWordExportWordBank:
    WriteAs<IWordBankQuestion>(slide, [&](auto& s) { WriteWordBank(showAnswers, s, table); });
    break;
  case kWordExportEssay:
    WriteAs<IEssayQuestion>(slide, [&](auto& s) { WriteEssay(showAnswers, s, table); });
    break;
  case kWordExportHotspot:
    WriteAs<IHotspotQuestion>(slide, [&](auto& s) { WriteHotspots(showAnswers, s, table); });
    break;
  case kWordExportLikertScale:
    WriteAs<ILikertScaleQuestion>(slide, [&](auto& s) { WriteLikertScale(showAnswers, s, table); });
    break;
  case kWordExportYesNo:
    WriteAs<IYesNoQuestion>(slide, [&](auto& s) { WriteYesNo(showAnswers, s, table); });
    break;
  case kWordExportPickOne:
    WriteAs<IPickOneQuestion>(slide, [&](auto& s) { WritePickOne(showAnswers, s, table); });
    break;
  case kWordExportPickMany:
    WriteAs<IPickManyQuestion>(slide, [&](auto& s) { WritePickMany(showAnswers, s, table); });
    break;
  case kWordExportShortAnswer:
    WriteAs<IShortAnswerQuestion>(slide, [&](auto& s) { WriteShortAnswer(showAnswers, s, table); });
    break;
  case kWordExportNumericSurvey:
    WriteAs<INumericSurveyQuestion>(slide, [&](auto& s) { WriteNumericSurvey(showAnswers, s, table); });
    break;
  case kWordExportRanking:
    WriteAs<IRankingQuestion>(slide, [&](auto& s) { WriteRanking(showAnswers, s, table); });
    break;
  case kWordExportMatchingSurvey:
    WriteAs<IMatchingSurveyQuestion>(slide, [&](auto& s) { WriteMatchingSurvey(showAnswers, s, table); });
    break;
  case kWordExportWhichWord:
    WriteAs<IWhichWordQuestion>(slide, [&](auto& s) { WriteWhichWord(showAnswers, s, table); });
    break;
  case kWordExportBlankSlide:
    // The kind index also counts slides of no known interface as blank; for those the cast fails
    // and the body stays empty.
    WriteAs<IBlankSlide>(slide, [&](auto& s) { WriteBlankSlide(showAnswers, s, table); });
    break;
  case kWordExportFillInTheBlankSurvey:
    WriteAs<IFillInTheBlankSurveyQuestion>(slide,
                                           [&](auto& s) { WriteFillInTheBlankSurvey(showAnswers, s, table); });
    break;
  case kWordExportMultipleChoiceTextSurvey:
    WriteAs<IMultipleChoiceTextSurveyQuestion>(
        slide, [&](auto& s) { WriteMultipleChoiceTextSurvey(showAnswers, s, table); });
    break;
  default:
    break;
  }
}

// Tells which kinds get the third, partial feedback row in WriteFeedback. A kind not listed here
// gets none, so a new graded kind with partly correct answers must be added.
bool CWordExporter::HasPartialAnswers(int kind)
{
  switch (kind) {
  case kWordExportMultipleResponse:
  case kWordExportMatching:
  case kWordExportSequence:
  case kWordExportFillInTheBlank:
  case kWordExportMultipleChoiceText:
  case kWordExportWordBank:
  case kWordExportHotspot:
    return true;
  default:
    return false;
  }
}

// Collects the rows first and adds the table afterwards, so a slide with nothing to say leaves no
// empty table and the table is made with its final row count. The table goes to the end of the
// document body, so the caller must have closed off the question table with a paragraph.
void CWordExporter::WriteFeedback(IWordDocument& document, const IBasicSlide& slide, bool gradedFeedbackEnabled,
                                  bool surveyFeedbackEnabled)
{
  // This comes before the kinds are told apart, so it silences blank slides too.
  if (slide.GetFeedbackType() == kFeedbackTypeNone)
    return;
  struct Row {
    const wchar_t* labelKey;
    // Points into the slide's own feedback and owns nothing; the rows must not outlive the slide.
    const ITextRange* text;
  };
  std::vector<Row> rows;
  if (const auto* graded = dynamic_cast<const IGradedQuestion*>(&slide)) {
    if (!gradedFeedbackEnabled)
      return;
    rows.push_back({L"IDS_WORDEXPT_FEEDBACK_CORRECT", &graded->GetCorrectFeedback()});
    rows.push_back({L"IDS_WORDEXPT_FEEDBACK_INCORRECT", &graded->GetIncorrectFeedback()});
    // A graded slide thus gets two rows or three. Unlike a blank slide's, its rows are kept even
    // when their texts are empty.
    if (HasPartialAnswers(GetWordExportQuestionKind(slide)))
      rows.push_back({L"IDS_WORDEXPT_FEEDBACK_PARTIAL", &graded->GetPartialFeedback()});
  } else if (const auto* survey = dynamic_cast<const ISurveyQuestion*>(&slide)) {
    if (!surveyFeedbackEnabled)
      return;
    rows.push_back({L"IDS_WORDEXPT_FEEDBACK_ANSWERED", &survey->GetAnswerFeedback()});
  } else if (const auto* blank = dynamic_cast<const IBlankSlide*>(&slide)) {
    // A blank slide has no feedback setting of its own: its text alone decides.
    if (blank->GetAnswerFeedback().GetText().empty())
      return;
    rows.push_back({L"IDS_WORDEXPT_FEEDBACK_ANSWERED", &blank->GetAnswerFeedback()});
  } else {
    return;
  }
  // Tested before the table is added, so a failure here leaves no empty table behind.
  if (!word_)
    throw std::logic_error("no Word to write the feedback with");
  auto table = document.GetBody()->AppendTable(static_cast<int>(rows.size()), 2);
  if (!table)
    throw std::runtime_error("Word gives no feedback table");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Word counts table rows from 1, the vector from 0.
    const int row = static_cast<int>(i) + 1;
    AppendPiece(*GetCell(*table, row, 1), libi18n::TranslateString(rows[i].labelKey));
    // Passing false puts the text into the paragraph the new cell already has, with no empty line
    // above it.
    WriteText(*word_, *GetCell(*table, row, 2), *rows[i].text, false);
  }
}
