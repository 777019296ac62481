#pragma once
// What the movie host's window tests share: a frame with a host, the player over it, and the
// hosting window's side that records and answers the movie's requests.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_player.h>
#include <libflashplayer/flash_xml.h>
#include <testsupport/loopback_listener.h>
#include <testsupport/scratch_folder.h>

#include "moviehost/movie_host.h"
#include "wx_test_app.h"

namespace moviehost::testing {
namespace fs = std::filesystem;
using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;
using namespace std::chrono_literals;

// How long a movie may take to load and make its first call: the web player compiles itself
// in each new view, which takes a while on a busy machine.
inline constexpr auto kMovieLoadWait = 90s;

inline CFlashArgument Integer(std::int32_t value)
{
  CFlashArgument argument;
  argument.type = CFlashArgument::kInteger;
  argument.integerValue = value;
  return argument;
}

inline CFlashArgument Double(double value)
{
  CFlashArgument argument;
  argument.type = CFlashArgument::kDouble;
  argument.doubleValue = value;
  return argument;
}

inline CFlashArgument Null()
{
  CFlashArgument argument;
  argument.type = CFlashArgument::kNull;
  return argument;
}

inline CFlashArgument Text(const std::wstring& text) { return CFlashArgument(text); }

// The hosting window's side: every request it gets, answered from a table, with an action
// per function name run before the answer.
class CHostWindow : public libflashplayer::IFlashPlayerListener {
public:
  void OnReadyStateChange(long) override {}
  void OnProgress(long) override {}
  void OnFSCommand(const std::wstring&, const std::wstring&) override {}
  void OnEvent800100E0() override {}
  void OnEvent800100E1() override {}
  void OnFlashCall(const std::wstring& request) override
  {
    requests.push_back(request);
    const auto call = libflashplayer::CFlashRequestParser::ParseRequest(request);
    const std::wstring name = call->GetFunctionName();
    calls.push_back(call);
    if (const auto action = actions.find(name); action != actions.end()) action->second();
    if (const auto answer = answers.find(name); answer != answers.end()) player->SetReturnValue(answer->second);
  }
  std::size_t Count(const std::wstring& name) const
  {
    std::size_t count = 0;
    for (const auto& call : calls) count += call->GetFunctionName() == name;
    return count;
  }

  libflashplayer::IFlashPlayer* player = nullptr;
  std::vector<std::wstring> requests;
  std::vector<boost::shared_ptr<libflashplayer::CExternalInterfaceCall>> calls;
  std::map<std::wstring, std::wstring> answers;
  std::map<std::wstring, std::function<void()>> actions;
};

// A second movie host, in a frame of its own, beside the fixture's.
class CSecondHost {
public:
  ~CSecondHost()
  {
    player.reset();
    if (frame) frame->Destroy();
  }
  // Empty when the host is up, else what failed.
  std::string Open(const std::vector<std::wstring>& requests)
  {
    frame = new wxFrame(nullptr, wxID_ANY, "second movie", wxPoint(420, 0), wxSize(400, 300));
    host = CreateMovieHost(frame, TESSALY_STAGE_HOST);
    std::shared_ptr<libflashplayer::IFlashControl> control;
    if (!host || host->CreateControl(L"ShockwaveFlash.ShockwaveFlash") != win32::S_OK || host->QueryControl(control) != win32::S_OK)
      return "no second movie host";
    player = std::make_unique<libflashplayer::CFlashPlayer>(control);
    player->SetListener(&window);
    window.player = player.get();
    host->SetMovieRequests(requests);
    frame->Show();
    return {};
  }
  std::wstring Call(const std::wstring& request) { return player->CallFunction(request); }

  wxFrame* frame = nullptr;
  CMovieHost* host = nullptr;
  CHostWindow window;
  std::unique_ptr<libflashplayer::CFlashPlayer> player;
};

class MovieHostTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  void SetUp() override
  {
    frame_ = new wxFrame(nullptr, wxID_ANY, "movie", wxDefaultPosition, wxSize(400, 300));
    host_ = CreateMovieHost(frame_, TESSALY_STAGE_HOST);
    ASSERT_NE(host_, nullptr) << "no WebKit backend";
    ASSERT_EQ(host_->CreateControl(L"ShockwaveFlash.ShockwaveFlash"), win32::S_OK);
    std::shared_ptr<libflashplayer::IFlashControl> control;
    ASSERT_EQ(host_->QueryControl(control), win32::S_OK);
    auto flash = control->QueryShockwaveFlash();
    ASSERT_TRUE(flash);
    std::int32_t version = 0;
    ASSERT_EQ(flash->get_FlashVersion(version), win32::S_OK);
    EXPECT_EQ(version >> 16, 10);
    player_ = std::make_unique<libflashplayer::CFlashPlayer>(control);
    player_->SetListener(&window_);
    window_.player = player_.get();
    host_->SetMovieRequests(EchoRequests());
    frame_->Show();
  }

  // What the test movies ask of the hosting window.
  static std::vector<std::wstring> EchoRequests()
  {
    return {L"onApplicationLoaded", L"saveQuiz", L"ask", L"silent", L"nested", L"read", L"probed", L"stored"};
  }

  void TearDown() override
  {
    player_.reset();
    if (frame_) frame_->Destroy();
    ui::testing::PumpUntil([] { return false; }, 50ms);
  }

  // Loads the movie and waits for its first request.
  void Load(const fs::path& movie, const std::wstring& firstRequest = L"onApplicationLoaded")
  {
    player_->LoadMovie(movie.wstring(), 0);
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_.Count(firstRequest) > 0; }, kMovieLoadWait))
        << "the movie never called " << std::string(firstRequest.begin(), firstRequest.end()) << Requests();
  }

  // The requests so far, for a failure's message.
  std::string Requests() const
  {
    std::string text;
    for (const auto& request : window_.requests) text += "\n" + std::string(wxString(request).utf8_str());
    return text;
  }

  std::wstring Call(const std::wstring& request) { return player_->CallFunction(request); }

  // How many of its requests the echo page has had answered.
  std::size_t AnswerCount()
  {
    const auto value = libflashplayer::CFlashRequestParser::ParseReturnValue(Call(CFlashFunction(L"answers").BuildRequest()));
    const auto array = boost::dynamic_pointer_cast<libflashplayer::IArrayType>(value);
    return array ? array->GetCount() : 0;
  }

  // A path, and what the page's bridge.fileUrl answers for it.
  struct FileUrlCase {
    std::string path;
    std::wstring answer;
  };
  template <std::size_t N>
  void ExpectFileUrls(const FileUrlCase (&cases)[N])
  {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      EXPECT_EQ(Call(CFlashFunction(L"fileUrl").BuildRequest(Text(wxString::FromUTF8(c.path).ToStdWstring()))), c.answer);
    }
  }

  static fs::path EchoMovie() { return fs::path(TESSALY_TEST_MOVIES) / "echo.html"; }

  wxFrame* frame_ = nullptr;
  CMovieHost* host_ = nullptr;
  CHostWindow window_;
  std::unique_ptr<libflashplayer::CFlashPlayer> player_;
};

}  // namespace moviehost::testing
