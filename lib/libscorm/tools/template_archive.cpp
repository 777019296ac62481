// Zips the files of one or more folders into a template archive, the same bytes on every
// build: entries in the byte order of their paths, one fixed time stamp, fixed permissions.
// A path that two folders both hold is an error, so no file silently shadows another. An
// argument <file>=<name> stores one file under another name, so one source serves two paths.
//
// Usage: template_archive <archive> <folder or file=name>...

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "kmtutils/unicode.h"
#include "libzip/zip_writer.h"

namespace fs = std::filesystem;

namespace {

// 1 January 2000, 00:00:00, stored in the local time of a TZ pinned to UTC.
constexpr std::time_t kStamp = 946684800;

int Fail(const std::string& message)
{
  std::fprintf(stderr, "template_archive: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 3) return Fail("usage: template_archive <archive> <folder or file=name>...");
  ::setenv("TZ", "UTC0", 1);
  ::tzset();

  std::map<std::string, fs::path> files;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (const auto equals = argument.find('='); equals != std::string::npos) {
      const fs::path file = argument.substr(0, equals);
      const std::string name = argument.substr(equals + 1);
      if (!fs::is_regular_file(file)) return Fail("cannot read " + file.string());
      if (!files.emplace(name, file).second) return Fail("two sources give " + name);
      continue;
    }
    std::error_code error;
    for (fs::recursive_directory_iterator it(argv[i], error), end; !error && it != end; it.increment(error)) {
      if (!it->is_regular_file()) continue;
      const std::string name = it->path().lexically_relative(argv[i]).generic_string();
      if (!files.emplace(name, it->path()).second) return Fail("two folders hold " + name);
    }
    if (error) return Fail(std::string("cannot read ") + argv[i] + ": " + error.message());
  }

  const std::string archive = argv[1];
  const std::string temporary = archive + ".part";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail("cannot write " + temporary);
  bool written = false;
  {
    libzip::CZipFileOutput output(fd);
    libzip::CZipWriter writer(output);
    bool ok = true;
    for (const auto& [name, path] : files) {
      std::ifstream input(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
      libzip::CZipEntryOptions options;
      options.level = 9;
      options.modified = kStamp;
      options.mode = 0644;
      if (!input.good() && !input.eof()) ok = false;
      if (!ok || !writer.AddEntry(kmtutils::DecodeUtf8(name), bytes, options)) {
        ok = false;
        break;
      }
    }
    written = ok && writer.Finish();
  }
  if (::close(fd) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), archive.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail("cannot write " + archive);
  }
  return 0;
}
