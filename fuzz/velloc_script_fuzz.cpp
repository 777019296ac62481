// The stand-in engine compiles whatever script a description holds or includes: any bytes
// either compile or fail with the script's name, line and reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <as2_compiler.h>
#include <engine_error.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  velloc::ScriptNames names;
  try {
    velloc::CompileActionScript("fuzz.as", std::string_view(reinterpret_cast<const char*>(data), size), names);
  } catch (const velloc::CEngineError&) {
  }
  return 0;
}
