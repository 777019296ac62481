#include "libzip/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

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

}  // namespace
