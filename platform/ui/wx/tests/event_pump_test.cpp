// The toolkit's event pump inside long work: clicks waiting for the toolkit are dispatched,
// timers and posted tasks wait for the event loop, and a pump inside a pump does nothing.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <chrono>
#include <thread>

#include "ui/wx_ui.h"
#include "ui/wx_window.h"
#include "wx_test_app.h"

namespace {

class EventPumpGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
};

TEST_F(EventPumpGui, DispatchesClicksButNotTimersOrPostedTasks)
{
  ui::CWxTimers timers;
  ui::CWxEventPump pump;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "pump");
  auto* button = new wxButton(frame, wxID_ANY, "Cancel");
  frame->Show();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return button->IsShownOnScreen(); }));
  wxYield();
  int clicks = 0;
  int nestedClicks = -1;
  button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
    ++clicks;
    if (clicks == 1) {
      // A second click queued meanwhile waits: the nested pump does nothing.
      wxQueueEvent(button, new wxCommandEvent(wxEVT_BUTTON, button->GetId()));
      pump.PumpPending(ui::ToHwnd(frame));
      nestedClicks = clicks;
    }
  });
  bool posted = false;
  bool timed = false;
  bool done = false;
  // The long work runs from the event loop, as a publish step runs from a timer.
  timers.PostToUiThread([&] {
    timers.PostToUiThread([&] { posted = true; });
    timers.StartTimer(std::chrono::milliseconds(1), false, [&] { timed = true; });
    // A real click through the display server, as the user's Cancel click arrives.
    wxUIActionSimulator user;
    user.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(5, 5));
    user.MouseClick();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pump.PumpPending(ui::ToHwnd(frame));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(nestedClicks, 1);
    EXPECT_FALSE(posted);
    EXPECT_FALSE(timed);
    done = true;
  });
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return done && posted && timed && clicks == 2; }));
  frame->Destroy();
}

}  // namespace
