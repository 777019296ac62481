#pragma once
// Passwords kept in settings. Every stored password goes through these two calls: the text
// is encrypted with AES-256-GCM under a random key of the user's own, kept in a 0600 file
// under $XDG_CONFIG_HOME/torvane/, and the sealed blob is stored as a REG_BINARY value.
// The blob's layout belongs to this layer alone; callers only ever see the text.

#include <string>

#include <registry_store/store.h>

namespace secrets {

// Seals the text and writes it as the named value of the key (which needs KEY_SET_VALUE).
// Makes the user's key on first use. False when nothing was written.
bool WriteProtectedString(const registry_store::HKEY& key, const wchar_t* name, const std::wstring& secret);

// The text sealed in the named value. A missing value, one of another type or version, one
// that does not open with the user's key (altered, or sealed under another key) and a
// missing key file all read as no password: an empty text.
std::wstring ReadProtectedString(const registry_store::HKEY& key, const wchar_t* name);

// $XDG_CONFIG_HOME/torvane/secrets.key ($HOME/.config when the variable is unset).
std::string KeyFilePath();

}  // namespace secrets
