#pragma once
// Writing a manifest model as "tvmanifest.xml" and checking the file against the schema.
// Xerces must already be initialised: the binding is called with dont_initialize.

#include <memory>
#include <string>

#include "libblackboard/manifest.h"

namespace libblackboard {

// The RCDATA resource that holds the manifest schema text.
inline constexpr int kManifestSchemaResourceId = 20046;

// Writes the manifest, then, unless `schema` (the schema's text) is empty, validates the
// written file against it. The file stays on disk whatever the validation says. Throws
// CException with the writer's texts and "xml validation failed"; a failure of the XML
// serialiser itself passes on as the binding's exception.
void SaveManifest(const std::shared_ptr<IManifest>& manifest, const std::wstring& path, const std::string& schema);

// Writes without validating. The file is created (or emptied) before the model is
// converted, so a model the writer refuses leaves an empty file. Throws CException
// "open file for xml writing: " + path, "passing for graded item not set",
// "passing for score grade not set", or "write xml file failed: " + path.
void WriteManifest(const std::shared_ptr<IManifest>& manifest, const std::wstring& path);

// The validating parse of a written file against the schema text, loaded from memory: the
// document's own schema location is never followed. Throws CException
// "xml validation failed" for a file that cannot be read, parsed or bound, or that does not
// meet the schema, and for a schema text that does not load.
void ValidateManifest(const std::wstring& path, const std::string& schema);

}  // namespace libblackboard
