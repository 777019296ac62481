/*
 * Builds JSON text by hand: values become JSON text when they are added, and objects and arrays
 * are only joined at the end. Names and string values go through the same escaping, while nested
 * JSON is inserted as it is.
 */
#include "json.h"

#include <cstdio>

namespace automation_client {

std::string JsonString(const std::string& text)
{
  std::string literal = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': literal += "\\\""; break;
      case '\\': literal += "\\\\"; break;
      case '\n': literal += "\\n"; break;
      case '\r': literal += "\\r"; break;
      case '\t': literal += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          literal += escaped;
        } else {
          literal += c;
        }
    }
  }
  return literal + "\"";
}

JsonObject& JsonObject::String(const std::string& name, const std::string& text) { return Raw(name, JsonString(text)); }

JsonObject& JsonObject::Number(const std::string& name, std::int64_t number) { return Raw(name, std::to_string(number)); }

JsonObject& JsonObject::Truth(const std::string& name, bool truth) { return Raw(name, truth ? "true" : "false"); }

JsonObject& JsonObject::Null(const std::string& name) { return Raw(name, "null"); }

JsonObject& JsonObject::Raw(const std::string& name, std::string json)
{
  // A repeated name is kept twice, and json is not checked.
  members_.emplace_back(name, std::move(json));
  return *this;
}

std::string JsonObject::Text() const
{
  std::string text = "{";
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (i > 0) text += ", ";
    text += JsonString(members_[i].first) + ": " + members_[i].second;
  }
  return text + "}";
}

std::string JsonArray(const std::vector<std::string>& values)
{
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += values[i];
  }
  return text + "]";
}

}  // namespace automation_client
