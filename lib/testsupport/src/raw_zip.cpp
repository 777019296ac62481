/*
 * Builds a ZIP archive in memory field by field, so that an entry can carry a wrong checksum, a
 * false size or unusual flags and attributes. For each entry the local header and data go to `out`
 * while the matching central record collects in `directory`, which is appended at the end with the
 * closing record. Both headers get the same values, so a false one is repeated consistently.
 */
#include "testsupport/raw_zip.h"

#include <zlib.h>

#include "testsupport/little_endian.h"

namespace testsupport {

namespace {

// Raw deflate (no zlib header), as ZIP method 8 holds it.
std::string Deflate(const std::string& data)
{
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst case, so a single call with Z_FINISH has room to complete; the
  // string is then cut to the bytes really produced.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

CRawZipEntry DeflatedEntry(std::string name, std::string data, std::optional<std::uint32_t> declared)
{
  CRawZipEntry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  entry.deflate = true;
  // Changes only the uncompressed size written in the headers; without a value the real size is
  // used.
  entry.declaredSize = declared;
  return entry;
}

std::string BuildRawZip(const std::vector<CRawZipEntry>& entries)
{
  // 2020-01-01 12:00:00
  const std::uint32_t dosTime = (12u << 11);
  // Years since 1980 start at bit 9 and the month at bit 5, with the day below: 40 * 512 + 32 + 1
  // = 20513.
  const std::uint32_t dosDate = ((2020u - 1980u) << 9) | (1u << 5) | 1u;
  std::string out;
  std::string directory;
  for (const auto& entry : entries) {
    // The checksum covers the uncompressed data, as ZIP requires. Inverting every bit below is
    // certain to make it differ.
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
    if (entry.wrongCrc) crc ^= 0xFFFFFFFFu;
    // Taken before anything is appended, so it is where this entry's local header starts; the
    // central record points back to it.
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::string stored = entry.deflate ? Deflate(entry.data) : entry.data;
    // Always the true length, even when `size` is declared falsely, so a reader can still step
    // over the data to the next header.
    const auto storedSize = static_cast<std::uint32_t>(stored.size());
    const auto size = entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
    const std::uint32_t method = entry.deflate ? 8 : 0;
    // The local header is 30 bytes, followed by the name and the data.
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, entry.flags);
    Put16(out, method);
    Put16(out, dosTime);
    Put16(out, dosDate);
    Put32(out, crc);
    Put32(out, storedSize);
    Put32(out, size);
    Put16(out, static_cast<std::uint32_t>(entry.name.size()));
    Put16(out, 0);
    out += entry.name;
    out += stored;

    // The central record is 46 bytes plus the name. The zeros stand for no extra field, no
    // comment, the first disk and no internal attributes.
    Put32(directory, 0x02014b50);
    Put16(directory, 20);
    Put16(directory, 20);
    Put16(directory, entry.flags);
    Put16(directory, method);
    Put16(directory, dosTime);
    Put16(directory, dosDate);
    Put32(directory, crc);
    Put32(directory, storedSize);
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
  // Must be read before the directory is appended. One stored entry named "a" with 3 bytes gives
  // 30 + 1 + 3 = 34, a directory of 47 bytes and, with the 22-byte end record, an archive of 103.
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  // The count appears twice, for this disk and for the whole archive. With no entries the result
  // is the end record alone, which is a valid empty ZIP.
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

}  // namespace testsupport
