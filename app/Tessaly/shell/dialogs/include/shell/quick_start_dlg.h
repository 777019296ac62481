#pragma once
// The start page shown inside the main window when the editor starts without a quiz: a movie
// offering a new graded quiz or survey, the recent quizzes, browsing, importing and the
// maker's pages. The dialog records the user's choice, hides, tells its listener and goes.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <editor/base_dialog.h>
#include <libflashplayer/flash_application.h>
#include <pyxtal_commons/dlg_translator.h>
#include <ui/owner_window.h>

#include "shell/deferred_steps.h"

namespace publish {
class ISettingsStandalone;
}

// The editor window's side: called once, when the user has made a choice; the results are
// read from the dialog during the call.
class IQuickStartDlgListener {
public:
  virtual void OnQuickStartDlgClosed() = 0;

protected:
  ~IQuickStartDlgListener() = default;
};

class IQuickStartDlgController {
public:
  virtual ~IQuickStartDlgController() = default;
  virtual publish::ISettingsStandalone* GetSettings() = 0;
  virtual const publish::ISettingsStandalone* GetSettings() const = 0;
  // The installed start page.
  virtual std::filesystem::path GetMoviePath() const = 0;
};

class CQuickStartDlgController : public IQuickStartDlgController {
public:
  // Neither is owned; the page is quickstart/quickstart.html below the installation folder.
  CQuickStartDlgController(publish::ISettingsStandalone* settings, std::filesystem::path installFolder)
      : settings_(settings), installFolder_(std::move(installFolder))
  {
  }
  publish::ISettingsStandalone* GetSettings() override { return settings_; }
  const publish::ISettingsStandalone* GetSettings() const override { return settings_; }
  std::filesystem::path GetMoviePath() const override { return installFolder_ / "quickstart" / "quickstart.html"; }

private:
  publish::ISettingsStandalone* settings_;
  std::filesystem::path installFolder_;
};

// The child window the page plays in, as the dialog sees it.
class IQuickStartDlgView {
public:
  virtual ~IQuickStartDlgView() = default;
  virtual ui::HWND GetWindow() const = 0;
  // The control that hosts the movie; null when there is none.
  virtual libflashplayer::IFlashControlSite* GetControlSite() = 0;
  virtual void ResizeClient(int width, int height) = 0;
  virtual void CentreInParent() = 0;
  virtual void HideWindow() = 0;
  // Whether the window still exists; the editor window may destroy it at any time.
  virtual bool Exists() const = 0;
  virtual void DestroyWindow() = 0;
  // Ends the application's loop with the code.
  virtual void PostQuit(int code) = 0;
};

class CQuickStartDlg : public CBaseDialog {
public:
  static constexpr int kDialogId = 2001;
  static constexpr int kMovieControlId = 1052;
  // The installed page is missing.
  static constexpr int kMovieMissing = 112;
  // The page links that open the maker's pages: string numbers of the page addresses.
  static constexpr unsigned kHelpPage = 212;
  static constexpr unsigned kSupportPage = 1023;
  static constexpr unsigned kCommunityPage = 1029;
  static constexpr unsigned kFirstSocialPage = 375;

  // The text keys are the editor window's (not owned), as is the listener.
  CQuickStartDlg(std::shared_ptr<IQuickStartDlgController> controller, const std::vector<std::wstring>* textKeys,
                 IQuickStartDlgListener* listener, const pyxtal_commons::IDlgTranslator* translator);
  ~CQuickStartDlg() override;

  // The window exists: the page is loaded into it. False when it could not be, and then the
  // application's loop has been asked to end with the code and the window is destroyed.
  bool OnInitDialog(IQuickStartDlgView* view);
  using CBaseDialog::OnInitDialog;
  // The window is going; nothing is reported after this.
  void OnDestroy();

  bool IsNewQuizRequested() const { return newQuizRequested_; }
  bool IsGradedQuizRequested() const { return gradedQuizRequested_; }
  bool IsImportRequested() const { return importRequested_; }
  const std::wstring& GetFileName() const { return chosenPath_; }
  // The quiz paths listed on the page, in the order shown.
  const std::vector<std::wstring>& GetRecentPaths() const { return recentPaths_; }

  void OnFlashCall(const std::wstring& request) override;

  // The recent quizzes of "\Recent Quizzes" (Item0 to Item4) that still exist, and the page's
  // item texts for them.
  std::vector<std::wstring> LoadRecentItems();

protected:
  // Called once the player exists, before the movie loads: the page's calls are served.
  void AttachPlayerListener() override;
  // The page's requests: the names with a handler.
  std::vector<std::wstring> GetMovieRequests() const override;

private:
  libflashplayer::CFlashType OnInitializationRequest(const libflashplayer::IFlashCall& call);
  libflashplayer::CFlashType OnLinkClick(const libflashplayer::IFlashCall& call);
  void ChooseFile(bool import);
  void Close();
  void Later(std::function<void()> step) { steps_.Post(std::move(step)); }

  std::unique_ptr<libflashplayer::CFlashApplicationImpl<libflashplayer::IFlashApplication>> application_;
  std::vector<std::wstring> recentPaths_;
  std::wstring chosenPath_;
  std::shared_ptr<IQuickStartDlgController> controller_;
  bool newQuizRequested_ = false;
  bool gradedQuizRequested_ = true;
  bool importRequested_ = false;
  const std::vector<std::wstring>* textKeys_;
  IQuickStartDlgListener* listener_;
  const pyxtal_commons::IDlgTranslator* translator_;
  IQuickStartDlgView* view_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  CDeferredSteps steps_;
};

// This edition's text keys of the page, in the editor window's order.
const std::vector<std::wstring>& QuickStartTextKeys();
