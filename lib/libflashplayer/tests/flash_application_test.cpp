/*
 * Tests handler dispatch and the priority queue against a scripted movie that takes the place of
 * the Flash control and records what it receives. The fixture joins movie, player and application;
 * the tests register handlers or queue requests and then compare the record. A listening window
 * covers the whole path of a movie's request through parsing and Dispatch to the answer. The
 * budget test replaces the tick counter, so its results do not depend on real time.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include <boost/bind/bind.hpp>
#include <kmtutils/tick_count.h>

#include "libflashplayer/flash_application.h"
#include "libflashplayer/flash_xml.h"
#include "libflashplayer/scripted_movie.h"

namespace {

using namespace libflashplayer;

class FlashApplicationTest : public testing::Test {
protected:
  // Declaration order matters: the player takes the movie and the application takes the player,
  // and destruction runs the other way.
  std::shared_ptr<CScriptedMovie> movie_ = CScriptedMovie::Create();
  CFlashPlayer player_{movie_};
  CFlashApplicationImpl<IFlashApplication> application_{&player_};

  std::vector<std::wstring> SentNames() const
  {
    std::vector<std::wstring> names;
    for (const auto& call : movie_->Record().calls)
      names.push_back(call.call ? call.call->GetFunctionName() : L"?");
    return names;
  }
};

// A window binds its member functions as handlers.
class CQuickStartWindow {
public:
  // Answers with an array holding each argument plus .quiz; an argument that is not a string
  // throws from GetStringArgument.
  CFlashType OnGetRecentFiles(const IFlashCall& call)
  {
    boost::shared_ptr<CArrayType> files(new CArrayType);
    for (std::size_t i = 0; i < call.GetArgumentCount(); ++i)
      files->Add(boost::shared_ptr<IFlashType>(new CStringType(call.GetStringArgument(i) + L".quiz")));
    return CFlashType(files);
  }
};

// Of the four dispatches two have a handler, so two return values are expected: the array, and
// null for the empty CFlashType. Comparing the whole list also shows that unknown names set
// nothing.
TEST_F(FlashApplicationTest, DispatchAnswersWithTheHandlersResult)
{
  CQuickStartWindow window;
  application_.RegisterHandler(L"GetRecentFiles",
                               boost::bind(&CQuickStartWindow::OnGetRecentFiles, &window, boost::placeholders::_1));
  application_.RegisterHandler(L"Nothing", [](const IFlashCall&) { return CFlashType(); });
  CExternalInterfaceCall call(L"GetRecentFiles");
  call.AddString(L"a");
  call.AddString(L"b");
  application_.Dispatch(L"GetRecentFiles", call);
  application_.Dispatch(L"Nothing", call);
  application_.Dispatch(L"getrecentfiles", call);  // names compare exactly
  application_.Dispatch(L"Unregistered", call);
  const std::vector<std::wstring> expected = {
      L"<array><property id=\"0\"><string>a.quiz</string></property>"
      L"<property id=\"1\"><string>b.quiz</string></property></array>",
      L"<null/>"};
  EXPECT_EQ(movie_->Record().returnValues, expected);
}

// The first handler answers true and the refused one false, so the recorded true element shows
// which one stayed. F registers without error because it is another name than f.
TEST_F(FlashApplicationTest, ASecondRegistrationRaisesAndKeepsTheFirst)
{
  application_.RegisterHandler(L"f", [](const IFlashCall&) { return CFlashType(true); });
  try {
    application_.RegisterHandler(L"f", [](const IFlashCall&) { return CFlashType(false); });
    ADD_FAILURE() << "registered twice";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "handler for event already registered");
  }
  application_.RegisterHandler(L"F", [](const IFlashCall&) { return CFlashType(false); });
  application_.Dispatch(L"f", CExternalInterfaceCall(L"f"));
  EXPECT_EQ(movie_->Record().returnValues, std::vector<std::wstring>{L"<true/>"});
}

TEST_F(FlashApplicationTest, HandlerAndPlayerErrorsReachTheCaller)
{
  application_.RegisterHandler(L"throws", [](const IFlashCall& call) -> CFlashType {
    return CFlashType(boost::shared_ptr<IFlashType>(new CStringType(call.GetStringArgument(0))));
  });
  application_.RegisterHandler(L"ok", [](const IFlashCall&) { return CFlashType(true); });
  CExternalInterfaceCall number(L"throws");
  // The handler reads a string, so the integer makes GetStringArgument throw before a return value
  // is built.
  number.AddInteger(1);
  EXPECT_THROW(application_.Dispatch(L"throws", number), std::logic_error);
  // Now the handler succeeds and the control refuses the value, which the player turns into
  // CFlashPlayerError.
  movie_->SetResult(CScriptedMovie::EStep::kSetReturnValue, win32::E_FAIL);
  EXPECT_THROW(application_.Dispatch(L"ok", number), CFlashPlayerError);
  EXPECT_TRUE(movie_->Record().returnValues.empty());
}

// The window declares its handlers' names to the control, which then drops every other
// request of the movie before the window hears of it.
class CDispatchingWindow : public IFlashPlayerListener {
public:
  explicit CDispatchingWindow(IFlashApplication& application) : application_(application) {}
  void OnReadyStateChange(long) override {}
  void OnProgress(long) override {}
  void OnFSCommand(const std::wstring&, const std::wstring&) override {}
  void OnFlashCall(const std::wstring& request) override
  {
    const auto call = CFlashRequestParser::ParseRequest(request);
    // Recorded before Dispatch, which passes over unknown names silently, so the list shows what
    // arrived and not what was answered.
    heard.push_back(call->GetFunctionName());
    application_.Dispatch(call->GetFunctionName(), *call);
  }
  void OnEvent800100E0() override {}
  void OnEvent800100E1() override {}
  std::vector<std::wstring> heard;

private:
  IFlashApplication& application_;
};

TEST_F(FlashApplicationTest, TheDeclaredHandlerNamesAreAllAMovieCanReach)
{
  application_.RegisterHandler(L"OnLinkClick", [](const IFlashCall&) { return CFlashType(true); });
  application_.RegisterHandler(L"OnInitializationRequest", [](const IFlashCall&) { return CFlashType(); });
  EXPECT_THROW(application_.RegisterHandler(L"OnLinkClick", [](const IFlashCall&) { return CFlashType(false); }),
               std::logic_error);
  // The names come back sorted, not in the order of registration, and the refused one adds no
  // second entry.
  EXPECT_EQ(application_.GetHandlerNames(), (std::vector<std::wstring>{L"OnInitializationRequest", L"OnLinkClick"}));

  CDispatchingWindow window(application_);
  player_.SetListener(&window);
  // Before a declaration the scripted control passes everything, as the player's own tests need.
  EXPECT_EQ(movie_->Request(CExternalInterfaceCall(L"Unregistered")), std::nullopt);
  EXPECT_EQ(window.heard, std::vector<std::wstring>{L"Unregistered"});

  movie_->SetMovieRequests(application_.GetHandlerNames());
  // Drops the request heard before the declaration, so that the comparison below sees the five
  // cases alone.
  window.heard.clear();
  // Here nullopt stands for no answer, while null is an answer: OnInitializationRequest returns an
  // empty CFlashType and still gives a null element.
  const struct {
    const wchar_t* name;
    std::optional<std::wstring> answer;
    bool heard;
  } cases[] = {
      {L"OnLinkClick", L"<true/>", true},
      {L"OnInitializationRequest", L"<null/>", true},
      {L"SaveQuizAs", std::nullopt, false},
      {L"onlinkclick", std::nullopt, false},
      {L"", std::nullopt, false},
  };
  std::vector<std::wstring> heard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(movie_->Request(CExternalInterfaceCall(c.name)), c.answer);
    if (c.heard) heard.push_back(c.name);
  }
  EXPECT_EQ(window.heard, heard);
  // The last three cases are an undeclared name, a declared one in other case and an empty one.
  EXPECT_EQ(movie_->Record().dropped.size(), 3u);
}

TEST_F(FlashApplicationTest, QueuedCallsGoByPriorityThenInQueuedOrder)
{
  // The two fives test the order among equals, and the largest and smallest 32-bit priorities test
  // the ends. The queue becomes zero, one, three, fiveB, fiveA, top and is emptied from the back.
  const std::pair<const wchar_t*, std::uint32_t> queued[] = {
      {L"one", 1}, {L"fiveA", 5}, {L"fiveB", 5}, {L"three", 3}, {L"top", 0xFFFFFFFFu}, {L"zero", 0}};
  for (const auto& [name, priority] : queued)
    application_.QueueCall(BuildInvokeRequest(CExternalInterfaceCall(name)), priority);
  EXPECT_EQ(application_.GetQueuedCount(), 6u);
  application_.ProcessQueuedCalls(0);
  EXPECT_EQ(SentNames(), (std::vector<std::wstring>{L"top", L"fiveA", L"fiveB", L"three", L"one", L"zero"}));
  EXPECT_EQ(application_.GetQueuedCount(), 0u);
}

TEST_F(FlashApplicationTest, TheBudgetStopsSendingButTheFirstRequestAlwaysGoes)
{
  struct Case {
    const char* what;
    std::uint32_t start;
    std::uint32_t step;  // ticks added per read
    std::uint32_t budget;
    std::size_t sent;
  };
  // With a budget, the clock is read at the start and before each send but the first. At step 5
  // and budget 12 the elapsed times are 5, 10 and 15, so the second and third requests go and the
  // fourth does not; budget 10 stops at the second check. From 0xFFFFFFFD the readings wrap to 2,
  // 7 and 12, yet the differences are still 5, 10 and 15.
  const Case cases[] = {
      {"no budget drains", 0, 5, 0, 4},
      {"1 ms with 5 ms per read sends one", 0, 5, 1, 1},
      {"12 ms with 5 ms per read sends three", 0, 5, 12, 3},
      {"10 ms reached exactly stops", 0, 5, 10, 2},
      {"the tick counter wraps", 0xFFFFFFFDu, 5, 12, 3},
      {"time standing still sends all", 100, 0, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto movie = CScriptedMovie::Create();
    CFlashPlayer player(movie);
    CFlashApplicationImpl<IFlashApplication> application(&player);
    for (std::uint32_t priority : {1u, 5u, 5u, 3u})
      application.QueueCall(BuildInvokeRequest(CExternalInterfaceCall(L"p" + std::to_wstring(priority))), priority);
    std::uint32_t now = c.start;
    // Time passes through reads alone: each returns the current tick and then advances it. The
    // lambda refers to now, which is declared earlier and so outlives it.
    const kmtutils::ScopedTickSource ticks([&] {
      const std::uint32_t tick = now;
      now += c.step;
      return tick;
    });
    application.ProcessQueuedCalls(c.budget);
    EXPECT_EQ(movie->Record().calls.size(), c.sent);
    EXPECT_EQ(application.GetQueuedCount(), 4 - c.sent);
    // ASSERT ends the test if nothing was sent, since the next line reads the first element.
    ASSERT_FALSE(movie->Record().calls.empty());
    EXPECT_EQ(movie->Record().calls[0].call->GetFunctionName(), L"p5");
  }
}

}  // namespace
