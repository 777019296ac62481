/*
 * Supplies body bytes from memory or from a file through the same Read and Seek pair. Read hands
 * out a pointer that the item owns and moves the position on; Seek sets it again, for instance
 * after a short write. The memory items only point at a block, while the file item fills a buffer
 * of its own.
 */
#include "libpxonline/data_items.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "libpxonline/text_encoding.h"

namespace libpxonline {

std::uint32_t CBufferRawDataItem::Read(std::uint32_t count, const char** data)
{
  // Near the end the count shrinks: size 10, position 8 and a request for 5 give 2 bytes.
  count = std::min(count, size_ - position_);
  *data = data_ + position_;
  position_ += count;
  return count;
}

void CBufferRawDataItem::Seek(std::uint64_t position)
{
  // Clamping to the size keeps size_ - position_ in Read from wrapping round.
  position_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(position, size_));
}

void CBufferRawDataItem::SetBlock(const void* data, std::uint32_t size)
{
  data_ = static_cast<const char*>(data);
  size_ = size;
  position_ = 0;
}

CVectorDataItem::CVectorDataItem(std::vector<char> bytes) : bytes_(std::move(bytes))
{
  // The block points into bytes_, which must not change afterwards.
  SetBlock(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
}

CStringDataItem::CStringDataItem(std::string text) : text_(std::move(text))
{
  SetBlock(text_.data(), static_cast<std::uint32_t>(text_.size()));
}

CFileDataItem::CFileDataItem(const std::wstring& path)
{
  const std::string name = WideToUtf8(path);
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below anyway.
  file_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat status {};
  if (file_ < 0 || ::fstat(file_, &status) != 0) {
    error_ = path + L": " + Utf8ToWide(std::strerror(errno));
  } else if (!S_ISREG(status.st_mode)) {
    error_ = path + L": not a regular file";
  } else {
    size_ = static_cast<std::uint64_t>(status.st_size);
    ::fcntl(file_, F_SETFL, ::fcntl(file_, F_GETFL) & ~O_NONBLOCK);
    return;
  }
  // Both error branches end here. With file_ at -1, Read gives 0 bytes and the destructor closes
  // nothing.
  if (file_ >= 0) ::close(file_);
  file_ = -1;
}

CFileDataItem::~CFileDataItem()
{
  if (file_ >= 0) ::close(file_);
}

std::uint32_t CFileDataItem::Read(std::uint32_t count, const char** data)
{
  // The buffer is reused, so the pointer from one Read is valid only until the next.
  buffer_.resize(count);
  *data = buffer_.data();
  if (file_ < 0) return 0;
  std::uint32_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(file_, buffer_.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::uint32_t>(n);
  }
  return got;
}

void CFileDataItem::Seek(std::uint64_t position)
{
  if (file_ >= 0) ::lseek(file_, static_cast<off_t>(position), SEEK_SET);
}

}  // namespace libpxonline
