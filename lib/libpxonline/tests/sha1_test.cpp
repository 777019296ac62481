/*
 * Checks the SHA-1 functions against published digests, the system's sha1sum and each other.
 * DigestInPieces runs Sha1Init, Sha1Update and Sha1Final in that order with chosen piece sizes, so
 * a message can be cut inside, at and across 64-byte blocks. The last test calls Sha1Transform
 * directly and compares the resulting state words with the digest that the ordinary route gives.
 */
#include <gtest/gtest.h>

#include <libpxonline/sha1.h>
#include <libpxonline/text_encoding.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>

#include <string>
#include <vector>

namespace {

using namespace libpxonline;

std::string DigestInPieces(const std::string& message, const std::vector<std::size_t>& pieces)
{
  Sha1Context context;
  Sha1Init(&context);
  std::size_t offset = 0;
  // An empty message skips the loop, so Sha1Final follows Sha1Init directly. For a longer message
  // the sizes must not all be zero, or offset would never reach the end.
  for (std::size_t piece = 0; offset < message.size(); ++piece) {
    // The list repeats until the message is used up.
    const std::size_t size = std::min(pieces[piece % pieces.size()], message.size() - offset);
    Sha1Update(&context, reinterpret_cast<const unsigned char*>(message.data() + offset), static_cast<std::uint32_t>(size));
    offset += size;
  }
  unsigned char digest[kSha1DigestSize];
  Sha1Final(&context, digest);
  std::string hex;
  for (unsigned char byte : digest) hex += ByteToHex(byte);
  return hex;
}

struct Vector {
  std::string message;
  const char* digest;
};

// The published FIPS 180 examples.
const Vector kVectors[] = {
    {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

TEST(Sha1, PublishedVectorsWholeAndInPieces)
{
  // With {7, 120, 3} the second piece ends at byte 127, which completes one block and leaves 63
  // bytes; the third then crosses the boundary at 128.
  const std::vector<std::vector<std::size_t>> splits = {{1u << 30}, {1}, {63, 1}, {64, 64}, {7, 120, 3}};
  for (const Vector& vector : kVectors) {
    for (const auto& split : splits) {
      if (vector.message.size() > 100000 && split.front() < 8) continue;  // byte-wise over a million is slow
      EXPECT_EQ(DigestInPieces(vector.message, split), vector.digest)
          << "length " << vector.message.size() << ", first piece " << split.front();
    }
  }
  EXPECT_EQ(DigestInPieces(kVectors[3].message, {1}), kVectors[3].digest) << "a million single bytes";
}

TEST(Sha1, PaddingEdgeLengthsMatchSha1sum)
{
  testsupport::ScratchFolder folder;
  // Padding needs one 0x80 byte and an 8-byte length: 55 + 9 = 64 still fits one block, while 56
  // needs a second. 119 and 120 are the same edge one block later.
  for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
    std::string message;
    for (std::size_t i = 0; i < length; ++i) message += static_cast<char>('!' + (i * 7) % 90);
    const std::string file = folder.write("message.txt", message).string();
    std::string output;
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/sha1sum", file}, &output), 0);
    EXPECT_EQ(Sha1Hex(message), output.substr(0, 40)) << length << " bytes";
    EXPECT_EQ(DigestInPieces(message, {63, 1}), output.substr(0, 40)) << length << " bytes in pieces";
  }
}

TEST(Sha1, FinalLeavesTheContextAndTransformWorksOnOneBlock)
{
  Sha1Context context;
  Sha1Init(&context);
  Sha1Update(&context, reinterpret_cast<const unsigned char*>("abc"), 3);
  Sha1Update(&context, nullptr, 0);
  unsigned char first[kSha1DigestSize];
  unsigned char second[kSha1DigestSize];
  Sha1Final(&context, first);
  // Sha1Final has to leave the context as it found it; padding left behind in it would change this
  // second digest.
  Sha1Final(&context, second);
  EXPECT_EQ(std::string(first, first + 20), std::string(second, second + 20));

  // A 64-byte block through Transform, then the padding block of a 64-byte message, gives
  // the digest of that message.
  const std::string block(64, 'q');
  Sha1Context direct;
  Sha1Init(&direct);
  Sha1Transform(&direct, reinterpret_cast<const unsigned char*>(block.data()));
  unsigned char padding[64] = {0x80};
  // The length fills bytes 56 to 63 and 512 is 0x0200, so 0x02 lands in byte 62 and byte 63 stays
  // 0.
  padding[62] = 0x02;  // 512 bits, big-endian
  Sha1Transform(&direct, padding);
  Sha1Context reference = direct;
  Sha1Init(&reference);
  Sha1Update(&reference, reinterpret_cast<const unsigned char*>(block.data()), 64);
  unsigned char expected[kSha1DigestSize];
  Sha1Final(&reference, expected);
  for (int word = 0; word < 5; ++word) {
    const std::uint32_t h = (&direct.state.h0)[word];
    const std::uint32_t e = (std::uint32_t(expected[word * 4]) << 24) | (std::uint32_t(expected[word * 4 + 1]) << 16) |
                            (std::uint32_t(expected[word * 4 + 2]) << 8) | expected[word * 4 + 3];
    EXPECT_EQ(h, e) << "word " << word;
  }
}

}  // namespace
