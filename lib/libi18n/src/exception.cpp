/*
 * Converts the message to UTF-8 once, so what() only returns the stored text.
 */
#include "libi18n/exception.h"

#include "kmtutils/encoding.h"

namespace libi18n {

CException::CException(const std::wstring& message) : what_(kmtutils::WStringToUtf8(message)) {}

const char* CException::what() const noexcept { return what_.c_str(); }

}  // namespace libi18n
