#pragma once
// The base of the windows that host a movie: the player, the listener it attaches, and window
// timers by identifier. A timer is one-shot, arming it again replaces it, and its action never
// runs inside a host-to-movie call: it waits until the call has returned.

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include <libflashplayer/flash_player.h>
#include <ui/owner_window.h>
#include <ui/timers.h>

class CBaseWnd : public libflashplayer::IFlashPlayerListener {
public:
  CBaseWnd();
  ~CBaseWnd() override;
  CBaseWnd(const CBaseWnd&) = delete;
  CBaseWnd& operator=(const CBaseWnd&) = delete;

  // Makes the window the player's listener.
  virtual void AttachPlayerListener();
  // The base ignores the code; callers return the answer as their own failure result.
  virtual bool SetResultCode(int code);

  // Arms the timer (replacing one of the same identifier) over the installed ui::ITimers;
  // nothing when none is installed.
  void SetTimer(unsigned id, unsigned elapseMs);
  void KillTimer(unsigned id);
  // Every armed timer of the window; none of their actions runs any more.
  void KillAllTimers();
  bool IsTimerArmed(unsigned id) const { return timers_.count(id) != 0; }

  const std::shared_ptr<libflashplayer::IFlashPlayer>& GetPlayer() const { return player_; }

  void OnReadyStateChange(long) override {}
  void OnProgress(long) override {}
  void OnFSCommand(const std::wstring&, const std::wstring&) override {}
  void OnFlashCall(const std::wstring&) override {}
  void OnEvent800100E0() override {}
  void OnEvent800100E1() override {}

protected:
  // The timer's action. An exception it raises ends in an error box, never in the toolkit.
  virtual void OnTimer(unsigned id);
  // The window that owns the error box of a failed timer action.
  virtual ui::HWND GetOwnerWindow() const { return nullptr; }
  void ReleasePlayer();

  std::shared_ptr<libflashplayer::IFlashPlayer> player_;

private:
  struct CArmed {
    ui::TimerId timer = 0;
    unsigned generation = 0;
  };
  void Fire(unsigned id, unsigned generation);

  std::map<unsigned, CArmed> timers_;
  unsigned generation_ = 0;
  // Lets a timer that fires after the window object has gone find that out.
  std::shared_ptr<CBaseWnd*> alive_;
};

// The box that reports an exception that ended an action of the window.
void ShowActionError(ui::HWND owner, const std::exception& error);
