#pragma once
// Reading a skin's descriptor "skin.xml" through the generated skindescr binding.

#include <memory>
#include <string>

#include "skindescr/skin.h"

namespace skindescr {

// The skin schema's target namespace; the schema, the binding and every skin.xml use it.
inline constexpr const wchar_t* kSkinNamespace = L"http://www.torvane.com/lumbrel/skin";
// The RCDATA resource that holds the skin schema text.
inline constexpr unsigned int kSkinSchemaResourceId = 207;

// Reads and parses a skin.xml file and builds its object tree. Unless f holds
// xml_schema::flags::dont_validate, the document is validated against `schema`, the text
// of a skin schema, loaded from memory: the file's own xsi:schemaLocation is ignored, no
// schema file is written, nothing outside the file is read and a DOCTYPE is refused.
// Xerces must already be initialised (the binding is called with dont_initialize); the DOM
// is released before returning, so keep_dom is ignored.
// Throws xml_schema::parsing for a file that cannot be read, parsed or validated (also for
// a schema text that does not load), with the diagnostics, and the binding's exceptions
// (unexpected_element, expected_element, expected_attribute) for a document it cannot build.
std::unique_ptr<CT_skin> ParseSkinFile(const std::wstring& path, xml_schema::flags f, const std::string& schema);

// Binds an already parsed document; its root must be `skin` in the skin namespace
// (xml_schema::unexpected_element otherwise). Called with dont_initialize added.
std::unique_ptr<CT_skin> ParseSkin(const xercesc::DOMDocument& document, xml_schema::flags f = 0);

}  // namespace skindescr
