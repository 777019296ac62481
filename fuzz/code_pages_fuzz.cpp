// Byte text in code pages comes from archives, registry values and older files: any bytes in
// any code page decode without a fault, and the conversions that promise a round trip keep it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <kmtutils/encoding.h>
#include <kmtutils/unicode.h>

namespace {

// UTF-8 (as CP_ACP and CP_UTF8), CP437 (as CP_OEMCP and 437), single-byte and multi-byte
// pages through iconv, and one no system knows.
constexpr unsigned kCodePages[] = {0, 65001, 1, 437, 1252, 1251, 1250, 1253, 1254, 1255, 1256, 874,
                                   932, 936, 949, 950, 28591, 28605, 20127, 20866, 51932, 54936, 12345};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using namespace kmtutils;
  if (size == 0) return 0;
  const unsigned codePage = kCodePages[data[0] % std::size(kCodePages)];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::wstring decoded = MultiByteToWString(bytes, codePage);
  const std::string encoded = WStringToMultiByte(decoded, codePage);
  // What a page decoded, it encodes again to text that decodes the same; U+FFFD has no
  // byte form in most pages, so only UTF-8 promises that for every input.
  if ((codePage == 0 || codePage == 65001) && MultiByteToWString(encoded, codePage) != decoded) std::abort();
  // CP437 gives every byte a character of its own.
  if ((codePage == 1 || codePage == 437) && encoded != bytes) std::abort();

  const std::wstring utf8 = DecodeUtf8(bytes);
  if (DecodeUtf8(EncodeUtf8(utf8)) != utf8) std::abort();
  if (FromUtf16(ToUtf16(utf8)) != utf8) std::abort();
  if (EncodeCp437(DecodeCp437(bytes)) != bytes) std::abort();
  Utf8ToWString(bytes);
  AnsiToWString(bytes);
  WStringToAnsi(decoded);
  FoldCase(utf8);
  return 0;
}
