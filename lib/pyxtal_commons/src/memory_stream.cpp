/*
 * Implements a COM-style stream over a byte vector reached through bytes_. Read, Write and Seek
 * share one 32-bit position, which reading and writing move forward. The position may lie past the
 * end: a read there yields nothing, a write there grows the vector.
 */
#include "pyxtal_commons/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace libGifAnimations {

using namespace win32;

HRESULT CStream::Read(void* buffer, std::uint32_t count, std::uint32_t* read)
{
  const std::size_t size = bytes_->size();
  // Tested before the pointers, so at the end even null arguments give S_FALSE.
  if (position_ >= size) {
    // The end reads as nothing, and says so, so a caller's loop sees 0 bytes and stops.
    if (read)
      *read = 0;
    return S_FALSE;
  }
  if (!buffer || !read)
    return E_POINTER;
  // A request beyond the end is cut short: 10 bytes asked for at position 6 of 8 yield 2 and S_OK.
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(count, size - position_));
  std::memcpy(buffer, bytes_->data() + position_, n);
  position_ += n;
  *read = n;
  return S_OK;
}

HRESULT CStream::Write(const void* buffer, std::uint32_t count, std::uint32_t* written)
{
  if (!buffer || !written)
    return E_POINTER;
  if (count == 0) {
    *written = 0;
    return S_OK;
  }
  // Added in 64 bits so that the sum cannot wrap before the limit is checked.
  const std::uint64_t end = std::uint64_t{position_} + count;
  if (end > 0xFFFFFFFFu)
    return E_OUTOFMEMORY;  // beyond what a 32-bit position can address
  // Growing zero-fills any gap left by a seek: 2 bytes written at position 10 of a 4-byte vector
  // give size 12, with bytes 4 to 9 zero.
  if (end > bytes_->size())
    bytes_->resize(end, 0);
  std::memcpy(bytes_->data() + position_, buffer, count);
  position_ = static_cast<std::uint32_t>(end);
  *written = count;
  return S_OK;
}

HRESULT CStream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition)
{
  // Negative moves work by unsigned wrap-around: -4 from position 10 gives 6.
  const std::uint32_t low = static_cast<std::uint32_t>(move);
  switch (origin) {
  case STREAM_SEEK_SET:
    position_ = low;
    break;
  case STREAM_SEEK_CUR:
    position_ += low;
    break;
  case STREAM_SEEK_END:
    position_ = static_cast<std::uint32_t>(bytes_->size()) + low;
    break;
  default:
    break;
  }
  if (newPosition)
    *newPosition = position_;
  return S_OK;
}

HRESULT CStream::Stat(StreamStat* stat) const
{
  if (stat) {
    *stat = {};
    stat->type = STGTY_STREAM;
    stat->size = bytes_->size();
  }
  return S_OK;
}

}  // namespace libGifAnimations

namespace pyxtal_commons {

std::shared_ptr<libGifAnimations::CStream> CreateMemoryStream(std::vector<unsigned char>& bytes)
{
  return std::make_shared<libGifAnimations::CStream>(bytes);
}

}  // namespace pyxtal_commons
