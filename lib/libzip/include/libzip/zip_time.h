#pragma once

#include <minizip/zip.h>

#include <ctime>

namespace libzip {

// Stamps an archive member: the date and time fields of `info` (month from 0, full year)
// from the file's last-write time in local time, or from the current local time when
// `path` is null or the file cannot be found. dosDate is set to 0 so minizip uses them.
void GetZipFileTime(zip_fileinfo& info, const wchar_t* path);
// The same fields from a time, in local time.
void SetZipFileTime(zip_fileinfo& info, std::time_t when);

}  // namespace libzip
