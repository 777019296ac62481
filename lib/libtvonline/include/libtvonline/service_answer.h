#pragma once
// Reading the service's answers: the root TorvaneOnlineService of the tvonline binding.

#include <memory>
#include <string_view>

#include "tvonline/tvonline.h"

namespace libtvonline {

// The namespace of every element of an answer.
inline constexpr wchar_t kServiceNamespace[] = L"http://www.torvane.com/online/service";

// Reads one answer without validation, tolerantly: children in any order, unknown children
// (and known names in no namespace) skipped, the first of each single child kept. A document
// that is not well-formed, carries a DOCTYPE, has another root, lacks a required element or
// attribute, or names an unknown or unrelated type with xsi:type throws an exception of the
// binding's family (xml_schema::exception). Xerces must be running (dont_initialize).
// Answers are read only through here: the binding's own stream and URI overloads parse with
// the runtime's parser, which would accept a DOCTYPE.
std::unique_ptr<tvonline::CT_TvoService> ReadTorvaneOnlineService(std::string_view bytes);

}  // namespace libtvonline
