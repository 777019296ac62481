/*
 * Searches the raw bytes of the per-user hive's files for a text in three encodings, so a test can
 * tell whether it was stored in readable form.
 */
#include "publish_test_support.h"

#include <filesystem>

#include <kmtutils/unicode.h>
#include <registry_store/store.h>

namespace publish_tests {

bool HiveHoldsText(const std::wstring& text)
{
  std::string bytes;
  const std::string hive = registry_store::UserHivePath();
  // A log that does not exist is skipped.
  for (const std::string& file : {hive, hive + "-wal", hive + "-journal"})
    if (std::filesystem::exists(file)) bytes += testsupport::ScratchFolder::read(file);
  std::string utf16;
  for (const char16_t unit : kmtutils::ToUtf16(text)) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  std::string utf32;
  // Each character gives four bytes, lowest first.
  for (const wchar_t c : text)
    for (int i = 0; i < 4; ++i) utf32 += static_cast<char>((static_cast<std::uint32_t>(c) >> (8 * i)) & 0xFF);
  for (const std::string& needle : {kmtutils::EncodeUtf8(text), utf16, utf32})
    if (bytes.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace publish_tests
