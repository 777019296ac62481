/*
 * Supplies the texts of the update dialogs by looking up a string key in the global translator at
 * each call; no text is kept here. Texts that may name the product pass through WithProduct, the
 * others come straight from TextOrKey.
 */
#include "libupdate/translated_messages_update.h"

#include <kmtutils/placeholders.h>
#include <libi18n/global_translator.h>

namespace libupdate {
namespace {

// A key without a translation is returned as it stands, so the user would see IDS_UPDATE_ERROR,
// say, rather than an empty line.
std::wstring TextOrKey(const wchar_t* key)
{
  return libi18n::HasTranslation(key) ? libi18n::TranslateString(key) : std::wstring(key);
}

}  // namespace

std::wstring CMessagesUpdate::WithProduct(const wchar_t* key) const
{
  // The lookup comes first because the placeholder sits in the translated text: with Foo as the
  // product, "{PRODUCT} is up to date" becomes "Foo is up to date".
  std::wstring text = TextOrKey(key);
  return kmtutils::ReplacePlaceholders(text, {{L"{PRODUCT}", product_}});
}

std::wstring CMessagesUpdate::GetChecking() const { return TextOrKey(L"IDS_UPDATE_CHECKING"); }
std::wstring CMessagesUpdate::GetNotAvailable() const { return WithProduct(L"IDS_UPDATE_NOT_AVAILABLE"); }
std::wstring CMessagesUpdate::GetLastVersionInstalled() const
{
  return WithProduct(L"IDS_UPDATE_LAST_VERSION_INSTALLED");
}
std::wstring CMessagesUpdate::GetAvailable() const { return WithProduct(L"IDS_UPDATE_AVAILABLE"); }
std::wstring CMessagesUpdate::GetStartCheck() const { return TextOrKey(L"IDS_UPDATE_START_CHECK"); }
std::wstring CMessagesUpdate::GetDownload() const { return TextOrKey(L"IDS_UPDATE_DOWNLOAD"); }
std::wstring CMessagesUpdate::GetEveryday() const { return TextOrKey(L"IDS_UPDATE_EVERYDAY"); }
std::wstring CMessagesUpdate::GetEveryWeek() const { return TextOrKey(L"IDS_UPDATE_EVERY_WEEK"); }
std::wstring CMessagesUpdate::GetEvery2Weeks() const { return TextOrKey(L"IDS_UPDATE_EVERY_2WEEKS"); }
std::wstring CMessagesUpdate::GetEveryMonth() const { return TextOrKey(L"IDS_UPDATE_EVERY_MONTH"); }
std::wstring CMessagesUpdate::GetNever() const { return TextOrKey(L"IDS_UPDATE_NEVER"); }
std::wstring CMessagesUpdate::GetPressCheck() const { return TextOrKey(L"IDS_UPDATE_PRESS_CHECK"); }
std::wstring CMessagesUpdate::GetError() const { return TextOrKey(L"IDS_UPDATE_ERROR"); }
std::wstring CMessagesUpdate::GetOffline() const { return TextOrKey(L"IDS_UPDATE_OFFLINE"); }

}  // namespace libupdate
