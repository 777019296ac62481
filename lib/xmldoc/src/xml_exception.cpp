#include "xmldoc/xml_exception.h"

#include "kmtutils/text.h"

namespace xmldoc {

CXmlException CXmlException::FromHresult(std::int32_t hr)
{
  return CXmlException(L"Failed HRESULT: 0x" + kmtutils::ToHexWString(static_cast<std::uint32_t>(hr)));
}

}  // namespace xmldoc
