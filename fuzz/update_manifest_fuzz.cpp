// The update manifest comes from a server over the network: evaluating any bytes ends in a
// status, never in an exception or a crash, and only an offer carries a version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <libupdate/update_query.h>
#include <xerces_platform/initializer.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static xerces_platform::CInitializer xerces;
  const std::string body(reinterpret_cast<const char*>(data), size);
  libupdate::CUpdateQuery query;
  for (const bool differs : {false, true}) {
    libupdate::CCheckUpdatesResult result;
    query.EvaluateManifest(body, result, differs, L"7");
    const int status = result.GetStatus();
    if (status != 1 && status != 2 && status != 3 && status != 5) std::abort();
    if ((status == 2 || status == 5) && !(result.GetVersion().empty() && result.GetUrl().empty())) std::abort();
  }
  return 0;
}
