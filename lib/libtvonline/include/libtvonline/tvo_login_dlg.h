#pragma once
// The login dialog of the online service without its window (template 20060): the base's
// fields plus the account URL, and a real login with a service client instead of the base's
// plain OK. Listener calls arrive on a client's worker thread and are posted to the UI thread.

#include <functional>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "libtvonline/http_service.h"
#include "libtvonline/online_login_dlg.h"

namespace libtvonline {

constexpr int kLoginDialogTemplate = 20060;
constexpr int kAccountUrlEdit = 798;

class ITVOLoginView : public IOnlineLoginView {
public:
  // Runs the account-URL dialog over this one; false when it did not end with OK, else the
  // text as typed.
  virtual bool AskAccountUrl(std::wstring& url) = 0;
};

class CTVOLoginDlg : public COnlineLoginDlg, public IHttpServiceProgress {
public:
  // Hands a task to the UI thread. Tasks may still arrive after the dialog has gone: the view's
  // poster drops them then.
  using Poster = std::function<void(std::function<void()>)>;

  CTVOLoginDlg(IOnlineLoginDlgController& controller, ITVOLoginView& view, Poster post);
  ~CTVOLoginDlg() override;

  bool OnEditChange(int id) override;
  void OnOkCommand() override;
  // The base's fields, then the stored account URL, normalised.
  void OnInitControls() override;
  // The base's, then the normalised account URL.
  void OnOK() override;
  // OK only with an account URL, an e-mail and a password.
  void UpdateOkButton() override;
  // The forgotten-password page on the account's host; asks for the account URL first when
  // the one typed is not usable.
  void OnRetrievePasswordLink() override;
  // The service's information page, a setting.
  std::wstring GetServiceInfoUrl() override;

  // Copies edit 798 into the account URL.
  void OnAccountUrlChanged();
  // The three edits and OK together; enabling makes OK usable whatever the edits hold.
  void EnableInputs(bool enable);

  const std::wstring& GetAccountUrl() const { return accountUrl_; }

  // IHttpServiceProgress, on a worker thread.
  void OnLoginSuccessful(const std::wstring& loginKey) override;
  void OnStorage(ResourceListPtr resources) override;
  void OnPresentationRegistered(const std::wstring& location, std::uint32_t presentationId,
                                const std::wstring& url) override;
  void OnQuizRegistered(const std::wstring& location, std::uint32_t resourceId, const std::wstring& url) override;
  void OnUploadComplete() override;
  void OnUpdateAccountSubscription(const std::wstring& url) override;
  void OnServiceError(std::uint32_t code, const std::wstring& message) override;
  void OnRequestFailed(int stage, const std::wstring& text) override;
  void OnUploadProgress(float fraction) override;

private:
  boost::shared_ptr<IHttpService> GetHttpService();
  void ShowAccountUrl();
  void HandleServiceError(std::uint32_t code, const std::wstring& message);
  void HandleRequestFailed(int stage, const std::wstring& text);

  ITVOLoginView& loginView_;
  Poster post_;
  std::wstring accountUrl_;
  // One client per service URL; destroyed first, so no outcome outlives the dialog.
  std::map<std::wstring, boost::shared_ptr<IHttpService>> clients_;
};

}  // namespace libtvonline
