/*
 * Supplies the message catalogues from the global translator. Each getter hands a fixed key to
 * TextOrKey, which looks it up at the time of the call; nothing is cached, so a translator
 * installed later changes the next text returned. Placeholders are still in the texts when they
 * leave here, and the code that shows the box fills them in.
 */
#include "pyxtal_commons/translated_catalogues.h"

#include "libi18n/global_translator.h"

namespace pyxtal_commons {

namespace {

// The key stands in for a text the language file lacks: a box that names its key tells the
// user and the translator more than an empty one.
std::wstring TextOrKey(const wchar_t* key)
{
  // This also covers the time before a translator is installed, when HasTranslation is false and
  // the key comes back.
  return libi18n::HasTranslation(key) ? libi18n::TranslateString(key) : std::wstring(key);
}

}  // namespace

// The prefix belongs to the key and varies between IDC_ and IDS_ within one catalogue. A mistyped
// key raises no error: the box just shows the key.
std::wstring CMessagesCommon::GetComponentCheckReinstall() { return TextOrKey(L"IDC_COMPONENT_CHECK_REINSTALL"); }
std::wstring CMessagesCommon::GetComponentCheckReinstallClosePowerPoint()
{
  return TextOrKey(L"IDC_COMPONENT_CHECK_REINSTALL_CLOSE_POWER_POINT");
}
std::wstring CMessagesCommon::GetComponentCheckFlash() { return TextOrKey(L"IDC_COMPONENT_CHECK_FLASH"); }
std::wstring CMessagesCommon::GetComponentCheckFlashLaunch() { return TextOrKey(L"IDC_COMPONENT_CHECK_FLASH_LAUNCH"); }
std::wstring CMessagesCommon::GetErrorCreatingFolder() { return TextOrKey(L"IDS_ERROR_CREATING_FOLDER"); }
// The width, height and frame rate texts are filled with {MIN} and {MAX}, so a translation has to
// keep both markers to show the limits.
std::wstring CMessagesCommon::GetWidthIsInvalid() { return TextOrKey(L"IDS_WIDTH_IS_INVALID"); }
std::wstring CMessagesCommon::GetHeightIsInvalid() { return TextOrKey(L"IDS_HEIGHT_IS_INVALID"); }
std::wstring CMessagesCommon::GetFrameRateIsInvalid() { return TextOrKey(L"IDS_FRAME_RATE_IS_INVALID"); }
std::wstring CMessagesCommon::GetSpecifyFileName() { return TextOrKey(L"IDS_SPECIFY_FILE_NAME"); }
std::wstring CMessagesCommon::GetSpecifyFolder() { return TextOrKey(L"IDS_SPECIFY_FOLDER"); }
std::wstring CMessagesCommon::GetSpecifyFtp() { return TextOrKey(L"IDS_SPECIFY_FTP"); }
std::wstring CMessagesCommon::GetLongFilePath() { return TextOrKey(L"IDS_LONG_FILE_PATH"); }
// Here {CODE} receives the number and the description together, while the server error text gets
// {CODE} and {MESSAGE} apart.
std::wstring CMessagesCommon::GetOnlineNetworkError() { return TextOrKey(L"IDC_ONLINE_NETWORK_ERROR"); }
std::wstring CMessagesCommon::GetOnlineBadLoginPassword() { return TextOrKey(L"IDC_ONLINE_BAD_LOGIN_PASSWORD"); }
std::wstring CMessagesCommon::GetOnlineServerError() { return TextOrKey(L"IDC_ONLINE_SERVER_ERROR"); }

std::wstring CMessagesOnline::GetOnlineBadLoginPasswordUrl() { return TextOrKey(L"IDC_ONLINE_BAD_LOGIN_PASSWORD_URL"); }
std::wstring CMessagesOnline::GetOnlineBadUrl() { return TextOrKey(L"IDC_ONLINE_BAD_URL"); }
std::wstring CMessagesOnline::GetOnlineUpdateAccountSubscription()
{
  return TextOrKey(L"IDS_ONLINE_UPDATE_ACCOUNT_SUBSCRIPTION");
}
std::wstring CMessagesOnline::GetOnlineErrorEmptyName() { return TextOrKey(L"IDC_ONLINE_ERROR_EMPTY_NAME"); }
std::wstring CMessagesOnline::GetOnlinePermissionsRewrite() { return TextOrKey(L"IDC_ONLINE_PERMISSIONS_REWRITE"); }
std::wstring CMessagesOnline::GetOnlineErrorResourceExists() { return TextOrKey(L"IDC_ONLINE_ERROR_RESOURCE_EXISTS"); }

std::wstring CMessagesLms::GetCourseTitleEmpty() { return TextOrKey(L"IDC_COURSE_TITLE_EMPTY"); }
std::wstring CMessagesLms::GetLessonTitleEmpty() { return TextOrKey(L"IDC_LESSON_TITLE_EMPTY"); }

}  // namespace pyxtal_commons
