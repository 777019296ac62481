// A SWF made by the stand-in engine plays in the host through the web player: its exposed
// callback answers the host and its ExternalInterface calls reach the hosting window.
#include <fstream>

#include <testsupport/scratch_folder.h>

#include "movie_compiler.h"
#include "movie_host_fixture.h"
#include "moviehost/movie_stage.h"

namespace moviehost::testing {
namespace {

// The script is written in the forms the engine compiles: declared functions, calls through
// member paths, "+=" where an expression would add.
const char* const kScript = R"(function echo(value)
{
	return value;
}
function twice(value)
{
	var result = value;
	result += value;
	return result;
}
flash.external.ExternalInterface.addCallback("echo", null, echo);
flash.external.ExternalInterface.addCallback("twice", null, twice);
flash.external.ExternalInterface.call("onApplicationLoaded", 5);
)";

fs::path MakeSwf(const testsupport::ScratchFolder& folder, const std::string& script = kScript,
               const std::string& name = "quiz movie.swf")
{
  const std::string description =
      "<movie frameRate=\"12.000000\" width=\"11000tw\" height=\"8000tw\" compressed=\"1\" saveObjectsFirst=\"1\" "
      "bgColor=\"#ffffff\" useNetwork=\"0\" SWFVersion=\"8\"><layers><layer><frame index=\"0\"><actions>"
      "<actionScript id=\"main\"><![CDATA[" + script + "]]></actionScript>"
      "</actions></frame></layer></layers></movie>";
  const fs::path xml = folder.write("movie.xml", description);
  const velloc::Bytes swf = velloc::CompileDescriptionFile(xml.string(), folder.path().string(), {});
  const fs::path movie = folder.path() / name;
  std::ofstream(movie, std::ios::binary).write(reinterpret_cast<const char*>(swf.data()), static_cast<std::streamsize>(swf.size()));
  return movie;
}

TEST_F(MovieHostTest, ASwfOfTheEngineTalksToTheHostThroughThePlayer)
{
  testsupport::ScratchFolder folder;
  const fs::path movie = MakeSwf(folder);
  EXPECT_EQ(GetMovieStageSize(movie), (CStageSize{550, 400}));

  host_->SetMovieRequests({L"onApplicationLoaded"});
  ASSERT_NO_FATAL_FAILURE(Load(movie));
  EXPECT_EQ(window_.requests.front(),
            L"<invoke name=\"onApplicationLoaded\" returntype=\"xml\"><arguments><number>5</number></arguments></invoke>");
  EXPECT_EQ(window_.calls.front()->GetIntArgument(0), 5);

  EXPECT_EQ(Call(CFlashFunction(L"echo").BuildRequest(Text(L"a <b> & \U0001F600"))), L"<string>a &lt;b&gt; &amp; \U0001F600</string>");
  EXPECT_EQ(Call(CFlashFunction(L"echo").BuildRequest(Integer(-7))), L"<number>-7</number>");
  EXPECT_EQ(Call(CFlashFunction(L"twice").BuildRequest(Text(L"ab"))), L"<string>abab</string>");
  EXPECT_EQ(Call(CFlashFunction(L"twice").BuildRequest(Double(1.25))), L"<number>2.5</number>");
  // The player's own methods are not the movie's callbacks.
  EXPECT_EQ(Call(CFlashFunction(L"remove").BuildRequest()), L"");
  EXPECT_EQ(Call(CFlashFunction(L"missing").BuildRequest()), L"");
  EXPECT_EQ(Call(CFlashFunction(L"echo").BuildRequest(Text(L"still here"))), L"<string>still here</string>");
}

// The player evaluates the name of a movie's call as script: a movie can reach the page's
// bridge with any request. Only its window's declared ones get through.
TEST_F(MovieHostTest, ASwfReachesOnlyTheRequestsItsWindowDeclared)
{
  const char* const script = R"(flash.external.ExternalInterface.call("onApplicationLoaded", 1);
flash.external.ExternalInterface.call("function (path) { window.bridge.call('SaveQuizAs', path); }", "/home/author/notes.txt");
flash.external.ExternalInterface.call("SaveQuizAs", "/home/author/other.txt");
flash.external.ExternalInterface.call("done", 2);
)";
  testsupport::ScratchFolder folder;
  const fs::path movie = MakeSwf(folder, script);
  host_->SetMovieRequests({L"onApplicationLoaded", L"done"});
  ::testing::internal::CaptureStderr();
  player_->LoadMovie(movie.wstring(), 0);
  const bool done = ui::testing::PumpUntil([&] { return window_.Count(L"done") > 0; }, kMovieLoadWait);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(done) << "the movie never called done" << Requests();
  std::vector<std::wstring> heard;
  for (const auto& call : window_.calls) heard.push_back(call->GetFunctionName());
  EXPECT_EQ(heard, (std::vector<std::wstring>{L"onApplicationLoaded", L"done"}));
  EXPECT_NE(logged.find("movie host: request \"SaveQuizAs\" dropped: its window does not declare it"), std::string::npos)
      << logged;
}

}  // namespace
}  // namespace moviehost::testing
