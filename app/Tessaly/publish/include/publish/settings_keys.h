#pragma once
// Where the program keeps its settings in the registry. Every key is built from the product
// key, "Software\Torvane\Free Examora 6", which lies below HKEY_CURRENT_USER for the user's
// settings and below HKEY_LOCAL_MACHINE for what the installation writes.

#include <string>

namespace publish {

// The product key itself.
std::wstring GetAppRegistryKey();
// The product key + "\Publish": the values of the settings object.
std::wstring GetPublishRegistryKey();
// The product key + "\Options": the account, recipient and folder lists, the presets.
std::wstring GetOptionsRegistryKey();
// The product key + "\Publish\Online".
std::wstring GetOnlineRegistryKey();
// The product key + "\Publish\Compression".
std::wstring GetCompressionRegistryKey();
// The product key + "\Update".
std::wstring GetUpdateRegistryKey();
// "Software\Torvane\": the maker's key alone, with its final separator.
std::wstring GetMakerRegistryKey();

}  // namespace publish
