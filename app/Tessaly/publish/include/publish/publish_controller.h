#pragma once
// The logic behind the publish dialog: it owns the three page controllers, follows the
// author's destination with the caption and the tabs, and decides what Publish and Cancel do.
// For the online service it logs in and checks the quiz title against the account's storage
// before the dialog may close; the client's answers arrive on its worker thread and are run
// on the UI thread, or dropped once the dialog has closed.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>
#include <libtvonline/http_service.h>
#include <ui/owner_window.h>

#include "publish/publish_compression.h"
#include "publish/publish_controller_listener.h"
#include "publish/publish_defaults.h"
#include "publish/publish_general.h"
#include "publish/publish_lms.h"
#include "publish/settings_standalone.h"

namespace publish {

class IPublishDlg;

// Page indexes, as the controllers know them.
enum PublishPage : int {
  kGeneralPage = 0,
  kCompressionPage = 1,
  kLmsPage = 2,
};

// The dialog's end codes.
constexpr int kPublishDlgPublished = 1;
constexpr int kPublishDlgCancelled = 2;

// The caption key of a destination kind and web type; empty for any other pair.
const wchar_t* PublishCaptionKey(int destination, int webType);

// The title check before an online publish: the cleaned title must not be empty, and a
// resource of that title (compared without case) is replaced only with write permission and
// the author's consent, which fills the replace target. Messages are owned by owner.
bool CheckOnlineTitle(const std::wstring& title, const libtvonline::ResourceListPtr& storage, ReplaceTarget& target,
                      ui::HWND owner);

class IPublishController {
public:
  virtual IPublishControllerGeneral* GetGeneralController() = 0;
  virtual IPublishControllerCompression* GetCompressionController() = 0;
  virtual IPublishControllerLms* GetLmsController() = 0;
  virtual void CreateSubControllers() = 0;
  virtual void Publish() = 0;
  virtual void Cancel() = 0;
  virtual void SetDialog(IPublishDlg* dialog) = 0;
  virtual bool CanLeavePage(int page) = 0;
  virtual void OnPageShown(int page) = 0;
  virtual void SetDestinationType(int destination) = 0;
  virtual void ApplyDestination() = 0;

protected:
  ~IPublishController() = default;
};

class CPublishController : public IPublishController,
                           public IPublishControllerListener,
                           public libtvonline::IHttpServiceProgress {
public:
  // The settings outlive the controller, and the controller outlives its dialog.
  explicit CPublishController(ISettingsStandalone& settings);
  ~CPublishController() override;
  CPublishController(const CPublishController&) = delete;
  CPublishController& operator=(const CPublishController&) = delete;

  IPublishControllerGeneral* GetGeneralController() override { return general_.get(); }
  IPublishControllerCompression* GetCompressionController() override { return compression_.get(); }
  IPublishControllerLms* GetLmsController() override { return lms_.get(); }
  void CreateSubControllers() override;
  void Publish() override;
  void Cancel() override;
  // A dialog registers itself when it is made and passes null when it goes.
  void SetDialog(IPublishDlg* dialog) override;
  bool CanLeavePage(int page) override;
  void OnPageShown(int page) override;
  void SetDestinationType(int destination) override;
  void ApplyDestination() override;

  // IPublishControllerListener.
  void OnSettingChanged() override {}
  void OnDestinationChanged() override;
  void ShowPage(int page) override;

  // libtvonline::IHttpServiceProgress, on the client's worker thread: each answer is copied
  // and posted to the UI thread.
  void OnLoginSuccessful(const std::wstring& loginKey) override;
  void OnStorage(libtvonline::ResourceListPtr resources) override;
  void OnPresentationRegistered(const std::wstring&, std::uint32_t, const std::wstring&) override {}
  void OnQuizRegistered(const std::wstring&, std::uint32_t, const std::wstring&) override {}
  void OnUploadComplete() override {}
  void OnUpdateAccountSubscription(const std::wstring& url) override;
  void OnServiceError(std::uint32_t code, const std::wstring& message) override;
  void OnRequestFailed(int stage, const std::wstring& text) override;
  void OnUploadProgress(float) override {}

  // Clears the login key, stores the normalised account URL and sends the login.
  void BeginOnlineLogin();
  std::size_t GetServiceClientCount() const { return clients_.size(); }

protected:
  virtual std::unique_ptr<CPublishControllerGeneral> CreateGeneralController();
  virtual std::unique_ptr<CPublishControllerLmsLumbrel> CreateLmsController();
  // The client of one service URL; tests answer from a fake.
  virtual boost::shared_ptr<libtvonline::IHttpService> CreateHttpService(const std::wstring& serviceUrl,
                                                                         const std::wstring& productId);
  ISettingsStandalone& Settings() { return settings_; }

private:
  boost::shared_ptr<libtvonline::IHttpService> GetHttpService();
  bool PublishOnline();
  // Runs the task on the UI thread while the dialog that started the request is still open.
  void PostAnswer(std::function<void()> task);
  void HandleStorage(const libtvonline::ResourceListPtr& resources);
  void HandleServiceError(std::uint32_t code, const std::wstring& message);
  void HandleSubscriptionUrl(const std::wstring& url);
  // Sends a request; one the client refuses ends the wait with the network message.
  void SendRequest(const std::function<void(libtvonline::IHttpService&)>& request);
  void EnableDialogInput(bool enable);
  void CloseDialog(int result);
  ui::HWND MessageOwner() const;

  // What a posted answer checks on the UI thread: the controller still exists (the session is
  // alive) and its dialog still waits for the answer.
  struct Session {
    bool awaiting = false;
  };

  IPublishDlg* dialog_ = nullptr;
  ISettingsStandalone& settings_;
  std::unique_ptr<CPublishControllerGeneral> general_;
  std::unique_ptr<CPublishControllerCompression> compression_;
  std::unique_ptr<CPublishControllerLmsLumbrel> lms_;
  IOnlineSettings& online_;
  std::map<std::wstring, boost::shared_ptr<libtvonline::IHttpService>> clients_;
  std::shared_ptr<Session> session_ = std::make_shared<Session>();
};

// This edition's controller: its General page and its LMS page.
class CPublishControllerFree : public CPublishController {
public:
  using CPublishController::CPublishController;

protected:
  std::unique_ptr<CPublishControllerGeneral> CreateGeneralController() override;
  std::unique_ptr<CPublishControllerLmsLumbrel> CreateLmsController() override;
};

}  // namespace publish
