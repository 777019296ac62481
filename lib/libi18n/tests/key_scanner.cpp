/*
 * Collects translator keys from source text with one regular expression and notes where each was
 * first met. ScanSourceTree walks the source folders and hands each file's text to ScanKeys, which
 * adds to the caller's map.
 */
#include "key_scanner.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace libi18n_tests {

namespace {

// The first group holds a call argument, the second an id-shaped literal. The last character of
// the second must be a letter or digit, so L"IDS_WORDEXPT_" is no key.
const std::regex& KeyLiteral()
{
  static const std::regex pattern(
      R"re((?:(?:TranslateString|HasTranslation)\s*\(\s*L"([^"\\]*)")|L"(ID[A-Z]*_[A-Z0-9_]*[A-Z0-9])")re");
  return pattern;
}

}  // namespace

void ScanKeys(const std::string& text, const std::string& where, KeyUses& keys)
{
  std::size_t line = 1;
  std::size_t counted = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), KeyLiteral()), end; it != end; ++it) {
    const std::smatch& match = *it;
    const std::size_t at = static_cast<std::size_t>(match.position(0));
    // Counting goes on from the previous match, so the text is walked once: with matches at
    // offsets 10 and 50, the second round looks at 10 to 49.
    for (; counted < at; ++counted) {
      if (text[counted] == '\n')
        ++line;
    }
    const std::string key = match[1].matched ? match[1].str() : match[2].str();
    // emplace leaves an existing entry alone, which keeps the first place.
    keys.emplace(key, where + ":" + std::to_string(line));
  }
}

KeyUses ScanSourceTree(const std::filesystem::path& root)
{
  KeyUses keys;
  for (const char* top : {"lib", "platform", "app", "outside"}) {
    const std::filesystem::path folder = root / top;
    if (!std::filesystem::is_directory(folder))
      continue;
    for (auto it = std::filesystem::recursive_directory_iterator(folder);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && it->path().filename() == "tests") {
        // Without this the iterator would still go down into the folder on its next step.
        it.disable_recursion_pending();
        continue;
      }
      const std::string extension = it->path().extension().string();
      if (!it->is_regular_file() || (extension != ".h" && extension != ".cpp"))
        continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      if (!in)
        throw std::runtime_error("cannot read " + it->path().string());
      ScanKeys(text.str(), std::filesystem::relative(it->path(), root).string(), keys);
    }
  }
  return keys;
}

}  // namespace libi18n_tests
