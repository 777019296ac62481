/*
 * Runs one publish of a quiz: the movie is generated in a folder of this run's own, the data
 * files, page, LMS package or archive are added, and the result then takes its place in the target
 * folder. Publish prepares a private copy of the settings, picks the destination and ends the run
 * before it returns, except for the online service, which goes on from the dialog's step timer.
 * The upload list in the settings is the thread between the steps: each output adds its path, and
 * packaging replaces the list with what it made. A cancel travels as CInterruptedException through
 * the running step, while other failures end in a message box. EndRun is the common exit and does
 * its work once.
 */
#include "publish/publisher.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "kmtutils/archive.h"
#include "kmtutils/desktop_opener.h"
#include "kmtutils/encoding.h"
#include "kmtutils/file_data.h"
#include "kmtutils/output_folder.h"
#include "kmtutils/paths.h"
#include "kmtutils/resources.h"
#include "kmtutils/text.h"
#include "libLumbrel/build_listeners.h"
#include "libLumbrel/core.h"
#include "libLumbrel/quiz_archive.h"
#include "libi18n/global_translator.h"
#include "libscorm/scorm_builder_factory.h"
#include "libscorm/scorm_settings.h"
#include "publish/destination_settings.h"
#include "publish/html_page.h"
#include "publish/output_settings.h"
#include "publish/path_settings.h"
#include "publish/progress_manager.h"
#include "publish/publish_defaults.h"
#include "publish/publish_exceptions.h"
#include "publish/quiz_info.h"
#include "publish/quiz_specific_settings.h"
#include "publish/settings_standalone.h"
#include "publish/swf_generator.h"
#include "publish/uploading_settings.h"
#include "ui/message_box.h"
#include "win32/constants.h"

namespace publish {

namespace {

namespace fs = std::filesystem;

constexpr int kLmsBlackboard = 3;
// The web type also applies to an LMS destination: an LMS package can go to a folder, by FTP or by
// e-mail, through the same switch in Publish.
constexpr int kWebTypeFolder = 0;
constexpr int kWebTypeFtp = 1;
constexpr int kWebTypeEmail = 2;
constexpr int kBlackboardSchemaId = 20046;

std::wstring TranslateText(const wchar_t* key) { return libi18n::TranslateString(key); }

// Returns the exception instead of throwing it, so the throw stays visible at the place of
// failure. The text is translated here, and PublishToFolder shows it without looking up a key.
CQuizPublishException Error(const wchar_t* key, const std::wstring& detail = {})
{
  return CQuizPublishException(TranslateText(key), detail);
}

// Passes the core's events on to the caller's listener and keeps the characters no installed
// font has, which the publisher names once the movie is out.
class CMissingCharactersListener : public libLumbrel::IQuizResourceConversionListener {
public:
  // Keeps a reference to the caller's string, which must outlive the listener. The next listener
  // may be null, in which case the characters are still collected.
  CMissingCharactersListener(libLumbrel::IQuizResourceConversionListener* next, std::wstring& characters)
      : next_(next), characters_(characters)
  {
  }
  void OnResourceConversionStart(unsigned step) override
  {
    if (next_) next_->OnResourceConversionStart(step);
  }
  void OnResourceConversionProgress(float fractionDone) override
  {
    if (next_) next_->OnResourceConversionProgress(fractionDone);
  }
  void OnCharactersInNoFont(const std::wstring& characters) override
  {
    // Keeps the order of first appearance and drops repeats, across calls too: "aba" followed by
    // "bc" leaves "abc". The next listener still gets each report as it came.
    for (const wchar_t c : characters)
      if (characters_.find(c) == std::wstring::npos) characters_.push_back(c);
    if (next_) next_->OnCharactersInNoFont(characters);
  }

private:
  libLumbrel::IQuizResourceConversionListener* next_;
  std::wstring& characters_;
};

// U+0F00 "ༀ": the code a user can look up and the character as the text holds it.
std::wstring NameCharacters(const std::wstring& characters)
{
  std::wstring names;
  for (const wchar_t c : characters) {
    // Room for "U+", up to eight hex digits and the terminating null. Four digits are the minimum,
    // so 0xE9 is written as U+00E9 and a code above 0xFFFF simply takes more.
    wchar_t code[16];
    swprintf(code, 16, L"U+%04X", static_cast<unsigned>(c));
    names += code + std::wstring(L" \"") + c + L"\"\n";
  }
  return names;
}

// Removes a folder of this run when the step leaves, whatever the outcome.
class CFolderGuard {
public:
  // An empty path makes a guard that removes nothing. Copying is deleted below, since two guards
  // on one path would both remove the folder.
  explicit CFolderGuard(std::wstring folder) : folder_(std::move(folder)) {}
  ~CFolderGuard()
  {
    if (!folder_.empty()) kmtutils::DeleteFolder(folder_, true);
  }
  CFolderGuard(const CFolderGuard&) = delete;
  CFolderGuard& operator=(const CFolderGuard&) = delete;

private:
  std::wstring folder_;
};

// Throws where CreateTempFolder returns false, so it belongs inside the try of PublishToFolder.
// The path comes back without a trailing slash; callers add one where they append a name.
std::wstring NewPrivateFolder(const std::wstring& base, const wchar_t* prefix)
{
  const std::wstring folder = kmtutils::CreateUniqueFolder(kmtutils::AddTrailingSlash(base), prefix, L"");
  if (folder.empty()) throw Error(L"IDS_QUIZ_ERROR_CREATING_TEMP_FOLDER");
  return kmtutils::RemoveTrailingSlash(folder);
}

}  // namespace

// Version 8 gets the AS2 generator, 9 and 10 share the AS3 one, and any other number gives null.
// GenerateSwf turns a null from its factory into an exception.
std::unique_ptr<ISwfGenerator> CreateSwfGenerator(int flashVersion, ISettingsStandalone* settings,
                                                  libLumbrel::ICore* core, const std::wstring& workFolder)
{
  if (flashVersion == 8) return std::make_unique<CSwfGeneratorAs2>(settings, core, workFolder);
  if (flashVersion == 9 || flashVersion == 10) return std::make_unique<CSwfGeneratorAs3>(settings, core, workFolder);
  return nullptr;
}

// The settings must not be null, as they are dereferenced here. settings_ points at the run's own
// wrapper, so what a destination forces is written there, and run_ has to be built before
// settings_ reads it.
CPublisher::CPublisher(ISettingsStandalone* settings, libLumbrel::ICore* core, IProgressManager* progress,
                       SwfGeneratorFactory factory)
    : run_(std::make_unique<CRunSettings>(*settings)),
      settings_(run_.get()),
      core_(core),
      progress_(progress),
      factory_(std::move(factory))
{
}

CPublisher::~CPublisher()
{
  // Tasks still queued for the UI thread find this publisher gone; the client goes first so
  // that no answer arrives while the rest is taken down.
  *alive_ = false;
  service_.reset();
}

// The return value is true on every path and says nothing about success: failures have been shown
// to the user by then. An exception other than a cancel leaves this method, and the caller then
// has to call EndRun.
bool CPublisher::Publish(ui::HWND owner, libLumbrel::IQuizResourceConversionListener* conversionListener,
                         const libLumbrel::ICustomBuildStepListeners* listeners)
{
  owner_ = owner;
  conversionListener_ = conversionListener;
  listeners_ = listeners;
  // One run per publisher: one that has ended does not start again.
  if (ended_) return true;
  // Has to come before the destination is looked at: it forces the output options that
  // PublishToFolder reads, and empties the upload list the outputs are added to.
  PrepareSettings();
  if (!CreateTempFolder()) {
    ShowError(TranslateText(L"IDS_QUIZ_ERROR_CREATING_TEMP_FOLDER"));
    EndRun();
    return true;
  }
  try {
    const IDestinationSettings& destination = settings_->GetDestinationSettings();
    const int type = destination.GetDestinationType();
    if (type == kDestinationWeb || type == kDestinationLms) {
      // From here a cancel must unwind the work instead of ending the run under it, which is what
      // Cancel decides by this flag.
      inStep_ = true;
      // FTP, e-mail and the online service are destinations of their own, not run here.
      switch (destination.GetWebType()) {
      case kWebTypeFolder:
        PublishToLocalFolder();
        break;
      case kWebTypeFtp:
        PublishToFtp();
        break;
      case kWebTypeEmail:
        PublishToEmail();
        break;
      default:
        break;
      }
    } else if (type == kDestinationOnline) {
      // No work is on the stack between online steps, so a cancel there ends the run directly. The
      // movie step raises the flag again for itself.
      inStep_ = false;
      // The run goes on from the dialog's step timer and ends there.
      return StartOnlinePublishing();
    }
  } catch (const CInterruptedException&) {
  }
  // A cancelled run arrives here too, through the empty handler, and so ends like a finished one,
  // with no error box.
  inStep_ = false;
  EndRun();
  return true;
}

// Inside a step this does not return: the exception runs the folder guards on its way out. The
// caller must therefore stand in the step's own call chain or be ready to catch it.
void CPublisher::Cancel()
{
  if (inStep_) throw CInterruptedException();
  EndRun();
}

void CPublisher::EndRun()
{
  if (ended_) return;
  // Set before anything is released, so a call that comes back here during the clean-up, or a
  // queued answer from the service, finds the run over.
  ended_ = true;
  inStep_ = false;
  // A request under way stops first: an upload still reads the package that goes below, and
  // a cancelled publish must not reach the service after all.
  service_.reset();
  // In debug mode the folders stay on disk for inspection. A path is empty when its folder was
  // never made, and packageFolder_ is set by the online movie step alone.
  if (!settings_->IsDebugMode()) {
    if (!workFolder_.empty()) kmtutils::DeleteFolder(workFolder_, true);
    if (!packageFolder_.empty()) kmtutils::DeleteFolder(packageFolder_, true);
  }
  // Closing the dialog comes last, when the folders of the run are already gone.
  if (progress_ != nullptr) progress_->Finish();
}

// Shows the box and nothing more. Ending the run is left to the caller, because PublishToFolder
// reports a failure here and still has to return false.
void CPublisher::ShowError(const std::wstring& text)
{
  ui::ShowMessageBox(owner_, text, TranslateText(L"IDS_QUIZ_ERROR_PUBLISHING"), win32::MB_ICONERROR | win32::MB_OK);
}

void CPublisher::PrepareSettings()
{
  // What the destination forces below is for this run only: a web publish after an LMS
  // publish still makes the page and the EXE the author chose.
  run_->TakeOutputCopy();
  settings_->GetUploadingSettings().ClearFiles();
  publishFolder_ = settings_->GetOutputFilePath();
  const IDestinationSettings& destination = settings_->GetDestinationSettings();
  IOutputSettings& output = settings_->GetOutputSettings();
  const int type = destination.GetDestinationType();
  if (type == kDestinationWeb && destination.GetWebType() == kWebTypeEmail) {
    // A mail carries one attachment: PublishToEmail takes the first entry of the upload list,
    // which is the archive only when zipping is on.
    output.SetZipFiles(true);
  } else if (type == kDestinationOnline) {
    // The service gets a bare movie. Zipping is off because BuildOnlinePackage makes its own
    // archive later, from loose files.
    output.SetGenerateHtmlFile(false);
    output.SetGenerateExeFile(false);
    output.SetZipFiles(false);
    output.SetAutoSize(false);
  } else if (type == kDestinationLms) {
    output.SetGenerateHtmlFile(false);
    output.SetGenerateExeFile(false);
    // The LMS settings may be null. A Blackboard package (version 3) is zipped for any web type,
    // other LMS versions are forced to zip only for e-mail, and otherwise the author's choice
    // stands.
    const auto lms = settings_->GetQuizSpecificSettings().GetLmsSettings();
    if (destination.GetWebType() == kWebTypeEmail || (lms && lms->GetLmsVersion() == kLmsBlackboard))
      output.SetZipFiles(true);
  }
}

// Shows nothing itself; Publish reports the false. On failure workFolder_ stays empty, so EndRun
// has nothing to delete.
bool CPublisher::CreateTempFolder()
{
  const IPathSettings* paths = settings_->GetPathSettings();
  const std::wstring base = paths ? paths->GetTempFolder() : std::wstring();
  if (base.empty()) return false;
  const std::wstring folder = kmtutils::CreateUniqueFolder(kmtutils::AddTrailingSlash(base), L"Convert", L"");
  if (folder.empty()) return false;
  workFolder_ = kmtutils::AddTrailingSlash(folder);
  return true;
}

void CPublisher::PublishToLocalFolder() { PublishToFolder(publishFolder_, true, {}); }

// The extension follows the EXE option: "quiz" in /out gives /out/quiz.exe with it on and
// /out/quiz.swf with it off. PrepareSettings has switched it off for LMS and online runs.
std::wstring CPublisher::GetOutputFileName(const std::wstring& fileName, const std::wstring& folder) const
{
  return kmtutils::AddTrailingSlash(folder) + fileName +
         (settings_->GetOutputSettings().GetGenerateExeFile() ? L".exe" : L".swf");
}

// True means the outputs are in the folder and the upload list names them there. Errors are shown
// here and give false; only a cancel leaves as an exception. An empty fileName stands for the name
// in the quiz settings.
bool CPublisher::PublishToFolder(const std::wstring& folder, bool open, const std::wstring& fileName)
{
  try {
    const std::wstring target = kmtutils::RemoveTrailingSlash(folder);
    const std::wstring name =
        fileName.empty() ? settings_->GetQuizSpecificSettings().GetFileName() : fileName;
    // A name with a folder separator in it would place the movie outside the folder made for it,
    // so it is refused before anything is created.
    if (target.empty() || !kmtutils::IsSinglePathComponent(name))
      throw Error(L"IDS_QUIZ_ERROR_CREATING_OUTPUT_FOLDER", target);
    // A folder holding the user's own files is never replaced: say so before any work.
    if (kmtutils::GetOutputFolderState(target) == kmtutils::OutputFolderState::Foreign)
      throw Error(L"IDS_QUIZ_ERROR_OUTPUT_FOLDER_NOT_EMPTY", target);

    const bool lms = settings_->GetDestinationSettings().GetDestinationType() == kDestinationLms;
    const bool zip = settings_->GetOutputSettings().GetZipFiles();
    // The target keeps its old contents while the work goes on in staging, so a failed or
    // cancelled movie leaves the previous publish in place. The guard below clears staging on
    // every way out.
    const std::wstring staging = kmtutils::CreateOutputStagingFolder(target);
    if (staging.empty()) throw Error(L"IDS_QUIZ_ERROR_CREATING_OUTPUT_FOLDER", target);
    const CFolderGuard stagingGuard(staging);

    // The movie is made where it stays only for a plain folder output.
    const bool direct = !lms && !zip;
    // A plain folder publish works in staging itself. For a zip or an LMS package the loose files
    // go to a folder under workFolder_, so that they never reach the target.
    outputFolder_ = direct ? staging : NewPrivateFolder(workFolder_, lms ? L"lms" : L"zip");
    outputFilePath_ = GetOutputFileName(name, outputFolder_);
    if (!GenerateSwf(outputFolder_, outputFilePath_)) return false;
    AnswerTheDialog();

    IUploadingSettings& uploads = settings_->GetUploadingSettings();
    // The list is filled in this order: data files, then the movie, then the page's script and the
    // page. BuildLmsPackage and the archive both read it, so everything that ships must be added
    // before them.
    AddDataFiles(outputFolder_);
    uploads.AddFile(outputFilePath_);
    std::wstring page;
    if (settings_->GetOutputSettings().GetGenerateHtmlFile()) {
      page = WriteHtmlPage(kmtutils::GetFileName(outputFilePath_), outputFolder_,
                           settings_->GetQuizSpecificSettings().GetQuizTitle());
      if (page.empty()) throw Error(L"IDS_QUIZ_ERROR_WRITING_PAGE", outputFolder_);
      uploads.AddFile(page);
      AnswerTheDialog();
    }

    // The folder that archive entries are taken relative to. After BuildLmsPackage the list holds
    // the builder's files, so the base has to move to the package folder with it.
    std::wstring zipBase = outputFolder_;
    if (lms) {
      // Unzipped, the builder puts its package in place itself; zipped, it builds privately.
      zipBase = zip ? NewPrivateFolder(workFolder_, L"package") : target;
      BuildLmsPackage(zipBase, outputFilePath_);
      AnswerTheDialog();
    }
    if (zip) {
      // Made in staging, so the swap below puts only this archive into the target. A quiz named
      // "quiz" ends up as quiz.zip there.
      const std::wstring archive = kmtutils::AddTrailingSlash(staging) + name + L".zip";
      if (!kmtutils::CreateZipArchive(uploads.GetFiles(), zipBase, archive, 9))
        throw Error(L"IDS_QUIZ_ERROR_CREATING_ARCHIVE");
      // The loose files were only input. From here the archive is the single thing to hand on to
      // the mail or FTP uploader.
      uploads.ClearFiles();
      uploads.AddFile(archive);
      AnswerTheDialog();
    }
    // An unzipped LMS package is already in the target and staging is empty; swapping then would
    // replace the package with an empty folder.
    if (!lms || zip) {
      if (!kmtutils::ReplaceOutputFolder(staging, target)) throw Error(L"IDS_QUIZ_ERROR_CREATING_OUTPUT_FOLDER", target);
      // The list still names files under staging, a path that no longer holds them after the swap.
      // The uploader and BuildOnlinePackage read it later.
      RebaseUploadList(staging, target);
      if (direct) {
        outputFilePath_ = kmtutils::AddTrailingSlash(target) + kmtutils::GetFileName(outputFilePath_);
        if (!page.empty()) page = kmtutils::AddTrailingSlash(target) + kmtutils::GetFileName(page);
      }
    }
    // BuildOnlinePackage writes its extra files here and uses it as the base of its archive.
    outputFolder_ = target;
    ShowCharactersInNoFont();

    if (open) {
      kmtutils::OpenWithDesktop(target, owner_);
      // Only a page is opened: a projector is a program and is never started from here.
      if (direct && !page.empty()) kmtutils::OpenWithDesktop(page, owner_);
    }
    return true;
  } catch (const CQuizPublishException& e) {
    ShowError(e.GetText());
  } catch (const CInterruptedException&) {
    // Stands before the catch-all, which would otherwise show a cancel to the user as a failure.
    throw;
  } catch (...) {
    ShowError(DescribeCurrentPublishError());
  }
  return false;
}

// A false from the generator reaches PublishToFolder as a plain false, without a box from this
// class. The listener lives on the stack and is valid only during Generate, but the characters it
// found stay in charactersInNoFont_.
bool CPublisher::GenerateSwf(const std::wstring& folder, const std::wstring& outputFile)
{
  if (!kmtutils::DirectoryExists(folder) && kmtutils::PrepareFolder(folder).empty())
    throw Error(L"IDS_QUIZ_ERROR_CREATING_OUTPUT_FOLDER", folder);
  const int version = settings_->GetOutputSettings().GetFlashVersion();
  std::unique_ptr<ISwfGenerator> generator = factory_(version, settings_, core_, workFolder_);
  // Not a CQuizPublishException, so it reaches the catch-all in PublishToFolder, which words the
  // message.
  if (!generator) throw std::runtime_error("unknown flash version");
  CMissingCharactersListener listener(conversionListener_, charactersInNoFont_);
  return generator->Generate(outputFile, &listener, listeners_);
}

// Can throw CInterruptedException, as the progress manager pumps events in this report and then
// passes on a cancel. Call it only where the folders made so far are under a guard or below
// workFolder_.
void CPublisher::AnswerTheDialog()
{
  // The movie is made: the overall bar is full while the outputs are written, and each report
  // lets the dialog answer and hear a cancel.
  if (conversionListener_ != nullptr) conversionListener_->OnResourceConversionProgress(1.0f);
}

void CPublisher::ShowCharactersInNoFont()
{
  if (charactersInNoFont_.empty()) return;
  const std::wstring text = kmtutils::ReplaceAll(TranslateText(L"IDS_QUIZ_WARNING_CHARACTERS_IN_NO_FONT"), L"{CHARACTERS}",
                                                 NameCharacters(charactersInNoFont_));
  // Once per run, however many movies it makes.
  charactersInNoFont_.clear();
  ui::ShowMessageBox(owner_, text, TranslateText(L"IDS_WARNING"), win32::MB_ICONWARNING | win32::MB_OK);
}

void CPublisher::AddDataFiles(const std::wstring& folder)
{
  const fs::path data = fs::path(folder) / L"data";
  std::error_code error;
  // The status of the entry itself is read, so a link named "data" is not followed. A movie
  // without a data folder is a normal case and adds nothing.
  if (!fs::is_directory(fs::symlink_status(data, error))) return;
  std::vector<std::wstring> files;
  // The error_code forms keep the walk from throwing. An error stops the loop, and the check after
  // it turns a half-read folder into a failed publish instead of a short list.
  for (auto it = fs::recursive_directory_iterator(data, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->is_regular_file(error) && !it->is_symlink(error) && !kmtutils::IsOutputFolderMarker(it->path().wstring()))
      files.push_back(it->path().wstring());
  }
  if (error) throw Error(L"IDS_QUIZ_ERROR_GENERATING_RES", L"data");
  // Directory order is unspecified; sorting gives the same list, and so the same order in the
  // package, for the same files.
  std::sort(files.begin(), files.end());
  for (const std::wstring& file : files) settings_->GetUploadingSettings().AddFile(file);
}

// Writes two files, the page and the script it uses, and returns the page's path or an empty
// string on failure. The script is added to the upload list here, the page by the caller.
std::wstring CPublisher::WriteHtmlPage(const std::wstring& movieFileName, const std::wstring& folder,
                                       const std::wstring& title)
{
  const IOutputSettings& output = settings_->GetOutputSettings();
  const bool xhtml = output.GetGenerateXHtmlFile();
  // The name is fixed, so the page is index.html or index.xhtml whatever the quiz is called.
  const std::wstring page = kmtutils::AddTrailingSlash(folder) + L"index" + (xhtml ? L".xhtml" : L".html");
  const std::string pageTemplate = kmtutils::LoadRcdataString(xhtml ? kXhtmlPageTemplateId : kHtmlPageTemplateId);
  if (pageTemplate.empty()) return {};
  HtmlPageValues values;
  values.title = title;
  values.backgroundColor = output.GetBackgroundColor();
  values.autoSize = output.GetAutoSize();
  values.width = output.GetMovieWidth();
  values.height = output.GetMovieHeight();
  values.movieFileName = movieFileName;
  values.scriptFileName = GetFixPromptScriptName();
  const std::wstring script = kmtutils::AddTrailingSlash(folder) + values.scriptFileName;
  // The page is written only once the script is there. If either write fails, what was written
  // goes away with the staging or work folder.
  if (!kmtutils::WriteFile(script, kmtutils::LoadRcdataString(kFixPromptScriptId)) ||
      !kmtutils::WriteFile(page, FillHtmlPageTemplate(pageTemplate, values)))
    return {};
  settings_->GetUploadingSettings().AddFile(script);
  return page;
}

// Takes the upload list as input and leaves it holding the builder's output instead. Movie and
// data files must be listed already, and on an exception the old list remains.
void CPublisher::BuildLmsPackage(const std::wstring& folder, const std::wstring& mainFile)
{
  libscorm::CScormSettings scorm;
  scorm.SetQuizPackage(true);
  scorm.GetMovieFiles().SetMoviePath(mainFile);
  const std::wstring movieFolder = kmtutils::GetFolderPath(mainFile);
  for (const std::wstring& file : settings_->GetUploadingSettings().GetFiles()) {
    if (file == mainFile) continue;
    // The path relative to the movie tells the package where the file belongs: with the movie at
    // /w/quiz.swf, the file /w/data/a.png goes under data.
    const std::wstring relative = kmtutils::MakeRelativePath(file, movieFolder);
    scorm.GetMovieFiles().AddFile(file, kmtutils::GetFolderPath(relative));
  }
  scorm.SetLmsSettings(settings_->GetQuizSpecificSettings().GetLmsSettings());
  scorm.SetOutputFolder(folder);
  const IPathSettings* paths = settings_->GetPathSettings();
  scorm.SetTemplatesFolder(paths ? paths->GetInstallationFolder() : std::wstring());
  const IOutputSettings& output = settings_->GetOutputSettings();
  scorm.SetBackgroundColor(output.GetBackgroundColor());
  scorm.SetWidth(static_cast<std::uint32_t>(output.GetMovieWidth()));
  scorm.SetHeight(static_cast<std::uint32_t>(output.GetMovieHeight()));
  scorm.SetGraded(core_->GetCurrentQuiz().GetQuizType() == libLumbrel::kQuizTypeGraded);
  // Declared outside the try because the builder gets a pointer to it, which has to stay valid
  // until Build is over.
  std::optional<CQuizInfo> info;
  try {
    info.emplace(core_->GetCurrentQuiz().GetPath());
  } catch (const CNoPassingScoreError&) {
    // A graded quiz setup the builder cannot describe gets its own message, where the catch-all in
    // PublishToFolder would give a general one.
    throw Error(L"IDS_QUIZ_ERROR_NO_PASSING_SCORE");
  }
  scorm.SetQuizInfo(&*info);
  scorm.SetBlackboardSchema(kmtutils::LoadRcdataString(kBlackboardSchemaId));

  const std::shared_ptr<libscorm::IScormBuilder> builder = libscorm::CreateScormBuilder(scorm);
  if (!builder) throw Error(L"IDS_QUIZ_ERROR_GENERATING_LMS");
  if (!builder->Build()) throw Error(L"IDS_QUIZ_ERROR_GENERATING_LMS", builder->GetErrorText());
  IUploadingSettings& uploads = settings_->GetUploadingSettings();
  uploads.ClearFiles();
  const libscorm::IOutputFiles& files = builder->GetOutputFiles();
  for (std::uint32_t i = 0; i < files.GetCount(); ++i) uploads.AddFile(files.GetFile(i));
}

// With staging at /s and the target at /t, /s/data/a.png becomes /t/data/a.png. Paths elsewhere
// are kept, and so is the order.
void CPublisher::RebaseUploadList(const std::wstring& from, const std::wstring& to)
{
  IUploadingSettings& uploads = settings_->GetUploadingSettings();
  // The slash at the end keeps /s from matching a neighbour such as /s2.
  const std::wstring prefix = kmtutils::AddTrailingSlash(from);
  // A copy of the list, needed because the next line empties the original.
  std::vector<std::wstring> files = uploads.GetFiles();
  uploads.ClearFiles();
  for (std::wstring& file : files) {
    if (file.rfind(prefix, 0) == 0) file = kmtutils::AddTrailingSlash(to) + file.substr(prefix.size());
    uploads.AddFile(file);
  }
}

}  // namespace publish
