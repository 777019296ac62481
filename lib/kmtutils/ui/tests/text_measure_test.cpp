/*
 * Checks text widths against a fake font of fixed size, so that each expected width is plain
 * arithmetic, and checks that opening an address reaches the installed opener with its owner
 * window and hands back the opener's answer.
 */
#include "kmtutils/text_measure.h"

#include <gtest/gtest.h>

#include <ui/fake_text_metrics.h>
#include <ui/opener.h>

#include "kmtutils/desktop_opener.h"

namespace {

ui::HWND Window(int n) { return reinterpret_cast<ui::HWND>(static_cast<std::uintptr_t>(n)); }

TEST(TextMeasure, WidthsOnAFixedFont)
{
  // 7 pixels a character, 13 a line.
  ui::CFakeTextMetrics metrics(7, 13);
  ui::CScopedInstall<ui::ITextMetrics> install(metrics);
  metrics.SetWindow(Window(1), {L"Yes/No/Maybe", 21});
  metrics.SetWindow(Window(2), {L"Continue", 13});
  metrics.SetWindow(Window(3), {L"", 20});

  EXPECT_EQ(kmtutils::MeasureText(Window(1), L"abc"), 21);
  EXPECT_EQ(kmtutils::GetTextWidth(Window(1), L"ab"), 14);
  EXPECT_EQ(kmtutils::GetTextWidth(Window(1), L""), 12 * 7) << "empty text measures the window's own";

  struct Case {
    int window;
    int extra;
    int width;
  };
  // Height beyond the 13-pixel line is added twice to the width. The first row gives 35 + 10 + 16
  // = 61, the third, with no text, 4 + 14 = 18.
  const Case cases[] = {
      {1, 10, 5 * 7 + 10 + 2 * (21 - 13)},  // the widest part, "Maybe"
      {2, 0, 8 * 7},  // no '/': the whole text; no free height
      {3, 4, 4 + 2 * 7},  // no text
  };
  for (const Case& c : cases)
    EXPECT_EQ(kmtutils::GetTextFitWidth(Window(c.window), c.extra), c.width) << c.window;
}

TEST(TextMeasure, WithoutADisplayEveryWidthIsZero)
{
  // No metrics are installed in this test, so text adds nothing and the fit width is just the
  // extra 5.
  EXPECT_EQ(kmtutils::MeasureText(Window(1), L"abc"), 0);
  EXPECT_EQ(kmtutils::GetTextWidth(Window(1), L""), 0);
  EXPECT_EQ(kmtutils::GetTextFitWidth(Window(1), 5), 5);
}

TEST(DesktopOpener, GoesThroughTheInstalledOpener)
{
  ui::CFakeOpener opener(false);
  ui::CScopedInstall<ui::IOpener> install(opener);
  EXPECT_FALSE(kmtutils::OpenWithDesktop(L"https://example.org/", Window(4)));
  ASSERT_EQ(opener.Opened().size(), 1u);
  EXPECT_EQ(opener.Opened()[0], L"https://example.org/");
  EXPECT_EQ(opener.Owners()[0], Window(4));
}

}  // namespace
