#pragma once
// The answers of the older online service: a small XML document whose root is
// "QuorlendService" and whose first child element says what kind of answer it is. The parser
// turns one answer into a result kind and keeps the values of that kind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace xmldoc {
class CXmlNode;
}

namespace libpxonline {

// A topic of the service: first its "Id" text, second its "Name" text.
class CTopic : public std::pair<std::wstring, std::wstring> {
public:
  using std::pair<std::wstring, std::wstring>::pair;
};

// Result kinds of CXmlParser::Parse.
enum : std::int32_t {
  kParseUnknown = 0,
  kParseError = 1,
  kParseLoginSuccessful = 2,
  kParseTopics = 3,
  kParseLogoutSuccessful = 4,
  kParsePresentationRegistered = 5,
  kParseUploadSucceeded = 6,
  kParsePlayer = 7,
  kParseUploadFailed = 8,
};

// The largest answer that is parsed at all.
constexpr std::size_t kMaxServiceAnswerSize = 102400;

class CXmlParser {
public:
  virtual ~CXmlParser() = default;

  // The result kind; 0 for anything malformed, oversized or unexpected. Never throws.
  std::int32_t Parse(const std::vector<char>& answer);
  std::int32_t ParseRoot(const std::wstring& text);

  const std::vector<CTopic>& GetTopics() const { return topics_; }
  const std::wstring& GetLoginKey() const { return login_key_; }
  // Code, message.
  const std::vector<std::wstring>& GetError() const { return error_; }
  // Location, access key, resource id.
  const std::vector<std::wstring>& GetRegistration() const { return registration_; }
  // Name, version, location.
  const std::vector<std::wstring>& GetPlayer() const { return player_; }
  const std::wstring& GetUploadErrorCode() const { return upload_error_code_; }

private:
  using Node = boost::shared_ptr<xmldoc::CXmlNode>;
  std::int32_t ReadResult(const Node& root);
  std::int32_t ReadLoginSuccessful(const Node& node);
  std::int32_t ReadError(const Node& node);
  std::int32_t ReadTopics(const Node& node);
  bool ReadTopic(const Node& node);
  std::int32_t ReadPresentationRegistered(const Node& node);
  std::int32_t ReadUploadResponse(const Node& node);
  std::int32_t ReadPlayer(const Node& node);

  std::vector<CTopic> topics_;
  std::wstring login_key_;
  std::vector<std::wstring> error_;
  std::vector<std::wstring> registration_;
  std::vector<std::wstring> player_;
  std::wstring upload_error_code_;
};

}  // namespace libpxonline
