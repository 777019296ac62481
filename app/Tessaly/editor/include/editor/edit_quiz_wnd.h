#pragma once
// The editor window: it copies the editor movie and the movies it needs into a per-run
// temporary folder, hosts the editor movie in the Flash control, answers the movie's requests
// and sends it the host's calls. The window itself is a view behind IEditQuizWndView.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <kmtutils/file_lock.h>
#include <kmtutils/temporary_folder.h>
#include <libequation/equation_editor.h>
#include <libflashplayer/flash_call.h>
#include <libupdate/translated_messages_update.h>
#include <libupdate/update_listener.h>
#include <libupdate/update_translator.h>
#include <libupdate/updater.h>
#include <mainframe/editor_window.h>
#include <mainframe/quiz_clipboard.h>

#include "editor/base_wnd.h"
#include "editor/dialog_manager.h"
#include "editor/edit_quiz_wnd_view.h"
#include "editor/edit_wnd_info.h"
#include "editor/editor_services.h"

class IEditorDialog;

namespace libLumbrel {
class ICore;
}
namespace publish {
class ISettingsStandalone;
}

// The window's timers (one-shot, by identifier).
enum EEditorTimer : unsigned {
  kTimerPreview = 32000,
  kTimerBrowseFile = 32001,
  kTimerCopyVideo = 32002,
  kTimerOpenQuiz = 32003,
  kTimerImportQuiz = 32004,
  kTimerSaveQuizAs = 32006,
  kTimerExport = 32007,
  kTimerSaveQuiz = 32008,
  kTimerRunSaveQuizAs = 32009,
  kTimerRunSaveQuiz = 32010,
  kTimerSaveAndClose = 32011,
  kTimerClose = 32012,
  kTimerVideoPreview = 32013,
  kTimerSaveLabels = 32014,
  kTimerLoadLabels = 32015,
  kTimerEditEquation = 32017,
  kTimerPublishButton = 32018,
  kTimerSaveButton = 32019,
  kTimerSaveAsPreviewButton = 32020,
  kTimerSaveAndCloseButton = 32021,
  kTimerFeedbackAndBranching = 32022,
  kTimerDuplicateButton = 32023,
  kTimerQuizType = 32024,
  kTimerEnableMovie = 32025,
  kTimerPublishQuiz = 32026,
  kTimerAbout = 32028,
  kTimerUpdate = 32029,
  kTimerQuickStart = 32030,
  kTimerQuestionsCopy = 32032,
  kTimerQuestionsPaste = 32033,
  kTimerClipboardState = 32034,
  kTimerInvalidQuestions = 32035,
  // The movie never answered the screenshot request: the waiting action goes on without it.
  kTimerScreenshotWait = 32036,
  // A command that would drop the open quiz asks about its changes first.
  kTimerSavePrompt = 32038,
};

// How long a save or close waits for the movie's question screenshot.
constexpr unsigned kScreenshotWaitMs = 5000;

// The start's result codes.
enum EEditorStartResult : int {
  kResultNoControl = 101,
  kResultNoControlUnknown = 105,
  kResultNoShockwaveFlash = 106,
  kResultFlashTooOld = 107,
  kResultNoPlayer = 108,
  kResultNoTempFolder = 111,
  kResultNoMovieFiles = 112,
};

// What the requests of the movie keep for their deferred actions.
struct CEditorRequestData {
  // "BrowseFile"
  int browseOpenFlag = 0;
  std::wstring browseMediaKind;
  // "CopyVideoToTempFolder"
  std::wstring videoSource;
  std::wstring videoAsset;
  // "OnEditEquation"
  std::wstring equationToken;
  std::wstring equationName;
  // "PreviewQuiz", "PreviewQuestion", "ShowQuizDemo"
  std::wstring previewSkinId;
  std::wstring previewSkinModuleId;
  std::wstring previewXml;
  int previewQuestionIndex = -1;
  bool previewIsDemo = false;
  // "ShowVideoPreview": the video inside the work folder
  std::wstring videoPreviewPath;
  // "ShowInvalidQuestionsDialog": the request with its array
  boost::shared_ptr<libflashplayer::CExternalInterfaceCall> invalidQuestions;
  // The ribbon's state
  bool publishEnabled = false;
  bool saveEnabled = false;
  bool saveAsPreviewEnabled = false;
  bool saveAndCloseEnabled = false;
  bool duplicateEnabled = false;
  std::wstring feedbackType;
  std::wstring branchingType;
  std::wstring quizType;
  bool cutEnabled = false;
  bool copyEnabled = false;
  bool pasteEnabled = false;
  // "OnQuestionsCopy"
  std::wstring copiedQuestions;
  mainframe::ResourceMap copiedResources;
};

class CEditQuizWnd : public CBaseWnd, public mainframe::IEditQuizWnd, public libupdate::IUpdateListener {
public:
  using QuickStartTexts = std::vector<std::wstring>;

  CEditQuizWnd(IEditorDialog* editorDialog, publish::ISettingsStandalone* settings);
  ~CEditQuizWnd() override;

  // Set before Create.
  void SetEditWndInfo(IEditWndInfo* info) { info_ = info; }
  void SetCore(libLumbrel::ICore* core) { core_ = core; }
  void SetFileToOpen(const std::wstring& path) { fileToOpen_ = path; }
  void SetEditorServices(IEditorServices* services) { services_ = services; }

  // The window's creation over its view (not owned; it outlives the window's life until
  // Destroy). False when the start failed: the result code says why (111 and 112 make no
  // control), and the ribbon listener, when set, is asked to close the frame with it.
  bool Create(IEditQuizWndView* view);
  // The window is going: timers, the dialog manager's player and the window's own player.
  void Destroy();
  // Escape in the window itself: the close with the save prompt.
  void OnEscapeKey();
  // The window is shown: the recent-file list, the question clipboard and the clipboard's
  // change notification.
  void OnShowWindow();
  // The desktop clipboard changed: the movie hears of the new content while a quiz is open.
  void OnClipboardChanged();

  bool SetResultCode(int code) override;

  std::pair<int, int> GetMinimumSize() const { return minimumSize_; }
  std::wstring GetWorkFolder() const { return workFolder_; }
  const std::wstring& GetTempBase() const { return tempBase_; }
  const std::wstring& GetTempFolder() const { return tempFolder_.GetPath(); }
  const std::wstring& GetEditorMoviePath() const { return moviePath_; }
  const std::wstring& GetAppTitle() const { return appTitle_; }
  const std::wstring& GetPreviewTitle() const { return previewTitle_; }
  const std::wstring& GetFileToOpen() const { return fileToOpen_; }
  bool GetStandaloneMode() const { return standalone_; }
  const CEditorRequestData& GetRequestData() const { return requests_; }
  const std::wstring& GetRequestedQuizType() const { return requestedQuizType_; }
  CDialogManager& GetDialogManager() { return dialogManager_; }
  mainframe::CQuizClipboard& GetQuizClipboard() { return clipboard_; }

  // Hooks.
  virtual const QuickStartTexts& GetQuickStartTexts();
  virtual bool ExtractMovieFiles(const std::wstring& folder);
  virtual void OnApplicationLoaded(const libflashplayer::CExternalInterfaceCall& call);
  virtual void OnSaveQuiz(const libflashplayer::CExternalInterfaceCall& call);

  bool LoadEditorMovie();
  void StartRequestedTimers();
  void KillRequestedTimers();

  // The movie's requests. Nothing leaves: a request that cannot be read or handled is dropped.
  void OnFlashCall(const std::wstring& request) override;

  // The language file's text and the player's label catalogue, for the movie and the dialogs.
  void LoadI18n(const std::wstring& languageFile) override;
  void SetStandaloneMode(bool standalone) override;
  // The movie's own settings, kept in the per-user data folder.
  void InitSettings();
  void GetSettingsXml();
  // The skin module a preview or screenshot needs, as "moduleres.swf" in the temporary folder.
  bool PrepareSkinModule(std::wstring skinId, std::wstring skinModuleId);

  // Calls to the movie. Those with a result raise the reply's parse error when the call fails.
  void ChangeWorkDirectory(const std::wstring& folder);
  void InitSettings(const std::wstring& settingsXml);
  void LoadI18n(const std::wstring& languageText, const std::wstring& labelCatalogue);
  void LoadQuiz(const std::wstring& quizXmlPath);
  void CallOpenSelectedQuiz();
  std::wstring GetQuizXml();
  std::wstring GetQuestionXml(int index);
  // The empty text for an empty reply.
  std::wstring GetLabelsXml();
  std::wstring GetDefaultReportTemplate();
  // A call that fails counts as changed, so nothing goes unsaved unasked.
  bool QuizChanged();
  bool ValidateQuiz();
  void QuizSavingComplete();
  void SetQuizTitle(const std::wstring& title);
  std::wstring GetQuizTitle();
  void SetQuizChanged(bool changed);
  void SetQuizType(const std::wstring& type);
  std::wstring GetQuizType();
  std::wstring GetChangeQuizTypeMessage();
  void ReloadImportedQuiz(const std::wstring& quizXml, const std::wstring& slideIndices);
  std::wstring GetQuizSettingsForExport(bool forAll);
  std::wstring GetDefaultQuestionSettings();
  void GetQuestionScreenshot();
  std::wstring GetSkinId();
  std::wstring GetSkinModuleId();
  void FileSelected(const std::wstring& path);
  void FileSelectCanceled();
  void FileCopyComplete(bool done);
  void EquationEdited(const std::wstring& token, const std::wstring& pictureName);
  void EquationEdited(const std::wstring& token);
  void ProcessRightMouseClick();
  void CallSetStandaloneMode(bool standalone);

  // ---- deferred actions ----
  // The action waiting for a question screenshot: 32006 (save as or export), 32008 (save),
  // 32011 (save and close), 32012 (close with the prompt), 32038 (the save prompt before
  // another command), 0 for none. The next request replaces it.
  unsigned GetPendingAction() const { return pendingAction_; }
  bool IsExportPending() const { return exportPending_; }
  bool IsWaitingForScreenshot() const { return waitingForScreenshot_; }
  // Asks the movie for its question screenshot; without a skin module the pending action
  // goes on at once, and a movie that never answers lets it go on after kScreenshotWaitMs.
  void RequestQuestionScreenshot();
  // Arms the timer of the pending action.
  void RunPendingAction();
  // The close with the save prompt: Yes saves (a failed save keeps the editor open), Cancel
  // keeps everything, No drops the changes. Then the settings are kept, the quiz lets go
  // and the frame closes with 1 (the quiz is its file's content) or 2.
  void PromptSaveChangesAndClose();
  // The one rule before the open quiz is dropped (new, open, close, the quick-start choices):
  // without changes the action runs at once; with changes the movie's screenshot comes
  // first, then "IDS_SAVE_CHANGES" asks. Yes saves and then runs it (a failed or cancelled
  // save keeps the quiz and runs nothing), No runs it, Cancel keeps everything.
  void RunAfterSavePrompt(std::function<void()> action);
  // The question itself, when the open quiz has changes: true when the caller may go on.
  bool PromptSaveChanges();
  bool IsSavePromptPending() const { return static_cast<bool>(afterSavePrompt_); }
  // The start file or a chosen recent file, else the open dialog.
  void OnOpenQuiz();
  // The author's choice on the quick-start page (the page is still there during the call).
  void OnQuickStartClosed(const QuickStartChoice& choice);
  // Adds the slides of another quiz file to the movie's quiz, with their media; the current
  // quiz's file, lock and state stay. A survey taking graded questions asks first. False when
  // nothing was added.
  virtual bool ImportQuizFile(const std::wstring& path);
  bool IsQuickStartOpen() const { return quickStartOpen_; }
  // The open quick-start page to the top, centred over the editor again.
  void CentreQuickStart();
  // The movie window enabled (and focused) or disabled.
  void EnableMovieWindow(bool enable);
  // A page of the product's web presence by its string number, over the window.
  void OpenWebPage(unsigned stringId);

  // mainframe::IEditQuizWnd
  bool IsQuizOpen() const override { return quizOpen_; }
  void SetToolbarEventListener(mainframe::IToolbarEventListener* listener) override;
  void HideCurrentMenu() override;
  void RequestClose() override;
  void AddNewQuestion(const std::wstring& command) override;
  void CallNewQuiz(const std::wstring& type) override;
  void CallOpenQuiz() override;
  void CallSaveQuiz() override;
  void CallSaveQuizAs() override;
  void CallSaveAndCloseQuiz() override;
  void CallExport() override;
  void CallPreviewQuestion() override;
  void CallPreviewQuiz() override;
  void CallPublishQuiz() override;
  void CallShowQuizSettings() override;
  void CloseQuiz() override;
  void ImportQuiz() override;
  void DuplicateQuestions() override;
  void ChangeFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching) override;
  void CallCut() override;
  void CallCopy() override;
  void CallPaste() override;
  void CallUndo() override;
  void CallRedo() override;
  void ShowAboutDialog() override;
  void OnUpdate() override;
  void OpenForumPage() override {}
  void OpenSocialPage1() override {}
  void OpenSocialPage2() override {}
  void OpenSocialPage3() override {}
  void SetPendingOpenPath(const std::wstring& path) override { SetFileToOpen(path); }

  // The quiz being edited. A new quiz has no path; an opened one is locked while it is open.
  const std::wstring& GetCurrentQuizPath() const { return currentQuizPath_; }
  const std::wstring& GetSavedQuizPath() const { return savedQuizPath_; }
  bool IsReadOnly() const { return readOnly_; }
  bool IsQuizSaved() const { return quizSaved_; }
  const kmtutils::CFileLock& GetQuizLock() const { return lock_; }
  const std::wstring& GetWindowTitle() const { return windowTitle_; }
  // Opens the quiz file: locked read-write, else read-only, copied to the temporary folder
  // and loaded into the movie. Everything is made ready beside the current quiz first, so a
  // file that cannot be opened leaves the quiz, its work folder and its lock as they were.
  bool OpenQuizByPath(const std::wstring& path);
  // The import's file dialog, then the import of the chosen file.
  void OnImportQuiz();
  // Brings the listed slides' media from the import folder into the work folder without
  // replacing any file there: a file equal to one of the movie's quiz takes that asset, a
  // name in use gets a new one. The map says which imported assets now go by another
  // identifier and file. Sources that are missing or not plain file names are passed over.
  bool CopyImportedSlideMedia(libLumbrel::ICore& importCore, const std::vector<int>& slideIndices,
                              mainframe::RenamingMap& renaming);
  // Where an imported quiz is extracted while it is imported.
  std::wstring GetImportFolder() const;
  const std::wstring& GetScreenshotName() const { return screenshotName_; }

  // Media. The file dialog of a media kind over the window; the movie window is disabled
  // while it is open and enabled again half a second after. Empty when cancelled.
  std::wstring BrowseForFile(bool open, const std::wstring& kind, const std::wstring& title,
                             const std::wstring& initialName);
  // The translated filter of a media kind ("Description|*.ext|..."); empty for no filter.
  static std::wstring BuildFileFilter(const std::wstring& kind);
  // A file the author chose in an open-file dialog becomes readable to the movie (that file
  // alone) before the movie hears its path.
  void GrantChosenFile(const std::wstring& path);
  // An ID3v2 tag or an MPEG layer III frame header within the first 2000 bytes.
  static bool IsMp3File(const std::wstring& path);
  // The size a picture takes on a slide: within 1640 x 1024, proportions kept.
  static std::pair<int, int> FitImageSize(int width, int height);
  // The movie's screenshot text ("name;width;height;data") as the quiz's preview picture.
  // False when nothing was written.
  bool WriteQuestionScreenshot(const std::wstring& text);
  // Equations: a new one (edit false) or the stored one of that name, in the equation editor.
  void EditEquation(bool edit, const std::wstring& token, const std::wstring& name);
  // The author closed the equation editor: the picture is made and the movie told.
  void OnEquationEdited();
  void DeleteEquationTempFiles();
  bool HasEquationEditor() const { return equationEditor_ != nullptr; }
  // Saving. A quiz without a file or opened read-only goes to Save As; the first save after
  // an open makes a backup copy when the author asked for them.
  bool SaveCurrentQuiz();
  // Asks for the file; an export writes a copy and keeps the quiz on its own file.
  bool SaveQuizAs(bool isExport);
  // The work folder packed into the quiz archive, which then replaces the target as a whole.
  bool SaveQuizFile(const std::wstring& path, bool isExport);
  // The movie's quiz as the work folder's "quiz.xml"; throws when it cannot be written.
  void WriteQuizXml(bool regular);
  // The work folder's "properties.xml", naming the preview image when the quiz has one.
  void WritePropertiesXml();
  // True when the movie reports a change or the quiz now belongs to another file.
  bool IsQuizModified();
  // The per-quiz publish settings in the work folder's "settings.xml"; a quiz without the
  // file gets fresh settings.
  virtual void SaveSettingsXml();
  virtual void LoadSettingsXml();
  // The work folder's report template kept for the next quiz in the per-user data folder.
  void StoreReportTemplate();
  // A new empty quiz, graded or a survey, titled with the next default title.
  void CreateNewQuiz(bool graded);
  // Drops the quiz: its temporary copy, its lock, the work folder's files and the paths.
  void ResetQuizState();
  // Makes the path current (read-only or not): title and recent list follow. The same path
  // again changes nothing.
  void SetCurrentQuizPath(const std::wstring& path, bool readOnly);
  // The window's and the main frame's title: the name, the read-only mark, the product.
  void UpdateTitle(const std::wstring& name, bool readOnly);
  // "New quiz" and the new-quiz counter.
  std::wstring GetDefaultTitle() const;

  // The recent-quiz list ("\Recent Quizzes", "Item0" the most recent).
  // Puts the path first, drops files that are gone and the path's older place, and hands the
  // path to the application's recent-file list.
  void AddRecentQuiz(const std::wstring& path);
  // Hands the first entries that name existing files to the application's list, the most
  // recent last so that it ends on top.
  void LoadRecentQuizzes();

  // ---- previews, labels, warnings, About and updates ----
  // The movie that plays previews: the skin module made ready beside the preview player.
  virtual std::wstring GetSkinPreviewPath();
  // The kept preview request in the player, with "preview.xml" only while it is open.
  void ShowQuizPreview();
  // The warning's lines: "number. text" and CR LF for each {number, text} object of the list.
  static std::wstring FormatInvalidQuestions(const libflashplayer::IArrayType& list);
  const std::wstring& GetInvalidQuestionsText() const { return invalidQuestionsText_; }
  // The window's update checker (the program's one; tests give a recording one).
  void SetUpdater(std::unique_ptr<libupdate::IUpdater> updater) { updater_ = std::move(updater); }
  libupdate::IUpdater* GetUpdater() const { return updater_.get(); }
  libupdate::CMessagesUpdate& GetUpdateMessages() { return updateMessages_; }
  // Configures the checker and lets it check when its interval has passed.
  void StartUpdateChecker();
  // From the checker's thread: the dialog waits for the UI thread.
  void OnCheckUpdatesComplete(const libupdate::ICheckUpdatesResult* result) override;
  // The edition's product code followed by the suffix of the language index (0 to 4).
  static std::wstring GetProductCode(int languageIndex);

  // ---- publishing and the Word export ----
  // The deferred "PublishQuiz": the publish dialog, then the publisher or the Word export.
  void OnPublishQuiz();
  // The publish dialog's result (1 publishes).
  virtual int ShowPublishDialog();
  virtual void BeforePublish() {}
  virtual void AfterPublish() {}
  // The movie hears the per-quiz title when it is not the quiz's own.
  void SyncQuizTitle();
  // The Word the export drives is the program's own document writer: always there.
  virtual bool IsWordInstalled() const { return true; }
  void OpenWithShell(const std::wstring& path);

  // The requests of the editor movie: the window's own and the dialog manager's, declared to
  // the control before the movie loads.
  static const std::vector<std::wstring>& GetRequestNames();
  // Where the installed editor movies are: the installation's "movies" folder.
  static std::wstring GetInstalledMoviesFolder(const std::wstring& installationFolder);

protected:
  void OnTimer(unsigned id) override;
  // The About box over the window.
  virtual void ShowAboutBox();
  ui::HWND GetOwnerWindow() const override;
  // Copies the installed movie or page set of that name; false when neither is installed.
  bool CopyInstalledMovie(const std::wstring& name, const std::wstring& targetFolder);
  bool CopyInstalledFile(const std::wstring& name, const std::wstring& target);
  std::wstring InstalledMoviesFolder() const;

  publish::ISettingsStandalone* Settings() const { return settings_; }
  mainframe::IToolbarEventListener* ToolbarListener() const { return toolbar_; }
  IEditorServices* EditorServices() const { return services_; }
  IEditQuizWndView* View() const { return view_; }
  libLumbrel::ICore* Core() const { return core_; }

  bool quizOpen_ = false;
  // The kind of the open quiz, for a frame that starts listening later.
  bool quizGraded_ = true;
  // The timers of the ribbon states the movie has reported (its buttons, its selection), for
  // a frame that starts listening later.
  std::vector<unsigned> reportedRibbonStates_;

private:
  using Handler = void (CEditQuizWnd::*)(const libflashplayer::CExternalInterfaceCall&);
  struct CRequest {
    const wchar_t* name;
    Handler handler;
  };
  static const std::vector<CRequest>& RequestTable();

  bool CreateFlashControl();
  // Deferred actions.
  struct CTimerAction {
    unsigned id;
    void (CEditQuizWnd::*action)();
    bool refresh;
  };
  static const std::vector<CTimerAction>& TimerActions();
  void SaveAsAction() { StartPendingAction(kTimerSaveQuizAs, false); }
  void ExportAction() { StartPendingAction(kTimerSaveQuizAs, true); }
  void SaveAction() { StartPendingAction(kTimerSaveQuiz, false); }
  void StartPendingAction(unsigned pending, bool isExport);
  void RunSaveQuizAsAction() { SaveQuizAs(exportPending_); }
  void RunSaveQuizAction() { SaveCurrentQuiz(); }
  void SaveAndCloseAction();
  void SavePromptAction();
  // "CallNewQuiz" to the movie with the type kept for its "NewQuiz"; no prompt.
  void StartNewQuiz(const std::wstring& type);
  // The open dialog (or the kept file), then the open; no prompt.
  void OpenChosenQuiz(std::wstring path);
  void ScreenshotWaitAction();
  void EnableMovieAction() { EnableMovieWindow(true); }
  void BrowseFileAction();
  void CopyVideoAction();
  void EditEquationAction();
  void MakeEquationEditor();
  // Work folder + name, or empty when the name is not one plain file name.
  std::wstring AssetPath(const std::wstring& name) const;
  void SetReturnValue(const libflashplayer::IFlashType& value);
  void QuickStartAction();
  void PublishButtonAction();
  void SaveButtonAction();
  void SaveAsPreviewButtonAction();
  void SaveAndCloseButtonAction();
  void FeedbackAndBranchingAction();
  void DuplicateButtonAction();
  void QuizTypeAction();
  void QuestionsCopyAction();
  void VideoPreviewAction();
  void SaveLabelsAction();
  void LoadLabelsAction();
  void InvalidQuestionsAction();
  void AboutAction() { ShowAboutBox(); }
  void UpdateDialogAction();
  void OnGenerateGuid(const libflashplayer::CExternalInterfaceCall& call);
  // The cancelled publish: the movie's title again and the settings of "settings.xml".
  void RestoreQuizSettings();
  void ExportToWord();
  void QuestionsPasteAction() { clipboard_.PasteQuestions(); }
  void ClipboardStateAction();
  void NoteRibbonReport(unsigned timer);
  // Hands a frame that starts listening the states the movie reported before.
  void ReplayRibbonReports();
  void StopClipboardWatch();
  // Sends the request that makes the movie send its screenshot, or goes on without one.
  void AskForScreenshot(const wchar_t* request);
  // The screenshot came (or will never come): the pending action goes on once.
  void ContinueAfterScreenshot();
  void LoadQuizIntoMovie();
  void PrepareReportTemplate() { PrepareReportTemplate(workFolder_); }
  void PrepareReportTemplate(const std::wstring& folder);
  // The quiz file messages, captioned with the product's name.
  int ShowQuizMessage(const std::wstring& text, unsigned type);
  void Dispatch(const libflashplayer::CExternalInterfaceCall& call);

  // Sending.
  void Send(const libflashplayer::CExternalInterfaceCall& call);
  void Send(const wchar_t* name);
  std::wstring Reply(const libflashplayer::CExternalInterfaceCall& call);
  std::wstring TextResult(const libflashplayer::CExternalInterfaceCall& call);
  std::wstring XmlResult(const libflashplayer::CExternalInterfaceCall& call);
  int NumberResult(const libflashplayer::CExternalInterfaceCall& call);
  std::wstring RequestSettingsXml();

  // Table A.
  void OnApplicationLoadedRequest(const libflashplayer::CExternalInterfaceCall& call);
  void OnSaveQuizRequest(const libflashplayer::CExternalInterfaceCall& call);
  void Defer(unsigned timer);
  // A ribbon button's state from the movie's one flag.
  void KeepButtonState(bool CEditorRequestData::*state, const libflashplayer::CExternalInterfaceCall& call,
                       unsigned timer);
  void OnSaveQuizAs(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerSaveQuizAs); }
  void OnExport(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerExport); }
  void OnSaveAndClose(const libflashplayer::CExternalInterfaceCall& call);
  void OnQuestionScreenshotReady(const libflashplayer::CExternalInterfaceCall& call);
  void OnOpenQuizRequest(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerOpenQuiz); }
  void OnImportQuiz(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerImportQuiz); }
  void OnPublishQuiz(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerPublishQuiz); }
  void OnBrowseFile(const libflashplayer::CExternalInterfaceCall& call);
  void OnCopyVideo(const libflashplayer::CExternalInterfaceCall& call);
  void OnEditEquation(const libflashplayer::CExternalInterfaceCall& call);
  void OnCopySound(const libflashplayer::CExternalInterfaceCall& call);
  void OnCopyImage(const libflashplayer::CExternalInterfaceCall& call);
  void OnCopyFlash(const libflashplayer::CExternalInterfaceCall& call);
  void OnCopyAsset(const libflashplayer::CExternalInterfaceCall& call);
  void OnRemoveResource(const libflashplayer::CExternalInterfaceCall& call);
  void OnGetInvalidAssets(const libflashplayer::CExternalInterfaceCall& call);
  void OnCopyEquation(const libflashplayer::CExternalInterfaceCall& call);
  void OnPreviewQuiz(const libflashplayer::CExternalInterfaceCall& call);
  void OnPreviewQuestion(const libflashplayer::CExternalInterfaceCall& call);
  void OnShowQuizDemo(const libflashplayer::CExternalInterfaceCall& call);
  void OnShowVideoPreview(const libflashplayer::CExternalInterfaceCall& call);
  void OnSaveLabelsData(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerSaveLabels); }
  void OnLoadLabelsData(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerLoadLabels); }
  void OnShowInvalidQuestions(const libflashplayer::CExternalInterfaceCall& call);
  void OnAbout(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerAbout); }
  void OnUpdateRequest(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerUpdate); }
  void OnHelp(const libflashplayer::CExternalInterfaceCall& call);
  void OnPublishButton(const libflashplayer::CExternalInterfaceCall& call)
  {
    KeepButtonState(&CEditorRequestData::publishEnabled, call, kTimerPublishButton);
  }
  void OnSaveButton(const libflashplayer::CExternalInterfaceCall& call)
  {
    KeepButtonState(&CEditorRequestData::saveEnabled, call, kTimerSaveButton);
  }
  void OnSaveAsPreviewButton(const libflashplayer::CExternalInterfaceCall& call)
  {
    KeepButtonState(&CEditorRequestData::saveAsPreviewEnabled, call, kTimerSaveAsPreviewButton);
  }
  void OnSaveAndCloseButton(const libflashplayer::CExternalInterfaceCall& call)
  {
    KeepButtonState(&CEditorRequestData::saveAndCloseEnabled, call, kTimerSaveAndCloseButton);
  }
  void OnDuplicateButton(const libflashplayer::CExternalInterfaceCall& call)
  {
    KeepButtonState(&CEditorRequestData::duplicateEnabled, call, kTimerDuplicateButton);
  }
  void OnFeedbackAndBranchingType(const libflashplayer::CExternalInterfaceCall& call);
  void OnQuizTypeChanged(const libflashplayer::CExternalInterfaceCall& call);
  void OnClipboardState(const libflashplayer::CExternalInterfaceCall& call);
  void OnQuestionsCopy(const libflashplayer::CExternalInterfaceCall& call);
  void OnQuestionsPaste(const libflashplayer::CExternalInterfaceCall&) { Defer(kTimerQuestionsPaste); }
  void OnNewQuizRequest(const libflashplayer::CExternalInterfaceCall& call);
  void OnCloseQuizRequest(const libflashplayer::CExternalInterfaceCall& call);
  void OnUpdateAppTitle(const libflashplayer::CExternalInterfaceCall& call);
  void OnClearQuiz(const libflashplayer::CExternalInterfaceCall& call);
  void OnCopyHotkey(const libflashplayer::CExternalInterfaceCall& call);
  void OnCutHotkey(const libflashplayer::CExternalInterfaceCall& call);
  void OnPasteHotkey(const libflashplayer::CExternalInterfaceCall& call);

  publish::ISettingsStandalone* settings_;
  IEditorDialog* editorDialog_;
  libLumbrel::ICore* core_ = nullptr;
  IEditWndInfo* info_ = nullptr;
  mainframe::IToolbarEventListener* toolbar_ = nullptr;
  IEditorServices* services_ = nullptr;
  IEditQuizWndView* view_ = nullptr;
  kmtutils::temporary_folder tempFolder_;
  std::wstring tempBase_;
  std::wstring moviePath_;
  std::wstring workFolder_;
  std::vector<IEditWndInfo::StartTimer> requestedTimers_;
  std::vector<unsigned> runningTimers_;
  std::pair<int, int> minimumSize_{0, 0};
  std::wstring appTitle_;
  std::wstring previewTitle_;
  std::wstring fileToOpen_;
  std::wstring requestedQuizType_;
  bool standalone_ = false;
  CEditorRequestData requests_;
  // The quiz state.
  std::wstring currentQuizPath_;
  std::wstring savedQuizPath_;
  std::wstring tempCopyPath_;
  std::wstring windowTitle_;
  std::wstring screenshotName_;
  kmtutils::CFileLock lock_;
  bool readOnly_ = false;
  bool quizSaved_ = false;
  bool backupPending_ = false;
  int newQuizCounter_ = 0;
  // The deferred actions.
  unsigned pendingAction_ = 0;
  bool exportPending_ = false;
  bool waitingForScreenshot_ = false;
  // What runs once the author has answered the save prompt (pending action 32038).
  std::function<void()> afterSavePrompt_;
  bool quickStartOpen_ = false;
  bool shown_ = false;
  unsigned clipboardWatch_ = 0;
  mainframe::CQuizClipboard clipboard_;
  CDialogManager dialogManager_;
  // The equation being edited: its file, whether it is a stored one, and the movie's token
  // and name for the answer.
  std::unique_ptr<libequation::CEquationEditor> equationEditor_;
  std::wstring equationFile_;
  std::wstring equationToken_;
  std::wstring equationName_;
  bool equationEditing_ = false;
  std::wstring invalidQuestionsText_;
  libupdate::CUpdateTranslator updateTranslator_;
  libupdate::CMessagesUpdate updateMessages_;
  std::unique_ptr<libupdate::IUpdater> updater_;
  // Tasks handed to the UI thread check that the window is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The edition: its quick-start page and the preview skin's core movie.
class CEditQuizWndFree : public CEditQuizWnd {
public:
  using CEditQuizWnd::CEditQuizWnd;

  const QuickStartTexts& GetQuickStartTexts() override;
  bool ExtractMovieFiles(const std::wstring& folder) override;
  // The maker's community forum.
  void OpenForumPage() override;
  // The maker's three follow-us pages.
  void OpenSocialPage1() override;
  void OpenSocialPage2() override;
  void OpenSocialPage3() override;
  // The edition publishes to SCORM 1.2 only: its LMS record says so in every settings file.
  void SaveSettingsXml() override;
  void LoadSettingsXml() override;
  // The preview skin's core movie, whatever skin the movie names.
  std::wstring GetSkinPreviewPath() override;
  // The edition's publish dialog over its controller.
  int ShowPublishDialog() override;
  // Flash 8 always; an LMS package is zipped, and the author's ZIP choice comes back after.
  void BeforePublish() override;
  void AfterPublish() override;

private:
  bool zipBeforePublish_ = false;
};
