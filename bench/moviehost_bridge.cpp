// The movie host's bridge: 1000 echo calls, and a 5 MB string into the movie and out of it,
// each through CallFunction (the invoke XML, the page's conversions and the return-value XML)
// beside the same functions evaluated raw in a plain web view of the same run.
#include <benchmark/benchmark.h>

#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/webview.h>

#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_player.h>
#include <libflashplayer/flash_xml.h>
#include <moviehost/movie_host.h>
#include <xerces_platform/initializer.h>

namespace {
namespace fs = std::filesystem;
using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;

// Compares calling a page's functions through the movie host with evaluating the same functions
// directly in a second web view. Setup builds one window holding both, loads the movie and waits
// for its first call, then waits until the plain page's script has run. The benchmarks share that
// state through the global pointer, so Setup must finish before they start. All waiting goes
// through Pump, which runs the GLib main loop on the calling thread until a condition holds or a
// deadline passes.
constexpr int kEchoCalls = 1000;
constexpr int kLargeLength = 5 * 1024 * 1024;

void Pump(const std::function<bool()>& done, std::chrono::seconds timeout)
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is tested first, so one that already holds returns at once, without running an
  // event.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) throw std::runtime_error("the page did not answer in time");
    // FALSE makes the iteration return even when no event is pending; a blocking one could sleep
    // past the deadline without it being checked.
    g_main_context_iteration(nullptr, FALSE);
  }
}

class CListener : public libflashplayer::IFlashPlayerListener {
public:
  void OnReadyStateChange(long) override {}
  void OnProgress(long) override {}
  void OnFSCommand(const std::wstring&, const std::wstring&) override {}
  // Any call from the movie counts as the sign that it has loaded; neither the request nor the
  // other events are looked at.
  void OnFlashCall(const std::wstring&) override { loaded = true; }
  void OnEvent800100E0() override {}
  void OnEvent800100E1() override {}
  bool loaded = false;
};

struct CBench {
  wxFrame* frame = nullptr;
  moviehost::CMovieHost* host = nullptr;
  std::unique_ptr<libflashplayer::CFlashPlayer> player;
  CListener listener;
  wxWebView* raw = nullptr;
  // The request carrying the 5 MB string, built once in Setup so that its construction stays out
  // of the timed loop.
  std::wstring largeRequest;
};
CBench* bench = nullptr;

// A script in the plain view, waited for; its result as text.
std::string EvaluateRaw(const std::string& script)
{
  // The evaluation is asynchronous: the callback fills this slot through the user-data pointer,
  // and Pump below waits for its flag.
  struct CSlot {
    bool done = false;
    std::string text;
  } slot;
  auto* view = static_cast<WebKitWebView*>(bench->raw->GetNativeBackend());
  webkit_web_view_evaluate_javascript(
      view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* slot = static_cast<CSlot*>(data);
        // A script that fails gives a null value. The text then stays empty but done is still set,
        // so the caller sees a wrong answer instead of a timeout.
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
          // Both the string and the value belong to the caller, hence the g_free and the unref.
          char* text = jsc_value_to_string(value);
          slot->text = text;
          g_free(text);
          g_object_unref(value);
        }
        slot->done = true;
      },
      &slot);
  Pump([&] { return slot.done; }, std::chrono::seconds(60));
  return slot.text;
}

void Setup()
{
  bench = new CBench;
  bench->frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 300));
  bench->host = moviehost::CreateMovieHost(bench->frame, MOVIEHOST_STAGE_HOST);
  std::shared_ptr<libflashplayer::IFlashControl> control;
  // The checks short-circuit, so the control is created only on a host that exists and queried
  // only once it was created.
  if (!bench->host || bench->host->CreateControl(L"ShockwaveFlash.ShockwaveFlash") != 0 ||
      bench->host->QueryControl(control) != 0)
    throw std::runtime_error("no movie host");
  bench->player = std::make_unique<libflashplayer::CFlashPlayer>(control);
  // The listener is attached before LoadMovie, so that the movie's first call cannot be missed.
  bench->player->SetListener(&bench->listener);
  bench->host->SetMovieRequests({L"onApplicationLoaded"});
  bench->frame->Show();
  bench->player->LoadMovie((fs::path(MOVIEHOST_BENCH_PAGE) / "movie.html").wstring(), 0);
  Pump([] { return bench->listener.loaded; }, std::chrono::seconds(30));

  // The reference: the same functions in a plain page.
  bench->raw = wxWebView::New(bench->frame, wxID_ANY);
  bench->raw->SetPage("<html><head><script>function echo(v) { return v; } function size(t) { return t.length; }"
                      "function make(n) { return 'x'.repeat(n); }</script></head><body></body></html>",
                      "");
  // SetPage returns before the page is loaded. Until its script has run, typeof make gives
  // "undefined", so the question is repeated.
  Pump([] { return EvaluateRaw("typeof make") == "function"; }, std::chrono::seconds(30));

  bench->largeRequest = CFlashFunction(L"size").BuildRequest(CFlashArgument(std::wstring(kLargeLength, L'x')));
}

void BM_BridgeEcho(benchmark::State& state)
{
  const std::wstring request = CFlashFunction(L"echo").BuildRequest(CFlashArgument(std::wstring(L"hello")));
  // One iteration is 1000 calls, so a result in milliseconds reads directly as microseconds per
  // call.
  for (auto _ : state)
    for (int i = 0; i < kEchoCalls; ++i)
      if (bench->player->CallFunction(request) != L"<string>hello</string>") state.SkipWithError("wrong answer");
}
BENCHMARK(BM_BridgeEcho)->Unit(benchmark::kMillisecond);

void BM_RawEcho(benchmark::State& state)
{
  for (auto _ : state)
    for (int i = 0; i < kEchoCalls; ++i)
      if (const auto answer = EvaluateRaw("echo(\"hello\")"); answer != "hello") state.SkipWithError(("wrong answer " + answer).c_str());
}
BENCHMARK(BM_RawEcho)->Unit(benchmark::kMillisecond);

void BM_BridgeLargeIntoMovie(benchmark::State& state)
{
  // The answer expected is the length alone, <number>5242880</number>, so the large string crosses
  // in one direction.
  for (auto _ : state)
    if (bench->player->CallFunction(bench->largeRequest) != L"<number>" + std::to_wstring(kLargeLength) + L"</number>")
      state.SkipWithError("wrong answer");
}
BENCHMARK(BM_BridgeLargeIntoMovie)->Unit(benchmark::kMillisecond);

void BM_RawLargeIntoMovie(benchmark::State& state)
{
  // The script is assembled before the loop, and a run of x needs no escaping inside the quotes.
  const std::string script = "size(\"" + std::string(kLargeLength, 'x') + "\")";
  for (auto _ : state)
    if (EvaluateRaw(script) != std::to_string(kLargeLength)) state.SkipWithError("wrong answer");
}
BENCHMARK(BM_RawLargeIntoMovie)->Unit(benchmark::kMillisecond);

void BM_BridgeLargeOutOfMovie(benchmark::State& state)
{
  CFlashArgument length;
  length.type = CFlashArgument::kInteger;
  length.integerValue = kLargeLength;
  const std::wstring request = CFlashFunction(L"make").BuildRequest(length);
  // The 17 extra characters are the wrapper: 8 for <string> and 9 for </string>. Only the length
  // is checked, not the content.
  for (auto _ : state)
    if (bench->player->CallFunction(request).size() != static_cast<std::size_t>(kLargeLength) + 17)
      state.SkipWithError("wrong answer");
}
BENCHMARK(BM_BridgeLargeOutOfMovie)->Unit(benchmark::kMillisecond);

void BM_RawLargeOutOfMovie(benchmark::State& state)
{
  for (auto _ : state)
    if (EvaluateRaw("make(" + std::to_string(kLargeLength) + ")").size() != static_cast<std::size_t>(kLargeLength))
      state.SkipWithError("wrong answer");
}
BENCHMARK(BM_RawLargeOutOfMovie)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  const xerces_platform::CInitializer xerces;
  // wxWidgets gets an argument list of its own, so it never meets the benchmark flags in the real
  // one.
  int wxArgc = 1;
  char name[] = "bench_moviehost_bridge";
  char* wxArgv[] = {name, nullptr};
  // The application object must be set before wxEntryStart, which otherwise would have to create
  // one itself.
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
    fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  Setup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The player is released first, while the frame and the host created for it still exist;
  // wxWidgets itself is shut down last.
  bench->player.reset();
  bench->frame->Destroy();
  wxEntryCleanup();
  return 0;
}
