#include "kmtutils/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

extern char** environ;

namespace kmtutils {

namespace {

bool IsSchemeChar(wchar_t c)
{
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
         c == L'-' || c == L'.';
}

// The scheme of an address, lower-cased, or empty text when the target has none.
std::wstring SchemeOf(const std::wstring& target)
{
  const auto colon = target.find(L':');
  if (colon == std::wstring::npos || colon == 0) return {};
  const wchar_t first = target[0];
  if (!((first >= L'a' && first <= L'z') || (first >= L'A' && first <= L'Z'))) return {};
  for (std::size_t i = 1; i < colon; ++i)
    if (!IsSchemeChar(target[i])) return {};
  return ToLower(target.substr(0, colon));
}

bool IsOpenable(const std::wstring& target)
{
  if (target.empty() || target[0] == L'-') return false;
  // A zero character would silently cut the argument short.
  if (target.find(L'\0') != std::wstring::npos) return false;
  const std::wstring scheme = SchemeOf(target);
  if (scheme == L"http" || scheme == L"https") {
    const std::wstring_view rest = std::wstring_view(target).substr(scheme.size() + 1);
    return rest.size() > 2 && rest.substr(0, 2) == L"//";
  }
  if (scheme == L"mailto") return target.size() > scheme.size() + 1;
  if (target[0] != L'/') return false;
  struct stat info {};
  return ::stat(EncodeUtf8(target).c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
}

std::string OpenerProgram()
{
  const char* chosen = std::getenv("TESSALY_SHELL_OPENER");
  return chosen && *chosen ? chosen : "xdg-open";
}

}  // namespace

bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder, bool searchPath)
{
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  pid_t pid = 0;
  const int spawned = searchPath ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                                 : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  // The program may stay until what it starts ends, so it is reaped in the background rather
  // than waited for, as the shell returns at once too.
  const auto reap = [pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  };
  try {
    std::thread(reap).detach();
  } catch (const std::system_error&) {
    // No thread to spare: wait here instead, so the program neither becomes a zombie nor
    // turns a started program into an exception.
    reap();
  }
  return true;
}

bool ShellOpen(const std::wstring& target, const void* /*owner*/)
{
  if (!IsOpenable(target)) return false;
  return StartDetachedProgram(OpenerProgram(), {EncodeUtf8(target)}, {}, true);
}

}  // namespace kmtutils
