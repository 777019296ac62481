// ZIP archives come from anyone (quiz files, templates, downloads): any bytes either open as
// no archive or give entries whose records and data read, whole or in pieces, as the same
// bytes or as a refusal, within the size asked for.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <libzip/zip_reader.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // A small limit keeps each run fast; the checks are the same at any limit.
  constexpr std::uint64_t kLimit = 1 << 20;
  const int fd = memfd_create("fuzz.zip", MFD_CLOEXEC);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  {
    libzip::CZipReader reader(fd);
    int entries = 0;
    for (bool more = reader.IsOpen() && reader.GoToFirst(); more && entries < 64; more = reader.GoToNext(), ++entries) {
      libzip::UZ_FileInfo info;
      if (!reader.CurrentInfo(info) || info.fileName != reader.CurrentName()) std::abort();
      std::string whole;
      const bool read = reader.ReadCurrent(whole, kLimit);
      if (!read && !whole.empty()) std::abort();
      if (read && (whole.size() != info.uncompressedSize || whole.size() > kLimit)) std::abort();
      std::string pieces;
      const bool streamed = reader.ReadCurrent(
          [&](const char* bytes, std::size_t count) { return pieces.append(bytes, count), true; }, kLimit);
      if (streamed != read || (read && pieces != whole)) std::abort();
    }
    if (reader.IsOpen() && reader.GoToFirst()) {
      const std::wstring first = reader.CurrentName();
      if (!reader.Find(first)) std::abort();
    }
  }
  close(fd);
  return 0;
}
