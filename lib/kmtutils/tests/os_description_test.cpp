#include "kmtutils/os_description.h"

#include <sys/utsname.h>

#include <gtest/gtest.h>

namespace {

TEST(OsDescription, FillsTheTemplateInOnePass)
{
  using kmtutils::os_description::Format;
  EXPECT_EQ(Format(L"Windows XP", L"Service Pack 3", 5, 1, 2600), L"Windows XP Service Pack 3 [Version: 5.1.2600]");
  EXPECT_EQ(Format(L"<Unrecognized OS version>", L"", 6, 2, 9200), L"<Unrecognized OS version>  [Version: 6.2.9200]");
  // A name that looks like a field stays as it is.
  EXPECT_EQ(Format(L"{OS_BUILD_NUMBER}", L"", 6, 1, 0), L"{OS_BUILD_NUMBER}  [Version: 6.1.0]");
}

TEST(OsDescription, NameComesFromOsRelease)
{
  struct Case {
    std::string os_release;
    std::wstring name;
  };
  const Case cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       L"Debian GNU/Linux 12 (bookworm)"},
      {"NAME=Alpine\nID=alpine\n", L"Alpine"},
      {"PRETTY_NAME='Quoted \\ name'\n", L"Quoted \\ name"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\$x\"\n", L"Say \"hi\" $x"},
      {"PRETTY_NAME=\"Caf\xC3\xA9 OS\"\n", L"Caf\u00E9 OS"},
      {"ID=unknown\n", L"<Unrecognized OS version>"},
      {"", L"<Unrecognized OS version>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kmtutils::os_description::NameFromOsRelease(c.os_release), c.name) << c.os_release;
  }
}

TEST(OsDescription, VersionComesFromTheKernelRelease)
{
  struct Case {
    std::string release;
    std::uint32_t major, minor, build;
  };
  const Case cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
      {"6.8", 6, 8, 0},
      {"4.19.0rc1", 4, 19, 0},
      {"abc", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t major = 9, minor = 9, build = 9;
    kmtutils::os_description::ParseKernelRelease(c.release, major, minor, build);
    EXPECT_EQ(major, c.major) << c.release;
    EXPECT_EQ(minor, c.minor) << c.release;
    EXPECT_EQ(build, c.build) << c.release;
  }
}

TEST(OsDescription, DescribesTheRunningSystem)
{
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  std::uint32_t major = 0, minor = 0, build = 0;
  kmtutils::os_description::ParseKernelRelease(system.release, major, minor, build);
  const std::wstring description = kmtutils::GetOsDescription();
  const std::wstring tail = L"  [Version: " + std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." +
                            std::to_wstring(build) + L"]";
  ASSERT_GT(description.size(), tail.size());
  EXPECT_EQ(description.substr(description.size() - tail.size()), tail);
  EXPECT_NE(description.substr(0, description.size() - tail.size()), L"");
}

}  // namespace
