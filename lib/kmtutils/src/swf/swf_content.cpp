/*
 * Loads a SWF movie from a file or a byte buffer, decodes its header and can write it back with a
 * rebuilt header. A constructor fills movie_, and ParseHeader reads it through a cursor made of
 * position_, current_ and bits_, swapping in the inflated bytes when the signature starts with
 * 'C'. WriteToFile reuses position_ and bits_ as a write cursor over output_, a copy of movie_,
 * and empties movie_ after a successful write, so a content can be written only once. The Create
 * functions turn a failed load into an empty pointer.
 */
#include "kmtutils/swf_content.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"

namespace kmtutils {

namespace {

constexpr std::size_t kHeaderLength = 8;
// Inflate output grows by at most this much per step, so a lying header costs no more memory
// than the data really produces.
constexpr std::size_t kInflateStep = 1024 * 1024;

// Bytes taken by the rectangle: a 5-bit width and four fields of that width, rounded up, so (5 + 4
// * bits + 7) / 8. With 15 bits that is 72 / 8 = 9.
std::size_t RectLength(int bits) { return static_cast<std::size_t>(4 * bits + 12) / 8; }


}  // namespace

swf_content::CWriteOutputFileException::CWriteOutputFileException()
    : error(L"write swf content to file", __FILE__, __LINE__)
{
}

swf_content::swf_content(const std::vector<unsigned char>& data) : movie_(data)
{
  // The empty test comes first because SeekByte(0) throws on an empty buffer.
  valid_ = !movie_.empty() && ParseHeader();
}

swf_content::swf_content(const std::wstring& path)
{
  // CFileHandle opens without waiting and refuses pipes, sockets and folders; a device has
  // no size and is refused below.
  CFileHandle file;
  std::uint64_t size = 0;
  if (!file.Open(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL) ||
      !file.GetSize(size) || size == 0 || size > kMaxMovieLength)
    return;
  movie_.resize(static_cast<std::size_t>(size));
  if (!file.Read(movie_.data(), movie_.size())) {
    movie_.clear();
    return;
  }
  file.Close();
  valid_ = ParseHeader();
}

swf_content::~swf_content() = default;

boost::shared_ptr<swf_content> swf_content::CreateFromFile(const std::wstring& path)
{
  try {
    boost::shared_ptr<swf_content> content(new swf_content(path));
    if (content->IsValid()) return content;
  } catch (...) {
  }
  return {};
}

boost::shared_ptr<swf_content> swf_content::CreateFromData(const std::vector<unsigned char>& data)
{
  // ParseHeader returns false for a wrong signature but throws when the data ends too early, so
  // both ways have to lead to the empty pointer.
  try {
    boost::shared_ptr<swf_content> content(new swf_content(data));
    if (content->IsValid()) return content;
  } catch (const error&) {
  } catch (const std::bad_alloc&) {
  }
  return {};
}

// Fields are read in stored order, as each read moves the cursor. ReadByte also steps onto the
// following byte, so data that ends right after the frame count is refused by an exception.
bool swf_content::ParseHeader()
{
  SeekByte(0);
  for (int i = 0; i < 4; ++i) signature_[i] = ReadByte();
  file_length_ = 0;
  for (int i = 0; i < 4; ++i) file_length_ |= static_cast<std::uint32_t>(ReadByte()) << (8 * i);

  if ((signature_[0] != 'F' && signature_[0] != 'C') || signature_[1] != 'W' || signature_[2] != 'S')
    return false;
  if (signature_[0] == 'C') {
    if (!InflateBody()) return false;
    // InflateBody swapped the buffer under the cursor, so current_ has to be loaded again. The
    // offset is still 8 because the inflated copy keeps the header bytes in front.
    SeekByte(kHeaderLength);
  }

  rect_bits_ = static_cast<int>(ReadUBits(5));
  x_min_ = ReadSBits(rect_bits_);
  x_max_ = ReadSBits(rect_bits_);
  y_min_ = ReadSBits(rect_bits_);
  y_max_ = ReadSBits(rect_bits_);
  // The frame rate starts on a byte boundary, so the unused bits of the last rectangle byte are
  // dropped.
  NextByte();

  const unsigned rate_low = ReadByte();
  const unsigned rate = rate_low | (static_cast<unsigned>(ReadByte()) << 8);
  // The rate is 8.8 fixed point, low byte first: the bytes 0x00 0x18 give 6144, and 6144 / 256 =
  // 24.
  frame_rate_ = static_cast<float>(rate * 0.00390625);
  const unsigned count_low = ReadByte();
  frame_count_ = static_cast<std::uint16_t>(count_low | (static_cast<unsigned>(ReadByte()) << 8));
  tags_offset_ = position_;

  width_ = static_cast<float>(std::fabs(x_max_ / 20.0));
  height_ = static_cast<float>(std::fabs(y_max_ / 20.0));
  return true;
}

// The body is inflated step by step into a buffer that grows with the data, never beyond one
// byte past the declared length: a header cannot make us allocate what the stream does not
// hold, and a body that is shorter or longer than declared is refused.
bool swf_content::InflateBody()
{
  if (file_length_ <= kHeaderLength || file_length_ > kMaxMovieLength) return false;
  const std::size_t declared = file_length_;

  std::vector<unsigned char> movie(movie_.begin(), movie_.begin() + kHeaderLength);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = movie_.data() + kHeaderLength;
  stream.avail_in = static_cast<uInt>(movie_.size() - kHeaderLength);

  bool ended = false;
  bool failed = false;
  try {
    while (!ended && !failed && movie.size() <= declared) {
      const std::size_t before = movie.size();
      // One byte beyond the declared length is offered so that a longer body shows itself. With
      // 100 declared and 8 present, room is 93: a correct body fills 92 and ends the stream, while
      // a longer one reaches 101 and fails the size test.
      const std::size_t room = std::min(kInflateStep, declared + 1 - before);
      movie.resize(before + room);
      stream.next_out = movie.data() + before;
      stream.avail_out = static_cast<uInt>(room);
      const int result = inflate(&stream, Z_NO_FLUSH);
      movie.resize(before + (room - stream.avail_out));
      if (result == Z_STREAM_END)
        ended = true;
      else if (result != Z_OK)
        failed = true;  // corrupt data, or input that ends inside the stream
    }
  } catch (...) {
    // Growing the buffer can throw, and zlib's state has to be released on that path too.
    inflateEnd(&stream);
    throw;
  }
  inflateEnd(&stream);
  if (!ended || failed || movie.size() != declared) return false;
  movie_.swap(movie);
  return true;
}

unsigned char swf_content::ReadByte()
{
  const unsigned char value = movie_[position_];
  NextByte();
  return value;
}

std::uint32_t swf_content::ReadUBits(int n)
{
  std::uint32_t result = 0;
  for (int i = 0; i < n; ++i) {
    // A used-up byte is left only when another bit is wanted. After the last field the cursor is
    // therefore still on that byte, and one NextByte aligns it.
    if (bits_ == 8) NextByte();
    const std::uint32_t bit = (current_ >> 7) & 1u;
    current_ = static_cast<unsigned char>(current_ << 1);
    ++bits_;
    result = (result << 1) | bit;
  }
  return result;
}

std::int32_t swf_content::ReadSBits(int n)
{
  if (n == 0) return 0;
  std::uint32_t result = ReadUBits(n);
  // The top bit of the field is its sign and is copied upwards: 1101 in 4 bits is 13 and becomes
  // -3. A width of 32 needs no extension, and shifting by 32 would be undefined.
  if (n < 32 && (result >> (n - 1)) & 1u) result |= ~((1u << n) - 1u);
  return static_cast<std::int32_t>(result);
}

void swf_content::NextByte()
{
  if (position_ + 1 >= movie_.size()) ThrowError(L"");
  ++position_;
  current_ = movie_[position_];
  bits_ = 0;
}

void swf_content::SeekByte(std::size_t position)
{
  if (position >= movie_.size()) ThrowError(L"");
  position_ = position;
  current_ = movie_[position_];
  bits_ = 0;
}

// Tries widths from 1 up until one holds all four values as signed numbers. A largest value of
// 11000 needs 15 bits, since 14 bits end at 8191 and 15 at 16383.
int swf_content::GetRectBitCount() const
{
  const std::int64_t values[] = {x_min_, x_max_, y_min_, y_max_};
  int n = 1;
  for (;;) {
    const std::int64_t low = -(std::int64_t{1} << (n - 1));
    const std::int64_t high = (std::int64_t{1} << (n - 1)) - 1;
    if (std::all_of(std::begin(values), std::end(values),
                    [&](std::int64_t v) { return v >= low && v <= high; }))
      return n;
    ++n;
  }
}

void swf_content::WriteBit(bool bit)
{
  if (bits_ == 8) {
    ++position_;
    bits_ = 0;
  }
  const auto mask = static_cast<unsigned char>(0x80u >> bits_);
  if (bit)
    output_[position_] |= mask;
  else
    output_[position_] &= static_cast<unsigned char>(~mask);
  ++bits_;
}

void swf_content::WriteBits(std::int32_t value, int n)
{
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = n - 1; i >= 0; --i) WriteBit((bits >> i) & 1u);
}

void swf_content::WriteUInt16(std::uint16_t value)
{
  output_[position_++] = static_cast<unsigned char>(value & 0xFF);
  output_[position_++] = static_cast<unsigned char>(value >> 8);
}

void swf_content::WriteToFile(const std::wstring& path)
{
  // A content that never decoded, or was already written, has no header to rewrite.
  if (!valid_ || movie_.size() < kHeaderLength + RectLength(rect_bits_) + 4)
    throw CWriteOutputFileException();

  // Its result does not matter here: creating the file reports the failure.
  CreateFolder(GetFolderPath(path));
  output_ = movie_;

  const int needed = GetRectBitCount();
  // A smaller need keeps the old width, so the data behind the header stays in place. Going from
  // 10 to 15 bits takes 9 - 6 = 3 more bytes, which are inserted behind the frame count before the
  // header is written over.
  if (needed > rect_bits_) {
    const std::size_t grow = RectLength(needed) - RectLength(rect_bits_);
    const auto at = output_.begin() + static_cast<std::ptrdiff_t>(kHeaderLength + RectLength(rect_bits_) + 4);
    output_.insert(at, grow, 0);
    rect_bits_ = needed;
  }

  output_[0] = compressed_ ? 'C' : 'F';
  output_[1] = 'W';
  output_[2] = 'S';
  output_[3] = signature_[3];
  // The stored length counts the uncompressed movie with its header, which is what InflateBody
  // compares against, so it is taken before packing.
  const auto length = static_cast<std::uint32_t>(output_.size());
  for (int i = 0; i < 4; ++i) output_[4 + i] = static_cast<unsigned char>(length >> (8 * i));

  position_ = kHeaderLength;
  bits_ = 0;
  WriteBits(rect_bits_, 5);
  WriteBits(x_min_, rect_bits_);
  WriteBits(x_max_, rect_bits_);
  WriteBits(y_min_, rect_bits_);
  WriteBits(y_max_, rect_bits_);
  ++position_;
  bits_ = 0;
  // Adding 0.5 rounds to the nearest 1/256: 24.0 becomes 6144 again.
  WriteUInt16(static_cast<std::uint16_t>(static_cast<unsigned long>(frame_rate_ * 256.0f + 0.5f)));
  WriteUInt16(frame_count_);

  std::vector<unsigned char> body(output_.begin() + kHeaderLength, output_.end());
  if (compressed_) {
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, body.data(), static_cast<uLong>(body.size()), 9) != Z_OK)
      throw CWriteOutputFileException();
    packed.resize(size);
    body.swap(packed);
  }

  COutputFile file;
  if (!file.Create(path) || !file.Write(output_.data(), kHeaderLength) ||
      (!body.empty() && !file.Write(body.data(), body.size())))
    throw CWriteOutputFileException();
  file.Commit();
  if (!file.Close()) throw CWriteOutputFileException();
  movie_.clear();
  movie_.shrink_to_fit();
}

}  // namespace kmtutils
