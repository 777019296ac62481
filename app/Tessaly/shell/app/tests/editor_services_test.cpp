// What the editor window asks of the application: its dialogs and the recent-file list, and
// the recent entries that come back to the editor through the document template.
#include <gtest/gtest.h>

#include <shell/quick_start_dlg.h>

#include "app_fixture.h"
#include "shell_app/quiz_doc_template.h"

namespace {

using shell_app_test::CFakeDialogs;

TEST(EditorServices, EachRequestOpensItsDialog)
{
  CFakeDialogs dialogs;
  std::vector<std::vector<std::wstring>> recent;
  shell_app::CEditorServices services(
      dialogs, [] { return std::wstring(L"/work/q1"); },
      [&](const std::vector<std::wstring>& paths) { recent.push_back(paths); });
  struct Row {
    const char* name;
    std::function<void()> request;
    std::wstring dialog;
  };
  const Row rows[] = {
      {"preview", [&] { services.ShowPreview(nullptr, L"Quiz Preview", L"/i/player.swf", L"/work/q1/preview.xml"); },
       L"Preview(/i/player.swf,/work/q1/preview.xml,Quiz Preview,/work/q1)"},
      {"video preview", [&] { services.ShowVideoPreview(nullptr, L"/work/q1/clip.mp4"); },
       L"VideoPreview(/work/q1/clip.mp4,/work/q1)"},
      {"about", [&] { services.ShowAboutDialog(nullptr); }, L"About"},
      {"quick start", [&] { services.ShowQuickStart(nullptr, {L"A", L"B", L"C"}, DialogRect{10, 20, 300, 400}); },
       L"QuickStart(3 keys at 10,20)"},
      {"quick start prepared", [&] { services.PrepareQuickStart(nullptr, {L"A", L"B"}); },
       L"PrepareQuickStart(2 keys)"},
      {"quick start closed", [&] { services.CloseQuickStart(); }, L"CloseQuickStart"},
      {"quick start centred", [&] { services.CentreQuickStart(DialogRect{5, 6, 7, 8}); }, L"CentreQuickStart(5,6)"},
  };
  for (const Row& row : rows) {
    dialogs.calls.clear();
    row.request();
    EXPECT_EQ(dialogs.calls, std::vector<std::wstring>{row.dialog}) << row.name;
  }
  services.AddToRecentFiles(L"/q/a.quiz");
  EXPECT_EQ(recent, std::vector<std::vector<std::wstring>>{{L"/q/a.quiz"}});
}

// The wait cursor nests as the editor asks for it, an end without a begin changes nothing,
// and the cursor never stays busy once the services are gone.
TEST(EditorServices, TheWaitCursorStaysBalanced)
{
  struct Case {
    const char* name;
    std::vector<bool> requests;
    std::vector<int> depths;  // the program's cursor depth after each request
    int left;                 // once the services are gone
  };
  const Case cases[] = {
      {"on then off", {true, false}, {1, 0}, 0},
      {"nested", {true, true, false, false}, {1, 2, 1, 0}, 0},
      {"stray ends", {false, true, false, false}, {0, 1, 0, 0}, 0},
      {"left busy", {true, true, false}, {1, 2, 1}, 0},
  };
  for (const Case& c : cases) {
    CFakeDialogs dialogs;
    std::vector<int> depths;
    {
      shell_app::CEditorServices services(dialogs, {}, {});
      for (const bool busy : c.requests) {
        services.SetBusyCursor(busy);
        depths.push_back(dialogs.busyDepth);
      }
    }
    EXPECT_EQ(depths, c.depths) << c.name;
    EXPECT_EQ(dialogs.busyDepth, c.left) << c.name;
  }
}

TEST(EditorServices, AWaitCursorThatFailsToStartIsNeverEnded)
{
  class FailingCursor : public CFakeDialogs {
  public:
    void BeginBusyCursor() override { throw std::runtime_error("no display"); }
  };
  FailingCursor dialogs;
  {
    shell_app::CEditorServices services(dialogs, {}, {});
    EXPECT_THROW(services.SetBusyCursor(true), std::runtime_error);
    services.SetBusyCursor(false);
    EXPECT_EQ(dialogs.busyDepth, 0);
  }
  EXPECT_EQ(dialogs.busyDepth, 0);
}

TEST(EditorServices, TheQuickStartChoiceReachesTheEditorsHandler)
{
  CFakeDialogs dialogs;
  shell_app::CEditorServices services(dialogs, {}, {});
  services.ShowQuickStart(nullptr, {}, DialogRect{});
  ASSERT_TRUE(dialogs.quickStartClosed);
  CQuickStartDlg page(nullptr, nullptr, nullptr, nullptr);
  dialogs.quickStartClosed(page);  // no handler yet: nothing happens

  std::vector<QuickStartChoice> heard;
  services.SetQuickStartHandler([&](const QuickStartChoice& choice) { heard.push_back(choice); });
  dialogs.quickStartClosed(page);
  ASSERT_EQ(heard.size(), 1u);
  // A page closed without a choice: no new quiz, no import, no file.
  EXPECT_EQ(heard[0].fileName, L"");
  EXPECT_FALSE(heard[0].newQuiz);
  EXPECT_TRUE(heard[0].graded);
  EXPECT_FALSE(heard[0].import);
}

class AppQuickStart : public shell_app_test::AppFixture {};

TEST_F(AppQuickStart, ThePagesChoiceGoesToTheFramesEditor)
{
  StartInteractively();
  App().GetEditorServices().ShowQuickStart(nullptr, {L"A"}, DialogRect{1, 2, 3, 4});
  ASSERT_TRUE(dialogs_.quickStartClosed);
  journal_.clear();
  CQuickStartDlg page(nullptr, nullptr, nullptr, nullptr);
  dialogs_.quickStartClosed(page);
  EXPECT_EQ(journal_, shell_app_test::Journal{L"frame.OnQuickStartClosed(,0,1,0)"});
}

TEST(QuizDocTemplate, AnOpenRequestMakesTheEditorOpenThatFileWithoutAsking)
{
  mainframe::CFakeChildView view;
  ASSERT_TRUE(view.CreateWindow(nullptr));
  view.CreateEditor({});
  shell_app::CQuizDocTemplate withView(&view);
  EXPECT_NE(withView.OpenDocumentFile(L"/q/missing.quiz"), nullptr);
  EXPECT_EQ(view.Editor()->Calls(),
            (std::vector<std::wstring>{L"SetPendingOpenPath(/q/missing.quiz)", L"CallOpenQuiz()"}));

  // Without a child view (or before its editor exists) nothing is asked, yet a document comes back.
  shell_app::CQuizDocTemplate withoutView(nullptr);
  EXPECT_NE(withoutView.OpenDocumentFile(L"/q/a.quiz"), nullptr);
  mainframe::CFakeChildView empty;
  shell_app::CQuizDocTemplate beforeEditor(&empty);
  EXPECT_NE(beforeEditor.OpenDocumentFile(L"/q/a.quiz"), nullptr);
}

class RecentFiles : public shell_app_test::AppFixture {};

TEST_F(RecentFiles, AddedInOrderTheLastEndsFirstAndTheMenuFollows)
{
  StartInteractively();
  journal_.clear();
  App().AddRecentFiles({L"/q/a.quiz", L"/q/b.quiz", L"/q/c.quiz"});
  EXPECT_EQ(recent_.added, (std::vector<std::wstring>{L"/q/a.quiz", L"/q/b.quiz", L"/q/c.quiz"}));
  EXPECT_EQ(Frame().Menu(), (std::vector<std::wstring>{L"/q/c.quiz", L"/q/b.quiz", L"/q/a.quiz"}));
  EXPECT_EQ(journal_, shell_app_test::Journal{L"frame.Redraw"});

  // The editor's own additions come the same way.
  App().GetEditorServices().AddToRecentFiles(L"/q/a.quiz");
  EXPECT_EQ(Frame().Menu(), (std::vector<std::wstring>{L"/q/a.quiz", L"/q/c.quiz", L"/q/b.quiz"}));
}

TEST_F(RecentFiles, ChoosingAnEntryOpensItInTheEditor)
{
  StartInteractively();
  App().AddRecentFiles({L"/q/a.quiz", L"/q/b.quiz"});
  const auto& editor = Frame().View().Editor();
  editor->Clear();
  Frame().ChooseRecentFile(1);
  EXPECT_EQ(editor->Calls(), (std::vector<std::wstring>{L"SetPendingOpenPath(/q/a.quiz)", L"CallOpenQuiz()"}));
  // The entry is opened as it is: a file that is gone is the editor's open to report.
  editor->Clear();
  App().AddRecentFiles({L"/q/gone.quiz"});
  Frame().ChooseRecentFile(0);
  EXPECT_EQ(editor->Calls(), (std::vector<std::wstring>{L"SetPendingOpenPath(/q/gone.quiz)", L"CallOpenQuiz()"}));
}

}  // namespace
