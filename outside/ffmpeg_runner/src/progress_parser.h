#pragma once
// Parsers for what ffmpeg writes: `-progress` blocks on standard output, and the error stream,
// of which the runner keeps only the input's duration and the last non-empty line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ffmpeg_runner/ffmpeg_runner.h"

namespace ffmpeg_runner {

class CProgressParser {
public:
  // Takes the next piece of output; returns the blocks it completed.
  std::vector<Progress> Feed(std::string_view chunk);
  void set_duration(std::optional<double> seconds) { duration_ = seconds; }

private:
  std::string partial_;
  Progress current_;
  std::optional<double> duration_;
};

class CErrorStream {
public:
  void Feed(std::string_view chunk);
  // Takes a last line that did not end in a line break.
  void Finish();
  const std::string& last_line() const { return last_line_; }
  std::optional<double> duration_seconds() const { return duration_; }

private:
  void Line(std::string_view line);

  std::string partial_;
  std::string last_line_;
  std::optional<double> duration_;
};

// "01:02:03.50" as seconds; nothing for "N/A" or anything malformed.
std::optional<double> ParseClock(std::string_view text);

}  // namespace ffmpeg_runner
