#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>
#include <gst/gst.h>
#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/slider.h>

#include <chrono>
#include <string>

#include <shell/question_video_preview_dlg_view.h>
#include <shell/wx_media_backend.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_message_box.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>

#include "wx_test_app.h"

namespace {

using namespace std::chrono_literals;
using ui::testing::PumpUntil;
using ui::testing::WhenOpen;

CQuestionVideoPreviewDlgView* FindPreviewView()
{
  return dynamic_cast<CQuestionVideoPreviewDlgView*>(wxWindow::FindWindowById(kQuestionVideoPreviewDialogId));
}

// Runs the script once the dialog runs its modal loop (its set-up may pump events first).
void WhenModal(std::function<void(CQuestionVideoPreviewDlgView&)> script)
{
  WhenOpen([script] {
    CQuestionVideoPreviewDlgView* view = FindPreviewView();
    if (!view || !view->IsModal())
      WhenModal(script);
    else
      script(*view);
  });
}

std::string BoxTexts(const ui::CFakeMessageBox& boxes)
{
  std::string texts;
  for (const auto& call : boxes.Calls()) texts += std::string(call.text.begin(), call.text.end()) + "\n";
  return texts;
}

class VideoPreviewGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  // A clip of the given seconds, video only (the test machine has no sound device).
  std::filesystem::path MakeClip(const std::string& name, int seconds)
  {
    const auto clip = work.path() / name;
    const int exit = testsupport::RunProgram({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                              "testsrc=duration=" + std::to_string(seconds) + ":size=320x240:rate=25",
                                              "-an", "-c:v", "libx264", "-pix_fmt", "yuv420p", clip.string()});
    EXPECT_EQ(exit, 0);
    return clip;
  }

  testsupport::ScratchFolder work;
  ui::CWxTimers timers;
  ui::CScopedInstall<ui::ITimers> installTimers{timers};
  ui::CFakeMessageBox boxes;
  ui::CScopedMessageBox installBox{boxes};
};

TEST_F(VideoPreviewGui, AClipPlaysLetterboxedAndWaitsAtItsStartWhenItEnds)
{
  const auto clip = MakeClip("clip.mp4", 2);
  WhenModal([&](CQuestionVideoPreviewDlgView& dialog) {
    CQuestionVideoPreviewDlgView* view = &dialog;
    // Whatever happens below, Escape ends the dialog.
    struct Closer {
      wxWindow* view;
      ~Closer() { ui::testing::SendKey(view, WXK_ESCAPE, wxEVT_CHAR_HOOK); }
    } closer{view};
    auto* slider = static_cast<wxSlider*>(view->GetControl(kVideoPreviewSlider));
    wxWindow* play = view->GetControl(kVideoPreviewPlay);
    wxWindow* pause = view->GetControl(kVideoPreviewPause);
    wxWindow* host = view->GetControl(kVideoPreviewHost);
    EXPECT_EQ(view->GetTitle(), "Question Video Preview");
    EXPECT_EQ(play->GetLabel(), "Play");
    EXPECT_EQ(pause->GetLabel(), "Pause");
    EXPECT_EQ(play->GetPosition(), pause->GetPosition());
    EXPECT_EQ(slider->GetMax(), 1000);
    EXPECT_TRUE(pause->IsShown());
    EXPECT_FALSE(play->IsShown());

    // The video sits in the black host at the fitted place.
    const wxWindow* media = host->GetChildren().empty() ? nullptr : host->GetChildren()[0];
    ASSERT_NE(media, nullptr);
    const wxSize hostSize = host->GetClientSize();
    const auto fit = CDirectShowCommon::ComputeVideoRect({hostSize.x, hostSize.y}, {320, 240});
    ASSERT_TRUE(fit);
    EXPECT_EQ(media->GetRect(), wxRect(fit->x, fit->y, fit->width, fit->height));
    EXPECT_TRUE(media->IsShown());
    EXPECT_EQ(host->GetBackgroundColour(), *wxBLACK);

    // The position advances while it plays...
    EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() > 0; }, 10s)) << "the slider never moved";
    // ...and at the end it waits at its start, paused.
    EXPECT_TRUE(PumpUntil([&] { return play->IsShown(); }, 10s)) << "the end never came";
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_FALSE(pause->IsShown());
    // Play starts it again from the beginning.
    ui::testing::Click(play);
    EXPECT_TRUE(pause->IsShown());
    EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() > 0; }, 10s)) << "it did not play again";
    EXPECT_LT(slider->GetValue(), 500) << "the first position after Play is near the end";
  });
  EXPECT_EQ(RunQuestionVideoPreviewDlg(nullptr, clip, work.path(), nullptr), 2);
  EXPECT_TRUE(boxes.Calls().empty()) << BoxTexts(boxes);
}

TEST_F(VideoPreviewGui, AFileThatIsNoVideoOrOutsideTheWorkFolderIsReportedAndTheCloseBoxEnds)
{
  struct Case {
    std::filesystem::path file;
    std::wstring prefix;
  };
  const auto outside = MakeClip("outside.mp4", 1);
  const auto inside = work.write("work/notes.mp4", "these are no video frames");
  const Case cases[] = {
      {outside, L"Play video: render file 0x80070005 "},
      {inside, L"Play video: render file 0x80004005 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    boxes.Clear();
    WhenModal([&](CQuestionVideoPreviewDlgView& view) {
      // With a player, Pause is shown even when nothing opened.
      EXPECT_TRUE(view.GetControl(kVideoPreviewPause)->IsShown());
      view.Close();
    });
    EXPECT_EQ(RunQuestionVideoPreviewDlg(nullptr, c.file, work.path() / "work", nullptr), 2);
    ASSERT_EQ(boxes.Calls().size(), 1u) << BoxTexts(boxes);
    EXPECT_EQ(boxes.Calls()[0].text.rfind(c.prefix, 0), 0u) << BoxTexts(boxes);
    EXPECT_EQ(boxes.Calls()[0].caption, L"Examora");
  }
}

// The way out is there to see: a Close button right of the slider, inside the dialog; Close,
// Escape from any control and the close box each end the dialog with 2.
TEST_F(VideoPreviewGui, CloseEscapeFromAnyControlAndTheCloseBoxEachEndIt)
{
  const auto clip = MakeClip("clip.mp4", 3);
  struct Case {
    const char* way;
    int focus;  // the control Escape is pressed in; 0: none (the close box or Close)
  };
  const Case cases[] = {
      {"Close", 0}, {"Escape", kVideoPreviewPause}, {"Escape", kVideoPreviewSlider}, {"Escape", kVideoPreviewClose},
      {"close box", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + " " + std::to_string(c.focus));
    bool checked = false;
    WhenModal([&](CQuestionVideoPreviewDlgView& view) {
      auto* close = dynamic_cast<wxButton*>(view.GetControl(kVideoPreviewClose));
      wxWindow* slider = view.GetControl(kVideoPreviewSlider);
      wxWindow* play = view.GetControl(kVideoPreviewPlay);
      if (close != nullptr && slider != nullptr) {
        checked = true;
        EXPECT_EQ(close->GetLabel(), "Close");
        EXPECT_TRUE(close->IsShown());
        const wxRect client(wxPoint(0, 0), view.GetClientSize());
        EXPECT_TRUE(client.Contains(close->GetRect()));
        EXPECT_GE(close->GetRect().x, slider->GetRect().GetRight()) << "Close overlaps the slider";
        EXPECT_GE(slider->GetRect().x, play->GetRect().GetRight()) << "the slider overlaps Play";
        EXPECT_EQ(close->GetRect().y, play->GetRect().y);
      }
      if (std::string(c.way) == "Close")
        ui::testing::Click(close);
      else if (std::string(c.way) == "Escape")
        ui::testing::SendKey(view.GetControl(c.focus), WXK_ESCAPE, wxEVT_CHAR_HOOK);
      else
        view.Close();
    });
    EXPECT_EQ(RunQuestionVideoPreviewDlg(nullptr, clip, work.path(), nullptr), 2);
    EXPECT_TRUE(checked) << "the dialog has no Close button";
  }
  EXPECT_TRUE(boxes.Calls().empty()) << BoxTexts(boxes);
}

// What goes wrong while a video plays reaches the author as the engine says it: an error on
// the player's bus (a decoder giving up in the middle of the file) ends the playback with a
// message box, once.
TEST_F(VideoPreviewGui, AnErrorOfTheEngineWhilePlayingIsShownOnce)
{
  const auto clip = MakeClip("clip.mp4", 4);
  CWxMediaBackend* engine = nullptr;
  CQuestionVideoPreviewDlg rules(clip, work.path(), [&](ui::HWND host) {
    auto backend = std::make_unique<CWxMediaBackend>(ui::ToWindow(host));
    engine = backend.get();
    return backend;
  });
  CQuestionVideoPreviewDlgView view(nullptr, rules, nullptr);
  WhenModal([&](CQuestionVideoPreviewDlgView& dialog) {
    ASSERT_NE(engine, nullptr);
    auto* slider = static_cast<wxSlider*>(dialog.GetControl(kVideoPreviewSlider));
    EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() > 0; }, 10s)) << "the clip never played";
    GstElement* pipeline = engine->GetPipeline();
    for (const char* text : {"Could not decode stream.", "Internal data stream error."}) {
      GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, text);
      gst_element_post_message(pipeline, gst_message_new_error(GST_OBJECT(pipeline), error, "test"));
      g_error_free(error);
    }
    EXPECT_TRUE(PumpUntil([&] { return !boxes.Calls().empty(); }, 10s)) << "no message";
    PumpUntil([] { return false; }, 300ms);
    dialog.Close();
  });
  EXPECT_EQ(view.ShowModal(), 2);
  ASSERT_EQ(boxes.Calls().size(), 1u) << BoxTexts(boxes);
  EXPECT_EQ(boxes.Calls()[0].text, L"Video recorder event: error abort 0x80004005 Could not decode stream.");
  EXPECT_EQ(boxes.Calls()[0].caption, L"Examora");
}

// The keyboard starts on the button that is shown (Pause while the video plays), not on the
// hidden Play the toolkit would pick as the first control: a key pressed in the dialog then
// reaches it, and Escape closes it, also after a file that could not be played.
TEST_F(VideoPreviewGui, TheKeyboardStartsOnTheShownButtonSoEscapeClosesIt)
{
  const auto clip = MakeClip("clip.mp4", 3);
  const auto notes = work.write("notes.mp4", "these are no video frames");
  for (const auto& file : {clip, notes}) {
    SCOPED_TRACE(file.string());
    std::string focused = "nothing";
    bool escapeClosed = false;
    WhenModal([&](CQuestionVideoPreviewDlgView& view) {
      PumpUntil([] { return false; }, 300ms);
      auto* window = GTK_WINDOW(view.GetHandle());
      GtkWidget* focus = gtk_window_get_focus(window);
      for (const auto& [id, name] : {std::pair{kVideoPreviewPause, "Pause"}, std::pair{kVideoPreviewPlay, "Play"},
                                     std::pair{kVideoPreviewClose, "Close"}, std::pair{kVideoPreviewSlider, "slider"}})
        if (focus != nullptr && focus == static_cast<GtkWidget*>(view.GetControl(id)->GetHandle())) focused = name;
      // Escape as the toolkit delivers a key: to the widget that has the keyboard.
      GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
      event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(focus != nullptr ? focus : GTK_WIDGET(window))));
      event->key.keyval = GDK_KEY_Escape;
      event->key.send_event = TRUE;
      gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
      gtk_main_do_event(event);
      gdk_event_free(event);
      escapeClosed = PumpUntil([&] { return !view.IsModal(); }, 2s);
      if (!escapeClosed) view.Close();
    });
    EXPECT_EQ(RunQuestionVideoPreviewDlg(nullptr, file, work.path(), nullptr), 2);
    EXPECT_EQ(focused, "Pause") << "the keyboard is elsewhere";
    EXPECT_TRUE(escapeClosed) << "Escape did not close the dialog";
  }
}

}  // namespace
