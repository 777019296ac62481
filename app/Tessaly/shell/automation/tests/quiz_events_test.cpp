/*
 * Checks what clients of an automation Quiz object hear and get back, with a fake quiz in place of
 * the publishing engine. The fixture creates a real Core and attaches a Quiz object to it. Sinks
 * are advised on the Core, while the generation calls go to the Quiz object. Such a call runs the
 * function a test has put in fake_.run, whose video listeners lead back to the sinks, and these
 * record events by name. Further tests cover cookies, debug mode, detaching and the properties
 * read from the fake's document.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include <kmtutils/unicode.h>

#include "automation/as3_settings.h"
#include "automation/core.h"
#include "automation/quiz.h"
#include "automation_fixture.h"
#include "fake_quiz.h"

namespace {

using automation::CCore;
using automation::CQuiz;
using automation::Status;
using automation_test::CFakeQuiz;
using automation_test::CRecordingSink;
using Events = std::vector<std::string>;

// A Quiz object of a real Core, presenting a fake publishing quiz.
class AutomationQuizEvents : public automation_test::ScratchInstallation {
protected:
  void SetUp() override
  {
    SetUpInstallation();
    ASSERT_EQ(CCore::Create(core_), Status::Ok);
    quiz_ = CQuiz::Create();
    libLumbrel::CCore& inner = core_->GetLumbrelCore();
    // Attach takes plain addresses: fake_ belongs to the fixture, the skins and compression
    // settings are reached through the inner core. All of them have to stay alive until Detach.
    quiz_->Attach(core_.get(), &fake_, &inner.GetSkins(), &inner.GetSettings().GetCompression());
  }

  // Cuts the Quiz object off while the core and the fake still exist. A test may have detached it
  // already, so Detach has to bear a second call.
  void TearDown() override { quiz_->Detach(); }

  // The cookie is dropped, so a sink connected here stays until the core goes; a test that needs
  // Unadvise calls core_->Advise itself. EXPECT is used because gtest's ASSERT macros need a
  // function that returns void.
  std::shared_ptr<CRecordingSink> Advise()
  {
    auto sink = std::make_shared<CRecordingSink>();
    unsigned cookie = 0;
    EXPECT_EQ(core_->Advise(sink, cookie), Status::Ok);
    return sink;
  }

  std::shared_ptr<automation::CAs3GenerationSettings> As3Settings()
  {
    std::shared_ptr<automation::CAs3GenerationSettings> settings;
    EXPECT_EQ(automation::CAs3GenerationSettings::Create(settings), Status::Ok);
    return settings;
  }

  // Members are destroyed in reverse order, so the fake declared first outlives both the core and
  // the Quiz object that points at it.
  CFakeQuiz fake_;
  std::shared_ptr<CCore> core_;
  std::shared_ptr<CQuiz> quiz_;
};

// The four middle entries come from ConvertOneClip and the outer two from the Quiz object around
// the run, so a change to that helper's progress values changes this list too.
const Events kRunWithOneClip = {"Start", "VideoStart", "Video 50", "Video 99", "VideoEnd", "Finish"};

TEST_F(AutomationQuizEvents, ARunRaisesStartTheVideoEventsAndFinish)
{
  const auto sink = Advise();
  fake_.run = [](const libLumbrel::ICustomBuildStepListeners* listeners, const libLumbrel::IAS3GenerationSettings*) {
    // A fatal assertion inside the lambda only leaves the lambda; the generation call around it
    // still goes on and returns its own status.
    ASSERT_NE(listeners, nullptr);
    // The Quiz object hears the video; nobody listens to the SWF generation itself.
    EXPECT_EQ(listeners->GetSwfGenerationListener(), nullptr);
    automation_test::ConvertOneClip(listeners);
  };
  EXPECT_EQ(quiz_->GenerateFlashQuizResources(L"/out/resources.swf"), Status::Ok);
  EXPECT_EQ(sink->events, kRunWithOneClip);
  // Start and Finish name the Quiz object that ran.
  EXPECT_EQ(sink->quizzes, (std::vector<const CQuiz*>{quiz_.get(), quiz_.get()}));

  // Only the events are cleared. The quizzes were compared after the first run and are not looked
  // at again, though the second run is recorded in the same sink.
  sink->events.clear();
  EXPECT_EQ(quiz_->GenerateAs3Swf(L"/out/quiz.swf", As3Settings()), Status::Ok);
  EXPECT_EQ(sink->events, kRunWithOneClip);
}

// An exception from the run must not leave the generation call: it comes back as Fail. The missing
// Finish is how a sink can tell such a run from a completed one.
TEST_F(AutomationQuizEvents, ARunThatThrowsRaisesStartOnly)
{
  const auto sink = Advise();
  struct Case {
    const char* name;
    CFakeQuiz::Run run;
    Events events;
  };
  // Events raised before the exception stay raised, so the second row ends with VideoEnd but no
  // Finish. The rows throw a runtime_error and a logic_error, which are separate branches of
  // std::exception, and both must become Fail.
  const Case cases[] = {
      {"throws at once",
       [](const libLumbrel::ICustomBuildStepListeners*, const libLumbrel::IAS3GenerationSettings*) {
         throw std::runtime_error("engine failure");
       },
       {"Start"}},
      {"throws after a clip",
       [](const libLumbrel::ICustomBuildStepListeners* listeners, const libLumbrel::IAS3GenerationSettings*) {
         automation_test::ConvertOneClip(listeners);
         throw std::logic_error("quiz xml not loaded");
       },
       {"Start", "VideoStart", "Video 50", "Video 99", "VideoEnd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.run = c.run;
    // The sink lives through all rows and both calls, so its list is emptied before each call;
    // otherwise the second list would start with the events of the first.
    sink->events.clear();
    EXPECT_EQ(quiz_->GenerateFlashQuizResources(L"/out/resources.swf"), Status::Fail);
    EXPECT_EQ(sink->events, c.events);
    sink->events.clear();
    EXPECT_EQ(quiz_->GenerateAs3Swf(L"/out/quiz.swf", As3Settings()), Status::Fail);
    EXPECT_EQ(sink->events, c.events);
  }
}

TEST_F(AutomationQuizEvents, CookiesAreSlotsAndUnknownOnesAreRefused)
{
  auto first = std::make_shared<CRecordingSink>();
  auto second = std::make_shared<CRecordingSink>();
  unsigned cookie1 = 0, cookie2 = 0;
  ASSERT_EQ(core_->Advise(first, cookie1), Status::Ok);
  ASSERT_EQ(core_->Advise(second, cookie2), Status::Ok);
  // Cookies count from 1, which leaves 0 free to mean no connection; Unadvise(0) below is refused
  // like the unknown cookie 7.
  EXPECT_EQ(cookie1, 1u);
  EXPECT_EQ(cookie2, 2u);
  EXPECT_EQ(core_->Unadvise(7), Status::NoConnection);
  EXPECT_EQ(core_->Unadvise(0), Status::NoConnection);
  unsigned none = 0;
  EXPECT_EQ(core_->Advise(nullptr, none), Status::CannotConnect);

  ASSERT_EQ(core_->Unadvise(1), Status::Ok);
  EXPECT_EQ(core_->Unadvise(1), Status::NoConnection);
  // Removing cookie 1 does not renumber the rest: the one connection left still carries cookie 2,
  // so a client's cookie stays good while others come and go.
  ASSERT_EQ(core_->Connections().size(), 1u);
  EXPECT_EQ(core_->Connections()[0].first, 2u);
  // The removed sink hears nothing more.
  fake_.run = nullptr;
  // With no run function the fake succeeds without converting a clip, which leaves just the two
  // events the Quiz object raises itself.
  ASSERT_EQ(quiz_->GenerateFlashQuizResources(L"/out/resources.swf"), Status::Ok);
  EXPECT_TRUE(first->events.empty());
  EXPECT_EQ(second->events, (Events{"Start", "Finish"}));
  // The freed slot is the next sink's.
  unsigned cookie3 = 0;
  ASSERT_EQ(core_->Advise(first, cookie3), Status::Ok);
  // Slot 1 is free and slot 2 taken, so the new cookie is 1 and not 3. A cookie kept after
  // Unadvise may therefore name another client's sink later.
  EXPECT_EQ(cookie3, 1u);
}

TEST_F(AutomationQuizEvents, ASinkThatThrowsDoesNotSilenceTheNext)
{
  // The failing sink is advised first and so holds the lower slot, ahead of the listening one.
  const auto failing = Advise();
  failing->throws = true;
  const auto listening = Advise();
  fake_.run = [](const libLumbrel::ICustomBuildStepListeners* listeners, const libLumbrel::IAS3GenerationSettings*) {
    automation_test::ConvertOneClip(listeners);
  };
  EXPECT_EQ(quiz_->GenerateFlashQuizResources(L"/out/resources.swf"), Status::Ok);
  // All six events reach the failing sink as well: an exception neither disconnects it nor ends
  // the run, whose status stays Ok.
  EXPECT_EQ(failing->events, kRunWithOneClip);
  EXPECT_EQ(listening->events, kRunWithOneClip);
}

// A client that opens another quiz from inside the events of a run.
class CReopeningSink : public CRecordingSink {
public:
  // The core is held by reference, so it has to be alive whenever an event arrives.
  explicit CReopeningSink(CCore& core, std::wstring file) : core_(core), file_(std::move(file)) {}
  // The error info is cleared before the call, so that what Remember reads belongs to this refusal
  // and not to an earlier one. Remember has to follow the call directly, and the base class then
  // records the event as usual.
  void OnFlashGenerationStart(const std::shared_ptr<CQuiz>& quiz) override
  {
    automation::ClearErrorInfo();
    statuses.push_back(core_.CreateNewQuiz(file_));
    Remember();
    CRecordingSink::OnFlashGenerationStart(quiz);
  }
  // Tries the other way in, OpenQuiz, from the middle of the run, so both calls that replace the
  // quiz are covered by one generation.
  void OnConvertQuizVideoStart() override
  {
    automation::ClearErrorInfo();
    statuses.push_back(core_.OpenQuiz(file_));
    Remember();
    CRecordingSink::OnConvertQuizVideoStart();
  }
  std::vector<Status> statuses;
  // The reason of each refusal: its kind and text.
  std::vector<std::pair<automation::ErrorKind, std::wstring>> reasons;

private:
  // Adds one entry per attempt, which keeps reasons in step with statuses. Without error info it
  // stores Fail and "(none)", a pair that cannot equal the expected refusal, so a missing reason
  // shows up as a mismatch.
  void Remember()
  {
    const auto info = automation::GetErrorInfo();
    reasons.emplace_back(info ? info->kind : automation::ErrorKind::Fail, info ? info->text : L"(none)");
  }

  CCore& core_;
  std::wstring file_;
};

TEST_F(AutomationQuizEvents, TheQuizCannotBeReplacedUnderARunningGeneration)
{
  const std::wstring file = (scratch_.path() / "other.quiz").wstring();
  auto sink = std::make_shared<CReopeningSink>(*core_, file);
  unsigned cookie = 0;
  ASSERT_EQ(core_->Advise(sink, cookie), Status::Ok);
  fake_.run = [](const libLumbrel::ICustomBuildStepListeners* listeners, const libLumbrel::IAS3GenerationSettings*) {
    automation_test::ConvertOneClip(listeners);
  };
  std::shared_ptr<CQuiz> current;
  ASSERT_EQ(core_->GetCurrentQuiz(current), Status::Ok);
  EXPECT_EQ(quiz_->GenerateFlashQuizResources(L"/out/resources.swf"), Status::Ok);
  EXPECT_EQ(sink->statuses, (std::vector<Status>{Status::Fail, Status::Fail}));
  const std::pair<automation::ErrorKind, std::wstring> refused{automation::ErrorKind::Refused,
                                                              L"a generation of the current quiz is running"};
  // The status alone would prove little, since nothing has written other.quiz and opening it could
  // fail for that reason too. The kind and text show that the running generation caused both
  // refusals.
  EXPECT_EQ(sink->reasons, (std::vector<std::pair<automation::ErrorKind, std::wstring>>{refused, refused}));
  EXPECT_EQ(sink->events, kRunWithOneClip);
  std::shared_ptr<CQuiz> after;
  ASSERT_EQ(core_->GetCurrentQuiz(after), Status::Ok);
  // The same object must come back, not merely an equal one: the refused calls may not have
  // swapped the current quiz.
  EXPECT_EQ(after, current);
  // Once the run is over the core opens files again.
  ASSERT_EQ(core_->Unadvise(cookie), Status::Ok);
  EXPECT_EQ(core_->CreateNewQuiz(file), Status::Ok);
}

TEST_F(AutomationQuizEvents, DebugModeKeepsTheRunsFiles)
{
  // A missing value counts as 0, and any other number than 0 keeps the files, as the row with 7
  // shows beside the one with 1.
  const std::pair<std::optional<kmtutils::DWORD>, bool> cases[] = {
      {std::nullopt, false}, {0, false}, {1, true}, {7, true}};
  for (const auto& [value, keep] : cases) {
    SCOPED_TRACE(value ? std::to_string(*value) : "absent");
    // The value changes while the core and the Quiz object live on, so it has to be read at each
    // generation; a value remembered from the first row would fail the third.
    SetDebugMode(value);
    fake_.keeps.clear();
    ASSERT_EQ(quiz_->GenerateFlashQuizResources(L"/out/resources.swf"), Status::Ok);
    ASSERT_EQ(quiz_->GenerateAs3Swf(L"/out/quiz.swf", As3Settings()), Status::Ok);
    // The fake notes one flag per generation, hence two equal entries for the two calls.
    EXPECT_EQ(fake_.keeps, (std::vector<bool>{keep, keep}));
  }
}

TEST_F(AutomationQuizEvents, ADetachedQuizHearsNothingAndRunsNothing)
{
  const auto sink = Advise();
  quiz_->Detach();
  EXPECT_EQ(quiz_->GenerateFlashQuizResources(L"/out/resources.swf"), Status::Fail);
  EXPECT_EQ(quiz_->GenerateAs3Swf(L"/out/quiz.swf", As3Settings()), Status::Fail);
  // Not even Start is raised, and the empty keeps list shows that the call fails before it reaches
  // the fake.
  EXPECT_TRUE(sink->events.empty());
  EXPECT_TRUE(fake_.keeps.empty());
  std::wstring text;
  EXPECT_EQ(quiz_->GetTitle(text), Status::Fail);
  EXPECT_EQ(quiz_->PutTitle(L"x"), Status::Fail);
  automation::Bool flag = automation::kFalse;
  EXPECT_EQ(quiz_->GetAllQuestionsSupported(flag), Status::Fail);
}

TEST_F(AutomationQuizEvents, QuizTypeFollowsTheCore)
{
  // The core's type is a plain number. 0 and 3 have no counterpart in the automation enumeration,
  // so they must give Fail and not be cast through.
  const std::pair<std::int32_t, std::optional<automation::QuizType>> cases[] = {
      {libLumbrel::kQuizTypeGraded, automation::QT_GRADED},
      {libLumbrel::kQuizTypeSurvey, automation::QT_SURVEY},
      {0, std::nullopt},
      {3, std::nullopt},
  };
  for (const auto& [core, expected] : cases) {
    SCOPED_TRACE(core);
    fake_.quizType = core;
    automation::QuizType type = automation::QT_GRADED;
    EXPECT_EQ(quiz_->GetQuizType(type), expected ? Status::Ok : Status::Fail);
    if (expected) {
      EXPECT_EQ(type, *expected);
    }
  }
}

TEST_F(AutomationQuizEvents, OnlyTheKindsOfThisEditionAreSupported)
{
  automation::Bool supported = automation::kFalse;
  // No slides at all.
  ASSERT_EQ(quiz_->GetAllQuestionsSupported(supported), Status::Ok);
  // With no slide there is nothing unsupported, so the answer is true. The flag starts false, so
  // this value has to come from the call.
  EXPECT_EQ(supported, automation::kTrue);

  libquizdom::IQuestions& questions = fake_.document.GetQuestions();
  questions.AddTrueFalseQuestion();
  questions.AddYesNoQuestion();
  questions.AddBlankSlide();
  questions.AddMultipleChoiceQuestion();
  questions.AddMultipleResponseQuestion();
  questions.AddPickOneQuestion();
  questions.AddPickManyQuestion();
  ASSERT_EQ(quiz_->GetAllQuestionsSupported(supported), Status::Ok);
  EXPECT_EQ(supported, automation::kTrue);

  // One matching question after seven accepted slides turns the whole answer to false, as the call
  // speaks for the document and not for single slides.
  questions.AddMatchingQuestion();
  ASSERT_EQ(quiz_->GetAllQuestionsSupported(supported), Status::Ok);
  EXPECT_EQ(supported, automation::kFalse);
}

TEST_F(AutomationQuizEvents, PropertiesOfTheDocument)
{
  fake_.document.GetSettings().GetSkinSettings().SetSkinModuleId(L"modern");
  fake_.document.GetSettings().GetQuizSettings().SetAllowQuizInterruption(true);
  std::wstring text;
  ASSERT_EQ(quiz_->GetDefaultSkinModuleId(text), Status::Ok);
  EXPECT_EQ(text, L"modern");
  // An empty id falls back to skin A. A named skin must be installed under exactly that id: "c"
  // fails although "C" is there.
  const std::pair<std::wstring, std::optional<std::wstring>> skinCases[] = {
      {L"", L"A"}, {L"C", L"C"}, {L"B", L"B"}, {L"Z", std::nullopt}, {L"c", std::nullopt}};
  for (const auto& [named, installed] : skinCases) {
    SCOPED_TRACE(kmtutils::EncodeUtf8(named));
    fake_.document.GetSettings().GetSkinSettings().SetSkinId(named);
    // Emptied so that a refused row compares against an empty string and not against the id of the
    // row before.
    text.clear();
    ASSERT_EQ(quiz_->GetCurrentSkinId(text), installed ? Status::Ok : Status::Fail);
    EXPECT_EQ(text, installed.value_or(L""));
  }
  automation::Bool flag = automation::kFalse;
  ASSERT_EQ(quiz_->GetAllowInterruption(flag), Status::Ok);
  EXPECT_EQ(flag, automation::kTrue);
  // The flag is still true from the call above, so the false expected next must really be written.
  ASSERT_EQ(quiz_->GetHasScreenshot(flag), Status::Ok);
  EXPECT_EQ(flag, automation::kFalse);
  // The core's failure reaches the client as Fail only.
  EXPECT_EQ(quiz_->ExtractScreenshot(L"/out/shot.png"), Status::Fail);
  EXPECT_EQ(quiz_->Save(L"/out/copy.quiz"), Status::Fail);
  ASSERT_EQ(quiz_->PutTitle(L"Cells"), Status::Ok);
  ASSERT_EQ(quiz_->GetTitle(text), Status::Ok);
  EXPECT_EQ(text, L"Cells");
}

}  // namespace
