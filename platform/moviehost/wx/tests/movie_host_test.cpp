/*
 * Drives a real movie host from both sides through the echo page and compares what crosses between
 * them, largely as exact XML text. Calls into the page return its answer directly, while the
 * page's own requests land in window_, whose answers and actions tables decide the reply. Access
 * rules are tried by granting scratch folders or files and then asking the page to fetch, address
 * or navigate to paths inside and outside them. What the page learns asynchronously comes back as
 * a further request, so those tests pump the event loop until it has arrived.
 */
#include "movie_host_fixture.h"

#include <testsupport/loopback_listener.h>
#include <testsupport/scratch_folder.h>

#include "moviehost/movie_stage.h"

namespace moviehost::testing {
namespace {

TEST_F(MovieHostTest, EchoAnswersTheWritersTextForEveryKindOfValue)
{
  // An ASSERT inside Load only leaves Load itself. The wrapper ends the test too, so that no call
  // goes to a page that never came up.
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  struct Case {
    const char* name;
    CFlashArgument value;
    // The page's answer; empty when it is the host writer's own text for the value.
    std::wstring answer;
  };
  // Keys sort by character code, capitals first, so the map holds B, a, b however it is filled.
  std::map<std::wstring, CFlashArgument> keys{{L"b", Integer(1)}, {L"a", Integer(2)}, {L"B", Integer(3)}};
  std::map<std::wstring, CFlashArgument> oddKeys{{L"a\"&<b>", Text(L"v")}, {L"", Null()}};
  const Case cases[] = {
      {"nested", CFlashArgument(std::vector<CFlashArgument>{
                     Integer(1), Text(L"x"), CFlashArgument(std::vector<CFlashArgument>{CFlashArgument(false), Null()}),
                     CFlashArgument(std::map<std::wstring, CFlashArgument>{{L"k", CFlashArgument(std::vector<CFlashArgument>{})}})}),
       L""},
      {"markup", Text(L"<&>\"'"), L""},
      {"line breaks", Text(L"a\nb\r\nc\n"), L""},
      {"beyond the BMP", Text(L"x\U0001F600y\u00e9"), L""},
      {"spaces only", Text(L"  "), L""},
      {"empty", Text(L""), L""},
      {"2.5", Double(2.5), L"<number>2.5</number>"},
      {"-7", Integer(-7), L""},
      {"0", Integer(0), L""},
      {"a large double", Double(3e9), L"<number>3000000000.0</number>"},
      {"a small double", Double(-0.000125), L"<number>-0.000125</number>"},
      {"true", CFlashArgument(true), L""},
      {"null", Null(), L""},
      {"undefined", CFlashArgument(), L""},
      {"keys B/a/b", CFlashArgument(keys), L""},
      {"odd keys", CFlashArgument(oddKeys), L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected text comes from the host's own writer, so page and host must agree to the
    // character. Only the three doubles spell out their text instead.
    const std::wstring writer = libflashplayer::BuildReturnValue(*c.value.ToFlashType());
    EXPECT_EQ(Call(CFlashFunction(L"echo").BuildRequest(c.value)), c.answer.empty() ? writer : c.answer);
  }
  // What the user reads back: the answer's text is the text sent.
  const auto back = libflashplayer::CFlashRequestParser::ParseReturnValue(
      Call(CFlashFunction(L"echo").BuildRequest(Text(L"Line one\nLine \U0001F600 two"))));
  EXPECT_EQ(back->ToString(), L"Line one\nLine \U0001F600 two");
  // Comparing with the writer would also pass if both sides changed their key order together. The
  // literal text pins it: B is 3, a is 2, b is 1.
  EXPECT_EQ(Call(CFlashFunction(L"echo").BuildRequest(CFlashArgument(keys))),
            L"<object><property id=\"B\"><number>3</number></property><property id=\"a\"><number>2</number>"
            L"</property><property id=\"b\"><number>1</number></property></object>");
}

TEST_F(MovieHostTest, AThrowAnUnknownNameOrABadRequestAnswersNothing)
{
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  // A null still counts as an argument, hence 3 and not 2.
  EXPECT_EQ(Call(CFlashFunction(L"count").BuildRequest(Integer(1), Text(L"b"), Null())), L"<number>3</number>");
  EXPECT_EQ(Call(CFlashFunction(L"count").BuildRequest()), L"<number>0</number>");
  // The empty text means that no answer came. A callback that runs but returns no value gives
  // <undefined/> instead, as send does in a later test.
  EXPECT_EQ(Call(CFlashFunction(L"fail").BuildRequest(Integer(1))), L"");
  EXPECT_EQ(Call(CFlashFunction(L"missing").BuildRequest()), L"");
  // The arguments and invoke elements are never closed, so this is not well-formed XML.
  EXPECT_EQ(Call(L"<invoke name=\"echo\"><arguments><number>1</number>"), L"");
  // Well-formed this time, but the root element is call where a request has invoke.
  EXPECT_EQ(Call(L"<call name=\"echo\"/>"), L"");
  // Still answering after all that.
  EXPECT_EQ(Call(CFlashFunction(L"echo").BuildRequest(Integer(4))), L"<number>4</number>");
}

TEST_F(MovieHostTest, NumbersComeBackWithoutExponentsAndUnclamped)
{
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  const std::wstring answer = Call(CFlashFunction(L"numbers").BuildRequest());
  // Written out in plain decimals, 1.5e-7 becomes 0.00000015. The 32-bit integer range decides the
  // ending: 2147483647 still fits and stays bare, while 2147483648 is one too many and gets ".0".
  const std::wstring texts[] = {L"0.00000015", L"-0.00000000025", L"1000000000000000000000.0", L"2147483647",
                                L"2147483648.0", L"-2147483649.0", L"0.1"};
  // The same numbers in the same order as texts; both loops rely on the shared index.
  const double values[] = {1.5e-7, -2.5e-10, 1e21, 2147483647, 2147483648.0, -2147483649.0, 0.1};
  std::wstring expected = L"<array>";
  for (std::size_t i = 0; i < std::size(texts); ++i)
    expected += L"<property id=\"" + std::to_wstring(i) + L"\"><number>" + texts[i] + L"</number></property>";
  EXPECT_EQ(answer, expected + L"</array>");
  // What the host reads: the movie's values, none clamped to 32 bits.
  const auto value = libflashplayer::CFlashRequestParser::ParseReturnValue(answer);
  // The cast gives null when the answer is no array, which the assertion catches before the
  // pointer is used.
  const auto array = boost::dynamic_pointer_cast<libflashplayer::IArrayType>(value);
  ASSERT_TRUE(array);
  // Has to hold before the loop, which reads array elements up to the size of values.
  ASSERT_EQ(array->GetCount(), std::size(values));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(array->GetAt(i)->ToDouble(), values[i]);
  }
}

TEST_F(MovieHostTest, RequestsArriveAsInvokeXmlAndTheHostsAnswerSettlesThem)
{
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  // Load returns once this request has been recorded, and nothing was called before it, so it is
  // the first entry.
  EXPECT_EQ(window_.requests.front(), L"<invoke name=\"onApplicationLoaded\" returntype=\"xml\"><arguments/></invoke>");

  // The movie's request, made while the host's call runs, is handled before that call returns.
  window_.requests.clear();
  EXPECT_EQ(Call(CFlashFunction(L"send").BuildRequest(Text(L"saveQuiz"), Text(L"x<y\n"), Integer(5), Double(2.5),
                                                      CFlashArgument(true))),
            L"<undefined/>");
  // Checked without pumping the event loop first: the request must already be there when Call
  // returns.
  ASSERT_EQ(window_.requests.size(), 1u);
  EXPECT_EQ(window_.requests[0], L"<invoke name=\"saveQuiz\" returntype=\"xml\"><arguments><string>x&lt;y&#10;</string>"
                                 L"<number>5</number><number>2.5</number><true/></arguments></invoke>");
  // Index 1 because only requests was cleared above; calls still begins with onApplicationLoaded.
  // The line break that travelled as &#10; is a plain one again after parsing.
  EXPECT_EQ(window_.calls[1]->GetStringArgument(0), L"x<y\n");

  // An answer set inside the event settles the page's promise; none gives null. A call into the
  // page from inside the event answers too.
  window_.answers[L"ask"] = L"<string>yes</string>";
  std::wstring inner;
  // This name has an action but no entry in answers, so the action's SetReturnValue is the only
  // reply the request gets.
  window_.actions[L"nested"] = [&] {
    inner = Call(CFlashFunction(L"echo").BuildRequest(Text(L"inner")));
    window_.player->SetReturnValue(inner);
  };
  // The order of these calls fixes the positions in the page's list: saveQuiz was 0, so ask is 1,
  // silent 2 and nested 3.
  Call(CFlashFunction(L"send").BuildRequest(Text(L"ask")));
  Call(CFlashFunction(L"send").BuildRequest(Text(L"silent")));
  Call(CFlashFunction(L"send").BuildRequest(Text(L"nested")));
  EXPECT_EQ(inner, L"<string>inner</string>");
  // saveQuiz above got no answer.
  const std::wstring expected = L"<array><property id=\"0\"><null/></property><property id=\"1\"><string>yes</string>"
                                L"</property><property id=\"2\"><null/></property><property id=\"3\"><string>inner</string>"
                                L"</property></array>";
  std::wstring answers;
  // The page's promises may settle after the calls have returned, so the list is asked for again
  // until it matches. The last text read stays in answers for the failure message.
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return (answers = Call(CFlashFunction(L"answers").BuildRequest())) == expected; }, 10s))
      << std::string(answers.begin(), answers.end());
  // No answer slot is left open: an answer outside any request fails.
  EXPECT_THROW(player_->SetReturnValue(L"<null/>"), libflashplayer::CFlashPlayerError);
}

TEST_F(MovieHostTest, TheStageSizeOfAPageComesFromItsMeta)
{
  // No movie is loaded here; the size is found from the path alone. The fixture's frame is 400 by
  // 300, so 320 by 240 cannot have come from the window.
  EXPECT_EQ(GetMovieStageSize(EchoMovie()), (CStageSize{320, 240}));
}

TEST_F(MovieHostTest, RefusesRemoteLoadsNavigationAndFilesOutsideItsRoots)
{
  testsupport::ScratchFolder scratch;
  fs::create_directories(scratch.path() / "movie");
  // The page is copied so that its own folder lies in the scratch tree, with files placed around
  // it as the cases need.
  for (const char* file : {"echo.html", "echo.js"})
    fs::copy_file(fs::path(TESSALY_TEST_MOVIES) / file, scratch.path() / "movie" / file);
  scratch.write("movie/inside.txt", "in");
  scratch.write("outside.txt", "out");
  scratch.write("grant/g.txt", "granted");
  scratch.write("grant2/s.txt", "sibling");
  // The link's path lies inside the movie's folder but its target does not, so a check of the path
  // alone would let it through.
  fs::create_symlink(scratch.path() / "outside.txt", scratch.path() / "movie/link_out.txt");
  // The target folder's name begins with the granted folder's name, so comparing the two paths as
  // plain text prefixes would wrongly accept it.
  fs::create_symlink(scratch.path() / "grant2/s.txt", scratch.path() / "grant/to_sibling.txt");
  EXPECT_EQ(host_->GrantFolder(scratch.path() / "grant"), "tessaly-movie://local/grant1/");
  ASSERT_NO_FATAL_FAILURE(Load(scratch.path() / "movie/echo.html"));

  // Remote addresses on this machine, so that an attempt would show.
  testsupport::CLoopbackListener secure, plain;
  const std::wstring secureUrl = L"https://127.0.0.1:" + std::to_wstring(secure.port()) + L"/data.json";
  struct Case {
    std::wstring kind, url, outcome;
  };
  // Relative addresses resolve against the page's own, so "../grant1/g.txt" leads from /movie/ to
  // /grant1/g.txt. The two loaded cases show that probing works at all, which gives the refusals
  // their meaning. %2e is an encoded dot, making that case the one before it in disguise. Only one
  // grant was made, so grant2 is no address even though a folder of that name exists on disk. The
  // last case asks for a granted folder itself rather than a file in it.
  const Case cases[] = {
      {L"fetch", L"inside.txt", L"loaded"},
      {L"fetch", L"../grant1/g.txt", L"loaded"},
      {L"fetch", secureUrl, L"refused"},
      {L"image", plain.Url(L"/picture.png"), L"refused"},
      {L"fetch", L"file://" + (scratch.path() / "outside.txt").wstring(), L"refused"},
      {L"fetch", L"../../outside.txt", L"refused"},
      {L"fetch", L"%2e%2e/%2e%2e/outside.txt", L"refused"},
      {L"fetch", L"link_out.txt", L"refused"},
      {L"fetch", L"../grant1/to_sibling.txt", L"refused"},
      {L"fetch", L"../grant2/s.txt", L"refused"},
      {L"fetch", L"../grant1/", L"refused"},
  };
  // All probes are started at once; each result arrives later as a probed request.
  for (const auto& c : cases) Call(CFlashFunction(L"probe").BuildRequest(Text(c.kind), Text(c.url)));
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_.Count(L"probed") == std::size(cases); }, 20s));
  std::map<std::wstring, std::wstring> outcomes;
  // Results are keyed by address, so they may arrive in any order, but two cases must not share an
  // address.
  for (const auto& call : window_.calls)
    if (call->GetFunctionName() == L"probed") outcomes[call->GetStringArgument(1)] = call->GetStringArgument(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
    // An address without a result reads as empty text here and fails the comparison.
    EXPECT_EQ(outcomes[c.url], c.outcome);
  }
  // The outcomes are the page's own reports. The listeners tell from the other end whether a
  // connection was attempted.
  EXPECT_FALSE(secure.WasContacted());
  EXPECT_FALSE(plain.WasContacted());

  // Neither inline scripts nor evaluated text run in a movie's page.
  EXPECT_EQ(Call(CFlashFunction(L"policy").BuildRequest()),
            L"<object><property id=\"evaluated\"><false/></property><property id=\"inline\"><false/></property></object>");

  // Navigation away and new windows go nowhere: the same page keeps answering.
  const std::wstring where = Call(CFlashFunction(L"where").BuildRequest());
  EXPECT_EQ(where, L"<string>tessaly-movie://local/movie/echo.html</string>");
  // The third target is a file the page may fetch, yet navigating to it must fail as well.
  for (const std::wstring& url : {L"file://" + (scratch.path() / "outside.txt").wstring(), plain.Url(L"/page.html"),
                                  std::wstring(L"tessaly-movie://local/movie/inside.txt")}) {
    Call(CFlashFunction(L"probe").BuildRequest(Text(L"navigate"), Text(url)));
    Call(CFlashFunction(L"probe").BuildRequest(Text(L"window"), Text(url)));
  }
  // The condition never holds, so this simply keeps events running long enough for a navigation to
  // show itself.
  ui::testing::PumpUntil([] { return false; }, 1500ms);
  EXPECT_EQ(Call(CFlashFunction(L"where").BuildRequest()), where);
  // A page that had been left and loaded again would give the same address but make this request a
  // second time.
  EXPECT_EQ(window_.Count(L"onApplicationLoaded"), 1u);
  EXPECT_FALSE(plain.WasContacted());
}

TEST_F(MovieHostTest, ACallRightAfterTheLoadWaitsForThePagesCallbacks)
{
  // Load would wait for the first request, which is the very wait that the call below has to do
  // without.
  player_->LoadMovie(EchoMovie().wstring(), 0);
  EXPECT_EQ(Call(CFlashFunction(L"echo").BuildRequest(Text(L"first"))), L"<string>first</string>");
  // Once loaded, an unknown name still answers at once with the empty response.
  EXPECT_EQ(Call(CFlashFunction(L"noSuchCallback").BuildRequest()), L"");
}

TEST_F(MovieHostTest, FileUrlGivesAddressesOnlyBelowGrantedFolders)
{
  testsupport::ScratchFolder scratch;
  scratch.write("work/quiz.xml", "<quiz/>");
  scratch.write("work/sub dir/a b.txt", "spaced");
  scratch.write("later/late.txt", "late");
  scratch.write("work2/x.txt", "sibling");
  const std::string work = (scratch.path() / "work").string();
  ASSERT_EQ(host_->GrantFolder(scratch.path() / "work"), "tessaly-movie://local/grant1/");
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  // A grant made while the page runs reaches it too.
  ASSERT_EQ(host_->GrantFolder(scratch.path() / "later" / ""), "tessaly-movie://local/grant2/");
  // Gives the new grant time to reach the running page before fileUrl is asked about it.
  ui::testing::PumpUntil([] { return false; }, 200ms);

  // work2 shares its first letters with the granted folder, and the path through ".." begins
  // inside that folder but leads out of it. The granted folder itself gets no address, with or
  // without the slash, and neither does a relative path. Spaces become %20 while the slashes
  // between folders stay.
  const FileUrlCase cases[] = {
      {work + "/quiz.xml", L"<string>tessaly-movie://local/grant1/quiz.xml</string>"},
      {work + "/sub dir/a b.txt", L"<string>tessaly-movie://local/grant1/sub%20dir/a%20b.txt</string>"},
      {(scratch.path() / "later/late.txt").string(), L"<string>tessaly-movie://local/grant2/late.txt</string>"},
      {work + "2/x.txt", L"<null/>"},
      {work + "/../work2/x.txt", L"<null/>"},
      {work + "/", L"<null/>"},
      {work, L"<null/>"},
      {"quiz.xml", L"<null/>"},
  };
  ExpectFileUrls(cases);

  // The address reads the file.
  Call(CFlashFunction(L"read").BuildRequest(Text(wxString::FromUTF8(work + "/sub dir/a b.txt").ToStdWstring())));
  // The file's text comes back in a read request, as its second argument.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_.Count(L"read") > 0; }, 20s));
  EXPECT_EQ(window_.calls.back()->GetStringArgument(1), L"spaced");
}

TEST_F(MovieHostTest, AGrantedFileAndNoOtherOfItsFolderGetsAnAddress)
{
  testsupport::ScratchFolder scratch;
  scratch.write("home/chosen labels.xml", "<labels/>");
  scratch.write("home/other.xml", "other");
  const std::string home = (scratch.path() / "home").string();
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  // Granted while the page runs, as a file dialog does.
  ASSERT_EQ(host_->GrantFile(scratch.path() / "home" / "chosen labels.xml"), "tessaly-movie://local/file1/chosen%20labels.xml");
  ui::testing::PumpUntil([] { return false; }, 200ms);
  // GrantFile takes files only; a folder is refused with an exception rather than granted whole.
  EXPECT_THROW(host_->GrantFile(scratch.path() / "home"), std::runtime_error);

  // The path must match as it was granted: "/./" leads to the same file on disk and still gets
  // null. Nothing below the file's path gets an address, nor does the folder around it.
  const FileUrlCase cases[] = {
      {home + "/chosen labels.xml", L"<string>tessaly-movie://local/file1/chosen%20labels.xml</string>"},
      {home + "/other.xml", L"<null/>"},
      {home + "/./chosen labels.xml", L"<null/>"},
      {home + "/chosen labels.xml/x", L"<null/>"},
      {home, L"<null/>"},
  };
  ExpectFileUrls(cases);
  Call(CFlashFunction(L"read").BuildRequest(Text(wxString::FromUTF8(home + "/chosen labels.xml").ToStdWstring())));
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_.Count(L"read") > 0; }, 20s));
  // Reading the content shows that the address works, not only that it is well formed.
  EXPECT_EQ(window_.calls.back()->GetStringArgument(1), L"<labels/>");
}

}  // namespace
}  // namespace moviehost::testing
