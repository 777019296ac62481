#include "libtvonline/service_answer.h"

#include <xercesc/dom/DOM.hpp>

#include <kmtutils/unicode.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "xerces_platform/dom_normaliser.h"
#include "xerces_platform/dom_parser.h"

namespace libtvonline {

namespace {

using xerces_platform::CDomChildRule;
using xerces_platform::CDomElementRule;

// The element children of each type of the answer, in schema order. Types without element
// children (permissions, uploadComplete, the simple values) need no table.
constexpr char16_t kNs[] = u"http://www.torvane.com/online/service";

constexpr CDomChildRule kLoginSuccessfulChildren[] = {{u"loginKey", kNs}};
constexpr CDomChildRule kResourceChildren[] = {{u"permissions", kNs}};
constexpr CDomElementRule kResource(kResourceChildren);
constexpr CDomChildRule kStorageChildren[] = {{u"resource", kNs, true, &kResource}};
constexpr CDomChildRule kPresentationRegisteredChildren[] = {
    {u"location", kNs}, {u"presentationId", kNs}, {u"url", kNs}};
constexpr CDomChildRule kQuizRegisteredChildren[] = {{u"location", kNs}, {u"resourceId", kNs}, {u"url", kNs}};
constexpr CDomChildRule kErrorChildren[] = {{u"code", kNs}, {u"message", kNs}};
constexpr CDomChildRule kUpdateAccountSubscriptionChildren[] = {{u"url", kNs}};

constexpr CDomElementRule kLoginSuccessful(kLoginSuccessfulChildren);
constexpr CDomElementRule kStorage(kStorageChildren);
constexpr CDomElementRule kPresentationRegistered(kPresentationRegisteredChildren);
constexpr CDomElementRule kQuizRegistered(kQuizRegisteredChildren);
constexpr CDomElementRule kError(kErrorChildren);
constexpr CDomElementRule kUpdateAccountSubscription(kUpdateAccountSubscriptionChildren);

constexpr CDomChildRule kServiceChildren[] = {
    {u"loginSuccessful", kNs, false, &kLoginSuccessful},
    {u"storage", kNs, false, &kStorage},
    {u"presentationRegistered", kNs, false, &kPresentationRegistered},
    {u"quizRegistered", kNs, false, &kQuizRegistered},
    {u"error", kNs, false, &kError},
    {u"uploadComplete", kNs},
    {u"updateAccountSubscription", kNs, false, &kUpdateAccountSubscription},
};
constexpr CDomElementRule kService(kServiceChildren);

xml_schema::parsing ParseFailure(const std::wstring& message, std::uint64_t line = 0, std::uint64_t column = 0)
{
  xml_schema::diagnostics diagnostics;
  diagnostics.push_back(xml_schema::error(xml_schema::severity::error, L"answer", static_cast<unsigned long>(line),
                                          static_cast<unsigned long>(column), message));
  return xml_schema::parsing(diagnostics);
}

bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// xs:unsignedInt as XML Schema writes it: blanks around, an optional "+", decimal digits,
// at most 4294967295.
bool IsUnsignedInt(std::u16string_view text)
{
  while (!text.empty() && IsXmlSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back()))
    text.remove_suffix(1);
  if (!text.empty() && text.front() == u'+')
    text.remove_prefix(1);
  if (text.empty())
    return false;
  std::uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9')
      return false;
    value = value * 10 + static_cast<std::uint64_t>(c - u'0');
    if (value > 0xFFFFFFFFu)
      return false;
  }
  return true;
}

std::u16string_view View(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The runtime reads identifiers and codes with a stream that leaves an unreadable number
// undefined and wraps "-1", which would hand the listener an id of some other resource.
// They are checked as text first; the answer has been normalised, so only the members the
// binding will read are left.
void CheckNumbers(const xercesc::DOMElement& root)
{
  auto check = [](std::u16string_view text, const wchar_t* what) {
    if (!IsUnsignedInt(text))
      throw ParseFailure(std::wstring(what) + L" is not an unsigned 32-bit number");
  };
  for (const xercesc::DOMElement* child = root.getFirstElementChild(); child; child = child->getNextElementSibling()) {
    const std::u16string_view name = View(child->getLocalName());
    const char16_t* number = name == u"presentationRegistered" ? u"presentationId"
                             : name == u"quizRegistered"       ? u"resourceId"
                             : name == u"error"                ? u"code"
                                                               : nullptr;
    if (number) {
      for (const xercesc::DOMElement* member = child->getFirstElementChild(); member;
           member = member->getNextElementSibling()) {
        if (View(member->getLocalName()) == number)
          check(View(member->getTextContent()), L"an identifier or code");
      }
    } else if (name == u"storage") {
      for (const xercesc::DOMElement* resource = child->getFirstElementChild(); resource;
           resource = resource->getNextElementSibling()) {
        if (const xercesc::DOMAttr* id = resource->getAttributeNodeNS(nullptr, u"id"))
          check(View(id->getValue()), L"a resource id");
      }
    }
  }
}

}  // namespace

std::unique_ptr<tvonline::CT_TvoService> ReadTorvaneOnlineService(std::string_view bytes)
{
  // Runs on the client's worker thread: a parser of its own, Xerces started by main.
  xerces_platform::CSecureDomParser parser;
  const xerces_platform::DomDocumentPtr document = parser.Parse(bytes);
  if (!document) {
    const xerces_platform::CParseError& error = parser.Error();
    throw ParseFailure(kmtutils::FromUtf16(error.message), error.line, error.column);
  }
  xerces_platform::NormaliseElement(*document->getDocumentElement(), kService);
  CheckNumbers(*document->getDocumentElement());
  return tvonline::TorvaneOnlineService(*document,
                                        xml_schema::flags::dont_initialize | xml_schema::flags::dont_validate);
}

}  // namespace libtvonline
