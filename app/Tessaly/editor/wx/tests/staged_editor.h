#pragma once
// An installation with the small editor movie page, a private temporary base and the
// settings the editor window reads, for the window tests over the real movie host.

#include <filesystem>
#include <string>

#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>
#include <libflashplayer/flash_player.h>
#include <publish/path_settings.h>
#include <publish/settings_standalone.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>

#include "fake_path_settings.h"

namespace editor_test {

class CStagedEditor {
public:
  CStagedEditor()
  {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(TESSALY_TEST_DATA);
    const fs::path movies = scratch.path() / "install" / "movies";
    fs::create_directories(movies / "DialogShell");
    fs::copy(data / "Lumbrel", movies / "Lumbrel", fs::copy_options::recursive);
    fs::copy_file(data / "DialogShell.html", movies / "DialogShell" / "DialogShell.html");
    scratch.write("install/movies/quizplayer_preview.swf", "FWS");
    fs::create_directories(scratch.path() / "temp");
    fs::permissions(scratch.path() / "temp", fs::perms::owner_all, fs::perm_options::replace);
    paths.installation = (scratch.path() / "install").wstring();
    paths.temp = (scratch.path() / "temp").wstring() + L"/";
  }

  // What the small movie noted of the host's calls, "|" between them; empty before the page
  // can answer.
  static std::wstring Recorded(libflashplayer::IFlashPlayer& player)
  {
    const std::wstring reply = player.CallFunction(libflashplayer::CFlashFunction(L"recorded").BuildRequest());
    if (reply.empty())
      return {};
    return libflashplayer::CFlashRequestParser::ParseReturnValue(reply)->ToString();
  }

  testsupport::ScratchFolder scratch;
  std::string dataHome = (scratch.path() / "data").string();
  testsupport::EnvironmentGuard xdg{"XDG_DATA_HOME", dataHome.c_str()};
  CFakePathSettings paths;
  publish::CScopedPathSettings scopedPaths{paths};
  publish::CSettingsStandalone settings;
};

}  // namespace editor_test
