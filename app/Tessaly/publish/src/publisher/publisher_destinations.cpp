// The destinations that hand a folder publish on: the online service (in steps, from the
// progress dialog's step timer, with the service's answers brought to the UI thread), FTP and
// e-mail (through the uploader program).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "kmtutils/archive.h"
#include "kmtutils/desktop_opener.h"
#include "kmtutils/file_data.h"
#include "kmtutils/output_folder.h"
#include "kmtutils/paths.h"
#include "kmtutils/shell.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"
#include "libLumbrel/build_listeners.h"
#include "libLumbrel/core.h"
#include "libLumbrel/quiz.h"
#include "libLumbrel/quiz_archive.h"
#include "libi18n/global_translator.h"
#include "libpxonline/online_exception.h"
#include "libtvonline/account_url.h"
#include "publish/ftp_account_settings.h"
#include "publish/online_settings.h"
#include "publish/output_settings.h"
#include "publish/path_settings.h"
#include "publish/progress_manager.h"
#include "publish/publish_exceptions.h"
#include "publish/publish_dialog_views.h"
#include "publish/publisher.h"
#include "publish/quiz_specific_settings.h"
#include "publish/settings_standalone.h"
#include "publish/uploading_settings.h"
#include "pyxtal_commons/message_boxes.h"
#include "ui/timers.h"
#include "win32/constants.h"
#include "xmldoc/xml_document.h"

namespace publish {

namespace {

std::wstring Translate(const wchar_t* key) { return libi18n::TranslateString(key); }

// Codes of the service that mean a wrong e-mail address, password or account.
bool IsBadLoginCode(std::uint32_t code) { return code == 16 || code == 22; }

// Cuts at the last colon, so "host:8443" gives "host" and a name without a colon is returned
// whole.
std::wstring HostWithoutPort(const std::wstring& host)
{
  const std::size_t colon = host.rfind(L':');
  return colon == std::wstring::npos ? host : host.substr(0, colon);
}

// The uploader is started only from a file no one else can have replaced.
bool IsTrustedProgram(const std::string& path)
{
  // The path must be absolute, so the current folder plays no part. stat follows links, which
  // means the mode of the file finally reached is tested: 755 passes, 775 does not, since its
  // group may write.
  struct stat info {};
  return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A new file only the user can read, holding the text as UTF-8.
bool WritePrivateFile(const std::wstring& path, const std::wstring& text)
{
  const std::string bytes = kmtutils::EncodeUtf8(text);
  // O_EXCL makes an existing file an error instead of reusing it with its old mode. The mode is
  // given at creation, so there is no moment when others could open the file, and O_CLOEXEC keeps
  // the descriptor out of the program started later.
  const int fd = ::open(kmtutils::EncodeUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take less than it was given: of 10 bytes it may accept 4, and the next round goes
    // on at offset 4. A signal only repeats the round; another error or a zero ends the loop
    // short.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The file is closed on the failure path too. An error from close counts as a failed write,
  // because data can still be lost there. A partial file stays for the caller to remove with its
  // folder.
  const bool closed = ::close(fd) == 0;
  return done == bytes.size() && closed;
}

namespace fs = std::filesystem;

// Whether the uploader is done with an FTP folder: it removes every file it was handed, so
// only the publisher's mark and empty folders are left.
bool UploaderDone(const std::wstring& folder)
{
  std::error_code error;
  const fs::path path(kmtutils::EncodeUtf8(folder));
  if (!fs::exists(fs::symlink_status(path, error))) return !error;
  fs::recursive_directory_iterator it(path, error);
  if (error) return false;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return false;
    // Reads the entry itself, not what it points to, so a link to a folder still counts as
    // something left behind.
    const fs::file_status status = it->symlink_status(error);
    if (error) return false;
    // One remaining file is enough to keep the folder: an empty data folder beside the mark counts
    // as done, the same folder with a file in it does not.
    if (!fs::is_directory(status) && !kmtutils::IsOutputFolderMarker(kmtutils::DecodeUtf8(it->path().string())))
      return false;
  }
  return true;
}

// The folders this run handed to another program, each removed once the program is done with
// it (as `Done` tells), and at the latest when this program ends.
class CHandedFolders {
public:
  // Takes a plain function pointer, so a lambda passed here cannot capture anything.
  explicit CHandedFolders(bool (*done)(const std::wstring&)) : done_(done) {}
  // Applies the same test as any other clean-up: a folder whose test still says no is left on
  // disk.
  ~CHandedFolders() { RemoveDone(); }
  void Add(const std::wstring& folder)
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    folders_.push_back(folder);
  }
  void RemoveDone()
  {
    // Held through the tests and deletions, so an Add from another thread waits until the pass is
    // over.
    const std::lock_guard<std::mutex> lock(mutex_);
    // The entry leaves the list in the pass that deletes its folder, so a later pass does not
    // touch that path again.
    std::erase_if(folders_, [this](const std::wstring& folder) {
      if (!done_(folder)) return false;
      kmtutils::DeleteFolder(folder, true);
      return true;
    });
  }

private:
  bool (*done_)(const std::wstring&);
  std::mutex mutex_;
  std::vector<std::wstring> folders_;
};

// The mail program attaches the archive at some time after the publish: its folder stays until
// the program ends (or the folders are removed by hand).
CHandedFolders& MailFolders()
{
  // Created at first use and destroyed at program exit, which is when the folders go. The test
  // always says yes, so an earlier RemoveDone takes every mail folder at once.
  static CHandedFolders folders([](const std::wstring&) { return true; });
  return folders;
}

// The uploader removes what it was handed once it has sent it: the folder goes after that, at
// the next FTP publish or when the program ends. One it still uploads from stays.
CHandedFolders& FtpFolders()
{
  static CHandedFolders folders(UploaderDone);
  return folders;
}

}  // namespace

// Removes the folders without asking whether a mail program has read its archive, so it must not
// run while a mail may still need one.
void RemoveHandedOverMailFolders() { MailFolders().RemoveDone(); }

// Can be called at any time during an upload: folders that still hold files are passed over and
// stay listed for the next call.
void RemoveUploadedFtpFolders() { FtpFolders().RemoveDone(); }

// The uploader reads its arguments by position: the mode as a decimal number first, then the texts
// in the given order, so mode 1 with two texts makes three arguments. An empty text still takes
// its place.
std::vector<std::string> MakeUploaderArguments(int mode, const std::vector<std::wstring>& texts)
{
  std::vector<std::string> arguments{std::to_string(mode)};
  for (const std::wstring& text : texts) arguments.push_back(kmtutils::EncodeUtf8(kmtutils::ToUnicodeEscapes(text)));
  return arguments;
}

// --- The online service ---

bool CPublisher::StartOnlinePublishing()
{
  // Nothing is published in this call. ContinueOnlinePublishing moves the step on to the movie and
  // asks for the timer, and the dialog's next tick does the work.
  step_ = kOnlineStarted;
  try {
    CreateHttpService();
  } catch (...) {
    // No step is scheduled yet, so the run has to be ended here or the dialog would stay open.
    ShowError(DescribeCurrentPublishError());
    EndRun();
    return true;
  }
  // The key stored in the settings serves unless OnLoginSuccessful brings a new one.
  loginKey_ = settings_->GetOnlineSettings().GetLoginKey();
  ContinueOnlinePublishing();
  return true;
}

void CPublisher::CreateHttpService()
{
  // The client reports back to this object, which is why the destructor and EndRun release it
  // before anything else.
  service_ = libtvonline::CreateHttpService(
      this, libtvonline::MakeOnlineServiceUrl(settings_->GetOnlineSettings().GetAccountUrl()),
      libtvonline::MakeOnlineProductId());
}

// Called when a step has succeeded. step_ names the step the next timer tick will run, so it is
// advanced first and the tick requested after. The chain is movie, package, registration, upload,
// finish.
void CPublisher::ContinueOnlinePublishing()
{
  if (ended_) return;
  switch (step_) {
  case kOnlineStarted:
    step_ = kOnlinePublishMovie;
    break;
  case kOnlinePublishMovie:
    step_ = kOnlineBuildPackage;
    break;
  case kOnlineBuildPackage:
    step_ = kOnlineRegisterQuiz;
    break;
  case kOnlineRegisterQuiz:
    step_ = kOnlineUpload;
    break;
  case kOnlineUpload:
    step_ = kOnlineFinish;
    break;
  case kOnlineFinish:
    // The last step has no successor: the final action ends the run and no further tick is
    // requested.
    RunFinalAction();
    return;
  default:
    return;
  }
  if (progress_ != nullptr) progress_->ScheduleNextStep();
}

// Runs one step per timer tick. The movie and the package are made within the call and move on at
// once; registration and upload only send a request, and the service's answer moves the run on.
void CPublisher::PublishToOnlineService()
{
  if (ended_) return;
  switch (step_) {
  case kOnlinePublishMovie: {
    const IPathSettings* paths = settings_->GetPathSettings();
    const std::wstring base = paths ? paths->GetTempFolder() : std::wstring();
    const std::wstring folder =
        base.empty() ? std::wstring() : kmtutils::CreateUniqueFolder(kmtutils::AddTrailingSlash(base), L"tvo", L"");
    if (folder.empty()) {
      ShowError(Translate(L"IDS_QUIZ_ERROR_CREATING_TEMP_FOLDER"));
      EndRun();
      return;
    }
    // Remembered before the movie is made, so that EndRun deletes the folder however this step
    // ends. It must outlive the step, because the upload reads the package from it.
    packageFolder_ = kmtutils::RemoveTrailingSlash(folder);
    // Only this step is unwound by a cancel. In the others Cancel ends the run directly, which
    // also drops the service client.
    inStep_ = true;
    bool published = false;
    try {
      published = PublishToFolder(packageFolder_, false, L"quiz.swf");
    } catch (const CInterruptedException&) {
      // Also lowers inStep_, which the exception left set.
      EndRun();
      return;
    }
    inStep_ = false;
    if (published)
      ContinueOnlinePublishing();
    else
      EndRun();
    return;
  }
  case kOnlineBuildPackage:
    if (BuildOnlinePackage())
      ContinueOnlinePublishing();
    else
      EndRun();
    return;
  case kOnlineRegisterQuiz:
    if (progress_ != nullptr) progress_->SetCaption(Translate(L"IDC_ONLINE_REGISTER_PRESENTATION"));
    // A cancel in that caption's pump has ended the run.
    if (!ended_) RegisterQuiz();
    return;
  case kOnlineUpload:
    if (progress_ != nullptr) progress_->SetCaption(Translate(L"IDC_ONLINE_UPLOAD_PRESENTATION"));
    // EndRun releases service_, so after a cancel in the caption's pump the pointer would be null
    // here.
    if (!ended_) service_->UploadQuiz(uploadLocation_, packagePath_);
    return;
  case kOnlineFinish:
    ContinueOnlinePublishing();
    return;
  default:
    return;
  }
}

void CPublisher::RegisterQuiz()
{
  const IQuizSpecificSettings& quiz = settings_->GetQuizSpecificSettings();
  // Says whether an existing quiz on the account is replaced and which one; both values go to the
  // service as they stand.
  ReplaceTarget& target = settings_->GetOnlineSettings().GetReplaceTarget();
  service_->RegisterQuiz(loginKey_, quiz.GetQuizTitle(), quiz.GetTags(), quiz.GetDescription(),
                         static_cast<std::uint32_t>(target.resourceId), target.replace);
}

// Needs a finished movie step: outputFolder_, outputFilePath_ and the upload list come from
// PublishToFolder. The extra files are written beside the movie, so they go when EndRun deletes
// packageFolder_.
bool CPublisher::BuildOnlinePackage()
{
  // A copy, so the upload list in the settings stays as the movie step left it.
  std::vector<std::wstring> files = settings_->GetUploadingSettings().GetFiles();
  const std::wstring folder = kmtutils::AddTrailingSlash(outputFolder_);
  const std::wstring quizCopy = folder + L"quiz.zip";
  try {
    core_->GetCurrentQuiz().Save(quizCopy);
  } catch (...) {
    return false;
  }
  std::error_code error;
  // Save can return without throwing and still leave no file, and the description below promises
  // one, so its presence is checked.
  if (!std::filesystem::is_regular_file(kmtutils::EncodeUtf8(quizCopy), error)) return false;
  files.push_back(quizCopy);

  const std::wstring description = folder + L"description.xml";
  try {
    const IOutputSettings& output = settings_->GetOutputSettings();
    auto document = xmldoc::CXmlDocument::Create(false);
    auto root = document->CreateRootNode(L"TorvaneOnline");
    auto attributes = root->GetAttributes();
    attributes->SetAttribute(L"version", L"1");
    attributes->SetAttribute(L"screen", L"");
    // Taken from the path the movie was really written to, so the description and the archive
    // entry agree.
    attributes->SetAttribute(L"swf", kmtutils::GetFileName(outputFilePath_));
    // Version 8 is the AS2 case and gives 0; 9 and 10 give 1, matching the choice in
    // CreateSwfGenerator.
    attributes->SetAttribute(L"as3", output.GetFlashVersion() != 8 ? L"1" : L"0");
    auto quiz = root->AddChild(L"quiz")->GetAttributes();
    quiz->SetAttribute(L"title", settings_->GetQuizSpecificSettings().GetQuizTitle());
    quiz->SetAttribute(L"width", std::to_wstring(output.GetMovieWidth()));
    quiz->SetAttribute(L"height", std::to_wstring(output.GetMovieHeight()));
    // Must stay the same as the file name of quizCopy above, as it points to that entry of the
    // archive.
    quiz->SetAttribute(L"archiveSrc", L"quiz.zip");
    document->Save(description);
  } catch (...) {
    return false;
  }
  files.push_back(description);

  std::string quizXml;
  const std::wstring quizXmlPath = folder + L"quiz.xml";
  // An optional part: if it cannot be read from the quiz's own file or written here, the package
  // is made without it.
  if (kmtutils::ReadFileFromZip(core_->GetCurrentQuiz().GetPath(), L"quiz.xml", quizXml) &&
      kmtutils::WriteFile(quizXmlPath, quizXml))
    files.push_back(quizXmlPath);

  const std::wstring package = folder + L"online.zip";
  // Entries are taken relative to outputFolder_. The archive lies in the same folder but is not in
  // the list, so it does not pack itself.
  if (!kmtutils::CreateZipArchive(files, outputFolder_, package, 9)) return false;
  packagePath_ = package;
  return true;
}

bool CPublisher::MayOpenQuizAddress() const
{
  // Only a page of the service itself: an answer cannot send the desktop anywhere else.
  const std::wstring prefix = L"https://";
  // The comparison is exact, so an empty address, plain http and an upper-case scheme are all
  // refused.
  if (quizAddress_.compare(0, prefix.size(), prefix) != 0) return false;
  const std::wstring host = kmtutils::ToLower(HostWithoutPort(libtvonline::ExtractUrlHost(quizAddress_)));
  if (host.empty()) return false;
  const std::wstring domain = kmtutils::ToLower(libtvonline::GetOnlineServiceSettings().domain);
  // The dot is part of the comparison. For the domain "a.b", the host "x.a.b" is compared from
  // index 1 and ".a.b" matches, while "xxa.b" yields "xa.b" and does not.
  if (!domain.empty() && (host == domain || (host.size() > domain.size() + 1 &&
                                             host.compare(host.size() - domain.size() - 1, std::wstring::npos,
                                                          L"." + domain) == 0)))
    return true;
  // An account on a host of its own serves its quizzes there.
  const std::wstring account = kmtutils::ToLower(
      HostWithoutPort(libtvonline::ExtractUrlHost(libtvonline::NormalizeAccountUrl(settings_->GetOnlineSettings().GetAccountUrl()))));
  // Here the whole host must match; a subdomain of the account's host is not enough. An empty
  // account host matches nothing.
  return !account.empty() && host == account;
}

// Action 0 opens the quiz's page, 1 leaves it, and 2 asks the user, whose OK becomes 0 and
// anything else 1. The run ends in each case.
void CPublisher::RunFinalAction()
{
  IOnlineSettings& online = settings_->GetOnlineSettings();
  std::int32_t action = online.GetAfterUploadAction();
  if (action == 2) {
    IPublishDialogViews* views = GetPublishDialogViews();
    bool remember = false;
    // Without a dialog to show, the answer counts as cancelled: the page is not opened and nothing
    // is remembered.
    const int result = views != nullptr ? views->RunTorvaneOnlineManageDlg(owner_, remember) : win32::IDCANCEL;
    action = result == win32::IDOK ? 0 : 1;
    // Kept for this run of the program only, never saved.
    if (result != win32::IDCANCEL && remember) online.SetAfterUploadAction(action);
  }
  if (action == 0 && MayOpenQuizAddress()) kmtutils::OpenWithDesktop(quizAddress_, nullptr);
  EndRun();
}

// Brings an answer of the service to the UI thread, where the run's members are changed and boxes
// shown. Without a timer service the action is dropped.
void CPublisher::PostToUi(std::function<void()> action)
{
  ui::ITimers* timers = ui::GetTimers();
  if (timers == nullptr) return;
  // Weak, so a queued task does not keep the flag alive. The flag stands apart from the publisher
  // and can be asked about after the publisher is gone.
  std::weak_ptr<bool> alive = alive_;
  timers->PostToUiThread([this, alive, action = std::move(action)] {
    const std::shared_ptr<bool> living = alive.lock();
    // The order matters: ended_ is a member and may be read only once the flag has shown that the
    // publisher still exists.
    if (!living || !*living || ended_) return;
    // The task runs from the event loop, outside the handlers of the progress manager, so a
    // failure has to be shown and the run ended here.
    try {
      action();
    } catch (...) {
      ShowError(DescribeCurrentPublishError());
      EndRun();
    }
  });
}

void CPublisher::OnLoginSuccessful(const std::wstring& loginKey)
{
  // The text is copied into the task, because the reference may no longer be valid when the task
  // runs.
  PostToUi([this, key = loginKey] {
    loginKey_ = key;
    ContinueOnlinePublishing();
  });
}

// The publish takes no decision from this event, nor from the other two with empty bodies.
void CPublisher::OnStorage(libtvonline::ResourceListPtr) {}

void CPublisher::OnPresentationRegistered(const std::wstring&, std::uint32_t, const std::wstring&) {}

void CPublisher::OnQuizRegistered(const std::wstring& location, std::uint32_t, const std::wstring& url)
{
  // The location is where the next step uploads to; the address is kept for RunFinalAction. Both
  // are set before the run moves on, since the upload step reads the first.
  PostToUi([this, location, url] {
    uploadLocation_ = location;
    quizAddress_ = url;
    ContinueOnlinePublishing();
  });
}

void CPublisher::OnUploadComplete()
{
  // Leads to the finish step on one more timer tick, so the final dialog is not opened from within
  // this task.
  PostToUi([this] { ContinueOnlinePublishing(); });
}

void CPublisher::OnUpdateAccountSubscription(const std::wstring&) {}

void CPublisher::OnServiceError(std::uint32_t code, const std::wstring& message)
{
  // Codes 16 and 22 get the box about the login, any other code the general one with code and
  // message. Either way the run is over, without a retry.
  PostToUi([this, code, message] {
    if (IsBadLoginCode(code))
      pyxtal_commons::ShowOnlineBadLoginPasswordUrl(owner_);
    else
      pyxtal_commons::ShowOnlineServerError(owner_, code, message);
    EndRun();
  });
}

void CPublisher::OnRequestFailed(int stage, const std::wstring& text)
{
  PostToUi([this, stage, text] {
    std::wstring message = libpxonline::GetOnlineStageText(stage);
    // The stage's text comes first and the detail, if there is one, follows after a colon.
    if (!text.empty()) message += L": " + text;
    pyxtal_commons::ShowOnlineNetworkError(owner_, stage, message);
    EndRun();
  });
}

void CPublisher::OnUploadProgress(float fraction)
{
  PostToUi([this, fraction] {
    if (progress_ != nullptr) progress_->SetCaption(Translate(L"IDC_ONLINE_UPLOAD_PRESENTATION_PROGRESS"));
    // The caption pumps events, and a cancel in there ends the run, so ended_ is asked again. The
    // fraction moves the same bar that the movie conversion used.
    if (!ended_ && conversionListener_ != nullptr) conversionListener_->OnResourceConversionProgress(fraction);
  });
}

// --- FTP and e-mail ---

std::wstring CPublisher::NewRunFolder(const wchar_t* prefix)
{
  // Returns an empty path on failure and leaves the message to the caller. The folder is not noted
  // in the publisher, so EndRun does not delete it: the caller removes it or hands it on.
  const IPathSettings* paths = settings_->GetPathSettings();
  const std::wstring base = paths ? paths->GetTempFolder() : std::wstring();
  if (base.empty()) return {};
  return kmtutils::RemoveTrailingSlash(kmtutils::CreateUniqueFolder(kmtutils::AddTrailingSlash(base), prefix, L""));
}

bool CPublisher::PublishToEmail()
{
  const std::wstring folder = NewRunFolder(L"Mail");
  if (folder.empty()) {
    ShowError(Translate(L"IDS_QUIZ_ERROR_CREATING_TEMP_FOLDER"));
    return false;
  }
  bool started = false;
  try {
    const IUploadingSettings& uploads = settings_->GetUploadingSettings();
    // The order counts: the list is filled by PublishToFolder, and the reference taken above sees
    // the new contents. PublishToFolder has already shown its own errors.
    if (PublishToFolder(folder, false, {}) && !uploads.GetFiles().empty()) {
      const std::wstring archive = uploads.GetFiles().front();
      // The mail program reads the archive after this run: its folder stays until the
      // program ends.
      started = StartUploader(kUploaderEmail, {archive, kmtutils::GetFileName(archive), Translate(L"IDS_EMAIL_TITLE_QUIZ"),
                                               L"", uploads.GetMailRecipient()});
      // Noted only after a successful start. From then on the folder belongs to the list and is
      // not deleted below.
      if (started) MailFolders().Add(folder);
    }
  } catch (...) {
    // A cancel passes here as well. It goes on to Publish, which ends the run, but only this
    // method knows the folder.
    kmtutils::DeleteFolder(folder, true);
    throw;
  }
  if (!started) kmtutils::DeleteFolder(folder, true);
  return started;
}

bool CPublisher::PublishToFtp()
{
  // Checked first, so a missing account is reported before any folder or movie is made.
  const FtpAccountPtr account = settings_->GetUploadingSettings().GetCurrentFtpAccount();
  if (!account) {
    ShowError(Translate(L"IDS_SPECIFY_FTP"));
    return false;
  }
  // Clears what earlier uploads have finished with; folders still in use stay.
  FtpFolders().RemoveDone();
  const std::wstring folder = NewRunFolder(L"Ftp");
  if (folder.empty()) {
    ShowError(Translate(L"IDS_QUIZ_ERROR_CREATING_TEMP_FOLDER"));
    return false;
  }
  // Until the uploader starts, this run removes the folder; the uploader then removes the files
  // it was handed, never a folder, and the folder goes once they are gone.
  bool started = false;
  try {
    if (PublishToFolder(folder, false, {})) {
      const std::wstring config = kmtutils::AddTrailingSlash(folder) + kFtpUploaderConfig;
      // The order is fixed by position. The user comes last and is left out when empty, so the
      // arguments before it keep their places.
      std::vector<std::wstring> texts{config, account->host, account->path, std::to_wstring(account->port)};
      if (!account->user.empty()) texts.push_back(account->user);
      // The password never goes on the command line, where every local user could read it.
      const bool withPassword = !account->user.empty() && !account->password.empty();
      // Has to follow PublishToFolder, since only then does the list hold the final paths. The
      // password file is written only when there is a user to go with it, and if either write
      // fails the uploader is not started.
      if (!settings_->GetUploadingSettings().WriteFileList(config) ||
          (withPassword &&
           !WritePrivateFile(kmtutils::AddTrailingSlash(folder) + kFtpUploaderPassword, account->password)))
        ShowError(Translate(L"IDS_QUIZ_ERROR_WRITING_UPLOAD_LIST"));
      else
        started = StartUploader(kUploaderFtp, texts);
      if (started) FtpFolders().Add(folder);
    }
  } catch (...) {
    kmtutils::DeleteFolder(folder, true);
    throw;
  }
  // Takes the password file and the list away together with the outputs when nothing was handed
  // over.
  if (!started) kmtutils::DeleteFolder(folder, true);
  return started;
}

// True means the program was started, not that anything was sent: it runs on by itself and its
// result is not known here. A failure is shown before false is returned.
bool CPublisher::StartUploader(int mode, const std::vector<std::wstring>& texts)
{
  const IPathSettings* paths = settings_->GetPathSettings();
  const std::wstring installation = paths ? paths->GetInstallationFolder() : std::wstring();
  const std::string program =
      installation.empty() ? std::string() : kmtutils::EncodeUtf8(kmtutils::AddTrailingSlash(installation) + kUploaderProgram);
  // The file is tested before the start, and an empty path, which means no installation folder is
  // known, fails that test. The message then names the bare program instead of a path.
  if (!IsTrustedProgram(program) ||
      !kmtutils::StartDetachedProgram(program, MakeUploaderArguments(mode, texts), kmtutils::EncodeUtf8(installation),
                                      false)) {
    ShowError(kmtutils::ReplaceAll(Translate(L"IDS_QUIZ_ERROR_STARTING_UPLOADER"), L"{PROGRAM}",
                                   program.empty() ? std::wstring(kUploaderProgram) : kmtutils::DecodeUtf8(program)));
    return false;
  }
  return true;
}

}  // namespace publish
