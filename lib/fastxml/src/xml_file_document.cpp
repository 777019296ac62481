#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fastxml/xml_document.h"
#include "fastxml/xml_exception.h"
#include "kmtutils/unicode.h"

namespace fastxml {

struct CXmlFileDocument::File {
  int fd = -1;
};

namespace {

bool WriteAll(int fd, const char* bytes, std::size_t count)
{
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

CXmlFileDocument::CXmlFileDocument(const std::wstring& path) : CXmlDocumentImpl(kBufferSize), file_(new File)
{
  // An existing file is truncated; other processes may read it while it is written.
  file_->fd = ::open(kmtutils::EncodeUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file_->fd < 0) throw CXmlException();
}

CXmlFileDocument::~CXmlFileDocument()
{
  if (file_->fd < 0) return;
  try {
    Flush();
  } catch (const CXmlException&) {
    // Nothing to report to from a destructor; Close is the checked way to finish.
  }
  ::close(file_->fd);
}

void CXmlFileDocument::Flush()
{
  if (file_->fd < 0 || Buffered().empty()) return;
  const bool written = !failed_ && WriteAll(file_->fd, Buffered().data(), Buffered().size());
  ClearBuffer();
  if (!written) {
    failed_ = true;
    throw CXmlException();
  }
}

void CXmlFileDocument::Close()
{
  if (file_->fd < 0) {
    if (failed_) throw CXmlException();
    return;
  }
  try {
    Flush();
  } catch (const CXmlException&) {
    ::close(file_->fd);
    file_->fd = -1;
    throw;
  }
  const int fd = file_->fd;
  file_->fd = -1;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) failed_ = true;
  if (::close(fd) != 0) failed_ = true;
  if (failed_) throw CXmlException();
}

}  // namespace fastxml
