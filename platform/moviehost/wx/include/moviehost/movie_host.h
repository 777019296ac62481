#pragma once
// The Flash control of this platform: a window holding a web view whose page plays the movie
// (a SWF through the web player, or an HTML movie), with the page's bridge behind the control
// seam. Calls and events run on the UI thread.

#include <cstddef>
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

  // Creates the web view, with website data of its own that lives in memory only: no movie
  // reads what another stored, and nothing stays on disk after the view.
  HRESULT CreateControl(const std::wstring& controlId) override;
  HRESULT QueryControl(std::shared_ptr<libflashplayer::IFlashControl>& control) override;
  // The names of the requests the hosting window handles; set before LoadMovie (a SWF's
  // ExternalInterface.call reaches the page through a function per name). Any other request
  // of the movie, however the page made it, is dropped with a line on standard error before
  // the hosting window hears of it; none is declared until this is called.
  void SetMovieRequests(const std::vector<std::wstring>& names) override;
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

  // The page's WebKitWebView (a GtkWidget), for tests that deliver input to it; null before
  // CreateControl.
  void* GetNativeView() const;

  class CImpl;

private:
  std::shared_ptr<CImpl> impl_;
};

// A host inside the parent (null only when it cannot be made: the hosts then report their
// creation failure, 101).
CMovieHost* CreateMovieHost(wxWindow* parent, const std::filesystem::path& hostFolder);

// Makes a web view ahead of the next host and starts its web process, so that a window known
// to come (the editor page, the quick start) does not wait for it; each host created later
// takes one such view, in order, still in an ephemeral context of its own. Call on the UI
// thread once the toolkit has started; ReleasePreparedMovieHosts drops those never taken.
void PrepareMovieHost();
void ReleasePreparedMovieHosts();
// The views made ahead and not yet taken.
std::size_t PreparedMovieHosts();

}  // namespace moviehost
