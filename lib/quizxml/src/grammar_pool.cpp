/*
 * Loads the two embedded schema texts, compiles them into one Xerces grammar pool and keeps that
 * pool for the rest of the process. Problems are gathered in one diagnostics list, so a single
 * xml_schema::parsing can report several at once. When a build throws, the static in
 * EmbeddedGrammarPool stays uninitialised and the next call builds again.
 */
#include "grammar_pool.h"

#include <xercesc/framework/XMLGrammarPool.hpp>

#include <memory>
#include <string>
#include <vector>

#include "kmtutils/resources.h"
#include "kmtutils/unicode.h"
#include "quizxml/properties_document.h"
#include "quizxml/quiz_document.h"
#include "quizxml/xml_schema.h"
#include "xerces_platform/grammar_pool.h"

namespace quizxml {

namespace {

std::unique_ptr<xercesc::XMLGrammarPool> BuildPool()
{
  const std::string quiz = kmtutils::LoadRcdataString(kQuizSchemaResourceId);
  const std::string properties = kmtutils::LoadRcdataString(propsxml::kPropertiesSchemaResourceId);
  xml_schema::diagnostics diagnostics;
  const auto missing = [&](const std::string& text, const wchar_t* name) {
    if (text.empty())
      diagnostics.push_back(
          xml_schema::error(xml_schema::severity::error, name, 0, 0, L"the embedded schema is missing"));
  };
  // Both texts are checked before the throw, so two missing schemas give two diagnostics.
  missing(quiz, L"quiz.xsd");
  missing(properties, L"properties.xsd");
  if (!diagnostics.empty())
    throw xml_schema::parsing(diagnostics);

  std::vector<xerces_platform::CGrammarError> errors;
  std::unique_ptr<xercesc::XMLGrammarPool> pool =
      xerces_platform::LoadGrammarPool({{u"quiz.xsd", quiz}, {u"properties.xsd", properties}}, errors);
  for (const auto& failure : errors)
    diagnostics.push_back(xml_schema::error(xml_schema::severity::error, kmtutils::FromUtf16(failure.schema),
                                            static_cast<unsigned long>(failure.error.line),
                                            static_cast<unsigned long>(failure.error.column),
                                            kmtutils::FromUtf16(failure.error.message)));
  // A null pool decides failure, not a filled error list; the errors are converted first so that
  // the exception can carry them.
  if (!pool)
    throw xml_schema::parsing(diagnostics);
  return pool;
}

}  // namespace

// Threads that make the first call together wait for one build, as C++ guarantees for a
// function-local static.
xercesc::XMLGrammarPool& EmbeddedGrammarPool()
{
  // Never freed: Xerces is terminated in main before static destructors run,
  // and a pool must not outlive it.
  static xercesc::XMLGrammarPool* const pool = BuildPool().release();
  return *pool;
}

}  // namespace quizxml
