/*
 * Turns a command line into one job and carries it out, reporting failure as false with a reason
 * in the caller's string. Run parses first, then calls RunFtp or RunMail and makes the exit code.
 * RunFtp takes the password, reads the file list and checks each path before it opens a session,
 * so one refused path means nothing is sent. A CHandOver made near its start removes the
 * handed-over files on each later return. RunMail builds an argument list, starts the mail program
 * and waits for its exit code.
 */
#include "uploader/uploader.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "internet/ftp_upload.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

extern char** environ;

namespace uploader {

namespace fs = std::filesystem;

namespace {

constexpr char kPasswordFile[] = "ftpUploaderPassword";
constexpr char kConfigFile[] = "ftpUploaderConfig.cfg";
// Far more than any publish; a list longer than this is damaged.
constexpr std::uint32_t kMaxPathUnits = 32768;

bool Decode(const std::string& argument, std::wstring& text)
{
  return kmtutils::FromUnicodeEscapes(kmtutils::DecodeUtf8(argument), text);
}

// Reads the password file the publisher left and deletes it at once, whatever it holds. Only
// a plain file of ours that no one else may read is believed.
bool TakePassword(const fs::path& folder, std::string& password, std::string& error)
{
  const std::string path = (folder / kPasswordFile).string();
  // O_NOFOLLOW makes the open fail when the last component is a link, which is then reported as a
  // file that cannot be read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // No file means an account without a password; the caller's string stays as it was.
    if (errno == ENOENT) return true;
    error = "cannot read the password file " + path;
    return false;
  }
  ::unlink(path.c_str());
  // Asks the open descriptor, since the name is already gone. The content stays readable until the
  // descriptor is closed.
  struct stat info {};
  // The mask 077 covers the rights of group and others: mode 0600 leaves 0 and passes, 0640 leaves
  // 040 and is refused.
  bool trusted = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                 (info.st_mode & 077) == 0 && info.st_size < 65536;
  std::string bytes;
  char chunk[4096];
  // A refused file is not read at all. Zero ends the loop at the end of the file, and a read
  // interrupted by a signal is repeated.
  for (ssize_t n; trusted && (n = ::read(fd, chunk, sizeof(chunk))) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      trusted = false;
      break;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!trusted) {
    error = "the password file " + path + " is not a private file of this user";
    return false;
  }
  // The bytes are taken as they stand; a newline at the end would be part of the password.
  password = bytes;
  return true;
}

// The file's path relative to the folder, "/"-separated; empty when it is not a regular file
// inside the folder (a link, or a path that leaves it).
std::string RelativeInside(const fs::path& folder, const std::wstring& file)
{
  // Normalising first makes ".." visible to the test below. With the folder /a/b, the path
  // /a/b/../c.txt becomes /a/c.txt, whose relative path ../c.txt starts with ".." and is refused.
  const fs::path normal = fs::path(kmtutils::EncodeUtf8(file)).lexically_normal();
  if (!normal.is_absolute()) return {};
  const fs::path relative = normal.lexically_relative(folder);
  // A relative path of "." is the folder itself.
  if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") return {};
  std::error_code code;
  if (!fs::is_regular_file(fs::symlink_status(normal, code))) return {};
  // No component on the way may be a link either.
  fs::path walk = folder;
  // The test above looks at the last component alone and would follow a linked folder before it.
  // For x/y.txt in /a/b this looks at /a/b/x, then at /a/b/x/y.txt.
  for (auto it = relative.begin(); it != relative.end(); ++it) {
    walk /= *it;
    if (fs::is_symlink(fs::symlink_status(walk, code))) return {};
  }
  return relative.generic_string();
}

// What the publisher handed over for one upload, removed when the run ends, however it ends:
// the configuration file (by its name: a file of another name is no hand-over), and the listed
// copies once every one of them was found to be a file of the folder. Nothing else, and no
// folder: the uploader made none of them, and the folder may hold other files.
class CHandOver {
public:
  explicit CHandOver(fs::path config) : config_(std::move(config)) {}
  // Looks at each file again, since it may have gone or been replaced since the check. The calls
  // report through an error code, so a failed removal does not throw out of the destructor and the
  // others are still tried.
  ~CHandOver()
  {
    std::error_code code;
    for (const fs::path& file : copies_)
      if (fs::is_regular_file(fs::symlink_status(file, code))) fs::remove(file, code);
    if (config_.filename() == kConfigFile && fs::is_regular_file(fs::symlink_status(config_, code)))
      fs::remove(config_, code);
  }
  // A copy would remove the same files a second time, and earlier than intended.
  CHandOver(const CHandOver&) = delete;
  CHandOver& operator=(const CHandOver&) = delete;

  // Until this is called the list is empty, so a run that ends earlier leaves the listed files
  // alone.
  void SetCopies(std::vector<fs::path> copies) { copies_ = std::move(copies); }

private:
  fs::path config_;
  std::vector<fs::path> copies_;
};

// The base "/quiz/" and "img/a.png" give "/quiz/img/a.png". A base that is empty or holds only
// slashes gives the relative path alone.
std::string JoinRemote(const std::wstring& base, const std::string& relative)
{
  std::string remote = kmtutils::EncodeUtf8(base);
  while (!remote.empty() && remote.back() == '/') remote.pop_back();
  return remote.empty() ? relative : remote + "/" + relative;
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& arguments, CJob& job, std::string& error)
{
  if (arguments.empty() || (arguments[0] != "0" && arguments[0] != "1")) {
    error = "the first argument must be the mode, 0 (FTP) or 1 (e-mail)";
    return false;
  }
  std::vector<std::wstring> texts;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::wstring text;
    if (!Decode(arguments[i], text)) {
      // Counts the mode as argument 1, so the first text is argument 2.
      error = "argument " + std::to_string(i + 1) + " is not a text in UTF-16 hexadecimal digits";
      return false;
    }
    texts.push_back(text);
  }
  // Clears what an earlier parse may have left, such as a user that this command line does not
  // name.
  job = CJob{};
  if (arguments[0] == "0") {
    if (texts.size() != 4 && texts.size() != 5) {
      error = "FTP takes the configuration file, host, remote path, port and an optional user";
      return false;
    }
    job.mode = 0;
    job.ftp.config = texts[0];
    job.ftp.host = texts[1];
    job.ftp.path = texts[2];
    const std::string port = kmtutils::EncodeUtf8(texts[3]);
    unsigned value = 0;
    const auto [end, result] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end must be reached, so "21x" is refused. The range is tested on the wider type, because
    // 65536 would become 0 in the 16-bit cast below.
    if (result != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
      error = "the port \"" + port + "\" is not a number from 1 to 65535";
      return false;
    }
    job.ftp.port = static_cast<std::uint16_t>(value);
    if (texts.size() == 5) job.ftp.user = texts[4];
    return true;
  }
  if (texts.size() != 5) {
    error = "e-mail takes the archive, its name, the subject, the body and the recipient";
    return false;
  }
  job.mode = 1;
  job.mail = {texts[0], texts[1], texts[2], texts[3], texts[4]};
  return true;
}

// The path "ab" is stored as 02 00 00 00, 61 00 62 00, 00 00, ten bytes in all. Empty input is a
// valid list without files. On failure the files read before the damaged record stay in the
// vector.
bool ReadFileList(const std::string& bytes, std::vector<std::wstring>& files, std::string& error)
{
  files.clear();
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 4) {
      error = "the file list ends inside a record";
      return false;
    }
    std::uint32_t units = 0;
    // Goes from the highest byte down to the lowest, so the result does not depend on the
    // machine's byte order.
    for (int i = 3; i >= 0; --i) units = units << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    at += 4;
    // The bytes needed include the terminating unit: 2 units take 2 * (2 + 1) = 6. This must come
    // before the loop below, which reads them without further tests.
    if (units > kMaxPathUnits || bytes.size() - at < 2 * (static_cast<std::size_t>(units) + 1)) {
      error = "the file list ends inside a record";
      return false;
    }
    std::u16string path;
    for (std::uint32_t i = 0; i <= units; ++i, at += 2)
      path += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    // The first zero must be the last unit; an earlier one would cut the path short wherever it is
    // used as a C string.
    if (path.back() != u'\0' || path.find(u'\0') != units) {
      error = "a path of the file list is not terminated";
      return false;
    }
    path.pop_back();
    files.push_back(kmtutils::FromUtf16(path));
  }
  return true;
}

bool RunFtp(const CFtpJob& job, std::string& error)
{
  // Normalised like the listed paths, because the two are compared component by component.
  const fs::path config = fs::path(kmtutils::EncodeUtf8(job.config)).lexically_normal();
  if (!config.is_absolute() || !config.has_parent_path()) {
    error = "the configuration file must be an absolute path";
    return false;
  }
  const fs::path folder = config.parent_path();
  // Made before the password is taken, so a refused password file still leads to the configuration
  // file's removal.
  CHandOver handOver(config);
  std::string password;
  // Comes before the list is read, so the password file is gone even when the list turns out to be
  // damaged.
  if (!TakePassword(folder, password, error)) return false;
  std::ifstream in(config, std::ios::binary);
  if (!in) {
    error = "cannot read " + config.string();
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  std::vector<std::wstring> files;
  if (!ReadFileList(bytes, files, error)) return false;

  // Everything to send is collected first. Uploading inside the checking loop would send some
  // files before a later one is refused.
  std::vector<std::pair<std::string, std::string>> sends;
  std::vector<fs::path> copies;
  for (const std::wstring& file : files) {
    const std::string relative = RelativeInside(folder, file);
    if (relative.empty()) {
      error = "refused to send " + kmtutils::EncodeUtf8(file) + ": it is not a file inside " + folder.string();
      return false;
    }
    sends.emplace_back(kmtutils::EncodeUtf8(file), JoinRemote(job.path, relative));
    copies.push_back(folder / relative);
  }
  // A copy of the output made for this upload: it goes whether the upload works or not.
  handOver.SetCopies(std::move(copies));
  auto session = std::make_shared<internet::CSession>(internet::CSessionSettings{});
  internet::CFtpUpload upload(session, {kmtutils::EncodeUtf8(job.host), job.port, kmtutils::EncodeUtf8(job.user),
                                        password, false});
  // The first failure ends the run, and files already sent stay on the server. With an empty list
  // nothing is sent and the run succeeds.
  for (const auto& [local, remote] : sends) {
    internet::CError failure;
    if (!upload.Upload(local, remote, failure)) {
      error = "cannot send " + local + " to " + remote + ": " + failure.ToString();
      return false;
    }
  }
  return true;
}

bool RunMail(const CMailJob& job, std::string& error)
{
  const std::string archive = kmtutils::EncodeUtf8(job.archive);
  struct stat info {};
  // stat follows links, so a link to a regular file is accepted here, unlike in the FTP list.
  if (archive.empty() || archive.front() != '/' || ::stat(archive.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "the archive " + archive + " is not a file";
    return false;
  }
  const std::string recipient = kmtutils::EncodeUtf8(job.recipient);
  // The mail program would read a leading "-" as an option of its own.
  if (!recipient.empty() && recipient.front() == '-') {
    error = "the recipient \"" + recipient + "\" is not an address";
    return false;
  }
  const char* chosen = std::getenv("TESSALY_MAIL_PROGRAM");
  // Each text becomes one argument of its own and no shell reads it, so blanks and quotes need no
  // escaping. An empty variable counts like an unset one.
  std::vector<std::string> args{chosen && *chosen ? chosen : "xdg-email", "--subject", kmtutils::EncodeUtf8(job.subject),
                                "--attach", archive};
  if (!job.body.empty()) {
    args.push_back("--body");
    args.push_back(kmtutils::EncodeUtf8(job.body));
  }
  if (!recipient.empty()) args.push_back(recipient);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change from here until the
  // program is started.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Searches PATH when the name has no slash. It returns the error itself, so zero is the only
  // success.
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    error = "cannot start the mail program " + args[0];
    return false;
  }
  int status = 0;
  // A signal may interrupt the wait, which is then taken up again.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit code exists only when the program ended by itself; one ended by a signal is reported
  // without a number.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "the mail program " + args[0] + " failed" +
            (WIFEXITED(status) ? " with exit code " + std::to_string(WEXITSTATUS(status)) : std::string());
    return false;
  }
  return true;
}

// A bad command line returns 2 before a file is touched. After a successful parse the mode is 0 or
// 1, so anything but 0 means mail.
int Run(const std::vector<std::string>& arguments, std::string& error)
{
  CJob job;
  if (!ParseArguments(arguments, job, error)) return 2;
  const bool done = job.mode == 0 ? RunFtp(job.ftp, error) : RunMail(job.mail, error);
  return done ? 0 : 1;
}

}  // namespace uploader
