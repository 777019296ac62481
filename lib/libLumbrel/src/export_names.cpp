/*
 * Builds the names and paths of exported assets: a prefix by kind, a suffix from time, tick and
 * counter, and an extension taken from the source name once it passes a check.
 */
#include "libLumbrel/export_names.h"

#include <stdexcept>

#include "kmtutils/paths.h"

namespace libLumbrel {

const wchar_t* GetExportNamePrefix(AssetKind kind)
{
  switch (kind) {
    case AssetKind::Images: return L"img_";
    case AssetKind::Fonts: return L"font_";
    case AssetKind::Sounds: return L"quizsnd_";
    case AssetKind::Videos: return L"quizvideo_";
    case AssetKind::Equations: return L"quizeq_";
    case AssetKind::Flashes: return L"flash_";
  }
  throw std::invalid_argument("unknown asset kind");
}

// The numbers are not padded, so minute 7 is written as 7. The counter keeps names of one second
// apart.
std::wstring MakeUniqueSuffix(const kmtutils::SystemTime& time, std::uint32_t tick, std::uint32_t counter)
{
  return std::to_wstring(time.year) + std::to_wstring(time.month) + std::to_wstring(time.day) + L"_" +
         std::to_wstring(time.hour) + L"_" + std::to_wstring(time.minute) + L"_" + std::to_wstring(time.second) +
         L"_" + std::to_wstring(tick) + L"_" + std::to_wstring(counter);
}

// Looks for the dot only after the last slash of either kind: "media/clip.MP4" gives "MP4", and
// "a.b/clip" gives nothing. An extension longer than 10 characters, or with anything but ASCII
// letters and digits, is dropped whole.
std::wstring GetSafeSourceExtension(const std::wstring& source)
{
  const auto slash = source.find_last_of(L"/\\");
  const std::wstring name = slash == std::wstring::npos ? source : source.substr(slash + 1);
  const auto dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return {};
  std::wstring extension = name.substr(dot + 1);
  if (extension.empty() || extension.size() > 10) return {};
  for (wchar_t c : extension) {
    const bool ascii_alnum = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    if (!ascii_alnum) return {};
  }
  return extension;
}

std::wstring MakeAssetFilePath(const std::wstring& folder, const std::wstring& exportName, const std::wstring& source)
{
  return kmtutils::AddTrailingSlash(folder) + exportName + L"." + GetSafeSourceExtension(source);
}

}  // namespace libLumbrel
