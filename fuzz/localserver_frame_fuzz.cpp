// Local servers and their clients read each other's standard output, and a server is a
// program of its own: any bytes, however the pipe cuts them, end in whole frames within the
// size limit, then a clean close or a refusal; each frame's message parses or is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <localserver/framing.h>
#include <nlohmann/json.hpp>

#include "message_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0) return 0;
  // The first byte says how the pipe cuts the rest: reads of 1 to 256 bytes.
  const std::size_t cut = std::size_t{data[0]} + 1;
  const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t position = 0;
  constexpr std::size_t kMaxFrame = 1 << 16;
  localserver::CFrameReader reader(
      [&](char* buffer, std::size_t room) -> ssize_t {
        const std::size_t count = std::min({room, cut, stream.size() - position});
        stream.copy(buffer, count, position);
        position += count;
        return static_cast<ssize_t>(count);
      },
      kMaxFrame);

  std::string body, problem;
  localserver::FrameStatus status;
  while ((status = reader.Next(body, problem)) == localserver::FrameStatus::Ok) {
    if (body.size() > kMaxFrame) std::abort();
    nlohmann::json message;
    localserver::ParseMessage(body, message);
    // A frame made of the body reads back as that body.
    const std::string again = localserver::MakeFrame(body);
    std::size_t offset = 0;
    localserver::CFrameReader echo([&](char* buffer, std::size_t room) -> ssize_t {
      const std::size_t count = std::min(room, again.size() - offset);
      again.copy(buffer, count, offset);
      offset += count;
      return static_cast<ssize_t>(count);
    });
    std::string echoed;
    if (echo.Next(echoed, problem) != localserver::FrameStatus::Ok || echoed != body) std::abort();
  }
  if (status == localserver::FrameStatus::Bad && problem.empty()) std::abort();
  return 0;
}
