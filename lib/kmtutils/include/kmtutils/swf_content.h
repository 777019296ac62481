#pragma once
// One Flash movie held in memory: its "FWS"/"CWS" header is decoded, the tags behind it are
// carried as opaque bytes, and the movie can be written back with a re-encoded header.

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kmtutils/error.h"

namespace kmtutils {

class swf_content {
public:
  class CWriteOutputFileException : public error {
  public:
    CWriteOutputFileException();
  };

  // Largest uncompressed movie a "CWS" header may declare; larger ones are refused before
  // anything of that size is allocated.
  static constexpr std::uint32_t kMaxMovieLength = 256u * 1024u * 1024u;

  explicit swf_content(const std::vector<unsigned char>& data);
  explicit swf_content(const std::wstring& path);
  virtual ~swf_content();

  swf_content(const swf_content&) = delete;
  swf_content& operator=(const swf_content&) = delete;

  bool IsValid() const { return valid_; }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  float GetFrameRate() const { return frame_rate_; }
  std::uint16_t GetFrameCount() const { return frame_count_; }
  // The version byte of the signature, and the tags after the header, uncompressed; both stay
  // readable until WriteToFile.
  int GetVersion() const { return signature_[3]; }
  const unsigned char* GetTagData() const { return movie_.data() + tags_offset_; }
  std::size_t GetTagDataSize() const { return movie_.size() - tags_offset_; }

  void SetCompressed(bool compressed) { compressed_ = compressed; }

  // Writes the movie once; afterwards only the header values stay readable.
  void WriteToFile(const std::wstring& path);

  static boost::shared_ptr<swf_content> CreateFromFile(const std::wstring& path);
  static boost::shared_ptr<swf_content> CreateFromData(const std::vector<unsigned char>& data);

private:
  bool ParseHeader();
  bool InflateBody();
  std::uint32_t ReadUBits(int n);
  std::int32_t ReadSBits(int n);
  unsigned char ReadByte();
  void NextByte();
  void SeekByte(std::size_t position);
  void WriteBit(bool bit);
  void WriteBits(std::int32_t value, int n);
  void WriteUInt16(std::uint16_t value);
  int GetRectBitCount() const;

  std::vector<unsigned char> movie_;
  unsigned char signature_[4] = {0, 0, 0, 0};
  std::uint32_t file_length_ = 0;
  int rect_bits_ = 0;
  std::int32_t x_min_ = 0, x_max_ = 0, y_min_ = 0, y_max_ = 0;
  float frame_rate_ = 0;
  std::uint16_t frame_count_ = 0;
  float width_ = 0, height_ = 0;
  std::size_t tags_offset_ = 0;
  bool valid_ = false;
  bool compressed_ = false;
  std::vector<unsigned char> output_;

  // Byte cursor of the buffer being read (movie_) or written (output_).
  std::size_t position_ = 0;
  unsigned char current_ = 0;
  int bits_ = 0;
};

}  // namespace kmtutils
