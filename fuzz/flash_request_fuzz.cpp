// The ExternalInterface XML a movie sends: requests (the FlashCall event) and return values
// (the answer of CallFunction). Any text either fails with the parser's own errors or gives a
// call or value whose written form reads back the same; only numbers without a finite value
// ("1.0e999" is infinity) have no text that reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <kmtutils/unicode.h>
#include <libflashplayer/flash_xml.h>
#include <xerces_platform/initializer.h>
#include <xmldoc/xml_exception.h>

namespace {

using namespace libflashplayer;

// Kind, integer flag and content, so that two values compare as text.
std::wstring Describe(const IFlashType& value, bool& finite)
{
  const std::wstring type = value.GetTypeName();
  std::wstring text = type + L"(";
  if (type == kArrayTypeName) {
    const auto& array = dynamic_cast<const IArrayType&>(value);
    for (std::size_t i = 0; i < array.GetCount(); ++i)
      text += Describe(*array.GetAt(i), finite) + L",";
  } else if (type == kObjectTypeName) {
    const auto& object = dynamic_cast<const IObjectType&>(value);
    for (std::size_t i = 0; i < object.GetCount(); ++i) {
      const std::wstring key = object.GetAt(i);
      text += key + L"=" + Describe(*object.Get(key), finite) + L",";
    }
  } else if (const auto* number = dynamic_cast<const CNumericType*>(&value)) {
    finite = finite && std::isfinite(number->GetValue());
    text += (number->IsInteger() ? L"int " : L"double ") + number->ToString();
  } else {
    text += value.ToString();
  }
  return text + L")";
}

std::wstring DescribeCall(const CExternalInterfaceCall& call, bool& finite)
{
  std::wstring text = call.GetFunctionName() + L":";
  for (std::size_t i = 0; i < call.GetArgumentCount(); ++i)
    text += Describe(call.GetArgument(i), finite) + L";";
  return text;
}

std::wstring WithoutLineFeeds(std::wstring text)
{
  std::erase(text, L'\n');
  return text;
}

// Runs a parse; false when it failed with an error the parser documents.
template <typename Parse>
bool Parsed(Parse parse)
{
  try {
    parse();
    return true;
  } catch (const CFlashRequestParser::CParseError&) {
  } catch (const std::out_of_range&) {
  } catch (const xmldoc::CXmlException&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const xerces_platform::CInitializer xerces;
  const std::wstring text = kmtutils::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

  boost::shared_ptr<CExternalInterfaceCall> call;
  if (Parsed([&] { call = CFlashRequestParser::ParseRequest(text); })) {
    bool finite = true;
    const std::wstring described = DescribeCall(*call, finite);
    const std::wstring written = WithoutLineFeeds(BuildInvokeRequest(*call));
    boost::shared_ptr<CExternalInterfaceCall> again;
    if (!Parsed([&] { again = CFlashRequestParser::ParseRequest(written); })) {
      if (finite)
        std::abort();
    } else if (DescribeCall(*again, finite) != described) {
      std::abort();
    }
  }

  boost::shared_ptr<IFlashType> value;
  if (Parsed([&] { value = CFlashRequestParser::ParseReturnValue(text); })) {
    bool finite = true;
    const std::wstring described = Describe(*value, finite);
    const std::wstring written = BuildReturnValue(*value);
    if (written.find_first_of(L"\r\n") != std::wstring::npos)
      std::abort();
    boost::shared_ptr<IFlashType> again;
    if (!Parsed([&] { again = CFlashRequestParser::ParseReturnValue(written); })) {
      if (finite)
        std::abort();
    } else if (Describe(*again, finite) != described) {
      std::abort();
    }
  }
  return 0;
}
