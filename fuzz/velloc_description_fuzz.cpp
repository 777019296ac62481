// The stand-in engine reads whatever description file it is given: any bytes either compile
// or fail with the engine's error naming the element and line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <xerces_platform/initializer.h>

#include <description_reader.h>
#include <engine_error.h>
#include <movie_compiler.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static xerces_platform::CInitializer xerces;
  try {
    const velloc::MovieDescription movie =
        velloc::ReadDescription(std::string_view(reinterpret_cast<const char*>(data), size), velloc::ReadOptions{});
    // No resource folder: a description that names files fails on them like a missing file.
    velloc::CompileMovie(movie, "/nonexistent");
  } catch (const velloc::CEngineError&) {
  }
  return 0;
}
