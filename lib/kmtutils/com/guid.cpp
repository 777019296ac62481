/*
 * Makes random GUIDs and their text, drawing on one shared source that ScopedGuidSource swaps for
 * its lifetime, so nested scopes must end in reverse order.
 */
#include "kmtutils/guid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <utility>

#include "replaceable_source.h"

namespace kmtutils {
namespace {

std::optional<GUID> RandomGuid()
{
  std::array<std::uint8_t, 16> bytes{};
  std::size_t done = 0;
  while (done < bytes.size()) {
    // getrandom may return fewer bytes than asked, so the loop fills the rest and retries after a
    // signal.
    const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  // Version 4 (random) in the variant of RFC 4122, as the platform makes them.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  // The top two bits become 10, so 0xFF turns into 0xBF and the fourth group's first digit is 8,
  // 9, A or B.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  GUID guid;
  guid.Data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
  guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
  return guid;
}

detail::CReplaceableSource<GuidSource>& Source()
{
  static detail::CReplaceableSource<GuidSource> source;
  return source;
}

}  // namespace

std::optional<GUID> CreateGuid() { return Source().Call(RandomGuid); }

bool GuidToString(GUID guid, std::wstring& text)
{
  std::wstring formatted = win32::GuidToWText(guid);
  // The text is replaced only after the length check, so a failed call leaves the caller's string
  // alone.
  if (formatted.size() != win32::kGuidTextLength) return false;
  text = std::move(formatted);
  return true;
}

bool CreateGuidString(std::wstring& text)
{
  const auto guid = CreateGuid();
  return guid && GuidToString(*guid, text);
}

ScopedGuidSource::ScopedGuidSource(GuidSource source) : previous_(Source().Exchange(std::move(source))) {}

ScopedGuidSource::~ScopedGuidSource() { Source().Exchange(std::move(previous_)); }

}  // namespace kmtutils
