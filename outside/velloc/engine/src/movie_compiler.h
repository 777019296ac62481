#pragma once
// The compiler from a movie description to the bytes of a SWF file.

#include <string>

#include "bit_writer.h"
#include "description.h"
#include "description_reader.h"

namespace velloc {

// Relative src paths are taken from resourceFolder. Throws CEngineError.
Bytes CompileMovie(const MovieDescription& movie, const std::string& resourceFolder);

// Reads, checks and compiles the description file; with an empty resource folder, relative
// paths are taken from the description's own folder. Throws CEngineError.
Bytes CompileDescriptionFile(const std::string& path, const std::string& resourceFolder, const ReadOptions& options);

}  // namespace velloc
