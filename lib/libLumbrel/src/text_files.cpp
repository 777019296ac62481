/*
 * Reads text files as UTF-8 and strips characters that XML forbids from files in place. Both share
 * a byte reader that turns a load error into an empty optional, so each decides for itself what a
 * failure means.
 */
#include "libLumbrel/text_files.h"

#include <optional>
#include <string>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/text.h"

namespace libLumbrel {

namespace {

std::optional<std::string> ReadBytes(const std::wstring& path)
{
  try {
    const auto data = kmtutils::LoadFileData(path);
    return std::string(data.begin(), data.end());
  } catch (const kmtutils::error&) {
    return std::nullopt;
  }
}

}  // namespace

std::wstring ReadTextFile(const std::wstring& path)
{
  const auto bytes = ReadBytes(path);
  // The caller cannot tell an unreadable file from an empty one: both give empty text.
  return bytes ? kmtutils::Utf8ToWString(*bytes) : std::wstring();
}

bool RemoveInvalidXmlCharacters(const std::wstring& path)
{
  // A file that cannot be read must not become an empty one.
  const auto bytes = ReadBytes(path);
  if (!bytes) return false;
  const std::wstring text = kmtutils::Utf8ToWString(*bytes);
  const std::string cleaned = kmtutils::WStringToUtf8(kmtutils::RemoveXmlForbiddenChars(text));
  // Unchanged bytes count as success and the file is not written again.
  if (cleaned == *bytes) return true;
  return kmtutils::WriteFile(path, cleaned);
}

}  // namespace libLumbrel
