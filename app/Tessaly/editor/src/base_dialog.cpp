#include "editor/base_dialog.h"

#include <kmtutils/flash.h>

using libflashplayer::CFlashPlayer;
using libflashplayer::CFlashPlayerError;

CBaseDialog::~CBaseDialog()
{
  // A player left behind must not call back into a half-destroyed dialog.
  if (player_)
    player_->SetListener(nullptr);
}

int CBaseDialog::DoModal(ui::HWND owner)
{
  IFlashDialogPlatform* platform = GetFlashDialogPlatform();
  if (!platform)
    return kNoWindow;
  view_ = platform->CreateView(*this);
  if (!view_ || !view_->Create(owner)) {
    // Nothing would end a loop over no window, and the owner stays usable.
    view_.reset();
    return kNoWindow;
  }
  owner_ = owner;
  endCode_.reset();
  shown_ = false;
  const bool disabledOwner = owner && platform->IsWindowEnabled(owner);
  if (disabledOwner)
    platform->EnableWindow(owner, false);

  OnInitDialog();
  int result = 0;
  if (endCode_) {
    result = *endCode_;
  } else {
    inLoop_ = true;
    result = view_->RunModal();
    inLoop_ = false;
    if (endCode_)
      result = *endCode_;
  }

  view_->Hide();
  if (disabledOwner)
    platform->EnableWindow(owner, true);
  if (owner && view_->IsActive())
    platform->ActivateWindow(owner);
  OnFinalMessage();
  if (player_) {
    player_->SetListener(nullptr);
    player_.reset();
  }
  view_->Destroy();
  view_.reset();
  return result;
}

bool CBaseDialog::CreateFlashPlayer(const std::wstring& moviePath, libflashplayer::IFlashControlSite* site)
{
  // Without a host window no control can be made; ending here keeps the dialog from waiting
  // invisibly for a movie that never comes.
  if (!site || win32::FAILED(site->CreateControl(kmtutils::GetFlashControlId()))) {
    EndModalLoop(kNoControl);
    return false;
  }
  std::shared_ptr<libflashplayer::IFlashControl> control;
  if (win32::FAILED(site->QueryControl(control)) || !control) {
    EndModalLoop(kNoControlUnknown);
    return false;
  }
  const std::shared_ptr<libflashplayer::IShockwaveFlash> flash = control->QueryShockwaveFlash();
  if (!flash) {
    EndModalLoop(kNoShockwaveFlash);
    return false;
  }
  flash->put_Menu(false);
  std::int32_t version = 0;
  if (win32::FAILED(flash->get_FlashVersion(version)) || ((version >> 16) & 0xFFFF) < 8) {
    EndModalLoop(kFlashTooOld);
    return false;
  }
  try {
    player_ = std::make_shared<CFlashPlayer>(control);
    AttachPlayerListener();
    site->SetMovieRequests(GetMovieRequests());
    player_->LoadMovie(moviePath, 0);
  } catch (const CFlashPlayerError&) {
    // A player without its movie would leave a dialog that nothing can close.
    player_->SetListener(nullptr);
    player_.reset();
    EndModalLoop(kNoPlayer);
    return false;
  }
  return true;
}

void CBaseDialog::EndModalLoop(int code)
{
  // The first end wins, as the first WM_QUIT ends the loop.
  if (endCode_)
    return;
  endCode_ = code;
  if (inLoop_ && view_)
    view_->EndModal(code);
}

void CBaseDialog::AttachPlayerListener()
{
  if (player_)
    player_->SetListener(this);
}

void CBaseDialog::OnIdle()
{
  if (shown_ || !view_ || endCode_)
    return;
  shown_ = true;
  view_->Show();
}
