/*
 * Keeps one process-wide schema factory each for quiz, skin and properties XML and fills them from
 * schema texts embedded as program resources. RegisterEmbeddedSchemas loads each text and
 * registers it under the number 1 with its namespace. Beside that stands a writer that puts a
 * schema text into a file and reports failure as an exception.
 */
#include "libLumbrel/schema_factories.h"

#include <cerrno>

#include "kmtutils/file_data.h"
#include "kmtutils/resources.h"
#include "kmtutils/text.h"
#include "libLumbrel/skin_descriptor.h"
#include "quizxml/properties_document.h"
#include "quizxml/quiz_document.h"

namespace libLumbrel {

namespace schema_detail {

void WriteSchemaFile(const std::wstring& path, const std::string& text)
{
  kmtutils::COutputFile file;
  if (!file.Create(path)) throw std::runtime_error("Cannot create schema file");
  // Cleared first, so that the code in the message below does not stem from some earlier,
  // unrelated call.
  errno = 0;
  bool ok = text.empty() || file.Write(text.data(), text.size());
  file.Commit();
  // Close stands to the left of && so that it runs even after a failed write; its own failure
  // counts too.
  ok = file.Close() && ok;
  if (!ok)
    throw std::runtime_error("Schema file write error. Error code: " + kmtutils::ToStringA(static_cast<std::uint32_t>(errno)));
}

}  // namespace schema_detail

CQuizXMLSchemaFactoryImpl* CQuizXMLSchemaFactoryImpl::Instance()
{
  static CQuizXMLSchemaFactoryImpl instance;
  return &instance;
}

CSkinXMLSchemaFactoryImpl* CSkinXMLSchemaFactoryImpl::Instance()
{
  static CSkinXMLSchemaFactoryImpl instance;
  return &instance;
}

CPropertiesXMLSchemaFactoryImpl* CPropertiesXMLSchemaFactoryImpl::Instance()
{
  static CPropertiesXMLSchemaFactoryImpl instance;
  return &instance;
}

void RegisterEmbeddedSchemas()
{
  // An empty text counts as missing and throws; schemas registered before that point stay
  // registered.
  const auto load = [](unsigned int id) {
    std::string text = kmtutils::LoadRcdataString(static_cast<int>(id));
    if (text.empty()) throw std::runtime_error("embedded schema is missing");
    return text;
  };
  CQuizXMLSchemaFactoryImpl::Instance()->Register(1, quizxml::kQuizNamespace, load(quizxml::kQuizSchemaResourceId));
  CPropertiesXMLSchemaFactoryImpl::Instance()->Register(1, propsxml::kPropertiesNamespace,
                                                         load(propsxml::kPropertiesSchemaResourceId));
  CSkinXMLSchemaFactoryImpl::Instance()->Register(1, skindescr::kSkinNamespace, load(skindescr::kSkinSchemaResourceId));
}

}  // namespace libLumbrel
