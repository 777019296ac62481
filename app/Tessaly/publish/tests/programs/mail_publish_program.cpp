// A program that publishes a quiz by e-mail and then ends normally, as the author's program
// does when it is closed after such a publish. The test that starts it looks at what its end
// left in the temporary folder.
//
//   mail_publish_program ROOT
//
// ROOT is the installation, with the uploader, and holds its temporary folder ("temp"); the
// quiz and the hives go there too. It prints "handed over <archive>" once the uploader has the
// archive, and ends with 0; anything else ends with 1 and says why.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <kmtutils/unicode.h>
#include <libLumbrel/core.h>
#include <testsupport/quiz_archive_builder.h>
#include <ui/fake_message_box.h>
#include <ui/message_box.h>
#include <ui/opener.h>
#include <xerces_platform/initializer.h>

#include "publish/path_settings.h"
#include "publish/progress_manager.h"
#include "publish/publisher.h"
#include "publish/settings_standalone.h"
#include "publish/swf_generator.h"
#include "../publish/publish_test_support.h"

namespace {

namespace fs = std::filesystem;

class CNoProgress : public IProgressManager {
public:
  bool Start(IProgressDlg*) override { return true; }
  void Cancel() override {}
  void SetCaption(const std::wstring&) override {}
  void ProcessNextStep() override {}
  void Finish() override {}
  void ScheduleNextStep() override {}
  void StopSteps() override {}
};

// The movie and one resource file, as the generators leave them.
class CMovieGenerator : public publish::ISwfGenerator {
public:
  bool Generate(const std::wstring& outputFile, libLumbrel::IQuizResourceConversionListener*,
                const libLumbrel::ICustomBuildStepListeners*) override
  {
    const fs::path out(outputFile);
    fs::create_directories(out.parent_path() / "data");
    std::FILE* movie = std::fopen(out.c_str(), "wb");
    std::FILE* picture = std::fopen((out.parent_path() / "data" / "img1.png").c_str(), "wb");
    const bool written = movie != nullptr && picture != nullptr && std::fputs("FWS", movie) >= 0 &&
                         std::fputs("png", picture) >= 0;
    if (movie) std::fclose(movie);
    if (picture) std::fclose(picture);
    return written;
  }
  void GenerateMovie(std::vector<unsigned char>&, const std::wstring&, const std::wstring&, const CQuizPlugins&,
                     libLumbrel::IQuizResourceConversionListener*, const libLumbrel::ICustomBuildStepListeners*) override
  {
  }
  unsigned GetSkinModuleVersion() const override { return 8; }
  unsigned GetCoreModuleVersion() const override { return 8; }
};

int Fail(const char* why)
{
  std::fprintf(stderr, "mail_publish_program: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) return Fail("usage: mail_publish_program ROOT");
  const fs::path root = argv[1];
  ::setenv("TESSALY_USER_HIVE", (root / "user.db").c_str(), 1);
  ::setenv("TESSALY_MACHINE_HIVE", (root / "machine.db").c_str(), 1);
  xerces_platform::CInitializer xerces;
  publish_tests::CFakePaths paths(root);
  publish::CScopedPathSettings scopedPaths(paths);
  ui::CFakeMessageBox box;
  ui::CScopedMessageBox scopedBox(box);
  ui::CFakeOpener opener;
  ui::CScopedInstall<ui::IOpener> scopedOpener(opener);

  const fs::path quiz = root / "unit3.quiz";
  testsupport::WriteQuizArchive(quiz, {{"quiz.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Cells\" "
                                                    "type=\"graded\"><questions/></quiz>"}});
  libLumbrel::CCore core;
  core.OpenQuiz(quiz.wstring());
  publish::CSettingsStandalone settings;
  settings.GetDestinationSettings().SetOutputFolder((root / "Out").wstring());
  settings.GetDestinationSettings().SetWebType(2);
  settings.GetUploadingSettings().SetMailRecipient(L"class@example.test");
  settings.GetQuizSpecificSettings().SetFileName(L"unit3");
  settings.GetOutputSettings().SetFlashVersion(8);
  {
    CNoProgress progress;
    publish::CPublisher publisher(&settings, &core, &progress,
                                  [](int, publish::ISettingsStandalone*, libLumbrel::ICore*, const std::wstring&) {
                                    return std::make_unique<CMovieGenerator>();
                                  });
    publisher.Publish(nullptr, nullptr, nullptr);
  }
  if (!box.Calls().empty()) return Fail(kmtutils::EncodeUtf8(box.Calls().front().text).c_str());
  // The uploader leaves "done" in the installation once it has the archive.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(root / "done")) {
    if (std::chrono::steady_clock::now() > deadline) return Fail("the uploader never ran");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const fs::path archive = root / "temp" / "Mail" / "unit3.zip";
  if (!fs::is_regular_file(archive)) return Fail("the archive is not there for the mail program");
  std::printf("handed over %s\n", archive.c_str());
  return 0;
}
