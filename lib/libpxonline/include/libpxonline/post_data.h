#pragma once
// Request bodies: the form fields of a form post and the envelope of a one-file upload.

#include <map>
#include <string>
#include <vector>

#include <kmtutils/unicode.h>

namespace libpxonline {

// Form fields, each once, written in the order of their names' UTF-16 code units.
class CPostData {
public:
  virtual ~CPostData() = default;

  void SetField(const std::wstring& name, const std::wstring& value) { fields_[name] = value; }
  // "name=value" pairs joined by "&", both percent-encoded UTF-8.
  std::string Encode() const;
  std::vector<char> GetBody() const;

private:
  std::map<std::wstring, std::wstring, kmtutils::Utf16Less> fields_;
};

std::wstring GetFormContentType();
std::wstring GetUploadFileName();

// A boundary from the random source: 40 lower-case hexadecimal digits.
std::string MakeBoundary();
// The header line, the opening and the closing text of a multipart upload of one file; the
// body is the opening text, the file's bytes and the closing text.
void BuildMultipartBody(std::string& header, std::string& preamble, std::string& epilogue);

}  // namespace libpxonline
