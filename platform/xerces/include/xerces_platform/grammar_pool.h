#pragma once
// Grammar pools filled from schema texts held in memory, for CSecureDomParser to validate
// against. Nothing is resolved while a schema loads: each text must be whole in itself.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "xerces_platform/dom_parser.h"

XERCES_CPP_NAMESPACE_BEGIN
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END

namespace xerces_platform {

struct CSchemaText {
  // Names the schema in the errors of its load.
  std::u16string name;
  std::string_view text;
};

struct CGrammarError {
  std::u16string schema;
  CParseError error;
};

// Every schema loaded, then the pool locked: read-only from then on, so parsers on several
// threads may share it. Null, with `errors` telling why (every error of every schema), when
// any schema fails to load. Xerces must be initialised, and the pool released before it
// is terminated.
std::unique_ptr<xercesc::XMLGrammarPool> LoadGrammarPool(const std::vector<CSchemaText>& schemas,
                                                         std::vector<CGrammarError>& errors);

}  // namespace xerces_platform
