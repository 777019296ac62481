/*
 * Tests the media player against a fake engine that records the calls it receives. A test sets up
 * sizes, durations, failures or events on the fake, drives the player, and compares the recorded
 * calls, whose order is part of what is checked. Covered are the fitting of the video, the paths
 * accepted for opening, error texts, seeking, event delivery and teardown. The player owns the
 * fake, so the tests keep a plain pointer that is good only while the player lives.
 */
#include <sys/stat.h>

#include <cmath>

#include <gtest/gtest.h>

#include <shell/direct_show.h>
#include <shell/fake_media_backend.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_timers.h>

namespace {

using Calls = std::vector<std::wstring>;
// Only compared and passed on; no window stands behind this value.
const auto kHost = reinterpret_cast<ui::HWND>(0x2110);

// --- Fitting the video into its host ---

struct FitCase {
  VideoSize native;
  VideoSize host;
  // Empty when no rectangle can be computed because the video has no area.
  std::optional<VideoRect> expected;
};

// GoogleTest finds this overload by its name and prints a failing case as sizes, such as "640x480
// in 510x330".
void PrintTo(const FitCase& c, std::ostream* os)
{
  *os << c.native.width << "x" << c.native.height << " in " << c.host.width << "x" << c.host.height;
}

class VideoFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(VideoFit, KeepsTheAspectRatioCentredAndSnapsNearSides)
{
  const FitCase& c = GetParam();
  EXPECT_EQ(CDirectShowCommon::ComputeVideoRect(c.host, c.native), c.expected);
}

// In the first row the scale is the smaller of 510/640 and 330/480, that is 0.6875, giving 440 x
// 330 and a left margin of (510 - 440) / 2 = 35. In the fourth the width fits exactly, so the
// margin is (480 - 360) / 2 = 60 at the top. A 100 pixel wide result in a 108 pixel host leaves 8
// pixels, 4 on each side. A video without area has no rectangle, while an empty host gives an
// empty one.
INSTANTIATE_TEST_SUITE_P(Table, VideoFit,
                         ::testing::Values(
                             // Height decides: bars left and right.
                             FitCase{{640, 480}, {510, 330}, VideoRect{35, 0, 440, 330}},
                             // 643 x 482 lies within 3 pixels of the host and takes it.
                             FitCase{{640, 480}, {645, 482}, VideoRect{0, 0, 645, 482}},
                             // Enlarged to fill.
                             FitCase{{320, 240}, {640, 480}, VideoRect{0, 0, 640, 480}},
                             // Width decides: bars above and below.
                             FitCase{{640, 360}, {640, 480}, VideoRect{0, 60, 640, 360}},
                             // 3 pixels short still snaps, 4 pixels short stays short.
                             FitCase{{100, 100}, {103, 100}, VideoRect{0, 0, 103, 100}},
                             FitCase{{100, 100}, {108, 100}, VideoRect{4, 0, 100, 100}},
                             FitCase{{0, 0}, {640, 480}, std::nullopt},
                             FitCase{{640, 0}, {640, 480}, std::nullopt},
                             FitCase{{640, 480}, {0, 0}, VideoRect{0, 0, 0, 0}}));

// --- The player over the recording engine ---

class PlayerTest : public ::testing::Test {
protected:
  PlayerTest()
  {
    auto owned = std::make_unique<CFakeMediaBackend>();
    // Taken before the move, since owned is null afterwards.
    backend = owned.get();
    player = std::make_unique<CDirectShowPlayer>(std::move(owned));
    video = folder.write("media/clip.mp4", "not really a video");
  }

  // Compares step and code only; tests that care about the full text check it themselves.
  void Expect(const CDirectShowException& error, const std::wstring& step, win32::HRESULT code)
  {
    EXPECT_EQ(error.GetStep(), step);
    EXPECT_EQ(error.GetCode(), code);
  }

  testsupport::ScratchFolder folder;
  std::filesystem::path video;
  CFakeMediaBackend* backend = nullptr;
  std::unique_ptr<CDirectShowPlayer> player;
};

TEST_F(PlayerTest, OpenLoadsTheRealPathPlacesTheVideoAndRuns)
{
  backend->SetHostSize({510, 330});
  backend->SetNativeVideoSize({640, 480});
  player->Open(kHost, video, folder.path(), false);
  const auto real = std::filesystem::canonical(video).wstring();
  // Opening first stops and unloads whatever was there, and the video is placed before it runs.
  // The path loaded is the canonical one, not the spelling passed in.
  EXPECT_EQ(backend->Calls(), (Calls{L"Stop", L"Unload", L"Load " + real, L"Place 440x330 at 35,0", L"Run"}));
  EXPECT_TRUE(player->IsOpen());
  EXPECT_EQ(player->GetVideoHost(), kHost);

  backend->ClearCalls();
  player->Close();
  // An explicit close stops and unloads first and then takes the picture out of the host.
  EXPECT_EQ(backend->Calls(), (Calls{L"Stop", L"Unload", L"Place none"}));
  EXPECT_FALSE(player->IsOpen());
}

TEST_F(PlayerTest, AudioAloneLeavesTheHostAloneAndStartPausedPauses)
{
  backend->SetHostSize({510, 330});
  // No native video size is set, so the file counts as sound only: nothing is placed and no host
  // is remembered, although one was passed to Open.
  backend->SetHasAudio(true);
  player->Open(kHost, video, folder.path(), true);
  const auto real = std::filesystem::canonical(video).wstring();
  // The last argument asks for a paused start, so Pause takes the place of Run.
  EXPECT_EQ(backend->Calls(), (Calls{L"Stop", L"Unload", L"Load " + real, L"Pause"}));
  EXPECT_EQ(player->GetVideoHost(), nullptr);
  EXPECT_TRUE(player->HasAudio());
  EXPECT_FALSE(player->HasVideo());
}

TEST_F(PlayerTest, AFileTheEngineCannotRenderThrowsRenderFileAndStaysClosed)
{
  backend->FailWith(L"Load", win32::E_FAIL);
  backend->SetErrorText(L"no decoder");
  try {
    player->Open(kHost, video, folder.path(), false);
    FAIL() << "no exception";
  } catch (const CDirectShowException& error) {
    Expect(error, L"render file", win32::E_FAIL);
    // The text is the step, the code as eight hex digits and the engine's own words, separated by
    // spaces.
    EXPECT_EQ(error.GetText(), L"render file 0x80004005 no decoder");
  }
  EXPECT_FALSE(player->IsOpen());
  // Load being the last call shows that nothing was placed or started after the failure.
  EXPECT_EQ(backend->Calls().back(), L"Load " + std::filesystem::canonical(video).wstring());
}

TEST_F(PlayerTest, PathsOutsideTheWorkFolderOrNotRegularFilesAreRefusedUnasked)
{
  const auto outside = folder.write("elsewhere/secret.mp4", "x");
  const auto work = folder.path() / "work";
  // The work folder is a subfolder of the scratch folder, so that a real, existing file can lie
  // outside it and be refused for its place alone.
  const auto inside = folder.write("work/clip.mp4", "x");
  std::filesystem::create_directories(work / "sub");
  // The link's own name is inside the folder but its target is not, so a check of the spelling
  // alone would let it through.
  std::filesystem::create_symlink(outside, work / "link.mp4");
  // Opening a FIFO for reading can block until a writer appears, which is why it has to be turned
  // away before the engine sees it.
  ASSERT_EQ(::mkfifo((work / "pipe.mp4").c_str(), 0600), 0);

  const std::filesystem::path refused[] = {
      "../x.mp4",                          // relative
      work / ".." / "elsewhere" / "secret.mp4",  // climbs out
      work / "link.mp4",                   // a link leading out
      work / "sub",                        // a folder
      work / "pipe.mp4",                   // a FIFO
      work / "missing.mp4",                // nothing there
      outside,                             // another folder altogether
  };
  for (const auto& path : refused) {
    SCOPED_TRACE(path.string());
    backend->ClearCalls();
    try {
      player->Open(kHost, path, work, false);
      ADD_FAILURE() << "opened";
    } catch (const CDirectShowException& error) {
      Expect(error, L"render file", win32::E_ACCESSDENIED);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test;
      // the wording after the code is left open.
      EXPECT_EQ(error.GetText().rfind(L"render file 0x80070005 ", 0), 0u) << error.what();
    }
    // Not even Stop or Unload was called, so the path is checked before the engine is touched.
    EXPECT_TRUE(backend->Calls().empty());
    EXPECT_FALSE(player->IsOpen());
  }
  // The same file through the folder's own spelling is fine, and so is a link that stays in.
  std::filesystem::create_symlink(inside, work / "inner.mp4");
  for (const auto& path : {work / "." / "clip.mp4", work / "inner.mp4"}) {
    backend->ClearCalls();
    EXPECT_NO_THROW(player->Open(kHost, path, work, false));
    // The third call is the load, after Stop and Unload. Both spellings resolve to the same
    // canonical file.
    EXPECT_EQ(backend->Calls().at(2), L"Load " + std::filesystem::canonical(inside).wstring());
  }
  // A relative name is refused even where it would name a file inside.
  {
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back right after the call;
    // EXPECT_THROW does not leave the test on failure, so that line is reached either way.
    std::filesystem::current_path(work);
    backend->ClearCalls();
    EXPECT_THROW(player->Open(kHost, "clip.mp4", work, false), CDirectShowException);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(backend->Calls().empty());
  }
  // No work folder: nothing is inside it.
  EXPECT_THROW(player->Open(kHost, inside, "", false), CDirectShowException);
}

TEST_F(PlayerTest, StateChangesThrowTheirStepWithTheEnginesText)
{
  struct StepCase {
    const wchar_t* call;
    const wchar_t* step;
    void (CDirectShow::*operation)();
  };
  // Each row pairs the engine call to be made to fail with the step name the exception must carry,
  // and the player's method to run.
  const StepCase cases[] = {
      {L"Run", L"run graph", &CDirectShow::Run},
      {L"Pause", L"pause graph", &CDirectShow::Pause},
      {L"Stop", L"stop graph", &CDirectShow::Stop},
  };
  backend->SetErrorText(L"Unspecified error");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // The first run shows that the operation succeeds by itself, so the later exception comes from
    // the injected failure.
    EXPECT_NO_THROW((player.get()->*c.operation)());
    backend->FailWith(c.call, win32::E_FAIL);
    try {
      (player.get()->*c.operation)();
      ADD_FAILURE() << "no exception";
    } catch (const CDirectShowException& error) {
      Expect(error, c.step, win32::E_FAIL);
      EXPECT_EQ(error.GetText(), std::wstring(c.step) + L" 0x80004005 Unspecified error");
      // what() must hold the same text in narrow characters; the conversion here is enough because
      // the text is plain ASCII.
      EXPECT_STREQ(error.what(), (std::string(error.GetText().begin(), error.GetText().end())).c_str());
    }
  }
  // A successful but unfinished change (S_FALSE) is no failure.
  backend->FailWith(L"Run", win32::S_FALSE);
  EXPECT_NO_THROW(player->Run());
}

TEST(DirectShowException, TextIsCutTo1023Characters)
{
  const CDirectShowException error(L"run graph", win32::E_FAIL, std::wstring(2000, L'x'));
  ASSERT_EQ(error.GetText().size(), 1023u);
  // The prefix takes 21 characters, so 1002 of the 2000 x remain. The cut falls on the engine's
  // text and leaves step and code whole.
  EXPECT_EQ(error.GetText().substr(0, 21), L"run graph 0x80004005 ");
  EXPECT_EQ(error.GetText().back(), L'x');
  // Codes print as eight lower-case digits, leading zeros kept.
  EXPECT_EQ(CDirectShowException(L"x", 0x1f, L"t").GetText(), L"x 0x0000001f t");
  // With an empty engine text the space after the code remains.
  EXPECT_EQ(CDirectShowException(L"x", win32::E_ACCESSDENIED, L"").GetText(), L"x 0x80070005 ");
}

TEST(DirectShow, NoEngineMeansNoPlayer)
{
  // A null engine must already fail in the constructor, so no player without an engine can exist.
  try {
    CDirectShowPlayer player(nullptr);
    FAIL() << "made";
  } catch (const CDirectShowException& error) {
    EXPECT_EQ(error.GetStep(), L"create filter graph manager");
  }
}

TEST_F(PlayerTest, PositionsAreSecondsOutsideAndTruncatedMillisecondsInside)
{
  struct SeekCase {
    double seconds;
    const wchar_t* call;
  };
  // The fraction of a millisecond is cut, not rounded: 2.0009 seconds are 2000.9 ms and become
  // 2000, and 0.0019 seconds become 1.
  const SeekCase seeks[] = {{1.5, L"Seek 1500"}, {0, L"Seek 0"}, {2.0009, L"Seek 2000"}, {0.0019, L"Seek 1"}};
  for (const auto& s : seeks) {
    backend->ClearCalls();
    EXPECT_TRUE(player->SetCurrentPosition(s.seconds));
    EXPECT_EQ(backend->Calls(), Calls{s.call});
  }
  backend->ClearCalls();
  // NaN has no millisecond value and is refused before the engine is asked.
  EXPECT_FALSE(player->SetCurrentPosition(std::nan("")));
  EXPECT_TRUE(backend->Calls().empty());
  backend->FailWith(L"Seek", win32::E_FAIL);
  // A failed seek is reported by the return value, unlike Run, Pause and Stop, which throw.
  EXPECT_FALSE(player->SetCurrentPosition(1));

  // The odd start value shows below that none of the failed queries wrote to its output.
  double value = -7;
  EXPECT_FALSE(player->GetDuration(value));
  EXPECT_FALSE(player->GetCurrentPosition(value));
  backend->SetDuration(0);  // a duration must be greater than 0
  backend->SetPosition(-1);
  EXPECT_FALSE(player->GetDuration(value));
  EXPECT_FALSE(player->GetCurrentPosition(value));
  EXPECT_EQ(value, -7);
  backend->SetDuration(20000);
  // Position 0 is valid, being the start of the video, whereas a duration of 0 was refused above.
  backend->SetPosition(0);
  EXPECT_TRUE(player->GetCurrentPosition(value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(player->GetDuration(value));
  EXPECT_EQ(value, 20);
  backend->SetPosition(1250);
  EXPECT_TRUE(player->GetCurrentPosition(value));
  EXPECT_EQ(value, 1.25);
}

// --- Events ---

TEST_F(PlayerTest, HandleEventsDrainsCompletionsAndStopsAtAnError)
{
  // Starting from true shows that the call itself resets the flag when no event is waiting.
  bool completed = true;
  player->HandleEvents(&completed);
  EXPECT_FALSE(completed);

  backend->Raise(MediaEvent::Completed());
  player->HandleEvents(&completed);
  EXPECT_TRUE(completed);
  player->HandleEvents(&completed);
  EXPECT_FALSE(completed) << "drained";

  backend->Raise(MediaEvent::Completed());
  // Queued between two completions to show both sides: what came before the error is handled, what
  // comes after is not.
  backend->Raise(MediaEvent::Error(win32::E_ACCESSDENIED, L"device lost"));
  backend->Raise(MediaEvent::Completed());
  completed = false;
  try {
    player->HandleEvents(&completed);
    FAIL() << "no exception";
  } catch (const CDirectShowException& error) {
    EXPECT_EQ(error.GetStep(), L"error abort");
    EXPECT_EQ(error.GetCode(), win32::E_ACCESSDENIED);
    EXPECT_EQ(error.GetText(), L"error abort 0x80070005 device lost");
  }
  // The flag is written as the events are handled, so the first completion survives the exception.
  // Callers such as a dialog can still react to it.
  EXPECT_TRUE(completed);
  // The completion after the error stayed queued.
  player->HandleEvents(&completed);
  EXPECT_TRUE(completed);
  // No flag asked for.
  backend->Raise(MediaEvent::Completed());
  EXPECT_NO_THROW(player->HandleEvents(nullptr));
}

TEST(DirectShowNotify, EventsAreAnnouncedOnTheUiThreadWhileThePlayerLives)
{
  ui::CFakeTimers timers;
  // Installed before the player exists, so that the announcement is posted to these fake timers
  // and runs only when the test says so.
  ui::CScopedInstall<ui::ITimers> install(timers);
  auto owned = std::make_unique<CFakeMediaBackend>();
  CFakeMediaBackend* backend = owned.get();
  auto player = std::make_unique<CDirectShowPlayer>(std::move(owned));
  std::vector<long> heard;
  player->SetNotifyWindow([&](long instance) { heard.push_back(instance); }, 1000);

  backend->Raise(MediaEvent::Completed());
  EXPECT_TRUE(heard.empty()) << "only once the UI thread runs it";
  // The returned number counts the posted steps that were run.
  EXPECT_EQ(timers.RunPosted(), 1);
  EXPECT_EQ(heard, std::vector<long>{1000});

  // An announcement still on its way when the player goes is dropped.
  backend->Raise(MediaEvent::Completed());
  player.reset();
  // The posted step still runs, but it finds the player gone and does not call the listener, so
  // the count of calls heard stays at one.
  EXPECT_EQ(timers.RunPosted(), 1);
  EXPECT_EQ(heard.size(), 1u);
}

TEST(DirectShowLifetime, DestroyingAnOpenPlayerTakesTheVideoOutThenStops)
{
  testsupport::ScratchFolder folder;
  const auto video = folder.write("v.mp4", "x");
  auto owned = std::make_unique<CFakeMediaBackend>();
  CFakeMediaBackend* backend = owned.get();
  // The log is held separately from the fake, because it is read after the player has destroyed
  // its backend.
  const auto log = backend->CallLog();
  {
    CDirectShowPlayer player(std::move(owned));
    backend->SetNativeVideoSize({320, 240});
    backend->SetHostSize({640, 480});
    player.Open(kHost, video, folder.path(), false);
    backend->ClearCalls();
    // Reattached elsewhere: the old host is left first.
    player.AttachVideoWindow(reinterpret_cast<ui::HWND>(0x99));
    // The 320 x 240 video doubles to fill the new 640 x 480 host, hence no margins.
    EXPECT_EQ(*log, (Calls{L"Place none", L"Place 640x480 at 0,0"}));
    backend->ClearCalls();
  }
  // Destruction removes the picture before stopping, the reverse of Close, and records no Unload.
  EXPECT_EQ(*log, (Calls{L"Place none", L"Stop"}));
}

}  // namespace
