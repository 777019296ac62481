#pragma once
// The translated message boxes shared by the publish, online, LMS and start-up checks. Each
// takes its text from an installed catalogue, fills its placeholders in one pass (a value is
// never searched for further placeholders) and shows it with the installed caption. Each
// returns the button pressed; a box whose catalogue is not installed throws
// std::logic_error "Messages are not initialized" and shows nothing.

#include <cstdint>
#include <string>

#include "ui/owner_window.h"

namespace pyxtal_commons {

using ui::HWND;

// Plain boxes with the installed caption.
int ShowMessage(HWND owner, const std::wstring& text, unsigned type);
int ShowWarning(HWND owner, const std::wstring& text);  // MB_ICONWARNING
int ShowError(HWND owner, const std::wstring& text);    // MB_ICONERROR

// The text with "{MIN}" and "{MAX}" filled in.
std::wstring FormatMinMax(const std::wstring& text, const std::wstring& min, const std::wstring& max);

// Publish-dialog checks: warnings.
int ShowWidthIsInvalid(HWND owner, std::uint32_t min, std::uint32_t max);
int ShowHeightIsInvalid(HWND owner, std::uint32_t min, std::uint32_t max);
int ShowFrameRateIsInvalid(HWND owner, std::uint32_t min, std::uint32_t max);
int ShowSpecifyFileName(HWND owner);
int ShowSpecifyFolder(HWND owner);
int ShowSpecifyFtp(HWND owner);

// Start-up checks. The Flash question is a yes/no box: IDYES or IDNO.
int AskComponentCheckFlashLaunch(HWND owner, const std::wstring& product, std::int32_t version);
int ShowComponentCheckReinstall(HWND owner, const std::wstring& components, const std::wstring& product,
                                bool closePowerPoint);

// Online service. "{CODE}" of the network error is the code, a blank and the description in
// parentheses.
int ShowOnlineNetworkError(HWND owner, std::int32_t code, const std::wstring& description);
int ShowOnlineServerError(HWND owner, std::uint32_t code, const std::wstring& message);
int ShowOnlineBadLoginPasswordUrl(HWND owner);
int ShowOnlineBadUrl(HWND owner);                       // information box
int AskOnlineUpdateAccountSubscription(HWND owner);     // IDYES or IDNO
int ShowOnlineErrorEmptyName(HWND owner);
int ShowOnlinePermissionsRewrite(HWND owner);
int AskOnlineResourceExists(HWND owner, const std::wstring& name);  // IDOK or IDCANCEL

// LMS title checks: warnings.
int ShowCourseTitleEmpty(HWND owner);
int ShowLessonTitleEmpty(HWND owner);

}  // namespace pyxtal_commons
