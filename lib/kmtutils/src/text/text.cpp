#include "kmtutils/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>
#include <system_error>

#include "kmtutils/unicode.h"

namespace kmtutils {

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

// Digits and signs are ASCII, so widening byte by byte is exact.
std::wstring Widen(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

template <typename T>
std::string ToChars(T value, int base = 10)
{
  std::array<char, 72> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, base);
  if (ec != std::errc()) return {};
  return std::string(buffer.data(), end);
}

// Room of a 200-unit buffer with its terminator.
constexpr std::size_t kMaxFixedLength = 199;

std::wstring FormatFixed(double value, unsigned precision)
{
  std::array<char, kMaxFixedLength> buffer{};
  // Any finite value needs more room than there is past this precision, while "inf" and
  // "nan" fit whatever it is; the clamp only keeps the cast to int in range.
  const int digits = static_cast<int>(std::min<unsigned>(precision, kMaxFixedLength + 1));
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, digits);
  if (ec != std::errc()) return {};
  // to_chars writes "." whatever LC_NUMERIC says.
  return Widen(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

// White space of the "C" locale.
bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

int DigitValue(wchar_t c)
{
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'z') return c - L'a' + 10;
  if (c >= L'A' && c <= L'Z') return c - L'A' + 10;
  return 99;
}

// strtol-style parse of [pos, end) in base 10 or 16, clamped to [min, max]. Returns the
// value and sets `stop` to the first unused position (`begin` when there was no number).
template <typename Char>
std::int64_t ParseInteger(std::basic_string_view<Char> text, int base, std::int64_t min, std::int64_t max,
                          std::size_t& stop)
{
  std::size_t i = 0;
  while (i < text.size() && IsSpace(static_cast<wchar_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const auto digit_at = [&](std::size_t at) {
    return at < text.size() ? DigitValue(static_cast<wchar_t>(text[at])) : 99;
  };
  // Base 16 takes an optional "0x" of its own, as the C library does.
  if (base == 16 && digit_at(i) == 0 && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      digit_at(i + 2) < 16) {
    i += 2;
  }
  if (digit_at(i) >= base) {
    stop = 0;
    return 0;
  }
  // Accumulate the magnitude, saturating once it passes the limit of its sign.
  const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (int d = digit_at(i); d < base; d = digit_at(++i)) {
    if (overflow) continue;
    if (magnitude > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) {
      overflow = true;
      magnitude = limit;
    } else {
      magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
  }
  stop = i;
  if (negative) return magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
  return static_cast<std::int64_t>(magnitude);
}

void SetRest(bool* rest, std::size_t stop, std::size_t size)
{
  if (rest) *rest = stop < size;
}

// Whether an out-of-range number is too large (rather than too small): the position of its
// first significant digit relative to the point, plus its exponent, is above zero. The
// exponent counts decimal digits, or for hexadecimal numbers bits (four per digit).
bool Overflows(std::string_view number, bool hex)
{
  const std::size_t exponent_at = number.find_first_of(hex ? "pP" : "eE");
  const std::string_view mantissa = number.substr(0, exponent_at);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first_significant = mantissa.find_first_not_of("0.");
  if (first_significant == std::string_view::npos) return false;
  // Digits before the point make a positive magnitude, zeros after it a negative one.
  std::int64_t magnitude = first_significant < point
                               ? static_cast<std::int64_t>(point - first_significant)
                               : -static_cast<std::int64_t>(first_significant - point - 1);
  if (hex) magnitude *= 4;
  std::int64_t exponent = 0;
  if (exponent_at != std::string_view::npos) {
    std::size_t stop = 0;
    constexpr std::int64_t kBound = 1'000'000'000;
    exponent = ParseInteger(number.substr(exponent_at + 1), 10, -kBound, kBound, stop);
  }
  return magnitude + exponent > 0;
}

// The parse of strtod in the "C" locale over ASCII: decimal with optional exponent,
// hexadecimal after "0x", "inf", "infinity" and "nan".
double ParseDouble(std::wstring_view text, std::size_t& stop)
{
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    negative = text[i] == L'-';
    ++i;
  }
  // from_chars wants narrow characters; anything outside ASCII ends the number anyway.
  std::string narrow;
  narrow.reserve(text.size() - i);
  for (std::size_t j = i; j < text.size() && text[j] > 0 && text[j] < 0x80; ++j) narrow += static_cast<char>(text[j]);

  const char* first = narrow.data();
  const char* last = narrow.data() + narrow.size();
  std::chars_format format = std::chars_format::general;
  std::size_t skipped = 0;
  if (narrow.size() > 2 && narrow[0] == '0' && (narrow[1] == 'x' || narrow[1] == 'X') &&
      (DigitValue(static_cast<wchar_t>(narrow[2])) < 16 ||
       (narrow[2] == '.' && narrow.size() > 3 && DigitValue(static_cast<wchar_t>(narrow[3])) < 16))) {
    format = std::chars_format::hex;
    skipped = 2;
  }
  // from_chars takes a sign of its own, which would accept "--1".
  if (narrow.empty() || narrow[0] == '-' || narrow[0] == '+') {
    stop = 0;
    return 0;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(first + skipped, last, value, format);
  if (ec == std::errc::invalid_argument) {
    stop = 0;
    return 0;
  }
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; strtod gives HUGE_VAL on overflow and 0 on underflow.
    const bool hex = format == std::chars_format::hex;
    value = Overflows(std::string_view(first + skipped, static_cast<std::size_t>(end - first - skipped)), hex)
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  }
  stop = i + skipped + static_cast<std::size_t>(end - first - skipped);
  return negative ? -value : value;
}

template <typename String>
String ReplaceAllImpl(const String& text, const String& pattern, const String& replacement)
{
  if (pattern.empty()) return text;
  String result;
  result.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t match = text.find(pattern, position);
    if (match == String::npos) break;
    result.append(text, position, match - position);
    result += replacement;
    position = match + pattern.size();
  }
  if (position < text.size()) result.append(text, position, String::npos);
  return result;
}

template <typename Map>
std::wstring MapCase(const std::wstring& text, Map map)
{
  std::wstring result;
  result.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'\0') break;
    result += map(c);
  }
  return result;
}

}  // namespace

std::wstring IntToWString(std::int32_t value) { return Widen(ToChars(value)); }
std::wstring ToWString(std::uint32_t value) { return Widen(ToChars(value)); }
std::string ToStringA(std::uint32_t value) { return ToChars(value); }
std::string Int64ToStringA(std::int64_t value) { return ToChars(value); }
std::wstring ToHexWString(std::uint32_t value) { return Widen(ToChars(value, 16)); }
std::wstring UInt64ToHexWString(std::uint64_t value) { return Widen(ToChars(value, 16)); }
std::string ToHexStringA(std::uint32_t value) { return ToChars(value, 16); }

std::string ByteToHexA(std::uint8_t value)
{
  return {kUpperHex[value >> 4], kUpperHex[value & 0x0F]};
}

std::wstring FloatToWString(float value, unsigned precision)
{
  return FormatFixed(static_cast<double>(value), precision);
}

std::wstring DoubleToWString(double value, unsigned precision, bool trim)
{
  std::wstring text = FormatFixed(value, precision);
  if (!trim) return text;
  const std::size_t point = text.rfind(L'.');
  if (point == std::wstring::npos) return text;
  const std::size_t significant = text.find_last_not_of(L"0.");
  if (significant != std::wstring::npos && significant > point) {
    text.erase(significant + 1);
  } else {
    text.erase(point);
  }
  return text;
}

std::int32_t ToInt(const std::wstring& text, bool* rest)
{
  std::wstring_view digits = text;
  int base = 10;
  if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    digits.remove_prefix(2);
    base = 16;
  } else if (text.size() > 1 && text[0] == L'#') {
    digits.remove_prefix(1);
    base = 16;
  }
  std::size_t stop = 0;
  // The C library's long was 32-bit where these texts come from: clamp to that range.
  const auto value = ParseInteger(digits, base, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max(), stop);
  SetRest(rest, stop, digits.size());
  return static_cast<std::int32_t>(value);
}

double ToDouble(const std::wstring& text, bool* rest)
{
  std::size_t stop = 0;
  const double value = ParseDouble(text, stop);
  SetRest(rest, stop, text.size());
  return value;
}

float ToFloat(const std::wstring& text, bool* rest)
{
  const double value = ToDouble(text, rest);
  // Narrowing a double beyond the float range is undefined: saturate as the FPU would.
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  if (std::isfinite(value) && std::fabs(value) > kFloatMax) {
    const double rounding_limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const float saturated = std::fabs(value) >= rounding_limit ? std::numeric_limits<float>::infinity()
                                                               : std::numeric_limits<float>::max();
    return value < 0 ? -saturated : saturated;
  }
  return static_cast<float>(value);
}

std::int64_t ToInt64A(const std::string& text)
{
  std::size_t stop = 0;
  return ParseInteger(std::string_view(text), 10, std::numeric_limits<std::int64_t>::min(),
                      std::numeric_limits<std::int64_t>::max(), stop);
}

int CompareNoCase(const std::wstring& a, const std::wstring& b)
{
  const std::u16string fa = ToUtf16(FoldCase(a)), fb = ToUtf16(FoldCase(b));
  const int order = fa.compare(fb);
  if (order == 0) return 0;
  return order > 0 ? 1 : -1;
}

std::wstring Join(const std::vector<std::wstring>& items, const std::wstring& separator)
{
  std::wstring result;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) result += separator;
    result += items[i];
  }
  return result;
}

namespace {

bool IsWhiteSpace(wchar_t c)
{
  switch (static_cast<std::uint32_t>(c)) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

std::wstring TrimCopy(const std::wstring& text)
{
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement)
{
  return ReplaceAllImpl(text, pattern, replacement);
}

std::string ReplaceAllA(const std::string& text, const std::string& pattern, const std::string& replacement)
{
  return ReplaceAllImpl(text, pattern, replacement);
}

std::wstring EscapeXml(const std::wstring& text)
{
  std::wstring result = ReplaceAll(text, L"&", L"&amp;");
  result = ReplaceAll(result, L"<", L"&lt;");
  result = ReplaceAll(result, L">", L"&gt;");
  result = ReplaceAll(result, L"\"", L"&quot;");
  return ReplaceAll(result, L"'", L"&apos;");
}

std::wstring UnescapeXml(const std::wstring& text)
{
  std::wstring result = ReplaceAll(text, L"&quot;", L"\"");
  result = ReplaceAll(result, L"&lt;", L"<");
  result = ReplaceAll(result, L"&gt;", L">");
  result = ReplaceAll(result, L"&apos;", L"'");
  // Last, so that "&amp;lt;" gives "&lt;" and not "<".
  return ReplaceAll(result, L"&amp;", L"&");
}

std::wstring RemoveInvalidXmlChars(const std::wstring& text)
{
  std::wstring result;
  result.reserve(text.size());
  for (wchar_t c : text) {
    if (static_cast<std::uint32_t>(c) >= 0x20 || c == L'\t' || c == L'\n' || c == L'\r') result += c;
  }
  return result;
}

std::wstring EscapeXmlAttribute(const std::wstring& value)
{
  std::wstring out;
  out.reserve(value.size());
  for (wchar_t c : value) {
    switch (c) {
    case L'&': out += L"&amp;"; break;
    case L'<': out += L"&lt;"; break;
    case L'>': out += L"&gt;"; break;
    case L'"': out += L"&quot;"; break;
    case L'\t': out += L"&#9;"; break;
    case L'\n': out += L"&#10;"; break;
    case L'\r': out += L"&#13;"; break;
    default: out += c;
    }
  }
  return out;
}

std::wstring RemoveXmlForbiddenChars(const std::wstring& text)
{
  std::wstring result;
  result.reserve(text.size());
  for (wchar_t unit : JoinSurrogatePairs(RemoveInvalidXmlChars(text))) {
    const auto c = static_cast<std::uint32_t>(unit);
    if (IsHighSurrogate(c) || IsLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) continue;
    result += unit;
  }
  return result;
}

std::wstring ToUnicodeEscapes(const std::wstring& text)
{
  // The escapes name UTF-16 code units: a non-BMP character gives its surrogate pair.
  std::wstring result;
  for (char16_t unit : ToUtf16(text)) {
    for (int shift = 12; shift >= 0; shift -= 4) result += static_cast<wchar_t>(kUpperHex[(unit >> shift) & 0x0F]);
  }
  return result;
}

bool FromUnicodeEscapes(std::wstring_view digits, std::wstring& text)
{
  if (digits.size() % 4 != 0) return false;
  std::u16string units;
  units.reserve(digits.size() / 4);
  for (std::size_t at = 0; at < digits.size(); at += 4) {
    unsigned unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      const wchar_t c = digits[i];
      unsigned value = 0;
      if (c >= L'0' && c <= L'9')
        value = static_cast<unsigned>(c - L'0');
      else if (c >= L'A' && c <= L'F')
        value = static_cast<unsigned>(c - L'A' + 10);
      else if (c >= L'a' && c <= L'f')
        value = static_cast<unsigned>(c - L'a' + 10);
      else
        return false;
      unit = unit << 4 | value;
    }
    units += static_cast<char16_t>(unit);
  }
  text = FromUtf16(units);
  return true;
}

std::wstring ColorToHtml(win32::COLORREF color)
{
  std::wstring result = L"#";
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned byte = (color >> shift) & 0xFF;
    result += static_cast<wchar_t>(kLowerHex[byte >> 4]);
    result += static_cast<wchar_t>(kLowerHex[byte & 0x0F]);
  }
  return result;
}

std::wstring ToLower(const std::wstring& text)
{
  return MapCase(text, [](wchar_t c) { return LowerCase(c); });
}

std::wstring ToUpper(const std::wstring& text)
{
  return MapCase(text, [](wchar_t c) { return UpperCase(c); });
}

std::wstring EscapeScriptString(const std::wstring& text)
{
  std::wstring result;
  result.reserve(text.size() * 4 / 3);
  for (wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    switch (c) {
      case L'\t': result += L"\\t"; continue;
      case L'\n': result += L"\\n"; continue;
      case L'\r': result += L"\\r"; continue;
      case L'"': result += L"\\\""; continue;
      case L'\\': result += L"\\\\"; continue;
      default: break;
    }
    // Controls (C0, DEL, C1), the two separators that end a line in a script, and the halves
    // of a surrogate pair that a caller cut apart. Each is one UTF-16 code unit.
    const bool escaped = code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
                         IsHighSurrogate(code) || IsLowSurrogate(code);
    if (!escaped) {
      result += c;
      continue;
    }
    result += L"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) result += static_cast<wchar_t>(kUpperHex[(code >> shift) & 0x0F]);
  }
  return result;
}

}  // namespace kmtutils
