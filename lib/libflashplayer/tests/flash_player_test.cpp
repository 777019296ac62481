#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <kmtutils/unicode.h>

#include "libflashplayer/flash_player.h"
#include "libflashplayer/flash_xml.h"
#include "libflashplayer/scripted_movie.h"

namespace {

using namespace libflashplayer;
using EStep = CScriptedMovie::EStep;

// Notes every event as a line of text.
class CRecordingListener : public IFlashPlayerListener {
public:
  void OnReadyStateChange(long newState) override { log.push_back(L"ready " + std::to_wstring(newState)); }
  void OnProgress(long percentDone) override { log.push_back(L"progress " + std::to_wstring(percentDone)); }
  void OnFSCommand(const std::wstring& command, const std::wstring& args) override
  {
    log.push_back(L"fscommand " + command + L"|" + args);
  }
  void OnFlashCall(const std::wstring& request) override
  {
    log.push_back(L"call " + request);
    // The request is logged before the hook runs, so the log keeps the order of arrival even when
    // the hook calls back into the player.
    if (onFlashCall)
      onFlashCall(request);
  }
  void OnEvent800100E0() override { log.push_back(L"E0"); }
  void OnEvent800100E1() override { log.push_back(L"E1"); }

  std::vector<std::wstring> log;
  std::function<void(const std::wstring&)> onFlashCall;
};

// The movie belongs to the fixture while the tests make their own CFlashPlayer. That lets a test
// set results before a player connects, and still read the record after the player is gone.
class FlashPlayerTest : public testing::Test {
protected:
  std::shared_ptr<CScriptedMovie> movie_ = CScriptedMovie::Create();
  CRecordingListener listener_;
};

TEST_F(FlashPlayerTest, RequestsLoseTheirLineFeedsAndKeepTheirCarriageReturns)
{
  CFlashPlayer player(movie_);
  // The LF inside the string is dropped together with those between the tags, so "a\nb\rc" arrives
  // as "ab\rc". A hand-written request must therefore carry its line feeds as character
  // references.
  player.CallFunction(L"<invoke name=\"f\" returntype=\"xml\">\n<arguments>\n<string>a\nb\rc</string>\n</arguments>\n</invoke>");
  ASSERT_EQ(movie_->Record().calls.size(), 1u);
  EXPECT_EQ(movie_->Record().calls[0].request,
            L"<invoke name=\"f\" returntype=\"xml\"><arguments><string>ab\rc</string></arguments></invoke>");

  // Built by the writer, a string's own line breaks are references and reach the movie whole.
  CExternalInterfaceCall call(L"g");
  call.AddString(L"line 1\r\nline 2\n");
  player.CallFunction(BuildInvokeRequest(call));
  ASSERT_EQ(movie_->Record().calls.size(), 2u);
  const auto& reached = movie_->Record().calls[1];
  EXPECT_EQ(reached.request.find(L'\n'), std::wstring::npos);
  ASSERT_TRUE(reached.call);
  EXPECT_EQ(reached.call->GetStringArgument(0), L"line 1\r\nline 2\n");
}

TEST_F(FlashPlayerTest, CallFunctionGivesTheMovieAnswerOrTheEmptyText)
{
  movie_->Answer(L"GetTitle", CFlashType(boost::shared_ptr<IFlashType>(new CStringType(L"Quiz 1"))));
  movie_->Answer(L"Broken", CFlashType(true));
  // Broken has a scripted answer as well, so the empty text below shows that the failure wins over
  // the answer.
  movie_->Fail(L"Broken");
  CFlashPlayer player(movie_);
  EXPECT_EQ(player.CallFunction(BuildInvokeRequest(CExternalInterfaceCall(L"GetTitle"))), L"<string>Quiz 1</string>");
  EXPECT_EQ(player.CallFunction(BuildInvokeRequest(CExternalInterfaceCall(L"Broken"))), L"");
  EXPECT_EQ(player.CallFunction(BuildInvokeRequest(CExternalInterfaceCall(L"Unscripted"))), L"<undefined/>");
  // The player does not check the text: it still reaches the movie, which is why four calls are
  // counted below, and the failure comes back as an empty response.
  EXPECT_EQ(player.CallFunction(L"not a request"), L"");
  EXPECT_EQ(movie_->Record().calls.size(), 4u);
}

// LoadMovie and SetReturnValue fail only on negative results; put_AllowScriptAccess on
// anything but S_OK.
TEST_F(FlashPlayerTest, OperationsRaiseOnTheResultsTheirControlCallsFailWith)
{
  struct Case {
    EStep step;
    HRESULT result;
    const wchar_t* message;  // null: no error
  };
  const Case cases[] = {
      {EStep::kAllowScriptAccess, win32::S_OK, nullptr},
      {EStep::kAllowScriptAccess, win32::S_FALSE, L"ShockwaveFlash put_AllowScriptAccess method failed"},
      {EStep::kAllowScriptAccess, win32::E_FAIL, L"ShockwaveFlash put_AllowScriptAccess method failed"},
      {EStep::kSetReturnValue, win32::S_FALSE, nullptr},
      {EStep::kSetReturnValue, win32::E_ACCESSDENIED, L"ShockwaveFlash SetReturnValue method failed"},
      {EStep::kLoadMovie, win32::S_FALSE, nullptr},
      {EStep::kLoadMovie, win32::E_FAIL, L"ShockwaveFlash LoadMovie method failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.step) << " " << c.result);
    // A fresh movie for each case keeps a result set for one step from leaking into the next.
    const auto movie = CScriptedMovie::Create();
    movie->SetResult(c.step, c.result);
    CFlashPlayer player(movie);
    const auto run = [&] {
      if (c.step == EStep::kAllowScriptAccess)
        player.SetAllowScriptAccess(L"always");
      else if (c.step == EStep::kSetReturnValue)
        player.SetReturnValue(L"<null/>");
      else
        player.LoadMovie(L"/movies/Lumbrel.swf", 0);
    };
    if (!c.message) {
      EXPECT_NO_THROW(run());
      continue;
    }
    try {
      run();
      ADD_FAILURE() << "no error";
    } catch (const CFlashPlayerError& e) {
      EXPECT_EQ(e.message(), c.message);
      // The base class carries the same message as narrow text, encoded as UTF-8, for callers that
      // catch only kmtutils::error.
      const kmtutils::error& base = e;
      EXPECT_STREQ(base.what(), kmtutils::EncodeUtf8(c.message).c_str());
    }
  }
  // Without any scripted failure the arguments must arrive at the movie unchanged.
  CFlashPlayer player(movie_);
  player.LoadMovie(L"/movies/Lumbrel.swf", 0);
  player.SetAllowScriptAccess(L"always");
  EXPECT_EQ(movie_->Record().movie, L"/movies/Lumbrel.swf");
  EXPECT_EQ(movie_->Record().layer, 0);
  EXPECT_EQ(movie_->Record().allowScriptAccess, L"always");
}

TEST_F(FlashPlayerTest, EventsReachTheListenerOnlyOnceOneIsSet)
{
  CFlashPlayer player(movie_);
  // The sink has to answer S_OK whether or not a listener is set. The null pointers passed to
  // FSCommand and FlashCall must reach the listener as empty text, hence "fscommand quit|" and
  // "call " in the expected log.
  const auto fireAll = [&] {
    movie_->Fire([](IShockwaveFlashEvents& sink) {
      EXPECT_EQ(sink.OnReadyStateChange(4), win32::S_OK);
      EXPECT_EQ(sink.OnProgress(100), win32::S_OK);
      EXPECT_EQ(sink.FSCommand(L"quit", nullptr), win32::S_OK);
      EXPECT_EQ(sink.FlashCall(nullptr), win32::S_OK);
      EXPECT_EQ(sink.OnEvent800100E0(), win32::S_OK);
      EXPECT_EQ(sink.OnEvent800100E1(), win32::S_OK);
    });
    // This request travels the same FlashCall path but carries a real text, so one round logs
    // seven lines: six from the direct calls and this one.
    movie_->Request(CExternalInterfaceCall(L"OnApplicationLoaded"));
  };
  fireAll();
  EXPECT_TRUE(listener_.log.empty());
  player.SetListener(&listener_);
  fireAll();
  const std::vector<std::wstring> expected = {
      L"ready 4", L"progress 100", L"fscommand quit|", L"call ", L"E0", L"E1",
      L"call <invoke name=\"OnApplicationLoaded\" returntype=\"xml\"><arguments/></invoke>"};
  EXPECT_EQ(listener_.log, expected);
  // A null listener detaches the old one. The sink goes on answering S_OK, but the log must not
  // grow beyond the seven lines of the second round.
  player.SetListener(nullptr);
  fireAll();
  EXPECT_EQ(listener_.log.size(), expected.size());
}

// The movie's request made while the host's call waits is handled before that call returns,
// and the host's answer reaches the movie.
TEST_F(FlashPlayerTest, ARequestDuringCallFunctionIsHandledBeforeItReturns)
{
  CFlashPlayer player(movie_);
  player.SetListener(&listener_);
  // Optional, so that a request nobody answered can be told apart from one answered with an empty
  // text.
  std::optional<std::wstring> answered;
  // The handler runs while the host's CallFunction is still waiting. Its request goes out to the
  // listener, and the answer given there by SetReturnValue is what Request hands back.
  movie_->OnCall(L"ValidateQuiz", [&](CScriptedMovie& movie, const CExternalInterfaceCall&) {
    CExternalInterfaceCall request(L"GetWorkFolder");
    answered = movie.Request(request);
  });
  movie_->Answer(L"ValidateQuiz", CFlashType(boost::shared_ptr<IFlashType>(new CNumericType(1))));
  listener_.onFlashCall = [&](const std::wstring& request) {
    // One CallFunction is in progress, so the depth is 1; the event coming in from the movie adds
    // nothing to it.
    EXPECT_EQ(CFlashPlayer::GetMovieCallDepth(), 1u);
    const auto call = CFlashRequestParser::ParseRequest(request);
    EXPECT_EQ(call->GetFunctionName(), L"GetWorkFolder");
    player.SetReturnValue(BuildReturnValue(CStringType(L"/work/Quiz/")));
  };
  const std::wstring response = player.CallFunction(BuildInvokeRequest(CExternalInterfaceCall(L"ValidateQuiz")));
  listener_.log.push_back(L"returned " + response);
  ASSERT_EQ(listener_.log.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test. That this line
  // comes first in the log shows the request was handled before CallFunction returned.
  EXPECT_EQ(listener_.log[0].rfind(L"call <invoke name=\"GetWorkFolder\"", 0), 0u);
  EXPECT_EQ(listener_.log[1], L"returned <number>1</number>");
  EXPECT_EQ(answered, std::optional<std::wstring>(L"<string>/work/Quiz/</string>"));
  EXPECT_EQ(movie_->Record().returnValues, std::vector<std::wstring>{L"<string>/work/Quiz/</string>"});
  // The depth must be back at 0, or tasks handed over later would never find their moment to run.
  EXPECT_EQ(CFlashPlayer::GetMovieCallDepth(), 0u);
}

TEST_F(FlashPlayerTest, DestructionDisconnectsTheSink)
{
  {
    // The inner scope ends the player's life while the movie lives on, so the sink count can be
    // read before and after.
    CFlashPlayer player(movie_);
    player.SetListener(&listener_);
    EXPECT_EQ(movie_->SinkCount(), 1u);
  }
  EXPECT_EQ(movie_->SinkCount(), 0u);
  // With no sink connected there is nobody to ask, and the movie gets no answer at all rather than
  // an empty one.
  EXPECT_EQ(movie_->Request(CExternalInterfaceCall(L"f")), std::nullopt);
  EXPECT_TRUE(listener_.log.empty());
}

TEST_F(FlashPlayerTest, ARefusedConnectionLeavesAPlayerWithoutEvents)
{
  // Set before the player is made, so that the refusal is already in place when the connection is
  // attempted.
  movie_->SetResult(EStep::kAdvise, win32::E_FAIL);
  CFlashPlayer player(movie_);
  player.SetListener(&listener_);
  EXPECT_EQ(movie_->SinkCount(), 0u);
  movie_->Request(CExternalInterfaceCall(L"f"));
  EXPECT_TRUE(listener_.log.empty());
  // The way from host to movie does not depend on the event connection, so calls still work.
  EXPECT_EQ(player.CallFunction(BuildInvokeRequest(CExternalInterfaceCall(L"f"))), L"<undefined/>");
}

// The hosts never make a player without IShockwaveFlash; one made anyway fails every call.
TEST_F(FlashPlayerTest, WithoutTheControlInterfaceEveryOperationFails)
{
  movie_->SetResult(EStep::kQueryShockwaveFlash, win32::E_NOINTERFACE);
  // Two ways to lack the interface: a control that refuses the query, and no control at all. The
  // element type is spelled out because movie_ is a pointer to the derived class.
  for (const std::shared_ptr<IFlashControl>& control : {std::shared_ptr<IFlashControl>(movie_), std::shared_ptr<IFlashControl>()}) {
    CFlashPlayer player(control);
    player.SetListener(&listener_);
    EXPECT_THROW(player.LoadMovie(L"a.swf", 0), CFlashPlayerError);
    EXPECT_THROW(player.SetAllowScriptAccess(L"always"), CFlashPlayerError);
    EXPECT_THROW(player.SetReturnValue(L"<null/>"), CFlashPlayerError);
    // CallFunction reports failure by the empty text, even here, while the other three operations
    // throw.
    EXPECT_EQ(player.CallFunction(L"<invoke name=\"f\"/>"), L"");
  }
  EXPECT_TRUE(movie_->Record().calls.empty());
  EXPECT_EQ(movie_->SinkCount(), 0u);
}

// What a host's creation of the control reports at each step that fails: the control in the
// window (101), the control (105), its IShockwaveFlash (106), Menu off and the version (107),
// the player with its movie (108).
int CreateLikeAHost(CScriptedMovie& site, std::unique_ptr<CFlashPlayer>& player)
{
  if (win32::FAILED(site.CreateControl(L"{D27CDB6E-AE6D-11CF-96B8-444553540000}")))
    return 101;
  std::shared_ptr<IFlashControl> control;
  if (win32::FAILED(site.QueryControl(control)) || !control)
    return 105;
  const auto flash = control->QueryShockwaveFlash();
  if (!flash)
    return 106;
  std::int32_t version = 0;
  // The order matters: the version is read only once Menu has been switched off, and either
  // failure gives 107. The lowest accepted version is 0x80000, so 0x7FFFF is refused and 0xA0000
  // passes.
  if (win32::FAILED(flash->put_Menu(false)) || win32::FAILED(flash->get_FlashVersion(version)) || version < 0x80000)
    return 107;
  try {
    player = std::make_unique<CFlashPlayer>(control);
    player->LoadMovie(L"/tmp/tvxr1.tmp/Lumbrel.swf", 0);
  } catch (const CFlashPlayerError&) {
    // When LoadMovie throws, the player has already been stored in the caller's pointer. Resetting
    // it keeps the rule that a caller gets a player only together with code 0.
    player.reset();
    return 108;
  }
  return 0;
}

TEST(ScriptedMovie, EachCreationStepCanFailWithItsCode)
{
  struct Case {
    EStep step;
    std::int32_t version;
    int code;
  };
  // The version counts only once the steps before it have passed. In the last case 0x00080000 is
  // just enough, so creation goes on to LoadMovie and ends with 108 instead of 107.
  const Case cases[] = {
      {EStep::kAdvise, 0x000A0000, 0},  // a refused connection is silent
      {EStep::kCreateControl, 0x000A0000, 101},
      {EStep::kQueryControl, 0x000A0000, 105},
      {EStep::kQueryShockwaveFlash, 0x000A0000, 106},
      {EStep::kMenu, 0x000A0000, 107},
      {EStep::kFlashVersion, 0x000A0000, 107},
      {EStep::kAdvise, 0x0007FFFF, 107},  // older than version 8
      {EStep::kLoadMovie, 0x00080000, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.step) << " " << c.version);
    const auto movie = CScriptedMovie::Create();
    movie->SetResult(c.step, win32::E_FAIL);
    movie->SetFlashVersion(c.version);
    std::unique_ptr<CFlashPlayer> player;
    EXPECT_EQ(CreateLikeAHost(*movie, player), c.code);
    EXPECT_EQ(player != nullptr, c.code == 0);
    // For the codes between, creation may have stopped before the id or the Menu setting was
    // recorded, so the record is checked only where both steps are known to have passed.
    if (c.code == 0 || c.code == 108) {
      EXPECT_EQ(movie->Record().controlId, L"{D27CDB6E-AE6D-11CF-96B8-444553540000}");
      EXPECT_EQ(movie->Record().menu, std::optional<bool>(false));
    }
  }
}

// A task handed over while calls are in progress runs once, when the outermost has returned:
// never inside a call.
TEST_F(FlashPlayerTest, TasksWaitForTheOutermostCallToReturn)
{
  CFlashPlayer player(movie_);
  player.SetListener(&listener_);
  std::vector<std::wstring> log;
  int runs = 0;
  // Builds the nesting: Outer runs at depth 1, its request reaches the listener, and the
  // listener's call of Inner takes the depth to 2.
  movie_->OnCall(L"Outer", [](CScriptedMovie& movie, const CExternalInterfaceCall&) {
    movie.Request(CExternalInterfaceCall(L"NeedsInner"));
  });
  listener_.onFlashCall = [&](const std::wstring&) {
    player.CallFunction(BuildInvokeRequest(CExternalInterfaceCall(L"Inner")));
    log.push_back(L"inner returned at depth " + std::to_wstring(CFlashPlayer::GetMovieCallDepth()));
  };
  // The hook also meets the depth 1 of Outer. Returning there hands the task over only from the
  // innermost call, the hardest moment for it to wait out.
  movie_->SetWaitHook([&] {
    if (CFlashPlayer::GetMovieCallDepth() != 2)
      return;
    log.push_back(L"timer fired at depth 2");
    CFlashPlayer::RunWhenNoMovieCall([&] {
      ++runs;
      log.push_back(L"task at depth " + std::to_wstring(CFlashPlayer::GetMovieCallDepth()));
    });
  });
  player.CallFunction(BuildInvokeRequest(CExternalInterfaceCall(L"Outer")));
  log.push_back(L"outer returned");
  // Inner's return leaves depth 1, so the task stays waiting. It runs when Outer's call brings the
  // depth to 0, yet before that CallFunction hands control back, which is why "outer returned"
  // comes last.
  const std::vector<std::wstring> expected = {L"timer fired at depth 2", L"inner returned at depth 1",
                                              L"task at depth 0", L"outer returned"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(runs, 1);

  // With no call in progress a task runs at once.
  CFlashPlayer::RunWhenNoMovieCall([&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

TEST_F(FlashPlayerTest, TasksRunInOrderAndAThrowingTaskLeavesTheRestWaiting)
{
  CFlashPlayer player(movie_);
  std::vector<int> ran;
  // All three tasks are handed over while the call is in progress, so none runs until the call has
  // ended.
  movie_->SetWaitHook([&] {
    CFlashPlayer::RunWhenNoMovieCall([&] { ran.push_back(1); });
    CFlashPlayer::RunWhenNoMovieCall([&] {
      ran.push_back(2);
      throw std::runtime_error("task failed");
    });
    CFlashPlayer::RunWhenNoMovieCall([&] { ran.push_back(3); });
  });
  // The exception of the second task leaves through CallFunction, although the movie's call itself
  // did not fail. The first task has run by then, and the third stays in the queue.
  EXPECT_THROW(player.CallFunction(L"<invoke name=\"f\"/>"), std::runtime_error);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // The hook refers to the local vector, which ends before the fixture's movie does, so it is
  // taken out once it has served.
  movie_->SetWaitHook(nullptr);
  // The next time no call is in progress, the task left waiting runs before the new one.
  CFlashPlayer::RunWhenNoMovieCall([&] { ran.push_back(4); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  // A task that throws must not leave the depth raised.
  EXPECT_EQ(CFlashPlayer::GetMovieCallDepth(), 0u);
}

}  // namespace
