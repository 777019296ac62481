/*
 * Builds one line of text that names the running Linux system and its kernel version.
 * GetOsDescription reads an os-release file and calls uname, NameFromOsRelease and
 * ParseKernelRelease extract a name and three numbers, and Format puts these into a template.
 * Failures do not stop it: a missing name becomes a fixed text and missing numbers become 0.
 */
#include "kmtutils/os_description.h"

#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "kmtutils/encoding.h"
#include "kmtutils/placeholders.h"
#include "kmtutils/text.h"

namespace kmtutils {

namespace os_description {

std::wstring Format(const std::wstring& name, const std::wstring& service_pack, std::uint32_t major,
                    std::uint32_t minor, std::uint32_t build)
{
  std::wstring text = L"{OS_NAME} {OS_SERVICE_PACK} [Version: {OS_MAJOR_VERSION}.{OS_MINOR_VERSION}.{OS_BUILD_NUMBER}]";
  // The values go in during a single pass over the template, so a placeholder that occurs inside a
  // name is not expanded.
  const PlaceholderMap values = {
      {L"{OS_NAME}", name},
      {L"{OS_SERVICE_PACK}", service_pack},
      {L"{OS_MAJOR_VERSION}", IntToWString(static_cast<std::int32_t>(major))},
      {L"{OS_MINOR_VERSION}", IntToWString(static_cast<std::int32_t>(minor))},
      {L"{OS_BUILD_NUMBER}", IntToWString(static_cast<std::int32_t>(build))},
  };
  return ReplacePlaceholders(text, values);
}

// A later line for the same field replaces an earlier one, and a non-empty PRETTY_NAME wins over
// NAME wherever it stands.
std::wstring NameFromOsRelease(const std::string& os_release)
{
  std::string pretty;
  std::string plain;
  std::istringstream lines(os_release);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string field = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    // Shell-style quoting: outer quotes go, and in double quotes a backslash escapes the next.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      const bool double_quoted = value.front() == '"';
      value = value.substr(1, value.size() - 2);
      if (double_quoted) {
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
          // A backslash at the very end has nothing to escape and is kept.
          if (value[i] == '\\' && i + 1 < value.size()) ++i;
          unescaped.push_back(value[i]);
        }
        value = unescaped;
      }
    }
    if (field == "PRETTY_NAME") pretty = value;
    if (field == "NAME") plain = value;
  }
  if (!pretty.empty()) return Utf8ToWString(pretty);
  if (!plain.empty()) return Utf8ToWString(plain);
  return L"<Unrecognized OS version>";
}

// "5.15.0-91-generic" gives 5, 15 and 0, as parsing stops when a number is not followed by a dot.
// Parts that are not reached stay 0, so "6.1" gives a build of 0.
void ParseKernelRelease(const std::string& release, std::uint32_t& major, std::uint32_t& minor, std::uint32_t& build)
{
  std::uint32_t* parts[] = {&major, &minor, &build};
  for (auto* part : parts) *part = 0;
  const char* position = release.data();
  const char* last = release.data() + release.size();
  for (auto* part : parts) {
    const auto [end, ec] = std::from_chars(position, last, *part);
    if (ec != std::errc()) {
      *part = 0;
      return;
    }
    if (end == last || *end != '.') return;
    position = end + 1;
  }
}

}  // namespace os_description

std::wstring GetOsDescription()
{
  std::string os_release;
  // The first file that opens is used, even if it holds no name; the second path is tried only
  // when the first cannot be opened.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path, std::ios::binary);
    if (!file) continue;
    std::ostringstream text;
    text << file.rdbuf();
    os_release = text.str();
    break;
  }
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  utsname system{};
  if (uname(&system) == 0) os_description::ParseKernelRelease(system.release, major, minor, build);
  return os_description::Format(os_description::NameFromOsRelease(os_release), L"", major, minor, build);
}

}  // namespace kmtutils
