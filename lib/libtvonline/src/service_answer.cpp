#include "libtvonline/service_answer.h"

#include <xercesc/dom/DOM.hpp>

#include <kmtutils/unicode.h>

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

xml_schema::parsing ParseFailure(const xerces_platform::CParseError& error)
{
  xml_schema::diagnostics diagnostics;
  diagnostics.push_back(xml_schema::error(xml_schema::severity::error, L"answer",
                                          static_cast<unsigned long>(error.line),
                                          static_cast<unsigned long>(error.column), kmtutils::FromUtf16(error.message)));
  return xml_schema::parsing(diagnostics);
}

}  // namespace

std::unique_ptr<tvonline::CT_TvoService> ReadTorvaneOnlineService(std::string_view bytes)
{
  // Runs on the client's worker thread: a parser of its own, Xerces started by main.
  xerces_platform::CSecureDomParser parser;
  const xerces_platform::DomDocumentPtr document = parser.Parse(bytes);
  if (!document)
    throw ParseFailure(parser.Error());
  xerces_platform::NormaliseElement(*document->getDocumentElement(), kService);
  return tvonline::TorvaneOnlineService(*document,
                                        xml_schema::flags::dont_initialize | xml_schema::flags::dont_validate);
}

}  // namespace libtvonline
