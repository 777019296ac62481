#pragma once
// The one folder below which the quiz builder core makes every temporary folder and file.

#include <string>

namespace libLumbrel {

// The process-wide base folder, empty until someone sets it (the publishing path settings do).
std::wstring& TempBaseFolder();

// The base folder with a final separator; an empty base first becomes "Examora/" below the
// user's private temporary folder (kmtutils::GetTempFolder). The folder is made with mode
// 0700 when missing and used only when it is a real folder (not a link) owned by the user;
// otherwise, and when there is no temporary folder, the result is empty text.
std::wstring GetTempBaseFolder();

}  // namespace libLumbrel
