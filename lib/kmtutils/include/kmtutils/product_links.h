#pragma once
// The installation's identity on the web links to the maker's pages, and product names.

#include <string>

#include "kmtutils/product_registry.h"
#include "kmtutils/resources.h"

namespace kmtutils {

// The fixed word that names this edition to the maker's web site.
constexpr wchar_t kEditionCode[] = L"examorafree";

// The URL with the parameter "uid" = edition code ";" the module's file version ";" the
// default value of the machine-wide key product_key + "\UID" (empty when missing).
std::wstring AppendUidParameter(const std::wstring& url, HMODULE module, const std::wstring& product_key,
                                const std::wstring& edition_code);
// The same for this program and edition.
std::wstring AppendProductUidParameter(const std::wstring& url);

}  // namespace kmtutils
