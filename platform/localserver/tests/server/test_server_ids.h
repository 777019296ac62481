#pragma once
// Classes and interfaces of the test server.

#include <win32/guid.h>

namespace test_server {

constexpr win32::CLSID kTestObject = win32::MakeGuid("{6F1C2A3B-0001-4C5D-9E8F-102030405060}");
constexpr win32::IID kITest = win32::MakeGuid("{6F1C2A3B-1001-4C5D-9E8F-102030405060}");
constexpr win32::CLSID kEventSource = win32::MakeGuid("{6F1C2A3B-0002-4C5D-9E8F-102030405060}");
constexpr win32::IID kIEventSource = win32::MakeGuid("{6F1C2A3B-1002-4C5D-9E8F-102030405060}");
constexpr win32::IID kITestEvents = win32::MakeGuid("{6F1C2A3B-2002-4C5D-9E8F-102030405060}");
// Registered by the tests, never served.
constexpr win32::CLSID kNotServed = win32::MakeGuid("{6F1C2A3B-0003-4C5D-9E8F-102030405060}");
constexpr win32::IID kIUnknown = win32::MakeGuid("{00000000-0000-0000-C000-000000000046}");

// Environment: a file that the server appends "<pid> <exit code>" to when it ends by itself.
constexpr const char* kExitLogVariable = "TEST_SERVER_EXIT_LOG";
// Environment: a file whose bytes the server writes raw after reading the first frame, and a
// file that gets whatever the client sends after that.
constexpr const char* kHostileVariable = "TEST_SERVER_HOSTILE";
constexpr const char* kHostileLogVariable = "TEST_SERVER_HOSTILE_LOG";

}  // namespace test_server
