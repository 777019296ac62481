// The uploader program as the publisher starts it: an FTP folder sent to Debian's pyftpdlib on
// 127.0.0.1 and the files it was handed removed, an archive handed to a recording mail program,
// and what it says when it cannot do either.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <kmtutils/text.h>
#include <kmtutils/unicode.h>
#include <testsupport/environment_guard.h>
#include <testsupport/ftp_server.h>
#include <testsupport/scratch_folder.h>

#include "uploader/uploader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

// Wraps a text the way the uploader expects its arguments: the UTF-8 is decoded, rewritten by
// ToUnicodeEscapes and encoded again. The mode stays a bare digit and an absent text is passed as
// an empty string. Wrap any other text argument in a new test here, or the program refuses it, as
// the "00G1" case shows.
std::string Hex(const std::string& text) { return kmtutils::EncodeUtf8(kmtutils::ToUnicodeEscapes(kmtutils::DecodeUtf8(text))); }

struct Outcome {
  // Stays -1 when the program cannot be started or is ended by a signal, so neither can be
  // mistaken for the exit codes 0, 1 and 2 that the tests expect.
  int code = -1;
  std::string error;  // what it wrote on standard error
};

// Runs the built program with the arguments and this process's environment.
Outcome RunUploader(const std::vector<std::string>& arguments)
{
  ScratchFolder capture;
  // Standard error goes to a file and not a pipe, so the child can write any amount without
  // blocking while this process does nothing but wait for it.
  const std::string errors = (capture.path() / "stderr").string();
  std::vector<std::string> args{TESSALY_UPLOADER};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete by now: adding to it later
  // could move the strings and leave these pointers dangling. The null pointer after the loop
  // marks the end of the list, as posix_spawn requires.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Outcome outcome;
  // The child gets the environment as it stands at this moment, so variables that steer it must be
  // set before RunUploader is called.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A signal can interrupt the wait before the child has ended; waiting again keeps the status
    // from being judged before it has been filled in.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit code exists only after a normal exit, so death by a signal is mapped to -1.
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.error = ScratchFolder::read(errors);
  return outcome;
}

// The publisher's file list: per path its UTF-16 length, the units and a zero unit.
std::string FileList(const std::vector<fs::path>& files)
{
  // The path "/a" becomes 02 00 00 00 for its two units, then 2F 00 and 61 00, then the zero unit
  // 00 00: ten bytes in all.
  std::string bytes;
  for (const fs::path& file : files) {
    const std::u16string units = kmtutils::ToUtf16(kmtutils::DecodeUtf8(file.string()));
    // Writes the length as four bytes, lowest first. The shift binds tighter than the mask, so
    // each round takes one byte of the count.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(units.size() >> shift & 0xFF);
    // The zero unit is appended only for writing; the length before it does not count it.
    for (char16_t unit : units + u'\0') {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
  }
  return bytes;
}

// Prepares a folder with three listed files and an FTP server whose account is an empty folder. A
// test then writes the list and the password, starts the program with FtpArguments and looks at
// both folders. The members are public because the case tables further down change them from
// lambdas outside the class.
class Uploader : public ::testing::Test {
public:
  Uploader()
  {
    // A modal box would wait for nobody under the test display.
    ftpFolder = scratch.path() / "Ftp";
    binary.resize(300000);
    // The bytes run 0, 31, 62 up to 248, then 28, and repeat only after 251 steps, since 251 is
    // prime. They include zero, carriage return and line feed, so a transfer that rewrites line
    // ends would show, and the period fits no power-of-two block, so a shifted or repeated block
    // would show too.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 31 % 251);
    Put("unit3.swf", binary);
    // The length is given because the bytes hold zeros: without it the string would end after the
    // first eight.
    Put("data/img1.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    Put("data/fonts/f 1.swf", "FWS font");
  }
  void Put(const std::string& relative, const std::string& bytes)
  {
    fs::create_directories((ftpFolder / relative).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the program can run.
    std::ofstream(ftpFolder / relative, std::ios::binary) << bytes;
    listed.push_back(ftpFolder / relative);
  }
  // Writes the list from what listed holds now, so a test must change listed before calling this.
  // The list file and the password file are not entries of the list themselves.
  void WriteConfig()
  {
    std::ofstream(ftpFolder / "ftpUploaderConfig.cfg", std::ios::binary) << FileList(listed);
  }
  void WritePassword(const std::string& password, fs::perms perms = fs::perms(0600))
  {
    const fs::path file = ftpFolder / "ftpUploaderPassword";
    std::ofstream(file, std::ios::binary) << password;
    // Sets the exact mode after writing, because the mode of a newly created file depends on the
    // umask. The default 0600 is the one the uploader accepts; PasswordReadableByOthers passes
    // 0644 to be refused.
    fs::permissions(file, perms);
  }
  // The order is mode 0, list file, host, remote folder, port and user. The password is not among
  // them: it travels in the file that WritePassword puts beside the list.
  std::vector<std::string> FtpArguments(bool withUser = true)
  {
    std::vector<std::string> arguments{"0", Hex((ftpFolder / "ftpUploaderConfig.cfg").string()), Hex("127.0.0.1"),
                                       Hex("quizzes/unit3"), Hex(std::to_string(server.port()))};
    if (withUser) arguments.push_back(Hex("author"));
    return arguments;
  }

  // The guards stand before the other members, so they are in place before the server is made and
  // before the constructor body runs.
  testsupport::EnvironmentGuard noDisplay{"DISPLAY", nullptr};
  testsupport::EnvironmentGuard noWayland{"WAYLAND_DISPLAY", nullptr};
  // Exempts the loopback host from proxies, so that proxy settings of the machine running the
  // tests cannot lead the transfer away from the server below.
  testsupport::EnvironmentGuard noProxy{"no_proxy", "127.0.0.1,localhost"};
  testsupport::EnvironmentGuard ftpProxy{"ftp_proxy", nullptr};
  testsupport::EnvironmentGuard allProxy{"all_proxy", nullptr};
  ScratchFolder scratch;
  ScratchFolder home;
  // Must be declared after home, since members are built in order of declaration and the server
  // takes its path. The user matches the one in FtpArguments, and tests that expect a login write
  // this same password.
  testsupport::FtpServer server{"author", "s3cret pass", home.path(), std::nullopt, true};
  fs::path ftpFolder;
  std::string binary;
  std::vector<fs::path> listed;
};

// Every file below the folder, as paths relative to it; folders not listed.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
  std::vector<std::string> files;
  // With an error code a missing or unreadable folder ends the walk without throwing and gives an
  // empty list. An empty result therefore does not prove that the folder exists, which is why
  // tests that expect one check for the folder separately.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).generic_string());
  // Directory order is unspecified; sorting lets the result be compared with a sorted list.
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(Uploader, FtpFolderArrivesByteForByteAndItsFilesAreRemoved)
{
  WriteConfig();
  WritePassword("s3cret pass");
  const Outcome outcome = RunUploader(FtpArguments());
  // Stops here on failure, because the checks that follow read files that only a successful run
  // has delivered.
  ASSERT_EQ(outcome.code, 0) << outcome.error;
  EXPECT_EQ(outcome.error, "");
  // The remote folder is absent from the account at first, so finding the files here also shows
  // that quizzes/unit3 and the folders below it were created on the way.
  const fs::path account = home.path() / "quizzes" / "unit3";
  EXPECT_EQ(ScratchFolder::read(account / "unit3.swf"), binary);
  EXPECT_EQ(ScratchFolder::read(account / "data" / "img1.png"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  EXPECT_EQ(ScratchFolder::read(account / "data" / "fonts" / "f 1.swf"), "FWS font");
  // Nothing else reached the account: not the list, not the password.
  int files = 0;
  // Adds 1 for a regular file and 0 for a folder. Had the list and the password been sent as well,
  // the sum would be 5.
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 3);
  // What it was handed has gone; the folders it did not make stay.
  EXPECT_EQ(FilesBelow(ftpFolder), std::vector<std::string>());
  EXPECT_TRUE(fs::is_directory(ftpFolder / "data" / "fonts"));
}

TEST_F(Uploader, WrongPasswordFailsWithTheServersReplyAndTheHandedFilesGo)
{
  WriteConfig();
  WritePassword("wrong");
  const Outcome outcome = RunUploader(FtpArguments());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.error.find("torvaneuploader: cannot send"), std::string::npos) << outcome.error;
  // 530 is FTP's reply for a login that was not accepted; the message has to pass the server's
  // answer on.
  EXPECT_NE(outcome.error.find("530"), std::string::npos) << outcome.error;
  // The password tried is the word "wrong" itself, so this checks that it does not leak into the
  // message.
  EXPECT_EQ(outcome.error.find("wrong"), std::string::npos) << outcome.error;
  EXPECT_EQ(FilesBelow(ftpFolder), std::vector<std::string>());
  // FilesBelow would also answer an empty list if the whole folder had been deleted, so its
  // presence is checked on its own.
  EXPECT_TRUE(fs::is_directory(ftpFolder));
}

// The configuration path may name any folder, here one that holds the author's own files: on
// every way out the uploader removes what it was handed and nothing of the author's.
struct ExitCase {
  const char* name;
  std::function<void(Uploader&)> arrange;
  int code;
  // The files of the folder afterwards, besides the author's.
  std::vector<std::string> left;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of a dump of the bytes.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class UploaderExits : public Uploader, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(UploaderExits, TheFolderAndItsOtherFilesStay)
{
  // One file shares a folder with listed files, one lies at the top and one has a folder of its
  // own, so deleting a whole folder at any of these places would be noticed. They are written
  // without Put, which would add them to the list.
  const std::vector<std::string> own{"data/notes.txt", "report.docx", "zz/kept.txt"};
  for (const std::string& file : own) {
    fs::create_directories((ftpFolder / file).parent_path());
    std::ofstream(ftpFolder / file) << "the author's " << file;
  }
  GetParam().arrange(*this);
  const Outcome outcome = RunUploader(FtpArguments());
  EXPECT_EQ(outcome.code, GetParam().code) << outcome.error;
  std::vector<std::string> expected = own;
  expected.insert(expected.end(), GetParam().left.begin(), GetParam().left.end());
  // Restores the order FilesBelow answers in, after the case's leftovers were appended.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesBelow(ftpFolder), expected);
  for (const std::string& file : own) EXPECT_EQ(ScratchFolder::read(ftpFolder / file), "the author's " + file);
  // A listed file outside the folder is neither sent nor touched.
  for (const fs::path& file : listed) {
    // Works on the text of the paths alone, so it also holds for files already removed. For
    // scratch/secret.txt against scratch/Ftp the result is "../secret.txt", whose first part is
    // "..".
    if (file.lexically_relative(ftpFolder).begin()->string() == "..") {
      EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploaderExits,
    ::testing::Values(ExitCase{"EmptyList",
                               [](Uploader& t) {
                                 // The three files stay on disk but are no longer listed, so they
                                 // must remain. An empty list counts as success; only the list and
                                 // the password are removed.
                                 t.listed.clear();
                                 t.WriteConfig();
                                 t.WritePassword("s3cret pass");
                               },
                               0,
                               {"data/fonts/f 1.swf", "data/img1.png", "unit3.swf"}},
                      ExitCase{"RefusedList",
                               [](Uploader& t) {
                                 // One entry outside the folder refuses the whole list. The valid
                                 // entries are then neither sent nor removed, unlike after an
                                 // upload that fails.
                                 t.listed.push_back(t.scratch.write("secret.txt", "not for the server"));
                                 t.WriteConfig();
                                 t.WritePassword("s3cret pass");
                               },
                               1,
                               {"data/fonts/f 1.swf", "data/img1.png", "unit3.swf"}},
                      ExitCase{"UploadError",
                               [](Uploader& t) {
                                 t.WriteConfig();
                                 // Here the list is accepted and the login fails: the listed files
                                 // are removed all the same, so nothing but the author's files is
                                 // left.
                                 t.WritePassword("wrong");
                               },
                               1,
                               {}},
                      ExitCase{"Success",
                               [](Uploader& t) {
                                 t.WriteConfig();
                                 t.WritePassword("s3cret pass");
                               },
                               0,
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::function<void(Uploader&)> arrange;
  const char* reason;
};

class UploaderRefuses : public Uploader, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(UploaderRefuses, NothingIsSent)
{
  GetParam().arrange(*this);
  const Outcome outcome = RunUploader(FtpArguments());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.error.find(GetParam().reason), std::string::npos) << outcome.error;
  // Not even the remote folder exists, so the refusal comes before anything is created in the
  // account.
  EXPECT_TRUE(fs::is_empty(home.path()));
  // The password never stays behind.
  EXPECT_FALSE(fs::exists(ftpFolder / "ftpUploaderPassword"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploaderRefuses,
    ::testing::Values(
        RefusedCase{"FileOutsideTheFolder",
                    [](Uploader& t) {
                      t.listed.push_back(t.scratch.write("secret.txt", "not for the server"));
                      t.WriteConfig();
                      t.WritePassword("s3cret pass");
                    },
                    "it is not a file inside"},
        RefusedCase{"PathClimbingOut",
                    [](Uploader& t) {
                      t.scratch.write("secret.txt", "x");
                      // The text of this path starts with the folder's own path, so comparing
                      // prefixes would accept it; only resolving the ".." shows that it leads out.
                      t.listed.push_back(t.ftpFolder / ".." / "secret.txt");
                      t.WriteConfig();
                      t.WritePassword("s3cret pass");
                    },
                    "it is not a file inside"},
        RefusedCase{"LinkInsideTheFolder",
                    [](Uploader& t) {
                      // The link's name lies inside the folder while its target lies outside, so
                      // the path's text alone cannot give it away.
                      fs::create_symlink(t.scratch.write("secret.txt", "x"), t.ftpFolder / "link.txt");
                      t.listed.push_back(t.ftpFolder / "link.txt");
                      t.WriteConfig();
                      t.WritePassword("s3cret pass");
                    },
                    "it is not a file inside"},
        RefusedCase{"PasswordReadableByOthers",
                    [](Uploader& t) {
                      t.WriteConfig();
                      t.WritePassword("s3cret pass", fs::perms(0644));
                    },
                    "is not a private file"},
        RefusedCase{"DamagedList",
                    [](Uploader& t) {
                      // The length announces 9 units, which need 18 bytes and 2 more for the zero
                      // unit, but a single byte follows.
                      std::ofstream(t.ftpFolder / "ftpUploaderConfig.cfg", std::ios::binary) << std::string("\x09\0\0\0a", 5);
                    },
                    "the file list ends inside a record"},
        RefusedCase{"NoList", [](Uploader&) {}, "cannot read"}),
    [](const auto& info) { return std::string(info.param.name); });

// Exit code 2 is kept apart from the 1 of work that failed. The rows cover no mode, an unknown
// mode, FTP without a port, a port above 65535, a text with the non-hexadecimal G, and e-mail
// without a recipient. The files named need not exist, as the command line is refused before they
// matter.
TEST(UploaderArguments, BadCommandLinesExitWith2)
{
  testsupport::EnvironmentGuard noDisplay{"DISPLAY", nullptr};
  testsupport::EnvironmentGuard noWayland{"WAYLAND_DISPLAY", nullptr};
  const struct {
    std::vector<std::string> arguments;
    const char* reason;
  } cases[] = {
      {{}, "the mode"},
      {{"2", Hex("a")}, "the mode"},
      {{"0", Hex("/tmp/x.cfg"), Hex("h"), Hex("p")}, "FTP takes"},
      {{"0", Hex("/tmp/x.cfg"), Hex("h"), Hex("p"), Hex("70000")}, "is not a number from 1 to 65535"},
      {{"0", "00G1", Hex("h"), Hex("p"), Hex("21")}, "argument 2 is not a text"},
      {{"1", Hex("/a.zip"), Hex("a.zip"), Hex("s"), ""}, "e-mail takes"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunUploader(c.arguments);
    EXPECT_EQ(outcome.code, 2) << c.reason;
    EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
  }
}

class UploaderMail : public ::testing::Test {
protected:
  UploaderMail()
  {
    const fs::path program = scratch.write("mailer", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/mail.args\"\n"
                                                     "exit ${MAILER_EXIT:-0}\n");
    fs::permissions(program, fs::perms(0755));
    // The guard is optional because the script's path is known only once the constructor body has
    // written it.
    mailer.emplace("TESSALY_MAIL_PROGRAM", program.c_str());
  }
  // Gives one entry per line, so an argument containing a line break would come back as two. If
  // the mailer never ran there is no file and the result is empty.
  std::vector<std::string> Recorded() const
  {
    std::vector<std::string> lines;
    std::ifstream in(scratch.path() / "mail.args");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  testsupport::EnvironmentGuard noDisplay{"DISPLAY", nullptr};
  testsupport::EnvironmentGuard noWayland{"WAYLAND_DISPLAY", nullptr};
  ScratchFolder scratch;
  std::optional<testsupport::EnvironmentGuard> mailer;
  // Its initializer writes into scratch, so it must stay declared after it.
  fs::path archive = scratch.write("Mail/unit3.zip", "PK\x05\x06 archive");
};

TEST_F(UploaderMail, SubjectAttachmentAndRecipientReachTheMailProgram)
{
  const Outcome outcome = RunUploader({"1", Hex(archive.string()), Hex("unit3.zip"), Hex("Quiz \xc3\xa9t\xc3\xa9"), "",
                                       Hex("class@example.test")});
  ASSERT_EQ(outcome.code, 0) << outcome.error;
  // The accented letters must come back as the same UTF-8 after the escaped form. The display name
  // "unit3.zip" and the empty fifth argument do not reach the mailer.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"--subject", "Quiz \xc3\xa9t\xc3\xa9", "--attach", archive.string(),
                                                  "class@example.test"}));
  // The mail program attaches it later: it stays.
  EXPECT_TRUE(fs::is_regular_file(archive));
}

TEST_F(UploaderMail, FailingMailProgramOrOptionLikeRecipientIsAnError)
{
  {
    // Lives only in this block, so that the exit code asked for here belongs to the first run.
    testsupport::EnvironmentGuard failing{"MAILER_EXIT", "3"};
    const Outcome outcome =
        RunUploader({"1", Hex(archive.string()), Hex("unit3.zip"), Hex("Quiz"), "", Hex("class@example.test")});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.error.find("failed with exit code 3"), std::string::npos) << outcome.error;
  }
  // The mailer records its arguments before it exits with 3, so the first run left this file
  // behind; without removing it the last check could not tell whether the second run started the
  // mailer.
  fs::remove(scratch.path() / "mail.args");
  // A mail program would take "--help" for an option and not for a recipient, so the uploader has
  // to refuse it before starting one.
  const Outcome outcome = RunUploader({"1", Hex(archive.string()), Hex("unit3.zip"), Hex("Quiz"), "", Hex("--help")});
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.error.find("is not an address"), std::string::npos) << outcome.error;
  EXPECT_FALSE(fs::exists(scratch.path() / "mail.args"));
}

}  // namespace
