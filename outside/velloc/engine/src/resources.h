#pragma once
// Files the description names, read whole with their size checked first.

#include <cstdint>
#include <string>

#include "bit_writer.h"

namespace velloc {

constexpr std::uint64_t kMaxResourceFile = std::uint64_t{256} << 20;

// Throws CResourceError naming the path when the file is missing, not a regular file,
// larger than the limit or cannot be read whole.
Bytes ReadResourceFile(const std::string& path, std::uint64_t limit);

// A relative path joined to the folder; "\" counts as a separator, as descriptions written
// elsewhere use it.
std::string ResolveResourcePath(const std::string& folder, const std::string& src);

}  // namespace velloc
