/*
 * Opens the properties dialog modally and works it the way a user would, checking the box, the
 * texts and the result. Since DoModal blocks, each script is handed to WhenOpen beforehand and
 * must end the dialog itself. What it sees is stored in an Outcome and compared after the dialog
 * has closed.
 */
#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <map>

#include <shell/properties_dialog.h>
#include <win32/constants.h>

#include "wx_test_app.h"
#include "map_translator.h"

namespace {

using ui::testing::Click;
using ui::testing::WhenOpen;

// Null when no such window is open; the scripts then leave without touching anything.
CPropertiesDialogView* FindView()
{
  return dynamic_cast<CPropertiesDialogView*>(wxWindow::FindWindowById(CPropertiesDialog::kDialogId));
}

class OptionsDialogGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
  CMapTranslator translator{{{L"IDS_QUIZ_PROPERTIES_TITLE", L"Optionen"},
                                             {L"IDS_QUIZ_PROPERTIES_MAKE_BACKUPS", L"Sicherungskopien anlegen"}}};
};

// What the box shows when the dialog opens, and the dialog's answer after the script.
struct Outcome {
  bool shownTicked = false;
  wxString caption;
  wxString boxText;
  int result = 0;
};

// Runs the dialog once, flipping the box if asked, and leaves through the given button.
Outcome RunDialog(CPropertiesDialog& dialog, bool tick, int closeButton)
{
  Outcome run;
  WhenOpen([&] {
    CPropertiesDialogView* view = FindView();
    if (!view) return;
    wxCheckBox* box = view->GetCheckBox();
    run.shownTicked = box->GetValue();
    run.caption = view->GetTitle();
    run.boxText = box->GetLabel();
    if (tick) {
      // SetValue changes the box without sending an event, so the click's event is built and sent
      // by hand; otherwise the dialog would not hear of the change.
      box->SetValue(!box->GetValue());
      wxCommandEvent toggled(wxEVT_CHECKBOX, CPropertiesDialog::kMakeBackupsId);
      toggled.SetEventObject(box);
      toggled.SetInt(box->GetValue());
      box->GetEventHandler()->ProcessEvent(toggled);
    }
    Click(view->FindWindow(closeButton));
  });
  run.result = dialog.DoModal(nullptr);
  return run;
}

TEST_F(OptionsDialogGui, TheBoxShowsTheStateAndOkReturnsTheNewOne)
{
  struct Case {
    int initial;
    bool tick;
    int button;
    bool shownTicked;
    int result;
    int state;
  };
  // In the last row the box goes from 0 to 1 and Cancel follows: checkState is still 1, so only
  // the result tells the caller to ignore it.
  const Case cases[] = {
      {0, true, wxID_OK, false, win32::IDOK, 1},
      {1, true, wxID_OK, true, win32::IDOK, 0},
      {1, false, wxID_OK, true, win32::IDOK, 1},
      {0, true, wxID_CANCEL, false, win32::IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    CPropertiesDialog dialog(&translator);
    dialog.checkState = c.initial;
    const Outcome run = RunDialog(dialog, c.tick, c.button);
    SCOPED_TRACE(testing::Message() << "initial " << c.initial << " button " << c.button);
    EXPECT_EQ(run.shownTicked, c.shownTicked);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(dialog.checkState, c.state);
  }
}

TEST_F(OptionsDialogGui, CaptionAndBoxAreTranslatedAndEscapeCancels)
{
  CPropertiesDialog dialog(&translator);
  Outcome run;
  WhenOpen([&] {
    CPropertiesDialogView* view = FindView();
    if (!view) return;
    run.caption = view->GetTitle();
    run.boxText = view->GetCheckBox()->GetLabel();
    // The key goes in as a char hook event, the stage at which wx dialogs handle Escape.
    ui::testing::SendKey(view, WXK_ESCAPE, wxEVT_CHAR_HOOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), win32::IDCANCEL);
  EXPECT_EQ(run.caption, "Optionen");
  EXPECT_EQ(run.boxText, "Sicherungskopien anlegen");
}

}  // namespace
