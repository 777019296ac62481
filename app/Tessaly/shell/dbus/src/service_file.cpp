/*
 * Registers the program with the session bus through a service file in the user's data folder, so
 * that the bus can start it by name. Writing and removing both work on the one path from
 * ServiceFilePath, while the offer made at run time first searches the candidate folders and
 * writes only when the file found there names no runnable program. ExecProgram reads back what
 * ServiceFileText writes, so the quoting of the two has to change together.
 */
#include "automation_dbus/service_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <system_error>

#include <kmtutils/file_data.h>
#include <kmtutils/unicode.h>

#include "automation_dbus/names.h"

namespace automation_dbus {
namespace {

namespace fs = std::filesystem;

// The bus reads Exec with shell-like quoting (no expansion), so a path with blanks or quotes
// goes in single quotes.
std::string QuoteForExec(const std::string& path)
{
  if (path.find_first_of(" \t'\"\\") == std::string::npos) return path;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: /opt/it's becomes '/opt/it'\''s'.
  for (const char c : path) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace

// Empty when neither variable gives an absolute base folder; callers have to test for that before
// they use the path.
std::string ServiceFilePath()
{
  fs::path data;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is to be ignored.
  if (xdg != nullptr && xdg[0] == '/') {
    data = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    data = fs::path(home) / ".local" / "share";
  }
  return (data / "dbus-1" / "services" / (std::string(kServiceName) + ".service")).string();
}

// The order is the precedence: the user's own file first, then the system folders from left to
// right. With HOME=/home/u and no XDG variables, that is /home/u/.local/share, /usr/local/share,
// /usr/share.
std::vector<std::string> ServiceFileCandidates()
{
  std::vector<std::string> files;
  const std::string own = ServiceFilePath();
  if (!own.empty()) files.push_back(own);
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream folders(dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share");
  const std::string name = std::string(kServiceName) + ".service";
  for (std::string folder; std::getline(folders, folder, ':');) {
    // Relative folders are to be ignored, as the bus does.
    if (folder.empty() || folder.front() != '/') continue;
    files.push_back((fs::path(folder) / "dbus-1" / "services" / name).string());
  }
  return files;
}

// Empty when there is no Exec line or it names nothing. For Exec='/opt/my app/t' --automation the
// quoted blank is kept and the one after the closing quote ends the word, giving /opt/my app/t.
std::string ExecProgram(const std::string& serviceFileText)
{
  std::istringstream lines(serviceFileText);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Exec=", 0) != 0) continue;
    // The first word, with the quoting that ServiceFileText writes and the bus reads.
    std::string program;
    char quote = '\0';
    for (std::size_t i = 5; i < line.size(); ++i) {
      const char c = line[i];
      if (quote != '\0') {
        if (c == quote)
          quote = '\0';
        else
          program += c;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '\\' && i + 1 < line.size()) {
        program += line[++i];
      } else if (c == ' ' || c == '\t') {
        // Blanks before the first word are skipped; the first one after it ends the word.
        if (!program.empty()) break;
      } else {
        program += c;
      }
    }
    return program;
  }
  return {};
}

std::string ServiceFileText(const std::string& program)
{
  return "[D-BUS Service]\nName=" + std::string(kServiceName) + "\nExec=" + QuoteForExec(program) +
         " --automation\n";
}

bool WriteServiceFile(const std::string& program, std::string& error)
{
  std::error_code code;
  // canonical needs an existing file and resolves links, so the bus gets an absolute path that
  // does not depend on the folder this was run from.
  const fs::path real = fs::canonical(fs::absolute(program, code), code);
  if (code) {
    error = "cannot find the program " + program + ": " + code.message();
    return false;
  }
  const std::string file = ServiceFilePath();
  if (file.empty()) {
    error = "no data folder: set HOME or XDG_DATA_HOME";
    return false;
  }
  const fs::path folder = fs::path(file).parent_path();
  fs::create_directories(folder, code);
  if (code || !fs::is_directory(folder)) {
    error = "cannot make the folder " + folder.string() + ": " +
            (code ? code.message() : std::string("a file of that name is in the way"));
    return false;
  }
  if (!kmtutils::WriteFile(kmtutils::DecodeUtf8(file), ServiceFileText(real.string()))) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

bool RemoveServiceFile(std::string& error)
{
  const std::string file = ServiceFilePath();
  if (file.empty()) {
    error = "no data folder: set HOME or XDG_DATA_HOME";
    return false;
  }
  std::error_code code;
  fs::remove(file, code);
  // A file that is already gone counts as removed, so unregistering twice succeeds.
  if (code && code != std::errc::no_such_file_or_directory && code != std::errc::not_a_directory) {
    error = "cannot remove " + file + ": " + code.message();
    return false;
  }
  return true;
}

// True only when a file was written; false covers both a registration that stands and a failed
// write, which is reported on stderr.
bool OfferServiceFile(const std::string& program)
{
  for (const std::string& file : ServiceFileCandidates()) {
    std::error_code code;
    if (!fs::is_regular_file(file, code)) continue;
    // The first file found is the bus's: it stands when its program is there.
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string named = ExecProgram(text.str());
    if (!named.empty() && named.front() == '/' && fs::is_regular_file(named, code) && ::access(named.c_str(), X_OK) == 0)
      return false;
    // Files further down are hidden by this one, so they are not tried. The replacement goes to
    // the user's folder, which comes first and so outranks a stale file in a system folder.
    break;
  }
  std::string error;
  if (WriteServiceFile(program, error)) return true;
  std::cerr << "tessaly: the bus service file cannot be written: " << error << '\n';
  return false;
}

int RunRegisterMode(const std::string& program)
{
  std::string error;
  if (WriteServiceFile(program, error)) return 0;
  std::cerr << "tessaly: --regserver failed: " << error << '\n';
  return 1;
}

int RunUnregisterMode()
{
  std::string error;
  if (RemoveServiceFile(error)) return 0;
  std::cerr << "tessaly: --unregserver failed: " << error << '\n';
  return 1;
}

}  // namespace automation_dbus
