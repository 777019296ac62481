// Publishing the 500-slide, 200-picture quiz as a ZIP (AS2 through VlocSvr and the stand-in
// engine, the media server, the page and the archive) beside, in the same run, the core's
// GenerateFlashQuizResources alone and `zip -9 -r` of the unzipped output folder; and its web
// publish (movie and page) as the publish dialog's OK runs it: through the progress manager
// and the progress dialog's rules, every report moving the bars and the event pump asked for
// the author's clicks. Beside them the floor stages of the same publish: the engine's own
// compile, in this process, of the very descriptions the publish sent it (kept by a publish in
// debug mode), the pictures those descriptions name decoded and re-encoded directly with the
// same settings, and `zip -9 -r` of the output. It prints the ratios of the wall times at the
// end, and the publish against the sum of the floor stages. The servers are registered in
// scratch hives.
//
//   bench_publish_zip [Google Benchmark flags]

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_quiz.h"
#include "image/codecs.h"
#include "kmtutils/reg_key.h"
#include "kmtutils/paths.h"
#include "kmtutils/unicode.h"
#include "libi18n/global_translator.h"
#include "libi18n/message_translator.h"
#include "libLumbrel/compression_settings.h"
#include "libLumbrel/core.h"
#include "libLumbrel/temp_base_folder.h"
#include "movie_compiler.h"
#include "publish/progress_dialog.h"
#include "publish/publish_progress_manager.h"
#include "publish/publisher.h"
#include "publish/settings_keys.h"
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

// A picture as the resources movie names it: its bytes and the quality the engine stores it
// at (0: lossless).
struct CPicture {
  std::vector<unsigned char> bytes;
  int jpegQuality = 0;
};

struct CBench {
  fs::path root;
  // The descriptions the publish sent the engine: the resources movie, then the quiz movie
  // that embeds it.
  std::vector<std::string> descriptions;
  std::vector<CPicture> pictures;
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

bool Publish(bool zip, const std::wstring& name)
{
  publish::ISettingsStandalone& settings = *g_bench.settings;
  settings.GetOutputSettings().SetZipFiles(zip);
  settings.GetQuizSpecificSettings().SetFileName(name);
  publish_e2e::CNoProgress progress;
  ui::CFakeMessageBox box;
  ui::CScopedMessageBox scopedBox(box);
  publish::CPublisher publisher(&settings, g_bench.core, &progress);
  publisher.Publish(nullptr, nullptr, nullptr);
  bool failed = ShowedError(box);
  const fs::path output = g_bench.root / "Out" / name / (zip ? name + L".zip" : std::wstring());
  if (!failed && !fs::exists(output)) {
    std::fprintf(stderr, "bench_publish_zip: the publish made no %s\n", output.c_str());
    failed = true;
  }
  return !failed;
}

void BM_PublishZip(benchmark::State& state)
{
  for (auto _ : state)
    if (!Publish(true, L"zipped")) {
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

// The engine's own compile of the descriptions the publish sent it, in this process, as the
// server's engine reads them (resources from the description's folder, no error ignored).
void BM_EngineCompile(benchmark::State& state)
{
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& description : g_bench.descriptions) {
      const velloc::Bytes swf = velloc::CompileDescriptionFile(description, "", velloc::ReadOptions{});
      bytes += swf.size();
      benchmark::DoNotOptimize(swf.data());
    }
  }
  state.counters["swf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EngineCompile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The pictures decoded and stored as the engine stores them, by the codecs directly: JPEG
// through libjpeg-turbo at the description's quality, lossless as zlib-packed pixels.
void BM_PicturesReencoded(benchmark::State& state)
{
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const CPicture& picture : g_bench.pictures) {
      const image::Bitmap bitmap = image::Decode(picture.bytes);
      if (picture.jpegQuality > 0) {
        bytes += image::EncodeJpeg(bitmap, static_cast<std::uint32_t>(picture.jpegQuality)).size();
        continue;
      }
      const uLong size = static_cast<uLong>(bitmap.stride() * static_cast<std::size_t>(bitmap.height()));
      std::vector<unsigned char> packed(compressBound(size));
      uLongf packedSize = static_cast<uLongf>(packed.size());
      compress2(packed.data(), &packedSize, bitmap.data(), size, Z_DEFAULT_COMPRESSION);
      bytes += packedSize;
    }
  }
  state.counters["pictures"] = static_cast<double>(g_bench.pictures.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PicturesReencoded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::string ReadText(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The one file of that name in a kept work folder (whose name starts with `folder`) under the
// temporary folder.
fs::path FindKept(const fs::path& temp, const std::string& folder, const std::string& name)
{
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp))
    if (entry.path().filename() == name && entry.path().parent_path().filename().string().rfind(folder, 0) == 0)
      found.push_back(entry.path());
  if (found.size() != 1)
    throw std::runtime_error("the debug publish kept " + std::to_string(found.size()) + " " + name + " files, not one");
  return found.front();
}

// The pictures of the resources description, each with the quality it asks the engine for.
std::vector<CPicture> ReadPictures(const fs::path& description)
{
  static const std::regex element("<image\\b[^>]*>");
  static const std::regex source("\\bsrc=\"([^\"]*)\"");
  static const std::regex quality("\\bjpegQuality=\"([0-9]+)\"");
  const std::string xml = ReadText(description);
  std::vector<CPicture> pictures;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    std::smatch src, q;
    if (!std::regex_search(tag, src, source)) continue;
    const fs::path file = description.parent_path() / src[1].str();
    const std::string bytes = ReadText(file);
    if (bytes.empty()) throw std::runtime_error("the kept picture " + file.string() + " is empty or missing");
    pictures.push_back({{bytes.begin(), bytes.end()}, std::regex_search(tag, q, quality) ? std::stoi(q[1].str()) : 0});
  }
  return pictures;
}

// Sets or clears the machine's debug flag, which keeps a publish's work folders.
void SetDebugMode(bool on)
{
  kmtutils::reg_key machine;
  if (machine.Create(kmtutils::HKEY_LOCAL_MACHINE, publish::GetAppRegistryKey(), kmtutils::KEY_ALL_ACCESS) != 0)
    throw std::runtime_error("cannot write the scratch machine hive");
  machine.SetDwordValue(on ? 1 : 0, L"DebugMode");
}

// The output settings every publish of the run shares.
void Configure(publish::CSettingsStandalone& settings)
{
  settings.GetDestinationSettings().SetOutputFolder((g_bench.root / "Out").wstring());
  settings.GetOutputSettings().SetFlashVersion(8);
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
}

// Publishes once with the work folders kept, and takes from them the descriptions the engine
// compiled and the pictures they name; the kept folders stay for the reference.
void CaptureFloorInputs()
{
  SetDebugMode(true);
  publish::CSettingsStandalone capture;
  capture.Load();
  SetDebugMode(false);
  if (!capture.IsDebugMode()) throw std::runtime_error("the publish settings did not take the debug flag");
  Configure(capture);
  publish::CSettingsStandalone* previous = g_bench.settings;
  g_bench.settings = &capture;
  const bool published = Publish(false, L"capture");
  g_bench.settings = previous;
  if (!published) throw std::runtime_error("the debug publish showed an error");
  const fs::path resources = FindKept(g_bench.root / "temp", "resources", "quizmovie.xml");
  g_bench.descriptions = {resources.string(), FindKept(g_bench.root / "temp", "Convert", "quiz.xml").string()};
  g_bench.pictures = ReadPictures(resources);
  if (g_bench.pictures.size() != static_cast<std::size_t>(bench::kPictures))
    throw std::runtime_error("the resources movie names " + std::to_string(g_bench.pictures.size()) + " pictures, not " +
                             std::to_string(bench::kPictures));
}

// "label: ratio" of a benchmark's wall time to the sum of the floor stages' times.
void PrintFloorRatio(const bench::CRatioReporter& reporter, const std::string& ours,
                     const std::vector<std::string>& stages, const char* label)
{
  double sum = 0;
  for (const std::string& stage : stages) {
    const double time = reporter.Time(stage);
    if (time < 0) {
      std::printf("%s: no ratio, %s did not run\n", label, stage.c_str());
      return;
    }
    std::printf("  %s: %.0f ms\n", stage.c_str(), time);
    sum += time;
  }
  const double time = reporter.Time(ours);
  if (time < 0 || sum <= 0) {
    std::printf("%s: no ratio, %s did not run\n", label, ours.c_str());
    return;
  }
  std::printf("  sum of the floor stages: %.0f ms\n  %s: %.0f ms\n%s: %.2f\n", sum, ours.c_str(), time, label,
              time / sum);
}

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
    g_bench.settings = &settings;
    Configure(settings);
    libLumbrel::CCore core;
    core.OpenQuiz(g_bench.quiz.file.wstring());
    ui::CFakeOpener opener;
    ui::IOpener* previous = ui::Install(&opener);
    g_bench.core = &core;
    // The unzipped output that the reference archives.
    if (!Publish(false, L"folder")) throw std::runtime_error("the folder publish showed an error");
    CaptureFloorInputs();
    bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* reference : {"BM_GenerateFlashQuizResources", "BM_Zip9"})
      reporter.PrintRatio("BM_PublishZip", reference, ("publish with ZIP / " + std::string(reference)).c_str());
    for (const char* reference : {"BM_PublishZip", "BM_GenerateFlashQuizResources"})
      reporter.PrintRatio("BM_PublishWebThroughTheProgressDialog", reference,
                          ("web publish through the progress dialog / " + std::string(reference)).c_str());
    // The engine's compile stores the pictures too, so the sum counts their coding twice; the
    // engine and the archive alone are the stricter floor.
    std::printf("floor stages of the publish with ZIP:\n");
    PrintFloorRatio(reporter, "BM_PublishZip", {"BM_EngineCompile", "BM_PicturesReencoded", "BM_Zip9"},
                    "publish with ZIP / sum of the floor stages");
    PrintFloorRatio(reporter, "BM_PublishZip", {"BM_EngineCompile", "BM_Zip9"},
                    "publish with ZIP / (engine compile + zip -9)");
    std::printf("floor stages of the web publish (no archive):\n");
    PrintFloorRatio(reporter, "BM_PublishWebThroughTheProgressDialog", {"BM_EngineCompile", "BM_PicturesReencoded"},
                    "web publish through the progress dialog / sum of the floor stages");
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
