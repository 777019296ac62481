#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include <kmtutils/unicode.h>

#include "libmediaconv/MediaEncoder.h"

namespace libmediaconv {

namespace {

constexpr std::size_t kSearched = 1024;
constexpr std::size_t kBack = 19;

// Length of an uncompressed movie header: signature, version and length (8 bytes), the frame
// rectangle (5 bits of field size, then four fields), frame rate and frame count (4 bytes).
// 0 when the bytes are no such header.
std::size_t FwsHeaderLength(const unsigned char* data, std::size_t size)
{
  if (size < 9 || std::memcmp(data, "FWS", 3) != 0) return 0;
  const std::size_t bits = 5 + 4 * static_cast<std::size_t>(data[8] >> 3);
  const std::size_t length = 8 + (bits + 7) / 8 + 4;
  return length <= size ? length : 0;
}

}  // namespace

void PatchSwfVideoHeader(const std::wstring& path, int outputFormat)
{
  if (outputFormat != kFormatSwf || path.empty()) return;
  const int fd = ::open(kmtutils::EncodeUtf8(path).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  std::array<unsigned char, kSearched> data{};
  std::size_t size = 0;
  while (size < data.size()) {
    const ssize_t n = ::pread(fd, data.data() + size, data.size() - size, static_cast<off_t>(size));
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  const std::size_t header = FwsHeaderLength(data.data(), size);
  // A plain byte search: zero bytes do not end it.
  constexpr unsigned char kVideo[] = {'v', 'i', 'd', 'e', 'o'};
  const unsigned char* end = data.data() + size;
  const unsigned char* found = std::search(static_cast<const unsigned char*>(data.data()), end,
                                           std::begin(kVideo), std::end(kVideo));
  if (header != 0 && found != end) {
    const std::size_t p = static_cast<std::size_t>(found - data.data());
    // The byte patched lies in the tags; the header is never touched.
    if (p >= kBack && p - kBack >= header) {
      const unsigned char one = 1;
      [[maybe_unused]] const ssize_t written = ::pwrite(fd, &one, 1, static_cast<off_t>(p - kBack));
    }
  }
  ::close(fd);
}

}  // namespace libmediaconv
