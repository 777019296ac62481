/*
 * Holds one FTP account, saves it to and loads it from a registry key, and formats it as an ftp
 * URL. Loading goes through Create like any other construction, and the password passes through
 * the stored-password helpers in both directions.
 */
#include "publish/ftp_account_settings.h"

#include <kmtutils/text.h>

#include "publish/stored_password.h"

namespace publish {

boost::shared_ptr<CFtpAccountSettings> CFtpAccountSettings::Create(const std::wstring& host, const std::wstring& path,
                                                                   const std::wstring& user,
                                                                   const std::wstring& password, std::int32_t port)
{
  auto account = boost::shared_ptr<CFtpAccountSettings>(new CFtpAccountSettings);
  account->host = host;
  account->path = path;
  account->user = user;
  account->password = password;
  account->port = port;
  return account;
}

bool CFtpAccountSettings::SaveToRegistry(kmtutils::reg_key& key) const
{
  // Writing stops at the first failure and gives false, but values written before it remain in the
  // key.
  return key.SetStringValue(host, L"Host") && key.SetStringValue(path, L"Path") && key.SetStringValue(user, L"User") &&
         WriteStoredPassword(key, L"Password", password) &&
         key.SetDwordValue(static_cast<kmtutils::DWORD>(port), L"Port");
}

boost::shared_ptr<CFtpAccountSettings> CFtpAccountSettings::LoadFromRegistry(const kmtutils::reg_key& key)
{
  // Keeps the low 16 bits so the port lies in 0 to 65535: a stored 65557 is read as 21.
  const auto port = static_cast<std::int32_t>(key.GetDwordValue(L"Port", kDefaultFtpPort) & 0xFFFFu);
  return Create(key.GetStringValue(L"Host", L""), key.GetStringValue(L"Path", L""), key.GetStringValue(L"User", L""),
                ReadStoredPassword(key, L"Password"), port);
}

std::wstring CFtpAccountSettings::GetUrl(bool includePassword) const
{
  std::wstring url = L"ftp://";
  if (!user.empty()) {
    url += user;
    if (includePassword && !password.empty()) url += L":" + password;
    url += L"@";
  }
  url += host;
  if (port != kDefaultFtpPort) url += L":" + kmtutils::IntToWString(port);
  url += L"/";
  // One leading slash is dropped because the separator was just added: both "/a" and "a" end in
  // "/a".
  url += !path.empty() && path.front() == L'/' ? path.substr(1) : path;
  return url;
}

}  // namespace publish
