#pragma once
// The application object: everything from the parsed command line until the process ends, in
// each of its ways of being started (automation, interactive), the state it keeps for the
// editor window and the automation objects, and the shut-down when the main frame closes.
// The toolkit's program (app/Tessaly/program) drives it from its own start-up and loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <automation/editor_dialog.h>
#include <editor/edit_wnd_info.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <publish/settings_standalone.h>

#include "shell_app/application_frame.h"
#include "shell_app/automation_bus.h"
#include "shell_app/command_line.h"
#include "shell_app/editor_services.h"
#include "shell_app/file_dialog_folders.h"
#include "shell_app/quiz_doc_template.h"
#include "shell_app/recent_file_list.h"

namespace shell_app {

// What the application asks of the loop around it.
class IAppLoop {
public:
  virtual ~IAppLoop() = default;
  // Ends the loop; the process then ends.
  virtual void ExitMainLoop() = 0;
};

class CLumbrelApp : public automation::IEditorApplication, private IApplicationFrameListener {
public:
  // The string of the installation error.
  static constexpr unsigned kInstallationErrorString = 1018;
  static constexpr int kRequiredFlashVersion = 8;
  // The editor window's result codes from here on say it could not start.
  static constexpr int kEditorQuitCode = 100;
  // The code of an editor window that has not ended yet.
  static constexpr int kEditorResultStart = 1;

  // None is owned; all outlive the application.
  CLumbrelApp(IAppLoop& loop, IAutomationBus& bus, IRecentFileList& recentFiles, IShellDialogs& dialogs);
  ~CLumbrelApp() override;
  CLumbrelApp(const CLumbrelApp&) = delete;
  CLumbrelApp& operator=(const CLumbrelApp&) = delete;

  // Work of the program for its window that needs none of the checks, run once on this
  // thread while the media conversion server is being checked (which starts that server).
  void SetWorkBesideComponentCheck(std::function<void()> work) { besideComponentCheck_ = std::move(work); }

  // The start after the command line's registration requests: the automation start or the
  // interactive one. False ends the process with status 1.
  bool InitInstance(const CCommandLineInfo& commandLine);
  // The checks and the main window, in order; false at the first failure (which wrote one
  // line to standard error and showed its box).
  bool InitInteractiveInstance();
  // The process's exit status once the loop has ended: the editor's quit code (100 or more),
  // else 0. Revokes the class objects of an automation start.
  int ExitInstance();

  // automation::IEditorApplication
  void SetEditorTitles(const std::wstring& title, const std::wstring& previewTitle) override;
  // The interactive start for a client's EditorDialog. While the window is open, the same
  // object brings it to the front and another is refused.
  bool ShowEditorDialog(const std::shared_ptr<automation::CEditorDialog>& dialog) override;
  void SetFileToOpen(const std::wstring& path) override;
  std::wstring GetFileToOpen() const override { return info_.GetQuizFile(); }
  int GetEditorResult() const override { return info_.GetResult(); }
  // The core of the newest EditorDialog; the window works on the core of the dialog it is
  // shown for instead (GetEditorCore).
  void SetCorePointer(libLumbrel::ICore* core) override { core_ = core; }
  libLumbrel::ICore* GetCorePointer() const { return core_; }
  // The Core whose quiz the open window edits; null without a window.
  const std::shared_ptr<automation::CCore>& GetEditorCore() const { return editorCore_; }

  // Each path goes to the head of the recent list in turn, so the last ends up first.
  void AddRecentFiles(const std::vector<std::wstring>& paths);
  // Where the editor keeps the open quiz's work folder, for the preview dialogs.
  void SetWorkFolderSource(std::function<std::wstring()> source) { workFolderSource_ = std::move(source); }

  bool IsStandalone() const { return standalone_; }
  bool IsUserControl() const { return userControl_; }
  publish::ISettingsStandalone* GetSettings() const { return settings_.get(); }
  IApplicationFrame* GetMainFrame() const { return frame_.get(); }
  CQuizDocTemplate* GetDocTemplate() const { return template_.get(); }
  CEditorServices& GetEditorServices() { return services_; }
  IEditWndInfo& GetEditWndInfo() { return info_; }
  const std::wstring& GetLanguageFilePath() const { return languageFile_; }
  const std::shared_ptr<automation::CEditorDialog>& GetEditorDialog() const { return editorDialog_; }

protected:
  virtual std::unique_ptr<publish::ISettingsStandalone> CreateSettings() = 0;
  virtual std::unique_ptr<IApplicationFrame> CreateMainFrame() = 0;

  // The steps of the interactive start.
  bool LoadLanguage(const std::wstring& installFolder);
  void ShowInstallationError(const char* reason);
  bool CheckRequiredComponents();
  // The quiz, skin and properties schemas; throws when a resource is missing.
  virtual void RegisterXmlSchemas();
  void ShowMainWindow();
  // The probes of the start-up checks, replaceable for tests.
  virtual bool IsFlashPlayerAvailable(int minimum);
  virtual bool AreRequiredComponentsCreatable();

private:
  void OnClosingMainFrame() override;
  void OnOpenRecentFile(const std::wstring& path) override;
  bool RunInteractiveSteps();
  void AbandonStart();
  // The window no longer works on its Core: clients may replace the Core's quiz again.
  void ReleaseEditorCore();
  void OnLastUnlock();
  std::wstring WorkFolder() const;

  IAppLoop& loop_;
  IAutomationBus& bus_;
  IRecentFileList& recentFiles_;
  IShellDialogs& dialogs_;
  bool standalone_ = false;
  // False once the program serves automation clients only: the last release then ends it.
  bool userControl_ = true;
  bool classObjectsRegistered_ = false;
  libLumbrel::ICore* core_ = nullptr;
  std::shared_ptr<automation::CEditorDialog> editorDialog_;
  std::shared_ptr<automation::CCore> editorCore_;
  CEditWndInfo info_;
  std::unique_ptr<publish::ISettingsStandalone> settings_;
  std::unique_ptr<IApplicationFrame> frame_;
  // A closed frame, kept until the next one closes: it may still be inside its own handler.
  std::unique_ptr<IApplicationFrame> retiredFrame_;
  bool exitRequested_ = false;
  std::function<std::wstring()> workFolderSource_;
  std::function<void()> besideComponentCheck_;
  std::unique_ptr<CQuizDocTemplate> template_;
  CEditorServices services_;
  pyxtal_commons::CMessagesCommon messagesCommon_;
  pyxtal_commons::CMessagesOnline messagesOnline_;
  pyxtal_commons::CMessagesLms messagesLms_;
  std::wstring languageFile_;
  // Where the open and save dialogs start; installed by the interactive start.
  CFileDialogFolders fileDialogFolders_;
  bool fileDialogFoldersInstalled_ = false;
};

// The program's course after the toolkit started: the start, the loop while it runs, and the
// exit status. A failed start never enters the loop and ends with 1, or with the editor
// window's code when that window could not start.
int RunApplication(CLumbrelApp& app, const CCommandLineInfo& commandLine, const std::function<void()>& runLoop);

// Registration and unregistration, which run before the toolkit starts: the exit status, or
// nothing for any other command.
std::optional<int> RunRegistration(const CCommandLineInfo& commandLine, IAutomationBus& bus);

// The edition: its settings object, and the frame the program makes.
class CLumbrelAppFree : public CLumbrelApp {
public:
  using FrameFactory = std::function<std::unique_ptr<IApplicationFrame>()>;

  CLumbrelAppFree(IAppLoop& loop, IAutomationBus& bus, IRecentFileList& recentFiles, IShellDialogs& dialogs,
                  FrameFactory makeFrame)
      : CLumbrelApp(loop, bus, recentFiles, dialogs), makeFrame_(std::move(makeFrame))
  {
  }

protected:
  std::unique_ptr<publish::ISettingsStandalone> CreateSettings() override;
  std::unique_ptr<IApplicationFrame> CreateMainFrame() override { return makeFrame_ ? makeFrame_() : nullptr; }

private:
  FrameFactory makeFrame_;
};

}  // namespace shell_app
