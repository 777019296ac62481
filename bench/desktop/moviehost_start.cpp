// The start benchmark's reference: the movie host alone in a window, showing a page with one
// button, started as the program is (toolkit, window, web view, page) and then left running
// until it is ended.
//   moviehost_start <host folder> <page>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <libflashplayer/flash_player.h>
#include <moviehost/movie_host.h>

namespace {

class CStartApp : public wxApp {
public:
  CStartApp(std::filesystem::path hostFolder, std::filesystem::path page)
      : hostFolder_(std::move(hostFolder)), page_(std::move(page))
  {
  }

  bool OnInit() override
  {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Movie host start", wxDefaultPosition, wxSize(1000, 700));
    moviehost::CMovieHost* host = moviehost::CreateMovieHost(frame, hostFolder_);
    if (host == nullptr || host->CreateControl(L"ShockwaveFlash.ShockwaveFlash") != 0 || host->QueryControl(control_) != 0) {
      std::fputs("moviehost_start: no movie host\n", stderr);
      return false;
    }
    player_ = std::make_unique<libflashplayer::CFlashPlayer>(control_);
    frame->Show();
    try {
      player_->LoadMovie(page_.wstring(), 0);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "moviehost_start: the page does not load: %s\n", e.what());
      return false;
    }
    return true;
  }

  int OnExit() override
  {
    player_.reset();
    control_.reset();
    return wxApp::OnExit();
  }

private:
  std::filesystem::path hostFolder_;
  std::filesystem::path page_;
  std::shared_ptr<libflashplayer::IFlashControl> control_;
  std::unique_ptr<libflashplayer::CFlashPlayer> player_;
};

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fputs("usage: moviehost_start <host folder> <page>\n", stderr);
    return 2;
  }
  wxApp::SetInstance(new CStartApp(argv[1], std::filesystem::absolute(argv[2])));
  int wxArgc = 1;
  return wxEntry(wxArgc, argv);
}
