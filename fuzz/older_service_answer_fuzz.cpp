// Answers of the older online service: any bytes give a result kind from the table, the values
// that kind promises, and nothing thrown.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "libpxonline/xml_parser.h"
#include "xerces_platform/initializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static xerces_platform::CInitializer xerces;
  libpxonline::CXmlParser parser;
  const std::int32_t kind = parser.Parse(std::vector<char>(data, data + size));
  if (kind < 0 || kind > 8) std::abort();
  if (size > libpxonline::kMaxServiceAnswerSize && kind != 0) std::abort();
  const auto expect_count = [](const std::vector<std::wstring>& values, std::size_t count) {
    if (values.size() != count) std::abort();
  };
  switch (kind) {
  case 1: expect_count(parser.GetError(), 2); break;
  case 5: expect_count(parser.GetRegistration(), 3); break;
  case 7: expect_count(parser.GetPlayer(), 3); break;
  case 8:
    if (parser.GetUploadErrorCode() == L"0") std::abort();
    break;
  default: break;
  }
  return 0;
}
