/*
 * Resolves the installation folder, reads its whole registration list, then records the folder and
 * carries out the entries in list order. A bad line anywhere in the list therefore stops the run
 * before anything is written or started. Later steps stop at the first failure and leave what was
 * done before in place. The function that fails puts the reason into problem, and its callers pass
 * it up unchanged.
 */
#include "register/installation.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <vector>

#include <kmtutils/paths.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/reg_key.h>
#include <kmtutils/unicode.h>
#include <win32/guid.h>

extern char** environ;

namespace tessaly_register {
namespace {

struct Entry {
  std::string kind;
  // Stays empty for a local-server entry.
  std::string clsid;
  std::string path;
};

// A relative path that stays inside the folder.
bool Inside(const std::string& path)
{
  if (path.empty() || path.front() == '/') return false;
  // Only a whole part equal to ".." is refused: "a..b/x" passes, while "a/../b" does not, although
  // it would end up inside.
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '/');)
    if (part == "..") return false;
  return true;
}

bool ReadList(const std::string& folder, std::vector<Entry>& entries, std::string& problem)
{
  const std::string list = folder + "/" + kRegistrationList;
  std::ifstream in(list);
  if (!in) {
    problem = "cannot read " + list;
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::istringstream words(line);
    Entry entry;
    // A blank line yields no word and is skipped like a comment.
    if (!(words >> entry.kind) || entry.kind.front() == '#') continue;
    // Stays false for an unknown kind, which makes the line an error.
    bool sound = false;
    if (entry.kind == "local-server") {
      sound = static_cast<bool>(words >> entry.path);
    } else if (entry.kind == "inproc-class") {
      // The check here is what lets RegisterInstallation dereference the parsed GUID later without
      // testing it again.
      sound = (words >> entry.clsid >> entry.path) && win32::ParseGuid(entry.clsid).has_value();
    }
    std::string rest;
    // A word left over is an error, so a path cannot contain spaces and a comment cannot follow an
    // entry.
    if (!sound || (words >> rest) || !Inside(entry.path)) {
      problem = list + " line " + std::to_string(number) + ": not an entry: " + line;
      return false;
    }
    entries.push_back(entry);
  }
  return true;
}

bool IsFile(const std::string& path, bool executable)
{
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (!executable || (info.st_mode & S_IXUSR));
}

// Runs the server's own registration; it records its path and writes the hive the
// environment names, which it inherits.
bool RegisterServer(const std::string& program, std::string& problem)
{
  if (!IsFile(program, true)) {
    problem = program + " is not an executable file";
    return false;
  }
  // The argument array needs writable strings, hence the local copies.
  std::string path = program, word = "/RegServer";
  char* argv[] = {path.data(), word.data(), nullptr};
  pid_t pid = 0;
  int status = 0;
  // The order matters: there is a child to wait for only if the spawn succeeded, and an exit
  // status only if it exited normally. Death by a signal counts as failure.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    problem = program + " /RegServer failed";
    return false;
  }
  return true;
}

bool WriteDefault(const kmtutils::HKEY& root, const std::wstring& key_path, const wchar_t* name,
                  const std::string& value, std::string& problem)
{
  kmtutils::reg_key key;
  // A null name sets the key's default value.
  if (key.Create(root, key_path, kmtutils::KEY_ALL_ACCESS) != 0 || !key.SetStringValue(kmtutils::DecodeUtf8(value), name)) {
    problem = "cannot write " + kmtutils::EncodeUtf8(key_path) + " in " + registry_store::MachineHivePath();
    return false;
  }
  return true;
}

}  // namespace

const char kRegistrationList[] = "registration.list";

bool RegisterInstallation(const std::string& folder, std::string& problem)
{
  // A relative or empty folder becomes an empty path here and so ends in the same message as a
  // missing one.
  const std::wstring real = folder.empty() || folder.front() != '/' ? L"" : kmtutils::GetRealPath(kmtutils::DecodeUtf8(folder));
  if (real.empty() || !kmtutils::DirectoryExists(real)) {
    problem = "the installation folder must be an absolute path to a folder: " + folder;
    return false;
  }
  const std::string installation = kmtutils::EncodeUtf8(real);
  std::vector<Entry> entries;
  if (!ReadList(installation, entries, problem)) return false;
  const std::wstring product = kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6");
  if (!WriteDefault(kmtutils::HKEY_LOCAL_MACHINE, product, L"Installation Folder", installation, problem)) return false;
  for (const Entry& entry : entries) {
    const std::string path = installation + "/" + entry.path;
    if (entry.kind == "local-server") {
      if (!RegisterServer(path, problem)) return false;
      continue;
    }
    if (!IsFile(path, false)) {
      problem = path + " is not a file";
      return false;
    }
    const std::wstring clsid = win32::GuidToWText(*win32::ParseGuid(entry.clsid));
    if (!WriteDefault(kmtutils::HKEY_CLASSES_ROOT, L"CLSID\\" + clsid + L"\\InprocServer32", nullptr, path, problem))
      return false;
  }
  return true;
}

}  // namespace tessaly_register
