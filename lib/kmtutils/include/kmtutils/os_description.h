#pragma once
// A one-line description of the system the program runs on.

#include <cstdint>
#include <string>

namespace kmtutils {

// "{OS_NAME} {OS_SERVICE_PACK} [Version: {OS_MAJOR_VERSION}.{OS_MINOR_VERSION}.{OS_BUILD_NUMBER}]"
// for the running system: the distribution's name from os-release, no service pack, and
// the kernel's version numbers.
std::wstring GetOsDescription();

namespace os_description {

// The template filled with these values.
std::wstring Format(const std::wstring& name, const std::wstring& service_pack, std::uint32_t major,
                    std::uint32_t minor, std::uint32_t build);
// PRETTY_NAME of an os-release text, else NAME, else "<Unrecognized OS version>".
std::wstring NameFromOsRelease(const std::string& os_release);
// The first three numbers of a kernel release such as "6.1.0-18-amd64"; missing ones are 0.
void ParseKernelRelease(const std::string& release, std::uint32_t& major, std::uint32_t& minor,
                        std::uint32_t& build);

}  // namespace os_description

}  // namespace kmtutils
