// The main frame's view on the desktop: the editor window fills it, follows its size, and hears
// of text that another window puts on the desktop clipboard.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/frame.h>

#include <kmtutils/encoding.h>
#include <libLumbrel/core.h>
#include <ui/wx_ui.h>

#include "editor/edit_quiz_wnd.h"
#include "editor/wx_child_view.h"
#include "staged_editor.h"
#include "wx_test_app.h"

namespace {

using namespace std::chrono_literals;

// Runs the whole chain on a real display: frame, child view, editor window, page and desktop
// clipboard. StartToolkit comes first because the windows below cannot be made without a display.
TEST(ChildViewGui, TheEditorFillsTheViewAndHearsOfTheDesktopClipboard)
{
  ASSERT_TRUE(ui::testing::StartToolkit()) << "no display";
  editor_test::CStagedEditor staged;
  ui::CWxUiLayer layer;
  libLumbrel::CCore core;
  CEditWndInfo info;

  auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(40, 40), wxSize(900, 700));
  {
    // The view lives in a scope of its own, so it is released before the frame is destroyed below.
    const std::shared_ptr<CChildViewFree> view = CreateWxChildView(TESSALY_STAGE_HOST);
    ASSERT_TRUE(view->CreateWindow(ui::ToHwnd(frame)));
    frame->Show();
    // The condition is false throughout, so this simply handles events for 100 ms and lets the
    // frame take its size.
    ui::testing::PumpUntil([] { return false; }, 100ms);
    mainframe::EditorStartContext context;
    context.settings = &staged.settings;
    context.info = &info;
    context.core = &core;
    view->CreateEditor(context);
    ASSERT_EQ(info.GetResult(), 1);
    const std::shared_ptr<CEditQuizWnd> editor = view->GetEditor();
    ASSERT_TRUE(editor);
    auto& window = static_cast<CWxChildViewWindow&>(view->Window());
    wxPanel* panel = window.GetPanel();
    wxPanel* editorPanel = window.GetEditorView()->GetPanel();
    // The editor fills the view from the start, before any resize.
    EXPECT_EQ(editorPanel->GetSize(), panel->GetClientSize());

    frame->SetClientSize(1000, 760);
    // The frame was made 900 wide, so a view wider than 900 proves that the new size arrived.
    // Equal sizes alone would already hold before the resize.
    const bool followed = ui::testing::PumpUntil(
        [&] { return panel->GetClientSize().GetWidth() > 900 && editorPanel->GetSize() == panel->GetClientSize(); }, 5s);
    EXPECT_TRUE(followed) << "view " << panel->GetClientSize().GetWidth() << " editor "
                          << editorPanel->GetSize().GetWidth();
    EXPECT_EQ(editorPanel->GetPosition(), wxPoint(0, 0));

    // The movie has started once the quick start is asked for; then a quiz is opened.
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return !editor->IsTimerArmed(kTimerQuickStart) &&
                                                    editor_test::CStagedEditor::Recorded(*editor->GetPlayer())
                                                            .find(L"ChangeWorkDirectory") != std::wstring::npos; },
                                       60s))
        << "the movie never reported its start";
    editor->CreateNewQuiz(true);
    // Counts how often the page was told of text on the clipboard, by stepping through the
    // recorded calls one match at a time.
    const auto told = [&] {
      const std::wstring recorded = editor_test::CStagedEditor::Recorded(*editor->GetPlayer());
      std::size_t count = 0;
      for (std::size_t at = recorded.find(L"ClipboardContentTypeChanged text"); at != std::wstring::npos;
           at = recorded.find(L"ClipboardContentTypeChanged text", at + 1))
        ++count;
      return count;
    };
    // The clipboard may have held text already, so the test waits for the count to grow past this
    // number and not for a first report.
    const std::size_t before = told();

    // Another owner puts text on the desktop clipboard.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "from elsewhere", -1);
    EXPECT_TRUE(ui::testing::PumpUntil([&] { return told() > before; }, 10s))
        << kmtutils::WStringToUtf8(editor_test::CStagedEditor::Recorded(*editor->GetPlayer()));

    view->DestroyWindow();
    // Destroying the view's window also lets go of the editor window.
    EXPECT_EQ(view->GetEditQuizWnd(), nullptr);
  }
  frame->Destroy();
  // The toolkit deletes a frame later, from its event loop, so the loop gets a moment to do it.
  ui::testing::PumpUntil([] { return false; }, 50ms);
}

}  // namespace
