// Saving a retitled quiz rewrites the root element of a quiz.xml that came from anywhere: any
// bytes are either refused with the save error or get the title, and then setting the same
// title again changes nothing and another title changes only the value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <libLumbrel/quiz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string index(reinterpret_cast<const char*>(data), size);
  const std::wstring title = L"T & \"x\" <\u00e9>";
  std::string titled;
  try {
    titled = libLumbrel::SetIndexTitle(index, title);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (libLumbrel::SetIndexTitle(titled, title) != titled) std::abort();
  if (libLumbrel::SetIndexTitle(libLumbrel::SetIndexTitle(titled, L"y"), title) != titled) std::abort();
  return 0;
}
