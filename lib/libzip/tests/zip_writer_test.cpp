#include "libzip/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "libzip/member_names.h"
#include "libzip/zip_reader.h"

namespace {

using namespace libzip;

// The bytes in an anonymous file, for the reader, which reads from a descriptor.
class MemoryFile {
public:
  explicit MemoryFile(const std::string& bytes) : fd_(::memfd_create("archive", MFD_CLOEXEC))
  {
    if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::lseek(fd_, 0, SEEK_SET) != 0)
      throw std::runtime_error("memfd");
  }
  ~MemoryFile() { ::close(fd_); }
  int fd() const { return fd_; }

private:
  int fd_;
};

// Memory that takes only so many bytes.
class CFullOutput : public CZipMemoryOutput {
public:
  explicit CFullOutput(std::size_t room) : room_(room) {}
  bool Write(const void* data, std::size_t size) override
  {
    return Tell() + size <= room_ && CZipMemoryOutput::Write(data, size);
  }

private:
  std::size_t room_;
};

std::uint16_t Le16(const std::string& bytes, std::size_t at)
{
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST(ZipWriter, EntriesReadBackByTheirNames)
{
  CZipMemoryOutput output;
  CZipWriter zip(output);
  const std::string big(100000, 'z');
  ASSERT_TRUE(zip.AddEntry(L"quiz.xml", "<quiz/>"));
  ASSERT_TRUE(zip.AddEntry(L"media\\\u00DCber.png", std::string("\0\1\2", 3), {.level = 0}));
  ASSERT_TRUE(zip.BeginEntry(L"big.txt", {.level = 9}));
  ASSERT_TRUE(zip.WriteEntry(big.data(), 40000));
  ASSERT_TRUE(zip.WriteEntry(big.data() + 40000, big.size() - 40000));
  ASSERT_TRUE(zip.EndEntry());
  ASSERT_TRUE(zip.AddEntry(L"empty", ""));
  ASSERT_TRUE(zip.Finish());

  // The first local header: made for UTF-8 names.
  const std::string& bytes = output.Bytes();
  ASSERT_EQ(bytes.substr(0, 4), "PK\x03\x04");
  EXPECT_TRUE(Le16(bytes, 6) & kUtf8NameFlag);

  MemoryFile file(bytes);
  CZipReader reader(file.fd());
  ASSERT_TRUE(reader.IsOpen());
  struct Case {
    std::wstring asked, name;
    std::string bytes;
  };
  const Case cases[] = {
      {L"QUIZ.XML", L"quiz.xml", "<quiz/>"},
      {L"media/\u00FCber.png", L"media/\u00DCber.png", std::string("\0\1\2", 3)},
      {L"big.txt", L"big.txt", big},
      {L"empty", L"empty", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(reader.Find(c.asked)) << testing::PrintToString(c.asked);
    EXPECT_EQ(reader.CurrentName(), c.name);
    std::string out = "stale";
    EXPECT_TRUE(reader.ReadCurrent(out, 1u << 20));
    EXPECT_EQ(out, c.bytes);
  }
  EXPECT_FALSE(reader.Find(L"missing"));
  std::string out = "stale";
  EXPECT_TRUE(reader.Find(L"big.txt"));
  EXPECT_FALSE(reader.ReadCurrent(out, big.size() - 1));
  EXPECT_EQ(out, "");
}

TEST(ZipWriter, RefusedEntriesFailTheArchive)
{
  struct Case {
    const char* what;
    std::wstring first, second;
  };
  const Case cases[] = {
      {"climbs out", L"a.txt", L"../evil.txt"},
      {"absolute", L"a.txt", L"/etc/passwd"},
      {"a folder name", L"a.txt", L"folder/"},
      {"drive form", L"a.txt", L"C:x"},
      {"same name again", L"a.txt", L"a.txt"},
      {"same name by case and separator", L"Media/A.txt", L"media\\a.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CZipMemoryOutput output;
    CZipWriter zip(output);
    ASSERT_TRUE(zip.AddEntry(c.first, "1"));
    EXPECT_FALSE(zip.AddEntry(c.second, "2"));
    EXPECT_TRUE(zip.Failed());
    // Nothing after a failure succeeds, so a caller that checks only the end still sees it.
    EXPECT_FALSE(zip.AddEntry(L"later.txt", "3"));
    EXPECT_FALSE(zip.Finish());
  }
}

TEST(ZipWriter, WritesOutOfOrderOrOntoAFailingOutputFail)
{
  {
    CZipMemoryOutput output;
    CZipWriter zip(output);
    EXPECT_FALSE(zip.WriteEntry("x", 1));  // no entry open
    EXPECT_FALSE(zip.Finish());
  }
  {
    CZipMemoryOutput output;
    CZipWriter zip(output);
    ASSERT_TRUE(zip.BeginEntry(L"open.txt"));
    EXPECT_FALSE(zip.Finish());  // an entry left open
  }
  // An output that stops taking bytes, as a full disk does.
  for (const std::size_t room : {100, 5000}) {
    SCOPED_TRACE(room);
    CFullOutput output(room);
    CZipWriter zip(output);
    const bool added = zip.AddEntry(L"a.txt", std::string(100000, 'a'), {.level = 0});
    EXPECT_FALSE(added && zip.Finish());
    EXPECT_TRUE(zip.Failed());
  }
}

TEST(ZipReader, NoArchiveIsNoReader)
{
  MemoryFile text("this is no archive");
  CZipReader reader(text.fd());
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_FALSE(reader.Find(L"a.txt"));
  std::string out = "stale";
  EXPECT_FALSE(reader.ReadCurrent(out, 100));
  EXPECT_EQ(out, "");
}

// The read calls this thread has made so far (pread included).
std::uint64_t ThreadReadCalls()
{
  std::ifstream io("/proc/thread-self/io");
  for (std::string key; io >> key;) {
    std::uint64_t value = 0;
    io >> value;
    if (key == "syscr:")
      return value;
  }
  throw std::runtime_error("/proc/thread-self/io gives no count of read calls");
}

// A quiz of a few hundred pictures: walking its directory takes a handful of reads, not one
// per field of every entry, and members larger than what the reader keeps at hand come back
// whole in any order. The descriptor's own offset is left where it was.
TEST(ZipReader, WalksAManyMemberDirectoryInFewReadsAndReadsMembersInAnyOrder)
{
  constexpr int kMembers = 400;
  std::mt19937 random(7);
  std::vector<std::string> contents;
  CZipMemoryOutput output;
  CZipWriter zip(output);
  for (int i = 0; i < kMembers; ++i) {
    // Stored, so that the archive holds the large members' bytes as they are.
    std::string bytes(i % 50 == 0 ? 150000 : 300 + i, '\0');
    for (char& c : bytes)
      c = static_cast<char>(random());
    ASSERT_TRUE(zip.AddEntry(L"media/picture" + std::to_wstring(i) + L".png", bytes, {.level = i % 2 ? 0 : 6}));
    contents.push_back(std::move(bytes));
  }
  ASSERT_TRUE(zip.Finish());
  MemoryFile file(output.Bytes());

  const std::uint64_t before = ThreadReadCalls();
  CZipReader reader(file.fd());
  ASSERT_TRUE(reader.IsOpen());
  int walked = 0;
  for (bool more = reader.GoToFirst(); more; more = reader.GoToNext())
    EXPECT_EQ(reader.CurrentName(), L"media/picture" + std::to_wstring(walked++) + L".png");
  const std::uint64_t reads = ThreadReadCalls() - before;
  EXPECT_EQ(walked, kMembers);
  EXPECT_LT(reads, 20u) << "reads to walk a directory of " << kMembers << " entries";

  for (int i = kMembers - 1; i >= 0; i -= 7) {
    ASSERT_TRUE(reader.Find(L"MEDIA/picture" + std::to_wstring(i) + L".png"));
    std::string out;
    ASSERT_TRUE(reader.ReadCurrent(out, 1u << 20));
    EXPECT_TRUE(out == contents[static_cast<std::size_t>(i)]) << "member " << i;
  }
  EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), 0);
}

}  // namespace
