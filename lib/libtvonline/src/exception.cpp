/*
 * Keeps the wide error text as UTF-8 in the exception.
 */
#include "libtvonline/exception.h"

#include <libpxonline/text_encoding.h>

namespace libtvonline {

CException::CException(const std::wstring& text) : text_(libpxonline::WideToUtf8(text)) {}

}  // namespace libtvonline
