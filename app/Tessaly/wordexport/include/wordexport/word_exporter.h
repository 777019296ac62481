#pragma once
// The Word export's one object: its parameters, the Word it drives and the writing operations
// the export builds its document with.
//
// Word's requests that address character positions become appends here: every story (the body,
// a cell, the footer) takes new content at its end, which is where the export's selection
// always stands when it writes. A request that Word refuses (no cell, no table, a merge or a
// list that cannot be made) throws std::runtime_error, so the export's failure path sees it
// instead of writing on past it.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kmtutils/htmlparser/formatted_text.h"
#include "libquizdom/slides.h"
#include "ui/owner_window.h"
#include "wordexport/export_listener.h"
#include "wordexport/quiz_source.h"
#include "wordexport/word_application.h"

namespace libLumbrel {
class ICore;
}
class IProgressManager;

class CWordExporter {
public:
  // The font of every table text.
  static constexpr const wchar_t* kExporterFont = L"Calibri";

  // Neither is owned; both outlive the exporter. The export reads the core's current quiz,
  // opened again from its file, and gets Word from the factory (an empty one: Word cannot be
  // started).
  CWordExporter(libLumbrel::ICore* core, IProgressManager* progressManager,
                wordexport::WordApplicationFactory wordFactory = {});
  // The same over another source of the quiz (not owned), such as a model made in a test.
  CWordExporter(wordexport::IQuizSource& quizSource, IProgressManager* progressManager,
                wordexport::WordApplicationFactory wordFactory = {});
  ~CWordExporter();
  CWordExporter(const CWordExporter&) = delete;
  CWordExporter& operator=(const CWordExporter&) = delete;

  // Keeps the first five. The defaults text is "points####attempts", each read by
  // kmtutils::ToInt (decimal, or hexadecimal after "0x" or "#"); a text that does not split
  // into exactly two parts leaves both defaults as they were. The media folder is a prefix of
  // every picture path and ends with a separator.
  void SetParameters(bool showAnswers, const std::wstring& outputPath, const std::wstring& title,
                     const std::wstring& settingsText, const std::wstring& mediaFolder,
                     const std::wstring& defaultsText);

  bool IsShowAnswers() const { return showAnswers_; }
  const std::wstring& GetOutputPath() const { return outputPath_; }
  const std::wstring& GetTitle() const { return title_; }
  const std::wstring& GetSettingsText() const { return settingsText_; }
  const std::wstring& GetMediaFolder() const { return mediaFolder_; }
  // What the last export could not put into the document, one line each: pictures that do
  // not open (by file name) and hot areas whose outline cannot be read. The user is told.
  const std::vector<std::wstring>& GetLeftOut() const { return leftOut_; }
  std::int32_t GetDefaultPoints() const { return defaultPoints_; }
  // Below 1: unlimited.
  std::int32_t GetDefaultAttempts() const { return defaultAttempts_; }
  const std::wstring& GetExporterFont() const { return exporterFont_; }
  // Page width less the margins, points; 0 until a document is created.
  float GetTextWidth() const { return textWidth_; }

  // --- The export

  // Writes the whole document and saves it as the output path with ".docx". Runs once, on the
  // UI thread; the listener (not owned) hears each step. The progress manager's Finish runs
  // exactly once on every path. Any failure (no Word, no document, a quiz that does not open,
  // a question that cannot be written, a folder or file that cannot be written) ends in one
  // error box owned by the owner window; a question that fails still leaves the questions
  // before it, and the footer, in the saved document.
  void Export(ui::HWND ownerWindow, IExportToWordListener* listener);

  // The table of setting labels and values; nothing unless the text ("label####value####...")
  // has an even number of items, at least two.
  void WriteQuizSettings(wordexport::IWordDocument& document, const std::wstring& settingsText);
  // One question table per slide of the quiz the source opens, each with its body and, in an
  // answer key, its feedback. Throws when the quiz does not open or a question cannot be
  // written; the questions before it stay in the document.
  void WriteQuestions(wordexport::IWordApplication& word, wordexport::IWordDocument& document,
                      wordexport::IQuizSource& quizSource, bool showAnswers, const std::wstring& mediaFolder);
  // "Question i of n" to the listener, then the fraction 0.1 + 0.8 (i + 1) / n.
  void ReportQuestionProgress(std::uint32_t index, std::uint32_t count);
  // Hands the slide to the body writer of its kind index; an index outside 0 to 23 writes
  // nothing.
  void WriteQuestionBody(bool showAnswers, int kind, const libquizdom::IBasicSlide& slide,
                         wordexport::IWordTable& questionTable);
  // "\n(" type, then for graded questions points and attempts, ")".
  std::wstring FormatQuestionInfo(const libquizdom::IBasicSlide& slide) const;
  // The translated name of the slide's kind.
  static std::wstring GetQuestionTypeName(const libquizdom::IBasicSlide& slide);
  // The feedback table below the question table, by the slide's family and the quiz's two
  // feedback settings; nothing for a slide whose feedback type is none.
  void WriteFeedback(wordexport::IWordDocument& document, const libquizdom::IBasicSlide& slide,
                     bool gradedFeedbackEnabled, bool surveyFeedbackEnabled);
  // Whether the kind can be partly right, which gives its feedback a third row.
  static bool HasPartialAnswers(int kind);

  // --- Writing operations

  // Keeps `word` as the Word the export drives and the document it adds (also given in
  // `place`), with margins 90/45/60/60 points, and sets the text width. False, and nothing
  // set, when Word gives no document.
  bool CreateDocument(const std::shared_ptr<wordexport::IWordApplication>& word,
                      std::shared_ptr<wordexport::IWordDocument>& place);
  // The title line: left-aligned, Cambria 14 bold in title blue, then a new paragraph.
  void WriteDocumentTitle(wordexport::IWordDocument& document, const std::wstring& title);
  // The footer of every page: IDS_WORDEXPT_FOOTER_TEXT, right-aligned under a top border.
  void WriteFooter(wordexport::IWordDocument& document);
  // Where the selection goes: the body's last paragraph, at whose end text is typed.
  std::shared_ptr<wordexport::IWordParagraph> MoveToDocumentEnd(wordexport::IWordDocument& document);
  // Fills the font's size, name, italic and bold; underline single for any non-zero flag.
  static void ApplyFont(wordexport::CWordFont& font, const std::wstring& name, float size, bool italic, bool bold,
                        int underline);
  // Appends a run at the cell's end: underlined only for underline exactly 1, on the
  // background; boxed text has a border from its second to its last but one character. The
  // paragraph gets single spacing and 6 points after.
  void AppendCellText(wordexport::IWordStory& cell, const std::wstring& fontName, float size, bool italic, bool bold,
                      const std::wstring& text, wordexport::WordColor background, bool boxed,
                      wordexport::WordColor fontColor, int underline, bool strikeThrough);
  // A picture fitted into the box (centimetres), when the path is not empty, then the text as
  // plain text.
  void AppendCellItem(wordexport::IWordStory& cell, const std::wstring& picturePath, const std::wstring& text,
                      float boxWidthCm, float boxHeightCm);
  // One answer choice: the marker ("(  )", "(+)", "[  ]" or "[+]") in a 40 pt cell, the choice
  // in a cell of the rest of the text width, with its picture (5 x 2 cm) before the text. The
  // first row fills the body row (row 2); every other appends a row.
  void WriteChoiceRow(bool showAnswers, wordexport::IWordTable& questionTable, const std::wstring& text,
                      const std::wstring& picturePath, bool correct, bool squareMarker, bool firstRow);
  // The body row merged into one cell holding a bordered one-cell table with the text.
  void WriteAnswerBox(wordexport::IWordTable& questionTable, const std::wstring& text);
  void MergeCellWithNext(wordexport::IWordTable& table, int row, int column);
  void SetCellBorders(wordexport::IWordCell& cell, int on);
  // Shrinks the picture proportionally into the box (points); never enlarges it.
  void FitPicture(wordexport::IWordInlinePicture& picture, float boxWidth, float boxHeight);
  // Hot-area green fill at 70 % transparency, green 1.5 pt line.
  void StyleHotspotShape(wordexport::IWordShape& shape);

  // Writes the formatted text at the cell's end: one paragraph for each of its paragraphs
  // (the first one goes into the cell's last paragraph while that is empty), with their
  // alignment, indent, fonts, links and bullets. With `newParagraph` the text starts in a new
  // paragraph after the cell's last one.
  void WriteFormattedText(wordexport::IWordApplication& word, wordexport::IWordStory& cell,
                          const kmtutils::htmlparser::IFormattedText& text, bool newParagraph);

  // --- Question bodies: each fills row 2 of the question table (and rows it appends) with the
  // answers in printable form; `showAnswers` makes an answer key of it. A model getter that
  // throws ends the writer with its error.

  // True/false and multiple choice: one choice row per answer, "(+)" on the correct index.
  void WriteMultipleChoice(bool showAnswers, const libquizdom::ITrueFalseQuestion& slide,
                           wordexport::IWordTable& questionTable);
  void WriteMultipleChoice(bool showAnswers, const libquizdom::IMultipleChoiceQuestion& slide,
                           wordexport::IWordTable& questionTable);
  void WriteChoiceList(bool showAnswers, const libquizdom::IMultipleChoiceAnswers& answers,
                       wordexport::IWordTable& questionTable);
  void WriteChoiceList(bool showAnswers, const libquizdom::IMultipleChoiceAnswersEx& answers,
                       wordexport::IWordTable& questionTable);
  void WriteMultipleResponse(bool showAnswers, const libquizdom::IMultipleResponseQuestion& slide,
                             wordexport::IWordTable& questionTable);
  void WriteYesNo(bool showAnswers, const libquizdom::IYesNoQuestion& slide, wordexport::IWordTable& questionTable);
  void WritePickOne(bool showAnswers, const libquizdom::IPickOneQuestion& slide, wordexport::IWordTable& questionTable);
  void WritePickMany(bool showAnswers, const libquizdom::IPickManyQuestion& slide,
                     wordexport::IWordTable& questionTable);
  void WriteBlankSlide(bool showAnswers, const libquizdom::IBlankSlide& slide, wordexport::IWordTable& questionTable);

  // Answer boxes, accepted answers and numeric conditions.
  void WriteShortAnswer(bool showAnswers, const libquizdom::IShortAnswerQuestion& slide,
                        wordexport::IWordTable& questionTable);
  void WriteEssay(bool showAnswers, const libquizdom::IEssayQuestion& slide, wordexport::IWordTable& questionTable);
  void WriteNumericSurvey(bool showAnswers, const libquizdom::INumericSurveyQuestion& slide,
                          wordexport::IWordTable& questionTable);
  void WriteAcceptedAnswers(bool showAnswers, const libquizdom::ITypeInQuestion& slide,
                            wordexport::IWordTable& questionTable);
  void WriteNumericAnswers(bool showAnswers, const libquizdom::INumericQuestion& slide,
                           wordexport::IWordTable& questionTable);

  // Sentences with gaps.
  void WriteFillInTheBlank(bool showAnswers, const libquizdom::IFillInTheBlankQuestion& slide,
                           wordexport::IWordTable& questionTable);
  void WriteFillInTheBlankSurvey(bool showAnswers, const libquizdom::IFillInTheBlankSurveyQuestion& slide,
                                 wordexport::IWordTable& questionTable);
  void WriteMultipleChoiceText(bool showAnswers, const libquizdom::IMultipleChoiceTextQuestion& slide,
                               wordexport::IWordTable& questionTable);
  void WriteMultipleChoiceTextSurvey(bool showAnswers, const libquizdom::IMultipleChoiceTextSurveyQuestion& slide,
                                     wordexport::IWordTable& questionTable);
  void WriteWhichWord(bool showAnswers, const libquizdom::IWhichWordQuestion& slide,
                      wordexport::IWordTable& questionTable);
  void WriteWordBank(bool showAnswers, const libquizdom::IWordBankQuestion& slide,
                     wordexport::IWordTable& questionTable);

  // Ordering and matching tables.
  void WriteSequence(bool showAnswers, const libquizdom::ISequenceQuestion& slide,
                     wordexport::IWordTable& questionTable);
  void WriteRanking(bool showAnswers, const libquizdom::IRankingQuestion& slide, wordexport::IWordTable& questionTable);
  void WriteMatching(bool showAnswers, const libquizdom::IMatchingQuestion& slide,
                     wordexport::IWordTable& questionTable);
  void WriteMatchingSurvey(bool showAnswers, const libquizdom::IMatchingSurveyQuestion& slide,
                           wordexport::IWordTable& questionTable);

  // The rating grid: the same in both modes.
  void WriteLikertScale(bool showAnswers, const libquizdom::ILikertScaleQuestion& slide,
                        wordexport::IWordTable& questionTable);

  // The count line and the picture; with answers shown, the hot areas drawn over it.
  void WriteHotspots(bool showAnswers, const libquizdom::IHotspotQuestion& slide,
                     wordexport::IWordTable& questionTable);

private:
  // The media folder followed by the source of the answer's picture; empty without one.
  std::wstring GetPicturePath(const libquizdom::IAnswer& answer) const;
  // Plain text: exporter font, 11 points, black on white; `color` and the rest vary it.
  void AppendPiece(wordexport::IWordStory& cell, const std::wstring& text,
                   wordexport::WordColor color = wordexport::WordRgb(0, 0, 0), int underline = 0,
                   bool strikeThrough = false, bool boxed = false);
  void AppendHeader(wordexport::IWordStory& cell, const std::wstring& text);
  // Row 1 repeats on every page the table runs onto.
  void SetHeadingRow(wordexport::IWordTable& table);
  // Row 2 merged into one cell: the body cell.
  std::shared_ptr<wordexport::IWordCell> GetBodyCell(wordexport::IWordTable& questionTable);
  // A one-cell table with all borders on at the cell's end.
  std::shared_ptr<wordexport::IWordTable> AddInnerGrid(wordexport::IWordStory& cell);
  // The answer grid of type-in and numeric questions: a box for the reader, or the header
  // and one bordered row for each item text.
  void WriteAnswerGrid(bool showAnswers, wordexport::IWordTable& questionTable, const std::wstring& header,
                       const std::vector<std::wstring>& items);
  // Word rows in the order the reader sees them: shuffled by a generator seeded from the
  // current second, once per writer.
  void Shuffle(std::vector<std::wstring>& words, std::unique_ptr<std::mt19937>& generator) const;
  void Shuffle(std::vector<std::uint32_t>& indexes, std::unique_ptr<std::mt19937>& generator) const;
  // Sequence and ranking: the grid of `count` items, `item` giving each in stored order. A key
  // lists them (under the correct-order header when `keyHeader`); a blank test numbers them
  // in shuffled order beside an empty column headed by `orderHeader`.
  void WriteOrderGrid(bool showAnswers, std::uint32_t count,
                      const std::function<const libquizdom::IAnswer&(std::uint32_t)>& item, bool keyHeader,
                      const wchar_t* orderHeader, wordexport::IWordTable& questionTable);
  // Matching and matching survey: `count` rows, `pair` giving the premise and the response of
  // row i; a key lists the pairs, a blank test the two sides shuffled apart.
  using MatchingPair = std::pair<const libquizdom::IPremise*, const libquizdom::IResponse*>;
  void WritePairTable(bool showAnswers, std::uint32_t count, const std::function<MatchingPair(std::uint32_t)>& pair,
                      const libquizdom::IPremises& premises, const libquizdom::IResponses& responses,
                      wordexport::IWordTable& questionTable);

  // The picture at the paragraph's end; when the file cannot be used as a picture (missing,
  // broken, of another format) its file name stands there instead, the picture is listed as
  // left out and the result is empty.
  std::shared_ptr<wordexport::IWordInlinePicture> InsertPicture(wordexport::IWordParagraph& paragraph,
                                                                const std::wstring& path);
  // Checks that the path is the media folder followed by a single name, then adds the
  // picture at the paragraph's end and fits it into the box (centimetres).
  void AddPicture(wordexport::IWordParagraph& paragraph, const std::wstring& path, float boxWidthCm,
                  float boxHeightCm);
  // std::runtime_error naming the path unless it is the media folder followed by a single name
  // that stays inside it.
  void CheckPicturePath(const std::wstring& path) const;

  // The listener's step: the translated text, then the fraction.
  void ReportStep(const wchar_t* operationKey, double fraction);
  // The slide's question table with its title, question text, information line and picture.
  std::shared_ptr<wordexport::IWordTable> WriteQuestionFrame(wordexport::IWordApplication& word,
                                                             wordexport::IWordDocument& document,
                                                             const libquizdom::IBasicSlide& slide, std::uint32_t index,
                                                             const std::wstring& mediaFolder);
  // A question or feedback text: formatted when it has formatting, else plain.
  void WriteText(wordexport::IWordApplication& word, wordexport::IWordStory& cell,
                 const libquizdom::ITextRange& text, bool newParagraph);
  // Saves under the output path when its folder exists or can be made; false otherwise.
  bool SaveDocument();
  void ShowExportError() const;
  void ShowLeftOut() const;

  std::shared_ptr<wordexport::IWordApplication> word_;
  std::shared_ptr<wordexport::IWordDocument> document_;
  libLumbrel::ICore* core_ = nullptr;
  // The core's source when the exporter was made over a core; the source the export reads.
  std::unique_ptr<wordexport::IQuizSource> coreSource_;
  wordexport::IQuizSource* quizSource_ = nullptr;
  wordexport::WordApplicationFactory wordFactory_;
  std::wstring mediaFolder_;
  float textWidth_ = 0;
  std::wstring exporterFont_;
  bool showAnswers_ = false;
  std::wstring outputPath_;
  std::wstring title_;
  std::wstring settingsText_;
  std::int32_t defaultPoints_ = 0;
  std::int32_t defaultAttempts_ = 0;
  IExportToWordListener* listener_ = nullptr;
  IProgressManager* progressManager_;
  ui::HWND ownerWindow_ = nullptr;
  std::vector<std::wstring> leftOut_;
};
