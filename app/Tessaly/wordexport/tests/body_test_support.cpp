/*
 * Runs a body writer on a new question table, saves the document and reads its first table back as
 * JSON, which stays null if the reading gives no tables.
 */
#include "body_test_support.h"

#include <cctype>

namespace wordexport_tests {

CWrittenBody WriteBody(CExportDocument& doc, bool showAnswers, const BodyWriter& write, const std::string& name)
{
  auto table = doc.AddQuestionTable();
  write(doc.exporter, showAnswers, *table);
  CWrittenBody body;
  body.docx = doc.Save(name);
  const auto read = wordml_tests::Probe({"read", body.docx});
  if (read.is_object() && !read["tables"].empty())
    body.table = read["tables"][0];
  return body;
}

std::string CaseName(const char* what)
{
  std::string name;
  // `isalnum` is undefined for negative values, which the bytes of non-ASCII letters can be, hence
  // the cast.
  for (const char* p = what; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p)))
      name += *p;
  return name;
}

std::vector<std::string> CellTexts(const nlohmann::json& row)
{
  std::vector<std::string> texts;
  for (const auto& cell : row)
    texts.push_back(cell["text"].get<std::string>());
  return texts;
}

}  // namespace wordexport_tests
