// Local servers and their clients read each other's standard output, and a server is a
// program of its own: any bytes, however the pipe cuts them, end in whole frames within the
// size limit, then a clean close or a refusal; each frame's message parses or is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
    // The binary parts lie inside the body, after its JSON.
    std::size_t binary = 0;
    for (const std::size_t part : reader.Parts()) {
      if (part > body.size() - binary) std::abort();
      binary += part;
    }
    nlohmann::json message;
    localserver::ParseMessage(std::string_view(body).substr(0, body.size() - binary), message);
    // A frame made of the body, with the same parts, reads back as that body and those parts.
    const std::vector<std::size_t> parts = reader.Parts();
    const std::string again = localserver::FrameHeader(body.size() - binary, parts) + body;
    std::size_t offset = 0;
    localserver::CFrameReader echo([&](char* buffer, std::size_t room) -> ssize_t {
      const std::size_t count = std::min(room, again.size() - offset);
      again.copy(buffer, count, offset);
      offset += count;
      return static_cast<ssize_t>(count);
    });
    std::string echoed;
    if (echo.Next(echoed, problem) != localserver::FrameStatus::Ok || echoed != body || echo.Parts() != parts)
      std::abort();
  }
  if (status == localserver::FrameStatus::Bad && problem.empty()) std::abort();
  return 0;
}
