// Bodies of the kinds whose sentence has gaps: the sentence rebuilt in the body cell, each gap a
// line or, in a key, its answer, then what the kind offers to choose from.

#include <algorithm>
#include <chrono>

#include "kmtutils/clock.h"
#include "libi18n/global_translator.h"
#include "wordexport/word_exporter.h"
#include "word_requests.h"

using namespace wordexport;
using namespace libquizdom;

namespace {

// Stands in for a gap wherever the answer is withheld. The survey kinds and WriteWhichWord write
// it in both modes, as they have no answer to put there.
const std::wstring kBlankLine = L"___________";
constexpr WordColor kGreen = WordRgb(0, 128, 0);
constexpr WordColor kRedOrange = WordRgb(204, 51, 0);

// The three spaces on each side leave room between the word and the edge of its box. They are part
// of the written text, so words of any length get the same margin.
std::wstring Boxed(const std::wstring& word) { return L"   " + word + L"   "; }

}  // namespace

namespace {

// Seeded from the current second, so that equal lists written within one second come out
// alike; the C library's generator is left alone. A writer seeds once for all its lists.
std::mt19937& SeededGenerator(std::unique_ptr<std::mt19937>& generator)
{
  // The caller's pointer holds the state: null on the first call, filled here, then reused. A
  // second list shuffled through the same pointer continues the random sequence instead of
  // restarting it.
  if (!generator) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(kmtutils::GetWallClock().time_since_epoch()).count();
    // The cast keeps the low 32 bits of the second count, which is all that the generator's seed
    // takes.
    generator = std::make_unique<std::mt19937>(static_cast<std::uint32_t>(seconds));
  }
  return *generator;
}

}  // namespace

// Reorders the caller's list in place, so pass a copy where the original order is still needed.
// The generator pointer may be null and is filled on first use.
void CWordExporter::Shuffle(std::vector<std::wstring>& words, std::unique_ptr<std::mt19937>& generator) const
{
  std::shuffle(words.begin(), words.end(), SeededGenerator(generator));
}

// The same shuffle for positions: the caller can walk items in a random order while the items
// themselves stay where they are.
void CWordExporter::Shuffle(std::vector<std::uint32_t>& indexes, std::unique_ptr<std::mt19937>& generator) const
{
  std::shuffle(indexes.begin(), indexes.end(), SeededGenerator(generator));
}

// Walks the details in order, text and gaps alike. With accepted answers a, b and c the key reads
// " a " in green, a space, then "(b/c)"; the handout has just the line.
void CWordExporter::WriteFillInTheBlank(bool showAnswers, const IFillInTheBlankQuestion& slide,
                                        IWordTable& questionTable)
{
  auto body = GetBodyCell(questionTable);
  const auto& details = slide.GetDetails();
  for (std::uint32_t i = 0; i < details.GetCount(); ++i) {
    const auto& item = details.GetItem(i);
    if (auto text = dynamic_cast<const IFillInTheBlankDetailsText*>(&item)) {
      AppendPiece(*body, text->GetText());
    } else if (auto blank = dynamic_cast<const IFillInTheBlankDetailsBlank*>(&item)) {
      // Leaves this gap and goes on with the next detail, so no accepted answer can reach the
      // handout.
      if (!showAnswers) {
        AppendPiece(*body, kBlankLine);
        continue;
      }
      // The first accepted answer takes the gap; the others follow in parentheses.
      const std::uint32_t count = blank->GetCount();
      for (std::uint32_t a = 0; a < count; ++a) {
        const std::wstring answer = blank->GetItem(a).GetText();
        if (a == 0) {
          AppendPiece(*body, L" " + answer + L" ", kGreen, 1);
          AppendPiece(*body, L" ");
        } else {
          // The second answer opens the parenthesis and later ones are set off by a slash.
          AppendPiece(*body, a == 1 ? L"(" : L"/");
          AppendPiece(*body, answer, kGreen);
        }
      }
      // Must match the opening above: the parenthesis was opened only if a second answer exists,
      // so one answer or none writes no closing one.
      if (count >= 2)
        AppendPiece(*body, L")");
    }
  }
}

// A survey has no accepted answers, so the mode flag is ignored and a key looks the same as a
// handout.
void CWordExporter::WriteFillInTheBlankSurvey(bool, const IFillInTheBlankSurveyQuestion& slide,
                                              IWordTable& questionTable)
{
  auto body = GetBodyCell(questionTable);
  const auto& details = slide.GetDetails();
  for (std::uint32_t i = 0; i < details.GetCount(); ++i) {
    const auto& item = details.GetItem(i);
    if (auto text = dynamic_cast<const IFillInTheBlankSurveyDetailsText*>(&item))
      AppendPiece(*body, text->GetText());
    else if (dynamic_cast<const IFillInTheBlankSurveyDetailsBlank*>(&item))
      AppendPiece(*body, kBlankLine);
  }
}

// For red, green and blue with index 1 correct, the handout gets the line and "(red/green/blue)",
// while the key gets " green " in the gap and "(red/blue)" after it.
void CWordExporter::WriteMultipleChoiceText(bool showAnswers, const IMultipleChoiceTextQuestion& slide,
                                            IWordTable& questionTable)
{
  auto body = GetBodyCell(questionTable);
  const auto& details = slide.GetDetails();
  for (std::uint32_t i = 0; i < details.GetCount(); ++i) {
    const auto& item = details.GetItem(i);
    if (auto text = dynamic_cast<const IMultipleChoiceTextDetailsText*>(&item)) {
      AppendPiece(*body, text->GetText());
      continue;
    }
    auto blank = dynamic_cast<const IMultipleChoiceTextDetailsBlank*>(&item);
    if (!blank)
      continue;
    // Zero is just a starting value; without showAnswers the index is neither read from the slide
    // nor compared below.
    std::uint32_t correct = 0;
    if (showAnswers) {
      // The correct alternative takes the gap; an index beyond the list throws here.
      correct = blank->GetCorrectAnswerIndex();
      AppendPiece(*body, L" " + blank->GetItem(correct).GetText() + L" ", kGreen, 1);
      AppendPiece(*body, L" ");
    } else {
      AppendPiece(*body, kBlankLine);
      AppendPiece(*body, L" ");
    }
    AppendPiece(*body, L"(");
    // Tracks whether an alternative has been written, which a > 0 would not tell: with index 0
    // correct the key skips it, and the list would then open with a slash.
    bool first = true;
    for (std::uint32_t a = 0; a < blank->GetCount(); ++a) {
      if (showAnswers && a == correct)
        continue;
      if (!first)
        AppendPiece(*body, L"/");
      first = false;
      // The key marks the remaining alternatives as wrong by colour and by the last flag; the
      // handout gives all of them the automatic colour, so nothing hints at the answer.
      if (showAnswers)
        AppendPiece(*body, blank->GetItem(a).GetText(), kRedOrange, 0, true);
      else
        AppendPiece(*body, blank->GetItem(a).GetText(), kWordColorAutomatic);
    }
    AppendPiece(*body, L")");
  }
}

void CWordExporter::WriteMultipleChoiceTextSurvey(bool showAnswers, const IMultipleChoiceTextSurveyQuestion& slide,
                                                  IWordTable& questionTable)
{
  auto body = GetBodyCell(questionTable);
  const auto& details = slide.GetDetails();
  // Only a handout is shuffled; a key keeps the author's order. HasShuffle is asked first, so the
  // setting is read only where it is present.
  const bool shuffle = !showAnswers && details.HasShuffle() && details.GetShuffle();
  // Declared outside the loop so that all gaps of the slide share one sequence. A generator per
  // gap would be seeded with the same second and give lists of equal length the same permutation.
  std::unique_ptr<std::mt19937> generator;
  for (std::uint32_t i = 0; i < details.GetCount(); ++i) {
    const auto& item = details.GetItem(i);
    if (auto text = dynamic_cast<const IMultipleChoiceTextSurveyDetailsText*>(&item)) {
      AppendPiece(*body, text->GetText());
      continue;
    }
    auto blank = dynamic_cast<const IMultipleChoiceTextSurveyDetailsBlank*>(&item);
    if (!blank)
      continue;
    // The texts are copied out because the slide is const and the shuffle works in place.
    std::vector<std::wstring> choices;
    for (std::uint32_t a = 0; a < blank->GetCount(); ++a)
      choices.push_back(blank->GetItem(a).GetText());
    if (shuffle)
      Shuffle(choices, generator);
    AppendPiece(*body, kBlankLine);
    AppendPiece(*body, L" ");
    AppendPiece(*body, L"(");
    for (std::size_t c = 0; c < choices.size(); ++c) {
      if (c > 0)
        AppendPiece(*body, L"/");
      AppendPiece(*body, choices[c]);
    }
    AppendPiece(*body, L")");
  }
}

// Sentence in the body cell, words to choose from in a row below it. The words keep the order of
// the slide's list, and the mode makes no difference.
void CWordExporter::WriteWhichWord(bool, const IWhichWordQuestion& slide, IWordTable& questionTable)
{
  auto body = GetBodyCell(questionTable);
  const auto& details = slide.GetDetails();
  for (std::uint32_t i = 0; i < details.GetCount(); ++i) {
    const auto& item = details.GetItem(i);
    AppendPiece(*body, L" ");
    if (dynamic_cast<const IWhichWordDetailsText*>(&item))
      AppendPiece(*body, item.GetText());
    else if (dynamic_cast<const IWhichWordDetailsBlank*>(&item))
      AppendPiece(*body, kBlankLine);
  }
  // Rows count from 1, so after the append GetRowCount is the index of the new last row.
  questionTable.AppendRow();
  auto words = GetCell(questionTable, questionTable.GetRowCount(), 1);
  const auto& list = slide.GetWords();
  for (std::uint32_t w = 0; w < list.GetCount(); ++w) {
    AppendPiece(*words, L" ");
    AppendPiece(*words, Boxed(list.GetItem(w)), WordRgb(0, 0, 0), 0, false, true);
  }
}

// The handout takes the words out of the sentence and mixes them with the extra ones in the row
// below. The key leaves each word boxed in its place and lists only the extra ones underneath.
void CWordExporter::WriteWordBank(bool showAnswers, const IWordBankQuestion& slide, IWordTable& questionTable)
{
  auto body = GetBodyCell(questionTable);
  const auto& details = slide.GetDetails();
  std::vector<std::wstring> bank;
  for (std::uint32_t i = 0; i < details.GetCount(); ++i) {
    const auto& item = details.GetItem(i);
    AppendPiece(*body, L" ");
    if (dynamic_cast<const IWordBankDetailsText*>(&item)) {
      AppendPiece(*body, item.GetText());
    } else if (dynamic_cast<const IWordBankDetailsWord*>(&item)) {
      bank.push_back(item.GetText());
      if (showAnswers)
        AppendPiece(*body, Boxed(item.GetText()), WordRgb(0, 0, 0), 0, false, true);
      else
        AppendPiece(*body, kBlankLine);
    }
  }
  questionTable.AppendRow();
  auto row = GetCell(questionTable, questionTable.GetRowCount(), 1);
  const auto& extra = slide.GetExtraWords();
  if (!showAnswers) {
    for (std::uint32_t w = 0; w < extra.GetCount(); ++w)
      bank.push_back(extra.GetItem(w));
    std::unique_ptr<std::mt19937> generator;
    // Without this the bank would start with the removed words in the order of their gaps,
    // followed by the extra ones, and so give the solution away.
    Shuffle(bank, generator);
    for (const std::wstring& word : bank) {
      AppendPiece(*row, L" ");
      AppendPiece(*row, Boxed(word), WordRgb(0, 0, 0), 0, false, true);
    }
    return;
  }
  // The row was appended before this test, so a key without extra words ends with an empty row.
  if (extra.GetCount() == 0)
    return;
  // The grid starts as a single cell, which takes the heading; each extra word then adds a row of
  // its own, the first landing in row 2.
  auto grid = AddInnerGrid(*row);
  AppendHeader(*GetCell(*grid, 1, 1), libi18n::TranslateString(L"IDS_WORDEXPT_EXTRA_ITEMS"));
  SetHeadingRow(*grid);
  for (std::uint32_t w = 0; w < extra.GetCount(); ++w) {
    grid->AppendRow();
    auto cell = GetCell(*grid, grid->GetRowCount(), 1);
    AppendPiece(*cell, extra.GetItem(w));
    SetCellBorders(*cell, 1);
  }
}
