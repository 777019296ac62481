#pragma once
// Byte arrays travel in messages as standard padded base64.

#include <optional>
#include <string>
#include <string_view>

#include "localserver/object.h"

namespace localserver {

// Appends the base64 text of the bytes.
void AppendBase64(std::string& text, const Bytes& bytes);
// Nothing for text outside the alphabet, without padding to a multiple of four, or with
// bits left over in the padding.
std::optional<Bytes> DecodeBase64(std::string_view text);

}  // namespace localserver
