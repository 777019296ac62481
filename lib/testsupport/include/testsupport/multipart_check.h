#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Reads a recorded multipart body back with Python's email package: true when it holds
// exactly one part with the file name `part_file_name` whose bytes are the file's. `output`
// receives what Python printed.
bool MultipartHoldsFile(const std::string& content_type, const std::string& body,
                        const std::filesystem::path& file, const std::string& part_file_name, std::string* output);

}  // namespace testsupport
