#pragma once
// Finds the message keys that the program's sources hand to the translator, for the check
// that the language file holds every one of them.
//
// A key is a wide string literal that is either shaped like a message id (L"IDS_..." or
// L"IDC_...", upper case, digits and underscores) or passed straight to TranslateString or
// HasTranslation. Keys put together from pieces cannot be found, so the code never does that.

#include <filesystem>
#include <map>
#include <string>

namespace libi18n_tests {

// Key to the first place it was found ("lib/x/src/y.cpp:12").
using KeyUses = std::map<std::string, std::string>;

// The keys in one source text; where names the text in the result.
void ScanKeys(const std::string& text, const std::string& where, KeyUses& keys);

// The keys in every .h and .cpp file below root's lib, platform, app and outside folders,
// leaving out tests folders.
KeyUses ScanSourceTree(const std::filesystem::path& root);

}  // namespace libi18n_tests
