/*
 * Builds the two kinds of request body: URL-encoded form fields and the multipart frame around an
 * uploaded package.
 */
#include "libpxonline/post_data.h"


#include "libpxonline/text_encoding.h"

namespace libpxonline {

std::string CPostData::Encode() const
{
  std::string body;
  for (const auto& [name, value] : fields_) {
    // Each field adds at least "=", so only the first sees an empty body: a=1 and b=2 become
    // "a=1&b=2".
    if (!body.empty()) body += '&';
    body += UrlEncodeUtf8(name);
    body += '=';
    body += UrlEncodeUtf8(value);
  }
  return body;
}

std::vector<char> CPostData::GetBody() const
{
  const std::string body = Encode();
  return std::vector<char>(body.begin(), body.end());
}

std::wstring GetFormContentType()
{
  return L"Content-Type: application/x-www-form-urlencoded";
}

std::wstring GetUploadFileName()
{
  return L"fileName.zip";
}

std::string MakeBoundary()
{
  return RandomHex40();
}

// All three parts share one boundary. The file's bytes go between preamble and epilogue, and the
// epilogue takes 4 + 40 + 4 = 48 bytes of the announced total.
void BuildMultipartBody(std::string& header, std::string& preamble, std::string& epilogue)
{
  const std::string boundary = MakeBoundary();
  header = "Content-Type: multipart/form-data; boundary=" + boundary;
  preamble = "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"name\"; filename=\"" +
             WideToUtf8(GetUploadFileName()) + "\"\r\n" + "Content-Type: application/x-zip-compressed\r\n\r\n";
  epilogue = "\r\n--" + boundary + "--\r\n";
}

}  // namespace libpxonline
