#include "libtvonline/account_url.h"

#include <kmtutils/module_version.h>
#include <kmtutils/product_links.h>
#include <kmtutils/resources.h>
#include <kmtutils/text.h>

#include <locale>
#include <mutex>
#include <regex>

namespace libtvonline {

namespace {

const wchar_t kDefaultDomain[] = L"torvaneonline.com";
const wchar_t kDefaultInfoPage[] = L"https://www.torvaneonline.com/";
const std::wstring kSecureScheme = L"https://";
const std::wstring kPlainScheme = L"http://";

std::mutex settings_mutex;
OnlineServiceSettings settings{kDefaultDomain, kDefaultInfoPage};

std::wstring EscapeForRegex(const std::wstring& text)
{
  static const std::wstring kSpecial = L"\\^$.|?*+()[]{}";
  std::wstring escaped;
  for (const wchar_t c : text) {
    if (kSpecial.find(c) != std::wstring::npos) escaped += L'\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

OnlineServiceSettings GetOnlineServiceSettings()
{
  const std::lock_guard<std::mutex> lock(settings_mutex);
  return settings;
}

void SetOnlineServiceSettings(const OnlineServiceSettings& value)
{
  const std::lock_guard<std::mutex> lock(settings_mutex);
  settings = value;
}

void ResetOnlineServiceSettings()
{
  // Takes no lock itself: SetOnlineServiceSettings locks the mutex, which is not recursive.
  SetOnlineServiceSettings({kDefaultDomain, kDefaultInfoPage});
}

std::wstring NormalizeAccountUrl(const std::wstring& text)
{
  const std::locale locale;
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(text[begin], locale)) ++begin;
  while (end > begin && std::isspace(text[end - 1], locale)) --end;
  std::wstring url = kmtutils::ToLower(text.substr(begin, end - begin));
  if (url.starts_with(kPlainScheme))
    url.replace(0, kPlainScheme.size(), kSecureScheme);
  else if (url.find(kSecureScheme) == std::wstring::npos)
    url.insert(0, kSecureScheme);
  return url;
}

std::wstring ExtractUrlHost(const std::wstring& url)
{
  static const std::wregex kHost(LR"((?:https?:\/\/)?([^\/]+)(?:\/.*)?)", std::regex::ECMAScript);
  std::wsmatch match;
  if (!std::regex_match(url, match, kHost)) return {};
  return match[1].str();
}

bool IsValidAccountUrl(const std::wstring& url)
{
  const std::wstring domain = GetOnlineServiceSettings().domain;
  const std::wstring host = ExtractUrlHost(url);
  if (!domain.empty() && host.find(L"." + domain) != std::wstring::npos) {
    const std::wregex hosted(LR"(https:\/\/[A-Za-z0-9-]+\.)" + EscapeForRegex(domain) + LR"(\/?)",
                             std::regex::ECMAScript);
    return std::regex_match(url, hosted);
  }
  static const std::wregex kOwnHost(LR"(https:\/\/[^\/]+\/?)", std::regex::ECMAScript);
  return std::regex_match(url, kOwnHost);
}

std::wstring MakeOnlineServiceUrl(const std::wstring& account_url)
{
  return kSecureScheme + ExtractUrlHost(account_url) + L"/restapi.php";
}

std::wstring MakeOnlineProductId()
{
  const kmtutils::CModuleVersion version(kmtutils::GetProgramModule());
  return std::wstring(kmtutils::kEditionCode) + L";" + version.GetFileVersion();
}

}  // namespace libtvonline
