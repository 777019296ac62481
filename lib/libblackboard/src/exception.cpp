/*
 * Encodes the wide message to UTF-8 once, at construction, and decodes it afresh on each GetText
 * call.
 */
#include "libblackboard/exception.h"

#include "kmtutils/unicode.h"

namespace libblackboard {

CException::CException(const std::wstring& message) : message_(kmtutils::EncodeUtf8(message)) {}

const char* CException::what() const noexcept { return message_.c_str(); }

std::wstring CException::GetText() const { return kmtutils::DecodeUtf8(message_); }

}  // namespace libblackboard
