/*
 * Converts between typed values and the XML text exchanged with a movie. BuildInvokeRequest and
 * BuildReturnValue write a document through WriteValue; ParseRequest and ParseReturnValue load
 * text through LoadRoot and read it through ReadValue. WriteValue and ReadValue recurse into
 * arrays and objects and must agree on the element names, or a value written here could not be
 * read back.
 */
#include "libflashplayer/flash_xml.h"

#include <kmtutils/placeholders.h>
#include <kmtutils/text.h>
#include <xmldoc/xml_document.h>

namespace libflashplayer {

namespace {

using xmldoc::CXmlDocument;
using xmldoc::CXmlNode;
using CParseError = CFlashRequestParser::CParseError;

const std::wstring kInvoke = L"invoke";
const std::wstring kArguments = L"arguments";
const std::wstring kProperty = L"property";
const std::wstring kName = L"name";
const std::wstring kId = L"id";

boost::shared_ptr<CXmlNode> WriteValue(const IFlashType& value)
{
  const std::wstring type = value.GetTypeName();
  // A boolean has its value as the element name, true or false, and no content; the other types
  // use their type name.
  const std::wstring elementName = type == kBooleanTypeName ? (value.ToBool() ? L"true" : L"false") : type;
  auto element = CXmlNode::Create(elementName);
  if (type == kNumberTypeName || type == kStringTypeName) {
    element->SetText(value.ToString());
  } else if (type == kArrayTypeName) {
    const auto& array = dynamic_cast<const IArrayType&>(value);
    for (std::size_t i = 0; i < array.GetCount(); ++i) {
      auto property = element->AddChild(kProperty);
      property->GetAttributes()->SetAttribute(kId, static_cast<std::uint32_t>(i));
      property->AppendChild(WriteValue(*array.GetAt(i)));
    }
  } else if (type == kObjectTypeName) {
    const auto& object = dynamic_cast<const IObjectType&>(value);
    for (std::size_t i = 0; i < object.GetCount(); ++i) {
      // Asking for rising positions lets GetAt move its cursor one step at a time instead of
      // starting over.
      const std::wstring key = object.GetAt(i);
      auto property = element->AddChild(kProperty);
      // Arrays and objects share the property form; here the id is the key rather than the index.
      property->GetAttributes()->SetAttribute(kId, key);
      property->AppendChild(WriteValue(*object.Get(key)));
    }
  }
  return element;
}

// Text with LF as a reference too: every LF of the result lies between two tags.
std::wstring Written(const CXmlDocument& document) { return document.GetXml(false, true); }

// Loaded with white space kept, so that a string of spaces or line breaks stays itself;
// the wrapper keeps text only where it is an element's whole content, so the white space
// between tags never becomes text.
boost::shared_ptr<CXmlNode> LoadRoot(const std::wstring& text)
{
  const auto document = CXmlDocument::Create(true);
  if (!document->LoadXml(text))
    throw CParseError();
  return document->GetRootNode();
}

// A number of the wire: with a '.', a double; otherwise a 32-bit integer, hexadecimal after
// "0x" or "#", clamped to the 32-bit range. Nothing may follow the number.
boost::shared_ptr<IFlashType> ReadNumber(const std::wstring& text)
{
  bool rest = false;
  if (text.find(L'.') != std::wstring::npos) {
    const double value = kmtutils::ToDouble(text, &rest);
    // The flag reports characters left after the number, so 1.5x is refused rather than read as
    // 1.5.
    if (rest)
      throw CParseError();
    return boost::shared_ptr<IFlashType>(new CNumericType(value));
  }
  const std::int32_t value = kmtutils::ToInt(text, &rest);
  if (rest)
    throw CParseError();
  return boost::shared_ptr<IFlashType>(new CNumericType(value));
}

boost::shared_ptr<IFlashType> ReadValue(const CXmlNode& element)
{
  const std::wstring& name = element.GetName();
  if (name == kNumberTypeName)
    return ReadNumber(element.GetText());
  if (name == kStringTypeName)
    return boost::shared_ptr<IFlashType>(new CStringType(element.GetText()));
  if (name == L"true" || name == L"false")
    return boost::shared_ptr<IFlashType>(new CBooleanType(name == L"true"));
  if (name == kNullTypeName)
    return boost::shared_ptr<IFlashType>(new CNullValue);
  if (name == kUndefinedTypeName)
    return boost::shared_ptr<IFlashType>(new CUndefinedValue);
  if (name == kArrayTypeName) {
    // The position decides the index; the children's names and ids play no part.
    boost::shared_ptr<CArrayType> array(new CArrayType);
    // The value is the first child of each property, mirroring what WriteValue produces.
    for (unsigned i = 0; i < element.GetChildCount(); ++i)
      array->Add(ReadValue(*element.GetChild(i)->GetChild(0)));
    return array;
  }
  if (name == kObjectTypeName) {
    boost::shared_ptr<CObjectType> object(new CObjectType);
    for (unsigned i = 0; i < element.GetChildCount(); ++i) {
      const auto property = element.GetChild(i);
      std::wstring key;
      property->GetAttributes()->GetAttribute(kId, key);
      // Set replaces an entry with the same key, so of two properties with one id the later wins.
      object->Set(key, ReadValue(*property->GetChild(0)));
    }
    return object;
  }
  // An unknown element name is an error at any depth, so one bad argument rejects the whole
  // request.
  throw CParseError();
}

}  // namespace

// For a function f with the argument true, the root is an invoke element with name f and
// returntype xml, and its arguments child holds one true element.
std::wstring BuildInvokeRequest(const CExternalInterfaceCall& call)
{
  const auto document = CXmlDocument::Create(false);
  auto root = document->CreateRootNode(kInvoke);
  root->GetAttributes()->SetAttribute(kName, call.GetFunctionName());
  root->GetAttributes()->SetAttribute(L"returntype", L"xml");
  auto arguments = root->AddChild(kArguments);
  for (std::size_t i = 0; i < call.GetArgumentCount(); ++i)
    arguments->AppendChild(WriteValue(call.GetArgument(i)));
  return Written(*document);
}

std::wstring BuildReturnValue(const IFlashType& value)
{
  const auto document = CXmlDocument::Create(false);
  document->SetRootNode(WriteValue(value));
  std::wstring text = Written(*document);
  // LF inside a string is already written as a reference, so the LF removed here lies between tags
  // and no string loses one.
  const kmtutils::PlaceholderMap breaks{{L"\n", L""}, {L"\r", L""}};
  return kmtutils::ReplacePlaceholders(text, breaks);
}

boost::shared_ptr<CExternalInterfaceCall> CFlashRequestParser::ParseRequest(const std::wstring& text)
{
  const auto root = LoadRoot(text);
  if (root->GetName() != kInvoke)
    throw CParseError();
  std::wstring name;
  // The name is required. The arguments element is optional, and without it the call simply has no
  // arguments.
  if (!root->GetAttributes()->GetAttribute(kName, name))
    throw CParseError();
  boost::shared_ptr<CExternalInterfaceCall> call(new CExternalInterfaceCall(name));
  if (const auto arguments = root->FindChild(kArguments, 0)) {
    for (unsigned i = 0; i < arguments->GetChildCount(); ++i)
      call->AddArgument(ReadValue(*arguments->GetChild(i)));
  }
  return call;
}

// The root element is itself the value, with no invoke element around it.
boost::shared_ptr<IFlashType> CFlashRequestParser::ParseReturnValue(const std::wstring& text)
{
  return ReadValue(*LoadRoot(text));
}

}  // namespace libflashplayer
