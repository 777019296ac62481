/*
 * Reads whole files under a size limit and joins source paths to a folder, reporting each failed
 * read as a CResourceError with the path.
 */
#include "resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "engine_error.h"

namespace velloc {

Bytes ReadResourceFile(const std::string& path, std::uint64_t limit)
{
  // O_NONBLOCK: a FIFO named in a description must not hang the engine.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw CResourceError("missing file \"" + path + "\"");
  struct stat info {};
  Bytes data;
  // Checked on the open descriptor, so the file examined is the one read.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!ok) {
    ::close(fd);
    throw CResourceError("not a regular file \"" + path + "\"");
  }
  if (static_cast<std::uint64_t>(info.st_size) > limit) {
    ::close(fd);
    throw CResourceError("file too large \"" + path + "\"");
  }
  data.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (ok && done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    // A short read just continues the loop; 0 here means the file shrank after its size was taken.
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) throw CResourceError("cannot read file \"" + path + "\"");
  return data;
}

std::string ResolveResourcePath(const std::string& folder, const std::string& src)
{
  std::string path = src;
  std::replace(path.begin(), path.end(), '\\', '/');
  // In folder "res", "img\a.png" becomes "res/img/a.png"; an absolute path stays as it is.
  if (path.empty() || path.front() == '/' || folder.empty()) return path;
  return folder.back() == '/' ? folder + path : folder + "/" + path;
}

}  // namespace velloc
