/*
 * Pins down the stream that CreateMemoryStream lays over a caller's byte vector. Reads and writes
 * advance a position that Seek moves, and writes go into the vector itself, which grows to hold
 * them. Results follow the COM pattern of a status code plus a count handed back through a
 * pointer.
 */
#include "pyxtal_commons/memory_stream.h"

#include <gtest/gtest.h>

namespace {

using namespace libGifAnimations;
using namespace win32;

TEST(MemoryStream, ReadsInPiecesAndReportsNothingReadAtTheEnd)
{
  std::vector<unsigned char> bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto stream = pyxtal_commons::CreateMemoryStream(bytes);
  unsigned char buffer[4];
  std::uint32_t read = 99;
  const std::uint32_t expected[] = {4, 4, 2};
  for (const std::uint32_t n : expected) {
    ASSERT_EQ(stream->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(read, n);
  }
  // The third read brought only bytes 8 and 9, so the second place of the buffer holds 9.
  EXPECT_EQ(buffer[1], 9);
  // A value the read cannot return, so the 0 expected below must have been written by the call.
  read = 99;
  EXPECT_EQ(stream->Read(buffer, 4, &read), S_FALSE);
  EXPECT_EQ(read, 0u) << "the end reads as zero bytes";
  // At the end a null count pointer is accepted; after the rewind the same call gives E_POINTER.
  EXPECT_EQ(stream->Read(buffer, 4, nullptr), S_FALSE);

  stream->Seek(0, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(stream->Read(nullptr, 4, &read), E_POINTER);
  EXPECT_EQ(stream->Read(buffer, 4, nullptr), E_POINTER);
}

TEST(MemoryStream, WritesGrowTheVectorInPlace)
{
  std::vector<unsigned char> bytes(10, 7);
  auto stream = pyxtal_commons::CreateMemoryStream(bytes);
  std::uint64_t position = 0;
  ASSERT_EQ(stream->Seek(0, STREAM_SEEK_END, &position), S_OK);
  EXPECT_EQ(position, 10u);
  const unsigned char data[] = {1, 2, 3};
  std::uint32_t written = 0;
  ASSERT_EQ(stream->Write(data, 3, &written), S_OK);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(bytes.size(), 13u);
  EXPECT_EQ(bytes[12], 3);

  // Past the end: the gap fills with zeros.
  stream->Seek(2, STREAM_SEEK_CUR, &position);
  // The first write ended at 13, and 2 more makes 15.
  EXPECT_EQ(position, 15u);
  ASSERT_EQ(stream->Write(data, 1, &written), S_OK);
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[13], 0);
  EXPECT_EQ(bytes[15], 1);

  ASSERT_EQ(stream->Write(data, 0, &written), S_OK);
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(stream->Write(nullptr, 1, &written), E_POINTER);
  EXPECT_EQ(stream->Write(data, 1, nullptr), E_POINTER);
}

TEST(MemoryStream, SeekStatAndTheUnsupportedCalls)
{
  std::vector<unsigned char> bytes(5);
  auto stream = pyxtal_commons::CreateMemoryStream(bytes);
  std::uint64_t position = 0;
  stream->Seek(3, STREAM_SEEK_SET, &position);
  // 7 is no known origin, yet the call succeeds and leaves the position at 3.
  EXPECT_EQ(stream->Seek(1, 7, &position), S_OK);
  EXPECT_EQ(position, 3u) << "unknown origin";
  stream->Seek(-1, STREAM_SEEK_CUR, &position);
  EXPECT_EQ(position, 2u);
  stream->Seek((std::int64_t{1} << 32) + 4, STREAM_SEEK_SET, &position);
  EXPECT_EQ(position, 4u) << "only the low 32 bits count";
  StreamStat stat;
  ASSERT_EQ(stream->Stat(&stat), S_OK);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.size, 5u);
  EXPECT_EQ(stream->SetSize(1), E_NOTIMPL);
  EXPECT_EQ(stream->Commit(0), E_NOTIMPL);
  EXPECT_EQ(stream->Revert(), E_NOTIMPL);
}

}  // namespace
