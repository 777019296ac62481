#include "testsupport/raw_zip.h"

#include <zlib.h>

#include "testsupport/little_endian.h"

namespace testsupport {

std::string BuildRawZip(const std::vector<CRawZipEntry>& entries)
{
  // 2020-01-01 12:00:00
  const std::uint32_t dosTime = (12u << 11);
  const std::uint32_t dosDate = ((2020u - 1980u) << 9) | (1u << 5) | 1u;
  std::string out;
  std::string directory;
  for (const auto& entry : entries) {
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
    if (entry.wrongCrc) crc ^= 0xFFFFFFFFu;
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(entry.data.size());
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, entry.flags);
    Put16(out, 0);
    Put16(out, dosTime);
    Put16(out, dosDate);
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<std::uint32_t>(entry.name.size()));
    Put16(out, 0);
    out += entry.name;
    out += entry.data;

    Put32(directory, 0x02014b50);
    Put16(directory, 20);
    Put16(directory, 20);
    Put16(directory, entry.flags);
    Put16(directory, 0);
    Put16(directory, dosTime);
    Put16(directory, dosDate);
    Put32(directory, crc);
    Put32(directory, size);
    Put32(directory, size);
    Put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, entry.externalAttributes);
    Put32(directory, offset);
    directory += entry.name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

}  // namespace testsupport
