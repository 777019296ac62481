#pragma once
// The editor window as its presenter sees it: the window that hosts the Flash control, its
// text, the movie window's enabling and focus, its size and where the quick-start page goes.
// The toolkit implements it; the tests fake it.

#include <string>

#include <libflashplayer/shockwave_flash.h>
#include <ui/owner_window.h>

#include "editor/flash_dialog_view.h"

class IEditQuizWndView {
public:
  virtual ~IEditQuizWndView() = default;
  virtual ui::HWND GetHandle() const = 0;
  // The window that hosts the control; null when none can be made.
  virtual libflashplayer::IFlashControlSite* GetControlSite() = 0;
  // Lets the movie read the files below the folder (the work folder), declared before its load.
  virtual void GrantMovieFolder(const std::wstring& folder) = 0;
  // Lets the movie read exactly this file, one the author chose in an open-file dialog, before
  // the movie hears its path; its folder stays closed.
  virtual void GrantMovieFile(const std::wstring& file) = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual void EnableMovieWindow(bool enable) = 0;
  virtual void FocusMovie() = 0;
  // The smallest client size the frame keeps around the editor.
  virtual void SetMinimumSize(int width, int height) = 0;
  // The window's client area on the screen: the quick-start page is placed over it.
  virtual DialogRect GetScreenRect() const = 0;
};
