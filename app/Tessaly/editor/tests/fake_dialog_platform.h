#pragma once
// A desktop of recorded windows for the dialog tests: each dialog window is a fake whose modal
// loop plays a script over a scripted shell movie, and whose state stays readable after the
// dialog has gone.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libflashplayer/flash_call.h>
#include <libflashplayer/scripted_movie.h>

#include "editor/flash_dialog_view.h"

namespace editor_test {

inline ui::HWND Handle(std::uintptr_t value) { return reinterpret_cast<ui::HWND>(value); }

// The loop ended without EndModal: the script left the dialog open.
constexpr int kStillOpen = -77;

class CFakeDialogView;

struct ViewState {
  ui::HWND handle = nullptr;
  ui::HWND owner = nullptr;
  bool created = false;
  bool shown = false;         // shown and not hidden since
  bool everShown = false;     // shown at some moment
  bool invisible = false;
  bool visibleEver = false;   // shown while not invisible, at some moment
  bool destroyed = false;
  bool loopEntered = false;
  std::optional<int> endCode;
  std::wstring caption;
  unsigned short icon = 0;
  DialogRect rect;  // the window on the screen, frame included
  std::optional<std::pair<int, int>> minimumSize;  // set when made resizable
  bool focused = false;
  bool ownerEnabledInLoop = true;
  // The files the movie was let read, in order.
  std::vector<std::wstring> granted;
};

// What the next window gets: its movie and the script its modal loop plays.
struct ViewScript {
  std::shared_ptr<libflashplayer::CScriptedMovie> movie = libflashplayer::CScriptedMovie::Create();
  std::function<void(CFakeDialogView&)> play;
  bool failCreate = false;
  bool noControlSite = false;
  bool failGrants = false;
};

class CFakeDialogPlatform;

class CFakeDialogView : public IFlashDialogView {
public:
  static constexpr DialogRect kFrame{0, 0, 10, 30};

  CFakeDialogView(CFakeDialogPlatform& platform, IDialogViewClient& client, ViewScript script,
                  std::shared_ptr<ViewState> state)
      : platform_(platform), client_(client), script_(std::move(script)), state_(std::move(state))
  {
  }

  bool Create(ui::HWND owner) override;
  ui::HWND GetHandle() const override { return state_->handle; }
  libflashplayer::IFlashControlSite* GetControlSite() override
  {
    return script_.noControlSite ? nullptr : script_.movie.get();
  }
  void SetCaption(const std::wstring& caption) override { state_->caption = caption; }
  void SetIcon(unsigned short id) override { state_->icon = id; }
  DialogRect GetFrameSize() const override { return kFrame; }
  void SetClientSize(int width, int height) override
  {
    state_->rect.width = width + kFrame.width;
    state_->rect.height = height + kFrame.height;
  }
  void SetResizable(int minWidth, int minHeight) override { state_->minimumSize = std::pair(minWidth, minHeight); }
  void Move(const DialogRect& rect) override { state_->rect = rect; }
  void CentreOnOwner() override;
  void SetInvisible(bool invisible) override
  {
    state_->invisible = invisible;
    Note();
  }
  void Show() override;
  void Hide() override;
  bool IsActive() const override;
  void FocusMovie() override { state_->focused = true; }
  // The movie reads a granted file by an address of the window's own.
  std::wstring GrantFile(const std::wstring& path) override
  {
    if (script_.failGrants)
      return L"";
    state_->granted.push_back(path);
    return L"granted:" + path;
  }
  int RunModal() override;
  void EndModal(int code) override
  {
    if (!state_->endCode)
      state_->endCode = code;
  }
  void Destroy() override;

  // What the test does inside the loop.
  libflashplayer::CScriptedMovie& Movie() { return *script_.movie; }
  std::optional<std::wstring> Request(const libflashplayer::CExternalInterfaceCall& call)
  {
    return script_.movie->Request(call);
  }
  bool Input(EDialogInput input) { return client_.OnInput(input); }
  void Cancel() { client_.OnCancelCommand(); }
  ViewState& State() { return *state_; }

private:
  void Note()
  {
    if (state_->shown && !state_->invisible)
      state_->visibleEver = true;
  }

  CFakeDialogPlatform& platform_;
  IDialogViewClient& client_;
  ViewScript script_;
  std::shared_ptr<ViewState> state_;
};

class CFakeDialogPlatform : public IFlashDialogPlatform {
public:
  CFakeDialogPlatform() : previous_(SetFlashDialogPlatform(this)) {}
  ~CFakeDialogPlatform() override { SetFlashDialogPlatform(previous_); }

  // A window of the desktop, enabled, with its screen rectangle.
  void AddWindow(ui::HWND window, const DialogRect& rect)
  {
    windows_[window] = Window{rect, true};
  }
  void SetActive(ui::HWND window) { active_ = window; }
  void QueueView(ViewScript script) { scripts_.push_back(std::move(script)); }

  const std::vector<std::shared_ptr<ViewState>>& Views() const { return views_; }
  const std::vector<std::wstring>& EditCommands() const { return editCommands_; }

  std::unique_ptr<IFlashDialogView> CreateView(IDialogViewClient& client) override
  {
    ViewScript script;
    if (!scripts_.empty()) {
      script = std::move(scripts_.front());
      scripts_.pop_front();
    }
    auto state = std::make_shared<ViewState>();
    state->handle = Handle(0x5000 + views_.size());
    views_.push_back(state);
    return std::make_unique<CFakeDialogView>(*this, client, std::move(script), state);
  }
  ui::HWND GetActiveWindow() override { return active_; }
  bool GetWindowRect(ui::HWND window, DialogRect& rect) override
  {
    const auto it = windows_.find(window);
    if (it == windows_.end())
      return false;
    rect = it->second.rect;
    return true;
  }
  bool IsWindowEnabled(ui::HWND window) override
  {
    const auto it = windows_.find(window);
    return it != windows_.end() && it->second.enabled;
  }
  void EnableWindow(ui::HWND window, bool enable) override
  {
    const auto it = windows_.find(window);
    if (it != windows_.end())
      it->second.enabled = enable;
  }
  void ActivateWindow(ui::HWND window) override { active_ = window; }
  void EditCommandInFocus(wchar_t letter) override { editCommands_.push_back(std::wstring(1, letter)); }

private:
  friend class CFakeDialogView;
  struct Window {
    DialogRect rect;
    bool enabled = true;
  };

  IFlashDialogPlatform* previous_;
  std::map<ui::HWND, Window> windows_;
  ui::HWND active_ = nullptr;
  std::deque<ViewScript> scripts_;
  std::vector<std::shared_ptr<ViewState>> views_;
  std::vector<std::wstring> editCommands_;
};

inline bool CFakeDialogView::Create(ui::HWND owner)
{
  if (script_.failCreate)
    return false;
  state_->created = true;
  state_->owner = owner;
  state_->rect = {0, 0, 335, 230};
  platform_.windows_[state_->handle] = CFakeDialogPlatform::Window{state_->rect, true};
  return true;
}

inline void CFakeDialogView::CentreOnOwner()
{
  DialogRect owner;
  if (!platform_.GetWindowRect(state_->owner, owner))
    return;
  state_->rect.left = owner.left + (owner.width - state_->rect.width) / 2;
  state_->rect.top = owner.top + (owner.height - state_->rect.height) / 2;
}

inline void CFakeDialogView::Show()
{
  state_->shown = true;
  state_->everShown = true;
  platform_.active_ = state_->handle;
  Note();
}

inline void CFakeDialogView::Hide() { state_->shown = false; }

inline bool CFakeDialogView::IsActive() const { return platform_.active_ == state_->handle; }

inline int CFakeDialogView::RunModal()
{
  state_->loopEntered = true;
  state_->ownerEnabledInLoop = state_->owner && platform_.IsWindowEnabled(state_->owner);
  client_.OnIdle();
  if (script_.play)
    script_.play(*this);
  return state_->endCode ? *state_->endCode : kStillOpen;
}

inline void CFakeDialogView::Destroy()
{
  state_->destroyed = true;
  platform_.windows_.erase(state_->handle);
}

// A call of the movie to its host.
inline libflashplayer::CExternalInterfaceCall MovieCall(const std::wstring& name,
                                                        std::initializer_list<std::wstring> strings = {})
{
  libflashplayer::CExternalInterfaceCall call(name);
  for (const auto& text : strings)
    call.AddString(text);
  return call;
}

// The names of the functions the host called in the movie, in order.
inline std::vector<std::wstring> CalledFunctions(const libflashplayer::CScriptedMovie& movie)
{
  std::vector<std::wstring> names;
  for (const auto& record : movie.Record().calls)
    names.push_back(record.call ? record.call->GetFunctionName() : L"?");
  return names;
}

// The shell movie's usual run: ready, loaded at the size, data delivered, closed.
inline void PlayShell(CFakeDialogView& view, const std::wstring& title, int width, int height,
                      std::optional<std::pair<std::wstring, std::wstring>> data = std::nullopt)
{
  view.Request(MovieCall(L"DialogShell_OnInitializationComplete"));
  auto loaded = MovieCall(L"DialogShell_OnLoadDialogComplete", {title});
  loaded.AddInteger(width);
  loaded.AddInteger(height);
  view.Request(loaded);
  if (data)
    view.Request(MovieCall(L"DialogShell_OnDialogData", {data->first, data->second}));
  view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
}

}  // namespace editor_test
