// The small XML tree reads movie payloads and online-service answers: any text either fails
// (false, or CXmlException for a refused document) and leaves no root, or gives a tree whose
// written form loads again and writes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <kmtutils/unicode.h>
#include <xerces_platform/initializer.h>
#include <xmldoc/xml_document.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const xerces_platform::CInitializer xerces;
  const std::wstring text = kmtutils::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const bool preserveWhiteSpace : {false, true}) {
    const auto document = xmldoc::CXmlDocument::Create(preserveWhiteSpace);
    bool loaded = false;
    try {
      loaded = document->LoadXml(text);
    } catch (const xmldoc::CXmlException&) {
    }
    if (loaded != document->HasRootNode()) std::abort();
    if (!loaded) continue;
    std::wstring written;
    try {
      written = document->GetXml(true);
    } catch (const xmldoc::CXmlException&) {
      continue;
    }
    const auto again = xmldoc::CXmlDocument::Create(preserveWhiteSpace);
    if (!again->LoadXml(written)) std::abort();
    if (again->GetXml(true) != written) std::abort();
  }
  return 0;
}
