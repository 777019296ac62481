/*
 * Two compile-time GUIDs, for a class and an interface, differing only in the last byte.
 */
#pragma once

#include <win32/guid.h>

constexpr win32::CLSID kEchoClass = win32::MakeGuid("{5B0E7D1C-3A2F-4E6B-8C9D-0A1B2C3D4E5F}");
constexpr win32::IID kIEcho = win32::MakeGuid("{5B0E7D1C-3A2F-4E6B-8C9D-0A1B2C3D4E60}");
