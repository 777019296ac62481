/*
 * Saves a manifest in two separate steps: WriteManifest converts the model and serialises it to a
 * file, and ValidateManifest reads that file back and parses it against a schema held in memory.
 * SaveManifest runs them in that order. The failures that validation detects all end in the same
 * CException text, so a caller learns that the file failed but not why.
 */
#include "libblackboard/manifest_writer.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>

#include <fstream>
#include <string_view>
#include <vector>

#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/unicode.h"
#include "libblackboard/exception.h"
#include "manifest_conversion.h"
#include "tvmanifest/tvmanifest.h"
#include "xerces_platform/dom_parser.h"
#include "xerces_platform/grammar_pool.h"

namespace libblackboard {

namespace {

const wchar_t kValidationFailed[] = L"xml validation failed";

}  // namespace

void WriteManifest(const std::shared_ptr<IManifest>& manifest, const std::wstring& path)
{
  std::ofstream stream(kmtutils::EncodeUtf8(path), std::ios::out | std::ios::trunc);
  if (!stream)
    throw CException(L"open file for xml writing: " + path);

  const std::unique_ptr<tvmanifest::CT_manifest> document = ConvertManifest(*manifest);

  // No namespace, and the schema named by the hint the LMS reads.
  xml_schema::namespace_infomap map;
  map[L""].name = L"";
  map[L""].schema = L"tvmanifest.xsd";
  tvmanifest::manifest(stream, *document, map, L"UTF-8", xml_schema::flags::dont_initialize);

  // Closing flushes what is still buffered, so an error such as a full disk may show only now; a
  // test of the stream before this point could miss it.
  stream.close();
  if (stream.fail())
    throw CException(L"write xml file failed: " + path);
}

void ValidateManifest(const std::wstring& path, const std::string& schema)
{
  std::vector<unsigned char> bytes;
  try {
    bytes = kmtutils::LoadFileData(path);
  } catch (const kmtutils::error&) {
    throw CException(kValidationFailed);
  }

  std::vector<xerces_platform::CGrammarError> errors;
  // The pool outlives the parser and the document it helped build.
  const std::unique_ptr<xercesc::XMLGrammarPool> pool =
      xerces_platform::LoadGrammarPool({{u"tvmanifest.xsd", schema}}, errors);
  if (!pool)
    throw CException(kValidationFailed);

  xerces_platform::CSecureDomParser parser(pool.get(), true);
  // The view does not own its bytes, so the vector has to live until the parse is over.
  const xerces_platform::DomDocumentPtr document =
      parser.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!document)
    throw CException(kValidationFailed);
  // The binding's own checks (the root's name, the children it can build) come on top of
  // the schema's.
  try {
    // The object built here is dropped; the call is made for the exceptions it can throw.
    tvmanifest::manifest(*document, xml_schema::flags::dont_initialize);
  } catch (const xml_schema::exception&) {
    throw CException(kValidationFailed);
  }
}

void SaveManifest(const std::shared_ptr<IManifest>& manifest, const std::wstring& path, const std::string& schema)
{
  // Validation reads the file from disk, so the write comes first, and if it throws nothing is
  // validated.
  WriteManifest(manifest, path);
  if (!schema.empty())
    ValidateManifest(path, schema);
}

}  // namespace libblackboard
