// Copies questions through the desktop clipboard as a second instance would, then keeps
// serving the clipboard until it is stopped (at most a minute).
// Usage: quiz_clipboard_copier <work folder> <id>=<file>...
// Prints "copied 1" or "copied 0" once the copy is done.

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdio>
#include <memory>

#include <libflashplayer/flash_player.h>
#include <libflashplayer/scripted_movie.h>
#include <ui/wx_ui.h>
#include <xerces_platform/initializer.h>

#include "mainframe/quiz_clipboard.h"

// Not in an unnamed namespace: the toolkit's macro below defines an accessor of the class that
// nothing calls, which clang reports as unused when the class is file-local.
class CCopierApp : public wxApp {
public:
  bool OnInit() override
  {
    if (argc < 2)
      return false;
    layer_ = std::make_unique<ui::CWxUiLayer>();
    movie_ = libflashplayer::CScriptedMovie::Create();
    clipboard_.SetWorkFolder(argv[1].ToStdWstring());
    clipboard_.Initialize(nullptr, std::make_shared<libflashplayer::CFlashPlayer>(movie_));
    mainframe::ResourceMap resources;
    for (int i = 2; i < argc; ++i) {
      const std::wstring pair = argv[i].ToStdWstring();
      const std::size_t equals = pair.find(L'=');
      if (equals != std::wstring::npos)
        resources[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    clipboard_.CopyQuestions(L"<questions><question id=\"q1\">Pick the red one &amp; more</question></questions>",
                             resources);
    bool copied = false;
    for (const auto& record : movie_->Record().calls) {
      if (record.call && record.call->GetFunctionName() == L"QuestionsCopyComplete")
        copied = record.call->GetBooleanArgument(0);
    }
    std::printf("copied %d\n", copied ? 1 : 0);
    std::fflush(stdout);
    stop_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ExitMainLoop(); });
    stop_.StartOnce(60000);
    return true;
  }

  int OnExit() override
  {
    clipboard_.Shutdown();
    layer_.reset();
    return wxApp::OnExit();
  }

private:
  xerces_platform::CInitializer xerces_;
  std::unique_ptr<ui::CWxUiLayer> layer_;
  std::shared_ptr<libflashplayer::CScriptedMovie> movie_;
  mainframe::CQuizClipboard clipboard_;
  wxTimer stop_;
};

wxIMPLEMENT_APP(CCopierApp);
