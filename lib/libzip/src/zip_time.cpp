/*
 * Fills a minizip entry's date in local time from a given moment; a path is first turned into its
 * last write time.
 */
#include "libzip/zip_time.h"

#include <ctime>

#include "libzip/unzipper.h"

namespace libzip {

void GetZipFileTime(zip_fileinfo& info, const wchar_t* path)
{
  std::time_t when = 0;
  // A null path or an unreadable time falls back to now.
  if (!path || !GetFileLastWriteTime(path, when)) when = std::time(nullptr);
  SetZipFileTime(info, when);
}

void SetZipFileTime(zip_fileinfo& info, std::time_t when)
{
  std::tm local{};
  localtime_r(&when, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  // minizip packs tmz_date only when dosDate is zero.
  info.dosDate = 0;
}

}  // namespace libzip
