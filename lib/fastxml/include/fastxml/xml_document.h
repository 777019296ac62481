#pragma once
// The byte side of the streaming writer: a fixed buffer of UTF-8 bytes handed to a sink when
// full. No XML declaration and no byte order mark are ever written.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace fastxml {

class IXmlDocument {
public:
  virtual ~IXmlDocument() = default;
  virtual void WriteChar(char byte) = 0;
  virtual void WriteString(const std::string& bytes) = 0;
  virtual void WriteText(const char* bytes) = 0;
  // Escaped for a quoted attribute value, with the characters XML 1.0 forbids dropped.
  virtual void WriteEscapedText(const std::wstring& text) = 0;
  virtual void WriteWideString(const std::wstring& text) = 0;
  // "%.6f" with a decimal point whatever the process locale.
  virtual void WriteDouble(double value) = 0;
  virtual void WriteInt(int value) = 0;
  virtual void Flush() = 0;
};

// Buffering and text conversion; a subclass supplies the sink through Flush.
class CXmlDocumentImpl : public IXmlDocument {
public:
  explicit CXmlDocumentImpl(std::size_t capacity);

  void WriteChar(char byte) override;
  void WriteString(const std::string& bytes) override;
  void WriteText(const char* bytes) override;
  void WriteEscapedText(const std::wstring& text) override;
  void WriteWideString(const std::wstring& text) override;
  void WriteDouble(double value) override;
  void WriteInt(int value) override;

  // The value texts that SetAttributeDouble and SetAttributeInt write, for callers that keep
  // them for later (the deferred element).
  static std::string FormatDouble(double value);
  static std::string FormatInt(int value);
  // Attribute-value escaping: the five markup characters (apostrophe excepted) as entities,
  // tab, CR and LF as character references, characters XML 1.0 forbids dropped.
  static std::wstring EscapeText(const std::wstring& text);

protected:
  const std::vector<char>& Buffered() const { return buffer_; }
  void ClearBuffer() { buffer_.clear(); }

private:
  void Write(const char* bytes, std::size_t count);

  std::vector<char> buffer_;
  std::size_t capacity_;
  std::string conversion_;
};

// A document written to a file in chunks of at most 64 KiB. Every write is checked: a failed
// one throws CXmlException and leaves the document failed, so Close throws too and the caller
// never takes a truncated file for a complete one.
class CXmlFileDocument : public CXmlDocumentImpl {
public:
  static constexpr std::size_t kBufferSize = 65536;

  // Creates or truncates the file; throws CXmlException when it cannot be opened.
  explicit CXmlFileDocument(const std::wstring& path);
  // Flushes and closes when Close was not called; errors there cannot be reported, so callers
  // that need the file call Close.
  ~CXmlFileDocument() override;
  CXmlFileDocument(const CXmlFileDocument&) = delete;
  CXmlFileDocument& operator=(const CXmlFileDocument&) = delete;

  void Flush() override;
  // Writes what is buffered and closes the file; throws CXmlException when any write of the
  // document or the close failed.
  void Close();

private:
  struct File;
  std::unique_ptr<File> file_;
  bool failed_ = false;
};

}  // namespace fastxml
