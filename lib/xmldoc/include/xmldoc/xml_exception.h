#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace xmldoc {

// The exception of the XML document wrapper. It deliberately derives from no class: catch
// sites catch it by its own type and read its wide message.
class CXmlException {
public:
  explicit CXmlException(std::wstring message) : message_(std::move(message)) {}
  CXmlException(const CXmlException&) = default;
  CXmlException& operator=(const CXmlException&) = default;
  virtual ~CXmlException() = default;

  const std::wstring& GetMessage() const { return message_; }

  // "Failed HRESULT: 0x" and the code as unsigned lower-case hexadecimal, no leading zeros.
  static CXmlException FromHresult(std::int32_t hr);

private:
  std::wstring message_;
};

}  // namespace xmldoc
