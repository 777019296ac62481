#pragma once
// The process-wide pool of the embedded quiz and quiz-properties grammars.

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END

namespace quizxml {

// Returns the locked grammar pool holding the embedded quiz schema (resource 206)
// and quiz-properties schema (resource 38067). Built on first use, from memory
// only, and shared read-only by every parser of the process afterwards.
// Xerces must be initialised (xerces_platform::CInitializer) before the first call.
// Throws xml_schema::parsing when an embedded schema does not load.
xercesc::XMLGrammarPool& EmbeddedGrammarPool();

}  // namespace quizxml
