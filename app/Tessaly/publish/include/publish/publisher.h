#pragma once
// One publish of the core's current quiz into the destination the publish dialog chose: the
// movie (SWF or projector), its "data" folder, the page, the LMS package and the ZIP archive,
// assembled away from the output and put in its place only once complete.

#include <functional>
#include <memory>
#include <string>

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

class CPublisher {
public:
  CPublisher(ISettingsStandalone* settings, libLumbrel::ICore* core, ::IProgressManager* progress,
             SwfGeneratorFactory factory = CreateSwfGenerator);

  // Runs the whole publish; always true (failures are shown to the user).
  bool Publish(ui::HWND owner, libLumbrel::IQuizResourceConversionListener* conversionListener,
               const libLumbrel::ICustomBuildStepListeners* listeners);
  // Inside a step the cancel unwinds it (CInterruptedException); otherwise the run ends now.
  void Cancel();
  // Deletes the work folder (kept with DebugMode) and closes the progress dialog.
  void EndRun();
  void ShowError(const std::wstring& text);

  // The output goes into `folder`, which must be missing, empty or an earlier output. False
  // after an error (shown) or when nothing could be made.
  bool PublishToFolder(const std::wstring& folder, bool open, const std::wstring& fileName);
  bool GenerateSwf(const std::wstring& folder, const std::wstring& outputFile);
  // The page path, or empty when no page was written.
  std::wstring WriteHtmlPage(const std::wstring& movieFileName, const std::wstring& folder, const std::wstring& title);
  void BuildLmsPackage(const std::wstring& folder, const std::wstring& mainFile);
  std::wstring GetOutputFileName(const std::wstring& fileName, const std::wstring& folder) const;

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
  bool inStep_ = false;
};

}  // namespace publish
