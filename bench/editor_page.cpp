// The editor page with a quiz of 500 slides and 200 pictures open in the real editor window
// (the movie host playing the installed page, the quiz opened through the window): the time
// from a click on another slide in the list, from Add, and from a key typed into an answer
// field, to the next frame drawn after the page handled it, measured in the page with
// performance.now(). The reference is the same operation on a 5-slide quiz in the same run;
// it prints each median beside the goal of 50 ms, and the ratios. Run it under xvfb-run.
//
//   bench_editor_page [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <webkit2/webkit2.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "bench_quiz.h"
#include "editor/edit_quiz_wnd.h"
#include "editor/wx_edit_quiz_wnd_view.h"
#include "fake_path_settings.h"
#include "libLumbrel/core.h"
#include "libLumbrel/temp_base_folder.h"
#include "libflashplayer/flash_xml.h"
#include "page_script.h"
#include "publish/path_settings.h"
#include "publish/settings_standalone.h"
#include "ratio_reporter.h"
#include "ui/wx_ui.h"
#include "xerces_platform/initializer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kGoalMs = 50;
constexpr std::size_t kSmallSlides = 5;

void Pump(const std::function<bool()>& done, std::chrono::milliseconds timeout, const char* what)
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      throw std::runtime_error(std::string("the editor did not ") + what + " in time");
    g_main_context_iteration(nullptr, FALSE);
  }
}

// The editor window, noting the page's start.
class CBenchWindow : public CEditQuizWndFree {
public:
  using CEditQuizWndFree::CEditQuizWndFree;
  bool loaded = false;

  void OnFlashCall(const std::wstring& request) override
  {
    try {
      if (libflashplayer::CFlashRequestParser::ParseRequest(request)->GetFunctionName() == L"OnApplicationLoaded")
        loaded = true;
    } catch (...) {
    }
    CEditQuizWndFree::OnFlashCall(request);
  }
};

struct CSession {
  fs::path folder;
  fs::path quizzes[2];
  std::size_t open = 0;
  editor_test::CFakePathSettings paths;
  std::unique_ptr<publish::CScopedPathSettings> scopedPaths;
  std::unique_ptr<publish::CSettingsStandalone> settings;
  libLumbrel::CCore core;
  CEditWndInfo info;
  wxFrame* frame = nullptr;
  std::unique_ptr<CWxEditQuizWndView> view;
  std::unique_ptr<CBenchWindow> window;
  WebKitWebView* web = nullptr;
};
CSession* g_session = nullptr;

std::string Page(const std::string& body) { return editor_test::RunInPage(g_session->web, body); }

// Opens the quiz of that many slides through the window unless it is open already.
void OpenQuiz(std::size_t slides)
{
  CSession& s = *g_session;
  if (s.open == slides)
    return;
  const fs::path& file = s.quizzes[slides == kSmallSlides ? 0 : 1];
  if (!s.window->OpenQuizByPath(file.wstring()))
    throw std::runtime_error("the quiz did not open");
  Pump([&] { return Page("return document.querySelectorAll('#slides li').length;") == std::to_string(slides); }, 60s,
       "show the quiz's slides");
  s.open = slides;
}

// The milliseconds the page's own handler of the last operation took, before the frame.
double g_handledMs = 0;

// Runs `prepare` (untimed, it may return an object the action gets as `it`), then the action,
// and answers the milliseconds from the action's start to the next frame drawn after it: a
// message posted from the frame's animation callback runs once that frame has been laid out
// and painted.
double TimeInPage(const std::string& prepare, const std::string& action)
{
  Page("window.__benchTime = null; const it = (function () {" + prepare +
       "})(); const start = performance.now(); (function (it) {" + action +
       "})(it); window.__benchHandled = performance.now() - start; requestAnimationFrame(() => { const channel = new MessageChannel(); "
       "channel.port1.onmessage = () => { window.__benchTime = performance.now() - start; }; "
       "channel.port2.postMessage(0); }); return 'ok';");
  std::string time;
  Pump([&] { return (time = Page("return window.__benchTime;")) != "null"; }, 30s, "draw a frame");
  g_handledMs = std::stod(Page("return window.__benchHandled;"));
  return std::stod(time);
}

// Another slide, far from the current one, clicked in the list.
double SelectSlide(std::size_t slides, std::size_t round)
{
  const std::size_t index = round % 2 == 0 ? slides / 2 : slides - 1;
  return TimeInPage("return document.querySelectorAll('#slides li')[" + std::to_string(index) + "];",
                    "it.dispatchEvent(new MouseEvent('click', {bubbles: true}));");
}

// Add after the current slide; the new slide goes again untimed, so the quiz keeps its size.
double AddSlide(std::size_t slides, std::size_t)
{
  const double ms = TimeInPage("return document.getElementById('add');", "it.click();");
  const double handled = g_handledMs;
  // The Delete drawn and the page idle again, as an author sees it before the next click.
  TimeInPage("return null;", "document.getElementById('delete').click();");
  Page("window.__benchIdle = false; setTimeout(() => { window.__benchIdle = true; }, 0); return 'ok';");
  Pump([&] { return Page("return window.__benchIdle;") == "true"; }, 30s, "become idle");
  g_handledMs = handled;
  if (Page("return document.querySelectorAll('#slides li').length;") != std::to_string(slides))
    throw std::runtime_error("Add and Delete did not leave the quiz as it was");
  return ms;
}

// One character typed at the end of the first answer of a multiple-choice slide.
double TypeInAnswer(std::size_t, std::size_t)
{
  static const char* const kAnswer = "#form label.field.text[data-path='multipleChoiceQuestion/answers/answer'] textarea";
  if (Page(std::string("return !!document.querySelector(\"") + kAnswer + "\");") != "true") {
    // The multiple-choice slide nearest the middle of the list becomes the current one.
    const std::string found = Page(
        "const items = Array.from(document.querySelectorAll('#slides li'));"
        "const kinds = items.map((li) => li.querySelector('.kind').textContent);"
        "const middle = Math.floor(items.length / 2);"
        "for (let d = 0; d < items.length; ++d) for (const i of [middle + d, middle - d])"
        "  if (kinds[i] === 'Multiple Choice') { items[i].dispatchEvent(new MouseEvent('click', {bubbles: true})); return i; }"
        "return -1;");
    if (found == "-1" || Page(std::string("return !!document.querySelector(\"") + kAnswer + "\");") != "true")
      throw std::runtime_error("no multiple-choice slide with an answer field");
  }
  return TimeInPage(std::string("const area = document.querySelector(\"") + kAnswer +
                        "\"); area.focus(); return area;",
                    "it.setRangeText('x', it.value.length, it.value.length, 'end');"
                    "it.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertText', data: 'x'}));");
}

void Measure(benchmark::State& state, std::size_t slides, double (*operation)(std::size_t, std::size_t))
{
  try {
    OpenQuiz(slides);
    std::size_t round = 0;
    double handled = 0;
    for (auto _ : state) {
      state.SetIterationTime(operation(slides, round++) / 1000.0);
      handled += g_handledMs;
    }
    // The share of the page's own handler, the rest being the frame's layout and paint.
    state.counters["handler_ms"] = handled / static_cast<double>(round);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void Setup(CSession& s)
{
  const fs::path install = s.folder / "install";
  fs::create_directories(install / "movies");
  fs::copy(fs::path(EDITOR_PAGE_SOURCE), install / "movies" / "Lumbrel", fs::copy_options::recursive);
  fs::copy(fs::path(DIALOG_SHELL_SOURCE), install / "movies" / "DialogShell", fs::copy_options::recursive);
  std::ofstream(install / "movies" / "quizplayer_preview.swf", std::ios::binary) << "FWS";
  fs::create_directories(s.folder / "temp");
  fs::permissions(s.folder / "temp", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(s.folder / "small");
  fs::create_directories(s.folder / "large");
  s.quizzes[0] = bench::BuildBenchQuiz(s.folder / "small", kSmallSlides).file;
  s.quizzes[1] = bench::BuildBenchQuiz(s.folder / "large").file;

  s.paths.installation = install.wstring();
  s.paths.temp = (s.folder / "temp").wstring() + L"/";
  s.scopedPaths = std::make_unique<publish::CScopedPathSettings>(s.paths);
  s.settings = std::make_unique<publish::CSettingsStandalone>();
  s.frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(40, 40), wxSize(900, 640));
  s.view = std::make_unique<CWxEditQuizWndView>(s.frame, MOVIEHOST_STAGE_HOST);
  s.window = std::make_unique<CBenchWindow>(nullptr, s.settings.get());
  s.window->SetEditWndInfo(&s.info);
  s.window->SetCore(&s.core);
  s.frame->Show();
  if (!s.window->Create(s.view.get()))
    throw std::runtime_error("the editor window did not start (" + std::to_string(s.info.GetResult()) + ")");
  s.window->LoadI18n(LANGUAGE_FILE);
  Pump([&] { return s.window->loaded; }, 60s, "report its start");
  s.web = editor_test::FindWebView(s.view->GetPanel()->GetHandle());
  if (!s.web)
    throw std::runtime_error("no web view in the editor window");
}

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  const fs::path folder = fs::temp_directory_path() / ("editor-page-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // The window's recent-file list and settings go into scratch hives, not the user's.
  setenv("TESSALY_USER_HIVE", (folder / "user.hive").c_str(), 1);
  setenv("TESSALY_MACHINE_HIVE", (folder / "machine.hive").c_str(), 1);
  fs::create_directories(folder / "base");
  libLumbrel::TempBaseFolder() = (folder / "base").wstring();
  const xerces_platform::CInitializer xerces;
  int wxArgc = 1;
  char name[] = "bench_editor_page";
  char* wxArgv[] = {name, nullptr};
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "bench_editor_page: no display: run it under xvfb-run\n");
    return 1;
  }
  int status = 0;
  {
    ui::CWxUiLayer ui;
    auto session = std::make_unique<CSession>();
    session->folder = folder;
    g_session = session.get();
    try {
      Setup(*session);
      struct COperation {
        const char* name;
        double (*run)(std::size_t, std::size_t);
      };
      const COperation operations[] = {{"SelectSlide", SelectSlide}, {"AddSlide", AddSlide}, {"TypeInAnswer", TypeInAnswer}};
      for (const std::size_t slides : {kSmallSlides, bench::kSlides})
        for (const COperation& op : operations)
          benchmark::RegisterBenchmark((std::string("BM_") + op.name + "_" + std::to_string(slides)).c_str(),
                                       [op, slides](benchmark::State& state) { Measure(state, slides, op.run); })
              ->UseManualTime()
              ->Unit(benchmark::kMillisecond)
              ->Repetitions(5)
              ->ReportAggregatesOnly(true);
      bench::CRatioReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      for (const COperation& op : operations) {
        const std::string large = std::string("BM_") + op.name + "_" + std::to_string(bench::kSlides);
        const std::string small = std::string("BM_") + op.name + "_" + std::to_string(kSmallSlides);
        const double ms = reporter.Time(large);
        if (ms >= 0)
          std::printf("%s on %zu slides: median %.1f ms, goal %.0f ms: %s\n", op.name, bench::kSlides, ms, kGoalMs,
                      ms <= kGoalMs ? "met" : "missed");
        reporter.PrintRatio(large, small, (std::string(op.name) + " 500 slides / 5 slides").c_str());
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_editor_page: %s\n", e.what());
      status = 1;
    }
    if (session->window)
      session->window->Destroy();
    session->window.reset();
    session->view.reset();
    if (session->frame)
      session->frame->Destroy();
    g_session = nullptr;
  }
  benchmark::Shutdown();
  wxEntryCleanup();
  fs::remove_all(folder);
  return status;
}
