/*
 * Checks the translation of dialogs at three levels. The walk over a window tree is tested with a
 * map as the translator, the order of translation and initialisation with a small dialog class,
 * and CTranslator with a language file loaded into the global translator. Fake windows keep their
 * text in memory and count how often it is set.
 */
#include "pyxtal_commons/dlg_translator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libi18n/global_translator.h"
#include "libi18n/message_translator.h"
#include "testsupport/scratch_folder.h"

namespace {

using namespace pyxtal_commons;

// Looks texts up by exact match in the map given at construction. A text it lacks translates to an
// empty string, so callers have to ask HasTranslation first.
class CMapTranslator : public IDlgTranslator {
public:
  explicit CMapTranslator(std::map<std::wstring, std::wstring> texts) : texts_(std::move(texts)) {}
  bool HasTranslation(const std::wstring& text) const override { return texts_.count(text) != 0; }
  std::wstring Translate(const std::wstring& text) const override
  {
    const auto found = texts_.find(text);
    return found == texts_.end() ? std::wstring() : found->second;
  }

private:
  std::map<std::wstring, std::wstring> texts_;
};

// A window tree in memory. The writes counter reveals a text that was set again to the same value,
// which comparing the texts would miss.
struct FakeWindow : ITranslatableWindow {
  explicit FakeWindow(std::wstring t) : text(std::move(t)) {}
  std::wstring GetText() const override { return text; }
  void SetText(const std::wstring& t) override
  {
    text = t;
    ++writes;
  }
  std::size_t GetChildCount() const override { return children.size(); }
  ITranslatableWindow& GetChild(std::size_t index) override { return *children.at(index); }
  FakeWindow& Add(const std::wstring& t)
  {
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    children.push_back(std::make_unique<FakeWindow>(t));
    return *children.back();
  }
  std::wstring text;
  int writes = 0;
  std::vector<std::unique_ptr<FakeWindow>> children;
};

TEST(TranslateDialog, ReplacesEveryTextWithATranslationAtAnyDepth)
{
  // The entry for the empty text is there on purpose: HasTranslation is true for it, so only the
  // walk's own test for emptiness keeps blank windows blank.
  const CMapTranslator translator(
      {{L"Preferences", L"Einstellungen"}, {L"Save", L"Speichern"}, {L"Cancel", L"Abbrechen"}, {L"", L"never"}});
  struct Case {
    const char* name;
    const IDlgTranslator* translator;
    std::vector<std::wstring> expected;  // caption, button, group, nested, untranslated, empty
  };
  const Case cases[] = {
      {"translated", &translator, {L"Einstellungen", L"Speichern", L"Abbrechen", L"Speichern", L"Keep me", L""}},
      {"no translator", nullptr, {L"Preferences", L"Save", L"Cancel", L"Save", L"Keep me", L""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tree is Preferences with the children Save, Cancel and an empty one; Cancel in turn
    // holds Save and Keep me. Save thus occurs at two depths and has to be translated at both.
    FakeWindow dialog(L"Preferences");
    dialog.Add(L"Save");
    FakeWindow& group = dialog.Add(L"Cancel");
    group.Add(L"Save");
    FakeWindow& untranslated = group.Add(L"Keep me");
    FakeWindow& empty = dialog.Add(L"");
    TranslateDialog(c.translator, dialog);
    EXPECT_EQ((std::vector<std::wstring>{dialog.text, dialog.children[0]->text, group.text, group.children[0]->text,
                                         untranslated.text, empty.text}),
              c.expected);
    // Texts without a translation are never rewritten.
    EXPECT_EQ(untranslated.writes, 0);
    EXPECT_EQ(empty.writes, 0);
  }
}

TEST(TranslateDialog, TranslatesBeforeTheDialogsOwnInitialisation)
{
  const CMapTranslator translator(std::map<std::wstring, std::wstring>{{L"Checking for updates", L"Suche"}});
  // Joins both bases in one class: the first translates and then initialises, the second passes
  // activation on as a request for focus.
  struct Dialog : CAutoTranslateDlgCommon, CAlwaysActivatedWindow {
    using CAutoTranslateDlgCommon::CAutoTranslateDlgCommon;
    void Open(ITranslatableWindow& window) { InitTranslatedDialog(window); }
    // Keeps the text as it was when initialisation ran, which tells whether the translation had
    // already happened.
    void OnInitDialog() override { seenAtInit = window->text; }
    void FocusDialog() override { ++focused; }
    FakeWindow* window = nullptr;
    std::wstring seenAtInit;
    int focused = 0;
  };
  FakeWindow window(L"Checking for updates");
  Dialog dialog(&translator);
  // Set before Open, because OnInitDialog reads the text through this pointer.
  dialog.window = &window;
  dialog.Open(window);
  EXPECT_EQ(dialog.seenAtInit, L"Suche");
  EXPECT_EQ(dialog.TranslateText(L"Checking for updates"), L"Suche");
  // A text without a translation comes back unchanged, not empty.
  EXPECT_EQ(dialog.TranslateText(L"Other"), L"Other");

  // Activation and deactivation of the application alike give the dialog the focus.
  dialog.OnActivateApp(true);
  dialog.OnActivateApp(false);
  EXPECT_EQ(dialog.focused, 2);
}

TEST(TranslateDialog, TheProgramsTranslatorReadsTheLanguageFile)
{
  testsupport::ScratchFolder folder;
  const auto path =
      folder.write("language.xml", "<language><messages><message id=\"Save\">Sichern</message></messages></language>");
  // Created before any translator is installed: it keeps no texts itself, so the same object gives
  // other answers once the global translator is set.
  const CTranslator translator;
  EXPECT_FALSE(translator.HasTranslation(L"Save"));  // nothing installed yet
  libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(path.wstring()));
  EXPECT_TRUE(translator.HasTranslation(L"Save"));
  EXPECT_EQ(translator.Translate(L"Save"), L"Sichern");
  // The file holds a single message, so other texts still count as untranslated.
  EXPECT_FALSE(translator.HasTranslation(L"Cancel"));
  // The translator is global to the process, so it is removed again to keep it from reaching tests
  // that run later.
  libi18n::SetGlobalTranslator(nullptr);
}

}  // namespace
