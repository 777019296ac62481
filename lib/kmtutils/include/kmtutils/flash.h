#pragma once
// Detection of the Flash Player control with a minimum major version, and the name under
// which a window hosts the control.

#include <string>

#include <localserver/object.h>

namespace kmtutils {

constexpr win32::CLSID CLSID_ShockwaveFlash = win32::MakeGuid("{D27CDB6E-AE6D-11CF-96B8-444553540000}");
constexpr win32::IID IID_IShockwaveFlash = win32::MakeGuid("{D27CDB6C-AE6D-11CF-96B8-444553540000}");
constexpr const wchar_t* kShockwaveFlashProgId = L"ShockwaveFlash.ShockwaveFlash";

// The control's "FlashVersion" (a 32-bit value whose high word, taken as signed, is the
// major version) is at least the minimum; false when the call fails.
bool IsFlashVersionAtLeast(const localserver::ObjectPtr& flash, int minimum);
// The control is created both by its class id and by its ProgID, and both instances report
// at least the minimum major version.
bool IsFlashPlayerInstalled(int minimum);
// The class id text of the control, or its ProgID when the text cannot be made.
std::wstring GetFlashControlId();

}  // namespace kmtutils
