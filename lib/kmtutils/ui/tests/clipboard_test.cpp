/*
 * Runs the clipboard class against a fake one to check formats, byte layout, retries and closing,
 * then once with none installed. The fake also lets a test look at raw blocks and make opens fail.
 */
#include "kmtutils/clipboard.h"

#include <gtest/gtest.h>

#include <ui/fake_clipboard.h>

namespace {

using kmtutils::CClipboard;

class ClipboardTest : public ::testing::Test {
protected:
  ui::CFakeClipboard fake;
  // Declared after the fake and so destroyed before it, since it refers to it.
  ui::CScopedInstall<ui::IClipboard> install{fake};
  CClipboard clipboard;
};

TEST_F(ClipboardTest, TextRoundTripsUnderAPrivateFormatAsUtf16WithAZero)
{
  const unsigned format = clipboard.RegisterFormat(L"Tessaly Question");
  ASSERT_NE(format, 0u);
  const std::wstring text = L"Frage \u00e4 \U0001F600 end";
  ASSERT_TRUE(clipboard.SetText(format, text, true));
  EXPECT_FALSE(fake.IsOpen()) << "the clipboard is closed again";
  EXPECT_TRUE(clipboard.IsFormatAvailable(format));
  EXPECT_FALSE(clipboard.IsTextAvailable());

  ASSERT_TRUE(fake.Open(nullptr));
  // Read straight from the fake to see the bytes: 13 wide characters make 15 units with the second
  // half and the zero, which is 30 bytes.
  const auto block = fake.GetData(format);
  fake.Close();
  ASSERT_TRUE(block);
  // 12 BMP characters, one surrogate pair and the zero.
  EXPECT_EQ(block->size(), (text.size() + 1 + 1) * 2);
  EXPECT_EQ(block->back(), 0);

  std::wstring read;
  ASSERT_TRUE(clipboard.ReadText(format, read));
  EXPECT_EQ(read, text);
}

TEST_F(ClipboardTest, EmptyFirstDecidesWhetherOtherFormatsStay)
{
  const unsigned format = clipboard.RegisterFormat(L"Private");
  ASSERT_TRUE(clipboard.SetText(ui::CF_UNICODETEXT, L"plain", true));
  // Not emptied first, so the plain text stays available.
  ASSERT_TRUE(clipboard.SetText(format, L"private", false));
  EXPECT_TRUE(clipboard.IsTextAvailable());
  EXPECT_TRUE(clipboard.IsFormatAvailable(format));
  ASSERT_TRUE(clipboard.SetText(format, L"again", true));
  EXPECT_FALSE(clipboard.IsTextAvailable());
}

TEST_F(ClipboardTest, OpenIsTriedTwiceAndClosedOnEveryPath)
{
  struct Case {
    int failingOpens;
    bool succeeds;
    int attempts;
  };
  for (const Case& c : {Case{0, true, 1}, Case{1, true, 2}, Case{2, false, 2}}) {
    SCOPED_TRACE(c.failingOpens);
    // The fake keeps counting across the rows, so only the difference matters.
    const int before = fake.OpenAttempts();
    fake.FailNextOpens(c.failingOpens);
    EXPECT_EQ(clipboard.SetText(ui::CF_UNICODETEXT, L"x", true), c.succeeds);
    EXPECT_EQ(fake.OpenAttempts() - before, c.attempts);
    EXPECT_FALSE(fake.IsOpen());
  }
  // Both tries fail. The text from the second row is still there, so the read gets as far as
  // opening.
  fake.FailNextOpens(2);
  std::wstring text = L"kept";
  EXPECT_FALSE(clipboard.ReadText(ui::CF_UNICODETEXT, text));
  EXPECT_EQ(text, L"kept");
}

TEST_F(ClipboardTest, ReadsStopAtTheFirstZeroAndNeverPassTheBlock)
{
  struct Case {
    std::vector<unsigned char> block;
    std::wstring text;
  };
  // Each unit is two bytes, low byte first.
  const Case cases[] = {
      {{'a', 0, 'b', 0, 0, 0, 'c', 0}, L"ab"},  // stops at the zero
      {{'a', 0, 'b', 0}, L"ab"},  // no zero: up to the end of the block
      {{'a', 0, 'b'}, L"a"},  // a half unit at the end is not read
      {{}, L""},
  };
  for (const Case& c : cases) {
    fake.Put(ui::CF_UNICODETEXT, c.block);
    std::wstring text;
    ASSERT_TRUE(clipboard.ReadText(ui::CF_UNICODETEXT, text));
    EXPECT_EQ(text, c.text);
  }
  std::wstring text;
  // A registered format without data fails before the clipboard is opened.
  EXPECT_FALSE(clipboard.ReadText(clipboard.RegisterFormat(L"absent"), text));
}

// Uses no fixture, so no fake is installed and the calls take their path for a missing clipboard.
TEST(ClipboardWithoutDisplay, EveryCallFailsQuietly)
{
  CClipboard clipboard;
  std::wstring text;
  EXPECT_EQ(clipboard.RegisterFormat(L"x"), 0u);
  EXPECT_FALSE(clipboard.SetText(ui::CF_UNICODETEXT, L"x", true));
  EXPECT_FALSE(clipboard.ReadText(ui::CF_UNICODETEXT, text));
  EXPECT_FALSE(clipboard.IsTextAvailable());
}

}  // namespace
