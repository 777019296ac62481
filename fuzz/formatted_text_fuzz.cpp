// Flash HTML text from quiz files: any bytes either fail with the parser's error and leave the
// model empty, or give a model whose written form parses again and writes back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kmtutils/htmlparser/formatted_text_parser.h"
#include "kmtutils/htmlparser/formatted_text_writer.h"
#include "kmtutils/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using namespace kmtutils::htmlparser;
  const std::wstring text = kmtutils::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

  CFormattedText model;
  try {
    CFormattedTextParser().Parse(text, model);
  } catch (const std::runtime_error&) {
    if (model.GetTextFormats().GetCount() != 0) std::abort();
    return 0;
  }
  model.GetText();

  const std::wstring written = CFormattedTextWriter().Write(model);
  CFormattedText again;
  CFormattedTextParser().Parse(written, again);
  if (CFormattedTextWriter().Write(again) != written) std::abort();
  if (CFormattedTextWriter().Write(*again.Clone()) != written) std::abort();
  return 0;
}
