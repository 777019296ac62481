#pragma once
// The fixture files of a test binary: tests/data of its library, which the test target
// names through TESSALY_TEST_DATA.

#include <filesystem>
#include <string>

#include "testsupport/scratch_folder.h"

namespace testsupport {

#ifdef TESSALY_TEST_DATA
inline std::filesystem::path FixturePath(const std::string& name) { return std::filesystem::path(TESSALY_TEST_DATA) / name; }

// The whole file; throws std::runtime_error when it cannot be read.
inline std::string ReadFixture(const std::string& name) { return ScratchFolder::read(FixturePath(name)); }
#endif

}  // namespace testsupport
