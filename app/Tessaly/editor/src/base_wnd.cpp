/*
 * Gives editor windows their one-shot timers, their link to the Flash player and a message box for
 * failed actions. SetTimer arms a timer under an id and a generation; when it elapses, the
 * callback waits until no movie call is running and reaches Fire, which drops stale firings and
 * passes the id to OnTimer. The callbacks hold the window only weakly, through alive_, so a firing
 * that outlives the window does nothing.
 */
#include "editor/base_wnd.h"

#include <stdexcept>

#include <kmtutils/encoding.h>
#include <kmtutils/error.h>
#include <libi18n/global_translator.h>
#include <mainframe/product_name.h>
#include <ui/message_box.h>
#include <win32/constants.h>

using libflashplayer::CFlashPlayer;

namespace {

constexpr int kProductType = 3;

}  // namespace

void ShowActionError(ui::HWND owner, const std::exception& error)
{
  std::wstring text;
  if (const auto* own = dynamic_cast<const kmtutils::error*>(&error))
    text = own->message();
  else
    text = kmtutils::Utf8ToWString(error.what());
  // Errors raised with a key of the language file read in the user's language.
  if (libi18n::HasTranslation(text))
    text = libi18n::TranslateString(text);
  ui::ShowMessageBox(owner, text, mainframe::GetProductName(kProductType),
                     win32::MB_OK | win32::MB_ICONERROR);
}

CBaseWnd::CBaseWnd() : alive_(std::make_shared<CBaseWnd*>(this)) {}

CBaseWnd::~CBaseWnd()
{
  // A callback already waiting behind a movie call is past stopping as a timer; with alive_ gone
  // its lock fails instead.
  alive_.reset();
  if (ui::ITimers* timers = ui::GetTimers()) {
    for (const auto& [id, armed] : timers_)
      timers->StopTimer(armed.timer);
  }
  ReleasePlayer();
}

void CBaseWnd::AttachPlayerListener()
{
  if (player_)
    player_->SetListener(this);
}

bool CBaseWnd::SetResultCode(int)
{
  return false;
}

void CBaseWnd::SetTimer(unsigned id, unsigned elapseMs)
{
  KillTimer(id);
  ui::ITimers* timers = ui::GetTimers();
  if (!timers)
    return;
  // The generation tells this arming from an earlier one of the same id: if id 7 was armed as 1
  // and again as 2, a callback still waiting with 1 fails the test in Fire.
  const unsigned generation = ++generation_;
  std::weak_ptr<CBaseWnd*> alive = alive_;
  const ui::TimerId timer =
      timers->StartTimer(std::chrono::milliseconds(elapseMs), false, [alive, id, generation] {
        // A host-to-movie call may be on the stack (the toolkit's loop runs inside it).
        CFlashPlayer::RunWhenNoMovieCall([alive, id, generation] {
          if (const auto window = alive.lock())
            (*window)->Fire(id, generation);
        });
      });
  timers_[id] = CArmed{timer, generation};
}

void CBaseWnd::KillTimer(unsigned id)
{
  const auto it = timers_.find(id);
  if (it == timers_.end())
    return;
  if (ui::ITimers* timers = ui::GetTimers())
    timers->StopTimer(it->second.timer);
  timers_.erase(it);
}

void CBaseWnd::KillAllTimers()
{
  // KillTimer erases the entry even without a timer service, so the loop ends.
  while (!timers_.empty())
    KillTimer(timers_.begin()->first);
}

void CBaseWnd::Fire(unsigned id, unsigned generation)
{
  const auto it = timers_.find(id);
  // Killed or re-armed while it waited for a movie call to return.
  if (it == timers_.end() || it->second.generation != generation)
    return;
  // Erased before OnTimer, so that the handler can arm the same id again.
  timers_.erase(it);
  try {
    OnTimer(id);
  } catch (const std::exception& error) {
    ShowActionError(GetOwnerWindow(), error);
  } catch (...) {
    ShowActionError(GetOwnerWindow(), std::runtime_error("unknown error"));
  }
}

void CBaseWnd::OnTimer(unsigned) {}

void CBaseWnd::ReleasePlayer()
{
  if (player_) {
    player_->SetListener(nullptr);
    player_.reset();
  }
}
