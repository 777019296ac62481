/*
 * Lets a file carry a movie at its end, as the movie's bytes, a marker and the movie's length, the
 * last two as 32-bit little-endian values. MakeMovieTrailer gives the eight bytes to append.
 * ReadEmbeddedMovie works backwards from the end: it reads the trailer, checks marker and length
 * against the file's size and the caller's limit, and only then allocates and reads the movie.
 * Whenever it refuses, the movie is left empty and the error holds the reason.
 */
#include "projector/movie_trailer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace projector {

namespace {

std::uint32_t ReadLittleEndian(const unsigned char* bytes)
{
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// pread may deliver fewer bytes than asked, so the loop continues behind what has arrived. End of
// file fails like an error does, so true means the whole buffer is filled.
bool ReadAt(int fd, off_t offset, unsigned char* buffer, std::size_t count)
{
  while (count > 0) {
    const ssize_t got = pread(fd, buffer, count, offset);
    if (got <= 0) return false;
    buffer += got;
    offset += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

class FileHandle {
public:
  explicit FileHandle(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileHandle()
  {
    if (fd_ >= 0) close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

}  // namespace

std::vector<unsigned char> MakeMovieTrailer(std::uint32_t movieLength)
{
  std::vector<unsigned char> trailer;
  for (std::uint32_t value : {kMovieMarker, movieLength})
    for (int shift = 0; shift < 32; shift += 8) trailer.push_back(static_cast<unsigned char>(value >> shift));
  return trailer;
}

bool ReadEmbeddedMovie(const std::string& path, std::uint32_t maxLength, std::vector<unsigned char>& movie,
                       std::string& error)
{
  movie.clear();
  const FileHandle file(path);
  struct stat info {};
  // A folder can be opened for reading too; the S_ISREG test is what turns it away.
  if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "cannot read the file";
    return false;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  unsigned char trailer[kTrailerLength];
  // The size is tested first because the subtraction is unsigned and would wrap for a file shorter
  // than the trailer.
  if (size < kTrailerLength || !ReadAt(file.get(), static_cast<off_t>(size - kTrailerLength), trailer, kTrailerLength)) {
    error = "the file is too short to carry a movie";
    return false;
  }
  if (ReadLittleEndian(trailer) != kMovieMarker) {
    error = "the file carries no movie (no marker at its end)";
    return false;
  }
  const std::uint32_t length = ReadLittleEndian(trailer + 4);
  // This also keeps the movie's offset below from going negative: a file of 526 bytes has 518
  // before its trailer, so a length of 1000 is refused.
  if (length > size - kTrailerLength) {
    error = "the movie length reaches beyond the start of the file";
    return false;
  }
  if (length > maxLength) {
    error = "the movie is larger than the allowed " + std::to_string(maxLength) + " bytes";
    return false;
  }
  if (length < 8) {
    error = "the movie is too short";
    return false;
  }
  movie.resize(length);
  if (!ReadAt(file.get(), static_cast<off_t>(size - kTrailerLength - length), movie.data(), length)) {
    movie.clear();
    error = "cannot read the movie";
    return false;
  }
  // FWS opens an uncompressed Flash movie, CWS a zlib-compressed one.
  const bool signature = (movie[0] == 'F' || movie[0] == 'C') && movie[1] == 'W' && movie[2] == 'S';
  if (!signature) {
    movie.clear();
    error = "the carried bytes are no Flash movie";
    return false;
  }
  return true;
}

}  // namespace projector
