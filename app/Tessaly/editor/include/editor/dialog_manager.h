#pragma once
// Opens the dialogs, file dialogs and message boxes a movie asks for, once the movie's call
// has returned, and sends their results back to that movie.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <libflashplayer/flash_call.h>
#include <libflashplayer/flash_player.h>
#include <ui/owner_window.h>
#include <ui/timers.h>

#include "editor/flash_dialog_listener.h"

namespace mainframe {
class IToolbarEventListener;
}

class CDialogManager : public IFlashDialogListener {
public:
  enum ERequest {
    kOpenFile = 0,
    kSaveFile = 1,
    kFeedback = 2,
    kSettings = 3,
    kReportTemplate = 4,
    kHyperlink = 5,
    kLikertScale = 6,
    kColor = 7,
    kAlert = 8,
    kNone = 9,
  };

  CDialogManager() = default;
  // Withdraws its timers: a request still waiting is dropped.
  virtual ~CDialogManager();
  CDialogManager(const CDialogManager&) = delete;
  CDialogManager& operator=(const CDialogManager&) = delete;

  void SetHost(ui::HWND owner, const std::shared_ptr<libflashplayer::IFlashPlayer>& player);
  void SetWorkFolder(const std::wstring& folder);
  void SetLocalizationText(const std::wstring& text);
  void SetToolbarListener(mainframe::IToolbarEventListener* listener) { toolbar_ = listener; }
  void ReleasePlayer() { player_.reset(); }
  // Called with the file an open-file dialog gave, before the movie hears its path, so that
  // the movie may read that file; none by default.
  void SetFileGrant(std::function<void(const std::wstring&)> grant) { fileGrant_ = std::move(grant); }

  // True when the call is a request of this manager (or one it consumes). Argument errors of
  // the call's getters leave it, and then nothing is pending.
  bool HandleFlashCall(const libflashplayer::CExternalInterfaceCall& call);
  // The names HandleFlashCall takes, which every window that passes its movie's calls on to a
  // manager declares to its control.
  static const std::vector<std::wstring>& GetRequestNames();

  void OnDialogData(int kind, const std::wstring& first, const std::wstring& second) override;
  void OnDialogClosed(int kind) override;

  // Runs the pending request now; std::logic_error "dialog type not supported" for a code
  // outside 0 to 9.
  void RunPendingRequest();

  int GetPendingRequest() const { return pending_; }
  const std::wstring& GetWorkFolder() const { return workFolder_; }

  // The default extension a save dialog gets from a filter: the first pattern's text after
  // its first '.'; empty without a second field or a '.'.
  static std::wstring DefaultExtensionOf(const std::wstring& filter);
  // The dialog-shell movie of the work folder: "DialogShell.swf", or the page
  // "DialogShell/DialogShell.html" of a page set when only that is there.
  static std::wstring DialogShellMovie(const std::wstring& workFolder);

protected:
  // Test seam for codes the table does not know.
  void SetPendingRequest(int code) { pending_ = code; }

private:
  struct CRequest {
    const wchar_t* name;
    void (*read)(CDialogManager& manager, const libflashplayer::CExternalInterfaceCall& call);
  };
  static const std::vector<CRequest>& RequestTable();

  static void OnTimer(ui::TimerId id);
  void Arm(int request);
  // A request whose one argument is the dialog's data.
  void ArmWithData(int request, const libflashplayer::CExternalInterfaceCall& call);
  void Send(const std::wstring& request);
  void RunFlashDialog(int request);
  void RunOpenFileDialog();
  void RunSaveFileDialog();
  void RunAlert();

  ui::HWND owner_ = nullptr;
  std::wstring workFolder_;
  std::wstring localization_;
  std::shared_ptr<libflashplayer::IFlashPlayer> player_;
  mainframe::IToolbarEventListener* toolbar_ = nullptr;
  std::function<void(const std::wstring&)> fileGrant_;
  std::wstring filter_;
  std::wstring data_;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int pending_ = kNone;
  std::wstring alertType_;
  std::wstring alertText_;
  std::wstring alertCaption_;
  bool alertHasCaption_ = false;
};
