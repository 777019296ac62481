#pragma once
// The text of messages. Messages are written by hand, so that a byte array's base64 goes
// into the frame without a JSON library escaping it character by character; they are read
// with nlohmann-json after a scan that checks their shape and lifts long base64 strings out of
// the text, so the parser never walks them.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace localserver {

// Appends the UTF-8 text as a JSON string literal.
void AppendJsonString(std::string& out, std::string_view utf8);
// Appends the number so that it reads back as the same double (never as an integer).
void AppendJsonDouble(std::string& out, double value);

enum class ParseOutcome { Ok, BadShape, BadJson };

// Parses a message, refusing deep nesting and floods of values before parsing.
ParseOutcome ParseMessage(std::string_view text, nlohmann::json& message);

}  // namespace localserver
