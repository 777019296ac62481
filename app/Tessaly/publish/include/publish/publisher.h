#pragma once
// One publish of the core's current quiz into the destination the publish dialog chose: the
// movie (SWF or projector), its "data" folder, the page, the LMS package and the ZIP archive,
// assembled away from the output and put in its place only once complete.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "libtvonline/http_service.h"
#include "publish/run_settings.h"
#include "publish/swf_generator.h"
#include "ui/owner_window.h"

namespace libLumbrel {
class ICore;
class ICustomBuildStepListeners;
class IQuizResourceConversionListener;
}  // namespace libLumbrel

class IProgressManager;

namespace publish {

class ISettingsStandalone;

// Makes the generator for an output Flash version; null for a version without one.
using SwfGeneratorFactory = std::function<std::unique_ptr<ISwfGenerator>(
    int flashVersion, ISettingsStandalone* settings, libLumbrel::ICore* core, const std::wstring& workFolder)>;
// The generators of the program: AS2 for Flash 8, AS3 for 9 and 10.
std::unique_ptr<ISwfGenerator> CreateSwfGenerator(int flashVersion, ISettingsStandalone* settings,
                                                  libLumbrel::ICore* core, const std::wstring& workFolder);

// The steps of an online publish.
enum OnlineStep : int {
  kOnlineStarted = 0,
  kOnlinePublishMovie = 4,
  kOnlineBuildPackage = 5,
  kOnlineRegisterQuiz = 7,
  kOnlineUpload = 8,
  kOnlineFinish = 9,
};

// The uploader's modes: its first argument.
constexpr int kUploaderFtp = 0;
constexpr int kUploaderEmail = 1;
// The uploader program in the installation folder, and the files it reads in the FTP folder.
inline constexpr wchar_t kUploaderProgram[] = L"torvaneuploader";
inline constexpr wchar_t kFtpUploaderConfig[] = L"ftpUploaderConfig.cfg";
inline constexpr wchar_t kFtpUploaderPassword[] = L"ftpUploaderPassword";

// The uploader's arguments after its program path: the mode, then each text as the
// hexadecimal digits of its UTF-16 units (an empty text stays an empty argument).
std::vector<std::string> MakeUploaderArguments(int mode, const std::vector<std::wstring>& texts);

// The mail program attaches an e-mail publish's archive some time after the publish, so its
// folder is kept until the program ends; this removes the folders of the run's e-mail
// publishes (the program's end calls it too).
void RemoveHandedOverMailFolders();

// Removes the folders of the run's FTP publishes that the uploader is done with (only the
// publisher's mark is left); one it still uploads from stays. Each FTP publish and the
// program's end call it too.
void RemoveUploadedFtpFolders();

class CPublisher : public libtvonline::IHttpServiceProgress {
public:
  CPublisher(ISettingsStandalone* settings, libLumbrel::ICore* core, ::IProgressManager* progress,
             SwfGeneratorFactory factory = CreateSwfGenerator);
  ~CPublisher() override;
  CPublisher(const CPublisher&) = delete;
  CPublisher& operator=(const CPublisher&) = delete;

  // Runs the whole publish; always true (failures are shown to the user).
  bool Publish(ui::HWND owner, libLumbrel::IQuizResourceConversionListener* conversionListener,
               const libLumbrel::ICustomBuildStepListeners* listeners);
  // Inside a step the cancel unwinds it (CInterruptedException); otherwise the run ends now.
  void Cancel();
  // Deletes the work folder (kept with DebugMode) and closes the progress dialog; once.
  void EndRun();
  bool HasEnded() const { return ended_; }
  // A step runs whose code a cancel unwinds.
  bool IsInStep() const { return inStep_; }
  void ShowError(const std::wstring& text);

  // The output goes into `folder`, which must be missing, empty or an earlier output. False
  // after an error (shown) or when nothing could be made.
  bool PublishToFolder(const std::wstring& folder, bool open, const std::wstring& fileName);
  bool GenerateSwf(const std::wstring& folder, const std::wstring& outputFile);
  // The page path, or empty when no page was written.
  std::wstring WriteHtmlPage(const std::wstring& movieFileName, const std::wstring& folder, const std::wstring& title);
  void BuildLmsPackage(const std::wstring& folder, const std::wstring& mainFile);
  std::wstring GetOutputFileName(const std::wstring& fileName, const std::wstring& folder) const;

  // The online destination, run step by step from the progress dialog's step timer.
  bool StartOnlinePublishing();
  void ContinueOnlinePublishing();
  void PublishToOnlineService();
  bool BuildOnlinePackage();
  void RegisterQuiz();
  int GetOnlineStep() const { return step_; }
  const std::wstring& GetPackagePath() const { return packagePath_; }

  // FTP and e-mail publish into a folder of their own and hand it to the uploader.
  bool PublishToEmail();
  bool PublishToFtp();
  // Starts the uploader without waiting for it; false after an error (shown).
  bool StartUploader(int mode, const std::vector<std::wstring>& texts);

  // The service's answers arrive on its worker thread; each is copied and acted on on the UI
  // thread, unless the run has ended by then.
  void OnLoginSuccessful(const std::wstring& loginKey) override;
  void OnStorage(libtvonline::ResourceListPtr resources) override;
  void OnPresentationRegistered(const std::wstring& location, std::uint32_t presentationId,
                                const std::wstring& url) override;
  void OnQuizRegistered(const std::wstring& location, std::uint32_t resourceId, const std::wstring& url) override;
  void OnUploadComplete() override;
  void OnUpdateAccountSubscription(const std::wstring& url) override;
  void OnServiceError(std::uint32_t code, const std::wstring& message) override;
  void OnRequestFailed(int stage, const std::wstring& text) override;
  void OnUploadProgress(float fraction) override;

  const std::wstring& GetWorkFolder() const { return workFolder_; }
  // Where the last folder publish went, and its SWF or EXE file.
  const std::wstring& GetOutputFolder() const { return outputFolder_; }
  const std::wstring& GetOutputFilePath() const { return outputFilePath_; }

private:
  void PrepareSettings();
  bool CreateTempFolder();
  void PublishToLocalFolder();
  void AddDataFiles(const std::wstring& folder);
  void Assemble(const std::wstring& staging, const std::wstring& fileName, bool lms, bool zip);
  void RebaseUploadList(const std::wstring& from, const std::wstring& to);
  void CreateHttpService();
  void RunFinalAction();
  // Between the output steps after the movie: the dialog answers (and hears a cancel).
  void AnswerTheDialog();
  // One warning naming the characters of the published movie that no installed font has.
  void ShowCharactersInNoFont();
  bool MayOpenQuizAddress() const;
  void PostToUi(std::function<void()> action);
  std::wstring NewRunFolder(const wchar_t* prefix);

  // The author's settings with this run's forced output options on a copy (PrepareSettings).
  std::unique_ptr<CRunSettings> run_;
  ISettingsStandalone* settings_;
  libLumbrel::ICore* core_;
  ::IProgressManager* progress_;
  SwfGeneratorFactory factory_;
  std::wstring workFolder_;
  ui::HWND owner_ = nullptr;
  libLumbrel::IQuizResourceConversionListener* conversionListener_ = nullptr;
  const libLumbrel::ICustomBuildStepListeners* listeners_ = nullptr;
  // The quiz's folder below the output folder, for this run only: the stored setting stays.
  std::wstring publishFolder_;
  std::wstring outputFolder_;
  std::wstring outputFilePath_;
  std::wstring charactersInNoFont_;
  bool inStep_ = false;
  bool ended_ = false;

  // The online run.
  std::wstring loginKey_;
  int step_ = kOnlineStarted;
  std::wstring uploadLocation_;
  std::wstring quizAddress_;
  std::wstring packagePath_;
  std::wstring packageFolder_;
  boost::shared_ptr<libtvonline::IHttpService> service_;
  // Shared with the tasks posted to the UI thread: false once this publisher is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace publish
