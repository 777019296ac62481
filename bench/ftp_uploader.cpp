// The uploader sending a 500-file published output to Debian's pyftpdlib on 127.0.0.1, beside
// one `curl -T` process sending the same files to the same server: wall time of each, best of
// three rounds, each round into a folder of its own.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <kmtutils/text.h>
#include <kmtutils/unicode.h>

// The environment given to each child, including the changes main makes to it before it spawns
// any.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Counts the whole output: main writes 3 named files and kFiles - 3 resources, and SameFiles
// expects exactly this many to arrive.
constexpr int kFiles = 500;
constexpr int kRounds = 3;
constexpr char kUser[] = "bench";
constexpr char kPassword[] = "bench pass";

// pyftpdlib with one writable user; its first line is the port.
const char kServer[] = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.CRITICAL)
authorizer = DummyAuthorizer()
authorizer.add_user(sys.argv[1], sys.argv[2], sys.argv[3], perm='elradfmw')
FTPHandler.authorizer = authorizer
server = FTPServer(('127.0.0.1', 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever(handle_exit=True)
)";

// The form in which main passes the uploader its list path, host, remote folder, port and user;
// only the leading "0" goes as it is.
std::string Hex(const std::string& text) { return kmtutils::EncodeUtf8(kmtutils::ToUnicodeEscapes(kmtutils::DecodeUtf8(text))); }

// Answers true only for a normal exit with code 0, so a child ended by a signal counts as failed.
// `seconds` stays untouched if the spawn itself fails.
bool RunAndWait(const std::vector<std::string>& argv, double& seconds)
{
  // The pointers borrow argv's strings, which outlive the child's start; posix_spawn needs the
  // closing null, and it searches no PATH, so the first argument must be a path.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Started before the spawn, so the time includes the program's start and exit as well as the
  // transfer.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The files below the folder, "/"-relative.
std::vector<std::string> Listing(const fs::path& folder)
{
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).generic_string());
  return files;
}

bool SameFiles(const fs::path& output, const fs::path& arrived)
{
  // The count rejects extra files on the server; the loop below then needs each expected name with
  // its size. Contents are not compared.
  if (!fs::is_directory(arrived) || Listing(arrived).size() != static_cast<std::size_t>(kFiles)) return false;
  for (const std::string& file : Listing(output))
    if (!fs::exists(arrived / file) || fs::file_size(arrived / file) != fs::file_size(output / file)) return false;
  return true;
}

// The publisher's list of the output's files as they lie in the folder.
void WriteFileList(const fs::path& list, const fs::path& output, const fs::path& folder)
{
  // Names are taken from `output`, not `folder`, so the list and password files placed in `folder`
  // never become entries.
  const std::vector<std::string> files = Listing(output);
  std::ofstream out(list, std::ios::binary);
  for (const std::string& file : files) {
    const std::u16string units = kmtutils::ToUtf16(kmtutils::DecodeUtf8((folder / file).string()));
    // Each entry starts with its length in UTF-16 units as four bytes, lowest first, not counting
    // the terminator: 300 units give 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>(units.size() >> shift & 0xFF));
    // The units follow, low byte first, with a zero unit closing the entry.
    for (char16_t unit : units + u'\0') {
      out.put(static_cast<char>(unit & 0xFF));
      out.put(static_cast<char>(unit >> 8));
    }
  }
}

}  // namespace

int main()
{
  // The children inherit these settings: curl reads the proxy variables, and one left set could
  // send the loopback transfers elsewhere.
  setenv("no_proxy", "127.0.0.1", 1);
  unsetenv("ftp_proxy");
  unsetenv("all_proxy");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string scratch = (fs::temp_directory_path() / "tessaly-bench-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so `scratch` holds the real path only
  // after this call.
  if (!mkdtemp(scratch.data())) return 1;
  struct Cleanup {
    fs::path folder;
    pid_t server = 0;
    // Runs on every return from here on. The server is stopped and reaped before its home is
    // deleted; the check on the id matters because kill with 0 would signal this whole process
    // group.
    ~Cleanup()
    {
      if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
      }
      fs::remove_all(folder);
    }
  } cleanup{scratch};
  const fs::path root(scratch);

  // A published output: the movie, its page and script, and 497 resource files of 1 to 40 KiB.
  const fs::path output = root / "output";
  fs::create_directories(output / "data");
  std::uintmax_t total = 0;
  const auto put = [&](const fs::path& file, std::size_t size) {
    std::string bytes(size, '\0');
    // A fixed pattern that depends on position and size, so every run sends the same bytes.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u + size) >> 11);
    std::ofstream(file, std::ios::binary) << bytes;
    total += size;
  };
  put(output / "unit3.swf", 400 * 1024);
  put(output / "index.html", 2 * 1024);
  put(output / "index_fixprompt.js", 300);
  // Sizes vary but repeat from run to run: asset1 has 1024 + 7919 = 8943 bytes, and asset6 wraps,
  // 47514 % 40960 = 6554, giving 7578.
  for (int i = 0; i < kFiles - 3; ++i) put(output / "data" / ("asset" + std::to_string(i) + ".png"), 1024 + (i * 7919) % (40 * 1024));

  const fs::path home = root / "home";
  fs::create_directories(home);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The server's standard output becomes the pipe, through which its port line comes back.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> serverArgs{"/usr/bin/python3", "-c", kServer, kUser, kPassword, home.string()};
  std::vector<char*> argv;
  for (std::string& arg : serverArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The id goes straight into `cleanup`, so any later return also ends the server.
  if (posix_spawn(&cleanup.server, argv[0], &actions, nullptr, argv.data(), environ) != 0) return 1;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a server that dies before printing gives end of file below
  // instead of a read that blocks forever.
  close(pipeFds[1]);
  std::string portText;
  // Blocks until the server has printed its port. It is already listening by then, so no retry or
  // delay is needed before the first upload.
  for (char c; read(pipeFds[0], &c, 1) == 1 && c != '\n';) portText += c;
  if (portText.empty()) {
    std::fprintf(stderr, "pyftpdlib did not start (is python3-pyftpdlib installed?)\n");
    return 1;
  }

  double oursBest = 0, curlBest = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The uploader takes the folder the publisher leaves, and removes it.
    const fs::path folder = root / ("Ftp" + std::to_string(round));
    // Copied before the clock starts, so preparing the folder costs the uploader nothing.
    fs::copy(output, folder, fs::copy_options::recursive);
    WriteFileList(folder / "ftpUploaderConfig.cfg", output, folder);
    {
      // The temporary stream closes at the end of this statement, so the password is on disk
      // before the mode is narrowed to the owner.
      std::ofstream(folder / "ftpUploaderPassword") << kPassword;
      fs::permissions(folder / "ftpUploaderPassword", fs::perms(0600));
    }
    const std::string remote = "ours" + std::to_string(round);
    double seconds = 0;
    // Only the process run is timed; the comparison of the files comes after the clock has
    // stopped.
    if (!RunAndWait({TESSALY_UPLOADER, "0", Hex((folder / "ftpUploaderConfig.cfg").string()), Hex("127.0.0.1"),
                     Hex(remote), Hex(portText), Hex(kUser)},
                    seconds) ||
        !SameFiles(output, home / remote)) {
      std::fprintf(stderr, "the uploader failed in round %d\n", round);
      return 1;
    }
    std::fprintf(stderr, "round %d: uploader %.3f s\n", round, seconds);
    // The first round always sets the best time, since the initial 0 would otherwise beat every
    // measurement.
    if (round == 0 || seconds < oursBest) oursBest = seconds;

    const std::string target = "curl" + std::to_string(round);
    std::vector<std::string> curl{"/usr/bin/curl", "-sS", "--fail", "--ftp-create-dirs", "--user",
                                  std::string(kUser) + ":" + kPassword};
    // One -T and URL pair per file in a single command line, so one process sends them all and can
    // reuse its connection. --ftp-create-dirs makes the round's folder and its data folder.
    for (const std::string& file : Listing(output)) {
      curl.push_back("-T");
      curl.push_back((output / file).string());
      curl.push_back("ftp://127.0.0.1:" + portText + "/" + target + "/" + file);
    }
    if (!RunAndWait(curl, seconds) || !SameFiles(output, home / target)) {
      std::fprintf(stderr, "curl failed in round %d\n", round);
      return 1;
    }
    std::fprintf(stderr, "round %d: curl %.3f s\n", round, seconds);
    if (round == 0 || seconds < curlBest) curlBest = seconds;
  }
  std::printf("%d files, %.1f MiB, FTP to pyftpdlib on 127.0.0.1, best of %d\n", kFiles,
              static_cast<double>(total) / (1024.0 * 1024.0), kRounds);
  std::printf("%-24s %8.3f s\n", "torvaneuploader", oursBest);
  std::printf("%-24s %8.3f s\n", "curl -T (one process)", curlBest);
  // Below 1 the uploader was faster: 1.2 s against 1.5 s prints 0.80. The two best times may come
  // from different rounds.
  std::printf("time ratio uploader/curl: %.2f\n", oursBest / curlBest);
  std::printf("(each round is printed on standard error: a loaded machine stalls either side now and then)\n");
  return 0;
}
