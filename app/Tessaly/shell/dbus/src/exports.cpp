/*
 * Puts the automation objects on D-Bus: a client's call arrives at a virtual member of a generated
 * adaptor, runs on the C++ object behind it, and answers with a value or a bus error. Member
 * bodies go through Serve and its helpers from exports.h, where a failed status becomes an
 * exception through Check and ThrowStatus. A member that yields another object hands it to the
 * server and answers with its object path, so clients walk from object to object by path. Events
 * run the other way: the Core and the editor dialog call a sink, which finds the export by path
 * and emits the signal. MakeExport picks the export class from the object's type at compile time.
 */
#include "exports.h"

#include <iostream>

#include <automation_dbus/tessaly6_adaptor.h>

#include "automation/as3_settings.h"
#include "automation/core.h"
#include "automation/editor_dialog.h"
#include "automation/quiz.h"
#include "automation/settings.h"
#include "automation/skins.h"

namespace automation_dbus {

namespace bus = com::torvane::Tessaly6;
using automation::Status;

// The order of the tests decides the answer. A recorded reason wins over the plain InvalidArg and
// general texts, but not over OutOfMemory or InUse. For example, InvalidArg with a recorded reason
// goes out under the name of info->kind, and without one as kErrorInvalidArg. A status matched by
// no test ends as kErrorFail, so the function cannot return.
[[noreturn]] void ThrowStatus(Status status)
{
  // Tested before the record is read, so a reason left by the same call cannot take the place of
  // this text.
  if (status == Status::OutOfMemory) throw sdbus::Error(kErrorOutOfMemory, "The server ran out of memory.");
  // The editor window holds the core: the reason is the one every client gets.
  if (status == Status::InUse) throw sdbus::Error(kErrorInUse, automation::kInUseReason);
  // ServeCall clears the record before it runs the body, so a reason found here during a call was
  // recorded by that call.
  if (const auto info = automation::GetErrorInfo())
    throw sdbus::Error(ErrorName(info->kind), kmtutils::EncodeUtf8(info->text));
  if (status == Status::InvalidArg) throw sdbus::Error(kErrorInvalidArg, "An argument is not valid.");
  throw sdbus::Error(kErrorFail, "The call failed.");
}

// Runs inside ServeCall's catch block, just before the error is rethrown to the client. An
// exception leaving a noexcept function ends the process, so a failure to build or write the line
// is swallowed and the client still gets its error. A null message just leaves out the member
// name. A failed OpenQuiz gives "tessaly: OpenQuiz: ", then the error's name, a colon and its
// text.
void ReportFailedCall(const sdbus::Message* message, const sdbus::Error& error) noexcept
{
  try {
    std::string line = "tessaly: ";
    if (message != nullptr) line += message->getMemberName() + std::string(": ");
    line += error.getName() + ": " + error.getMessage();
    // One line a failure, whatever the text holds.
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    std::cerr << line << std::endl;
  } catch (...) {
  }
}

// Serves two cases that look the same to a client: the export was retired while the call was on
// its way, or the automation object behind the weak pointer has died.
[[noreturn]] void ThrowNoSuchObject(const std::string& path)
{
  throw sdbus::Error(kErrorNoSuchObject, "No such object: " + path);
}

// The check works on the decoded text, while the error repeats the argument as the client sent it.
// Call it inside a Serve body: the sdbus::Error then passes through ServeCall unchanged and is
// also written to the error stream.
std::wstring PathArgument(const std::string& utf8)
{
  std::wstring path = kmtutils::DecodeUtf8(utf8);
  if (!IsAcceptedPathArgument(path)) throw sdbus::Error(kErrorInvalidArg, "A path must be absolute: " + utf8);
  return path;
}

namespace {

using automation::CAs3GenerationSettings;
using automation::CCompressionSettings;
using automation::CCore;
using automation::CEditorDialog;
using automation::CQuiz;
using automation::CQuizPlugins;
using automation::CSettings;
using automation::CSkin;
using automation::CSkins;

// The two classes need each other: the export's constructor creates the sink, and the sink looks
// up the export. The sink therefore comes first, with its member bodies placed after the complete
// export class.
class CCoreExport;

// Turns a Core's events into signals on its path. It names the path, not the export, so a
// Core that outlives its export raises into nothing.
class CCoreSignals : public automation::ICoreEvents {
public:
  CCoreSignals(CBusServer& server, std::string path) : server_(server), path_(std::move(path)) {}
  void OnFlashGenerationStart(const std::shared_ptr<CQuiz>& quiz) override;
  void OnFlashGenerationFinish(const std::shared_ptr<CQuiz>& quiz) override;
  void OnFlashGenerationProgress(const std::shared_ptr<CQuiz>& quiz, long percentage) override;
  void OnConvertQuizVideoProgress(long progress) override;
  void OnConvertQuizVideoStart() override;
  void OnConvertQuizVideoEnd() override;

private:
  // Looks the export up afresh for an event. The result is null when the path has no export or one
  // of another class, and the handlers then drop the event.
  CCoreExport* Target() const;

  // A reference, and the Core can keep this sink longer than the export lives, so the server must
  // still exist whenever a Core raises an event.
  CBusServer& server_;
  std::string path_;
};

// Adds the event subscription to what CExport does. The bus members are private because calls
// reach them through the adaptor's virtual functions.
class CCoreExport final : public CExport<CCore, bus::ICore_adaptor> {
public:
  CCoreExport(CBusServer& server, sdbus::IConnection& connection, const std::string& path,
              const std::shared_ptr<CCore>& core)
      : CExport(server, connection, path, core)
  {
    // The base constructor has already registered the adaptor. If Advise fails, Check throws, this
    // class's destructor does not run, and the base destructor takes the adaptor off the bus
    // again.
    Check(core->Advise(std::make_shared<CCoreSignals>(server, path), cookie_));
  }
  ~CCoreExport() override
  {
    // The export holds the Core weakly, so the Core may be gone already, and its subscription with
    // it. This runs before the base destructor unregisters the adaptor.
    if (const auto core = object_.lock()) core->Unadvise(cookie_);
  }

  using bus::ICore_adaptor::emitOnConvertQuizVideoEnd;
  using bus::ICore_adaptor::emitOnConvertQuizVideoProgress;
  using bus::ICore_adaptor::emitOnConvertQuizVideoStart;
  using bus::ICore_adaptor::emitOnFlashGenerationFinish;
  using bus::ICore_adaptor::emitOnFlashGenerationProgress;
  using bus::ICore_adaptor::emitOnFlashGenerationStart;

private:
  // The pattern for members that answer with an object: the Core fills a shared pointer, Check
  // throws on a failed status before the pointer is used, and Hand gives the path that goes to the
  // client.
  sdbus::ObjectPath GetCurrentQuiz() override
  {
    return Serve([&](CCore& core) {
      std::shared_ptr<CQuiz> quiz;
      Check(core.GetCurrentQuiz(quiz));
      return server_.Hand(quiz);
    });
  }
  sdbus::ObjectPath GetSkins() override
  {
    return Serve([&](CCore& core) {
      std::shared_ptr<CSkins> skins;
      Check(core.GetSkins(skins));
      return server_.Hand(skins);
    });
  }
  sdbus::ObjectPath GetSettings() override
  {
    return Serve([&](CCore& core) {
      std::shared_ptr<CSettings> settings;
      Check(core.GetSettings(settings));
      return server_.Hand(settings);
    });
  }
  // SetPath is not just for properties: it fits a member that takes one path and returns a Status.
  void OpenQuiz(const std::string& filePath) override { SetPath(&CCore::OpenQuiz, filePath); }
  void CreateNewQuiz(const std::string& filePath) override
  {
    // CreateNewQuiz is called with one argument here and with two below. A bare member pointer
    // given to SetPath could not carry that choice, hence the lambda.
    Serve([&](CCore& core) { Check(core.CreateNewQuiz(PathArgument(filePath))); });
  }
  void CreateNewQuizOfType(const std::string& filePath, const int32_t& quizType) override
  {
    // The type travels as a plain number and is cast without a range check here; the Core's status
    // is the answer. A refused path throws before the Core is called.
    Serve([&](CCore& core) {
      Check(core.CreateNewQuiz(PathArgument(filePath), static_cast<automation::QuizType>(quizType)));
    });
  }
  std::string GetVellocDllPath() override { return Text(&CCore::GetVellocDllPath); }
  void SetVellocDllPath(const std::string& path) override { SetPath(&CCore::PutVellocDllPath, path); }
  std::string GetTarnDllPath() override { return Text(&CCore::GetTarnDllPath); }
  void SetTarnDllPath(const std::string& path) override { SetPath(&CCore::PutTarnDllPath, path); }

  // Filled by Advise in the constructor and given back to Unadvise in the destructor.
  unsigned cookie_ = 0;
};

// Has to stand below CCoreExport, since dynamic_cast needs the complete class.
CCoreExport* CCoreSignals::Target() const { return dynamic_cast<CCoreExport*>(server_.FindExport(path_)); }

void CCoreSignals::OnFlashGenerationStart(const std::shared_ptr<CQuiz>& quiz)
{
  // The quiz's path is looked up only once a target is found.
  if (auto* core = Target()) core->emitOnFlashGenerationStart(server_.PathOf(quiz));
}

void CCoreSignals::OnFlashGenerationFinish(const std::shared_ptr<CQuiz>& quiz)
{
  if (auto* core = Target()) core->emitOnFlashGenerationFinish(server_.PathOf(quiz));
}

void CCoreSignals::OnFlashGenerationProgress(const std::shared_ptr<CQuiz>& quiz, long percentage)
{
  // The signal carries 32 bits, while long has 64 on 64-bit Linux, so the narrowing is written
  // out.
  if (auto* core = Target()) core->emitOnFlashGenerationProgress(server_.PathOf(quiz), static_cast<int32_t>(percentage));
}

void CCoreSignals::OnConvertQuizVideoProgress(long progress)
{
  if (auto* core = Target()) core->emitOnConvertQuizVideoProgress(static_cast<int32_t>(progress));
}

void CCoreSignals::OnConvertQuizVideoStart()
{
  if (auto* core = Target()) core->emitOnConvertQuizVideoStart();
}

void CCoreSignals::OnConvertQuizVideoEnd()
{
  if (auto* core = Target()) core->emitOnConvertQuizVideoEnd();
}

class CQuizExport final : public CExport<CQuiz, bus::IQuiz_adaptor> {
public:
  using CExport::CExport;

private:
  std::string GetPath() override { return Text(&CQuiz::GetPath); }
  std::string GetTitle() override { return Text(&CQuiz::GetTitle); }
  void SetTitle(const std::string& title) override { SetText(&CQuiz::PutTitle, title); }
  sdbus::ObjectPath GetCore() override
  {
    return Serve([&](CQuiz& quiz) {
      std::shared_ptr<CCore> core;
      Check(quiz.GetCore(core));
      return server_.Hand(core);
    });
  }
  // An empty path saves to the quiz's own file.
  void Save(const std::string& filePath) override { SetPath(&CQuiz::Save, filePath); }
  void GenerateFlashQuizResources(const std::string& path) override
  {
    SetPath(&CQuiz::GenerateFlashQuizResources, path);
  }
  // Only the server's own settings objects: the server never calls back into a client.
  void GenerateAs3Swf(const std::string& outputFilePath, const sdbus::ObjectPath& settings) override
  {
    // The output path is checked first, so when both arguments are bad the client hears about the
    // path. The local shared pointer keeps the settings alive until generation returns, even if
    // their export is retired meanwhile.
    Serve([&](CQuiz& quiz) {
      const std::wstring output = PathArgument(outputFilePath);
      const std::shared_ptr<CAs3GenerationSettings> found = server_.FindAs3Settings(settings);
      Check(quiz.GenerateAs3Swf(output, found));
    });
  }
  std::string GetDefaultSkinModuleId() override { return Text(&CQuiz::GetDefaultSkinModuleId); }
  std::string GetCurrentSkinId() override { return Text(&CQuiz::GetCurrentSkinId); }
  // Truth compares with kFalse, so a Bool of any other value goes out as true.
  bool GetAllowInterruption() override { return Truth(&CQuiz::GetAllowInterruption); }
  bool GetAllQuestionsSupported() override { return Truth(&CQuiz::GetAllQuestionsSupported); }
  bool GetHasScreenshot() override { return Truth(&CQuiz::GetHasScreenshot); }
  void ExtractScreenshot(const std::string& outputFilePath) override
  {
    SetPath(&CQuiz::ExtractScreenshot, outputFilePath);
  }
  // The counterpart of the cast in CreateNewQuizOfType: the type leaves as its number.
  int32_t GetQuizType() override { return static_cast<int32_t>(Get(&CQuiz::GetQuizType)); }
};

class CSettingsExport final : public CExport<CSettings, bus::ISettings_adaptor> {
public:
  using CExport::CExport;

private:
  // The compression values are an object of their own: the client gets its path here and reads or
  // changes them there.
  sdbus::ObjectPath GetCompression() override
  {
    return Serve([&](CSettings& settings) {
      std::shared_ptr<CCompressionSettings> compression;
      Check(settings.GetCompression(compression));
      return server_.Hand(compression);
    });
  }
  void SaveToFile(const std::string& filePath) override
  {
    Serve([&](CSettings& settings) { Check(settings.SaveToFile(PathArgument(filePath))); });
  }
  void LoadFromFile(const std::string& filePath) override { SetPath(&CSettings::LoadFromFile, filePath); }
  void SaveToRegistry(const std::string& key) override
  {
    // A registry key is not a file path, so it is decoded without the absolute-path check.
    // LoadFromRegistry uses SetText for the same reason.
    Serve([&](CSettings& settings) { Check(settings.SaveToRegistry(kmtutils::DecodeUtf8(key))); });
  }
  void LoadFromRegistry(const std::string& key) override { SetText(&CSettings::LoadFromRegistry, key); }
};

class CCompressionExport final : public CExport<CCompressionSettings, bus::ICompressionSettings_adaptor> {
public:
  using CExport::CExport;

private:
  using C = CCompressionSettings;
  // The setter and the value are deduced separately, so the value may convert to the setter's
  // parameter type. No range is checked here: a value the object refuses comes back as its status.
  template <typename Put, typename Value>
  void Set(Put put, Value value)
  {
    Serve([&](C& settings) { Check((settings.*put)(value)); });
  }

  uint32_t GetAudioBitrate() override { return Get(&C::GetAudioBitrate); }
  void SetAudioBitrate(const uint32_t& value) override { Set(&C::PutAudioBitrate, value); }
  uint32_t GetJpegCompressionQuality() override { return Get(&C::GetJpegCompressionQuality); }
  void SetJpegCompressionQuality(const uint32_t& value) override { Set(&C::PutJpegCompressionQuality, value); }
  int32_t GetImageCompressionType() override { return static_cast<int32_t>(Get(&C::GetImageCompressionType)); }
  // Passed on without a cast, unlike the quiz type, so the setter receives the client's number
  // itself.
  void SetImageCompressionType(const int32_t& value) override { Set(&C::PutImageCompressionType, value); }
  uint32_t GetVideoCompressionQuality() override { return Get(&C::GetVideoCompressionQuality); }
  void SetVideoCompressionQuality(const uint32_t& value) override { Set(&C::PutVideoCompressionQuality, value); }
  uint32_t GetVideoFrameRate() override { return Get(&C::GetVideoFrameRate); }
  void SetVideoFrameRate(const uint32_t& value) override { Set(&C::PutVideoFrameRate, value); }
};

class CSkinsExport final : public CExport<CSkins, bus::ISkins_adaptor> {
public:
  using CExport::CExport;

private:
  int32_t GetCount() override { return static_cast<int32_t>(Get(&CSkins::GetCount)); }
  // 1-based, as the collection counts.
  sdbus::ObjectPath Item(const int32_t& index) override
  {
    // The index is passed on unshifted: with three skins, 1 asks for the first and 3 for the last.
    // The status of GetItem answers for an index outside the collection.
    return Serve([&](CSkins& skins) {
      std::shared_ptr<CSkin> skin;
      Check(skins.GetItem(index, skin));
      return server_.Hand(skin);
    });
  }
  std::vector<sdbus::ObjectPath> GetItems() override
  {
    // The collection's own GetItems returns the skins directly and not a Status, so there is
    // nothing to Check. An empty collection gives an empty array, not an error.
    return Serve([&](CSkins& skins) {
      std::vector<sdbus::ObjectPath> paths;
      for (const auto& skin : skins.GetItems()) paths.push_back(server_.Hand(skin));
      return paths;
    });
  }
};

class CSkinExport final : public CExport<CSkin, bus::ISkin_adaptor> {
public:
  using CExport::CExport;

private:
  std::string GetId() override { return Text(&CSkin::GetId); }
  std::string GetName() override { return Text(&CSkin::GetName); }
  std::string GetFactoryName() override { return Text(&CSkin::GetFactoryName); }
  void SaveSkinModule(const std::string& destinationPath, const uint32_t& swfVersion,
                      const std::string& moduleId) override
  {
    // The destination must pass as a path, while the module id is plain text and is just decoded.
    Serve([&](CSkin& skin) {
      Check(skin.SaveSkinModule(PathArgument(destinationPath), swfVersion, kmtutils::DecodeUtf8(moduleId)));
    });
  }
  void SaveCoreModule(const std::string& destinationPath, const uint32_t& swfVersion) override
  {
    Serve([&](CSkin& skin) { Check(skin.SaveCoreModule(PathArgument(destinationPath), swfVersion)); });
  }
};

class CAs3SettingsExport final : public CExport<CAs3GenerationSettings, bus::IAs3GenerationSettings_adaptor> {
public:
  using CExport::CExport;

private:
  using A = CAs3GenerationSettings;
  // Value is deduced from both the setter and the argument, and the two must agree. A setter whose
  // parameter is not exactly the argument's type does not compile, so no silent conversion can
  // happen here.
  template <typename Value>
  void Set(Status (A::*put)(Value), Value value)
  {
    Serve([&](A& settings) { Check((settings.*put)(value)); });
  }

  sdbus::ObjectPath GetPlugins() override
  {
    return Serve([&](A& settings) {
      std::shared_ptr<automation::IQuizPlugins> plugins;
      Check(settings.GetPlugins(plugins));
      // The settings give out an interface, but an export exists just for the concrete
      // CQuizPlugins. A null pointer and another implementation both end in the cast's null, and
      // the client gets the Fail error although GetPlugins succeeded.
      const auto own = std::dynamic_pointer_cast<CQuizPlugins>(plugins);
      if (!own) ThrowStatus(Status::Fail);
      return server_.Hand(own);
    });
  }
  uint32_t GetWidth() override { return Get(&A::GetWidth); }
  void SetWidth(const uint32_t& value) override { Set(&A::PutWidth, value); }
  uint32_t GetHeight() override { return Get(&A::GetHeight); }
  void SetHeight(const uint32_t& value) override { Set(&A::PutHeight, value); }
  uint32_t GetFrameRate() override { return Get(&A::GetFrameRate); }
  void SetFrameRate(const uint32_t& value) override { Set(&A::PutFrameRate, value); }
  bool GetAutoSize() override { return Truth(&A::GetAutoSize); }
  // SetTruth turns the bus boolean into the automation Bool before the setter sees it.
  void SetAutoSize(const bool& value) override { SetTruth(&A::PutAutoSize, value); }
  std::string GetInitializationCode() override { return Text(&A::GetInitializationCode); }
  void SetInitializationCode(const std::string& code) override { SetText(&A::PutInitializationCode, code); }
  // The modules are files the engine reads.
  std::string GetCoreModulePath() override { return Text(&A::GetCoreModulePath); }
  void SetCoreModulePath(const std::string& path) override { SetPath(&A::PutCoreModulePath, path); }
  std::string GetSkinModulePath() override { return Text(&A::GetSkinModulePath); }
  void SetSkinModulePath(const std::string& path) override { SetPath(&A::PutSkinModulePath, path); }
  std::string GetSkinFactoryName() override { return Text(&A::GetSkinFactoryName); }
  void SetSkinFactoryName(const std::string& name) override { SetText(&A::PutSkinFactoryName, name); }
};

class CPluginsExport final : public CExport<CQuizPlugins, bus::IQuizPlugins_adaptor> {
public:
  using CExport::CExport;

private:
  bool GetShowPreloader() override { return Truth(&CQuizPlugins::GetShowPreloader); }
  void SetShowPreloader(const bool& value) override { SetTruth(&CQuizPlugins::PutShowPreloader, value); }
  bool GetUseHtmlConnector() override { return Truth(&CQuizPlugins::GetUseHtmlConnector); }
  void SetUseHtmlConnector(const bool& value) override { SetTruth(&CQuizPlugins::PutUseHtmlConnector, value); }
};

class CDialogExport;

// The dialog's counterpart of CCoreSignals: it too keeps a path instead of the export, so a dialog
// that closes after its export has gone finds no target and the event is dropped.
class CDialogSignals : public automation::IEditorDialogEvents {
public:
  CDialogSignals(CBusServer& server, std::string path) : server_(server), path_(std::move(path)) {}
  void OnCloseDialog(int retVal) override;

private:
  CBusServer& server_;
  std::string path_;
};

class CDialogExport final : public CExport<CEditorDialog, bus::IEditorDialog_adaptor> {
public:
  CDialogExport(CBusServer& server, sdbus::IConnection& connection, const std::string& path,
                const std::shared_ptr<CEditorDialog>& dialog)
      : CExport(server, connection, path, dialog)
  {
    // As with the Core, a failed Advise throws out of the constructor and leaves the base
    // destructor to unregister the adaptor.
    Check(dialog->Advise(std::make_shared<CDialogSignals>(server, path), cookie_));
  }
  ~CDialogExport() override
  {
    // A dialog that has already died has no subscription left to remove.
    if (const auto dialog = object_.lock()) dialog->Unadvise(cookie_);
  }

  using bus::IEditorDialog_adaptor::emitOnCloseDialog;

private:
  using D = CEditorDialog;
  sdbus::ObjectPath GetCore() override
  {
    return Serve([&](D& dialog) {
      std::shared_ptr<CCore> core;
      Check(dialog.GetCore(core));
      return server_.Hand(core);
    });
  }
  std::string GetTitle() override { return Text(&D::GetTitle); }
  void SetTitle(const std::string& title) override { SetText(&D::PutTitle, title); }
  std::string GetPreviewTitle() override { return Text(&D::GetPreviewTitle); }
  void SetPreviewTitle(const std::string& title) override { SetText(&D::PutPreviewTitle, title); }
  void ShowDialog(const int64_t& parentWindow) override
  {
    // D-Bus integers have fixed sizes and none has the size of a pointer, so the window value
    // travels as 64 bits and becomes intptr_t here.
    Serve([&](D& dialog) { Check(dialog.ShowDialog(static_cast<std::intptr_t>(parentWindow))); });
  }
  bool GetDialogIsOpen() override { return Truth(&D::GetDialogIsOpen); }
  std::string GetSkinsDirectory() override { return Text(&D::GetSkinsDirectory); }
  void SetSkinsDirectory(const std::string& directory) override { SetPath(&D::PutSkinsDirectory, directory); }
  std::string GetFile() override { return Text(&D::GetFile); }
  void SetFile(const std::string& path) override { SetPath(&D::PutFile, path); }

  // Links the constructor's Advise to the destructor's Unadvise.
  unsigned cookie_ = 0;
};

// Defined after CDialogExport because the cast needs the complete class.
void CDialogSignals::OnCloseDialog(int retVal)
{
  if (auto* dialog = dynamic_cast<CDialogExport*>(server_.FindExport(path_)))
    dialog->emitOnCloseDialog(static_cast<int32_t>(retVal));
}

// Which export serves which class.
template <typename Object>
struct ExportOf;
// The primary template has no definition, so MakeExport for a class without an entry here fails to
// compile.
template <> struct ExportOf<CCore> { using type = CCoreExport; };
template <> struct ExportOf<CQuiz> { using type = CQuizExport; };
template <> struct ExportOf<CSettings> { using type = CSettingsExport; };
template <> struct ExportOf<CCompressionSettings> { using type = CCompressionExport; };
template <> struct ExportOf<CSkins> { using type = CSkinsExport; };
template <> struct ExportOf<CSkin> { using type = CSkinExport; };
template <> struct ExportOf<CAs3GenerationSettings> { using type = CAs3SettingsExport; };
template <> struct ExportOf<CQuizPlugins> { using type = CPluginsExport; };
template <> struct ExportOf<CEditorDialog> { using type = CDialogExport; };

}  // namespace

// Constructing the export already registers it on the bus, and for a Core or a dialog also
// subscribes to its events. The caller owns the result, and destroying it through CExportBase's
// virtual destructor undoes both.
template <typename Object>
std::unique_ptr<CExportBase> MakeExport(CBusServer& server, sdbus::IConnection& connection, const std::string& path,
                                        const std::shared_ptr<Object>& object)
{
  return std::make_unique<typename ExportOf<Object>::type>(server, connection, path, object);
}

// The body of MakeExport and the export classes are visible in this source file alone, so other
// sources link against the instantiations made here. A new class needs an export, an ExportOf
// entry and a line below; without that line its callers fail to link.
#define AUTOMATION_DBUS_EXPORT(Object)                                                                        \
  template std::unique_ptr<CExportBase> MakeExport(CBusServer&, sdbus::IConnection&, const std::string&, \
                                                   const std::shared_ptr<Object>&);
AUTOMATION_DBUS_EXPORT(CCore)
AUTOMATION_DBUS_EXPORT(CQuiz)
AUTOMATION_DBUS_EXPORT(CSettings)
AUTOMATION_DBUS_EXPORT(CCompressionSettings)
AUTOMATION_DBUS_EXPORT(CSkins)
AUTOMATION_DBUS_EXPORT(CSkin)
AUTOMATION_DBUS_EXPORT(CAs3GenerationSettings)
AUTOMATION_DBUS_EXPORT(CQuizPlugins)
AUTOMATION_DBUS_EXPORT(CEditorDialog)
#undef AUTOMATION_DBUS_EXPORT

}  // namespace automation_dbus
