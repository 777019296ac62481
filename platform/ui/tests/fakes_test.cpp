/*
 * Pins down the behaviour of the UI fakes that other tests can build on: timers, clipboard,
 * clipboard watch, file dialogs, opener, beep and colour chooser. The fakes are scripted first,
 * then used through the same calls as a real service, and their records are compared at the end.
 * The installed services and the custom colours are shared by the whole process, so each test that
 * touches them has to leave them as it found them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ui/beep.h"
#include "ui/clipboard_watch.h"
#include "ui/colour_dialog.h"
#include "ui/fake_clipboard.h"
#include "ui/fake_file_dialogs.h"
#include "ui/fake_timers.h"
#include "ui/opener.h"

namespace {

using namespace std::chrono_literals;

TEST(FakeTimers, FireInTimeOrderRepeatUntilStoppedAndMayStopThemselves)
{
  ui::CFakeTimers timers;
  std::vector<std::string> fired;
  timers.StartTimer(30ms, false, [&] { fired.push_back("once@30"); });
  // Declared before the timer starts because the callback captures it by reference and needs the
  // id that StartTimer returns only afterwards.
  ui::TimerId repeating = 0;
  int ticks = 0;
  repeating = timers.StartTimer(20ms, true, [&] {
    fired.push_back("tick");
    if (++ticks == 3)
      timers.StopTimer(repeating);
  });
  timers.StartTimer(40ms, false, [&] { fired.push_back("once@40"); });

  // One millisecond short of the earliest due time, 20 ms.
  timers.Advance(19ms);
  EXPECT_TRUE(fired.empty());
  // The clock goes from 19 to 119 ms. Ticks fall due at 20, 40 and 60 ms and the single timers at
  // 30 and 40 ms. At 40 ms the tick comes first because its timer was started earlier, and the
  // third tick stops the repetition.
  timers.Advance(100ms);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick", "once@30", "tick", "once@40", "tick"}));
  EXPECT_EQ(timers.ActiveTimers(), 0u);
}

TEST(FakeTimers, StoppedTimerNeverFiresAndZeroIntervalRepeatIsRefused)
{
  ui::CFakeTimers timers;
  int fired = 0;
  const ui::TimerId id = timers.StartTimer(10ms, false, [&] { ++fired; });
  timers.StopTimer(id);
  timers.StopTimer(id);  // stopping twice is harmless
  timers.Advance(1s);
  EXPECT_EQ(fired, 0);
  EXPECT_THROW(timers.StartTimer(0ms, true, [] {}), std::invalid_argument);
}

TEST(FakeTimers, PostedTasksRunInOrderIncludingThosePostedMeanwhileAndFromOtherThreads)
{
  ui::CFakeTimers timers;
  std::vector<int> order;
  // Joined before the next post, so this task is certain to be first in the queue. It only runs
  // later, on the thread that calls RunPosted, which is why order needs no lock.
  std::thread worker([&] { timers.PostToUiThread([&] { order.push_back(1); }); });
  worker.join();
  timers.PostToUiThread([&] {
    order.push_back(2);
    timers.PostToUiThread([&] { order.push_back(3); });
  });
  EXPECT_TRUE(order.empty()) << "posting never runs a task at once";
  // The third task is posted while the second runs, yet the same RunPosted call must run and count
  // it.
  EXPECT_EQ(timers.RunPosted(), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(FakeClipboard, FormatsByNameOpenExclusivelyAndOfferTextAsAnsiToo)
{
  ui::CFakeClipboard clipboard;
  const unsigned a = clipboard.RegisterFormat(L"Question");
  EXPECT_GE(a, ui::kFirstRegisteredFormat);
  // Registering a name again must give the same id, since the name is what identifies a format.
  EXPECT_EQ(clipboard.RegisterFormat(L"Question"), a);
  EXPECT_NE(clipboard.RegisterFormat(L"Other"), a);
  // 0 stands for failure, here for an empty name.
  EXPECT_EQ(clipboard.RegisterFormat(L""), 0u);

  EXPECT_FALSE(clipboard.SetData(a, {1})) << "closed clipboard";
  ASSERT_TRUE(clipboard.Open(nullptr));
  EXPECT_FALSE(clipboard.Open(nullptr)) << "already open";
  // The letter a and a closing null as UTF-16, two bytes each with the low byte first.
  EXPECT_TRUE(clipboard.SetData(ui::CF_UNICODETEXT, {'a', 0, 0, 0}));
  clipboard.Close();
  // Only Unicode text was set, but it must be offered as CF_TEXT too. The registered format got no
  // data, so it stays unavailable.
  EXPECT_TRUE(clipboard.IsFormatAvailable(ui::CF_TEXT));
  EXPECT_FALSE(clipboard.IsFormatAvailable(a));

  // The clipboard is closed here, so the refusal comes from the scripted failure, which is used up
  // by one attempt.
  clipboard.FailNextOpens(1);
  EXPECT_FALSE(clipboard.Open(nullptr));
  EXPECT_TRUE(clipboard.Open(nullptr));
}

TEST(ClipboardWatch, EveryWatcherHearsEachChangeOnceAndAnEndedWatchHearsNothing)
{
  ui::CFakeClipboardWatch watch;
  std::vector<std::string> heard;
  const ui::ClipboardWatchId first = watch.Watch([&] { heard.push_back("first"); });
  // Set after the callback is made, which reads it by reference to end its own watch.
  ui::ClipboardWatchId second = 0;
  // The second ends its own watch on the first change it hears.
  second = watch.Watch([&] {
    heard.push_back("second");
    watch.Unwatch(second);
  });
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  watch.Change();
  watch.Change();
  // The first change reaches both watchers in the order they were added. The second removes itself
  // during that notice, which must not disturb the round, so the second change reaches only the
  // first.
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "first"}));
  watch.Unwatch(first);
  // Ending a watch twice must do no harm.
  watch.Unwatch(first);
  watch.Change();
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(watch.Watches(), 0u);
}

TEST(FakeFileDialogs, RecordRequestsAndCancelOnceAnswersRunOut)
{
  ui::CFakeFileDialogs dialogs;
  dialogs.QueueFiles(std::vector<std::wstring>{L"/a/b.quiz"});
  dialogs.QueueFolder(L"/out");
  ui::FileDialogRequest request;
  request.title = L"Open";
  EXPECT_EQ(dialogs.ShowFileDialog(request), (std::vector<std::wstring>{L"/a/b.quiz"}));
  // One answer was queued for files, so the second request counts as cancelled. Folders have a
  // queue of their own, still untouched at this point.
  EXPECT_EQ(dialogs.ShowFileDialog(request), std::nullopt);
  EXPECT_EQ(dialogs.BrowseForFolder({}), L"/out");
  EXPECT_EQ(dialogs.BrowseForFolder({}), std::nullopt);
  // Cancelled requests are recorded as well.
  ASSERT_EQ(dialogs.FileRequests().size(), 2u);
  EXPECT_EQ(dialogs.FileRequests()[0].title, L"Open");
  EXPECT_EQ(dialogs.FolderRequests().size(), 2u);
}

TEST(InstalledSeams, ScopedInstallPutsTheEarlierOneBack)
{
  ui::CFakeOpener outer;
  ui::CFakeOpener inner;
  EXPECT_EQ(ui::GetOpener(), nullptr);
  {
    ui::CScopedInstall<ui::IOpener> a(outer);
    {
      ui::CScopedInstall<ui::IOpener> b(inner);
      EXPECT_EQ(ui::GetOpener(), &inner);
    }
    // Each scope gives back what it replaced: first the outer opener, then none.
    EXPECT_EQ(ui::GetOpener(), &outer);
  }
  EXPECT_EQ(ui::GetOpener(), nullptr);
}

TEST(InstalledSeams, BeepsReachTheInstalledBeepAndNoneIsSilent)
{
  ui::Beep();  // nothing installed: no crash, nothing counted anywhere
  ui::CFakeBeep beep;
  {
    ui::CScopedInstall<ui::IBeep> installed(beep);
    ui::Beep();
    ui::Beep();
    EXPECT_EQ(beep.Count(), 2);
  }
  // The fake is no longer installed, so its count must stay at 2.
  ui::Beep();
  EXPECT_EQ(beep.Count(), 2);
  EXPECT_EQ(ui::GetBeep(), nullptr);
}

TEST(InstalledSeams, ColourChooserKeepsTheCustomColoursForTheRun)
{
  EXPECT_FALSE(ui::ChooseColour(nullptr, 0x123456)) << "no chooser installed: cancelled";
  ui::CFakeColourDialog chooser;
  ui::CScopedInstall<ui::IColourDialog> installed(chooser);
  chooser.QueueAnswer(0x0000FF);
  // An empty answer scripts a cancelled dialog.
  chooser.QueueAnswer(std::nullopt);
  EXPECT_EQ(ui::ChooseColour(nullptr, 0x123456), 0x0000FFu);
  EXPECT_FALSE(ui::ChooseColour(nullptr, 0x0000FF));
  ASSERT_EQ(chooser.Calls().size(), 2u);
  EXPECT_EQ(chooser.Calls()[0].initial, 0x123456u);
  // White at the start of the run, then what a chooser left there.
  for (std::uint32_t colour : chooser.Calls()[0].custom) EXPECT_EQ(colour, 0xFFFFFFu);
  // The fake puts the chosen colour in the first custom place; the second call sees it there
  // because both calls are given the same array.
  EXPECT_EQ(chooser.Calls()[1].custom[0], 0x0000FFu);
  EXPECT_EQ(ui::GetCustomColours()[0], 0x0000FFu);
  // The array outlives this test, and the white check above would fail on a second run in the same
  // process without this reset.
  ui::GetCustomColours().fill(0xFFFFFF);
}

}  // namespace
