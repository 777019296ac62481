// A program of the storage test: one run of a movie host that reads what the test page keeps
// in its web storage, then keeps a text there. It prints "before <answer>" and "after <answer>"
// (the return-value XML of each read); exit code 1 when the page does not play.
//   moviehost_storage_probe <host folder> <page> <text to keep>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <xerces_platform/initializer.h>

#include "movie_host_fixture.h"

namespace {

std::string Utf8(const std::wstring& text) { return std::string(wxString(text).utf8_str()); }

int Probe(const std::string& hostFolder, const std::string& page, const std::string& text)
{
  if (!ui::testing::StartToolkit()) {
    std::fputs("no display\n", stderr);
    return 1;
  }
  auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
  moviehost::CMovieHost* host = moviehost::CreateMovieHost(frame, hostFolder);
  std::shared_ptr<libflashplayer::IFlashControl> control;
  if (host == nullptr || host->CreateControl(L"ShockwaveFlash.ShockwaveFlash") != 0 || host->QueryControl(control) != 0) {
    std::fputs("no movie host\n", stderr);
    return 1;
  }
  moviehost::testing::CHostWindow window;
  int code = 1;
  {
    libflashplayer::CFlashPlayer player(control);
    player.SetListener(&window);
    window.player = &player;
    host->SetMovieRequests({L"onApplicationLoaded"});
    frame->Show();
    player.LoadMovie(wxString::FromUTF8(page).ToStdWstring(), 0);
    if (ui::testing::PumpUntil([&] { return window.Count(L"onApplicationLoaded") > 0; }, std::chrono::seconds(30))) {
      using libflashplayer::CFlashArgument;
      using libflashplayer::CFlashFunction;
      const std::wstring before = player.CallFunction(CFlashFunction(L"kept").BuildRequest(CFlashArgument(std::wstring(L"k"))));
      player.CallFunction(CFlashFunction(L"keep").BuildRequest(CFlashArgument(std::wstring(L"k")),
                                                               CFlashArgument(wxString::FromUTF8(text).ToStdWstring())));
      const std::wstring after = player.CallFunction(CFlashFunction(L"kept").BuildRequest(CFlashArgument(std::wstring(L"k"))));
      std::printf("before %s\nafter %s\n", Utf8(before).c_str(), Utf8(after).c_str());
      code = 0;
    } else {
      std::fputs("the page never loaded\n", stderr);
    }
    player.SetListener(nullptr);
  }
  frame->Destroy();
  ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  return code;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 4) {
    std::fputs("usage: moviehost_storage_probe <host folder> <page> <text to keep>\n", stderr);
    return 2;
  }
  const xerces_platform::CInitializer xerces;
  const int code = Probe(argv[1], argv[2], argv[3]);
  std::fflush(stdout);
  return code;
}
