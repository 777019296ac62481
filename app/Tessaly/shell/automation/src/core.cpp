#include "automation/core.h"

#include <sys/stat.h>

#include <kmtutils/paths.h>
#include <kmtutils/unicode.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <publish/path_settings.h>
#include <velloc_adapter/registered_engine.h>

#include "automation/quiz.h"
#include "automation/settings.h"
#include "automation/skins.h"

namespace automation {
namespace {

// The engine libraries are loaded into the process, so only a file the installation put in
// its own folder may be named; the answer is the file as the system resolves it.
bool ResolveInstalledFile(const std::wstring& path, std::wstring& resolved)
{
  if (path.empty() || path.front() != L'/') return false;
  const std::wstring installation = publish::GetPathSettingsInstance().GetInstallationFolder();
  if (installation.empty()) return false;
  const std::wstring folder = kmtutils::GetRealPath(installation);
  const std::wstring file = kmtutils::GetRealPath(path);
  if (folder.empty() || file.empty()) return false;
  const std::wstring prefix = folder.back() == L'/' ? folder : folder + L"/";
  if (file.compare(0, prefix.size(), prefix) != 0) return false;
  struct stat info{};
  if (::stat(kmtutils::EncodeUtf8(file).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  resolved = file;
  return true;
}

}  // namespace

Status CCore::Create(std::shared_ptr<CCore>& core)
{
  return Guard([&] {
    std::shared_ptr<CCore> made(new CCore());
    const Status status = made->FinalConstruct();
    if (status == Status::Ok) core = std::move(made);
    return status;
  });
}

Status CCore::FinalConstruct()
{
  std::shared_ptr<CSkins> skins = CSkins::Create();
  const std::wstring folder = publish::GetPathSettingsInstance().GetSkinsFolder();
  bool loaded = false;
  if (!folder.empty()) {
    try {
      core_.GetSkins().Load(folder);
      loaded = core_.GetSkins().Count() > 0;
    } catch (...) {
      loaded = false;
    }
  }
  // A Core cannot exist without a skin to publish with.
  if (!loaded) return Status::Fail;
  skins->Attach(&core_.GetSkins());
  skins_ = std::move(skins);
  settings_ = CSettings::Create();
  settings_->Attach(&core_.GetSettings());
  // The editor window replaces the quiz of the core it works on by itself: the Quiz object of
  // the quiz that went is detached and a new one presents the new quiz.
  core_.SetQuizReplacedListener([this] {
    if (quiz_) quiz_->Detach();
    replaced_ = MakeCurrentQuiz();
  });
  return MakeCurrentQuiz();
}

CCore::~CCore()
{
  core_.SetQuizReplacedListener(nullptr);
  // No child may reach into the core once it is gone.
  if (quiz_) quiz_->Detach();
  if (skins_) skins_->Detach();
  if (settings_) settings_->Detach();
}

Status CCore::MakeCurrentQuiz()
{
  return Guard([&] {
    std::shared_ptr<CQuiz> quiz = CQuiz::Create();
    quiz->Attach(this, &core_.GetCurrentQuiz(), &core_.GetSkins(), &core_.GetSettings().GetCompression());
    quiz_ = std::move(quiz);
    return Status::Ok;
  });
}

Status CCore::GetCurrentQuiz(std::shared_ptr<CQuiz>& quiz) const
{
  quiz = quiz_;
  return Status::Ok;
}

Status CCore::GetSkins(std::shared_ptr<CSkins>& skins) const
{
  skins = skins_;
  return Status::Ok;
}

Status CCore::GetSettings(std::shared_ptr<CSettings>& settings) const
{
  settings = settings_;
  return Status::Ok;
}

Status CCore::ReplaceQuiz(const std::wstring& filePath, bool create)
{
  if (editorOpen_) return Status::InUse;
  if (generations_ > 0) return Status::Fail;
  try {
    if (create)
      core_.CreateNewQuiz(filePath);
    else
      core_.OpenQuiz(filePath);
  } catch (...) {
    // The core keeps its quiz, and the current Quiz object with it.
    return Status::Fail;
  }
  // The core's listener has detached the old Quiz object and made the new one.
  return replaced_;
}

Status CCore::OpenQuiz(const std::wstring& filePath) { return ReplaceQuiz(filePath, false); }

Status CCore::CreateNewQuiz(const std::wstring& filePath) { return ReplaceQuiz(filePath, true); }

Status CCore::GetVellocDllPath(std::wstring& path) const
{
  return Guard([&] {
    path = libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath;
    return Status::Ok;
  });
}

Status CCore::PutVellocDllPath(const std::wstring& path)
{
  return Guard([&] {
    std::wstring resolved;
    if (!ResolveInstalledFile(path, resolved) || !velloc_adapter::IsRegisteredEngine(resolved))
      return Status::InvalidArg;
    libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath = resolved;
    return Status::Ok;
  });
}

Status CCore::GetTarnDllPath(std::wstring& path) const
{
  return Guard([&] {
    path = libswfdom::CXml2SwfParamsSingleton::Instance().TarnDllPath;
    return Status::Ok;
  });
}

Status CCore::PutTarnDllPath(const std::wstring& path)
{
  return Guard([&] {
    std::wstring resolved;
    if (!ResolveInstalledFile(path, resolved)) return Status::InvalidArg;
    libswfdom::CXml2SwfParamsSingleton::Instance().TarnDllPath = resolved;
    return Status::Ok;
  });
}

void CCore::Fire_OnFlashGenerationStart(const std::shared_ptr<CQuiz>& quiz)
{
  events_.Raise([&](ICoreEvents& sink) { sink.OnFlashGenerationStart(quiz); });
}

void CCore::Fire_OnFlashGenerationFinish(const std::shared_ptr<CQuiz>& quiz)
{
  events_.Raise([&](ICoreEvents& sink) { sink.OnFlashGenerationFinish(quiz); });
}

void CCore::Fire_OnConvertQuizVideoProgress(long progress)
{
  events_.Raise([&](ICoreEvents& sink) { sink.OnConvertQuizVideoProgress(progress); });
}

void CCore::Fire_OnConvertQuizVideoStart()
{
  events_.Raise([](ICoreEvents& sink) { sink.OnConvertQuizVideoStart(); });
}

void CCore::Fire_OnConvertQuizVideoEnd()
{
  events_.Raise([](ICoreEvents& sink) { sink.OnConvertQuizVideoEnd(); });
}

}  // namespace automation
