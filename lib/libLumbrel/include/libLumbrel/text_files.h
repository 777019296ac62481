#pragma once
// Whole text files of the quiz builder: reading them as UTF-8, and repairing an XML file
// that holds characters XML cannot carry.

#include <string>

namespace libLumbrel {

// The whole file decoded as UTF-8, a leading byte-order mark dropped; empty text when the
// file cannot be read or is empty.
std::wstring ReadTextFile(const std::wstring& path);

// Drops every character XML 1.0 forbids (controls other than TAB, CR and LF, U+FFFE,
// U+FFFF, unpaired surrogates) and writes the rest back as UTF-8 without a byte-order mark,
// through a temporary file. A file that cannot be read is left as it is and gives false;
// false too when it cannot be written (it then stays as it was).
bool RemoveInvalidXmlCharacters(const std::wstring& path);

}  // namespace libLumbrel
