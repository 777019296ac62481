#pragma once
// The Flash dialogs' window on this platform: a dialog filled by a movie host, invisible as
// opacity 0 where the desktop can show transparency, else placed off the screen, while its
// movie loads.

#include <filesystem>
#include <memory>
#include <optional>

#include <wx/dialog.h>
#include <wx/evtloop.h>

#include <moviehost/movie_host.h>

#include "editor/flash_dialog_view.h"

class CWxFlashDialogView : public IFlashDialogView, private moviehost::IMovieInputListener {
public:
  CWxFlashDialogView(IDialogViewClient& client, std::filesystem::path hostFolder);
  ~CWxFlashDialogView() override;

  bool Create(ui::HWND owner) override;
  ui::HWND GetHandle() const override;
  libflashplayer::IFlashControlSite* GetControlSite() override { return host_; }
  void SetCaption(const std::wstring& caption) override;
  void SetIcon(unsigned short resourceId) override { iconId_ = resourceId; }
  DialogRect GetFrameSize() const override;
  void SetClientSize(int width, int height) override;
  void SetResizable(int minWidth, int minHeight) override;
  void Move(const DialogRect& rect) override;
  void CentreOnOwner() override;
  void SetInvisible(bool invisible) override;
  void Show() override;
  void Hide() override;
  bool IsActive() const override;
  void FocusMovie() override;
  std::wstring GrantFile(const std::wstring& path) override;
  int RunModal() override;
  void EndModal(int code) override;
  void Destroy() override;

  // Whether the user could see the window now.
  bool IsVisibleToUser() const;
  wxDialog* GetDialog() const { return dialog_; }

private:
  void OnMovieMouseDown(int button, bool doubleClick) override;
  void OnMovieContextMenuKey() override;
  void OnMovieEscape() override;
  void Place(const wxPoint& position);
  void OnAppIdle(wxIdleEvent& event);

  IDialogViewClient& client_;
  std::filesystem::path hostFolder_;
  wxDialog* dialog_ = nullptr;
  moviehost::CMovieHost* host_ = nullptr;
  unsigned short iconId_ = 0;
  bool invisible_ = false;
  bool offScreen_ = false;
  wxPoint position_;  // where the window belongs while it is kept off the screen
  wxGUIEventLoop* loop_ = nullptr;
  std::optional<int> endCode_;
};

// The platform's windows for the dialogs and the dialog manager.
class CWxFlashDialogPlatform : public IFlashDialogPlatform {
public:
  explicit CWxFlashDialogPlatform(std::filesystem::path hostFolder) : hostFolder_(std::move(hostFolder)) {}

  std::unique_ptr<IFlashDialogView> CreateView(IDialogViewClient& client) override;
  ui::HWND GetActiveWindow() override;
  bool GetWindowRect(ui::HWND window, DialogRect& rect) override;
  bool IsWindowEnabled(ui::HWND window) override;
  void EnableWindow(ui::HWND window, bool enable) override;
  void ActivateWindow(ui::HWND window) override;
  void EditCommandInFocus(wchar_t letter) override;

private:
  std::filesystem::path hostFolder_;
};

// The movie's cut ('X'), copy ('C') or paste ('V'); other letters do nothing.
void RunMovieEditCommand(moviehost::CMovieHost& host, wchar_t letter);
