/*
 * Checks how a control hands an event to the handlers registered on it. AddEventHandler takes a
 * handler and a filter code and returns a cookie; Dispatch runs the matching handlers in the order
 * they were added; RemoveEventHandler takes a cookie and may be called from inside a running
 * handler. The handlers here are lambdas that record their calls in local variables, so a handler
 * that ran, was skipped or was cut off by an exception shows in the record.
 */
#include "libribbon/event_handler_impl.h"

#include <gtest/gtest.h>

#include <boost/function/function_base.hpp>

#include "test_control.h"

namespace {

using namespace ribbon_test;

TEST(RibbonEventDispatch, CookiesCountFromOneAndFiltersChooseTheCodes)
{
  struct Case {
    const char* name;
    int filter;
    std::vector<RibbonControlEvent> expected;
  };
  const std::vector<RibbonControlEvent> fired = {RibbonEventButtonClick, RibbonEventGalleryClick,
                                                 RibbonEventUndoRedo, RibbonEventGalleryClick};
  const Case cases[] = {
      {"zero_takes_every_event", 0, fired},
      {"four_takes_only_four", 4, {RibbonEventGalleryClick, RibbonEventGalleryClick}},
      {"a_code_never_fired", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeControl control(L"c");
    std::vector<RibbonControlEvent> received;
    IRibbonControl* seen = nullptr;
    const int cookie = control.AddEventHandler(
        [&](IRibbonControl& sender, RibbonControlEvent code) {
          seen = &sender;
          received.push_back(code);
        },
        c.filter);
    EXPECT_EQ(cookie, 1);
    EXPECT_EQ(control.AddEventHandler([](IRibbonControl&, RibbonControlEvent) {}, 0), 2);
    for (RibbonControlEvent code : fired)
      control.Dispatch(code);
    EXPECT_EQ(received, c.expected);
    // The handler receives the control as its IRibbonControl base, so the address is compared
    // after a cast to that base. When no event passes the filter, seen keeps its initial null.
    EXPECT_EQ(seen, c.expected.empty() ? nullptr : static_cast<IRibbonControl*>(&control));
  }
}

TEST(RibbonEventDispatch, HandlersRemovedWhileTheWalkRunsAreSkippedAndTheRestRun)
{
  struct Case {
    const char* name;
    std::vector<int> removedByFirst;  // cookies the first handler removes
    std::vector<int> expectedRuns;
  };
  const Case cases[] = {
      {"itself_and_the_next", {1, 2}, {1, 3, 4}},
      {"only_itself", {1}, {1, 2, 3, 4}},
      {"the_last", {4}, {1, 2, 3}},
      {"every_handler", {1, 2, 3, 4}, {1}},
      {"a_cookie_never_handed_out", {99}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeControl control(L"c");
    std::vector<int> runs;
    control.AddEventHandler(
        [&](IRibbonControl&, RibbonControlEvent) {
          runs.push_back(1);
          for (int cookie : c.removedByFirst)
            control.RemoveEventHandler(cookie);
        },
        0);
    // The handler added first holds cookie 1, so each handler added here records the same number
    // as its cookie. That lets removedByFirst and expectedRuns name handlers by one numbering. n
    // is captured by value because the loop variable no longer exists when Dispatch runs.
    for (int n = 2; n <= 4; ++n)
      control.AddEventHandler([&runs, n](IRibbonControl&, RibbonControlEvent) { runs.push_back(n); }, 0);
    control.Dispatch(RibbonEventButtonClick);
    EXPECT_EQ(runs, c.expectedRuns);
  }
}

TEST(RibbonEventDispatch, UnknownCookiesChangeNothing)
{
  CProbeControl control(L"c");
  int runs = 0;
  control.AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { ++runs; }, 0);
  // Cookie 1 is the one in use; these are the values just below and above it and a negative one.
  for (int cookie : {0, 2, -1})
    control.RemoveEventHandler(cookie);
  control.FireCommandEvent();
  EXPECT_EQ(runs, 1);
  // Cookies keep counting after removals; a removed one is never handed out again.
  control.RemoveEventHandler(1);
  EXPECT_EQ(control.AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { runs += 10; }, 0), 2);
  control.FireCommandEvent();
  // 1 from the first handler before its removal plus 10 from the second; had the first one
  // survived, the sum would be 12.
  EXPECT_EQ(runs, 11);
}

TEST(RibbonEventDispatch, AnEmptyHandlerThrowsWhenItsTurnComes)
{
  CProbeControl control(L"c");
  int runs = 0;
  control.AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { ++runs; }, 0);
  control.AddEventHandler(RibbonEventHandler(), 0);
  control.AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { runs += 100; }, 0);
  EXPECT_THROW(control.Dispatch(RibbonEventButtonClick), boost::bad_function_call);
  // The exception leaves Dispatch at the second handler, so the third never adds its 100.
  EXPECT_EQ(runs, 1);
  // Filtered out, it is never called.
  control.RemoveEventHandler(2);
  control.AddEventHandler(RibbonEventHandler(), RibbonEventSliderMove);
  EXPECT_NO_THROW(control.Dispatch(RibbonEventButtonClick));
  // The earlier 1, then 1 and 100 from the two handlers that still match.
  EXPECT_EQ(runs, 102);
}

}  // namespace
