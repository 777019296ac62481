#include "message_text.h"

#include <charconv>
#include <vector>

namespace localserver {
namespace {

// Limits on the shape of a message: calls carry a few values, so a frame full of brackets
// or commas is refused before it can cost many times its size in parsed nodes.
constexpr std::size_t kMaxNesting = 16;
constexpr std::size_t kMaxTokens = 4096;
// Strings at least this long that hold only base64 characters bypass the parser.
constexpr std::size_t kLongString = 4096;

bool IsBase64Character(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
}

struct LongString {
  std::size_t value_index;  // among the string values (not keys) of the message, in order
  std::size_t begin, end;   // of its characters in the text, quotes excluded
};

bool Scan(std::string_view text, std::vector<LongString>& long_strings)
{
  std::size_t depth = 0, tokens = 0, string_values = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t begin = i + 1;
      bool plain = true;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') {
          plain = false;
          ++i;
        } else if (plain && !IsBase64Character(static_cast<unsigned char>(text[i]))) {
          plain = false;
        }
      }
      if (i >= text.size()) return true;  // unterminated: the parser reports it
      std::size_t next = i + 1;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r'))
        ++next;
      if (next < text.size() && text[next] == ':') continue;  // a key
      if (plain && i - begin >= kLongString) long_strings.push_back({string_values, begin, i});
      ++string_values;
      continue;
    }
    switch (c) {
    case '[':
    case '{':
      if (++depth > kMaxNesting) return false;
      [[fallthrough]];
    case ',':
    case ':':
      if (++tokens > kMaxTokens) return false;
      break;
    case ']':
    case '}':
      if (depth > 0) --depth;
      break;
    default: break;
    }
  }
  return true;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8)
{
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(utf8, run, i - run);
    run = i + 1;
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  out.append(utf8, run, std::string_view::npos);
  out.push_back('"');
}

void AppendJsonDouble(std::string& out, double value)
{
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out += text;
  // "1" or "-0" would read back as integers.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

ParseOutcome ParseMessage(std::string_view text, nlohmann::json& message)
{
  std::vector<LongString> long_strings;
  if (!Scan(text, long_strings)) return ParseOutcome::BadShape;
  if (long_strings.empty()) {
    message = nlohmann::json::parse(text, nullptr, false);
    return message.is_discarded() ? ParseOutcome::BadJson : ParseOutcome::Ok;
  }
  // The long strings are emptied in a copy and put back, in order, as the parser meets them.
  std::string reduced;
  reduced.reserve(text.size() - (long_strings.back().end - long_strings.front().begin) / 2);
  std::size_t copied = 0;
  for (const LongString& entry : long_strings) {
    reduced.append(text.substr(copied, entry.begin - copied));
    copied = entry.end;
  }
  reduced.append(text.substr(copied));
  std::size_t value_index = 0;
  auto next = long_strings.begin();
  message = nlohmann::json::parse(
      reduced,
      [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::value && parsed.is_string()) {
          if (next != long_strings.end() && next->value_index == value_index) {
            parsed = std::string(text.substr(next->begin, next->end - next->begin));
            ++next;
          }
          ++value_index;
        }
        return true;
      },
      false);
  return message.is_discarded() ? ParseOutcome::BadJson : ParseOutcome::Ok;
}

}  // namespace localserver
