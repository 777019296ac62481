// Numbers and text from quiz files, settings and answers go through the text functions: any
// input reads as a number without a fault, a number read writes back as itself, and the XML
// and script escapes undo or clean as they promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <kmtutils/encoding.h>
#include <kmtutils/text.h>
#include <kmtutils/unicode.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using namespace kmtutils;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring text = DecodeUtf8(bytes);

  bool rest = false;
  const std::int32_t number = ToInt(text, &rest);
  if (ToInt(IntToWString(number)) != number) std::abort();
  if (Utf8ToInt(IntToUtf8(Utf8ToInt(bytes))) != Utf8ToInt(bytes)) std::abort();
  ToInt64A(bytes);
  const double real = ToDouble(text, &rest);
  ToFloat(text, &rest);
  DoubleToWString(real, static_cast<unsigned>(size % 20), size % 3 == 0);
  FloatToWString(static_cast<float>(real), static_cast<unsigned>(size % 10));

  if (UnescapeXml(EscapeXml(text)) != text) std::abort();
  EscapeXmlAttribute(text);
  UnescapeXml(text);
  const std::wstring clean = RemoveInvalidXmlChars(text);
  if (RemoveInvalidXmlChars(clean) != clean) std::abort();
  RemoveXmlForbiddenChars(text);
  ToUnicodeEscapes(text);
  EscapeScriptString(text);
  UrlEncode(text);
  const std::wstring upper = ToUpper(text);
  if (CompareNoCase(text, text) != 0 || CompareNoCase(text, upper) != -CompareNoCase(upper, text)) std::abort();
  ToLower(text);

  // The first character is the separator, the rest the text to split.
  if (!text.empty()) {
    std::vector<std::wstring> pieces;
    const std::wstring separator(1, text[0]);
    Split(text.substr(1), separator, pieces);
    if (Join(pieces, separator) != text.substr(1)) std::abort();
    SplitAny(text, text.substr(0, 2), pieces);
    ReplaceAll(text, separator, L"{}");
  }
  return 0;
}
