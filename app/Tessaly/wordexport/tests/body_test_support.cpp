#include "body_test_support.h"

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

std::vector<std::string> CellTexts(const nlohmann::json& row)
{
  std::vector<std::string> texts;
  for (const auto& cell : row)
    texts.push_back(cell["text"].get<std::string>());
  return texts;
}

}  // namespace wordexport_tests
