#pragma once
// VlocSvr's command line and its keys in the machine hive.

#include <string>

#include <registry_store/store.h>

namespace vlocsvr {

enum class ServerCommand { Serve, Register, Unregister };

// Scans the command line for '-' and '/'; after each, the whole rest of the line is compared,
// ignoring case, with "UnregServer", then "RegServer". Anything else serves.
ServerCommand ParseCommandLine(const std::wstring& line);

// Writes the AppID and the three classes with `program` (absolute) as their local server;
// answers a Win32 error code.
registry_store::LONG RegisterServer(const std::wstring& program);
// Removes what RegisterServer wrote; the "AppID" and "CLSID" parents stay.
registry_store::LONG UnregisterServer();

}  // namespace vlocsvr
