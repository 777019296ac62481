#pragma once
// What the engine's tests share: compiling a description written in the test, reading the
// output back with Debian's yaswfp (swf_check.py), and small pictures made in the test.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "bit_writer.h"
#include "testsupport/scratch_folder.h"

namespace velloc_test {

using Json = nlohmann::json;

struct CompileResult {
  velloc::Bytes swf;
  std::string error;  // empty on success
};

// Writes `xml` as movie.xml into the folder and compiles it with the folder as resources.
CompileResult CompileText(const testsupport::ScratchFolder& folder, const std::string& xml, bool ignoreUnknown = false);

// The report of swf_check.py; fails the test when yaswfp cannot read the movie at all.
Json ReadBack(const testsupport::ScratchFolder& folder, const velloc::Bytes& swf);

// The top-level tags (or a sprite's) of the given name, in order.
std::vector<Json> TagsNamed(const Json& tags, const std::string& name);

// An RGBA picture from 0xAARRGGBB pixels, row by row, saved as PNG in the folder.
std::string WritePng(const testsupport::ScratchFolder& folder, const std::string& name, int width, int height,
                     const std::vector<std::uint32_t>& argb);

std::string ToString(const velloc::Bytes& bytes);
velloc::Bytes ToBytes(const std::string& text);

// A movie element around the given body, uncompressed unless told.
std::string Movie(const std::string& body, const std::string& attributes = "compressed=\"0\"");

}  // namespace velloc_test
