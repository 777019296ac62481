/*
 * Tests reach the application through App(), which builds it on first use from the fixture's
 * fakes. The frame factory handed to it reads the fixture's switches on each call, so a test can
 * change them between one window and the next. The loop and the frames are built on one journal,
 * which lets a test compare the order of their events. InstallEverything and UsePathSettings come
 * before InitInstance, as StartInteractively does it.
 */
#pragma once
// A scratch installation that passes every start-up check, an application whose probes the
// test sets, and the fakes around it.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <boost/shared_ptr.hpp>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <ui/fake_message_box.h>
#include <ui/opener.h>

#include "app_fakes.h"
#include "automation_fixture.h"
#include "shell_app/lumbrel_app.h"

namespace shell_app_test {

namespace fs = std::filesystem;

// The start-up probes are overridden to count their calls and answer from public fields, so a test
// can alter an answer on an application that is already running.
class CTestApp : public shell_app::CLumbrelAppFree {
public:
  using CLumbrelAppFree::CLumbrelAppFree;
  using CLumbrelAppFree::ShowMainWindow;

  bool flashAvailable = true;
  bool componentsCreatable = true;
  bool schemaMissing = false;
  int flashProbes = 0;
  int lastFlashMinimum = 0;
  int componentProbes = 0;
  // When set, answers the component check in place of componentsCreatable.
  std::function<bool()> componentProbe;

protected:
  bool IsFlashPlayerAvailable(int minimum) override
  {
    ++flashProbes;
    lastFlashMinimum = minimum;
    return flashAvailable;
  }
  bool AreRequiredComponentsCreatable() override
  {
    ++componentProbes;
    return componentProbe ? componentProbe() : componentsCreatable;
  }
  void RegisterXmlSchemas() override
  {
    // Thrown before the base call, so the failing case registers no schema through it.
    if (schemaMissing) throw std::runtime_error("embedded schema is missing");
    CLumbrelAppFree::RegisterXmlSchemas();
  }
};

class AppFixture : public automation_test::ScratchInstallation {
protected:
  AppFixture() { previousOpener_ = ui::Install(&opener_); }
  ~AppFixture() override
  {
    // The application goes first, while the fakes and the installed opener it was built among are
    // still in place.
    app_.reset();
    ui::Install(previousOpener_);
    libi18n::SetGlobalTranslator({});
  }

  fs::path EnginePath() const { return install_ / "Velloc" / "libvelloc.so"; }

  // Skins, a registered engine and the language file, then the path settings read from them.
  void InstallEverything()
  {
    InstallSkins();
    fs::create_directories(EnginePath().parent_path());
    std::ofstream(EnginePath()) << "engine";
    // Mode 0755: everything for the owner, read and execute for group and others.
    fs::permissions(EnginePath(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    RegisterEngine(EnginePath());
    fs::create_directories(install_ / "lng");
    fs::copy_file(TESSALY_LANGUAGE_FILE, install_ / "lng" / "language.xml");
  }

  CTestApp& App()
  {
    if (!app_) {
      // The factory captures this, so the application must not outlive the fixture.
      app_ = std::make_unique<CTestApp>(loop_, bus_, recent_, dialogs_, [this]() -> std::unique_ptr<shell_app::IApplicationFrame> {
        ++framesMade_;
        // The attempt is already counted, so framesMade_ includes the ones that yield no frame.
        if (!frameFactoryWorks_) return nullptr;
        auto frame = std::make_unique<CFakeFrame>(journal_, framesLoad_, editorStartResult_);
        frames_.push_back(frame.get());
        return frame;
      });
    }
    return *app_;
  }

  // The interactive start with everything in place.
  void StartInteractively()
  {
    InstallEverything();
    UsePathSettings();
    ASSERT_TRUE(App().InitInstance({}));
  }

  // Needs a frame from the factory first, as back() on an empty vector is undefined. After a
  // second window it means the newer one.
  CFakeFrame& Frame() { return *frames_.back(); }

  Journal journal_;
  CFakeLoop loop_{journal_};
  CFakeBus bus_;
  CFakeRecentFiles recent_;
  CFakeDialogs dialogs_;
  ui::CFakeMessageBox box_;
  ui::CScopedMessageBox scopedBox_{box_};
  ui::CFakeOpener opener_;
  ui::IOpener* previousOpener_ = nullptr;
  bool frameFactoryWorks_ = true;
  bool framesLoad_ = true;
  int editorStartResult_ = 0;
  int framesMade_ = 0;
  // Not owning: each frame belongs to whoever called the factory.
  std::vector<CFakeFrame*> frames_;
  std::unique_ptr<CTestApp> app_;
};

}  // namespace shell_app_test
