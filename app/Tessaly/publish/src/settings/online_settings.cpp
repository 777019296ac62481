/*
 * Keeps the online account's login, password, account address and service host between the
 * registry and memory. The host starts as the service's configured domain and may be replaced by a
 * translated text in the constructor, then by the registry in Load; both replacements must pass
 * IsServiceHost first. GetServiceUrl builds the HTTPS address from GetServiceHost. Save writes
 * back the login, password, flag and account address, while the host and the restricted domain are
 * only read.
 */
#include "publish/online_settings.h"

#include <libi18n/global_translator.h>
#include <libtvonline/account_url.h>
#include <kmtutils/reg_key.h>

#include "publish/settings_keys.h"
#include "publish/stored_password.h"

namespace publish {

namespace {

std::wstring Lower(const std::wstring& text)
{
  std::wstring lower = text;
  for (wchar_t& c : lower)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
  return lower;
}

bool IsHostCharacter(wchar_t c)
{
  // Expects text that went through Lower; capitals are refused here.
  return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
}

}  // namespace

bool IsServiceHost(const std::wstring& host)
{
  const std::wstring domain = Lower(libtvonline::GetOnlineServiceSettings().domain);
  const std::wstring name = Lower(host);
  if (domain.empty() || name.empty()) return false;
  for (const wchar_t c : name)
    if (!IsHostCharacter(c)) return false;
  if (name == domain) return true;
  const std::wstring suffix = L"." + domain;
  // The suffix starts with a dot so that only whole labels match. For the domain example.com,
  // eu.example.com passes, while badexample.com fails the comparison and eu..example.com fails on
  // the dot before the suffix.
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         name[name.size() - suffix.size() - 1] != L'.';
}

COnlineSettings::COnlineSettings() : host_(libtvonline::GetOnlineServiceSettings().domain)
{
  // A language file may name another host of the service, never one outside it: the
  // account's password is sent there.
  if (libi18n::HasTranslation(L"IDS_TVONLINE_HOST")) {
    const std::wstring host = libi18n::TranslateString(L"IDS_TVONLINE_HOST");
    if (IsServiceHost(host)) host_ = host;
  }
}

std::wstring COnlineSettings::GetServiceUrl() const { return L"https://" + GetServiceHost() + L"/restapi.php"; }

void COnlineSettings::Load()
{
  kmtutils::reg_key key;
  // A key that cannot be had gives the defaults below.
  key.Create(kmtutils::HKEY_CURRENT_USER, GetOnlineRegistryKey(), kmtutils::KEY_READ | kmtutils::KEY_WRITE);
  login_ = key.GetStringValue(L"OnlineLogin", L"");
  savePassword_ = key.GetDwordValue(L"OnlineSavePassword", savePassword_ ? 1 : 0) != 0;
  // With the flag off, password_ keeps whatever it held.
  if (savePassword_) password_ = ReadStoredPassword(key, L"OnlinePassword");
  accountUrl_ = key.GetStringValue(L"OnlineUrlTvo", L"");
  const std::wstring host = key.GetStringValue(L"Host", host_);
  // A refused registry host leaves the one the constructor chose.
  if (IsServiceHost(host)) host_ = host;
  restrictedDomain_ = key.GetStringValue(L"RestrictedDomain", restrictedDomain_);
  key.Close();
}

void COnlineSettings::Save()
{
  kmtutils::reg_key key;
  if (key.Create(kmtutils::HKEY_CURRENT_USER, GetOnlineRegistryKey(), kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0) return;
  key.SetStringValue(login_, L"OnlineLogin");
  // Without the flag no password may stay stored, sealed or not.
  if (savePassword_)
    WriteStoredPassword(key, L"OnlinePassword", password_);
  else
    key.SetStringValue(L"", L"OnlinePassword");
  key.SetDwordValue(savePassword_ ? 1 : 0, L"OnlineSavePassword");
  key.SetStringValue(accountUrl_, L"OnlineUrlTvo");
  key.Close();
}

}  // namespace publish
