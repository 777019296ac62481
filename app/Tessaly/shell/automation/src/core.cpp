#include "automation/core.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include <kmtutils/paths.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/quiz_archive.h>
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

// Whether nothing is at the path, which a failed open then reports as not found.
bool IsMissing(const std::wstring& path)
{
  struct stat info{};
  return ::stat(kmtutils::EncodeUtf8(path).c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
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
  std::wstring why = L"the installation names no skins folder";
  if (!folder.empty()) {
    try {
      core_.GetSkins().Load(folder);
      if (core_.GetSkins().Count() > 0)
        why.clear();
      else
        why = L"no skin in " + folder;
    } catch (const std::exception& error) {
      why = DescribeException(error);
    } catch (...) {
      why = L"unknown exception";
    }
  }
  // A Core cannot exist without a skin to publish with.
  if (!why.empty()) return Failure(ErrorKind::Fail, ExplainFailure(L"IDS_QUIZ_ERROR_LOAD_SKINS", why));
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

Status CCore::ReplaceQuiz(const std::wstring& filePath, bool create, QuizType type)
{
  if (editorOpen_) return Status::InUse;
  if (generations_ > 0) return Failure(ErrorKind::Refused, L"a generation of the current quiz is running");
  if (create && type != QT_GRADED && type != QT_SURVEY)
    return Failure(ErrorKind::InvalidArg, L"unknown quiz type " + std::to_wstring(static_cast<int>(type)), Status::InvalidArg);
  try {
    if (create && type == QT_SURVEY) {
      // The core makes graded quizzes only: a survey is an empty survey file, then opened.
      if (!libLumbrel::WriteNewQuizFile(filePath, libLumbrel::kEmptySurveyIndex))
        throw std::runtime_error("can not create zip file");
      core_.OpenQuiz(filePath);
    } else if (create) {
      core_.CreateNewQuiz(filePath);
    } else {
      core_.OpenQuiz(filePath);
    }
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  } catch (const std::exception& error) {
    // The core keeps its quiz, and the current Quiz object with it.
    const std::wstring detail = DescribeException(error);
    if (!create && IsMissing(filePath)) return Failure(ErrorKind::NotFound, detail + L": " + filePath);
    return Failure(ErrorKind::Fail, ExplainFailure(create ? L"IDS_FILE_NOT_SAVED" : L"IDS_ERROR_OPEN", detail));
  } catch (...) {
    return Failure(ErrorKind::Fail, L"unknown exception");
  }
  // The core's listener has detached the old Quiz object and made the new one.
  return replaced_;
}

Status CCore::OpenQuiz(const std::wstring& filePath) { return ReplaceQuiz(filePath, false, QT_GRADED); }

Status CCore::CreateNewQuiz(const std::wstring& filePath) { return ReplaceQuiz(filePath, true, QT_GRADED); }

Status CCore::CreateNewQuiz(const std::wstring& filePath, QuizType type) { return ReplaceQuiz(filePath, true, type); }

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
    if (!ResolveInstalledFile(path, resolved))
      return Failure(ErrorKind::InvalidArg, L"not a file of the installation folder: " + path, Status::InvalidArg);
    if (!velloc_adapter::IsRegisteredEngine(resolved))
      return Failure(ErrorKind::InvalidArg, L"not the registered SWF engine: " + path, Status::InvalidArg);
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
    if (!ResolveInstalledFile(path, resolved))
      return Failure(ErrorKind::InvalidArg, L"not a file of the installation folder: " + path, Status::InvalidArg);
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
