#pragma once
// The dialog whose surface is the dialog-shell movie: it loads one named dialog, shows it where
// and when the movie asks, and relays its data and its closing to the opener.

#include <string>

#include <libflashplayer/flash_call.h>

#include "editor/base_dialog.h"
#include "editor/dialog_manager.h"
#include "editor/flash_dialog_listener.h"

class CFlashDialog : public CBaseDialog {
public:
  static constexpr unsigned short kDefaultIcon = 128;

  // An anchor of -1 in either coordinate centres the dialog over its owner.
  CFlashDialog(IFlashDialogListener* listener, int kind, const std::wstring& workFolder, const std::wstring& moviePath,
               const std::wstring& dialogName, const std::wstring& localizationText, const std::wstring& dialogData,
               int anchorX, int anchorY);

  void SetIconId(unsigned short id) { iconId_ = id; }
  unsigned short GetIconId() const { return iconId_; }
  int GetKind() const { return kind_; }
  CDialogManager& GetDialogManager() { return manager_; }

  // Parses the request and handles it; parse and argument errors leave through here.
  void OnFlashCall(const std::wstring& request) override;
  virtual void HandleFlashCall(const libflashplayer::CExternalInterfaceCall& call);
  // Asks the movie to close; it answers with its closing when it agrees.
  void RequestClose();

protected:
  void OnInitDialog() override;
  void OnFinalMessage() override;
  bool OnInput(EDialogInput input) override;
  void OnCancelCommand() override { RequestClose(); }
  std::vector<std::string> GetMovieRequests() const override;
  const std::wstring& WorkFolder() const { return workFolder_; }

private:
  void CallMovie(const std::wstring& function);
  void OnLoadDialogComplete(const libflashplayer::CExternalInterfaceCall& call);

  IFlashDialogListener* listener_;
  int kind_;
  unsigned short iconId_ = kDefaultIcon;
  std::wstring workFolder_;
  std::wstring moviePath_;
  std::wstring dialogName_;
  std::wstring localization_;
  std::wstring data_;
  int anchorX_;
  int anchorY_;
  CDialogManager manager_;
};

// The report-template dialog, which also saves the quiz's report template for its movie.
class CEditReportTemplateDlg : public CFlashDialog {
public:
  CEditReportTemplateDlg(IFlashDialogListener* listener, const std::wstring& workFolder, const std::wstring& moviePath,
                         const std::wstring& localizationText, const std::wstring& dialogData);

  void HandleFlashCall(const libflashplayer::CExternalInterfaceCall& call) override;

  // Where the template lives below the work folder; the only file the movie may write.
  static std::wstring TemplatePath(const std::wstring& workFolder);
};

// Cut ('X'), copy ('C') or paste ('V') in the movie that has the keyboard focus. Other
// letters do nothing.
void SendCtrlHotkey(wchar_t letter);
