#pragma once
// Where publishing keeps its settings in the registry.

#include <string>

namespace publish {

// The application key below HKEY_CURRENT_USER (and, for the installation, HKEY_LOCAL_MACHINE):
// "Software\Torvane\Free Examora 6".
std::wstring GetApplicationKey();
// The application key + "\Options", the parent of the account, recipient and folder lists.
std::wstring GetOptionsKey();
// The application key + "\Publish\Online".
std::wstring GetOnlineKey();

}  // namespace publish
