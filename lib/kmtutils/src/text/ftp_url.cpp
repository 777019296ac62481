/*
 * Splits an FTP address, given as a URL, a bare host or a bare folder, into user, password, host,
 * port and folder, with flags for the parts that were present. Parse does the work on text that
 * starts with the scheme and does not reset old fields. ParseHostText and ParseFolderText clear
 * first and also handle text without the scheme.
 */
#include "kmtutils/ftp_url.h"

#include "kmtutils/text.h"

namespace kmtutils {

void CFtpUrl::Clear() { *this = CFtpUrl(); }

bool CFtpUrl::Parse(const std::wstring& text)
{
  std::wstring rest = ReplaceAll(text, L"\\", L"/");
  if (ToLower(rest.substr(0, 6)) != L"ftp://") return false;
  rest.erase(0, 6);

  // The folder is cut off first, so '@' and ':' inside it are not taken for credentials or a port.
  const auto slash = rest.find(L'/');
  if (slash != std::wstring::npos) {
    folder_ = NormalizeFolder(rest.substr(slash + 1));
    if (!folder_.empty()) has_folder_ = true;
    rest.erase(slash);
  }

  const auto at = rest.find(L'@');
  if (at != std::wstring::npos) {
    const std::wstring credentials = rest.substr(0, at);
    rest.erase(0, at + 1);
    const auto colon = credentials.find(L':');
    if (colon == std::wstring::npos) {
      if (!credentials.empty()) {
        user_ = credentials;
        has_user_ = true;
      }
    } else if (colon > 0) {
      user_ = credentials.substr(0, colon);
      password_ = credentials.substr(colon + 1);
      has_user_ = true;
      has_password_ = true;
    }
  }

  const auto colon = rest.find(L':');
  if (colon != std::wstring::npos) {
    const std::wstring port = rest.substr(colon + 1);
    rest.erase(colon);
    if (!port.empty()) {
      bool trailing = true;
      const std::int32_t value = ToInt(port, &trailing);
      // Only a real TCP port counts; anything else keeps the default and no port flag.
      if (!trailing && value >= 1 && value <= 65535) {
        port_ = static_cast<std::uint16_t>(value);
        has_port_ = true;
      }
    }
  }
  host_ = rest;
  if (!host_.empty()) has_host_ = true;
  return true;
}

void CFtpUrl::ParseHostText(const std::wstring& text)
{
  Clear();
  if (text.empty()) return;
  // Parse tests the scheme before it sets a field, so a failed first try leaves nothing behind.
  if (!Parse(text)) Parse(L"ftp://" + text);
}

void CFtpUrl::ParseFolderText(const std::wstring& text)
{
  Clear();
  if (text.empty()) return;
  if (!Parse(text)) {
    // The flag is set even if the folder normalizes to nothing, so "/" counts as a given root
    // folder.
    folder_ = NormalizeFolder(text);
    has_folder_ = true;
  } else if (has_host_ && !has_folder_) {
    has_folder_ = true;
  }
}

std::wstring CFtpUrl::NormalizeFolder(const std::wstring& text)
{
  std::wstring folder = ReplaceAll(text, L"\\", L"/");
  // One pass does not collapse a longer run of slashes: "a///b" becomes "a//b" and only then
  // "a/b".
  for (std::wstring previous; previous != folder;) {
    previous = folder;
    folder = ReplaceAll(folder, L"//", L"/");
  }
  if (!folder.empty() && folder.front() == L'/') folder.erase(0, 1);
  if (!folder.empty() && folder.back() == L'/') folder.pop_back();
  return folder;
}

}  // namespace kmtutils
