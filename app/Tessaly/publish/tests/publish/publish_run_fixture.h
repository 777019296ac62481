#pragma once
// A publish run as the progress dialog drives it, for the tests of the manager and of the
// destinations: the quiz "unit3" open in the core, settings that publish it into <scratch>/Out,
// an installation and its temporary folder below <scratch>/install, the UI seams faked, and a
// manager and dialog started the way the shown dialog's first timer starts them.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <libLumbrel/core.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_event_pump.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>
#include <ui/message_box.h>
#include <ui/opener.h>

#include "publish/progress_dialog.h"
#include "publish/publish_progress_manager.h"
#include "publish_test_support.h"

namespace publish_tests {

inline const std::string kSmallQuizXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Cells\" type=\"graded\"><questions/></quiz>";

class CPublishRun {
public:
  CPublishRun()
  {
    std::filesystem::create_directories(quizFile.parent_path());
    testsupport::WriteQuizArchive(quizFile, {{"quiz.xml", kSmallQuizXml}});
    core.OpenQuiz(quizFile.wstring());
    settings.GetDestinationSettings().SetOutputFolder((scratch.path() / "Out").wstring());
    settings.GetQuizSpecificSettings().SetFileName(L"unit3");
    settings.GetQuizSpecificSettings().SetQuizTitle(L"Cells & tissues");
    settings.GetOutputSettings().SetFlashVersion(8);
    settings.GetOutputSettings().SetGenerateHtmlFile(false);
    settings.GetOutputSettings().SetMovieWidth(720);
    settings.GetOutputSettings().SetMovieHeight(540);
  }
  virtual ~CPublishRun() = default;

  // The dialog is shown and its first timer fires: the publish starts.
  void StartRun(publish::SwfGeneratorFactory factory, publish::IProgressDlgView& view)
  {
    manager = std::make_unique<publish::CProgressManager>(&settings, &core, std::move(factory));
    dialog = std::make_unique<publish::CProgressDlg>(*manager);
    dialog->OnInitDialog(view);
    dialog->OnShowWindow(true);
    timers.Advance(std::chrono::milliseconds(10));
  }

  std::filesystem::path Install() const { return scratch.path() / "install"; }
  std::filesystem::path Temp() const { return Install() / "temp"; }
  std::filesystem::path Output() const { return scratch.path() / "Out" / "unit3"; }

  testsupport::ScratchFolder scratch;
  testsupport::ScratchHives hives;
  std::filesystem::path quizFile = scratch.path() / "quizzes" / "unit3.quiz";
  CFakePaths paths{Install()};
  publish::CScopedPathSettings scopedPaths{paths};
  CDebugSettings settings;
  libLumbrel::CCore core;
  ui::CFakeMessageBox box;
  ui::CScopedMessageBox scopedBox{box};
  ui::CFakeOpener opener;
  ui::CScopedInstall<ui::IOpener> scopedOpener{opener};
  ui::CFakeTimers timers;
  ui::CScopedInstall<ui::ITimers> scopedTimers{timers};
  ui::CFakeEventPump pump;
  ui::CScopedInstall<ui::IEventPump> scopedPump{pump};
  std::unique_ptr<publish::CProgressManager> manager;
  std::unique_ptr<publish::CProgressDlg> dialog;
};

}  // namespace publish_tests
