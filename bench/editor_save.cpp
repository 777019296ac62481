// The editor's Save of a quiz of 500 slides and 200 pictures, the whole way the program takes
// it (the editor window over a movie that answers the quiz XML: quiz.xml, properties.xml and
// settings.xml written into the work folder, the archive packed, the user's file replaced),
// beside `zip -6 -r` of the same work folder in the same run. It prints the ratio of the two
// wall times, and the sizes of both archives.
//
//   bench_editor_save [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_quiz.h"
#include "editor/edit_quiz_wnd.h"
#include "fake_path_settings.h"
#include "scripted_editor_view.h"
#include "kmtutils/encoding.h"
#include "libLumbrel/core.h"
#include "libLumbrel/temp_base_folder.h"
#include "libLumbrel/text_files.h"
#include "publish/path_settings.h"
#include "publish/settings_standalone.h"
#include "ratio_reporter.h"
#include "run_program.h"
#include "ui/fake_message_box.h"
#include "xerces_platform/initializer.h"

namespace {

namespace fs = std::filesystem;
// A SWF 8 header of a 550 x 400 stage and one End tag: what the window needs of its movies.
std::string StubSwf()
{
  return std::string("FWS\x08\x17\x00\x00\x00\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x18\x01\x00\x00\x00", 23);
}

struct CEditorSession {
  fs::path folder;
  fs::path target;
  fs::path zipOutput;
  editor_test::CFakePathSettings paths;
  std::unique_ptr<publish::CScopedPathSettings> scopedPaths;
  ui::CFakeMessageBox boxes;
  std::unique_ptr<ui::CScopedMessageBox> scopedBoxes;
  // Made once the path settings above are in place, which it reads when made.
  std::unique_ptr<publish::CSettingsStandalone> settings;
  libLumbrel::CCore core;
  CEditWndInfo info;
  editor_test::CScriptedEditorView view;
  std::unique_ptr<CEditQuizWndFree> window;
};

CEditorSession* g_session = nullptr;

void BM_EditorSave(benchmark::State& state)
{
  CEditorSession& s = *g_session;
  for (auto _ : state) {
    if (!s.window->SaveCurrentQuiz()) {
      state.SkipWithError("the editor's save failed");
      break;
    }
  }
}
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files as one archive at zip's default level; the old archive goes first, since
// zip would otherwise update it.
void BM_Zip6(benchmark::State& state)
{
  CEditorSession& s = *g_session;
  const std::string work = kmtutils::WStringToUtf8(s.window->GetWorkFolder());
  for (auto _ : state) {
    fs::remove(s.zipOutput);
    if (bench::RunProgram({"zip", "-6", "-r", "-q", s.zipOutput.string(), "."}, {}, work) != 0) {
      state.SkipWithError("zip failed");
      break;
    }
  }
}
BENCHMARK(BM_Zip6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor window with the bench quiz open, as the program has it after the author opened it.
void OpenEditor(CEditorSession& s, const bench::CBenchQuiz& quiz)
{
  const fs::path install = s.folder / "install";
  fs::create_directories(install / "movies" / "DialogShell");
  std::ofstream(install / "movies" / "Lumbrel.swf", std::ios::binary) << StubSwf();
  std::ofstream(install / "movies" / "quizplayer_preview.swf", std::ios::binary) << StubSwf();
  std::ofstream(install / "movies" / "DialogShell" / "DialogShell.html") << "<html></html>";
  fs::create_directories(s.folder / "temp");
  fs::permissions(s.folder / "temp", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(s.folder / "user");
  s.target = s.folder / "user" / "large.quiz";
  s.zipOutput = s.folder / "user" / "large.zip";
  fs::copy_file(quiz.file, s.target, fs::copy_options::overwrite_existing);

  s.paths.installation = install.wstring();
  s.paths.temp = (s.folder / "temp").wstring() + L"/";
  s.scopedPaths = std::make_unique<publish::CScopedPathSettings>(s.paths);
  s.scopedBoxes = std::make_unique<ui::CScopedMessageBox>(s.boxes);
  s.settings = std::make_unique<publish::CSettingsStandalone>();
  s.window = std::make_unique<CEditQuizWndFree>(nullptr, s.settings.get());
  s.window->SetEditWndInfo(&s.info);
  s.window->SetCore(&s.core);
  if (!s.window->Create(&s.view))
    throw std::runtime_error("the editor window did not start (" + std::to_string(s.info.GetResult()) + ")");
  if (!s.window->OpenQuizByPath(s.target.wstring()))
    throw std::runtime_error("the quiz did not open");
  const std::wstring text = libLumbrel::ReadTextFile(s.window->GetWorkFolder() + L"quiz.xml");
  if (text.empty())
    throw std::runtime_error("the work folder has no quiz.xml");
  s.view.movie->Answer(L"ValidateQuiz", editor_test::ScriptedNumber(1));
  s.view.movie->Answer(L"GetQuizXml", editor_test::ScriptedText(text));
}

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);

  const fs::path folder = fs::temp_directory_path() / ("editor-save-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // The recent-file list a save updates goes into scratch hives, not the user's.
  setenv("TESSALY_USER_HIVE", (folder / "user.hive").c_str(), 1);
  setenv("TESSALY_MACHINE_HIVE", (folder / "machine.hive").c_str(), 1);
  fs::create_directories(folder / "base");
  libLumbrel::TempBaseFolder() = (folder / "base").wstring();
  int status = 0;
  {
    xerces_platform::CInitializer xerces;
    try {
      const bench::CBenchQuiz quiz = bench::BuildBenchQuiz(folder);
      auto session = std::make_unique<CEditorSession>();
      session->folder = folder;
      OpenEditor(*session, quiz);
      g_session = session.get();
      bench::CRatioReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      reporter.PrintRatio("BM_EditorSave", "BM_Zip6", "editor save / zip -6 -r");
      if (fs::exists(session->zipOutput))
        std::printf("saved quiz %ju bytes, zip -6 archive %ju bytes\n",
                    static_cast<std::uintmax_t>(fs::file_size(session->target)),
                    static_cast<std::uintmax_t>(fs::file_size(session->zipOutput)));
      session->window->Destroy();
      g_session = nullptr;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_editor_save: %s\n", e.what());
      status = 1;
    }
  }
  benchmark::Shutdown();
  fs::remove_all(folder);
  return status;
}
