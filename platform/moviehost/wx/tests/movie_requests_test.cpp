// Only the requests its window declared reach the hosting window, however the page makes them.
#include "movie_host_fixture.h"

namespace moviehost::testing {
namespace {

TEST_F(MovieHostTest, OnlyDeclaredRequestsInTheBridgesFormReachTheWindow)
{
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  struct Case {
    const char* name;
    std::wstring request;  // the host's call that makes the page send it
    std::wstring heard;    // the request name the window hears, or empty for none
    std::string logged;    // what standard error says, or empty for nothing
  };
  const auto send = [](const std::wstring& name, const std::wstring& argument) {
    return CFlashFunction(L"send").BuildRequest(Text(name), Text(argument));
  };
  const auto raw = [](const std::wstring& text) { return CFlashFunction(L"postRaw").BuildRequest(Text(text)); };
  const Case cases[] = {
      {"declared", send(L"saveQuiz", L"x"), L"saveQuiz", ""},
      {"undeclared", send(L"SaveQuizAs", L"/home/author/notes.txt"), L"",
       "movie host: request \"SaveQuizAs\" dropped: its window does not declare it"},
      {"declared in another case", send(L"SAVEQUIZ", L"x"), L"", "request \"SAVEQUIZ\" dropped"},
      {"a name with a line break", send(L"save\nQuiz", L"x"), L"", "not in the bridge's form"},
      // Both read as a request named saveQuiz; neither is how the bridge writes one.
      {"single quotes", raw(L"901:<invoke name='saveQuiz' returntype='xml'><arguments/></invoke>"), L"",
       "not in the bridge's form"},
      {"a character reference", raw(L"902:<invoke name=\"save&#81;uiz\" returntype=\"xml\"><arguments/></invoke>"), L"",
       "not in the bridge's form"},
      {"no request at all", raw(L"903:hello"), L"", "not in the bridge's form was dropped: \"hello\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.calls.clear();
    window_.requests.clear();
    const std::size_t answersBefore = AnswerCount();
    ::testing::internal::CaptureStderr();
    Call(c.request);
    // Requests are handled in the order the page makes them: once this one has come, the
    // request of the case has been handled.
    Call(send(L"silent", L""));
    const bool arrived = ui::testing::PumpUntil([&] { return window_.Count(L"silent") > 0; }, 10s);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(arrived) << "the declared request after the case never came" << Requests();
    ASSERT_EQ(window_.calls.size(), c.heard.empty() ? 1u : 2u) << Requests();
    if (!c.heard.empty()) {
      EXPECT_EQ(window_.calls.front()->GetFunctionName(), c.heard);
    }
    if (c.logged.empty()) {
      EXPECT_EQ(logged.find("movie host:"), std::string::npos) << logged;
    } else {
      EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    }
    // A request of the page's bridge is answered even when dropped: its promise settles, as
    // does the one after it.
    if (c.request.find(L"\"send\"") != std::wstring::npos) {
      EXPECT_TRUE(ui::testing::PumpUntil([&] { return AnswerCount() == answersBefore + 2; }, 10s)) << AnswerCount();
    }
  }
}

TEST_F(MovieHostTest, AWindowThatDeclaresNothingHearsNothing)
{
  host_->SetMovieRequests({});
  player_->LoadMovie(EchoMovie().wstring(), 0);
  ::testing::internal::CaptureStderr();
  // The page's callbacks answer: it has loaded and made its first request.
  EXPECT_EQ(Call(CFlashFunction(L"echo").BuildRequest(Text(L"up"))), L"<string>up</string>");
  Call(CFlashFunction(L"send").BuildRequest(Text(L"saveQuiz")));
  // Its promise settles (with null) once the host has dropped it.
  const bool settled = ui::testing::PumpUntil([&] { return AnswerCount() == 1; }, 10s);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(settled);
  EXPECT_EQ(Call(CFlashFunction(L"answers").BuildRequest()), L"<array><property id=\"0\"><null/></property></array>");
  EXPECT_TRUE(window_.requests.empty()) << Requests();
  EXPECT_NE(logged.find("request \"onApplicationLoaded\" dropped"), std::string::npos) << logged;
  EXPECT_NE(logged.find("request \"saveQuiz\" dropped"), std::string::npos) << logged;
}

}  // namespace
}  // namespace moviehost::testing
