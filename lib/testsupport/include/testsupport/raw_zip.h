#pragma once
// ZIP archives built byte by byte, for tests that need what no checked writer would write:
// hostile member names, any flags, broken data.

#include <cstdint>
#include <optional>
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
  // Stores the data deflated rather than as it is.
  bool deflate = false;
  // Replaces the uncompressed size both headers declare when set, to make a member that lies.
  std::optional<std::uint32_t> declaredSize = std::nullopt;
};

// An entry stored deflated, declaring `declared` as its size when given.
CRawZipEntry DeflatedEntry(std::string name, std::string data, std::optional<std::uint32_t> declared = {});

// A complete archive of stored (or deflated) entries.
std::string BuildRawZip(const std::vector<CRawZipEntry>& entries);

}  // namespace testsupport
