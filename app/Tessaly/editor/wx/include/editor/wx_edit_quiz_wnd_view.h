#pragma once
// The editor window on this platform: a panel filled by a movie host that plays the editor
// movie. Escape in the movie reaches the presenter as the window's own Escape.

#include <filesystem>
#include <functional>

#include <wx/panel.h>

#include <moviehost/movie_host.h>

#include "editor/edit_quiz_wnd_view.h"

class CWxEditQuizWndView : public IEditQuizWndView, private moviehost::IMovieInputListener {
public:
  // The panel is made at once inside the parent, over its whole client area.
  CWxEditQuizWndView(wxWindow* parent, std::filesystem::path hostFolder);
  ~CWxEditQuizWndView() override;
  CWxEditQuizWndView(const CWxEditQuizWndView&) = delete;
  CWxEditQuizWndView& operator=(const CWxEditQuizWndView&) = delete;

  void SetEscapeHandler(std::function<void()> handler) { escape_ = std::move(handler); }
  // Right clicks and the context-menu key inside the movie.
  void SetInputHandler(std::function<bool(EDialogInput)> handler) { input_ = std::move(handler); }

  ui::HWND GetHandle() const override;
  libflashplayer::IFlashControlSite* GetControlSite() override;
  void GrantMovieFolder(const std::wstring& folder) override;
  void GrantMovieFile(const std::wstring& file) override;
  void SetText(const std::wstring& text) override;
  void EnableMovieWindow(bool enable) override;
  void FocusMovie() override;
  void SetMinimumSize(int width, int height) override;
  DialogRect GetScreenRect() const override;

  wxPanel* GetPanel() const { return panel_; }

private:
  void OnMovieMouseDown(int button, bool doubleClick) override;
  void OnMovieContextMenuKey() override;
  void OnMovieEscape() override;

  std::filesystem::path hostFolder_;
  wxPanel* panel_ = nullptr;
  moviehost::CMovieHost* host_ = nullptr;
  std::function<void()> escape_;
  std::function<bool(EDialogInput)> input_;
};
