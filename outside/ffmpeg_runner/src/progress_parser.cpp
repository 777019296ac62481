#include "progress_parser.h"

#include <charconv>
#include <cstdint>

namespace ffmpeg_runner {

namespace {

// A line in a stream that is kept only in part is bounded, so that a program that never
// writes a line break cannot grow the buffer without end.
constexpr size_t kMaxLine = 64 * 1024;
constexpr size_t kMaxKeys = 64;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Plain decimal numbers only: from_chars would also take "nan" and "inf".
std::optional<double> ParseNumber(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseMicroseconds(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<double>(value) / 1e6;
}

// Splits complete lines off `buffer` (line breaks: \n or \r, as ffmpeg rewrites its status
// line with \r) and hands each to `line`.
template <typename F>
void SplitLines(std::string& buffer, std::string_view chunk, F&& line) {
  buffer.append(chunk);
  size_t start = 0;
  for (;;) {
    const size_t at = buffer.find_first_of("\r\n", start);
    if (at == std::string::npos) break;
    line(std::string_view(buffer).substr(start, at - start));
    start = at + 1;
  }
  buffer.erase(0, start);
  if (buffer.size() > kMaxLine) buffer.erase(0, buffer.size() - kMaxLine);
}

}  // namespace

std::optional<double> ParseClock(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const size_t first = text.find(':');
  const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto hours = ParseNumber(text.substr(0, first));
  const auto minutes = ParseNumber(text.substr(first + 1, second - first - 1));
  const auto seconds = ParseNumber(text.substr(second + 1));
  if (!hours || !minutes || !seconds || *hours < 0 || *minutes < 0 || *seconds < 0)
    return std::nullopt;
  const double total = *hours * 3600 + *minutes * 60 + *seconds;
  return negative ? -total : total;
}

std::vector<Progress> CProgressParser::Feed(std::string_view chunk) {
  std::vector<Progress> blocks;
  SplitLines(partial_, chunk, [&](std::string_view line) {
    line = Trim(line);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string key(Trim(line.substr(0, eq)));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (key != "progress") {
      // ffmpeg writes a dozen keys a block; more are not kept.
      if (current_.values.size() < kMaxKeys || current_.values.count(key)) current_.values[key] = std::string(value);
      return;
    }
    Progress block = std::move(current_);
    current_ = Progress{};
    block.end = value == "end";
    block.duration_seconds = duration_;
    // out_time_ms holds microseconds too, as ffmpeg writes it.
    for (const char* name : {"out_time_us", "out_time_ms"}) {
      const auto it = block.values.find(name);
      if (it != block.values.end() && !block.out_seconds) block.out_seconds = ParseMicroseconds(it->second);
    }
    if (!block.out_seconds) {
      const auto it = block.values.find("out_time");
      if (it != block.values.end()) block.out_seconds = ParseClock(it->second);
    }
    blocks.push_back(std::move(block));
  });
  return blocks;
}

void CErrorStream::Feed(std::string_view chunk) {
  SplitLines(partial_, chunk, [&](std::string_view line) { Line(line); });
}

void CErrorStream::Finish() {
  Line(partial_);
  partial_.clear();
}

void CErrorStream::Line(std::string_view line) {
  line = Trim(line);
  if (line.empty()) return;
  last_line_.assign(line);
  // "  Duration: 00:00:01.00, start: 0.000000, bitrate: 87 kb/s" of the first input.
  constexpr std::string_view kDuration = "Duration: ";
  if (!duration_ && line.starts_with(kDuration)) {
    std::string_view rest = line.substr(kDuration.size());
    rest = rest.substr(0, rest.find(','));
    duration_ = ParseClock(rest);
  }
}

}  // namespace ffmpeg_runner
