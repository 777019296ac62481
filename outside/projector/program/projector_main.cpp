// The projector: plays the movie appended to its own file in a window of the movie host's
// size for that movie, until the window is closed. "--extract <file>" writes the movie out.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "kmtutils/encoding.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/reg_key.h"
#include "kmtutils/swf_content.h"
#include "libflashplayer/flash_player.h"
#include "moviehost/movie_host.h"
#include "moviehost/movie_stage.h"
#include "projector/movie_trailer.h"
#include "publish/settings_keys.h"

namespace {

namespace fs = std::filesystem;

// Also returned for wrong arguments, an extract that cannot be written and a private folder that
// cannot be made, so the text on stderr tells these apart.
constexpr int kExitBadFile = 2;
constexpr int kExitNoDisplay = 3;
constexpr int kExitNoPlayer = 4;

// A signal handler may do little more than store to such a flag; the frame's timer reads it and
// does the closing.
volatile std::sig_atomic_t g_closeRequested = 0;

// Gives an empty path when the key cannot be opened or the value is empty. Without that test an
// empty value would turn into the relative path "moviehost", looked up from the current folder.
fs::path HostFolder()
{
  kmtutils::reg_key machine;
  if (machine.Open(kmtutils::HKEY_LOCAL_MACHINE, publish::GetAppRegistryKey(), kmtutils::KEY_READ) != 0) return {};
  const std::wstring installation = machine.GetStringValue(L"Installation Folder", L"");
  return installation.empty() ? fs::path() : fs::path(installation) / "moviehost";
}

// Removes the movie's private folder when the program ends, however it ends.
class CMovieFolder {
public:
  explicit CMovieFolder(std::wstring folder) : folder_(std::move(folder)) {}
  ~CMovieFolder()
  {
    if (!folder_.empty()) kmtutils::DeleteFolder(folder_, true);
  }
  // A copy would delete the folder in its own destructor while the movie still plays from it.
  CMovieFolder(const CMovieFolder&) = delete;
  CMovieFolder& operator=(const CMovieFolder&) = delete;

private:
  std::wstring folder_;
};

// The constructor does all the work and reports through `played`, which stays false unless the
// movie has loaded. Play reads it straight after construction to choose between showing the frame
// and giving up.
class CProjectorFrame : public wxFrame {
public:
  CProjectorFrame(const fs::path& movie, const fs::path& hostFolder, bool& played)
      : wxFrame(nullptr, wxID_ANY, "Quiz")
  {
    const moviehost::CStageSize stage = moviehost::GetMovieStageSize(movie);
    host_ = moviehost::CreateMovieHost(this, hostFolder);
    std::shared_ptr<libflashplayer::IFlashControl> control;
    // The order matters: the host is tested before it is used, and the control is created before
    // it is queried.
    if (host_ == nullptr || host_->CreateControl(L"ShockwaveFlash.ShockwaveFlash") != 0 ||
        host_->QueryControl(control) != 0)
      return;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(host_, 1, wxEXPAND);
    SetSizer(sizer);
    // Each side falls back by itself: a stage of 0 by 300 opens as 550 by 300.
    SetClientSize(stage.width > 0 ? stage.width : 550, stage.height > 0 ? stage.height : 400);
    player_ = std::make_unique<libflashplayer::CFlashPlayer>(control);
    // The quiz asks nothing of the projector: every request of the movie is dropped.
    host_->SetMovieRequests({});
    // A failed load must not leave the constructor as an exception; `played` stays false and Play
    // returns 4.
    try {
      player_->LoadMovie(movie.wstring(), 0);
      played = true;
    } catch (const std::exception&) {
    }
    // A TERM or INT closes the window as the window manager would.
    closeWatch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (g_closeRequested) Close();
    });
    // The flag is polled ten times a second, so a signal that came before the event loop ran is
    // still acted on at the first tick.
    closeWatch_.Start(100);
  }

private:
  moviehost::CMovieHost* host_ = nullptr;
  std::unique_ptr<libflashplayer::CFlashPlayer> player_;
  wxTimer closeWatch_;
};

int Play(const std::vector<unsigned char>& movie, int argc, char** argv)
{
  // Tested before anything is written, so a start without a display leaves no folder behind.
  // Either variable is enough to go on.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    std::fputs("tessaly-projector: there is no display to show the movie on\n", stderr);
    return kExitNoDisplay;
  }
  const std::wstring temp = kmtutils::GetTempFolder();
  const std::wstring folder = temp.empty() ? std::wstring() : kmtutils::CreateUniqueFolder(temp, L"projector", L"");
  if (folder.empty()) {
    std::fputs("tessaly-projector: cannot make a private folder for the movie\n", stderr);
    return kExitBadFile;
  }
  // Made before the movie is written, so a failed write also removes the folder. On the later
  // returns it is destroyed after wxEntryCleanup.
  const CMovieFolder cleanup(folder);
  const fs::path moviePath = fs::path(folder) / "movie.swf";
  if (!kmtutils::WriteFileData(moviePath.wstring(), movie)) {
    std::fputs("tessaly-projector: cannot write the movie\n", stderr);
    return kExitBadFile;
  }
  // Until here a TERM or INT ends the process by default, which would skip the folder's cleanup;
  // from here on it only sets the flag.
  std::signal(SIGTERM, [](int) { g_closeRequested = 1; });
  std::signal(SIGINT, [](int) { g_closeRequested = 1; });

  wxApp::SetInstance(new wxApp());
  // Catches a display that is named in the environment but cannot be opened.
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fputs("tessaly-projector: there is no display to show the movie on\n", stderr);
    return kExitNoDisplay;
  }
  bool played = false;
  auto* frame = new CProjectorFrame(moviePath, HostFolder(), played);
  if (!played) {
    std::fputs("tessaly-projector: the movie player is not installed\n", stderr);
    frame->Destroy();
    wxEntryCleanup();
    return kExitNoPlayer;
  }
  frame->Show();
  wxTheApp->OnRun();
  wxEntryCleanup();
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  std::vector<unsigned char> movie;
  std::string error;
  // This path names the running program's file whatever argv[0] or the current folder is. The
  // movie is read before the arguments are looked at, so a damaged copy fails the same way in
  // every mode.
  if (!projector::ReadEmbeddedMovie("/proc/self/exe", kmtutils::swf_content::kMaxMovieLength, movie, error)) {
    std::fprintf(stderr, "tessaly-projector: %s\n", error.c_str());
    return kExitBadFile;
  }
  // Handled before Play, so extracting needs no display.
  if (argc == 3 && std::string(argv[1]) == "--extract") {
    if (!kmtutils::WriteFileData(kmtutils::Utf8ToWString(argv[2]), movie)) {
      std::fprintf(stderr, "tessaly-projector: cannot write %s\n", argv[2]);
      return kExitBadFile;
    }
    return 0;
  }
  if (argc != 1) {
    std::fputs("usage: tessaly-projector [--extract <file>]\n", stderr);
    return kExitBadFile;
  }
  return Play(movie, argc, argv);
}
