#pragma once
// The JSON a command prints with --json: objects whose members keep the order they were
// added in, and arrays of them, for scripts to read.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace automation_client {

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& text);

class JsonObject {
public:
  JsonObject& String(const std::string& name, const std::string& text);
  JsonObject& Number(const std::string& name, std::int64_t number);
  JsonObject& Truth(const std::string& name, bool truth);
  JsonObject& Null(const std::string& name);
  // A value that is JSON already (an object or an array).
  JsonObject& Raw(const std::string& name, std::string json);
  std::string Text() const;

private:
  std::vector<std::pair<std::string, std::string>> members_;
};

// An array of JSON values.
std::string JsonArray(const std::vector<std::string>& values);

}  // namespace automation_client
