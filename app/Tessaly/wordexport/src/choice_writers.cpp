// Bodies of the choice kinds and of the blank slide: one choice row per answer.

#include <array>
#include <charconv>

#include "kmtutils/text.h"
#include "libi18n/global_translator.h"
#include "wordexport/word_exporter.h"
#include "word_requests.h"

using namespace wordexport;
using namespace libquizdom;

namespace {

// The choice rows of a true/false or multiple-choice list: the correct index read once.
template <typename Answers, typename WriteRow>
void WriteIndexedChoices(const Answers& answers, WriteRow writeRow)
{
  // Without a correct index the 0 is a placeholder, and the test of hasCorrect keeps the first
  // answer from being marked. The last argument is true for the first row alone.
  const bool hasCorrect = answers.HasCorrectAnswerIndex();
  const std::uint32_t correct = hasCorrect ? answers.GetCorrectAnswerIndex() : 0;
  for (std::uint32_t i = 0; i < answers.GetCount(); ++i)
    writeRow(answers.GetItem(i), hasCorrect && i == correct, i == 0);
}

}  // namespace

// An empty path means no picture. Folder and source are joined as they are, with no separator
// added, so the folder has to bring its own.
std::wstring CWordExporter::GetPicturePath(const IAnswer& answer) const
{
  return answer.HasImage() ? mediaFolder_ + answer.GetImage().GetSource() : std::wstring();
}

// The false after the correctness flag marks a list where one answer is picked;
// WriteMultipleResponse and WritePickMany pass true there.
void CWordExporter::WriteChoiceList(bool showAnswers, const IMultipleChoiceAnswers& answers, IWordTable& questionTable)
{
  WriteIndexedChoices(answers, [&](const IAnswer& answer, bool correct, bool first) {
    WriteChoiceRow(showAnswers, questionTable, answer.GetText(), GetPicturePath(answer), correct, false, first);
  });
}

void CWordExporter::WriteChoiceList(bool showAnswers, const IMultipleChoiceAnswersEx& answers,
                                    IWordTable& questionTable)
{
  // The list's correct index marks the choice; the answers' own flags are not consulted.
  WriteIndexedChoices(answers, [&](const IAnswer& answer, bool correct, bool first) {
    WriteChoiceRow(showAnswers, questionTable, answer.GetText(), GetPicturePath(answer), correct, false, first);
  });
}

// True/false answers are written as an ordinary choice list, so a change to WriteChoiceList shows
// in this kind too.
void CWordExporter::WriteMultipleChoice(bool showAnswers, const ITrueFalseQuestion& slide, IWordTable& questionTable)
{
  WriteChoiceList(showAnswers, slide.GetAnswers(), questionTable);
}

void CWordExporter::WriteMultipleChoice(bool showAnswers, const IMultipleChoiceQuestion& slide,
                                        IWordTable& questionTable)
{
  WriteChoiceList(showAnswers, slide.GetAnswers(), questionTable);
}

// Correctness comes from each answer's own flag, since several answers, or none, may be correct.
// That is why this does not go through WriteIndexedChoices.
void CWordExporter::WriteMultipleResponse(bool showAnswers, const IMultipleResponseQuestion& slide,
                                          IWordTable& questionTable)
{
  const auto& answers = slide.GetAnswers();
  for (std::uint32_t i = 0; i < answers.GetCount(); ++i) {
    const auto& answer = answers.GetItem(i);
    WriteChoiceRow(showAnswers, questionTable, answer.GetText(), GetPicturePath(answer), answer.IsCorrect(), true,
                   i == 0);
  }
}

// No answer is passed as correct, so a key marks none of them.
void CWordExporter::WriteYesNo(bool showAnswers, const IYesNoQuestion& slide, IWordTable& questionTable)
{
  const auto& answers = slide.GetAnswers();
  for (std::uint32_t i = 0; i < answers.GetCount(); ++i) {
    const auto& answer = answers.GetItem(i);
    WriteChoiceRow(showAnswers, questionTable, answer.GetText(), GetPicturePath(answer), false, false, i == 0);
  }
}

namespace {

// A pick-one answer that lets the reader type their own gets a line to write on, in both modes.
std::wstring PickOneText(const IPickOneAnswer& answer)
{
  // The line is appended to the answer's text, so it stays in the same choice row.
  return answer.IsTypeIn() ? answer.GetText() + L" ________" : answer.GetText();
}

}  // namespace

void CWordExporter::WritePickOne(bool showAnswers, const IPickOneQuestion& slide, IWordTable& questionTable)
{
  const auto& answers = slide.GetAnswers();
  for (std::uint32_t i = 0; i < answers.GetCount(); ++i) {
    const auto& answer = answers.GetItem(i);
    WriteChoiceRow(showAnswers, questionTable, PickOneText(answer), GetPicturePath(answer), false, false, i == 0);
  }
}

// Differs from WritePickOne only in the flag that lets several answers be picked; type-in answers
// get their line here as well.
void CWordExporter::WritePickMany(bool showAnswers, const IPickManyQuestion& slide, IWordTable& questionTable)
{
  const auto& answers = slide.GetAnswers();
  for (std::uint32_t i = 0; i < answers.GetCount(); ++i) {
    const auto& answer = answers.GetItem(i);
    WriteChoiceRow(showAnswers, questionTable, PickOneText(answer), GetPicturePath(answer), false, true, i == 0);
  }
}

void CWordExporter::WriteBlankSlide(bool, const IBlankSlide& slide, IWordTable& questionTable)
{
  auto body = GetBodyCell(questionTable);
  const ITextRange& description = slide.GetDescription();
  // A description kept as plain text has no formatting to carry over.
  if (!description.HasFormattedText()) {
    AppendPiece(*body, description.GetText());
    return;
  }
  // Only formatted text needs the application object, so a plain description is written even
  // without one. Export sets word_ before it writes the questions.
  if (!word_)
    throw std::logic_error("no Word to write the description with");
  WriteFormattedText(*word_, *body, description.GetFormattedText(), false);
}

// Merges first and fetches afterwards, so that the returned cell is the merged one. The table must
// already have a second row with two columns.
std::shared_ptr<IWordCell> CWordExporter::GetBodyCell(IWordTable& questionTable)
{
  MergeCellWithNext(questionTable, 2, 1);
  return GetCell(questionTable, 2, 1);
}

// Returns a bordered grid of one cell, to which callers append rows. A null table throws here, so
// callers can use the result unchecked.
std::shared_ptr<IWordTable> CWordExporter::AddInnerGrid(IWordStory& cell)
{
  auto grid = cell.AppendTable(1, 1);
  if (!grid)
    throw std::runtime_error("Word gives no inner table");
  grid->SetBorders(true);
  return grid;
}

// --- Answer boxes

void CWordExporter::WriteShortAnswer(bool showAnswers, const IShortAnswerQuestion&, IWordTable& questionTable)
{
  // In a key nothing is written, and the question table is left as it was.
  if (!showAnswers)
    WriteAnswerBox(questionTable, L" ");
}

void CWordExporter::WriteEssay(bool showAnswers, const IEssayQuestion&, IWordTable& questionTable)
{
  // Seven line breaks: room to write a few sentences.
  if (!showAnswers)
    WriteAnswerBox(questionTable, L"\n\n\n\n\n\n\n");
}

void CWordExporter::WriteNumericSurvey(bool showAnswers, const INumericSurveyQuestion&, IWordTable& questionTable)
{
  // The body cells are merged in both modes; only the handout gets the box.
  auto body = GetBodyCell(questionTable);
  if (!showAnswers)
    AppendPiece(*GetCell(*AddInnerGrid(*body), 1, 1), L" ");
}

// A handout gets one empty box and ignores header and items. A key gets the header in row 1 and
// item n, counted from 1, in row n + 1; with no items the header stands alone.
void CWordExporter::WriteAnswerGrid(bool showAnswers, IWordTable& questionTable, const std::wstring& header,
                                    const std::vector<std::wstring>& items)
{
  auto grid = AddInnerGrid(*GetBodyCell(questionTable));
  if (!showAnswers) {
    AppendPiece(*GetCell(*grid, 1, 1), L" ");
    return;
  }
  AppendHeader(*GetCell(*grid, 1, 1), header);
  SetHeadingRow(*grid);
  for (const std::wstring& item : items) {
    // The row must be appended before GetRowCount is read, or the item would overwrite the row
    // above, which for the first item is the heading.
    grid->AppendRow();
    auto cell = GetCell(*grid, grid->GetRowCount(), 1);
    AppendPiece(*cell, item);
    SetCellBorders(*cell, 1);
  }
}

void CWordExporter::WriteAcceptedAnswers(bool showAnswers, const ITypeInQuestion& slide, IWordTable& questionTable)
{
  std::vector<std::wstring> items;
  const auto& answers = slide.GetAnswers();
  // The list stays empty for a handout, where WriteAnswerGrid would not look at it.
  if (showAnswers)
    for (std::uint32_t i = 0; i < answers.GetCount(); ++i)
      items.push_back(answers.GetItem(i).GetText());
  WriteAnswerGrid(showAnswers, questionTable, libi18n::TranslateString(L"IDS_WORDEXPT_ACCEPT_ANSWERS_TEXT"), items);
}

namespace {

// As the author wrote it: the shortest digits that read back to the same value, without an
// exponent and with a point whatever the locale (2.5 is "2.5", 1e6 "1000000").
std::wstring Number(double value)
{
  // Negative zero compares equal to zero, so this assignment drops its sign.
  if (value == 0)
    value = 0;  // no "-0"
  // Large enough for any finite double in fixed notation: the smallest, 5e-324, takes "0." and 324
  // digits, and the largest has 309 digits.
  std::array<char, 512> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (ec != std::errc())
    return kmtutils::DoubleToWString(value, 6, false);
  // Widens character by character, which is enough because to_chars writes plain ASCII.
  return std::wstring(buffer.data(), end);
}

// The row of one condition; empty for a kind of none of the seven.
std::wstring ConditionText(const INumericAnswer& condition)
{
  using libi18n::TranslateString;
  // Handled apart because it has two operands: 1 and 5.5 give the first phrase, "1", the second
  // phrase, "5.5". No spaces are added, so the translated phrases must carry them.
  if (auto between = dynamic_cast<const INumericAnswerBetween*>(&condition))
    return TranslateString(L"IDS_WORDEXPT_NUMERIC_ANSWER_BETWEEN_1") + Number(between->GetLeftHandOperand()) +
           TranslateString(L"IDS_WORDEXPT_NUMERIC_ANSWER_BETWEEN_2") + Number(between->GetRightHandOperand());
  auto unary = dynamic_cast<const INumericAnswerUnaryCondition*>(&condition);
  if (!unary)
    return std::wstring();
  // The phrase is chosen by the condition's type; the operand is read in one place after the
  // chain.
  std::wstring phrase;
  if (dynamic_cast<const INumericAnswerEqual*>(unary))
    phrase = TranslateString(L"IDS_WORDEXPT_NUMERIC_ANSWER_EQUAL");
  else if (dynamic_cast<const INumericAnswerNotEqual*>(unary))
    phrase = TranslateString(L"IDS_WORDEXPT_NUMERIC_ANSWER_NOTEQ");
  else if (dynamic_cast<const INumericAnswerGreaterThan*>(unary))
    phrase = TranslateString(L"IDS_WORDEXPT_NUMERIC_ANSWER_GREATER");
  else if (dynamic_cast<const INumericAnswerGreaterThanOrEqual*>(unary))
    phrase = TranslateString(L"IDS_WORDEXPT_NUMERIC_ANSWER_GREATEROREQ");
  else if (dynamic_cast<const INumericAnswerLessThan*>(unary))
    phrase = TranslateString(L"IDS_WORDEXPT_NUMERIC_ANSWER_LESS");
  else if (dynamic_cast<const INumericAnswerLessThanOrEqual*>(unary))
    phrase = TranslateString(L"IDS_WORDEXPT_NUMERIC_ANSWER_LESSOREQ");
  else
    return std::wstring();
  return phrase + Number(unary->GetValue());
}

}  // namespace

// Each condition gives one item, so one whose text comes back empty still takes a row in the key.
void CWordExporter::WriteNumericAnswers(bool showAnswers, const INumericQuestion& slide, IWordTable& questionTable)
{
  std::vector<std::wstring> items;
  const auto& answers = slide.GetAnswers();
  if (showAnswers)
    for (std::uint32_t i = 0; i < answers.GetCount(); ++i)
      items.push_back(ConditionText(answers.GetItem(i)));
  WriteAnswerGrid(showAnswers, questionTable, libi18n::TranslateString(L"IDS_WORDEXPT_ACCEPT_NUMERIC"), items);
}
