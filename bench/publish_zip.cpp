// Publishing the 500-slide, 200-picture quiz as a ZIP (AS2 through VlocSvr and the stand-in
// engine, the media server, the page and the archive) beside, in the same run, the core's
// GenerateFlashQuizResources alone and `zip -9 -r` of the unzipped output folder; and its web
// publish (movie and page) as the publish dialog's OK runs it: through the progress manager
// and the progress dialog's rules, every report moving the bars and the event pump asked for
// the author's clicks. It prints the ratios of the wall times at the end. The servers are
// registered in scratch hives.
//
//   bench_publish_zip [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench_quiz.h"
#include "kmtutils/paths.h"
#include "kmtutils/unicode.h"
#include "libi18n/global_translator.h"
#include "libi18n/message_translator.h"
#include "libLumbrel/compression_settings.h"
#include "libLumbrel/core.h"
#include "libLumbrel/temp_base_folder.h"
#include "publish/progress_dialog.h"
#include "publish/publish_progress_manager.h"
#include "publish/publisher.h"
#include "publish/settings_standalone.h"
#include "publish_install.h"
#include "ui/event_pump.h"
#include "ratio_reporter.h"
#include "ui/fake_message_box.h"
#include "ui/message_box.h"
#include "ui/opener.h"
#include "win32/constants.h"
#include "xerces_platform/initializer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct CBench {
  fs::path root;
  bench::CBenchQuiz quiz;
  publish::CSettingsStandalone* settings = nullptr;
  libLumbrel::CCore* core = nullptr;
};
CBench g_bench;

// Only an error box fails a run; a warning after a finished publish (the quiz holds a
// character no installed font has) does not. Each box is shown once, as the author reads it.
bool ShowedError(const ui::CFakeMessageBox& box)
{
  static std::set<std::wstring> shown;
  bool failed = false;
  for (const ui::MessageBoxCall& call : box.Calls()) {
    const bool error = (call.type & win32::MB_ICONMASK) == win32::MB_ICONERROR;
    failed = failed || error;
    if (shown.insert(call.text).second)
      std::fprintf(stderr, "bench_publish_zip: %s box: %s\n", error ? "error" : "warning",
                   kmtutils::EncodeUtf8(call.text).c_str());
  }
  return failed;
}

bool Publish(bool zip)
{
  publish::ISettingsStandalone& settings = *g_bench.settings;
  settings.GetOutputSettings().SetZipFiles(zip);
  settings.GetQuizSpecificSettings().SetFileName(zip ? L"zipped" : L"folder");
  publish_e2e::CNoProgress progress;
  ui::CFakeMessageBox box;
  ui::CScopedMessageBox scopedBox(box);
  publish::CPublisher publisher(&settings, g_bench.core, &progress);
  publisher.Publish(nullptr, nullptr, nullptr);
  bool failed = ShowedError(box);
  const fs::path output = g_bench.root / "Out" / (zip ? "zipped/zipped.zip" : "folder");
  if (!failed && !fs::exists(output)) {
    std::fprintf(stderr, "bench_publish_zip: the publish made no %s\n", output.c_str());
    failed = true;
  }
  return !failed;
}

void BM_PublishZip(benchmark::State& state)
{
  for (auto _ : state)
    if (!Publish(true)) {
      state.SkipWithError("the publish showed an error");
      break;
    }
  state.counters["zip_bytes"] = static_cast<double>(fs::file_size(g_bench.root / "Out/zipped/zipped.zip"));
}
BENCHMARK(BM_PublishZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The progress dialog's window as the rules drive it, counting what it is asked to show.
class CCountingView : public publish::IProgressDlgView {
public:
  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(this); }
  void CentreOnDesktop() override {}
  std::wstring GetControlText(int) override { return text_; }
  void SetControlText(int, const std::wstring& text) override { text_ = text; }
  void SetBarRange(int, int) override {}
  void SetBarPosition(int, int) override { ++moves; }
  void ShowControl(int, bool) override {}
  void EnableControl(int, bool) override {}
  void EndDialog(int) override { ended = true; }
  long moves = 0;
  bool ended = false;

private:
  std::wstring text_;
};

// An event pump with no window system behind it: asked, it finds nothing to dispatch.
class CIdlePump : public ui::IEventPump {
public:
  void PumpPending(ui::HWND) override { ++pumps; }
  long pumps = 0;
};

void BM_PublishWebThroughTheProgressDialog(benchmark::State& state)
{
  publish::ISettingsStandalone& settings = *g_bench.settings;
  settings.GetOutputSettings().SetZipFiles(false);
  settings.GetQuizSpecificSettings().SetFileName(L"dialog");
  CIdlePump pump;
  ui::IEventPump* previous = ui::Install(&pump);
  long moves = 0;
  for (auto _ : state) {
    ui::CFakeMessageBox box;
    ui::CScopedMessageBox scopedBox(box);
    publish::CProgressManager manager(&settings, g_bench.core);
    publish::CProgressDlg dialog(manager);
    CCountingView view;
    dialog.OnInitDialog(view);
    manager.Start(&dialog);
    moves = view.moves;
    if (!view.ended || ShowedError(box)) {
      state.SkipWithError("the publish did not end cleanly");
      break;
    }
  }
  ui::Install(previous);
  state.counters["bar_moves"] = static_cast<double>(moves);
  state.counters["pumps"] = static_cast<double>(pump.pumps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PublishWebThroughTheProgressDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GenerateFlashQuizResources(benchmark::State& state)
{
  libLumbrel::CCompressionSettings compression;
  const fs::path output = g_bench.root / "resources" / "quiz.swf";
  fs::create_directories(output.parent_path());
  for (auto _ : state)
    g_bench.core->GetCurrentQuiz().GenerateFlashQuizResources(output.wstring(), compression, nullptr, nullptr, false);
}
BENCHMARK(BM_GenerateFlashQuizResources)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Zip9(benchmark::State& state)
{
  const fs::path folder = g_bench.root / "Out/folder";
  const fs::path archive = g_bench.root / "reference.zip";
  for (auto _ : state) {
    fs::remove(archive);
    std::vector<std::string> argv = {"/usr/bin/zip", "-9", "-r", "-q", archive.string(), "."};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int status = -1;
    const bool ran = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ran) {
      state.SkipWithError("zip failed");
      break;
    }
  }
  state.counters["zip_bytes"] = static_cast<double>(fs::file_size(archive));
}
BENCHMARK(BM_Zip9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);


}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  xerces_platform::CInitializer xerces;
  g_bench.root = fs::temp_directory_path() / ("publish-zip-bench-" + std::to_string(getpid()));
  int status = 0;
  try {
    fs::create_directories(g_bench.root);
    // The author's words in what the publish shows.
    libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_LANGUAGE_FILE));
    // The servers are registered in hives of this run only, never in the user's.
    setenv("TESSALY_USER_HIVE", (g_bench.root / "user.db").c_str(), 1);
    setenv("TESSALY_MACHINE_HIVE", (g_bench.root / "machine.db").c_str(), 1);
    g_bench.quiz = bench::BuildBenchQuiz(g_bench.root);
    publish_e2e::InstallForPublishing(g_bench.root, publish_e2e::kAllKindsSkinModule);
    libLumbrel::TempBaseFolder() = (g_bench.root / "temp").wstring();
    publish_e2e::CInstallPaths paths(g_bench.root);
    publish::CScopedPathSettings scopedPaths(paths);
    publish::CSettingsStandalone settings;
    settings.GetDestinationSettings().SetOutputFolder((g_bench.root / "Out").wstring());
    settings.GetOutputSettings().SetFlashVersion(8);
    settings.GetOutputSettings().SetGenerateHtmlFile(true);
    libLumbrel::CCore core;
    core.OpenQuiz(g_bench.quiz.file.wstring());
    ui::CFakeOpener opener;
    ui::IOpener* previous = ui::Install(&opener);
    g_bench.settings = &settings;
    g_bench.core = &core;
    // The unzipped output that the reference archives.
    if (!Publish(false)) throw std::runtime_error("the folder publish showed an error");
    bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* reference : {"BM_GenerateFlashQuizResources", "BM_Zip9"})
      reporter.PrintRatio("BM_PublishZip", reference, ("publish with ZIP / " + std::string(reference)).c_str());
    for (const char* reference : {"BM_PublishZip", "BM_GenerateFlashQuizResources"})
      reporter.PrintRatio("BM_PublishWebThroughTheProgressDialog", reference,
                          ("web publish through the progress dialog / " + std::string(reference)).c_str());
    ui::Install(previous);
    libi18n::SetGlobalTranslator({});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_publish_zip: %s\n", e.what());
    status = 1;
  }
  benchmark::Shutdown();
  fs::remove_all(g_bench.root);
  return status;
}
