// The General page in a real dialog: what this edition shows, the digit box refusing a
// letter, the tags hint and the colour chooser reached through the toolkit's seam.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <publish/publish_general.h>
#include <publish/publish_general_view.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/beep.h>
#include <kmtutils/clipboard.h>
#include <ui/colour_dialog.h>
#include <ui/fake_clipboard.h>
#include <ui/fake_message_box.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>

#include "wx_test_app.h"

namespace {

using namespace publish;

// A typed character, as the toolkit delivers it to the box.
void TypeChar(wxWindow* box, wchar_t ch)
{
  // Both the key code and the Unicode field carry the character, so a handler may read either.
  // ProcessWindowEvent runs the handlers before it returns, so the result can be checked on the
  // next line.
  wxKeyEvent key(wxEVT_CHAR);
  key.m_keyCode = int(ch);
  key.m_uniChar = ch;
  key.SetEventObject(box);
  box->ProcessWindowEvent(key);
}

// The desktop's colour chooser runs its own modal loop outside wx's list of windows: the
// window holding the modal grab is answered as a click on one of its buttons would, through
// the toolkit below wx (already loaded by the process). False when no chooser is open.
bool AnswerOpenChooser(bool ok)
{
  using Current = void* (*)();
  using Respond = void (*)(void*, int);
  // Looking the functions up by name among the libraries already loaded spares the test GTK's
  // headers. A name that is not found gives null, and the answer is then false instead of a crash.
  const auto current = reinterpret_cast<Current>(dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
  const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  if (current == nullptr || respond == nullptr) return false;
  void* chooser = current();
  if (chooser == nullptr) return false;
  respond(chooser, ok ? -5 : -6);  // OK, Cancel
  return true;
}

// Delivers only the focus event. The real keyboard focus does not move, so the outcome does not
// depend on the desktop's window manager.
void SendFocus(wxWindow* box, wxEventType type)
{
  wxFocusEvent event(type, box->GetId());
  event.SetEventObject(box);
  box->ProcessWindowEvent(event);
}

// The fixture relies on member order: the scratch hives, folder and HOME are in place before the
// settings and the controller built on them. The dialog and page come last, in the constructor's
// body, when every member exists.
class GeneralPageGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  GeneralPageGui()
  {
    // Set before the page is made, so the width box starts at the 640 that the refusal tests
    // expect to find again.
    settings_.GetOutputSettings().SetMovieWidth(640);
    dialog_ = new wxDialog(nullptr, wxID_ANY, "Publish");
    page_ = new CPublishGeneralFree(dialog_, controller_, nullptr);
    page_->InitializePage();
    dialog_->SetClientSize(page_->GetSize());
    // IsShownOnScreen is true only when a window and all its parents are shown, so the visibility
    // checks need the dialog itself on screen.
    dialog_->Show();
  }
  ~GeneralPageGui() override { dialog_->Destroy(); }

  wxWindow* Control(int id) { return page_->GetControlWindow(id); }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder scratch_;
  // Takes its path from scratch_, so it must stay declared after it.
  testsupport::EnvironmentGuard home_{"HOME", (scratch_.path() / "home").c_str()};
  ui::CFakeMessageBox box_;
  // Each fake is declared before its installer. Members are destroyed in reverse order, so the
  // installer goes first, while the fake it refers to still exists.
  ui::CScopedMessageBox installedBox_{box_};
  ui::CFakeBeep beep_;
  ui::CScopedInstall<ui::IBeep> installedBeep_{beep_};
  CSettingsStandaloneFree settings_;
  CPublishControllerGeneralFree controller_{settings_};
  wxDialog* dialog_ = nullptr;
  CPublishGeneralFree* page_ = nullptr;
};

TEST_F(GeneralPageGui, FreePageShowsNoWebTypeAndNoOutputOption)
{
  EXPECT_EQ(page_->GetTemplateId(), 20061);
  for (int destination = 0; destination <= 3; ++destination) {
    SCOPED_TRACE(destination);
    // The type is written straight into the settings, so the controller must refresh before the
    // controls are read.
    settings_.GetDestinationSettings().SetDestinationType(destination);
    controller_.Refresh();
    for (int id : {kGeneralMyComputer, kGeneralFtpRadio, kGeneralMailRadio, kGeneralGenerateHtml, kGeneralHtml,
                   kGeneralXhtml, kGeneralGenerateExe, kGeneralZipFiles, kGeneralWidth, kGeneralHeight,
                   kGeneralFrameRate, kGeneralAutoSize, kGeneralFlashVersion}) {
      // The controls must exist although they are hidden: other tests here work the width and
      // frame rate boxes. IsShown reads the control's own flag, so a hidden parent alone would not
      // satisfy the next check.
      ASSERT_NE(Control(id), nullptr) << id;
      EXPECT_FALSE(Control(id)->IsShown()) << id;
    }
    // Types 0 and 2 show the swatch and the folder list. Type 1 swaps the folder list for the tags
    // box and disables the file name; type 3 swaps the swatch for the correct-answers control.
    EXPECT_EQ(Control(kGeneralSwatch)->IsShownOnScreen(), destination != 3);
    EXPECT_EQ(Control(kGeneralCorrectAnswers)->IsShownOnScreen(), destination == 3);
    EXPECT_EQ(Control(kGeneralFolderCombo)->IsShownOnScreen(), destination != 1);
    EXPECT_EQ(Control(kGeneralTags)->IsShownOnScreen(), destination == 1);
    EXPECT_EQ(Control(kGeneralFileName)->IsEnabled(), destination != 1);
  }
}

TEST_F(GeneralPageGui, WidthBoxRefusesALetterWithABeep)
{
  auto* width = dynamic_cast<CFilterEdit*>(Control(kGeneralWidth));
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->GetValue(), "640");
  width->SetFocus();
  width->SetInsertionPointEnd();
  // The letter must leave the text alone and beep once. The counter is never reset, so the refused
  // text further down brings it to 2.
  TypeChar(width, L'a');
  EXPECT_EQ(width->GetValue(), "640");
  EXPECT_EQ(beep_.Count(), 1);
  // A text set with a letter is refused the same way; digits go in and reach the settings.
  EXPECT_FALSE(width->SetFilteredText("12a"));
  EXPECT_EQ(width->GetValue(), "640");
  EXPECT_EQ(beep_.Count(), 2);
  EXPECT_TRUE(width->SetFilteredText("800"));
  EXPECT_EQ(settings_.GetOutputSettings().GetMovieWidth(), 800);
  // An empty box counts as accepted text and stores 0; the earlier 800 is not kept.
  EXPECT_TRUE(width->SetFilteredText(""));
  EXPECT_EQ(settings_.GetOutputSettings().GetMovieWidth(), 0);
}

TEST_F(GeneralPageGui, PasteWithALetterRestoresTheWidth)
{
  ui::CFakeClipboard clipboard;
  // From here to the end of the test the fake stands in for the desktop's clipboard, so the user's
  // own clipboard is not touched.
  ui::CScopedInstall<ui::IClipboard> installed(clipboard);
  auto* width = dynamic_cast<CFilterEdit*>(Control(kGeneralWidth));
  ASSERT_NE(width, nullptr);
  const auto paste = [&](const std::wstring& text) {
    kmtutils::CClipboard writer;
    ASSERT_TRUE(writer.SetText(ui::CF_UNICODETEXT, text, true));
    wxClipboardTextEvent event(wxEVT_TEXT_PASTE, width->GetId());
    event.SetEventObject(width);
    width->ProcessWindowEvent(event);
  };
  // In wx the pair -1, -1 selects the whole text, so an accepted paste replaces 640 and is not
  // inserted into it.
  width->SetSelection(-1, -1);
  paste(L"12a");
  EXPECT_EQ(width->GetValue(), "640");
  // A refused paste puts the old text back with the caret at the start.
  EXPECT_EQ(width->GetInsertionPoint(), 0);
  EXPECT_EQ(beep_.Count(), 1);
  EXPECT_EQ(settings_.GetOutputSettings().GetMovieWidth(), 640);
  // The selection is made again because the refusal left the caret at 0; without it, 1024 would go
  // in front of 640.
  width->SetSelection(-1, -1);
  paste(L"1024");
  EXPECT_EQ(width->GetValue(), "1024");
  EXPECT_EQ(settings_.GetOutputSettings().GetMovieWidth(), 1024);
  // Still the one beep of the refused paste: an accepted one is silent.
  EXPECT_EQ(beep_.Count(), 1);
}

TEST_F(GeneralPageGui, EnterAndEscapeInADigitBoxTellThePage)
{
  std::vector<int> codes;
  // Bound on the page, not on the box, so the test also covers the event's way from the box to its
  // parent. The id tells which box sent it.
  page_->Bind(EVT_FILTER_EDIT_KEY, [&](wxCommandEvent& event) {
    EXPECT_EQ(event.GetId(), kGeneralFrameRate);
    codes.push_back(event.GetInt());
  });
  // Tab is sent as well and must add no code, which leaves two entries in the order the keys were
  // sent.
  for (const int key : {WXK_RETURN, WXK_ESCAPE, WXK_TAB}) ui::testing::SendKey(Control(kGeneralFrameRate), key, wxEVT_KEY_DOWN);
  EXPECT_EQ(codes, (std::vector<int>{int(kFilterEditEnter), int(kFilterEditEscape)}));
}

TEST_F(GeneralPageGui, FileNameBoxDropsForbiddenCharacters)
{
  auto* name = dynamic_cast<wxTextCtrl*>(Control(kGeneralFileName));
  ASSERT_NE(name, nullptr);
  // ChangeValue, unlike SetValue, sends no text event, so this preparation does not run the page's
  // change handler.
  name->ChangeValue("quiz");
  name->SetInsertionPointEnd();
  for (const wchar_t ch : std::wstring(L"<>|?*\\/:\"")) TypeChar(name, ch);
  EXPECT_EQ(name->GetValue(), "quiz");
  // The page shows a stored name only as a valid file name, and stores what it shows.
  page_->SetFileName(L"a/b:c");
  // The exact replacement name is left open. What counts is that box and settings agree and that
  // neither separator is left.
  EXPECT_EQ(ui::FromWx(name->GetValue()), settings_.GetQuizSpecificSettings().GetFileName());
  EXPECT_EQ(name->GetValue().find_first_of("/:"), wxString::npos);
}

TEST_F(GeneralPageGui, TagsHintIsGreyAndNeverStored)
{
  settings_.GetDestinationSettings().SetDestinationType(1);
  controller_.Refresh();
  auto* tags = dynamic_cast<wxTextCtrl*>(Control(kGeneralTags));
  ASSERT_NE(tags, nullptr);
  // The translator must be in place before SetTags, which puts the translated hint into the box.
  libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml"));
  const wxString hint = ui::ToWx(libi18n::TranslateString(L"IDC_TYPE_TAGS_TVO"));
  EXPECT_EQ(hint, "Type tags, separated by commas");
  page_->SetTags(L"");
  EXPECT_EQ(tags->GetValue(), hint);
  EXPECT_EQ(tags->GetForegroundColour(), wxColour(0x90, 0x90, 0x90));
  // The hint is ordinary text in the box, so it has to go when the focus arrives and come back
  // when the box is left empty. The stored tags stay empty throughout.
  SendFocus(tags, wxEVT_SET_FOCUS);
  EXPECT_EQ(tags->GetValue(), "");
  SendFocus(tags, wxEVT_KILL_FOCUS);
  EXPECT_EQ(tags->GetValue(), hint);
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetTags(), L"");
  SendFocus(tags, wxEVT_SET_FOCUS);
  // SetValue sends the text event, as typing would. The tags are then stored and the grey of the
  // hint must be gone.
  tags->SetValue("cells");
  SendFocus(tags, wxEVT_KILL_FOCUS);
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetTags(), L"cells");
  EXPECT_NE(tags->GetForegroundColour(), wxColour(0x90, 0x90, 0x90));
  // The translator is global to the process, so it is removed again for the tests that follow.
  libi18n::SetGlobalTranslator({});
}

TEST_F(GeneralPageGui, SwatchOpensTheToolkitColourChooser)
{
  ui::CWxColourDialog chooser;
  ui::CScopedInstall<ui::IColourDialog> installed(chooser);
  // The three bytes differ, so a red and blue swap made in only one direction would show in the
  // final comparison.
  settings_.GetOutputSettings().SetBackgroundColor(0x336699);
  bool opened = false;
  for (const int pressed : {wxID_CANCEL, wxID_OK}) {
    // Set up before the click, because the click does not return until the chooser's modal loop
    // has ended.
    ui::testing::WhenOpen([&] { opened = AnswerOpenChooser(pressed == wxID_OK); });
    wxMouseEvent click(wxEVT_LEFT_UP);
    click.SetEventObject(Control(kGeneralSwatch));
    Control(kGeneralSwatch)->ProcessWindowEvent(click);
    EXPECT_TRUE(opened);
    // Cleared so that the OK round cannot pass on the Cancel round's result.
    opened = false;
  }
  // Chosen unchanged with OK: the stored colour is the one the chooser started on.
  EXPECT_EQ(settings_.GetOutputSettings().GetBackgroundColor(), 0x336699u);
}

}  // namespace
