#pragma once
// Picture files for the tests that put pictures into documents.

#include <cstdint>
#include <filesystem>

namespace wordml_tests {

// A picture file of one colour (0xAARRGGBB), PNG or JPEG; returns its path.
std::filesystem::path WritePicture(const std::filesystem::path& path, int width, int height, std::uint32_t argb,
                                   bool jpeg = false);

}  // namespace wordml_tests
