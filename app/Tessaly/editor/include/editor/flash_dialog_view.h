#pragma once
// The window of a movie-hosting dialog as its presenter sees it, and the few questions about
// other windows that the dialogs and the dialog manager ask. The toolkit implements both; the
// tests fake them.

#include <memory>
#include <string>
#include <vector>

#include <libflashplayer/shockwave_flash.h>
#include <ui/owner_window.h>

// What the modal loop hands the presenter before it dispatches it.
enum class EDialogInput {
  kRightButtonDown,
  kRightButtonDoubleClick,
  kContextMenuKeyDown,
  kContextMenuKeyUp,
  kEscapeKeyDown,
  kEscapeKeyUp,
  kOtherKey,
};

struct DialogRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const DialogRect&) const = default;
};

// What the window tells its presenter.
class IDialogViewClient {
public:
  // The first idle moment of the modal loop (and later ones until the client is done).
  virtual void OnIdle() = 0;
  // Before the input is dispatched; true swallows it.
  virtual bool OnInput(EDialogInput input) = 0;
  // The window's close button or the Cancel command.
  virtual void OnCancelCommand() = 0;

protected:
  ~IDialogViewClient() = default;
};

class IFlashDialogView {
public:
  virtual ~IFlashDialogView() = default;
  // Makes the window, hidden and fully transparent, owned by owner; false when it cannot.
  virtual bool Create(ui::HWND owner) = 0;
  virtual ui::HWND GetHandle() const = 0;
  // The window that hosts the Flash control; null when there is none.
  virtual libflashplayer::IFlashControlSite* GetControlSite() = 0;
  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual void SetIcon(unsigned short resourceId) = 0;
  // The extra size of the frame around the client area.
  virtual DialogRect GetFrameSize() const = 0;
  virtual void SetClientSize(int width, int height) = 0;
  // Lets the user resize the window, never below this outer size.
  virtual void SetResizable(int minWidth, int minHeight) = 0;
  virtual void Move(const DialogRect& rect) = 0;
  virtual void CentreOnOwner() = 0;
  // An invisible window still lays out and plays its movie.
  virtual void SetInvisible(bool invisible) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsActive() const = 0;
  // The window, then the movie, takes the keyboard focus.
  virtual void FocusMovie() = 0;
  // Lets the movie read this one file and gives the address it reads it by; empty when the
  // file cannot be granted. Where movies read local paths themselves, the path is the address.
  virtual std::wstring GrantFile(const std::wstring& path) { return path; }
  // Runs the modal loop until EndModal; its code is the result.
  virtual int RunModal() = 0;
  virtual void EndModal(int code) = 0;
  virtual void Destroy() = 0;
};

class IFlashDialogPlatform {
public:
  virtual ~IFlashDialogPlatform() = default;
  virtual std::unique_ptr<IFlashDialogView> CreateView(IDialogViewClient& client) = 0;
  virtual ui::HWND GetActiveWindow() = 0;
  // The window's rectangle on the screen; false for no window.
  virtual bool GetWindowRect(ui::HWND window, DialogRect& rect) = 0;
  virtual bool IsWindowEnabled(ui::HWND window) = 0;
  virtual void EnableWindow(ui::HWND window, bool enable) = 0;
  virtual void ActivateWindow(ui::HWND window) = 0;
  // Cut, copy or paste in whatever movie has the keyboard focus; nothing when none has.
  virtual void EditCommandInFocus(wchar_t letter) = 0;
};

// One platform per process (not owned; null removes it); returns the one it replaces.
IFlashDialogPlatform* SetFlashDialogPlatform(IFlashDialogPlatform* platform);
IFlashDialogPlatform* GetFlashDialogPlatform();
