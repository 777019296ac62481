/*
 * Writes and reads messages framed by text headers: a Content-Length line, an optional
 * Content-Parts line, a blank line, then the body. On the reading side, Next pulls header lines
 * through ReadLine, checks them, then copies the body; both refill from the caller's read function
 * through Fill. They share buffer_ and position_, so bytes that arrive beyond one frame stay there
 * for the following Next call. Once the stream has ended, end_ stays set and no further read is
 * made.
 */
#include "localserver/framing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace localserver {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

bool EqualsNoCase(std::string_view a, std::string_view b)
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view Trim(std::string_view text)
{
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A header value of plain decimal digits that fits 64 bits.
std::optional<std::uint64_t> Decimal(std::string_view digits)
{
  std::uint64_t value = 0;
  // Nineteen nines still fit in 64 unsigned bits, so the length check rules out overflow before
  // conversion. Leading zeros count towards the 19, and a sign or an inner space is refused.
  if (digits.empty() || digits.size() > 19 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc())
    return std::nullopt;
  return value;
}

// "a,b,...": at most kMaxFrameParts lengths whose sum is at most `limit`.
bool ParseParts(std::string_view text, std::uint64_t limit, std::vector<std::size_t>& parts)
{
  std::uint64_t sum = 0;
  for (;;) {
    const std::size_t comma = text.find(',');
    const auto value = Decimal(Trim(text.substr(0, comma)));
    // sum never exceeds limit, so the subtraction cannot wrap, while adding first could. With
    // limit 10, "4,6" passes because 6 <= 10 - 4, and "4,7" fails.
    if (!value || parts.size() == kMaxFrameParts || *value > limit - sum) return false;
    sum += *value;
    parts.push_back(static_cast<std::size_t>(*value));
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

// Content-Length covers the json and the parts together, while Content-Parts lists the parts
// alone. For json 10 and parts 3 and 4 the header says 17 and "3,4", which leaves 10 for the json.
std::string FrameHeader(std::size_t json, const std::vector<std::size_t>& parts)
{
  std::size_t total = json;
  std::string lengths;
  for (const std::size_t part : parts) {
    total += part;
    if (!lengths.empty()) lengths += ',';
    lengths += std::to_string(part);
  }
  std::string header = "Content-Length: " + std::to_string(total) + "\r\n";
  if (!parts.empty()) header += "Content-Parts: " + lengths + "\r\n";
  return header + "\r\n";
}

std::string MakeFrame(const std::string& body)
{
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame.reserve(frame.size() + body.size());
  frame += body;
  return frame;
}

CFrameReader::CFrameReader(ReadFunction read, std::size_t max_frame) : read_(std::move(read)), max_frame_(max_frame) {}

bool CFrameReader::Fill()
{
  if (end_) return false;
  // Storage is reset once all of it has been consumed, which keeps the buffer from growing across
  // frames. This can invalidate iterators into buffer_, so ReadLine takes them afresh on each
  // pass.
  if (position_ == buffer_.size()) {
    buffer_.clear();
    position_ = 0;
  }
  // Read into a buffer of its own, made once: growing the text by a chunk for each read would
  // clear a whole chunk each time, and a peer that writes a byte at a time would make that
  // cost a chunk per byte.
  if (!chunk_)
    chunk_ = std::make_unique<char[]>(kChunk);
  const ssize_t got = read_(chunk_.get(), kChunk);
  if (got > 0)
    buffer_.append(chunk_.get(), static_cast<std::size_t>(std::min<ssize_t>(got, kChunk)));
  // Zero and a negative result are treated alike: both end the stream for good.
  if (got <= 0) end_ = true;
  return got > 0;
}

FrameStatus CFrameReader::ReadLine(std::string& line, bool first, std::string& problem)
{
  line.clear();
  for (;;) {
    const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(position_);
    const auto newline = std::find(begin, buffer_.end(), '\n');
    const std::size_t available = static_cast<std::size_t>(newline - begin);
    // Tested before appending, so `line` stays within the limit even if no newline ever comes. A
    // trailing '\r' counts towards the length, as it is stripped later.
    if (line.size() + available > kMaxHeaderLine) {
      problem = "header line too long";
      return FrameStatus::Bad;
    }
    line.append(begin, newline);
    if (newline != buffer_.end()) {
      position_ += available + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return FrameStatus::Ok;
    }
    position_ = buffer_.size();
    if (!Fill()) {
      // Ending before the first byte of a frame is a normal close; ending anywhere later in the
      // header is an error.
      if (first && line.empty()) return FrameStatus::Closed;
      problem = "stream ended inside a header";
      return FrameStatus::Bad;
    }
  }
}

// Bad leaves the position where parsing stopped, with no skip to a later frame. After a failure
// inside the body, `body` holds the bytes received so far.
FrameStatus CFrameReader::Next(std::string& body, std::string& problem)
{
  body.clear();
  parts_.clear();
  std::optional<std::uint64_t> length;
  std::optional<std::string> parts;
  std::string line;
  for (std::size_t count = 0;; ++count) {
    // Allows kMaxHeaderLines headers plus the blank line that ends them.
    if (count > kMaxHeaderLines) {
      problem = "too many header lines";
      return FrameStatus::Bad;
    }
    const FrameStatus status = ReadLine(line, count == 0, problem);
    if (status != FrameStatus::Ok) return status;
    if (line.empty()) break;
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
      problem = "malformed header line";
      return FrameStatus::Bad;
    }
    const std::string_view name = Trim(std::string_view(line).substr(0, colon));
    const std::string_view value_text = Trim(std::string_view(line).substr(colon + 1));
    if (EqualsNoCase(name, "Content-Parts")) {
      if (parts) {
        problem = "bad Content-Parts";
        return FrameStatus::Bad;
      }
      // Copied because `line` is overwritten by the next read, and parsed after the loop because
      // Content-Length may come second.
      parts = std::string(value_text);
      continue;
    }
    if (!EqualsNoCase(name, "Content-Length")) continue;
    const auto value = Decimal(value_text);
    // A repeated length is refused even when both values agree.
    if (!value || length) {
      problem = "bad Content-Length";
      return FrameStatus::Bad;
    }
    if (*value > max_frame_) {
      problem = "Content-Length above the limit";
      return FrameStatus::Bad;
    }
    length = value;
  }
  if (!length) {
    problem = "missing Content-Length";
    return FrameStatus::Bad;
  }
  // The parts lie inside the body, so they can never claim more than it.
  if (parts && !ParseParts(*parts, *length, parts_)) {
    parts_.clear();
    problem = "bad Content-Parts";
    return FrameStatus::Bad;
  }
  // The body grows with what arrives, so a sender that claims much and sends little costs
  // no more memory than it sent.
  const auto wanted = static_cast<std::size_t>(*length);
  while (body.size() < wanted) {
    if (position_ == buffer_.size() && !Fill()) {
      problem = "stream ended inside a body";
      return FrameStatus::Bad;
    }
    // Takes no more than this frame still needs, leaving the start of the next frame in buffer_.
    const std::size_t take = std::min(wanted - body.size(), buffer_.size() - position_);
    body.append(buffer_, position_, take);
    position_ += take;
  }
  return FrameStatus::Ok;
}

}  // namespace localserver
