// A test binary over the shared test main, run by test_main_test.cpp to see how the main
// treats a test that skips, as one does when the web player or a program it needs is missing.
#include <gtest/gtest.h>

TEST(SkippingProbe, LacksWhatItNeeds)
{
  GTEST_SKIP() << "the probe's player is missing";
}

TEST(SkippingProbe, HasWhatItNeeds)
{
  EXPECT_EQ(1 + 1, 2);
}
