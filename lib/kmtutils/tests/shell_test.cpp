/*
 * Checks which targets ShellOpen hands to an opener program and which it refuses, with a small
 * shell script standing in for the opener. An environment variable names the script, ShellOpen
 * runs it with the target, and the script leaves its arguments in a file that the test reads back.
 * The tests do not expect that file at once: Calls polls for it up to a time limit. Between two
 * targets the records are deleted, since an old one would satisfy the next wait.
 */
#include "kmtutils/shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kmtutils/unicode.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using kmtutils::ShellOpen;

constexpr const char* kOpenerVariable = "TESSALY_SHELL_OPENER";

// An opener that records its arguments, each ended by a zero byte, in one file per call.
class RecordingOpener {
public:
  // The script writes to a name with a leading dot and renames it when complete, so a reader never
  // takes half a list for a whole one. Its process id names the file, which keeps calls running at
  // the same time apart. The "calls" folder is found from the script's own path, so a copy in the
  // same folder records there too.
  RecordingOpener()
      : script_(folder_.write("bin/opener",
                              "#!/bin/sh\n"
                              "out=\"$(dirname \"$0\")/../calls\"\n"
                              "mkdir -p \"$out\"\n"
                              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out/.$$\"\n"
                              "mv \"$out/.$$\" \"$out/$$\"\n")),
        calls_(folder_.path() / "calls"),
        guard_(kOpenerVariable, script_.c_str())
  {
    fs::permissions(script_, fs::perms::owner_all);
  }

  const testsupport::ScratchFolder& folder() const { return folder_; }

  // The argument lists of the calls recorded so far, waiting up to a bound for `expected`.
  std::vector<std::vector<std::string>> Calls(std::size_t expected) const
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::vector<std::string>> calls;
    do {
      calls.clear();
      // The folder is missing until the script first runs; with an error code the iterator is then
      // empty instead of throwing.
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(calls_, ignored)) {
        if (entry.path().filename().string().front() == '.') continue;
        std::vector<std::string> args;
        const std::string bytes = testsupport::ScratchFolder::read(entry.path());
        // The bytes "a\0\0" give two arguments, "a" and an empty one; bytes behind the last zero
        // are dropped.
        for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
          args.push_back(bytes.substr(start, end - start));
        calls.push_back(args);
      }
      // Surplus calls seen by now are returned as well, so callers compare the size.
      if (calls.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return calls;
  }

  void Forget() const { fs::remove_all(calls_); }

private:
  // Members are built in this order and destroyed in reverse: the script needs the folder, and the
  // guard needs the script's path.
  testsupport::ScratchFolder folder_;
  fs::path script_;
  fs::path calls_;
  testsupport::EnvironmentGuard guard_;
};

TEST(ShellOpen, HandsTheTargetToTheOpenerAsOneArgument)
{
  RecordingOpener opener;
  const auto file = opener.folder().write("docs/my quiz 'results' $(id).html", "<html/>");
  const std::wstring targets[] = {
      L"https://www.example.org/path with blanks?a=1&b=$(id);c=`id`#top",
      L"HTTP://example.org/",
      L"mailto:someone@example.org?subject=Quiz%20results",
      file.wstring(),
      (opener.folder().path() / "docs").wstring(),
      L"https://example.org/\u00E9t\u00E9/\U0001F600",
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(testing::PrintToString(target));
    ASSERT_TRUE(ShellOpen(target));
    const auto calls = opener.Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{kmtutils::EncodeUtf8(target)});
    opener.Forget();
  }
}

TEST(ShellOpen, RefusesEverythingElse)
{
  RecordingOpener opener;
  opener.folder().write("file.txt", "x");
  const std::wstring base = opener.folder().wpath();
  // The last entry passes its length, 20 + 1 + 3 = 24, to keep the zero character and the text
  // behind it; cut at the zero it would be an address that is accepted.
  const std::wstring refused[] = {
      L"",
      L"javascript:alert(1)",
      L"file:///etc/passwd",
      L"file://" + base + L"/../../etc/passwd",
      L"ftp://example.org/",
      L"data:text/html,<script>alert(1)</script>",
      L"vbscript:msgbox",
      L"http:",
      L"http:/example.org",
      L"https://",
      L"mailto:",
      L"-h",
      L"--help",
      L"--version https://example.org/",
      L" https://example.org/",
      L"file.txt",                 // relative path
      L"./file.txt",
      base + L"/missing.txt",
      L"/dev/null",                // neither a file nor a folder
      L"C:\\Windows\\notepad.exe",
      std::wstring(L"https://example.org/\0--x", 24),
  };
  for (const auto& target : refused) EXPECT_FALSE(ShellOpen(target)) << testing::PrintToString(target);

  // Nothing refused reached the opener: the one call afterwards is the only one recorded.
  ASSERT_TRUE(ShellOpen(base + L"/file.txt"));
  const auto calls = opener.Calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::vector<std::string>{kmtutils::EncodeUtf8(base + L"/file.txt")});
}

// Without a chosen opener the desktop's "xdg-open" is found along PATH.
TEST(ShellOpen, UsesTheDesktopOpenerByDefault)
{
  RecordingOpener opener;
  const auto bin = opener.folder().path() / "bin";
  fs::copy_file(bin / "opener", bin / "xdg-open");
  // The script's folder comes first so that an installed xdg-open is not run; the other two supply
  // dirname, mkdir and mv to the script.
  const std::string path = bin.string() + ":/usr/bin:/bin";
  testsupport::EnvironmentGuard search("PATH", path.c_str());
  // A null and an empty choice must both lead to the default; the cast gives the list one element
  // type.
  for (const char* chosen : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(chosen ? "empty choice" : "no choice");
    testsupport::EnvironmentGuard unset(kOpenerVariable, chosen);
    ASSERT_TRUE(ShellOpen(L"https://example.org/"));
    const auto calls = opener.Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"https://example.org/"});
    opener.Forget();
  }
}

TEST(ShellOpen, MissingOpenerIsAFailure)
{
  testsupport::ScratchFolder folder;
  testsupport::EnvironmentGuard guard(kOpenerVariable, (folder.path() / "no-such-opener").c_str());
  EXPECT_FALSE(ShellOpen(L"https://example.org/"));
}

}  // namespace
