#pragma once
// The Flash control of this platform: a window holding a web view whose page plays the movie
// (a SWF through the web player, or an HTML movie), with the page's bridge behind the control
// seam. Calls and events run on the UI thread.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include <libflashplayer/shockwave_flash.h>

namespace moviehost {

using win32::HRESULT;

// What the hosting window hears of the user's input inside the movie.
class IMovieInputListener {
public:
  virtual ~IMovieInputListener() = default;
  // Every mouse button press (button 1 left, 3 right), double clicks flagged.
  virtual void OnMovieMouseDown(int button, bool doubleClick) = 0;
  // The context-menu key, on its release (its press is swallowed).
  virtual void OnMovieContextMenuKey() = 0;
  // Escape pressed, when asked for (SetEscapeReported).
  virtual void OnMovieEscape() = 0;
};

class CMovieHost : public wxPanel, public libflashplayer::IFlashControlSite {
public:
  // hostFolder: the installed host files (lib/tessaly/moviehost/).
  CMovieHost(wxWindow* parent, std::filesystem::path hostFolder);
  ~CMovieHost() override;

  // Creates the web view; E_FAIL when the WebKit backend is missing.
  HRESULT CreateControl(const std::wstring& controlId) override;
  HRESULT QueryControl(std::shared_ptr<libflashplayer::IFlashControl>& control) override;

  // The names of the requests a SWF movie makes (its ExternalInterface.call names); set before
  // LoadMovie. An HTML movie calls bridge.call with any name.
  void SetMovieRequests(std::vector<std::string> names);
  // Lets the page read below the folder (read-only); returns the folder's URL for the page,
  // where bridge.fileUrl(path) also turns a path below the folder into its address.
  std::string GrantFolder(const std::filesystem::path& folder);
  // Lets the page read exactly this file (its folder stays closed); bridge.fileUrl turns the
  // file's path, and no other, into its address. std::runtime_error when it is no file.
  std::string GrantFile(const std::filesystem::path& file);
  void SetInputListener(IMovieInputListener* listener);
  void SetEscapeReported(bool reported);

  // The movie's editing commands, on the text that has the focus in the page.
  void Cut();
  void Copy();
  void Paste();

  class CImpl;

private:
  std::shared_ptr<CImpl> impl_;
};

// A host inside the parent, or null when this build's web view has no WebKit backend (the
// hosts report their creation failure, 101).
CMovieHost* CreateMovieHost(wxWindow* parent, const std::filesystem::path& hostFolder);

}  // namespace moviehost
