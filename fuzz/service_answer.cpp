// Answers of the online service come from the network: any bytes either read as an answer,
// whose listing then converts or fails as a whole, or throw the binding's exception.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <libtvonline/exception.h>
#include <libtvonline/service_answer.h>
#include <libtvonline/storage_answer.h>
#include <xerces_platform/initializer.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const xerces_platform::CInitializer xerces;
  try {
    const auto answer =
        libtvonline::ReadTorvaneOnlineService(std::string_view(reinterpret_cast<const char*>(data), size));
    if (answer->storage()) libtvonline::MakeResourceList(*answer->storage());
  } catch (const xml_schema::exception&) {
  } catch (const libtvonline::CException&) {
  }
  return 0;
}
