#pragma once
// A byte vector read and written as a stream, with the result codes of the system's stream
// interface. The vector belongs to the caller and must outlive the stream.

#include <cstdint>
#include <memory>
#include <vector>

#include <win32/constants.h>

namespace libGifAnimations {

enum StreamSeek : std::uint32_t { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

struct StreamStat {
  std::uint32_t type = 0;  // STGTY_STREAM
  std::uint64_t size = 0;
};
constexpr std::uint32_t STGTY_STREAM = 2;

class CStream {
public:
  explicit CStream(std::vector<unsigned char>& bytes) : bytes_(&bytes) {}

  // At or beyond the end: S_FALSE with 0 bytes read. Otherwise E_POINTER for a missing
  // buffer or count, else up to `count` bytes.
  win32::HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read);
  // Grows the vector (new bytes zero) when writing past its end.
  win32::HRESULT Write(const void* buffer, std::uint32_t count, std::uint32_t* written);
  // Only the low 32 bits of the move count; an unknown origin leaves the position alone.
  win32::HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition);
  win32::HRESULT Stat(StreamStat* stat) const;
  win32::HRESULT SetSize(std::uint64_t) { return win32::E_NOTIMPL; }
  win32::HRESULT Commit(std::uint32_t) { return win32::E_NOTIMPL; }
  win32::HRESULT Revert() { return win32::E_NOTIMPL; }

  std::uint32_t Position() const { return position_; }

private:
  std::vector<unsigned char>* bytes_;
  std::uint32_t position_ = 0;
};

}  // namespace libGifAnimations

namespace pyxtal_commons {

// A stream over the vector in place; it shares ownership with whoever keeps it.
std::shared_ptr<libGifAnimations::CStream> CreateMemoryStream(std::vector<unsigned char>& bytes);

}  // namespace pyxtal_commons
