#pragma once
// Reading and writing a password value of a settings key. Passwords are sealed through
// platform/secrets and stored as REG_BINARY; a plain REG_SZ text found in the value (written
// by hand or by an older program) is still read as the password, and the next save seals it.

#include <string>

#include <kmtutils/reg_key.h>

namespace publish {

std::wstring ReadStoredPassword(const kmtutils::reg_key& key, const wchar_t* name);
// False when nothing was written.
bool WriteStoredPassword(kmtutils::reg_key& key, const wchar_t* name, const std::wstring& password);

}  // namespace publish
