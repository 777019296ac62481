/*
 * Builds small documents through the Word interfaces, with fixed contents that tests can compare
 * against. Each builder adds a document of its own to the application it is given, fills it and
 * returns it without saving. Rows and columns of tables count from 1, and merging, splitting,
 * appending or deleting changes which cells exist, so the order of those calls matters. The texts,
 * box and link address that checks need are constants here.
 */
#include "sample_documents.h"

namespace wordml_tests {

using namespace wordexport;

// Outer blanks, a run of underscores, a line break and a character above U+FFFF, which takes two
// units where wchar_t has 16 bits.
const std::vector<std::wstring> kExactTexts = {L"(  )", L" ________", L"   cat   ", L"a\nb", L"\U0001F600"};

// These repeat the literals in BuildSampleDocument, so a text changed there must change here too.
// The exact texts and the runs "Big", "Small" and "Marked" are not listed.
const std::vector<std::string> kSampleTexts = {"Sample quiz", "Merged head",   "Under the merge", "Nested one",
                                               "Nested two",  "Nr",        "Item a",          "Blank",
                                               "Kept row",    "Up",        "Page footer"};

namespace {

// Returns a new value on each call, so a caller can alter its copy without touching other runs.
CWordFont Plain()
{
  CWordFont font;
  font.name = L"Calibri";
  font.size = 11;
  font.color = WordRgb(0, 0, 0);
  font.shaded = true;
  return font;
}

void Write(IWordCell& cell, const std::wstring& text, const CWordFont& font = Plain())
{
  cell.GetLastParagraph()->AppendText(text, font);
}

}  // namespace

std::shared_ptr<IWordDocument> BuildSampleDocument(IWordApplication& word)
{
  auto document = word.AddDocument();
  document->SetLeftMargin(90);
  document->SetRightMargin(45);
  document->SetTopMargin(60);
  document->SetBottomMargin(60);
  // The 135 is the left and right margins together, 90 + 45, and must follow them; a page 595
  // points wide would leave 460.
  const float textWidth = document->GetPageWidth() - 135;
  auto body = document->GetBody();

  // The title uses the paragraph the new body already has; appending one first would leave an
  // empty paragraph above it.
  auto title = body->GetLastParagraph();
  title->SetAlignment(kAlignLeft);
  CWordFont titleFont;
  titleFont.name = L"Cambria";
  titleFont.size = 14;
  titleFont.bold = true;
  titleFont.color = WordRgb(54, 95, 145);
  title->AppendText(L"Sample quiz", titleFont);
  body->AppendParagraph();

  // The question frame: row 1 merged, the body row merged, a nested grid in it.
  auto question = body->AppendTable(2, 2);
  // Merging joins columns 1 and 2 of this row, and the result is still reached as column 1.
  question->GetCell(1, 1)->MergeWithNext();
  question->GetCell(1, 1)->SetVerticalAlignment(kCellAlignTop);
  Write(*question->GetCell(1, 1), L"Merged head");
  auto bodyCell = question->GetCell(2, 1);
  bodyCell->MergeWithNext();
  auto grid = bodyCell->AppendTable(1, 1);
  grid->SetBorders(true);
  Write(*grid->GetCell(1, 1), L"Nested one");
  grid->AppendRow();
  Write(*grid->GetCell(2, 1), L"Nested two");
  grid->GetCell(2, 1)->SetBorders(true);
  grid->AppendRow();
  auto split = grid->GetCell(3, 1);
  // The grid has one column until this call; the three pieces are then fetched again as columns 1
  // to 3 and take 40 + 200 + 200 = 440 points.
  split->Split(3);
  grid->GetCell(3, 1)->SetWidth(40);
  grid->GetCell(3, 2)->SetWidth(200);
  grid->GetCell(3, 3)->SetWidth(200);
  CWordFont italic = Plain();
  italic.italic = true;
  italic.shading = WordRgb(217, 217, 217);
  Write(*grid->GetCell(3, 1), L"Nr", italic);
  Write(*grid->GetCell(3, 2), L"Item a");
  Write(*grid->GetCell(3, 3), L"Blank");
  // A row appended under the merged first row keeps its single cell.
  question->AppendRow();
  Write(*question->GetCell(3, 1), L"Under the merge");
  // Word shows two tables with nothing between them as one, so a paragraph keeps this table apart
  // from the next.
  body->AppendParagraph();

  // A table made with an empty first row that is deleted afterwards.
  auto list = body->AppendTable(1, 2);
  // The appended row is row 2 and is filled under that number. Row 1 is deleted last, because the
  // kept row then moves up to row 1.
  list->AppendRow();
  list->GetCell(2, 1)->SetWidth(90);
  // The two widths add up to the text width, whatever the page size.
  list->GetCell(2, 2)->SetWidth(textWidth - 90);
  Write(*list->GetCell(2, 1), L"Kept row");
  auto upward = list->GetCell(2, 2);
  upward->SetUpwardText();
  Write(*upward, L"Up");
  list->DeleteRow(1);
  body->AppendParagraph();

  // The texts that must survive exactly, one cell each, and one with a control character.
  auto exact = body->AppendTable(static_cast<int>(kExactTexts.size()) + 1, 1);
  // Text i goes to row i + 1; the five texts fill rows 1 to 5 and leave row 6 for the control
  // character.
  for (std::size_t i = 0; i < kExactTexts.size(); ++i)
    Write(*exact->GetCell(static_cast<int>(i) + 1, 1), kExactTexts[i]);
  // XML 1.0 does not allow U+0001, so this text cannot be stored as it stands and is kept out of
  // kExactTexts. The escape ends before "y", which is no hex digit.
  Write(*exact->GetCell(static_cast<int>(kExactTexts.size()) + 1, 1), L"x\x01y");

  // Run formats the export uses.
  auto formats = body->AppendParagraph();
  CWordFont big = Plain();
  big.size = 14;
  formats->AppendText(L"Big", big);
  // Starts from the default font, not Plain(), so its name and colour are left unset here.
  CWordFont small;
  small.size = 10.5f;
  small.spacing = 1.5f;
  small.kerning = 12;
  formats->AppendText(L"Small", small);
  CWordFont marked = Plain();
  marked.underline = true;
  marked.strikeThrough = true;
  marked.border = true;
  marked.color = WordRgb(0, 153, 0);
  formats->AppendText(L"Marked", marked);

  auto footer = document->GetFooter();
  footer->SetAlignment(kAlignRight);
  footer->AppendText(L"Page footer", CWordFont());
  footer->SetTopBorder(true);
  return document;
}

std::shared_ptr<IWordDocument> BuildGridDocument(IWordApplication& word)
{
  auto document = word.AddDocument();
  auto table = document->GetBody()->AppendTable(1, 2);
  table->AppendRow();
  table->SetBorders(true);
  // The rows add up alike, 300 + 160.3 and 40 + 420.3, but their inner edges differ, so a column
  // grid shared by both needs edges at 40, 300 and 460.3.
  table->GetCell(1, 1)->SetWidth(300);
  table->GetCell(1, 2)->SetWidth(160.3f);
  table->GetCell(2, 1)->SetWidth(40);
  table->GetCell(2, 2)->SetWidth(420.3f);
  return document;
}

// Left, top, width, height: the box spans 30 to 90 across and 15 to 60 down.
const CShapeBox kRectangleBox = {30, 15, 60, 45};

namespace {

// The transparency applies to the fill only. Over white it leaves about 255 × 0.7 + 153 × 0.3 =
// 224 in green and 179 in red and blue.
void StyleHotArea(IWordShape& shape)
{
  shape.SetFillColor(WordRgb(0, 153, 0));
  shape.SetFillTransparency(0.7f);
  shape.SetLineColor(WordRgb(0, 153, 0));
  shape.SetLineWeight(1.5f);
}

void Place(IWordShape& shape, const CShapeBox& box)
{
  shape.SetWidth(box.width);
  shape.SetHeight(box.height);
  shape.SetLeft(box.left);
  shape.SetTop(box.top);
}

}  // namespace

std::shared_ptr<IWordDocument> BuildShapesDocument(IWordApplication& word, const std::filesystem::path& picture)
{
  auto document = word.AddDocument();
  auto body = document->GetBody();
  body->GetLastParagraph()->AppendText(L"Hot areas", CWordFont());
  auto table = body->AppendTable(1, 1);
  table->SetBorders(true);
  auto anchor = table->GetCell(1, 1)->GetLastParagraph();
  // The picture goes into the same paragraph that anchors the shapes, so both move together.
  anchor->AddPicture(picture.wstring());

  // As the hotspot body does it: placed at the corner, styled, then moved.
  auto rectangle = document->AddShape(kShapeRectangle, 0, 0, kRectangleBox.width, kRectangleBox.height, anchor);
  StyleHotArea(*rectangle);
  Place(*rectangle, kRectangleBox);
  auto oval = document->AddShape(kShapeOval, 0, 0, 60, 60, anchor);
  StyleHotArea(*oval);
  Place(*oval, {150, 30, 60, 60});
  auto builder = document->BuildFreeform(0, 0);
  builder->AddLineTo(40, 0);
  builder->AddLineTo(20, 30);
  auto triangle = builder->ConvertToShape(anchor);
  StyleHotArea(*triangle);
  // The outline was drawn 40 by 30, so this size enlarges it by 1.5 both ways and keeps its
  // proportions.
  Place(*triangle, {210, 90, 60, 45});
  return document;
}

std::shared_ptr<IWordDocument> BuildListDocument(IWordApplication& word)
{
  auto document = word.AddDocument();
  auto bullets = word.GetBulletListTemplate();
  auto body = document->GetBody();
  // Returns the new paragraph because the list calls below need their first and last paragraphs as
  // the ends of a range.
  const auto add = [&](const wchar_t* text) {
    auto paragraph = body->AppendParagraph();
    paragraph->AppendText(text, CWordFont());
    return paragraph;
  };
  body->GetLastParagraph()->AppendText(L"Lists", CWordFont());
  auto alpha = add(L"Alpha");
  auto beta = add(L"Beta");
  body->ApplyListTemplate(bullets, alpha, beta, true);
  add(L"Plain");
  auto gamma = add(L"Gamma");
  // A list of one paragraph passes it as both ends.
  body->ApplyListTemplate(bullets, gamma, gamma, true);
  add(L"Plain again");
  auto delta = add(L"Delta");
  auto epsilon = add(L"Epsilon");
  body->ApplyListTemplate(bullets, delta, epsilon, false);
  auto cell = body->AppendTable(1, 1)->GetCell(1, 1);
  auto zeta = cell->GetLastParagraph();
  zeta->AppendText(L"Zeta", CWordFont());
  // Applied through the cell, since this paragraph belongs to the cell and not directly to the
  // body.
  cell->ApplyListTemplate(bullets, zeta, zeta, true);
  return document;
}

// The ampersand must be escaped in XML and the last letter is outside ASCII, so the address tests
// both.
const std::wstring kLinkAddress = L"https://example.org/a?b=1&c=\u00FC";

std::shared_ptr<IWordDocument> BuildLinkDocument(IWordApplication& word)
{
  auto document = word.AddDocument();
  auto paragraph = document->GetBody()->GetLastParagraph();
  paragraph->AppendText(L"Read ", CWordFont());
  paragraph->AppendHyperlink(L"this page", kLinkAddress, L"_blank", CWordFont());
  return document;
}

}  // namespace wordml_tests
