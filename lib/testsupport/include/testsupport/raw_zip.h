#pragma once
// ZIP archives built byte by byte, for tests that need what no checked writer would write:
// hostile member names, any flags, broken data.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct CRawZipEntry {
  // The stored name bytes, exactly as given.
  std::string name;
  std::string data;
  // General-purpose flags (bit 11: UTF-8 names).
  std::uint16_t flags = 0;
  std::uint32_t externalAttributes = 0;
  // Replaces the data's CRC-32 when set, to make a member whose data fails its check.
  bool wrongCrc = false;
};

// A complete archive of stored (uncompressed) entries.
std::string BuildRawZip(const std::vector<CRawZipEntry>& entries);

}  // namespace testsupport
