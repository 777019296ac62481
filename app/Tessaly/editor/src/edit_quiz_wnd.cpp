/*
 * Hosts the quiz editor's movie and carries control both ways between it and the native window.
 * Create unpacks the movies into a fresh temporary folder, builds the control and then loads the
 * movie, in that order. Requests from the movie enter at OnFlashCall and go through Dispatch to a
 * handler, which typically stores its arguments in requests_ and starts a timer, so the work runs
 * after the movie's call has returned. Calls to the movie go through small wrappers over Reply,
 * which needs player_. Destroy stops the timers before it lets go of the frame, the player and the
 * view.
 */
#include "editor/edit_quiz_wnd.h"

#include <algorithm>
#include <filesystem>

#include <boost/make_shared.hpp>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/flash.h>
#include <kmtutils/paths.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/resources.h>
#include <kmtutils/text.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz.h>
#include <libLumbrel/quiz_archive.h>
#include <libLumbrel/skins.h>
#include <libLumbrel/text_files.h>
#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>
#include <mainframe/toolbar_event_listener.h>
#include <mainframe/product_name.h>
#include <moviehost/movie_stage.h>
#include <publish/path_settings.h>
#include <publish/settings_standalone.h>
#include <shell/product_web_pages.h>
#include <xmldoc/xml_document.h>

#include "editor/flash_dialog.h"
#include "request_table.h"

using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;
using libflashplayer::CFlashPlayer;
using libflashplayer::CFlashRequestParser;

namespace {

constexpr unsigned kTempFolderTries = 10000;
constexpr std::int32_t kMinimumFlashVersion = 0x80000;
constexpr unsigned kHelpPage = 212;
constexpr int kLabelCatalogue = 205;
constexpr unsigned kSkinModuleSwfVersion = 7;
constexpr unsigned kPreviewDelay = 100;

// The narrow constructor of std::filesystem::path takes the bytes in the platform's own narrow
// encoding, so this conversion counts on that being UTF-8.
std::filesystem::path Fs(const std::wstring& path)
{
  return std::filesystem::path(kmtutils::WStringToUtf8(path));
}

bool IsRegularFile(const std::wstring& path)
{
  // The overload with an error code returns false for a missing or unreachable path, where the
  // other one would throw on some failures.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(Fs(path), error);
}

// The whole file as UTF-8 text; the empty text for a missing or unreadable file.
std::wstring ReadUtf8File(const std::wstring& path)
{
  if (!IsRegularFile(path))
    return {};
  // Loading and decoding share the try block, so a standard exception from either gives the empty
  // text.
  try {
    const std::vector<unsigned char> bytes = kmtutils::LoadFileData(path);
    return kmtutils::Utf8ToWString(std::string(bytes.begin(), bytes.end()));
  } catch (const std::exception&) {
    return {};
  }
}

// Flags from the movie are compared as text.
bool FlagOf(const CExternalInterfaceCall& call, std::size_t index)
{
  // Just the exact lower-case text counts as set: "True" or "1" reads as false.
  return call.GetArgument(index).ToString() == L"true";
}

CExternalInterfaceCall Call(const wchar_t* name)
{
  return CExternalInterfaceCall(name);
}

}  // namespace

// Takes the collaborators and prepares the equation editor. The folders, the control and the movie
// wait for Create, which also supplies the view.
CEditQuizWnd::CEditQuizWnd(IEditorDialog* editorDialog, publish::ISettingsStandalone* settings)
    : settings_(settings), editorDialog_(editorDialog),
      updateMessages_(mainframe::GetProductName(kmtutils::kEditionProductType))
{
  MakeEquationEditor();
}

CEditQuizWnd::~CEditQuizWnd()
{
  // Destroy makes this call and the one below as well, so both have to bear being repeated.
  StopClipboardWatch();
  // The dialog manager's timers and player go before the window's own.
  dialogManager_.ReleasePlayer();
}

// ---- start ----

bool CEditQuizWnd::SetResultCode(int code)
{
  // The constant false lets a failing step record its code and leave in one statement, as in
  // "return SetResultCode(kResultNoTempFolder)". Without info_ the code is dropped, but the step
  // still fails.
  if (info_)
    info_->SetResult(code);
  return false;
}

// Null before Create and after Destroy, so callers can meet a window without an owner handle.
ui::HWND CEditQuizWnd::GetOwnerWindow() const
{
  return view_ ? view_->GetHandle() : nullptr;
}

// Returns false after a failed step, having closed the frame with a result code if a frame is
// already listening. The movie files come first, because both the stage size and the control need
// moviePath_.
bool CEditQuizWnd::Create(IEditQuizWndView* view)
{
  view_ = view;
  if (info_) {
    appTitle_ = info_->GetAppTitle();
    previewTitle_ = info_->GetPreviewTitle();
  }
  // Without its movies the control would only fail to load one and report 101 in place of
  // the code that says what went wrong; the code ends the program.
  if (!LoadEditorMovie()) {
    if (toolbar_ && info_)
      toolbar_->CloseFrame(info_->GetResult());
    return false;
  }
  // The size is read from the unpacked copy, so this cannot move above LoadEditorMovie, which sets
  // moviePath_.
  const moviehost::CStageSize stage = moviehost::GetMovieStageSize(Fs(moviePath_));
  minimumSize_ = {stage.width, stage.height};
  if (view_)
    view_->SetMinimumSize(stage.width, stage.height);
  if (!CreateFlashControl()) {
    // Replaces the code that CreateFlashControl recorded for its own step, so the frame closes
    // with kResultNoControl whichever step failed.
    SetResultCode(kResultNoControl);
    if (toolbar_)
      toolbar_->CloseFrame(kResultNoControl);
    return false;
  }
  // The quick-start page, shown once the editor's movie is ready, loads beside it meanwhile.
  if (fileToOpen_.empty() && services_)
    services_->PrepareQuickStart(GetOwnerWindow(), GetQuickStartTexts());
  StartRequestedTimers();
  // The dialog manager shares the window's player, which exists only once CreateFlashControl has
  // succeeded.
  dialogManager_.SetHost(GetOwnerWindow(), player_);
  dialogManager_.SetFileGrant([this](const std::wstring& path) { GrantChosenFile(path); });
  return true;
}

// Goes from the site to the control to its Flash interface, and each stage that fails has its own
// result code. A missing view gives a null site and ends at the first check, which is why view_ is
// used further down without another test.
bool CEditQuizWnd::CreateFlashControl()
{
  libflashplayer::IFlashControlSite* site = view_ ? view_->GetControlSite() : nullptr;
  if (!site || win32::FAILED(site->CreateControl(kmtutils::GetFlashControlId())))
    return SetResultCode(kResultNoControl);
  std::shared_ptr<libflashplayer::IFlashControl> control;
  if (win32::FAILED(site->QueryControl(control)) || !control)
    return SetResultCode(kResultNoControlUnknown);
  const std::shared_ptr<libflashplayer::IShockwaveFlash> flash = control->QueryShockwaveFlash();
  if (!flash)
    return SetResultCode(kResultNoShockwaveFlash);
  flash->put_Menu(false);
  std::int32_t version = 0;
  // A version equal to the minimum passes. A control that cannot tell its version is treated like
  // one that is too old.
  if (win32::FAILED(flash->get_FlashVersion(version)) || version < kMinimumFlashVersion)
    return SetResultCode(kResultFlashTooOld);
  try {
    player_ = std::make_shared<CFlashPlayer>(control);
    // The listener, the request names and the folder grant are all in place before LoadMovie,
    // since the movie can start calling as soon as it loads.
    AttachPlayerListener();
    site->SetMovieRequests(GetRequestNames());
    // The movie reads the quiz of the work folder itself ("LoadQuiz").
    view_->GrantMovieFolder(workFolder_);
    player_->LoadMovie(moviePath_, 0);
  } catch (const std::exception&) {
    // The player may already be built and listening when a later step throws, so it is taken down
    // before the failure is reported.
    ReleasePlayer();
    return SetResultCode(kResultNoPlayer);
  }
  return true;
}

std::wstring CEditQuizWnd::GetInstalledMoviesFolder(const std::wstring& installationFolder)
{
  // No installation: nothing may be looked for at the root.
  if (installationFolder.empty())
    return {};
  // A trailing slash is added only where it is missing: "/opt/app" and "/opt/app/" both give
  // "/opt/app/movies/".
  std::wstring folder = installationFolder;
  if (folder.back() != L'/')
    folder += L'/';
  return folder + L"movies/";
}

// Empty when the settings, their paths or the installation folder are missing. Callers that append
// a name to it have to allow for that.
std::wstring CEditQuizWnd::InstalledMoviesFolder() const
{
  const publish::IPathSettings* paths = settings_ ? settings_->GetPathSettings() : nullptr;
  return paths ? GetInstalledMoviesFolder(paths->GetInstallationFolder()) : std::wstring();
}

// Sets up the folders the rest of the window relies on: a unique temporary folder for the movies
// and, inside it, "Quiz" as the work folder of the open quiz. Each failure leaves its result code
// for Create to pass on to the frame.
bool CEditQuizWnd::LoadEditorMovie()
{
  const publish::IPathSettings* paths = settings_ ? settings_->GetPathSettings() : nullptr;
  tempBase_ = paths ? paths->GetTempFolder() : std::wstring();
  // An empty answer from PrepareFolder is taken as failure, here and in the other places that call
  // it.
  if (tempBase_.empty() || kmtutils::PrepareFolder(tempBase_).empty())
    return SetResultCode(kResultNoTempFolder);
  try {
    tempFolder_.CreateUnique(tempBase_, L"tvxr", L".tmp", kTempFolderTries);
  } catch (const std::exception&) {
    return SetResultCode(kResultNoTempFolder);
  }
  const std::wstring folder = tempFolder_.GetPath() + L"/";
  // Must come before ExtractMovieFiles, which copies the dialog movie into the folder the dialog
  // manager reports back.
  dialogManager_.SetWorkFolder(folder);
  // The editor movie is a SWF, or a page set whose page has the movie's name.
  moviePath_ = IsRegularFile(InstalledMoviesFolder() + L"Lumbrel.swf") ? folder + L"Lumbrel.swf"
                                                                          : folder + L"Lumbrel/Lumbrel.html";
  if (!ExtractMovieFiles(folder))
    return SetResultCode(kResultNoMovieFiles);
  // Other methods append file names straight to workFolder_, as in workFolder_ + "quiz.xml", so
  // the path kept here has to end with a separator.
  workFolder_ = kmtutils::PrepareFolder(folder + L"Quiz");
  if (workFolder_.empty())
    return SetResultCode(kResultNoTempFolder);
  clipboard_.SetWorkFolder(workFolder_);
  return true;
}

// False covers both a file that is not installed and a copy that failed; callers do not learn
// which.
bool CEditQuizWnd::CopyInstalledFile(const std::wstring& name, const std::wstring& target)
{
  const std::wstring source = InstalledMoviesFolder() + name;
  return IsRegularFile(source) && kmtutils::CopyFileReplacing(source, target);
}

// Copies a movie in whichever form is installed. For "Lumbrel" that is "Lumbrel.swf" if the file
// exists, otherwise the folder "Lumbrel" with its pages. LoadEditorMovie prefers the SWF in the
// same way when it sets moviePath_, so the two choices have to stay in step.
bool CEditQuizWnd::CopyInstalledMovie(const std::wstring& name, const std::wstring& targetFolder)
{
  const std::wstring installed = InstalledMoviesFolder();
  // With an empty base the bare name would be looked up relative to the current directory.
  if (installed.empty())
    return false;
  if (IsRegularFile(installed + name + L".swf"))
    return kmtutils::CopyFileReplacing(installed + name + L".swf", targetFolder + name + L".swf");
  if (!kmtutils::DirectoryExists(installed + name))
    return false;
  try {
    kmtutils::CopyFolder(installed + name, targetFolder + name, true);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Stops at the first file that cannot be copied, and the start then fails with
// kResultNoMovieFiles. The dialog movie goes to the dialog manager's folder, not to the one passed
// in.
bool CEditQuizWnd::ExtractMovieFiles(const std::wstring& folder)
{
  // The invisible AS3 preview skin has no counterpart here.
  return CopyInstalledMovie(L"Lumbrel", folder) &&
         CopyInstalledFile(L"quizplayer_preview.swf", folder + L"quizplayer_preview.swf") &&
         CopyInstalledMovie(L"DialogShell", dialogManager_.GetWorkFolder());
}

// Adds a second copy of the same preview player under another name, after the base has copied its
// own set.
bool CEditQuizWndFree::ExtractMovieFiles(const std::wstring& folder)
{
  return CEditQuizWnd::ExtractMovieFiles(folder) &&
         CopyInstalledFile(L"quizplayer_preview.swf", folder + L"default_skin_preview_core.swf");
}

void CEditQuizWnd::StartRequestedTimers()
{
  if (info_) {
    for (const IEditWndInfo::StartTimer& timer : info_->GetStartTimers()) {
      // The preview's timer needs a preview request; a start cannot ask for it.
      if (timer.first != kTimerPreview)
        requestedTimers_.push_back(timer);
    }
  }
  // Walks the whole of requestedTimers_, so entries put there earlier start too, even without
  // info_. The ids are noted in runningTimers_ for KillRequestedTimers.
  for (const IEditWndInfo::StartTimer& timer : requestedTimers_) {
    SetTimer(timer.first, timer.second);
    runningTimers_.push_back(timer.first);
  }
}

void CEditQuizWnd::KillRequestedTimers()
{
  for (unsigned id : runningTimers_)
    KillTimer(id);
  // With the list emptied, a second call has nothing left to kill.
  runningTimers_.clear();
}

// Takes away what could start new work first, then the receivers: the clipboard watch and the
// timers stop before the toolbar, the players and the view are let go. The toolbar is cleared here
// and in the dialog manager, because both hold the listener.
void CEditQuizWnd::Destroy()
{
  StopClipboardWatch();
  KillRequestedTimers();
  // Nothing waiting may reach the frame, which is going.
  KillAllTimers();
  toolbar_ = nullptr;
  dialogManager_.SetToolbarListener(nullptr);
  dialogManager_.ReleasePlayer();
  ReleasePlayer();
  view_ = nullptr;
}

void CEditQuizWnd::OnEscapeKey()
{
  // The close runs from a timer, after the key's own handling has returned.
  SetTimer(kTimerClose, 0);
}

namespace {

// The base's quick-start keys, in the page's order; the edition keeps the first thirteen.
const std::vector<std::wstring>& BaseQuickStartTexts()
{
  // Position matters in this list: CEditQuizWndFree takes a prefix of it by count, so a key
  // inserted near the front pushes another one out of that prefix.
  static const std::vector<std::wstring> texts = {
      L"QUIZ_QUICKSTART_HEADER_TITLE",
      L"QUIZ_QUICKSTART_CREATE_QUIZ_TITLE",
      L"QUIZ_QUICKSTART_CREATE_GRADED_QUIZ",
      L"QUIZ_QUICKSTART_CREATE_SURVEY_QUIZ",
      L"QUIZ_QUICKSTART_CREATE_GRADED_QUIZ_INFO",
      L"QUIZ_QUICKSTART_CREATE_SURVEY_QUIZ_INFO",
      L"QUIZ_QUICKSTART_OPEN_RECENT_QUIZ_TITLE",
      L"QUIZ_QUICKSTART_BROWSE",
      L"QUIZ_QUICKSTART_RESOURCES_TITLE",
      L"QUIZ_QUICKSTART_DONT_SHOW_SCREEN",
      L"QUIZ_QUICKSTART_IMPORT",
      L"QUIZ_QUICKSTART_JOIN_THE_COMMUNITY",
      L"QUIZ_QUICKSTART_JOIN_THE_COMMUNITY_DESCRIPTION",
      L"QUIZ_QUICKSTART_ONLINE_HELP",
      L"QUIZ_QUICKSTART_ONLINE_HELP_DESCRIPTION",
      L"QUIZ_QUICKSTART_SUPPORT",
      L"QUIZ_QUICKSTART_SUPPORT_DESCRIPTION",
  };
  return texts;
}

}  // namespace

const CEditQuizWnd::QuickStartTexts& CEditQuizWnd::GetQuickStartTexts()
{
  return BaseQuickStartTexts();
}

const CEditQuizWnd::QuickStartTexts& CEditQuizWndFree::GetQuickStartTexts()
{
  // Built once, at the first call, and kept for the life of the program, so the returned reference
  // stays valid.
  static const QuickStartTexts texts = [] {
    const QuickStartTexts& base = BaseQuickStartTexts();
    // The base has seventeen keys. The first thirteen end with the community description, which
    // leaves out the two help and two support keys; with the two added below the result has
    // fifteen. The base list must not shrink below thirteen, or the range would run past its end.
    QuickStartTexts edition(base.begin(), base.begin() + 13);
    edition.push_back(L"QUIZ_QUICKSTART_SOCIAL_FOLLOW_US");
    edition.push_back(L"QUIZ_QUICKSTART_LANGUAGE_ID");
    return edition;
  }();
  return texts;
}

// ---- the movie's start ----

void CEditQuizWnd::OnApplicationLoaded(const CExternalInterfaceCall&)
{
  // The movie has just reported that it is ready, so this is the earliest point at which it can be
  // given data: settings, then the quiz, then the folder it works in.
  InitSettings();
  LoadQuizIntoMovie();
  ChangeWorkDirectory(workFolder_);
  // Create makes the same test on fileToOpen_ when it prepares the quick-start page, so the page
  // shown here is the one already being loaded.
  SetTimer(fileToOpen_.empty() ? kTimerQuickStart : kTimerOpenQuiz, 0);
}

// Puts the user's report template into the given folder. A stored template wins; without one the
// movie's default is fetched, stored in the user's data folder and copied from there, so the next
// start finds it.
void CEditQuizWnd::PrepareReportTemplate(const std::wstring& folder)
{
  const std::wstring dataFolder = publish::GetUserDataFolder();
  if (dataFolder.empty() || folder.empty())
    return;
  const std::wstring stored = dataFolder + L"report_template.xml";
  const std::wstring copy = folder + L"report_template.xml";
  if (IsRegularFile(stored)) {
    kmtutils::CopyFileReplacing(stored, copy);
    return;
  }
  std::wstring text;
  try {
    text = GetDefaultReportTemplate();
  } catch (...) {
    // A movie without a default template leaves the quiz without one; the start goes on.
    return;
  }
  // The copy is made from the stored file, so if the default cannot be stored the folder gets no
  // template.
  if (!kmtutils::PrepareFolder(dataFolder).empty() && kmtutils::WriteFile(stored, kmtutils::WStringToUtf8(text)))
    kmtutils::CopyFileReplacing(stored, copy);
}

// Fills the work folder from the current quiz's archive and tells the movie to load it. Without
// core_ nothing is unpacked, and the movie is still sent to the same path.
void CEditQuizWnd::LoadQuizIntoMovie()
{
  PrepareReportTemplate();
  if (core_)
    core_->GetCurrentQuiz().GetArchive().ExtractAll(workFolder_);
  const std::wstring quizXml = workFolder_ + L"quiz.xml";
  // Has to happen before LoadQuiz: the movie receives only a path and reads the file itself, so
  // nothing can be filtered afterwards.
  libLumbrel::RemoveInvalidXmlCharacters(quizXml);
  LoadQuiz(quizXml);
}

// Gives the movie its stored settings. With no data folder, no file or a document that reports a
// failed load, the movie is not called at all.
void CEditQuizWnd::InitSettings()
{
  const std::wstring dataFolder = publish::GetUserDataFolder();
  if (dataFolder.empty())
    return;
  const std::wstring path = dataFolder + L"settings.xml";
  if (!IsRegularFile(path))
    return;
  std::wstring xml;
  try {
    const boost::shared_ptr<xmldoc::CXmlDocument> document = xmldoc::CXmlDocument::Create(false);
    if (!document->Load(path))
      return;
    xml = document->GetXml(false);
  } catch (...) {
    // An exception while reading differs from a failed load: the movie is still called, with empty
    // settings.
    xml.clear();
  }
  InitSettings(xml);
}

// The counterpart of InitSettings: asks the movie for its settings and stores them where the next
// start looks.
void CEditQuizWnd::GetSettingsXml()
{
  try {
    const std::wstring xml = RequestSettingsXml();
    const std::wstring dataFolder = publish::GetUserDataFolder();
    if (dataFolder.empty() || kmtutils::PrepareFolder(dataFolder).empty())
      return;
    const boost::shared_ptr<xmldoc::CXmlDocument> document = xmldoc::CXmlDocument::Create(false);
    // The text is parsed before it is saved, so an answer that is not XML leaves the earlier
    // settings file as it was.
    if (document->LoadXml(xml))
      document->Save(dataFolder + L"settings.xml");
  } catch (...) {
    // The close goes on without the movie's settings.
  }
}

// Writes the chosen skin's module next to the unpacked movies. An empty id stands for the one the
// movie currently uses. Those questions to the movie are asked outside the try block, so their
// failure reaches the caller, while a failure to write the module does not.
bool CEditQuizWnd::PrepareSkinModule(std::wstring skinId, std::wstring skinModuleId)
{
  if (skinId.empty())
    skinId = GetSkinId();
  if (skinModuleId.empty())
    skinModuleId = GetSkinModuleId();
  const std::wstring target = tempFolder_.GetPath() + L"/moduleres.swf";
  try {
    if (core_) {
      if (const libLumbrel::ISkin* skin = core_->GetSkins().FindSkin(skinId))
        skin->SaveSkinModule(target, kSkinModuleSwfVersion, skinModuleId);
    }
  } catch (...) {
    // An earlier preparation's module still serves.
  }
  // Success means that a module file is there, not that this call wrote it: an unknown skin still
  // gives true if an earlier module remains. The folder is tested because an empty one would turn
  // the target into "/moduleres.swf" at the root.
  return !tempFolder_.GetPath().empty() && IsRegularFile(target);
}

// The dialogs and the movie get the same language text. If the file is missing or unreadable that
// text is empty, and the label catalogue from the resources is still passed on.
void CEditQuizWnd::LoadI18n(const std::wstring& languageFile)
{
  const std::wstring text = ReadUtf8File(languageFile);
  dialogManager_.SetLocalizationText(text);
  LoadI18n(text, kmtutils::Utf8ToWString(kmtutils::LoadRcdataString(kLabelCatalogue)));
}

void CEditQuizWnd::SetStandaloneMode(bool standalone)
{
  // Repeating the current mode costs no call to the movie.
  if (standalone == standalone_)
    return;
  standalone_ = standalone;
  CallSetStandaloneMode(standalone);
}

// The listener may be null, and the dialog manager is kept on the same one. A listener that
// arrives after a quiz has opened is brought up to date in the same call.
void CEditQuizWnd::SetToolbarEventListener(mainframe::IToolbarEventListener* listener)
{
  toolbar_ = listener;
  dialogManager_.SetToolbarListener(listener);
  // A file named at start opens as soon as the page has loaded, which can be before the frame
  // listens: the frame catches up with the open quiz.
  if (toolbar_ && quizOpen_) {
    toolbar_->SetTitle(windowTitle_);
    // The broad states go first and the movie's own reports last, so that what the movie reported
    // is what stands.
    toolbar_->EnableAllControls(true);
    toolbar_->SetClipboardState(false, false, false);
    toolbar_->SetQuizType(quizGraded_);
    // The movie reports Publish, Preview and its selection once, while it loads the quiz: the
    // frame would keep them greyed until they change.
    ReplayRibbonReports();
  }
}

// Each id is kept once, however often the movie reports. The order in the list does not matter,
// because ReplayRibbonReports follows its own table.
void CEditQuizWnd::NoteRibbonReport(unsigned timer)
{
  if (std::find(reportedRibbonStates_.begin(), reportedRibbonStates_.end(), timer) == reportedRibbonStates_.end())
    reportedRibbonStates_.push_back(timer);
}

void CEditQuizWnd::ReplayRibbonReports()
{
  // After the quiz's kind, which enables Duplicate and the feedback boxes with the tab.
  static const std::pair<unsigned, void (CEditQuizWnd::*)()> reports[] = {
      {kTimerPublishButton, &CEditQuizWnd::PublishButtonAction},
      {kTimerSaveButton, &CEditQuizWnd::SaveButtonAction},
      {kTimerSaveAsPreviewButton, &CEditQuizWnd::SaveAsPreviewButtonAction},
      {kTimerSaveAndCloseButton, &CEditQuizWnd::SaveAndCloseButtonAction},
      {kTimerDuplicateButton, &CEditQuizWnd::DuplicateButtonAction},
      {kTimerFeedbackAndBranching, &CEditQuizWnd::FeedbackAndBranchingAction},
      {kTimerClipboardState, &CEditQuizWnd::ClipboardStateAction},
  };
  // A state the movie has not reported yet is skipped, so an initial value in requests_ is not
  // shown as if the movie had sent it. The actions run directly here, with no timer in between.
  for (const auto& [timer, action] : reports)
    if (std::find(reportedRibbonStates_.begin(), reportedRibbonStates_.end(), timer) != reportedRibbonStates_.end())
      (this->*action)();
}

// ---- the movie's requests ----

const std::vector<CEditQuizWnd::CRequest>& CEditQuizWnd::RequestTable()
{
  // The table is used twice: GetRequestNames announces its names to the control, and Dispatch
  // looks up the handlers in it. A request added here is therefore both announced and handled.
  static const std::vector<CRequest> table = {
      {L"OnApplicationLoaded", &CEditQuizWnd::OnApplicationLoadedRequest},
      {L"SaveQuiz", &CEditQuizWnd::OnSaveQuizRequest},
      {L"SaveQuizAs", &CEditQuizWnd::OnSaveQuizAs},
      {L"Export", &CEditQuizWnd::OnExport},
      {L"SaveAndClose", &CEditQuizWnd::OnSaveAndClose},
      {L"OpenQuiz", &CEditQuizWnd::OnOpenQuizRequest},
      {L"OnImportQuiz", &CEditQuizWnd::OnImportQuiz},
      {L"PublishQuiz", &CEditQuizWnd::OnPublishQuiz},
      {L"BrowseFile", &CEditQuizWnd::OnBrowseFile},
      {L"CopyVideoToTempFolder", &CEditQuizWnd::OnCopyVideo},
      {L"OnEditEquation", &CEditQuizWnd::OnEditEquation},
      {L"CopySoundToTempFolder", &CEditQuizWnd::OnCopySound},
      {L"CopyImageToTempFolder", &CEditQuizWnd::OnCopyImage},
      {L"CopyFlashToTempFolder", &CEditQuizWnd::OnCopyFlash},
      {L"CopyAssetToTempFolder", &CEditQuizWnd::OnCopyAsset},
      {L"RemoveResource", &CEditQuizWnd::OnRemoveResource},
      {L"GetInvalidAssets", &CEditQuizWnd::OnGetInvalidAssets},
      {L"CopyEquationToTempFolder", &CEditQuizWnd::OnCopyEquation},
      {L"PreviewQuiz", &CEditQuizWnd::OnPreviewQuiz},
      {L"PreviewQuestion", &CEditQuizWnd::OnPreviewQuestion},
      {L"ShowQuizDemo", &CEditQuizWnd::OnShowQuizDemo},
      {L"ShowVideoPreview", &CEditQuizWnd::OnShowVideoPreview},
      {L"SaveLabelsData", &CEditQuizWnd::OnSaveLabelsData},
      {L"LoadLabelsData", &CEditQuizWnd::OnLoadLabelsData},
      {L"ShowInvalidQuestionsDialog", &CEditQuizWnd::OnShowInvalidQuestions},
      {L"About", &CEditQuizWnd::OnAbout},
      {L"Update", &CEditQuizWnd::OnUpdateRequest},
      {L"Help", &CEditQuizWnd::OnHelp},
      {L"OnPublishBtnChanged", &CEditQuizWnd::OnPublishButton},
      {L"OnSaveBtnChanged", &CEditQuizWnd::OnSaveButton},
      {L"OnNewSaveAsPreviewBtnChanged", &CEditQuizWnd::OnSaveAsPreviewButton},
      {L"OnSaveAndCloseBtnChanged", &CEditQuizWnd::OnSaveAndCloseButton},
      {L"OnDuplicateBtnChanged", &CEditQuizWnd::OnDuplicateButton},
      {L"OnFeedbackAndBranchingTypeChanged", &CEditQuizWnd::OnFeedbackAndBranchingType},
      {L"OnQuizTypeChanged", &CEditQuizWnd::OnQuizTypeChanged},
      {L"OnClipboardStateChanged", &CEditQuizWnd::OnClipboardState},
      {L"OnQuestionsCopy", &CEditQuizWnd::OnQuestionsCopy},
      {L"OnQuestionsPaste", &CEditQuizWnd::OnQuestionsPaste},
      {L"NewQuiz", &CEditQuizWnd::OnNewQuizRequest},
      {L"OnCloseQuiz", &CEditQuizWnd::OnCloseQuizRequest},
      {L"OnUpdateAppTitle", &CEditQuizWnd::OnUpdateAppTitle},
      {L"ClearQuiz", &CEditQuizWnd::OnClearQuiz},
      {L"SendCopyHotkey", &CEditQuizWnd::OnCopyHotkey},
      {L"SendCutHotkey", &CEditQuizWnd::OnCutHotkey},
      {L"SendPasteHotkey", &CEditQuizWnd::OnPasteHotkey},
      {L"OnQuestionScreenshotReady", &CEditQuizWnd::OnQuestionScreenshotReady},
      {L"OnGenerateGuidRequest", &CEditQuizWnd::OnGenerateGuid},
  };
  return table;
}

const std::vector<std::wstring>& CEditQuizWnd::GetRequestNames()
{
  // Collected once. CreateFlashControl hands the list to the site before the movie loads, so the
  // names have to be complete by then.
  static const std::vector<std::wstring> names = [] {
    std::vector<std::wstring> all;
    AppendRequestNames(RequestTable(), all);
    // What the window does not handle goes on to the dialog manager (Dispatch).
    const std::vector<std::wstring>& dialogs = CDialogManager::GetRequestNames();
    all.insert(all.end(), dialogs.begin(), dialogs.end());
    return all;
  }();
  return names;
}

// The entry point for the movie's requests. A request that does not parse, lacks an argument its
// handler insists on or fails in the handler ends here as one line in the log, and the window
// carries on.
void CEditQuizWnd::OnFlashCall(const std::wstring& request)
{
  // Nothing may leave into the control; a modal box inside the movie's call would block it.
  try {
    const boost::shared_ptr<CExternalInterfaceCall> call = CFlashRequestParser::ParseRequest(request);
    Dispatch(*call);
  } catch (const std::exception& error) {
    std::clog << "editor: request dropped: " << error.what() << '\n';
  } catch (...) {
    std::clog << "editor: request dropped: it does not read or its reply failed\n";
  }
}

void CEditQuizWnd::Dispatch(const CExternalInterfaceCall& call)
{
  // The window's own table is searched first, so a name known to both the window and the dialog
  // manager is handled here.
  if (const CRequest* request = FindRequest(RequestTable(), call.GetFunctionName())) {
    (this->*request->handler)(call);
    return;
  }
  dialogManager_.HandleFlashCall(call);
}

// A zero delay still lets the movie's call return before the work begins, which matters for work
// that opens a modal box. The arguments wait in requests_, so a second request of the same kind
// that arrives sooner replaces them.
void CEditQuizWnd::Defer(unsigned timer)
{
  SetTimer(timer, 0);
}

void CEditQuizWnd::OnApplicationLoadedRequest(const CExternalInterfaceCall& call)
{
  OnApplicationLoaded(call);
}

void CEditQuizWnd::OnSaveQuizRequest(const CExternalInterfaceCall& call)
{
  OnSaveQuiz(call);
}

void CEditQuizWnd::OnSaveQuiz(const CExternalInterfaceCall&)
{
  Defer(kTimerSaveQuiz);
}

// Each handler reads every argument before it keeps any, so a bad one changes nothing.
void CEditQuizWnd::OnBrowseFile(const CExternalInterfaceCall& call)
{
  // The number arrives as a double and the cast drops any fraction, so 1.0 becomes 1. The media
  // kind may be left out and is then empty.
  const int open = static_cast<int>(call.GetDoubleArgument(0));
  std::wstring kind = call.GetArgumentCount() > 1 ? call.GetArgument(1).ToString() : std::wstring();
  requests_.browseOpenFlag = open;
  requests_.browseMediaKind = std::move(kind);
  Defer(kTimerBrowseFile);
}

void CEditQuizWnd::OnCopyVideo(const CExternalInterfaceCall& call)
{
  std::wstring source = call.GetStringArgument(0);
  std::wstring asset = call.GetStringArgument(1);
  requests_.videoSource = std::move(source);
  requests_.videoAsset = std::move(asset);
  Defer(kTimerCopyVideo);
}

void CEditQuizWnd::OnEditEquation(const CExternalInterfaceCall& call)
{
  std::wstring token = call.GetArgument(0).ToString();
  std::wstring name = call.GetArgument(1).ToString();
  requests_.equationToken = std::move(token);
  requests_.equationName = std::move(name);
  Defer(kTimerEditEquation);
}

// Fetches the XML during the request, not when the timer fires, so the preview shows the quiz as
// it was when asked for. An index of -1 marks a whole quiz. The three preview requests share one
// timer and one set of fields, so every field is set anew here and the latest request decides.
void CEditQuizWnd::OnPreviewQuiz(const CExternalInterfaceCall& call)
{
  std::wstring skin = call.GetStringArgument(0);
  std::wstring module = call.GetStringArgument(1);
  std::wstring xml = GetQuizXml();
  requests_.previewSkinId = std::move(skin);
  requests_.previewSkinModuleId = std::move(module);
  requests_.previewXml = std::move(xml);
  requests_.previewQuestionIndex = -1;
  requests_.previewIsDemo = false;
  SetTimer(kTimerPreview, kPreviewDelay);
}

// The same index selects the XML and is kept for the preview: a request for 2 stores the XML of
// question 2 and the index 2.
void CEditQuizWnd::OnPreviewQuestion(const CExternalInterfaceCall& call)
{
  const int index = call.GetIntArgument(0);
  std::wstring skin = call.GetStringArgument(1);
  std::wstring module = call.GetStringArgument(2);
  std::wstring xml = GetQuestionXml(index);
  requests_.previewSkinId = std::move(skin);
  requests_.previewSkinModuleId = std::move(module);
  requests_.previewXml = std::move(xml);
  requests_.previewQuestionIndex = index;
  requests_.previewIsDemo = false;
  SetTimer(kTimerPreview, kPreviewDelay);
}

// The XML comes with the request instead of from the open quiz, and the demo flag tells this
// preview from the other two.
void CEditQuizWnd::OnShowQuizDemo(const CExternalInterfaceCall& call)
{
  std::wstring skin = call.GetStringArgument(0);
  std::wstring module = call.GetStringArgument(1);
  std::wstring xml = call.GetStringArgument(2);
  requests_.previewSkinId = std::move(skin);
  requests_.previewSkinModuleId = std::move(module);
  requests_.previewXml = std::move(xml);
  requests_.previewQuestionIndex = -1;
  requests_.previewIsDemo = true;
  SetTimer(kTimerPreview, kPreviewDelay);
}

void CEditQuizWnd::OnShowVideoPreview(const CExternalInterfaceCall& call)
{
  // The name is the second argument. A name such as "clip.avi" passes, while one with a folder in
  // it throws; OnFlashCall then drops the request before requests_ changes or the timer starts.
  const std::wstring name = call.GetStringArgument(1);
  // The movie names a file of the work folder; anything else would play a file elsewhere.
  if (!kmtutils::IsSinglePathComponent(name))
    throw std::invalid_argument("video name is not a plain file name");
  requests_.videoPreviewPath = workFolder_ + name;
  Defer(kTimerVideoPreview);
}

void CEditQuizWnd::OnHelp(const CExternalInterfaceCall&)
{
  OpenWebPage(kHelpPage);
}

// Shared by the button reports; the member pointer picks the flag to set. The report is noted
// before the timer starts, so a frame that begins to listen later can still be given the state.
void CEditQuizWnd::KeepButtonState(bool CEditorRequestData::*state, const CExternalInterfaceCall& call, unsigned timer)
{
  requests_.*state = FlagOf(call, 0);
  NoteRibbonReport(timer);
  Defer(timer);
}

void CEditQuizWnd::OnFeedbackAndBranchingType(const CExternalInterfaceCall& call)
{
  std::wstring feedback = call.GetArgument(0).ToString();
  std::wstring branching = call.GetArgument(1).ToString();
  requests_.feedbackType = std::move(feedback);
  requests_.branchingType = std::move(branching);
  NoteRibbonReport(kTimerFeedbackAndBranching);
  Defer(kTimerFeedbackAndBranching);
}

// Not noted as a ribbon report, because SetToolbarEventListener passes the quiz's kind on
// separately from quizGraded_.
void CEditQuizWnd::OnQuizTypeChanged(const CExternalInterfaceCall& call)
{
  requests_.quizType = call.GetArgument(0).ToString();
  Defer(kTimerQuizType);
}

// The movie sends cut, copy and paste in that order. All three are read before one is stored, so
// the frame does not see a mix of old and new states.
void CEditQuizWnd::OnClipboardState(const CExternalInterfaceCall& call)
{
  const bool cut = FlagOf(call, 0);
  const bool copy = FlagOf(call, 1);
  const bool paste = FlagOf(call, 2);
  requests_.cutEnabled = cut;
  requests_.copyEnabled = copy;
  requests_.pasteEnabled = paste;
  NoteRibbonReport(kTimerClipboardState);
  Defer(kTimerClipboardState);
}

void CEditQuizWnd::OnQuestionsCopy(const CExternalInterfaceCall& call)
{
  std::wstring questions = call.GetStringArgument(0);
  const libflashplayer::IObjectType& object = call.GetObjectArgument(1);
  // Gathered in a local map first: if a value fails to convert halfway, the questions and
  // resources copied earlier stay together.
  mainframe::ResourceMap resources;
  for (std::size_t i = 0; i < object.GetCount(); ++i) {
    const std::wstring key = object.GetAt(i);
    const boost::shared_ptr<libflashplayer::IFlashType>& value = object.Get(key);
    // A null value keeps its key and is stored as empty text.
    resources[key] = value ? value->ToString() : std::wstring();
  }
  requests_.copiedQuestions = std::move(questions);
  requests_.copiedResources = std::move(resources);
  Defer(kTimerQuestionsCopy);
}

void CEditQuizWnd::OnCopyHotkey(const CExternalInterfaceCall&)
{
  SendCtrlHotkey(L'C');
}

void CEditQuizWnd::OnCutHotkey(const CExternalInterfaceCall&)
{
  SendCtrlHotkey(L'X');
}

void CEditQuizWnd::OnPasteHotkey(const CExternalInterfaceCall&)
{
  SendCtrlHotkey(L'V');
}

// ---- calls to the movie ----

std::wstring CEditQuizWnd::Reply(const CExternalInterfaceCall& call)
{
  // Without a player the call fails as a failing control's would.
  return player_ ? player_->CallFunction(libflashplayer::BuildInvokeRequest(call)) : std::wstring();
}

// Drops the movie's answer. Without a player nothing is sent and no error is raised, so a caller
// cannot tell from this that the movie was reached.
void CEditQuizWnd::Send(const CExternalInterfaceCall& call)
{
  Reply(call);
}

void CEditQuizWnd::Send(const wchar_t* name)
{
  Send(Call(name));
}

// Meant for calls whose answer matters: the reply is parsed as a return value, and a parsing
// failure goes to the caller as an exception.
std::wstring CEditQuizWnd::TextResult(const CExternalInterfaceCall& call)
{
  return CFlashRequestParser::ParseReturnValue(Reply(call))->ToString();
}

// For example, the four characters a, backslash, n, b come back as three: a, a line feed, b.
std::wstring CEditQuizWnd::XmlResult(const CExternalInterfaceCall& call)
{
  // The movie escapes the line feeds of the XML it answers.
  return kmtutils::ReplaceAll(TextResult(call), L"\\n", L"\n");
}

// The movie's yes or no answers also come through here; QuizChanged and ValidateQuiz treat a
// number other than zero as yes.
int CEditQuizWnd::NumberResult(const CExternalInterfaceCall& call)
{
  return CFlashRequestParser::ParseReturnValue(Reply(call))->ToInt();
}

void CEditQuizWnd::ChangeWorkDirectory(const std::wstring& folder)
{
  CExternalInterfaceCall call(L"ChangeWorkDirectory");
  call.AddString(folder);
  Send(call);
}

void CEditQuizWnd::InitSettings(const std::wstring& settingsXml)
{
  CExternalInterfaceCall call(L"InitSettings");
  call.AddString(settingsXml);
  Send(call);
}

void CEditQuizWnd::LoadI18n(const std::wstring& languageText, const std::wstring& labelCatalogue)
{
  // Builds its request with CFlashFunction and goes to the player directly, so it needs its own
  // test for a missing player instead of the one in Reply.
  if (player_)
    player_->CallFunction(
        CFlashFunction(L"LoadI18n").BuildRequest(CFlashArgument(languageText), CFlashArgument(labelCatalogue)));
}

// Passes the path, not the content, so the file must be complete on disk before this call.
void CEditQuizWnd::LoadQuiz(const std::wstring& quizXmlPath)
{
  CExternalInterfaceCall call(L"LoadQuiz");
  call.AddString(quizXmlPath);
  Send(call);
}

void CEditQuizWnd::CallOpenSelectedQuiz()
{
  Send(L"CallOpenSelectedQuiz");
}

std::wstring CEditQuizWnd::GetQuizXml()
{
  return XmlResult(Call(L"GetQuizXml"));
}

std::wstring CEditQuizWnd::GetQuestionXml(int index)
{
  CExternalInterfaceCall call(L"GetQuestionXml");
  call.AddInteger(index);
  return XmlResult(call);
}

std::wstring CEditQuizWnd::GetLabelsXml()
{
  const std::wstring response = Reply(Call(L"GetLabelsXml"));
  // An empty reply, which is also what Reply gives without a player, means no labels. It is caught
  // here because the parser would otherwise be handed an empty text.
  if (response.empty())
    return {};
  return kmtutils::ReplaceAll(CFlashRequestParser::ParseReturnValue(response)->ToString(), L"\\n", L"\n");
}

std::wstring CEditQuizWnd::RequestSettingsXml()
{
  return XmlResult(Call(L"GetSettingsXml"));
}

std::wstring CEditQuizWnd::GetDefaultReportTemplate()
{
  return XmlResult(Call(L"GetDefaultReportTemplate"));
}

bool CEditQuizWnd::QuizChanged()
{
  try {
    return NumberResult(Call(L"QuizChanged")) != 0;
  } catch (...) {
    // If the movie cannot be asked, the quiz counts as changed, so a failed call is not mistaken
    // for having nothing to save.
    return true;
  }
}

// Unlike QuizChanged, this has no fallback answer: a failed call reaches the caller as an
// exception.
bool CEditQuizWnd::ValidateQuiz()
{
  return NumberResult(Call(L"ValidateQuiz")) != 0;
}

void CEditQuizWnd::QuizSavingComplete()
{
  Send(L"QuizSavingComplete");
}

void CEditQuizWnd::SetQuizTitle(const std::wstring& title)
{
  CExternalInterfaceCall call(L"SetQuizTitle");
  call.AddString(title);
  Send(call);
}

std::wstring CEditQuizWnd::GetQuizTitle()
{
  return TextResult(Call(L"GetQuizTitle"));
}

void CEditQuizWnd::SetQuizChanged(bool changed)
{
  CExternalInterfaceCall call(L"SetQuizChanged");
  call.AddBoolean(changed);
  Send(call);
}

void CEditQuizWnd::SetQuizType(const std::wstring& type)
{
  CExternalInterfaceCall call(L"SetQuizType");
  call.AddString(type);
  Send(call);
}

std::wstring CEditQuizWnd::GetQuizType()
{
  return TextResult(Call(L"GetQuizType"));
}

std::wstring CEditQuizWnd::GetChangeQuizTypeMessage()
{
  return TextResult(Call(L"GetChangeQuizTypeMessage"));
}

void CEditQuizWnd::ReloadImportedQuiz(const std::wstring& quizXml, const std::wstring& slideIndices)
{
  CExternalInterfaceCall call(L"ReloadImportedQuiz");
  call.AddString(quizXml);
  call.AddString(slideIndices);
  Send(call);
}

std::wstring CEditQuizWnd::GetQuizSettingsForExport(bool forAll)
{
  CExternalInterfaceCall call(L"GetQuizSettingsForExport");
  // The flag travels as the text "true" or "false", not as a boolean argument like the one in
  // SetQuizChanged.
  call.AddString(forAll ? L"true" : L"false");
  return TextResult(call);
}

std::wstring CEditQuizWnd::GetDefaultQuestionSettings()
{
  return TextResult(Call(L"GetDefaultQuestionSettings"));
}

// Starts the screenshot without returning it; the movie reports back with its own request,
// "OnQuestionScreenshotReady".
void CEditQuizWnd::GetQuestionScreenshot()
{
  Send(L"GetQuestionScreenshot");
}

std::wstring CEditQuizWnd::GetSkinId()
{
  return TextResult(Call(L"GetSkinId"));
}

std::wstring CEditQuizWnd::GetSkinModuleId()
{
  return TextResult(Call(L"GetSkinModuleId"));
}

void CEditQuizWnd::FileSelected(const std::wstring& path)
{
  CExternalInterfaceCall call(L"FileSelected");
  call.AddString(path);
  Send(call);
}

void CEditQuizWnd::FileSelectCanceled()
{
  Send(L"FileSelectCanceled");
}

void CEditQuizWnd::FileCopyComplete(bool done)
{
  // The outcome is sent as the number 1 or 0, not as a boolean.
  CExternalInterfaceCall call(L"FileCopyComplete");
  call.AddInteger(done ? 1 : 0);
  Send(call);
}

void CEditQuizWnd::EquationEdited(const std::wstring& token, const std::wstring& pictureName)
{
  CExternalInterfaceCall call(L"EquationEdited");
  call.AddString(token);
  call.AddString(pictureName);
  Send(call);
}

// Sends one argument instead of two. This is not the same as an empty picture name, which would
// still arrive as a second argument.
void CEditQuizWnd::EquationEdited(const std::wstring& token)
{
  CExternalInterfaceCall call(L"EquationEdited");
  call.AddString(token);
  Send(call);
}

void CEditQuizWnd::ProcessRightMouseClick()
{
  Send(L"ProcessRightMouseClick");
}

void CEditQuizWnd::CallSetStandaloneMode(bool standalone)
{
  CExternalInterfaceCall call(L"CallSetStandaloneMode");
  call.AddBoolean(standalone);
  Send(call);
}

void CEditQuizWnd::HideCurrentMenu()
{
  Send(L"HideCurrentMenu");
}

void CEditQuizWnd::AddNewQuestion(const std::wstring& command)
{
  CExternalInterfaceCall call(L"AddNewQuestion");
  call.AddString(command);
  Send(call);
}

void CEditQuizWnd::CallNewQuiz(const std::wstring& type)
{
  // The type is captured by value, because the continuation may run after the caller's string is
  // gone.
  RunAfterSavePrompt([this, type] { StartNewQuiz(type); });
}

void CEditQuizWnd::StartNewQuiz(const std::wstring& type)
{
  // The movie drops its quiz at once and answers with "NewQuiz".
  requestedQuizType_ = type;
  // requestedQuizType_ is set before this call, since the movie's "NewQuiz" can arrive while the
  // call is still running.
  Send(L"CallNewQuiz");
}

void CEditQuizWnd::CallOpenQuiz()
{
  Send(L"CallOpenQuiz");
}

void CEditQuizWnd::CallSaveQuiz()
{
  Send(L"CallSaveQuiz");
}

void CEditQuizWnd::CallSaveQuizAs()
{
  Send(L"CallSaveQuizAs");
}

void CEditQuizWnd::CallExport()
{
  Send(L"CallExport");
}

void CEditQuizWnd::CallPreviewQuestion()
{
  Send(L"CallPreviewQuestion");
}

// Passes no skin and no XML. OnPreviewQuiz takes the skin and module from the movie's
// "PreviewQuiz" request and asks for the XML itself.
void CEditQuizWnd::CallPreviewQuiz()
{
  Send(L"CallPreviewQuiz");
}

void CEditQuizWnd::CallPublishQuiz()
{
  Send(L"CallPublishQuiz");
}

void CEditQuizWnd::CallShowQuizSettings()
{
  Send(L"CallShowQuizSettings");
}

void CEditQuizWnd::CloseQuiz()
{
  // The movie drops its quiz at once and answers with "OnCloseQuiz".
  RunAfterSavePrompt([this] { Send(L"CloseQuiz"); });
}

void CEditQuizWnd::ImportQuiz()
{
  Send(L"ImportQuiz");
}

void CEditQuizWnd::DuplicateQuestions()
{
  Send(L"DuplicateQuestions");
}

// Feedback first, then branching: the same order in which OnFeedbackAndBranchingType reads them
// from the movie.
void CEditQuizWnd::ChangeFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching)
{
  CExternalInterfaceCall call(L"ChangeFeedbackAndBranchingType");
  call.AddString(feedback);
  call.AddString(branching);
  Send(call);
}

// The ribbon's buttons go to the movie, which knows whether a text field or the slides have
// the focus; a text field answers with its hotkey request. No key is synthesised.
void CEditQuizWnd::CallCut()
{
  Send(L"CallCut");
}

void CEditQuizWnd::CallCopy()
{
  Send(L"CallCopy");
}

void CEditQuizWnd::CallPaste()
{
  Send(L"CallPaste");
}

// The frame's undo and redo keys, as calls of the page, which keeps the history.
void CEditQuizWnd::CallUndo()
{
  Send(L"CallUndo");
}

void CEditQuizWnd::CallRedo()
{
  Send(L"CallRedo");
}

void CEditQuizWnd::ShowAboutDialog()
{
  // Started by a timer like the movie's own requests, so the caller returns before the dialog
  // opens.
  SetTimer(kTimerAbout, 0);
}

void CEditQuizWnd::OnUpdate()
{
  SetTimer(kTimerUpdate, 0);
}
