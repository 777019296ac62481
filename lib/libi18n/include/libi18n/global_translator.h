#pragma once
// The process-wide translator that start-up installs and every window reads its texts from.
//
// A key reaches the translator as a string literal (L"IDS_...") so that the language-file
// check of the tests finds it in the sources; never build a key from pieces.

#include <string>

#include <boost/shared_ptr.hpp>

namespace libi18n {

class CMessageTranslator;

// Replaces the installed translator (an empty pointer removes it).
void SetGlobalTranslator(const boost::shared_ptr<CMessageTranslator>& translator);

// The installed translator's text for the key; empty for an unknown key or when none is installed.
std::wstring TranslateString(const std::wstring& key);
// Whether the installed translator knows the key; false when none is installed.
bool HasTranslation(const std::wstring& key);

}  // namespace libi18n
