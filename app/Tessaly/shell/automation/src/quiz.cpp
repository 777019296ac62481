/*
 * Presents the core's current quiz to clients and runs its Flash generations. The object borrows
 * the quiz, the skins and the compression settings from the core: CCore attaches it, and detaches
 * it when the quiz is replaced or the core goes, after which its calls answer that it is detached.
 * Both generations share one routine that keeps the objects alive, holds off a replacement of the
 * quiz and raises the start and finish events. During a run the core reports video conversion back
 * to this object, which passes it on to the owner's sinks.
 */
#include "automation/quiz.h"

#include <kmtutils/reg_key.h>
#include <libquizdom/quiz.h>
#include <libquizdom/settings.h>
#include <publish/settings_keys.h>
#include <shell/question_types.h>

#include "automation/as3_settings.h"
#include "automation/core.h"

namespace automation {
namespace {

// The kinds this edition's editor makes: blank, true/false, multiple choice, multiple
// response, pick one, yes/no, pick many.
bool IsEditableKind(int code)
{
  // A code missing from this list counts as not editable, so a new question kind makes
  // GetAllQuestionsSupported answer false until it is added here.
  switch (code) {
    case 0:
    case 1:
    case 6:
    case 7:
    case 14:
    case 15:
    case 16: return true;
    default: return false;
  }
}

}  // namespace

std::shared_ptr<CQuiz> CQuiz::Create() { return std::shared_ptr<CQuiz>(new CQuiz()); }

CQuiz::~CQuiz() = default;

// All four pointers are borrowed, none is owned. They must stay valid until Detach; CCore passes
// itself and parts of its own core.
void CQuiz::Attach(CCore* owner, libLumbrel::IQuiz* quiz, const libLumbrel::ISkins* skins,
                   const libLumbrel::ICompressionSettings* compression)
{
  owner_ = owner;
  quiz_ = quiz;
  skins_ = skins;
  compression_ = compression;
  attached_ = true;
}

// A client may keep the object after this. Null pointers and the cleared flag turn its later calls
// away, and a second Detach changes nothing.
void CQuiz::Detach()
{
  owner_ = nullptr;
  quiz_ = nullptr;
  skins_ = nullptr;
  compression_ = nullptr;
  attached_ = false;
}

Status CQuiz::GetPath(std::wstring& path) const
{
  if (!Usable()) return Detached();
  return Guard([&] {
    path = quiz_->GetPath();
    return Status::Ok;
  });
}

Status CQuiz::GetTitle(std::wstring& title) const
{
  if (!Usable()) return Detached();
  return Guard([&] {
    title = quiz_->GetTitle();
    return Status::Ok;
  });
}

Status CQuiz::PutTitle(const std::wstring& title)
{
  if (!Usable()) return Detached();
  return Guard([&] {
    quiz_->SetTitle(title);
    return Status::Ok;
  });
}

Status CQuiz::GetCore(std::shared_ptr<CCore>& core) const
{
  if (!Usable() || owner_ == nullptr) return Detached();
  return Guard([&] {
    // Gives the client a share in the core. This needs a core that is itself held by a shared_ptr,
    // as CCore::Create makes it.
    core = owner_->shared_from_this();
    return Status::Ok;
  });
}

Status CQuiz::Save(const std::wstring& filePath)
{
  if (!Usable()) return Detached();
  const Status status = Guard([&] {
    quiz_->Save(filePath);
    return Status::Ok;
  });
  // Only the general failure is reworded for the user; every other status goes back unchanged.
  if (status == Status::Fail) {
    // The recorded reason is copied before Failure puts a new text in its place. Without a reason
    // the explanation is built on an empty detail.
    const std::optional<ErrorInfo> why = GetErrorInfo();
    return Failure(ErrorKind::Fail, ExplainFailure(L"IDS_ERROR_SAVE", why ? why->text : std::wstring()));
  }
  return status;
}

// Read from the registry again for each generation, so a change takes effect at the next run. A
// key that does not open or a value that is not there means false; any number but 0 means true.
bool CQuiz::IsDebugMode()
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_LOCAL_MACHINE, publish::GetAppRegistryKey(), kmtutils::KEY_READ) != 0) return false;
  return key.GetDwordValue(L"DebugMode", 0) != 0;
}

// Frame for both generations: run receives the build listeners and the debug flag. If run throws,
// the finish event is skipped and Guard turns the exception into the returned Status, which is
// then the only sign of the end.
template <typename Run>
Status CQuiz::Generate(Run&& run)
{
  if (!Usable() || owner_ == nullptr || compression_ == nullptr) return Detached();
  return Guard([&] {
    // Sinks run inside the call and may release the client's last references.
    const std::shared_ptr<CQuiz> self = shared_from_this();
    // owner_ is a bare pointer and a sink may drop the last reference to the core, which is still
    // needed for the finish event after the run.
    const std::shared_ptr<CCore> owner = owner_->shared_from_this();
    // The quiz stays while the run uses it.
    const CCore::CGenerationScope scope(*owner);
    // The scope is already open here, so a sink that tries to open another quiz from this event is
    // refused.
    owner->Fire_OnFlashGenerationStart(self);
    const libLumbrel::CCustomBuildStepListeners listeners(this, nullptr);
    run(listeners, IsDebugMode());
    owner->Fire_OnFlashGenerationFinish(self);
    return Status::Ok;
  });
}

Status CQuiz::GenerateFlashQuizResources(const std::wstring& destinationResourceFilePath)
{
  return Generate([&](const libLumbrel::CCustomBuildStepListeners& listeners, bool keep) {
    quiz_->GenerateFlashQuizResources(destinationResourceFilePath, *compression_, &listeners, nullptr, keep);
  });
}

Status CQuiz::GenerateAs3Swf(const std::wstring& outputFilePath, const std::shared_ptr<IAs3GenerationSettings>& settings)
{
  // Generate tests the same again, but a detached object has to be reported before the client's
  // settings are called.
  if (!Usable() || owner_ == nullptr || compression_ == nullptr) return Detached();
  if (!settings) return Failure(ErrorKind::InvalidArg, L"no AS3 generation settings", Status::InvalidArg);
  std::unique_ptr<CAs3GenerationSettingsProxy> proxy;
  // Settings that cannot be read end the call before any event.
  const Status read = Guard([&] {
    // The constructor throws when a getter fails; this Guard turns that into a status while no
    // start event has been raised yet.
    proxy = std::make_unique<CAs3GenerationSettingsProxy>(*settings);
    return Status::Ok;
  });
  if (read != Status::Ok) return read;
  return Generate([&](const libLumbrel::CCustomBuildStepListeners& listeners, bool keep) {
    quiz_->GenerateAs3Swf(outputFilePath, *proxy, *compression_, &listeners, nullptr, keep);
  });
}

Status CQuiz::GetDefaultSkinModuleId(std::wstring& id) const
{
  if (!Usable()) return Detached();
  return Guard([&] {
    // The id as the quiz document names it, with no test whether such a skin is installed, unlike
    // GetCurrentSkinId.
    id = quiz_->GetQuizDocument().GetSettings().GetSkinSettings().GetSkinModuleId();
    return Status::Ok;
  });
}

Status CQuiz::GetCurrentSkinId(std::wstring& id) const
{
  if (!Usable() || skins_ == nullptr) return Detached();
  return Guard([&] {
    const std::wstring skinId = quiz_->FindQuizSkin(*skins_).GetId();
    // The core falls back to the first skin; a client asks for the skin the quiz names.
    const std::wstring named = quiz_->GetQuizDocument().GetSettings().GetSkinSettings().GetSkinId();
    // If the quiz names skin "b" and only "a" is installed, the search gives "a", the names differ
    // and the answer is NotFound. A quiz that names no skin gets "a".
    if (!named.empty() && named != skinId) return Failure(ErrorKind::NotFound, L"the quiz's skin is not installed: " + named);
    id = skinId;
    return Status::Ok;
  });
}

Status CQuiz::GetAllowInterruption(Bool& allow) const
{
  if (!Usable()) return Detached();
  return Guard([&] {
    allow = ToBool(quiz_->GetQuizDocument().GetSettings().GetQuizSettings().GetAllowQuizInterruption());
    return Status::Ok;
  });
}

Status CQuiz::GetAllQuestionsSupported(Bool& supported) const
{
  if (!Usable()) return Detached();
  return Guard([&] {
    const libquizdom::IQuestions& questions = quiz_->GetQuizDocument().GetQuestions();
    // A quiz without questions stays at true; the first kind the editor does not make settles the
    // answer and ends the loop.
    supported = kTrue;
    for (std::uint32_t i = 0; i < questions.GetCount(); ++i) {
      if (!IsEditableKind(GetQuestionTypeCode(&questions.GetItem(i)))) {
        supported = kFalse;
        break;
      }
    }
    return Status::Ok;
  });
}

Status CQuiz::GetHasScreenshot(Bool& has) const
{
  if (!Usable()) return Detached();
  return Guard([&] {
    has = ToBool(quiz_->HasScreenshot());
    return Status::Ok;
  });
}

Status CQuiz::ExtractScreenshot(const std::wstring& outputFilePath)
{
  if (!Usable() || owner_ == nullptr) return Detached();
  return Guard([&] {
    // Asked first, so a quiz without a screenshot gives NotFound instead of whatever failure the
    // extraction would raise.
    if (!quiz_->HasScreenshot()) return Failure(ErrorKind::NotFound, L"screenshot source doesn't exist");
    quiz_->ExtractScreenshot(outputFilePath);
    return Status::Ok;
  });
}

Status CQuiz::GetQuizType(QuizType& type) const
{
  if (!Usable()) return Detached();
  return Guard([&] {
    switch (quiz_->GetQuizType()) {
      case libLumbrel::kQuizTypeGraded: type = QT_GRADED; return Status::Ok;
      case libLumbrel::kQuizTypeSurvey: type = QT_SURVEY; return Status::Ok;
      default: return Failure(ErrorKind::Fail, L"unknown quiz type " + std::to_wstring(quiz_->GetQuizType()));
    }
  });
}

// Called by the core in the middle of a generation. What a sink throws is swallowed in this and
// the next two callbacks, so a failing listener does not break off the run.
void CQuiz::OnConvertQuizVideoStart()
{
  if (owner_ == nullptr) return;
  try {
    owner_->Fire_OnConvertQuizVideoStart();
  } catch (...) {
  }
}

void CQuiz::OnConvertQuizVideoProgress(double progress)
{
  if (owner_ == nullptr) return;
  try {
    // Truncated toward zero: 0.999 is 99.
    owner_->Fire_OnConvertQuizVideoProgress(static_cast<long>(progress * 100.0));
  } catch (...) {
  }
}

void CQuiz::OnConvertQuizVideoEnd()
{
  if (owner_ == nullptr) return;
  try {
    owner_->Fire_OnConvertQuizVideoEnd();
  } catch (...) {
  }
}

}  // namespace automation
