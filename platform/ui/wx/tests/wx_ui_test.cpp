/*
 * Exercises the wx implementations of the ui interfaces on a real display, and two plain
 * translations (message-box styles and file wildcards) that run without the fixture. The fixture
 * starts the toolkit; after that, timers, posted tasks and clipboard notices arrive only while the
 * event loop runs, so the tests pump it with PumpUntil. A scoped install puts an implementation in
 * place for the kmtutils helpers until the test ends. Modal boxes block the test, so a script
 * armed beforehand answers them from inside their own loop.
 */
#include "ui/wx_ui.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/richmsgdlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <thread>

#include "kmtutils/clipboard.h"
#include "kmtutils/text_measure.h"
#include "ui/wx_window.h"
#include "win32/constants.h"
#include "wx_test_app.h"

namespace {

using namespace std::chrono_literals;

class WxUiTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
};

TEST_F(WxUiTest, ClipboardRoundTripsTextAndAPrivateFormatThroughTheDesktop)
{
  ui::CWxClipboard desktop;
  ui::CScopedInstall<ui::IClipboard> install(desktop);
  kmtutils::CClipboard clipboard;
  const unsigned format = clipboard.RegisterFormat(L"Tessaly Question Test");
  ASSERT_NE(format, 0u);

  // Characters from Latin-1, from the CJK range and from beyond the 16-bit range, so that a
  // conversion that narrows or splits any of them shows up.
  const std::wstring text = L"plain \u00e9\u4e2d \U0001F600";
  const std::wstring privateText = L"<question id=\"7\"/>";
  ASSERT_TRUE(clipboard.SetText(ui::CF_UNICODETEXT, text, true));
  // The last argument tells whether the clipboard is emptied first. False adds the private format
  // beside the text just set, which is why both can be read back below.
  ASSERT_TRUE(clipboard.SetText(format, privateText, false));

  EXPECT_TRUE(clipboard.IsTextAvailable());
  EXPECT_TRUE(clipboard.IsFormatAvailable(format));
  std::wstring readText;
  std::wstring readPrivate;
  ASSERT_TRUE(clipboard.ReadText(ui::CF_UNICODETEXT, readText));
  ASSERT_TRUE(clipboard.ReadText(format, readPrivate));
  EXPECT_EQ(readText, text);
  EXPECT_EQ(readPrivate, privateText);

  ASSERT_TRUE(clipboard.SetText(format, L"only", true));
  EXPECT_FALSE(clipboard.IsTextAvailable()) << "emptied first";
  ASSERT_TRUE(clipboard.ReadText(format, readPrivate));
  EXPECT_EQ(readPrivate, L"only");
}

TEST_F(WxUiTest, ClipboardWatchHearsEveryNewContentUntilItsWatchEnds)
{
  ui::CWxClipboardWatch watch;
  int heard = 0;
  const ui::ClipboardWatchId id = watch.Watch([&] { ++heard; });
  ui::CWxClipboard desktop;
  ui::CScopedInstall<ui::IClipboard> install(desktop);
  kmtutils::CClipboard clipboard;
  ASSERT_TRUE(clipboard.SetText(ui::CF_UNICODETEXT, L"first", true));
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return heard >= 1; }, 5s));
  // The count is remembered rather than expected to be 1, so the test still holds when one change
  // is announced more than once.
  const int afterFirst = heard;
  ASSERT_TRUE(clipboard.SetText(ui::CF_UNICODETEXT, L"second", true));
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return heard > afterFirst; }, 5s));

  watch.Unwatch(id);
  const int atEnd = heard;
  ASSERT_TRUE(clipboard.SetText(ui::CF_UNICODETEXT, L"third", true));
  // A condition that never holds keeps the loop running for the full 300 ms, which gives a late
  // notice time to arrive; the false result is expected and ignored.
  ui::testing::PumpUntil([] { return false; }, 300ms);
  EXPECT_EQ(heard, atEnd);
}

TEST_F(WxUiTest, TextMeasurementUsesTheWindowsFixedFont)
{
  ui::CWxTextMetrics metrics;
  ui::CScopedInstall<ui::ITextMetrics> install(metrics);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "measure");
  // Without automatic resizing the label keeps its height of 40 when the larger font is set, and
  // the free height computed below depends on that.
  auto* label = new wxStaticText(frame, wxID_ANY, "Yes/Maybe", wxPoint(0, 0), wxSize(200, 40), wxST_NO_AUTORESIZE);
  label->SetFont(wxFont(wxFontInfo(14).Family(wxFONTFAMILY_TELETYPE)));
  const ui::HWND window = ui::ToHwnd(label);

  const int one = kmtutils::MeasureText(window, L"M");
  ASSERT_GT(one, 0);
  EXPECT_EQ(kmtutils::MeasureText(window, L"MMMMM"), 5 * one) << "a fixed-pitch font";
  // Nine is the number of characters in the label "Yes/Maybe", so the width here comes from the
  // window's own text.
  EXPECT_EQ(kmtutils::GetTextWidth(window, L""), 9 * one);
  const int free = label->GetClientSize().y - metrics.GetFontHeight(window);
  // Five cells match "Maybe", the longer of the two alternatives around the slash. To that come
  // the margin of 3 and the free height twice: with a cell of 8 and a font height of 22 in a
  // client height of 40, free is 18 and the result 40 + 3 + 36 = 79.
  EXPECT_EQ(kmtutils::GetTextFitWidth(window, 3), 5 * one + 3 + 2 * free);
  frame->Destroy();
}

TEST_F(WxUiTest, TimersFireOnTheEventLoopAndPostedTasksRunThere)
{
  ui::CWxTimers timers;
  int once = 0;
  int repeated = 0;
  timers.StartTimer(5ms, false, [&] { ++once; });
  // Declared before the timer starts because the callback captures it by reference. The callback
  // cannot run before the loop is pumped, and by then the id has been assigned.
  ui::TimerId id = 0;
  id = timers.StartTimer(5ms, true, [&] {
    if (++repeated == 3)
      timers.StopTimer(id);
  });
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return repeated == 3 && once == 1; }));
  // Long enough for about ten more ticks of 5 ms, so a timer that survived its stop, or a one-shot
  // that repeats, would change the counts.
  ui::testing::PumpUntil([] { return false; }, 50ms);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 3);

  const std::thread::id uiThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread worker([&] { timers.PostToUiThread([&] { ranOn = std::this_thread::get_id(); }); });
  // The worker has finished before the loop is pumped, so the task must outlast the thread that
  // posted it.
  worker.join();
  // A default thread id stands for no thread, so it serves as the "not run yet" mark.
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return ranOn != std::thread::id(); }));
  EXPECT_EQ(ranOn, uiThread);
}

TEST_F(WxUiTest, TheLayerInstallsEverySeamForItsLifetime)
{
  {
    ui::CWxUiLayer layer;
    EXPECT_NE(ui::GetClipboard(), nullptr);
    EXPECT_NE(ui::GetClipboardWatch(), nullptr);
    EXPECT_NE(ui::GetFileDialogs(), nullptr);
    EXPECT_NE(ui::GetTextMetrics(), nullptr);
    EXPECT_NE(ui::GetTimers(), nullptr);
    EXPECT_NE(ui::GetBeep(), nullptr);
    EXPECT_NE(ui::GetCheckBoxMessageBox(), nullptr);
    EXPECT_NE(ui::GetColourDialog(), nullptr);
    // Install hands back what was installed before. Passing null therefore both reads the message
    // box and removes it, and the layer's destructor has to cope with finding it already gone.
    EXPECT_NE(ui::Install(static_cast<ui::IMessageBox*>(nullptr)), nullptr);
  }
  EXPECT_EQ(ui::GetClipboard(), nullptr);
  EXPECT_EQ(ui::GetClipboardWatch(), nullptr);
  EXPECT_EQ(ui::GetFileDialogs(), nullptr);
  EXPECT_EQ(ui::GetCheckBoxMessageBox(), nullptr);
  EXPECT_EQ(ui::GetColourDialog(), nullptr);
  EXPECT_EQ(ui::GetTextMetrics(), nullptr);
  EXPECT_EQ(ui::GetTimers(), nullptr);
  EXPECT_EQ(ui::GetBeep(), nullptr);
  EXPECT_EQ(ui::Install(static_cast<ui::IMessageBox*>(nullptr)), nullptr);
}

// The first check box below the window, children of children included.
wxCheckBox* FindCheckBox(wxWindow* window)
{
  // Depth first: a child is tested before its own children, and its whole subtree before the next
  // sibling.
  for (wxWindow* child : window->GetChildren()) {
    if (auto* box = dynamic_cast<wxCheckBox*>(child))
      return box;
    if (wxCheckBox* box = FindCheckBox(child))
      return box;
  }
  return nullptr;
}

// Show blocks until the box closes, so the script is armed before the call. It writes to locals of
// the loop body by reference, which stay alive because Show has not returned yet.
TEST_F(WxUiTest, CheckBoxBoxShowsItsCheckBoxAndReportsTheTick)
{
  struct Case {
    bool tick;
    int pressed;
    int button;
  };
  // The third case ticks the box and answers No, which shows that the tick is reported
  // independently of the button. Buttons are looked up by their wx ids, while the answer comes
  // back as the Win32 number, such as 6 for Yes.
  const Case cases[] = {{true, wxID_YES, win32::IDYES}, {false, wxID_NO, win32::IDNO}, {true, wxID_NO, win32::IDNO}};
  ui::CWxCheckBoxMessageBox box;
  for (const Case& c : cases) {
    wxString label;
    bool shown = false;
    ui::testing::WhenOpen([&] {
      wxRichMessageDialog* dialog = nullptr;
      for (wxWindow* window : wxTopLevelWindows) {
        if (auto* rich = dynamic_cast<wxRichMessageDialog*>(window); rich && rich->IsModal())
          dialog = rich;
      }
      ASSERT_NE(dialog, nullptr);
      shown = dialog->IsShownOnScreen();
      wxCheckBox* check = FindCheckBox(dialog);
      wxWindow* button = dialog->FindWindow(c.pressed);
      if (!check || !button) {
        dialog->EndModal(wxID_CANCEL);  // fail the case rather than hang on an open box
        return;
      }
      label = check->GetLabel();
      EXPECT_FALSE(check->GetValue()) << "the box starts unticked";
      check->SetValue(c.tick);
      ui::testing::Click(button);
    });
    const ui::CheckBoxAnswer answer = box.Show(nullptr, L"The folder is not empty.", L"Publish",
                                               L"Do not show this message again",
                                               win32::MB_YESNO | win32::MB_ICONQUESTION);
    EXPECT_TRUE(shown);
    EXPECT_EQ(label, "Do not show this message again");
    EXPECT_EQ(answer.button, c.button);
    EXPECT_EQ(answer.checked, c.tick);
  }
}

TEST(WxMessageBoxStyle, ButtonsIconsAndDefaults)
{
  using namespace win32;
  struct Case {
    unsigned type;
    long style;
  };
  // The default button is given by position, so its wx flag depends on the button set: the second
  // button is No in a yes/no box but Cancel in an OK/cancel box. Retry and abort/retry/ignore sets
  // borrow the yes, no and cancel buttons.
  const Case cases[] = {
      {MB_OK, wxOK | wxICON_NONE},
      {MB_OKCANCEL | MB_ICONWARNING, wxOK | wxCANCEL | wxICON_WARNING},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, wxYES_NO | wxICON_QUESTION | wxNO_DEFAULT},
      {MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON3, wxYES_NO | wxCANCEL | wxICON_ERROR | wxCANCEL_DEFAULT},
      {MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2, wxOK | wxCANCEL | wxICON_INFORMATION | wxCANCEL_DEFAULT},
      {MB_RETRYCANCEL, wxYES_NO | wxICON_NONE},
      {MB_ABORTRETRYIGNORE, wxYES_NO | wxCANCEL | wxICON_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::MessageBoxStyle(c.type), c.style) << std::hex << c.type;
}

TEST(WxFileDialogs, WildcardOfFilters)
{
  // Descriptions and patterns alternate in one string, separated by bars, in the order of the
  // filters.
  EXPECT_EQ(ui::WildcardOf({{L"Quiz files", L"*.quiz"}, {L"All", L"*.*"}}), L"Quiz files|*.quiz|All|*.*");
  EXPECT_EQ(ui::WildcardOf({}), L"");
}

}  // namespace
