// Every movie has the same origin: each view keeps its web storage to itself, in memory only.
#include <cstdlib>

#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>

#include "movie_host_fixture.h"

namespace moviehost::testing {
namespace {

// `call` stands for one particular view, so the same helper can read any of them. The answer is
// the page's return-value XML: a string element holding the kept text, or a null element when
// nothing is kept under the key.
std::wstring Kept(const std::function<std::wstring(const std::wstring&)>& call, const std::wstring& key)
{
  return call(CFlashFunction(L"kept").BuildRequest(Text(key)));
}

// The page's answer is dropped, so a text that was not kept shows only in the next Kept for that
// key.
void Keep(const std::function<std::wstring(const std::wstring&)>& call, const std::wstring& key, const std::wstring& text)
{
  call(CFlashFunction(L"keep").BuildRequest(Text(key), Text(text)));
}

TEST_F(MovieHostTest, TwoViewsOfOneRunKeepTheirStorageApart)
{
  // A fatal failure inside Load leaves only Load itself; this wrapper ends the test too.
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  CSecondHost second;
  ASSERT_EQ(second.Open(EchoRequests()), "");
  second.player->LoadMovie(EchoMovie().wstring(), 0);
  // The page's callbacks are called only after it has reported itself loaded, so the event loop
  // runs until that request reaches this host's window.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return second.window.Count(L"onApplicationLoaded") > 0; }, 30s));
  const auto first = [this](const std::wstring& request) { return Call(request); };
  const auto other = [&second](const std::wstring& request) { return second.Call(request); };

  // The same page at the same address in both views.
  EXPECT_EQ(Call(CFlashFunction(L"where").BuildRequest()), second.Call(CFlashFunction(L"where").BuildRequest()));
  // Only the first view writes before both are read: with shared storage the second would answer
  // "first movie's" instead of null.
  Keep(first, L"answers", L"first movie's");
  EXPECT_EQ(Kept(first, L"answers"), L"<string>first movie's</string>");
  EXPECT_EQ(Kept(other, L"answers"), L"<null/>");
  // The same key is written from the other side, so shared storage would now show as the first
  // view's text being replaced.
  Keep(other, L"answers", L"second movie's");
  EXPECT_EQ(Kept(first, L"answers"), L"<string>first movie's</string>");
  EXPECT_EQ(Kept(other, L"answers"), L"<string>second movie's</string>");
}

TEST_F(MovieHostTest, HostsOnPreparedViewsPlayAndKeepTheirStorageApart)
{
  ASSERT_NO_FATAL_FAILURE(Load(EchoMovie()));
  // The fixture's own movie is already loaded, so both prepared views are still there for the two
  // hosts opened below.
  PrepareMovieHost();
  PrepareMovieHost();
  EXPECT_EQ(PreparedMovieHosts(), 2u);
  CSecondHost second;
  CSecondHost third;
  ASSERT_EQ(second.Open(EchoRequests()), "");
  ASSERT_EQ(third.Open(EchoRequests()), "");
  // Each host took one view made ahead, in order.
  EXPECT_EQ(PreparedMovieHosts(), 0u);
  for (CSecondHost* host : {&second, &third}) {
    host->player->LoadMovie(EchoMovie().wstring(), 0);
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return host->window.Count(L"onApplicationLoaded") > 0; }, 30s));
  }
  const auto first = [this](const std::wstring& request) { return Call(request); };
  const auto two = [&second](const std::wstring& request) { return second.Call(request); };
  const auto three = [&third](const std::wstring& request) { return third.Call(request); };
  // Loading alone does not show that calls into a prepared view are answered, so one goes through
  // the page and back.
  EXPECT_EQ(third.Call(CFlashFunction(L"echo").BuildRequest(Text(L"played"))), L"<string>played</string>");
  // One write is checked against two neighbours: the fixture's view, loaded before any was
  // prepared, and the other prepared view.
  Keep(two, L"answers", L"second movie's");
  EXPECT_EQ(Kept(first, L"answers"), L"<null/>");
  EXPECT_EQ(Kept(three, L"answers"), L"<null/>");
  Keep(three, L"answers", L"third movie's");
  EXPECT_EQ(Kept(two, L"answers"), L"<string>second movie's</string>");
  EXPECT_EQ(Kept(three, L"answers"), L"<string>third movie's</string>");

  // A view never taken goes with the release, and a host after it makes its own.
  PrepareMovieHost();
  ReleasePreparedMovieHosts();
  EXPECT_EQ(PreparedMovieHosts(), 0u);
  CSecondHost fourth;
  ASSERT_EQ(fourth.Open(EchoRequests()), "");
  fourth.player->LoadMovie(EchoMovie().wstring(), 0);
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return fourth.window.Count(L"onApplicationLoaded") > 0; }, 30s));
  EXPECT_EQ(fourth.Call(CFlashFunction(L"echo").BuildRequest(Integer(4))), L"<number>4</number>");
}

// Every file below the folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
  std::vector<std::string> files;
  std::error_code error;
  // The walk reports folders as well as files, so even an empty folder left behind makes the list
  // non-empty. The error-code forms end the loop instead of throwing when a folder cannot be read.
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator(); it.increment(error))
    files.push_back(fs::relative(it->path(), folder).string());
  return files;
}

// Each run is a separate process, and both get the same home, data, cache and config folders, so
// anything the first wrote there would be within reach of the second.
TEST(MovieHostStorage, ASecondRunReadsNothingOfTheFirstAndNothingIsLeftOnDisk)
{
  const char* display = std::getenv("DISPLAY");
  // Checked before `run` builds a std::string from the pointer, which must not be null.
  ASSERT_TRUE(display && *display) << "no display: run under xvfb-run";
  testsupport::ScratchFolder scratch;
  const fs::path data = scratch.path() / "data";
  const fs::path cache = scratch.path() / "cache";
  for (const char* folder : {"data", "cache", "config", "home"}) fs::create_directories(scratch.path() / folder);
  const auto run = [&](const std::string& text) {
    std::vector<std::string> argv{"/usr/bin/env",
                                  "DISPLAY=" + std::string(display),
                                  "HOME=" + (scratch.path() / "home").string(),
                                  "XDG_DATA_HOME=" + data.string(),
                                  "XDG_CACHE_HOME=" + cache.string(),
                                  "XDG_CONFIG_HOME=" + (scratch.path() / "config").string(),
                                  "LANG=C.UTF-8"};
    // Passed on only when set, since getenv answers null for a missing name and that cannot be
    // appended to a string.
    for (const char* name : {"XAUTHORITY", "XDG_RUNTIME_DIR", "ASAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) argv.push_back(std::string(name) + "=" + value);
    // env takes the leading NAME=value words as variables and the first word after them as the
    // program, so the probe must follow all of them. Its arguments are host folder, page and text,
    // in that order.
    argv.insert(argv.end(), {MOVIEHOST_STORAGE_PROBE, TESSALY_STAGE_HOST, (fs::path(TESSALY_TEST_MOVIES) / "echo.html").string(), text});
    std::string output;
    const int code = testsupport::RunProgram(argv, &output);
    return std::make_pair(code, output);
  };

  const auto [firstCode, firstOutput] = run("kept by the first run");
  ASSERT_EQ(firstCode, 0) << firstOutput;
  // The "after" line proves that keeping works within a run; without it, the null in the second
  // run could just mean that nothing is ever kept.
  EXPECT_EQ(firstOutput, "before <null/>\nafter <string>kept by the first run</string>\n");
  const auto [secondCode, secondOutput] = run("kept by the second run");
  ASSERT_EQ(secondCode, 0) << secondOutput;
  // Storage that outlived the first process would give "kept by the first run" on the "before"
  // line; the differing texts tell the runs apart.
  EXPECT_EQ(secondOutput, "before <null/>\nafter <string>kept by the second run</string>\n");
  EXPECT_EQ(FilesBelow(data), std::vector<std::string>()) << "left in the user's data folder";
}

}  // namespace
}  // namespace moviehost::testing
