#pragma once
// The login dialog of the online service without its window: the view shows, the presenter
// decides. Listener calls arrive on a client's worker thread and are posted to the UI thread.

#include <functional>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "libtvonline/http_service.h"
#include "libtvonline/online_login_dlg_controller.h"

#include <ui/owner_window.h>

namespace libtvonline {

class ITVOLoginView {
public:
  virtual ~ITVOLoginView() = default;
  // The owner of the boxes the dialog shows.
  virtual ui::HWND GetWindow() = 0;
  virtual void SetAccountUrlText(const std::wstring& url) = 0;
  // The account URL, e-mail and password edits.
  virtual void EnableEdits(bool enable) = 0;
  virtual void EnableOk(bool enable) = 0;
  virtual void EndDialog(int code) = 0;
  // Runs the account-URL dialog; false when it did not end with OK.
  virtual bool AskAccountUrl(std::wstring& url) = 0;
  virtual void OpenInBrowser(const std::wstring& url) = 0;
};

class CTVOLoginDlg : public IHttpServiceProgress {
public:
  // Hands a task to the UI thread; the view drains what is still queued before it goes away.
  using Poster = std::function<void(std::function<void()>)>;

  CTVOLoginDlg(IOnlineLoginDlgController& controller, ITVOLoginView& view, Poster post);
  ~CTVOLoginDlg() override;

  // Fills the fields from the controller and sets OK.
  void OnInitControls();
  void OnEmailChanged(const std::wstring& text);
  void OnPasswordChanged(const std::wstring& text);
  void OnAccountUrlChanged(const std::wstring& text);
  void OnSavePasswordChanged(bool save);
  void OnOkCommand();
  void OnRetrievePasswordLink();
  std::wstring GetServiceInfoUrl() const;

  void UpdateOkButton();
  void EnableInputs(bool enable);

  const std::wstring& GetEmail() const { return email_; }
  const std::wstring& GetPassword() const { return password_; }
  const std::wstring& GetAccountUrl() const { return account_url_; }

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
  void OnOK();
  boost::shared_ptr<IHttpService> GetHttpService();
  void HandleServiceError(std::uint32_t code, const std::wstring& message);
  void HandleRequestFailed(int stage, const std::wstring& text);

  IOnlineLoginDlgController& controller_;
  ITVOLoginView& view_;
  Poster post_;
  std::wstring email_;
  std::wstring password_;
  std::wstring account_url_;
  // One client per service URL; destroyed first, so no outcome outlives the dialog.
  std::map<std::wstring, boost::shared_ptr<IHttpService>> clients_;
};

}  // namespace libtvonline
