#pragma once
// The progress shown for a step whose end cannot be known, such as an engine compiling a movie
// without reporting how far it is: a share that rises quickly at first and nears 1 without
// reaching it, so that the bar keeps moving while the step runs.

#include <chrono>
#include <cmath>

namespace libLumbrel {

// How often such a step reports, so that the window answers and a cancel is heard.
constexpr std::chrono::milliseconds kWaitingReportInterval{100};

inline double WaitingShare(std::chrono::steady_clock::duration elapsed)
{
  const double seconds = std::chrono::duration<double>(elapsed).count();
  return seconds <= 0 ? 0.0 : 1.0 - std::exp(-seconds / 3.0);
}

}  // namespace libLumbrel
