/*
 * Writes the numbering definition of a bulleted list with a single level, numbered 0 like the
 * w:ilvl its paragraphs write.
 */
#include "list_template.h"

#include "wordml_xml.h"

namespace wordml {

void CListTemplate::WriteLevels(xmldoc::CXmlNode& abstractList) const
{
  AddVal(abstractList, L"w:multiLevelType", L"singleLevel");
  auto level = Add(abstractList, L"w:lvl");
  Set(*level, L"w:ilvl", L"0");
  AddVal(*level, L"w:start", L"1");
  AddVal(*level, L"w:numFmt", L"bullet");
  AddVal(*level, L"w:lvlText", L"\u2022");
  AddVal(*level, L"w:lvlJc", L"left");
  auto indent = Add(*Add(*level, L"w:pPr"), L"w:ind");
  // In twips, 1440 to the inch; the hanging part is taken back from the left indent.
  Set(*indent, L"w:left", L"720");
  Set(*indent, L"w:hanging", L"360");
}

}  // namespace wordml
