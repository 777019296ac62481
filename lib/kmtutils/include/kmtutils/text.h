#pragma once
// Numbers to text and back, comparing, joining, replacing, XML escaping and case mapping.
// None of it depends on the process locale: the UI toolkit changes LC_NUMERIC at will.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <win32/constants.h>

namespace kmtutils {

// Numbers to text: no prefix, no leading zeros, no group separators.
std::wstring IntToWString(std::int32_t value);
std::wstring ToWString(std::uint32_t value);
std::string ToStringA(std::uint32_t value);
std::string Int64ToStringA(std::int64_t value);
std::wstring ToHexWString(std::uint32_t value);        // lower-case digits
std::wstring UInt64ToHexWString(std::uint64_t value);  // lower-case digits
std::string ToHexStringA(std::uint32_t value);         // lower-case digits
std::string ByteToHexA(std::uint8_t value);            // always two upper-case digits

// Fixed-point text with `precision` digits after ".", whatever the locale. The text holds at
// most 199 characters; a longer one is a failed conversion and gives empty text.
std::wstring FloatToWString(float value, unsigned precision);
// With `trim`, trailing zeros after the point go, and the point too when nothing is left.
std::wstring DoubleToWString(double value, unsigned precision, bool trim);

// Text to numbers with the C library's rules in the "C" locale: leading white space and a
// sign accepted, "." as decimal point, out-of-range values clamped, no number gives 0.
// `rest`, when given, is set to whether characters follow the number.
// ToInt reads hexadecimal after a leading "0x", "0X" or "#", decimal otherwise.
std::int32_t ToInt(const std::wstring& text, bool* rest = nullptr);
float ToFloat(const std::wstring& text, bool* rest = nullptr);
double ToDouble(const std::wstring& text, bool* rest = nullptr);
std::int64_t ToInt64A(const std::string& text);

// -1, 0 or 1, ignoring case by simple case folding; the folded texts compare by UTF-16 units.
int CompareNoCase(const std::wstring& a, const std::wstring& b);

std::wstring Join(const std::vector<std::wstring>& items, const std::wstring& separator);

// A copy without leading and trailing white space: the characters Unicode calls white space,
// the same whatever the process locale.
std::wstring TrimCopy(const std::wstring& text);

// Every occurrence, left to right and without overlaps; inserted text is never searched
// again. An empty pattern returns the text unchanged.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement);
std::string ReplaceAllA(const std::string& text, const std::string& pattern, const std::string& replacement);

// The five predefined entities only; numeric references are left alone.
std::wstring EscapeXml(const std::wstring& text);
std::wstring UnescapeXml(const std::wstring& text);
// For a value in double quotes: "&", "<", ">" and '"' as entities, tab, LF and CR as character
// references (a parser would turn them into spaces); the apostrophe stays as it is.
std::wstring EscapeXmlAttribute(const std::wstring& value);

// Drops the control characters XML 1.0 forbids (all below U+0020 except tab, LF and CR).
std::wstring RemoveInvalidXmlChars(const std::wstring& text);
// Everything XML 1.0 cannot carry: those controls, U+FFFE, U+FFFF, values beyond Unicode and
// unpaired surrogates. A surrogate pair held as two units becomes its one character first.
std::wstring RemoveXmlForbiddenChars(const std::wstring& text);

// Each UTF-16 code unit as four upper-case hexadecimal digits ("AB" gives "00410042").
std::wstring ToUnicodeEscapes(const std::wstring& text);
// The text back from those digits (either case). False, and the text untouched, when the
// length is no multiple of four or a character is no hexadecimal digit.
bool FromUnicodeEscapes(std::wstring_view digits, std::wstring& text);

// "#rrggbb" of a COLORREF (0x00BBGGRR); the top byte is ignored.
std::wstring ColorToHtml(win32::COLORREF color);

// Simple Unicode case mapping, no locale rules. The copy ends at the first zero character.
std::wstring ToLower(const std::wstring& text);
std::wstring ToUpper(const std::wstring& text);

// Text for an ActionScript string literal between double quotes: tab, line feed and carriage
// return as "\t", "\n", "\r", the double quote and the backslash behind a backslash, and
// every other control character, U+2028, U+2029 and a lone surrogate half as "\uXXXX", so
// that no text can end or break the literal.
std::wstring EscapeScriptString(const std::wstring& text);

}  // namespace kmtutils
