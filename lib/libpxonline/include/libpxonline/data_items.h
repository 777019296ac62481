#pragma once
// The parts of a streamed request body.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace libpxonline {

class IDataItem {
public:
  virtual ~IDataItem() = default;
  virtual std::uint64_t GetSize() = 0;
  // Makes up to `count` bytes from the current position available through `data`, advances
  // the position and returns how many there are; fewer than asked means the source failed.
  virtual std::uint32_t Read(std::uint32_t count, const char** data) = 0;
  virtual void Seek(std::uint64_t position) = 0;
  // Why the item cannot be sent, or empty; checked before any byte of a request goes out.
  virtual std::wstring GetError() const { return {}; }
};

// A memory block the item does not own.
class CBufferRawDataItem : public virtual IDataItem {
public:
  CBufferRawDataItem(const void* data, std::uint32_t size) : data_(static_cast<const char*>(data)), size_(size) {}
  std::uint64_t GetSize() override { return size_; }
  std::uint32_t Read(std::uint32_t count, const char** data) override;
  void Seek(std::uint64_t position) override;

protected:
  CBufferRawDataItem() = default;
  void SetBlock(const void* data, std::uint32_t size);

private:
  const char* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t position_ = 0;
};

class CVectorDataItem : public CBufferRawDataItem, public virtual IDataItem {
public:
  explicit CVectorDataItem(std::vector<char> bytes);

private:
  std::vector<char> bytes_;
};

class CStringDataItem : public CBufferRawDataItem, public virtual IDataItem {
public:
  explicit CStringDataItem(std::string text);

private:
  std::string text_;
};

// A file read from disk chunk by chunk; only the chunk in hand is held in memory. A file
// that cannot be opened, or is not a regular file, reports so through GetError.
class CFileDataItem : public IDataItem {
public:
  explicit CFileDataItem(const std::wstring& path);
  ~CFileDataItem() override;
  CFileDataItem(const CFileDataItem&) = delete;
  CFileDataItem& operator=(const CFileDataItem&) = delete;

  std::uint64_t GetSize() override { return size_; }
  std::uint32_t Read(std::uint32_t count, const char** data) override;
  void Seek(std::uint64_t position) override;
  std::wstring GetError() const override { return error_; }

private:
  int file_ = -1;
  std::uint64_t size_ = 0;
  std::vector<char> buffer_;
  std::wstring error_;
};

}  // namespace libpxonline
