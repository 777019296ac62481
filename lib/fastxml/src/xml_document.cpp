#include "fastxml/xml_document.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

#include "kmtutils/unicode.h"
#include "kmtutils/text.h"

namespace fastxml {

CXmlDocumentImpl::CXmlDocumentImpl(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1))
{
  buffer_.reserve(capacity_);
}

void CXmlDocumentImpl::Write(const char* bytes, std::size_t count)
{
  while (count > 0) {
    std::size_t room = capacity_ - buffer_.size();
    if (room == 0) {
      Flush();
      // A sink that kept the bytes must not make the buffer grow past its capacity.
      ClearBuffer();
      room = capacity_;
    }
    const std::size_t part = std::min(room, count);
    buffer_.insert(buffer_.end(), bytes, bytes + part);
    bytes += part;
    count -= part;
  }
}

void CXmlDocumentImpl::WriteChar(char byte) { Write(&byte, 1); }

void CXmlDocumentImpl::WriteString(const std::string& bytes) { Write(bytes.data(), bytes.size()); }

void CXmlDocumentImpl::WriteText(const char* bytes) { Write(bytes, std::strlen(bytes)); }

void CXmlDocumentImpl::WriteEscapedText(const std::wstring& text)
{
  if (text.empty()) return;
  WriteWideString(EscapeText(text));
}

void CXmlDocumentImpl::WriteWideString(const std::wstring& text)
{
  if (text.empty()) return;
  conversion_ = kmtutils::EncodeUtf8(text);
  Write(conversion_.data(), conversion_.size());
}

std::string CXmlDocumentImpl::FormatDouble(double value)
{
  // std::to_chars ignores the locale, so the decimal separator is always a point. The room
  // covers the longest "%.6f" text of a double (309 integer digits, sign, point, decimals).
  char text[400];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return "0.000000";
  return std::string(text, result.ptr);
}

std::string CXmlDocumentImpl::FormatInt(int value)
{
  char text[16];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  return std::string(text, result.ptr);
}

void CXmlDocumentImpl::WriteDouble(double value) { WriteString(FormatDouble(value)); }

void CXmlDocumentImpl::WriteInt(int value) { WriteString(FormatInt(value)); }

std::wstring CXmlDocumentImpl::EscapeText(const std::wstring& text)
{
  return kmtutils::EscapeXmlAttribute(kmtutils::RemoveXmlForbiddenChars(text));
}

}  // namespace fastxml
