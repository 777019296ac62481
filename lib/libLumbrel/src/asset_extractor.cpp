#include "libLumbrel/asset_extractor.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "kmtutils/file_data.h"
#include "kmtutils/temporary_folder.h"
#include "libLumbrel/export_names.h"
#include "libLumbrel/quiz_archive.h"
#include "libLumbrel/temp_base_folder.h"
#include "libzip/member_names.h"
#include "native_path.h"

namespace libLumbrel {

namespace {

// A playlist names other files, which a converter would read into the published movie.
bool IsPlaylist(const std::wstring& source)
{
  std::wstring extension = GetSafeSourceExtension(source);
  for (wchar_t& c : extension)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return extension == L"m3u" || extension == L"m3u8" || extension == L"hls" || extension == L"ffconcat";
}

}  // namespace

void CAssetExtractor::Extract(const std::wstring& source, const std::wstring& destination)
{
  if (!archive_) throw std::logic_error("quiz archive is not set");
  // The source comes from the quiz file: only a name that is safe to unpack may be looked up.
  if (source.empty() || !libzip::IsSafeMemberName(source) || IsPlaylist(source) || !archive_->HasFile(source)) {
    throw std::runtime_error("asset source does not exist");
  }
  kmtutils::temporary_folder folder;
  folder.CreateUnique(GetTempBaseFolder(), L"asset", L"tmp", 10000);
  const std::wstring extracted = archive_->GetFile(source)->Extract(folder.GetPath(), MaxMediaMemberSize());
  // The unpacked file is whole and ours: moving it replaces the destination at once, without
  // a second write and flush of every asset. Across file systems it is copied.
  std::error_code error;
  std::filesystem::rename(NativePath(extracted), NativePath(destination), error);
  if (error && !kmtutils::CopyFileReplacing(extracted, destination))
    throw std::runtime_error("could not copy asset file");
}

}  // namespace libLumbrel
