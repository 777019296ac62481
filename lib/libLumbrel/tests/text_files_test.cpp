/*
 * Checks reading a text file into a wide string and cleaning a file in place of characters that
 * XML cannot carry. Reading gives an empty string on failure, while cleaning returns false and has
 * to leave what is on disk as it was.
 */
#include "libLumbrel/text_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "testsupport/ordinary_user.h"
#include "testsupport/scratch_folder.h"

namespace {

using namespace libLumbrel;
using testsupport::ScratchFolder;

std::wstring W(const std::filesystem::path& path) { return path.wstring(); }

TEST(TextFiles, ReadTextFileDecodesUtf8WithoutTheByteOrderMark)
{
  ScratchFolder scratch;
  // The literal is split because "c", "a" and "f" are hex digits and would be taken into the \xBF
  // escape.
  EXPECT_EQ(ReadTextFile(W(scratch.write("bom.txt", "\xEF\xBB\xBF" "caf\xC3\xA9"))), L"caf\u00E9");
  EXPECT_EQ(ReadTextFile(W(scratch.write("plain.txt", "\xF0\x9F\x98\x80"))), L"\U0001F600");
  EXPECT_EQ(ReadTextFile(W(scratch.write("empty.txt", ""))), L"");
  // A missing file and a folder give the same result as an empty file.
  EXPECT_EQ(ReadTextFile(W(scratch.path() / "missing.txt")), L"");
  EXPECT_EQ(ReadTextFile(W(scratch.path())), L"");
}

TEST(TextFiles, RemoveInvalidXmlCharactersKeepsWhatXmlCarries)
{
  // The string with a zero byte needs its length of 8, or it would end at that byte. U+FFFE and
  // U+FFFF are dropped along with the control characters, but DEL stays.
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"<a>\tx\r\ny\n</a>", "<a>\tx\r\ny\n</a>"},
      {std::string("a\x01\x08\x0B\x0C\x1F\0b", 8), "ab"},
      {"del\x7F kept", "del\x7F kept"},
      {"\xC3\xA9\xE6\xB8\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE6\xB8\xAC\xF0\x9F\x98\x80"},
      {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},
      {"\xEF\xBB\xBF<a>\x02</a>", "<a></a>"},
      {"", ""},
  };
  for (const auto& c : cases) {
    ScratchFolder scratch;
    const auto path = scratch.write("quiz.xml", c.before);
    EXPECT_TRUE(RemoveInvalidXmlCharacters(W(path)));
    EXPECT_EQ(ScratchFolder::read(path), c.after) << c.before;
  }
}

TEST(TextFiles, RemoveInvalidXmlCharactersNeverTruncatesWhatItCannotRead)
{
  ScratchFolder scratch;
  EXPECT_FALSE(RemoveInvalidXmlCharacters(W(scratch.path() / "missing.xml")));
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "missing.xml"));
  const auto pipe = scratch.path() / "pipe.xml";
  // Opening a pipe for reading normally blocks until there is a writer, so it has to be refused
  // without waiting.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(RemoveInvalidXmlCharacters(W(pipe)));
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  // A file that is read but cannot be replaced keeps its bytes (checked as an ordinary user,
  // whom the folder's permissions bind).
  namespace fs = std::filesystem;
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  const auto locked = scratch.write("locked/quiz.xml", "<a>\x01</a>");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Without write permission on the folder, no file can be created or renamed in it.
  fs::permissions(scratch.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The exit code names the outcome: 2 when the file could not be read, 1 when cleaning claimed
  // success, 0 for the expected refusal.
  EXPECT_EQ(testsupport::RunAsOrdinaryUser([&] {
              if (ReadTextFile(W(locked)) != L"<a>\x01</a>") return 2;
              return RemoveInvalidXmlCharacters(W(locked)) ? 1 : 0;
            }),
            0);
  EXPECT_EQ(ScratchFolder::read(locked), "<a>\x01</a>");
  // Gives back write permission, without which the folder's entries could not be deleted by an
  // ordinary user.
  fs::permissions(scratch.path() / "locked", fs::perms::owner_all);
}

}  // namespace
