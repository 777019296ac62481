/*
 * Checks on real windows that a dialog's texts are translated once, and before its own
 * initialisation code runs. CTestDlg copies its title and a nested label in OnInitDialog, and the
 * test compares these copies, since the texts after showing would not tell the order.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <map>
#include <string>

#include "pyxtal_commons/auto_translate_dlg.h"
#include "wx_test_app.h"

namespace {

using namespace pyxtal_commons;

class CMapTranslator : public IDlgTranslator {
public:
  bool HasTranslation(const std::wstring& text) const override { return texts.count(text) != 0; }
  // Throws for a text that is not in the map, so a caller that forgets to ask HasTranslation first
  // makes the test fail.
  std::wstring Translate(const std::wstring& text) const override { return texts.at(text); }
  std::map<std::wstring, std::wstring> texts{
      {L"Preferences", L"Einstellungen"}, {L"Save", L"Speichern"}, {L"Automatically:", L"Automatisch:"}};
};

class CTestDlg : public CAutoTranslateDlg {
public:
  explicit CTestDlg(const IDlgTranslator* translator) : CAutoTranslateDlg(nullptr, wxID_ANY, "Preferences", translator)
  {
    save = new wxButton(this, wxID_OK, "Save");
    auto* panel = new wxPanel(this);
    label = new wxStaticText(panel, wxID_ANY, "Automatically:");
    // Not in the translator's map, so this label must come through unchanged.
    other = new wxStaticText(panel, wxID_ANY, "Untranslated");
  }
  void OnInitDialog() override
  {
    ++inits;
    seenCaption = GetTitle().ToStdWstring();
    seenLabel = label->GetLabel().ToStdWstring();
  }
  wxButton* save;
  wxStaticText* label;
  wxStaticText* other;
  int inits = 0;
  std::wstring seenCaption;
  std::wstring seenLabel;
};

TEST(AutoTranslateGui, TextsAreTranslatedBeforeTheDialogsOwnInitialisation)
{
  ASSERT_TRUE(ui::testing::StartToolkit()) << "no display";
  const CMapTranslator translator;
  auto* dialog = new CTestDlg(&translator);
  dialog->Show();
  dialog->Hide();
  // The second showing brings a second init event, which must neither translate nor call
  // OnInitDialog again.
  dialog->Show();
  EXPECT_EQ(dialog->inits, 1) << "translated once, however often it shows";
  EXPECT_EQ(dialog->seenCaption, L"Einstellungen");
  EXPECT_EQ(dialog->seenLabel, L"Automatisch:") << "a child of a child";
  EXPECT_EQ(dialog->save->GetLabel(), "Speichern");
  EXPECT_EQ(dialog->other->GetLabel(), "Untranslated");
  dialog->Destroy();

  // Without a translator the English texts stay.
  auto* plain = new CTestDlg(nullptr);
  plain->Show();
  EXPECT_EQ(plain->seenCaption, L"Preferences");
  EXPECT_EQ(plain->save->GetLabel(), "Save");
  plain->Destroy();
  // Destroy only marks a top-level window for deletion. The condition never comes true, so events
  // run for the whole 50 ms and both dialogs can go while the translator still exists.
  ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
}

}  // namespace
