// The quiz properties file travels inside quiz archives: any bytes, with and without
// validation, either give the properties, which then write, or fail with the binding's
// exceptions.
#include <cstddef>
#include <cstdint>
#include <string>

#include <quizxml/properties_document.h>
#include <xerces_platform/initializer.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const xerces_platform::CInitializer xerces;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const xml_schema::flags flags : {xml_schema::flags(0), xml_schema::flags(xml_schema::flags::dont_validate)}) {
    try {
      const auto properties = propsxml::ParseQuizProperties(bytes, flags);
      propsxml::SerializeQuizProperties(*properties);
    } catch (const xml_schema::exception&) {
    }
  }
  return 0;
}
