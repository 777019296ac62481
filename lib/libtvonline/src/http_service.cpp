/*
 * Talks to the online service over HTTP: each public request becomes either a form posted to the
 * service URL or a multipart file upload, and both end in Send. The call returns no result. The
 * outcome comes later through the transport's callbacks, where OnResponse parses the XML body and
 * Report turns it into one listener call. A request that cannot be started throws CException
 * instead, so callers have two failure paths to handle. Registration comes before upload, since
 * its answer carries the location that the upload needs.
 */
#include <string_view>

#include <kmtutils/encoding.h>
#include <kmtutils/text.h>
#include <libpxonline/online_exception.h>
#include <libpxonline/post_data.h>

#include "http_service_impl.h"
#include "libtvonline/exception.h"
#include "libtvonline/service_answer.h"
#include "libtvonline/storage_answer.h"

namespace libtvonline {

namespace {

// Answers the client cannot use are failures of this stage ("process response from server").
constexpr int kStageProcessResponse = 5;

// The answer's first child in this order decides the one outcome; the client does not pair
// answers with the requests it made.
void Report(IHttpServiceProgress& listener, const tvonline::CT_TvoService& answer, const ResourceListPtr& resources)
{
  // An answer holding both an error and a storage listing is reported as the error alone.
  // OnResponse builds the resource list under the same first conditions, so OnStorage gets a list
  // whenever its branch is reached; change the order in both places together.
  if (const auto& error = answer.error())
    listener.OnServiceError(error->code(), error->message());
  else if (const auto& login = answer.loginSuccessful())
    listener.OnLoginSuccessful(login->loginKey());
  else if (answer.storage())
    listener.OnStorage(resources);
  else if (const auto& presentation = answer.presentationRegistered())
    listener.OnPresentationRegistered(presentation->location(), presentation->presentationId(), presentation->url());
  else if (const auto& quiz = answer.quizRegistered())
    listener.OnQuizRegistered(quiz->location(), quiz->resourceId(), quiz->url());
  else if (answer.uploadComplete())
    listener.OnUploadComplete();
  else if (const auto& subscription = answer.updateAccountSubscription())
    listener.OnUpdateAccountSubscription(subscription->url());
  else
    listener.OnRequestFailed(kStageProcessResponse, L"unknown root node");
}

}  // namespace

CHttpService::CHttpService(IHttpServiceProgress* listener, const std::wstring& serviceUrl,
                           const std::wstring& productId)
    : listener_(listener), serviceUrl_(serviceUrl), productId_(productId)
{
  // Created in the body rather than the initialiser list: transport_ is declared before
  // productId_, so in the list it would be initialised from a string that does not exist yet. By
  // now the listener is set as well, which the callbacks need.
  try {
    transport_ = libpxonline::CreateHttp(this, productId_);
  } catch (const libpxonline::COnlineException&) {
    throw CException(L"create http object");
  }
}

CHttpService::~CHttpService()
{
  // First of all: the transport stops its reports and ends a running request before the
  // fields they would read go away.
  transport_.reset();
}

namespace {

// Login and the subscription page name the account the same way.
libpxonline::CPostData AccountForm(const wchar_t* method, const std::wstring& email, const std::wstring& password,
                                   const std::wstring& accountUrl)
{
  libpxonline::CPostData form;
  form.SetField(L"method", method);
  form.SetField(L"email", email);
  form.SetField(L"password", password);
  form.SetField(L"account_url", accountUrl);
  return form;
}

// The fields both registrations send; "resource_id" only when the caller has one.
libpxonline::CPostData RegistrationForm(const wchar_t* method, const std::wstring& loginKey, const std::wstring& title,
                                        const std::wstring& tags, const std::wstring& description,
                                        const std::wstring& productId, std::uint32_t resourceId, bool hasResourceId)
{
  libpxonline::CPostData form;
  form.SetField(L"method", method);
  form.SetField(L"login_key", loginKey);
  form.SetField(L"title", title);
  form.SetField(L"description", description);
  form.SetField(L"tags", tags);
  form.SetField(L"product", productId);
  if (hasResourceId)
    form.SetField(L"resource_id", kmtutils::ToWString(resourceId));
  return form;
}

}  // namespace

void CHttpService::Login(const std::wstring& email, const std::wstring& password, const std::wstring& accountUrl)
{
  PostForm(AccountForm(L"login", email, password, accountUrl));
}

void CHttpService::GetStorage(const std::wstring& loginKey)
{
  // The login key stands in for the credentials here, so a login must have succeeded before.
  libpxonline::CPostData form;
  form.SetField(L"method", L"getStorage");
  form.SetField(L"login_key", loginKey);
  PostForm(form);
}

void CHttpService::RegisterPresentation(const std::wstring& loginKey, const std::wstring& title,
                                        const std::wstring& tags, const std::wstring& description, bool hasQuiz,
                                        std::uint32_t resourceId, bool hasResourceId)
{
  // When hasResourceId is false the value of resourceId is ignored and the field is left out
  // altogether, so a caller may pass anything for it.
  libpxonline::CPostData form = RegistrationForm(L"registerPresentation", loginKey, title, tags, description,
                                                 productId_, resourceId, hasResourceId);
  form.SetField(L"has_quiz", hasQuiz ? L"1" : L"0");
  PostForm(form);
}

void CHttpService::RegisterQuiz(const std::wstring& loginKey, const std::wstring& title, const std::wstring& tags,
                                const std::wstring& description, std::uint32_t resourceId, bool hasResourceId)
{
  PostForm(RegistrationForm(L"registerQuiz", loginKey, title, tags, description, productId_, resourceId, hasResourceId));
}

void CHttpService::UploadPresentation(const std::wstring& location, const std::wstring& path)
{
  Upload(location, path);
}

void CHttpService::UploadQuiz(const std::wstring& location, const std::wstring& path) { Upload(location, path); }

void CHttpService::GetUpdateAccountSubscriptionUrl(const std::wstring& email, const std::wstring& password,
                                                   const std::wstring& accountUrl)
{
  PostForm(AccountForm(L"getUpdateAccountSubscriptionUrl", email, password, accountUrl));
}

// The whole form body is built in memory before the request goes out, so the form passed in may be
// a temporary.
void CHttpService::PostForm(const libpxonline::CPostData& form)
{
  libpxonline::CHttpRequestInfo request;
  request.url = serviceUrl_;
  request.header = libpxonline::GetFormContentType();
  request.items.push_back(std::make_shared<libpxonline::CVectorDataItem>(form.GetBody()));
  request.post = true;
  Send(request);
}

void CHttpService::Upload(const std::wstring& location, const std::wstring& path)
{
  // One call fills all three strings, and they belong together: the header names the boundary that
  // the preamble and epilogue use around the file. Building them separately would give a body the
  // server cannot split.
  std::string header;
  std::string preamble;
  std::string epilogue;
  libpxonline::BuildMultipartBody(header, preamble, epilogue);

  libpxonline::CHttpRequestInfo request;
  // The location the registration gave, never the service URL.
  request.url = location;
  // The request header is a wide string, while the multipart builder gives bytes.
  request.header = kmtutils::Utf8ToWString(header);
  // The order of the items is the order of the body: the opening of the part, the file's content,
  // then the closing boundary.
  request.items = {std::make_shared<libpxonline::CStringDataItem>(preamble),
                   std::make_shared<libpxonline::CFileDataItem>(path),
                   std::make_shared<libpxonline::CStringDataItem>(epilogue)};
  request.post = true;
  Send(request);
}

// Translates the transport's exception so that callers meet only this library's type. It covers
// failures to start the request; later ones arrive through OnRequestFailed.
void CHttpService::Send(const libpxonline::CHttpRequestInfo& request)
{
  try {
    transport_->Post(request);
  } catch (const libpxonline::COnlineException&) {
    throw CException(L"send http request");
  }
}

void CHttpService::OnRequestFailed(std::int32_t stage, const std::wstring& text)
{
  // The transport's own stage number is passed on unchanged, while failures found in OnResponse
  // use kStageProcessResponse.
  listener_->OnRequestFailed(stage, text);
}

void CHttpService::OnResponse(std::uint32_t status, const std::vector<char>& body)
{
  // The listener may destroy this client from inside its call: nothing of the object is
  // touched after it.
  IHttpServiceProgress& listener = *listener_;
  // Only 200 counts as an answer. Any other code, even 204, is reported as a failure and its body
  // is not read.
  if (status != 200) {
    listener.OnRequestFailed(kStageProcessResponse,
                             L"invalid http status code: " + kmtutils::IntToWString(static_cast<std::int32_t>(status)));
    return;
  }

  // Both are declared outside the try block because Report needs them after it. Report stays
  // outside so that an exception thrown by the listener is not mistaken for a parsing failure and
  // reported a second time.
  std::unique_ptr<tvonline::CT_TvoService> answer;
  ResourceListPtr resources;
  try {
    // The view borrows the transport's buffer, so parsing has to finish within this call.
    answer = ReadTorvaneOnlineService(std::string_view(body.data(), body.size()));
    // Built before any call, so that an unreadable listing gives no OnStorage at all.
    if (!answer->error() && !answer->loginSuccessful() && answer->storage())
      resources = MakeResourceList(*answer->storage());
  } catch (const std::exception&) {
    listener.OnRequestFailed(kStageProcessResponse, L"xml parsing failed");
    return;
  }
  Report(listener, *answer, resources);
}

// Both directions feed the same listener call, so the listener cannot tell sending from receiving,
// and forms report progress just as uploads do.
void CHttpService::OnReceiveProgress(float fraction) { listener_->OnUploadProgress(fraction); }

void CHttpService::OnSendProgress(float fraction) { listener_->OnUploadProgress(fraction); }

// The listener is not owned and must outlive the returned client. Throws CException when the
// transport cannot be created.
boost::shared_ptr<IHttpService> CreateHttpService(IHttpServiceProgress* listener, const std::wstring& serviceUrl,
                                                  const std::wstring& productId)
{
  return boost::shared_ptr<IHttpService>(new CHttpService(listener, serviceUrl, productId));
}

}  // namespace libtvonline
