#pragma once
// The presenter base of every dialog whose surface is a movie: it runs the window as a modal
// dialog, creates the Flash control in it and binds a player to it.

#include <memory>
#include <optional>
#include <string>

#include <libflashplayer/flash_player.h>
#include <ui/owner_window.h>

#include "editor/flash_dialog_view.h"

class CBaseDialog : public libflashplayer::IFlashPlayerListener, protected IDialogViewClient {
public:
  // Why the loop ended when the player could not be made.
  enum {
    kNoControl = 101,
    kNoControlUnknown = 105,
    kNoShockwaveFlash = 106,
    kFlashTooOld = 107,
    kNoPlayer = 108,
    // No window could be made: the loop was never entered.
    kNoWindow = -1,
  };

  CBaseDialog() = default;
  ~CBaseDialog() override;
  CBaseDialog(const CBaseDialog&) = delete;
  CBaseDialog& operator=(const CBaseDialog&) = delete;

  // The loop's result: the code given to EndModalLoop, or kNoWindow. The owner is disabled
  // while the dialog runs and enabled again afterwards.
  int DoModal(ui::HWND owner);
  // Creates the control in the site and plays the movie; on failure ends the loop with the
  // step's code and returns false.
  bool CreateFlashPlayer(const std::wstring& moviePath, libflashplayer::IFlashControlSite* site);
  void EndModalLoop(int code);

  const std::shared_ptr<libflashplayer::IFlashPlayer>& GetPlayer() const { return player_; }
  ui::HWND GetOwner() const { return owner_; }
  ui::HWND GetHandle() const { return view_ ? view_->GetHandle() : nullptr; }
  // The code the loop ends with, once one is given.
  const std::optional<int>& GetEndCode() const { return endCode_; }

  // IFlashPlayerListener: nothing here.
  void OnReadyStateChange(long) override {}
  void OnProgress(long) override {}
  void OnFSCommand(const std::wstring&, const std::wstring&) override {}
  void OnFlashCall(const std::wstring&) override {}
  void OnEvent800100E0() override {}
  void OnEvent800100E1() override {}

protected:
  IFlashDialogView& View() { return *view_; }
  // The window exists, hidden; the place to make the player.
  virtual void OnInitDialog() {}
  // The window is about to go.
  virtual void OnFinalMessage() {}
  virtual void AttachPlayerListener();

  void OnIdle() override;
  bool OnInput(EDialogInput) override { return false; }
  void OnCancelCommand() override {}
  std::vector<std::string> GetMovieRequests() const override { return {}; }

private:
  std::unique_ptr<IFlashDialogView> view_;
  std::shared_ptr<libflashplayer::IFlashPlayer> player_;
  ui::HWND owner_ = nullptr;
  std::optional<int> endCode_;
  bool inLoop_ = false;
  bool shown_ = false;
};
