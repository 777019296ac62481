// Bodies of the ordering and matching kinds: their items laid out as tables in the body cell,
// in stored (correct) order in a key, shuffled in a blank test.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "kmtutils/text.h"
#include "libi18n/global_translator.h"
#include "wordexport/word_exporter.h"
#include "word_requests.h"

using namespace wordexport;
using namespace libquizdom;

namespace {

// An item's picture box, centimetres.
constexpr float kItemPictureWidth = 5, kItemPictureHeight = 2;
// The number column of an order grid, and the gap between the two sides of a matching.
constexpr float kNumberColumn = 40, kMatchingGap = 90;

}  // namespace

void CWordExporter::WriteOrderGrid(bool showAnswers, std::uint32_t count,
                                   const std::function<const IAnswer&(std::uint32_t)>& item, bool keyHeader,
                                   const wchar_t* orderHeader, IWordTable& questionTable)
{
  auto grid = AddInnerGrid(*GetBodyCell(questionTable));
  auto writeItem = [this](IWordStory& cell, const IAnswer& answer) {
    AppendCellItem(cell, GetPicturePath(answer), answer.GetText(), kItemPictureWidth, kItemPictureHeight);
  };

  if (showAnswers) {
    std::uint32_t i = 0;
    if (keyHeader) {
      AppendHeader(*GetCell(*grid, 1, 1),
                   libi18n::TranslateString(L"IDS_WORDEXPT_SEQUENCE_ANSWER_CORRECT_ORDER"));
      SetHeadingRow(*grid);
    } else if (count > 0) {
      // Without a header the first item takes the grid's own row.
      writeItem(*GetCell(*grid, 1, 1), item(0));
      i = 1;
    }
    for (; i < count; ++i) {
      grid->AppendRow();
      auto cell = GetCell(*grid, grid->GetRowCount(), 1);
      writeItem(*cell, item(i));
      SetCellBorders(*cell, 1);
    }
    return;
  }

  // The grid stands in the padded body cell: its columns share the grid's width, not the page's.
  const float available = GetCell(*grid, 1, 1)->GetWidth();
  if (!GetCell(*grid, 1, 1)->Split(3))
    throw std::runtime_error("Word cannot split the order grid");
  const float itemWidth = (available - kNumberColumn) / 2;
  GetCell(*grid, 1, 1)->SetWidth(kNumberColumn);
  GetCell(*grid, 1, 2)->SetWidth(itemWidth);
  GetCell(*grid, 1, 3)->SetWidth(itemWidth);
  AppendHeader(*GetCell(*grid, 1, 1), L"#");
  AppendHeader(*GetCell(*grid, 1, 2), libi18n::TranslateString(L"IDS_WORDEXPT_SEQUENCE_ANSWER_CHOICE"));
  AppendHeader(*GetCell(*grid, 1, 3), libi18n::TranslateString(orderHeader));
  SetHeadingRow(*grid);

  std::vector<std::uint32_t> order(count);
  for (std::uint32_t i = 0; i < count; ++i)
    order[i] = i;
  std::unique_ptr<std::mt19937> generator;
  Shuffle(order, generator);

  double number = 1;
  for (const std::uint32_t index : order) {
    grid->AppendRow();
    const int row = grid->GetRowCount();
    auto numberCell = GetCell(*grid, row, 1);
    auto itemCell = GetCell(*grid, row, 2);
    auto answerCell = GetCell(*grid, row, 3);
    AppendCellText(*numberCell, exporterFont_, 11, true, false, kmtutils::DoubleToWString(number, 0, false),
                   kLightGrey, false, kBlack, 0, false);
    writeItem(*itemCell, item(index));
    AppendPiece(*answerCell, L" ");
    SetCellBorders(*numberCell, 1);
    SetCellBorders(*itemCell, 1);
    SetCellBorders(*answerCell, 1);
    number += 1;
  }
}

void CWordExporter::WriteSequence(bool showAnswers, const ISequenceQuestion& slide, IWordTable& questionTable)
{
  const auto& answers = slide.GetAnswers();
  WriteOrderGrid(
      showAnswers, answers.GetCount(), [&answers](std::uint32_t i) -> const IAnswer& { return answers.GetItem(i); },
      true, L"IDS_WORDEXPT_SEQUENCE_ANSWER_CORRECT_ORDER", questionTable);
}

void CWordExporter::WriteRanking(bool showAnswers, const IRankingQuestion& slide, IWordTable& questionTable)
{
  const auto& answers = slide.GetAnswers();
  WriteOrderGrid(
      showAnswers, answers.GetCount(), [&answers](std::uint32_t i) -> const IAnswer& { return answers.GetItem(i); },
      false, L"IDS_WORDEXPT_SEQUENCE_ANSWER_YOUR_ORDER", questionTable);
}

void CWordExporter::WritePairTable(bool showAnswers, std::uint32_t count,
                                   const std::function<MatchingPair(std::uint32_t)>& pair, const IPremises& premises,
                                   const IResponses& responses, IWordTable& questionTable)
{
  auto body = GetBodyCell(questionTable);
  auto table = body->AppendTable(1, showAnswers ? 2 : 3);
  if (!table)
    throw std::runtime_error("Word gives no matching table");
  auto writeItem = [this](IWordStory& cell, const IAnswer& answer) {
    AppendCellItem(cell, GetPicturePath(answer), answer.GetText(), kItemPictureWidth, kItemPictureHeight);
  };

  if (showAnswers) {
    table->SetBorders(true);
    for (std::uint32_t i = 0; i < count; ++i) {
      const MatchingPair items = pair(i);
      table->AppendRow();
      const int row = table->GetRowCount();
      writeItem(*GetCell(*table, row, 1), *items.first);
      writeItem(*GetCell(*table, row, 2), *items.second);
    }
  } else {
    // The paper test offers what the quiz offers: every premise and every response, the
    // responses that belong to no pair (the distractors) included.
    std::vector<std::wstring> premiseIds, responseIds;
    for (std::uint32_t i = 0; i < premises.GetCount(); ++i)
      premiseIds.push_back(premises.GetItem(i).GetId());
    for (std::uint32_t i = 0; i < responses.GetCount(); ++i)
      responseIds.push_back(responses.GetItem(i).GetId());
    std::unique_ptr<std::mt19937> generator;
    Shuffle(premiseIds, generator);
    Shuffle(responseIds, generator);
    // The table stands in the padded body cell: its columns share the table's width.
    float available = 0;
    for (int c = 1; c <= 3; ++c)
      available += GetCell(*table, 1, c)->GetWidth();
    const float sideWidth = (available - kMatchingGap) / 2;
    const std::size_t rows = std::max(premiseIds.size(), responseIds.size());
    for (std::size_t i = 0; i < rows; ++i) {
      table->AppendRow();
      const int row = table->GetRowCount();
      auto premiseCell = GetCell(*table, row, 1);
      auto gapCell = GetCell(*table, row, 2);
      auto responseCell = GetCell(*table, row, 3);
      // A side that has run out leaves its cell empty and unframed (a new row copies the
      // borders of the row above).
      if (i < premiseIds.size())
        writeItem(*premiseCell, premises.GetItemById(premiseIds[i]));
      if (i < responseIds.size())
        writeItem(*responseCell, responses.GetItemById(responseIds[i]));
      SetCellBorders(*premiseCell, i < premiseIds.size() ? 1 : 0);
      SetCellBorders(*responseCell, i < responseIds.size() ? 1 : 0);
      premiseCell->SetWidth(sideWidth);
      gapCell->SetWidth(kMatchingGap);
      responseCell->SetWidth(sideWidth);
    }
  }
  // The row the table was made with stays empty: only the appended rows remain.
  table->DeleteRow(1);
}

void CWordExporter::WriteMatching(bool showAnswers, const IMatchingQuestion& slide, IWordTable& questionTable)
{
  const auto& matches = slide.GetMatches();
  WritePairTable(
      showAnswers, matches.GetCount(),
      [&matches](std::uint32_t i) {
        const IMatch& match = matches.GetItem(i);
        return MatchingPair(&match.GetPremise(), &match.GetResponse());
      },
      slide.GetPremises(), slide.GetResponses(), questionTable);
}

void CWordExporter::WriteMatchingSurvey(bool showAnswers, const IMatchingSurveyQuestion& slide,
                                        IWordTable& questionTable)
{
  const auto& premises = slide.GetPremises();
  const auto& responses = slide.GetResponses();
  // Premise i goes with response i; a missing response throws the list's index error.
  WritePairTable(
      showAnswers, premises.GetCount(),
      [&premises, &responses](std::uint32_t i) { return MatchingPair(&premises.GetItem(i), &responses.GetItem(i)); },
      premises, responses, questionTable);
}
