/*
 * Finds user texts by id in string tables embedded as one text block for each language. A table is
 * parsed when its language is first asked for and then kept for the life of the process.
 * LoadStringResource takes three ids from the web settings instead, and otherwise tries the wanted
 * language, then US English, then gives empty text.
 */
#include "kmtutils/string_resources.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <vector>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "kmtutils/product_web_settings.h"

namespace kmtutils {

namespace {

using StringTable = std::map<unsigned, std::wstring>;

[[noreturn]] void ThrowMalformed(std::size_t line)
{
  ThrowError(L"Malformed string table entry at line " + std::to_wstring(line));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The quoted text starting at `text[0]`, with the line's end after its closing quote.
bool ParseQuoted(std::string_view text, std::string& value)
{
  if (text.empty() || text.front() != '"') return false;
  std::size_t i = 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] != '\\') {
      value += text[i];
      continue;
    }
    // Steps onto the escaped character; a backslash that ends the line has none and is malformed.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '"': value += '"'; break;
      case '\\': value += '\\'; break;
      case 'n': value += '\n'; break;
      case 'r': value += '\r'; break;
      case 't': value += '\t'; break;
      default: return false;
    }
  }
  // The loop ran out of text without meeting a closing quote.
  if (i == text.size()) return false;
  for (++i; i < text.size(); ++i)
    if (!IsBlank(text[i])) return false;
  return true;
}

// The table of exactly that language, parsed once; none when the program embeds none.
const StringTable* FindTable(LANGID language)
{
  static std::mutex mutex;
  // An empty optional records that a language has no table, so the resource lookup is not
  // repeated.
  static std::map<LANGID, std::optional<StringTable>> parsed;
  // Held during parsing too, so two threads cannot parse the same table. If parsing throws,
  // nothing is stored and the next call tries again.
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = parsed.find(language);
  if (found == parsed.end()) {
    std::optional<StringTable> table;
    if (const auto bytes = FindResourceData(RT_STRING, 1, language))
      table = ParseStringTable(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    found = parsed.emplace(language, std::move(table)).first;
  }
  // The pointer stays valid after the lock is released: map elements do not move, and no entry is
  // changed or erased once added.
  return found->second ? &*found->second : nullptr;
}

std::optional<std::wstring> FindString(unsigned id, LANGID language)
{
  const StringTable* table = FindTable(language);
  if (!table) return std::nullopt;
  const auto found = table->find(id);
  if (found == table->end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::map<unsigned, std::wstring> ParseStringTable(std::string_view text)
{
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  StringTable table;
  std::size_t line_number = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // text.
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.starts_with("//")) continue;

    unsigned id = 0;
    const auto [rest, status] = std::from_chars(line.data(), line.data() + line.size(), id);
    // The id must be a decimal number that fits unsigned and is followed by a blank: 12 "a"
    // passes, while 12"a", -1 "a" and a bare 12 are refused.
    if (status != std::errc() || rest == line.data() + line.size() || !IsBlank(*rest)) ThrowMalformed(line_number);
    line.remove_prefix(static_cast<std::size_t>(rest - line.data()));
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    std::string value;
    if (!ParseQuoted(line, value)) ThrowMalformed(line_number);
    // emplace reports a repeated id by false, which makes a duplicate an error rather than an
    // override.
    if (!table.emplace(id, Utf8ToWString(value)).second) ThrowMalformed(line_number);
  }
  return table;
}

std::wstring LoadStringResource(unsigned id, LANGID language)
{
  if (id >= kFollowUsPageString && id < kFollowUsPageString + 3)
    return GetProductWebSettings().follow_us_pages[id - kFollowUsPageString];
  // A text that is present but empty counts as found and stops the fallback.
  if (auto text = FindString(id, language)) return *text;
  if (language != kLangEnglishUs) {
    if (auto text = FindString(id, kLangEnglishUs)) return *text;
  }
  return {};
}

}  // namespace kmtutils
