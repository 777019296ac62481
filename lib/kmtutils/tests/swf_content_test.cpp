/*
 * Builds small SWF movies in memory and checks how swf_content decodes their header, refuses
 * damaged ones and writes them back. MakeHeaderBody packs the frame size, rate, count and tags;
 * PlainMovie and CompressedMovie put the 8-byte file header before that body, and the latter
 * deflates the body first. The result goes through CreateFromData or a file, and written files are
 * compared byte for byte or read again. The declared length can be chosen freely, which lets the
 * tests lie about it. A test with such lies runs the reader in a child process with little memory.
 */
#include "kmtutils/swf_content.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/scratch_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;
using kmtutils::swf_content;

// A frame size in twentieths of a pixel; bits is the width of each of the four signed fields that
// follow it.
struct Rect {
  int bits;
  std::int32_t x_min, x_max, y_min, y_max;
};

// A movie header written bit by bit, independently of the class under test.
Bytes MakeHeaderBody(const Rect& rect, std::uint16_t rate, std::uint16_t frames, const Bytes& tags)
{
  Bytes out;
  // Counts the bits taken in the last byte; 8 means full, so the first bit appends a byte.
  int used = 8;
  // Writes the lowest n bits of value, highest first. The width 15 goes out as 01111, so with
  // three zero bits of the next field the first byte is 0x78.
  auto put_bits = [&](std::uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (used == 8) {
        out.push_back(0);
        used = 0;
      }
      if ((value >> i) & 1u) out.back() |= static_cast<unsigned char>(0x80u >> used);
      ++used;
    }
  };
  put_bits(static_cast<std::uint32_t>(rect.bits), 5);
  // Negative numbers keep their low bits in two's complement: -400 in 16 bits is 0xFE70. A width
  // of 0 writes no bits at all.
  for (std::int32_t v : {rect.x_min, rect.x_max, rect.y_min, rect.y_max}) put_bits(static_cast<std::uint32_t>(v), rect.bits);
  // Whole bytes are appended here, so bits left over in the last byte stay zero as padding. The
  // low byte goes first: 0x0C80 becomes 0x80 0x0C.
  for (unsigned v : {unsigned{rate} & 0xFFu, unsigned{rate} >> 8u, unsigned{frames} & 0xFFu, unsigned{frames} >> 8u}) out.push_back(static_cast<unsigned char>(v));
  out.insert(out.end(), tags.begin(), tags.end());
  return out;
}

// The length is stored as given, right or wrong, low byte first: 12345, or 0x3039, becomes 0x39
// 0x30 0 0.
Bytes WithHeader(char first, std::uint32_t length, const Bytes& body)
{
  Bytes movie{static_cast<unsigned char>(first), 'W', 'S', 10};
  for (int i = 0; i < 4; ++i) movie.push_back(static_cast<unsigned char>(length >> (8 * i)));
  movie.insert(movie.end(), body.begin(), body.end());
  return movie;
}

Bytes Deflate(const Bytes& data)
{
  // The largest size the packed data can have; compress2 replaces it with the real one, to which
  // the buffer is then cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes packed(size);
  EXPECT_EQ(compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
  packed.resize(size);
  return packed;
}

// The length counts the 8 header bytes too.
Bytes PlainMovie(const Bytes& body) { return WithHeader('F', static_cast<std::uint32_t>(body.size() + 8), body); }
// The declared length is that of the unpacked movie with its header, not of the packed bytes.
Bytes CompressedMovie(const Bytes& body, std::uint32_t declared)
{
  return WithHeader('C', declared, Deflate(body));
}

// Tags behind the header: a SetBackgroundColor and the End tag.
const Bytes kTags{0x43, 0x02, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
const Rect kStage{15, 0, 11000, 0, 8000};
// The rate is in 1/256 of a frame: 3200 / 256 = 12.5.
constexpr std::uint16_t kRate = 0x0C80;  // 12.5 frames per second

// The frame size takes 5 + 4 * 15 = 65 bits, so 9 bytes. With 4 bytes for rate and count and 7 of
// tags the body has 20 bytes, and the whole movie 28.
Bytes StageBody() { return MakeHeaderBody(kStage, kRate, 42, kTags); }

// The length must not exceed the size of the bytes.
Bytes Prefix(const Bytes& bytes, std::size_t length) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)); }

Bytes ReadFile(const std::filesystem::path& file)
{
  const std::string text = testsupport::ScratchFolder::read(file);
  return Bytes(text.begin(), text.end());
}

TEST(SwfContent, DecodesFrameSizeRateAndCount)
{
  struct Case {
    const char* name;
    Bytes movie;
    float width, height, rate;
    std::uint16_t frames;
  };
  const Bytes body = StageBody();
  // Width and height come from the maximum alone, without its sign, divided by 20. In the third
  // case 2000 to 11000 therefore gives 550 and not 450, and -11000 in the fourth gives 550 as
  // well.
  const Case cases[] = {
      {"plain", PlainMovie(body), 550, 400, 12.5f, 42},
      {"compressed", CompressedMovie(body, static_cast<std::uint32_t>(body.size() + 8)), 550, 400, 12.5f, 42},
      {"non-zero minimum", PlainMovie(MakeHeaderBody({16, 2000, 11000, -400, 8000}, 0x1800, 1, kTags)), 550, 400, 24, 1},
      {"negative maximum", PlainMovie(MakeHeaderBody({15, 0, -11000, 0, -8000}, 0x0100, 7, kTags)), 550, 400, 1, 7},
      {"zero field width", PlainMovie(MakeHeaderBody({0, 0, 0, 0, 0}, 0, 0, kTags)), 0, 0, 0, 0},
      {"widest field", PlainMovie(MakeHeaderBody({31, -(1 << 29), 1 << 29, 0, 20}, 0xFFFF, 65535, kTags)),
       (1 << 29) / 20.0f, 1, 65535 / 256.0f, 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto content = swf_content::CreateFromData(c.movie);
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->IsValid());
    EXPECT_FLOAT_EQ(content->GetWidth(), c.width);
    EXPECT_FLOAT_EQ(content->GetHeight(), c.height);
    EXPECT_FLOAT_EQ(content->GetFrameRate(), c.rate);
    EXPECT_EQ(content->GetFrameCount(), c.frames);
    // The tags behind the header, uncompressed, and the version byte.
    EXPECT_EQ(Bytes(content->GetTagData(), content->GetTagData() + content->GetTagDataSize()), kTags);
    EXPECT_EQ(content->GetVersion(), 10);
  }
}

TEST(SwfContent, ReadsMovieFilesAndRefusesMissingOrEmptyOnes)
{
  testsupport::ScratchFolder folder;
  const Bytes body = StageBody();
  const Bytes movie = CompressedMovie(body, static_cast<std::uint32_t>(body.size() + 8));
  const auto file = folder.write("movie.swf", std::string(movie.begin(), movie.end()));
  const auto content = swf_content::CreateFromFile(file.wstring());
  ASSERT_TRUE(content);
  EXPECT_FLOAT_EQ(content->GetWidth(), 550);
  EXPECT_EQ(content->GetFrameCount(), 42);

  folder.write("empty.swf", "");
  EXPECT_FALSE(swf_content::CreateFromFile((folder.path() / "empty.swf").wstring()));
  EXPECT_FALSE(swf_content::CreateFromFile((folder.path() / "missing.swf").wstring()));
  EXPECT_FALSE(swf_content::CreateFromFile(folder.wpath()));
  // The factory answers with null where the constructor leaves an object that is not valid.
  EXPECT_FALSE(swf_content(folder.wpath() + L"/missing.swf").IsValid());
  // A pipe is no movie file; reading it would wait for a writer that never comes.
  const auto pipe = folder.path() / "pipe.swf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(swf_content::CreateFromFile(pipe.wstring()));
}

TEST(SwfContent, RefusesBrokenMovies)
{
  const Bytes body = StageBody();
  const auto length = static_cast<std::uint32_t>(body.size() + 8);
  Bytes corrupt = CompressedMovie(body, length);
  // The packed stream starts at offset 8 with two header bytes, so this damages the first byte of
  // the compressed data itself.
  corrupt[10] ^= 0xFF;
  Bytes truncated_stream = CompressedMovie(body, length);
  // The stream ends with a 4-byte checksum; cutting 6 bytes removes that and the end of the data.
  truncated_stream.resize(truncated_stream.size() - 6);
  struct Case {
    const char* name;
    Bytes movie;
  };
  // The movie is 28 bytes long. A prefix of 8 + 8 + 4 = 20 holds the frame size, the rate and one
  // of the two bytes of the frame count. The lengths 27 and 29 miss the real one by a single byte
  // on either side.
  const Case cases[] = {
      {"empty", {}},
      {"wrong first byte", WithHeader('Z', length, body)},
      {"wrong second byte", [&] { Bytes m = PlainMovie(body); m[1] = 'X'; return m; }()},
      {"wrong third byte", [&] { Bytes m = PlainMovie(body); m[2] = 's'; return m; }()},
      {"ends inside the signature", {'F', 'W', 'S'}},
      {"ends inside the frame size", Prefix(PlainMovie(body), 10)},
      {"ends at the frame count", Prefix(PlainMovie(body), 8 + 8 + 4)},
      {"declares no body", CompressedMovie(body, 8)},
      {"declares everything", CompressedMovie(body, 0xFFFFFFFFu)},
      {"declares more than the cap", CompressedMovie(body, swf_content::kMaxMovieLength + 1)},
      {"inflates to more than declared", CompressedMovie(body, length - 1)},
      {"inflates to less than declared", CompressedMovie(body, length + 1)},
      {"corrupt stream", corrupt},
      {"stream cut short", truncated_stream},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(swf_content::CreateFromData(c.movie));
  }
  // The constructors themselves pass a header that ends early on as the library's error.
  EXPECT_THROW(swf_content(Bytes{'F', 'W', 'S'}), kmtutils::error);
  // No data at all does not throw, unlike the three bytes above.
  EXPECT_FALSE(swf_content(Bytes{}).IsValid());
}

// Reads the movie with the address space allowed to grow only a little and exits 0 when it
// was refused; a reader that trusted the declared length would die or exit otherwise.
[[noreturn]] void ParseUnderMemoryCap(const Bytes& movie)
{
  std::ifstream status("/proc/self/status");
  std::string key;
  unsigned long long kib = 0;
  // Goes word by word to the present size of the address space in KiB; if it is not found, kib
  // stays 0 and the check below ends the process.
  while (status >> key)
    if (key == "VmSize:" && (status >> kib)) break;
  // Leaves 64 MiB to grow: a size of 100000 KiB gives (100000 + 65536) * 1024 = 169508864 bytes.
  const rlim_t limit = (kib + 64 * 1024) * 1024;
  const rlimit cap{limit, limit};
  // A code of its own, so that a failed setup does not count as a refusal.
  if (kib == 0 || setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(3);
  // The constructor, not the factory: an allocation failure must not pass for a refusal.
  const swf_content content(movie);
  std::_Exit(content.IsValid() ? 2 : 0);
}

TEST(SwfContent, LyingLengthCausesNoLargeAllocation)
{
  const Bytes body = StageBody();
  // The second value is the cap itself and not above it, while the stream behind it unpacks to
  // just 20 bytes.
  const std::uint32_t lies[] = {0xFFFFFFFFu, swf_content::kMaxMovieLength};
  for (const std::uint32_t declared : lies) {
    SCOPED_TRACE(declared);
    const Bytes movie = CompressedMovie(body, declared);
    // The call runs in a child process, so neither the memory limit nor the exit touches the test
    // program.
    EXPECT_EXIT(ParseUnderMemoryCap(movie), testing::ExitedWithCode(0), "");
  }
}

TEST(SwfContent, RewritesHeaderWithRealLength)
{
  testsupport::ScratchFolder folder;
  const Bytes body = StageBody();
  struct Case {
    const char* name;
    Bytes movie;
    bool compress;
  };
  const Case cases[] = {
      {"compressed read, plain write", CompressedMovie(body, static_cast<std::uint32_t>(body.size() + 8)), false},
      // The declared length of a plain movie is not trusted; the real size is written.
      {"plain with wrong length", WithHeader('F', 12345, body), false},
      {"plain read, compressed write", PlainMovie(body), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto content = swf_content::CreateFromData(c.movie);
    ASSERT_TRUE(content);
    content->SetCompressed(c.compress);
    // The folders "out" and "sub" are left for WriteToFile to create; the later cases replace the
    // file of the one before.
    const auto file = folder.path() / "out" / "sub" / "movie.swf";
    content->WriteToFile(file.wstring());
    const Bytes written = ReadFile(file);
    ASSERT_GE(written.size(), 8u);
    EXPECT_EQ(written[0], c.compress ? 'C' : 'F');
    EXPECT_EQ(written[3], 10);
    // The top byte is widened before the shift, since a value of 128 or more would overflow a
    // signed int.
    const std::uint32_t length = written[4] | written[5] << 8 | written[6] << 16 | static_cast<std::uint32_t>(written[7]) << 24;
    // The length is that of the unpacked movie, 28, also when the file is compressed.
    EXPECT_EQ(length, body.size() + 8);
    if (!c.compress) {
      EXPECT_EQ(written.size(), length);
      // Header and tags come out byte for byte, frame rate 12.5 as 0x80 0x0C included.
      EXPECT_EQ(Bytes(written.begin() + 8, written.end()), body);
    }
    // Reading the file again is what checks the compressed output, whose packed bytes are not
    // compared.
    const auto again = swf_content::CreateFromFile(file.wstring());
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->GetWidth(), 550);
    EXPECT_FLOAT_EQ(again->GetHeight(), 400);
    EXPECT_FLOAT_EQ(again->GetFrameRate(), 12.5f);
    EXPECT_EQ(again->GetFrameCount(), 42);

    // A content is written once; its header values stay readable.
    EXPECT_THROW(content->WriteToFile(file.wstring()), swf_content::CWriteOutputFileException);
    EXPECT_FLOAT_EQ(content->GetWidth(), 550);
  }
}

TEST(SwfContent, ZeroWidthFrameSizeIsWrittenInOneBitFields)
{
  testsupport::ScratchFolder folder;
  const Bytes movie = PlainMovie(MakeHeaderBody({0, 0, 0, 0, 0}, kRate, 3, kTags));
  const auto content = swf_content::CreateFromData(movie);
  ASSERT_TRUE(content);
  const auto file = folder.path() / "zero.swf";
  content->WriteToFile(file.wstring());
  const Bytes written = ReadFile(file);
  // A width of 1 takes 5 + 4 = 9 bits, so the frame size grows from one byte to two. The total is
  // 8 + 2 + 4 + 7 = 21, which fits in the lowest length byte set below.
  Bytes expected = WithHeader('F', 0, MakeHeaderBody({1, 0, 0, 0, 0}, kRate, 3, kTags));
  expected[4] = static_cast<unsigned char>(expected.size());
  EXPECT_EQ(written, expected);
}

TEST(SwfContent, FailedWriteRaisesItsOwnErrorAndKeepsTheOldFile)
{
  testsupport::ScratchFolder folder;
  const auto content = swf_content::CreateFromData(PlainMovie(StageBody()));
  ASSERT_TRUE(content);
  // A folder where the file should go cannot be replaced by a file.
  std::filesystem::create_directories(folder.path() / "taken.swf");
  try {
    content->WriteToFile((folder.path() / "taken.swf").wstring());
    FAIL() << "no exception";
  } catch (const swf_content::CWriteOutputFileException& e) {
    EXPECT_EQ(e.message(), L"write swf content to file");
    EXPECT_STREQ(e.what(), "write swf content to file");
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "taken.swf"));
}

}  // namespace
