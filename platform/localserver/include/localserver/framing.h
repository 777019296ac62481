#pragma once
// Messages travel as "Content-Length: N" headers, an empty line and N bytes of JSON, the way
// language servers frame them. Every size is checked before a buffer for it exists.
// A frame that carries large byte arrays as they are also has a "Content-Parts: a,b,..."
// header: the body's last a + b + ... bytes are those arrays, one after the other, and the
// JSON before them names each by its index ({"bytes":{"part":0}}). A reader that knows no
// parts still keeps the frames apart, since Content-Length counts the whole body.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace localserver {

// The largest movie a server hands back, and the largest frame: that movie in base64 with
// room for the message around it.
constexpr std::size_t kMaxMovieBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxFrameBytes = 4 * ((kMaxMovieBytes + 2) / 3) + (std::size_t{1} << 20);
// A header line longer than this ends the connection.
constexpr std::size_t kMaxHeaderLine = 1024;
constexpr std::size_t kMaxHeaderLines = 16;
// The most binary parts one frame may have.
constexpr std::size_t kMaxFrameParts = 256;

std::string MakeFrame(const std::string& body);
// The header of a frame whose body is `json` followed by parts of these lengths.
std::string FrameHeader(std::size_t json, const std::vector<std::size_t>& parts);

enum class FrameStatus {
  Ok,      // a whole frame was read
  Closed,  // the peer closed the stream between frames
  Bad,     // the stream broke the framing rules or ended inside a frame; it cannot go on
};

// Reads frames from a byte source. `read` answers like read(2): bytes read, 0 at the end,
// -1 on an error.
class CFrameReader {
public:
  using ReadFunction = std::function<ssize_t(char* buffer, std::size_t size)>;
  explicit CFrameReader(ReadFunction read, std::size_t max_frame = kMaxFrameBytes);

  // On Bad, `problem` says why. The body holds the JSON and then the parts.
  FrameStatus Next(std::string& body, std::string& problem);
  // The lengths of the last frame's binary parts, in order; empty for a frame without them.
  const std::vector<std::size_t>& Parts() const { return parts_; }

private:
  bool Fill();
  // Reads one header line without its line break; false when the line is too long or the
  // stream ends first.
  FrameStatus ReadLine(std::string& line, bool first, std::string& problem);

  ReadFunction read_;
  std::size_t max_frame_;
  std::unique_ptr<char[]> chunk_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool end_ = false;
  std::vector<std::size_t> parts_;
};

}  // namespace localserver
