#include "kmtutils/archive.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "kmtutils/unicode.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using kmtutils::CreateZipArchive;
using kmtutils::ReadFileFromZip;

// The path as wide text whatever the process locale (its bytes are UTF-8).
std::wstring W(const fs::path& path) { return kmtutils::DecodeUtf8(path.string()); }

struct Member {
  std::string name;  // UTF-8, below the base folder
  std::string bytes;
};

const std::vector<Member> kMembers = {
    {"quiz.xml", "<quiz/>"},
    {"Pr\xC3\xBC" "fung/\xC3\xB1" "and\xC3\xBA \xE2\x82\xAC.txt", std::string(5000, 'x') + "end"},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xF0\x9F\x98\x80 smile.bin", std::string("\0\1\2\3\xFF", 5)},
    {"media/empty.txt", ""},
};

// Writes the members below `base` and archives them into `archive`.
std::vector<std::wstring> WriteMembers(const testsupport::ScratchFolder& folder, const std::string& base)
{
  std::vector<std::wstring> files;
  for (const auto& m : kMembers) files.push_back(W(folder.write(base + "/" + m.name, m.bytes)));
  return files;
}

TEST(ZipArchive, WritesUtf8NamesThatUnzipAccepts)
{
  testsupport::ScratchFolder folder;
  const auto files = WriteMembers(folder, "in");
  const auto archive = folder.path() / "out" / "result.zip";
  std::wstring failed;
  ASSERT_TRUE(CreateZipArchive(files, W(folder.path() / "in"), W(archive), 9, &failed));
  EXPECT_TRUE(failed.empty());

  EXPECT_EQ(testsupport::RunProgram({"unzip", "-t", "-q", archive.string()}), 0);
  const auto extracted = folder.path() / "extracted";
  // unzip writes the UTF-8 names as they are under a UTF-8 locale.
  ASSERT_EQ(testsupport::RunProgram({"env", "LANG=C.UTF-8", "unzip", "-q", archive.string(), "-d", extracted.string()}), 0);
  for (const auto& m : kMembers) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(fs::is_regular_file(extracted / m.name));
    EXPECT_EQ(testsupport::ScratchFolder::read(extracted / m.name), m.bytes);
    EXPECT_EQ(fs::status(extracted / m.name).permissions() & fs::perms::owner_read, fs::perms::owner_read);
  }
  // Nothing but the archive is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(archive.parent_path()), fs::directory_iterator()), 1);
}

TEST(ZipArchive, ReadsMembersIgnoringCaseAndSeparator)
{
  testsupport::ScratchFolder folder;
  const auto archive = folder.path() / "a.zip";
  ASSERT_TRUE(CreateZipArchive(WriteMembers(folder, "in"), W(folder.path() / "in"), W(archive), 6));
  struct Case {
    std::wstring asked;
    bool found;
    std::string bytes;
  };
  const Case cases[] = {
      {L"quiz.xml", true, "<quiz/>"},
      {L"QUIZ.XML", true, "<quiz/>"},
      {L"PR\u00DCFUNG\\\u00D1AND\u00DA \u20AC.TXT", true, kMembers[1].bytes},
      {L"\u65E5\u672C\u8A9E/\U0001F600 SMILE.bin", true, kMembers[2].bytes},
      {L"media/empty.txt", true, ""},
      {L"quiz.xm", false, ""},
      {L"media", false, ""},
      {L"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.asked));
    std::string out = "stale";
    EXPECT_EQ(ReadFileFromZip(W(archive), c.asked, out), c.found);
    EXPECT_EQ(out, c.bytes);
  }
  std::string out;
  EXPECT_FALSE(ReadFileFromZip(W(folder.path() / "missing.zip"), L"quiz.xml", out));
  EXPECT_FALSE(ReadFileFromZip(W(folder.path() / "in" / "quiz.xml"), L"quiz.xml", out));
}

// An archive from another tool: names without the UTF-8 flag are CP437.
TEST(ZipArchive, ReadsCp437NamesWithoutTheUtf8Flag)
{
  testsupport::ScratchFolder folder;
  const auto archive = folder.path() / "old.zip";
  zipFile zip = zipOpen64(archive.string().c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  zip_fileinfo info{};
  ASSERT_EQ(zipOpenNewFileInZip64(zip, "\x81" "ber\\Gr\x94\xE1" "e.txt", &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, 6, 0),
            ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zip, "hello", 5), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

  std::string out;
  EXPECT_TRUE(ReadFileFromZip(W(archive), L"\u00DCBER/gr\u00F6\u00DFe.txt", out));
  EXPECT_EQ(out, "hello");
}

TEST(ZipArchive, RefusesMembersWhoseDataDoesNotMatch)
{
  testsupport::ScratchFolder folder;
  const std::string text(3000, 'q');
  folder.write("in/a.txt", text);
  const auto good = folder.path() / "good.zip";
  ASSERT_TRUE(CreateZipArchive({W(folder.path() / "in/a.txt")}, W(folder.path() / "in"), W(good), 9));
  const std::string bytes = testsupport::ScratchFolder::read(good);
  const auto central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  const auto local_data = 30 + std::string("a.txt").size();

  const auto with_size = [&](std::uint32_t size) {
    std::string patched = bytes;
    for (int i = 0; i < 4; ++i) patched[central + 24 + i] = static_cast<char>(size >> (8 * i));
    return patched;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"declared smaller", with_size(2999)},
      {"declared larger", with_size(3001)},
      {"declared above the cap", with_size(0x7FFFFFFF)},
      {"corrupt data", [&] { std::string b = bytes; b[local_data + 2] ^= 0x55; return b; }()},
      {"cut short", bytes.substr(0, bytes.size() - 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder.write(std::string(c.name) + ".zip", c.bytes);
    std::string out = "stale";
    EXPECT_FALSE(ReadFileFromZip(W(file), L"a.txt", out));
    EXPECT_EQ(out, "");
  }
  std::string out;
  EXPECT_TRUE(ReadFileFromZip(W(good), L"a.txt", out));
  EXPECT_EQ(out, text);
}

// The entry names of an archive, in order.
std::vector<std::string> EntryNames(const fs::path& archive)
{
  std::vector<std::string> names;
  unzFile zip = unzOpen64(archive.string().c_str());
  if (!zip) return names;
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
    char name[1024];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    names.emplace_back(name);
  }
  unzClose(zip);
  return names;
}

// "." and ".." in the given paths are folded before the entry name is formed.
TEST(ZipArchive, NamesEntriesByFoldedPaths)
{
  testsupport::ScratchFolder folder;
  const auto base = folder.path() / "in";
  folder.write("in/a.txt", "a");
  folder.write("in/sub/b.txt", "b");
  struct Case {
    const char* name;
    fs::path file, base;
    std::string entry;
  };
  const Case cases[] = {
      {"dot and dot-dot inside", base / "." / "sub" / ".." / "a.txt", base, "a.txt"},
      {"out and back in", base / ".." / "in" / "sub" / "b.txt", base, "sub/b.txt"},
      {"doubled separators", fs::path(base.string() + "//sub///b.txt"), base, "sub/b.txt"},
      {"base with dots and final separator", base / "sub" / "b.txt", fs::path(base.string() + "/sub/../."), "sub/b.txt"},
      {"backslashes", fs::path(base.string() + "\\sub\\b.txt"), base, "sub/b.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto archive = folder.path() / "folded.zip";
    std::wstring failed;
    ASSERT_TRUE(CreateZipArchive({W(c.file)}, W(c.base), W(archive), 6, &failed)) << kmtutils::EncodeUtf8(failed);
    EXPECT_EQ(EntryNames(archive), std::vector<std::string>{c.entry});
  }
}

// A member whose size is above the cap is not read even though its data is intact.
TEST(ZipArchive, RefusesMembersAboveTheSizeCap)
{
  testsupport::ScratchFolder folder;
  const auto small = folder.write("in/small.txt", "small");
  const auto big = folder.write("in/big.bin", "");
  // Sparse, so the test costs no disk space; zeros deflate to little.
  fs::resize_file(big, kmtutils::kMaxZipMemberSize + 1);
  const auto archive = folder.path() / "big.zip";
  ASSERT_TRUE(CreateZipArchive({W(small), W(big)}, W(folder.path() / "in"), W(archive), 1));

  std::string out = "stale";
  EXPECT_FALSE(ReadFileFromZip(W(archive), L"big.bin", out));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(ReadFileFromZip(W(archive), L"small.txt", out));
  EXPECT_EQ(out, "small");
}

TEST(ZipArchive, FailsOnFilesItMustNotOrCannotArchive)
{
  testsupport::ScratchFolder folder;
  const auto base = folder.path() / "in";
  const auto ok_file = folder.write("in/ok.txt", "ok");
  const auto outside = folder.write("secret.txt", "secret");
  fs::create_directories(base / "a folder");
  fs::create_symlink(folder.path() / "nowhere", base / "dangling.txt");
  ASSERT_EQ(::mkfifo((base / "pipe").c_str(), 0600), 0);
  const auto archive = folder.path() / "out.zip";
  folder.write("out.zip", "previous archive");

  struct Case {
    const char* name;
    fs::path bad;
  };
  const Case cases[] = {
      {"outside the base", outside},
      {"outside through ..", base / ".." / "secret.txt"},
      {"the base itself", base},
      {"a folder", base / "a folder"},
      {"a dangling link", base / "dangling.txt"},
      {"missing", base / "missing.txt"},
      // Opening a pipe would wait for a writer that never comes.
      {"a pipe", base / "pipe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring failed;
    EXPECT_FALSE(CreateZipArchive({W(ok_file), W(c.bad)}, W(base), W(archive), 9, &failed));
    EXPECT_EQ(failed, W(c.bad));
    // The earlier archive stays, and no temporary file is left beside it.
    EXPECT_EQ(testsupport::ScratchFolder::read(archive), "previous archive");
    for (const auto& entry : fs::directory_iterator(folder.path()))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }

  // An archive that cannot be placed names the archive.
  std::wstring failed;
  folder.write("blocker", "a file where a folder should be");
  const auto unplaceable = folder.path() / "blocker" / "x.zip";
  EXPECT_FALSE(CreateZipArchive({W(ok_file)}, W(base), W(unplaceable), 9, &failed));
  EXPECT_EQ(failed, W(unplaceable));
}

// Hands the tree to the user id (when the tests run as root, RunAsOrdinaryUser runs as it).
void OwnAllBy(const fs::path& folder, uid_t user)
{
  if (::geteuid() != 0) return;
  ASSERT_EQ(::lchown(folder.c_str(), user, user), 0);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    ASSERT_EQ(::lchown(entry.path().c_str(), user, user), 0) << entry.path();
}

// The archive is written like any other file of the user's: through the replacing file of
// WriteFile, so what the user set on the old archive holds for the new one.
TEST(ZipArchive, ReplacesAnArchiveAsWriteFileReplacesAFile)
{
  testsupport::ScratchFolder folder;
  const auto input = folder.write("in/a.txt", "new contents");
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& archive)> prepare;  // the path handed over
    bool written;
    fs::perms mode;  // of the file holding the archive afterwards
  };
  const Case cases[] = {
      {"a private archive keeps its mode",
       [](const fs::path& archive) {
         fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write);
         return archive;
       },
       true, fs::perms::owner_read | fs::perms::owner_write},
      {"a read-only archive is refused",
       [](const fs::path& archive) {
         fs::permissions(archive, fs::perms::owner_read | fs::perms::group_read);
         return archive;
       },
       false, fs::perms::owner_read | fs::perms::group_read},
      {"a linked archive stays linked",
       [](const fs::path& archive) {
         fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         const auto link = archive.parent_path() / "link.zip";
         fs::create_symlink(archive.filename(), link);
         return link;
       },
       true, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto archive = folder.path() / ("out" + std::to_string(index++)) / "archive.zip";
    folder.write(fs::relative(archive, folder.path()).string(), "previous archive");
    const fs::path given = c.prepare(archive);
    // As an ordinary user: root may write a read-only file.
    OwnAllBy(folder.path(), 65534);
    const int result = testsupport::RunAsOrdinaryUser([&] {
      std::wstring failed;
      if (CreateZipArchive({W(input)}, W(folder.path() / "in"), W(given), 6, &failed)) return 1;
      return failed == W(given) ? 0 : 2;
    });
    EXPECT_EQ(result, c.written ? 1 : 0);
    std::string out;
    EXPECT_EQ(ReadFileFromZip(W(archive), L"a.txt", out), c.written);
    EXPECT_EQ(out, c.written ? "new contents" : "");
    if (!c.written) {
      EXPECT_EQ(testsupport::ScratchFolder::read(archive), "previous archive");
    }
    EXPECT_EQ(fs::status(archive).permissions(), c.mode);
    if (given != archive) {
      EXPECT_TRUE(fs::is_symlink(given));
    }
    // Nothing but the archive (and the link) is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(archive.parent_path()), fs::directory_iterator()),
              given != archive ? 2 : 1);
  }
}

// Files that other threads create meanwhile get the process umask: writing an archive never
// changes it, not even for a moment.
TEST(ZipArchive, LeavesTheUmaskAlone)
{
  testsupport::ScratchFolder folder;
  const auto input = folder.write("in/a.txt", "a");
  const mode_t previous = ::umask(022);
  std::atomic<bool> done{false};
  std::vector<std::string> wrong;
  std::thread creator([&] {
    for (int i = 0; !done || i < 10; ++i) {
      const auto file = folder.path() / ("made" + std::to_string(i));
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      struct stat info {};
      if (fd >= 0 && ::fstat(fd, &info) == 0 && (info.st_mode & 0777) != 0644) wrong.push_back(file.string());
      if (fd >= 0) ::close(fd);
      ::unlink(file.c_str());
    }
  });
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(CreateZipArchive({W(input)}, W(folder.path() / "in"), W(folder.path() / "a.zip"), 1));
  done = true;
  creator.join();
  EXPECT_EQ(::umask(previous), 022u);
  EXPECT_EQ(wrong, std::vector<std::string>{});
  // A new archive gets the mode the umask leaves.
  EXPECT_EQ(fs::status(folder.path() / "a.zip").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// A named pipe would block the open until a writer comes; it fails at once instead.
TEST(ZipArchive, ReadingANamedPipeFailsAtOnce)
{
  testsupport::ScratchFolder folder;
  const auto pipe = folder.path() / "archive.zip";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto started = std::chrono::steady_clock::now();
  std::string out = "stale";
  EXPECT_FALSE(ReadFileFromZip(W(pipe), L"quiz.xml", out));
  EXPECT_EQ(out, "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

// Two files whose names differ only by case would make one of them unreadable.
TEST(ZipArchive, RefusesNamesThatDifferOnlyByCase)
{
  testsupport::ScratchFolder folder;
  const auto first = folder.write("in/Readme.txt", "1");
  const auto second = folder.write("in/README.TXT", "2");
  std::wstring failed;
  EXPECT_FALSE(CreateZipArchive({W(first), W(second)}, W(folder.path() / "in"), W(folder.path() / "a.zip"), 6, &failed));
  EXPECT_EQ(failed, W(second));
  EXPECT_FALSE(fs::exists(folder.path() / "a.zip"));
}

}  // namespace
