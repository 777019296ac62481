/*
 * Checks how the editor window keeps its list of recently used quizzes. The fixture points the
 * settings paths and the XDG folders into a scratch folder; a test then seeds the stored list
 * through the registry key, calls the window, and reads the values back. What the window passes on
 * to the editor services is compared as a list of recorded calls, so both the stored order and the
 * order of the calls are checked.
 */
#include "editor/edit_quiz_wnd.h"
#include "editor/fake_editor_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <kmtutils/reg_key.h>
#include <publish/path_settings.h>
#include <publish/settings_keys.h>
#include <publish/settings_standalone.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include "fake_path_settings.h"

namespace {

namespace fs = std::filesystem;

// Stands for a value that does not exist, so that an absent item can be told from one stored as an
// empty string.
const wchar_t kMissing[] = L"<missing>";

class RecentQuizzesTest : public testing::Test {
protected:
  RecentQuizzesTest()
  {
    paths_.installation = scratch_.wpath() + L"/install";
    paths_.temp = scratch_.wpath() + L"/temp/";
    window_.SetEditorServices(&services_);
  }

  std::wstring Key() const { return publish::GetAppRegistryKey() + L"\\Recent Quizzes"; }

  // A quiz file that exists.
  std::wstring Quiz(const std::string& name) const { return scratch_.write("quizzes/" + name, "quiz").wstring(); }

  // "Item0".."Item<count-1>", kMissing for a value that is not there.
  std::vector<std::wstring> Stored(int count) const
  {
    // When the key cannot be opened the result is empty, not a row of kMissing, so a comparison
    // that expects kMissing entries fails.
    std::vector<std::wstring> values;
    kmtutils::reg_key key;
    if (key.Open(kmtutils::HKEY_CURRENT_USER, Key(), kmtutils::KEY_READ) != 0) return values;
    for (int i = 0; i < count; ++i) {
      const std::wstring name = L"Item" + std::to_wstring(i);
      values.push_back(key.GetStringValue(name.c_str(), kMissing));
    }
    return values;
  }

  void Store(const std::vector<std::wstring>& values) const
  {
    kmtutils::reg_key key;
    // A failed assertion here leaves only this helper; the calling test runs on.
    ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, Key(), kmtutils::KEY_READ | kmtutils::KEY_WRITE), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::wstring name = L"Item" + std::to_wstring(i);
      ASSERT_TRUE(key.SetStringValue(values[i], name.c_str()));
    }
  }

  // The order of these members matters: the scratch folder comes first because the paths below are
  // built from it, the strings must exist before the guards that take their pointers, and the
  // window comes last because it is given the address of settings_.
  testsupport::ScratchFolder scratch_;
  std::string configHome_ = (scratch_.path() / "config").string();
  std::string dataHome_ = (scratch_.path() / "data").string();
  testsupport::EnvironmentGuard config_{"XDG_CONFIG_HOME", configHome_.c_str()};
  testsupport::EnvironmentGuard data_{"XDG_DATA_HOME", dataHome_.c_str()};
  editor_test::CFakePathSettings paths_;
  publish::CScopedPathSettings scopedPaths_{paths_};
  publish::CSettingsStandalone settings_;
  CFakeEditorServices services_;
  CEditQuizWnd window_{nullptr, &settings_};
};

TEST_F(RecentQuizzesTest, SavingAgainMovesThePathToTheTopWithoutACopy)
{
  const std::wstring a = Quiz("a.quiz"), b = Quiz("b.quiz");
  window_.AddRecentQuiz(a);
  window_.AddRecentQuiz(b);
  window_.AddRecentQuiz(a);
  EXPECT_EQ(Stored(3), (std::vector<std::wstring>{a, b, kMissing}));
  EXPECT_EQ(services_.Calls(), (std::vector<std::wstring>{L"AddToRecentFiles(" + a + L")",
                                                          L"AddToRecentFiles(" + b + L")",
                                                          L"AddToRecentFiles(" + a + L")"}));
}

TEST_F(RecentQuizzesTest, GoneFilesAndEmptyValuesDropOutAndNoStaleValueRemains)
{
  const std::wstring a = Quiz("a.quiz"), b = Quiz("b.quiz"), c = Quiz("c.quiz");
  const std::wstring gone = (scratch_.path() / "quizzes" / "gone.quiz").wstring();
  Store({gone, a, L"", b, gone, gone, gone});
  window_.AddRecentQuiz(c);
  // The seven stored values shrink to three, so Item3 to Item6 must be deleted and not just left
  // behind the new end.
  EXPECT_EQ(Stored(8), (std::vector<std::wstring>{c, a, b, kMissing, kMissing, kMissing, kMissing, kMissing}));
  fs::remove(scratch_.path() / "quizzes" / "a.quiz");
  window_.AddRecentQuiz(b);
  // The list was c, a, b: b moves to the top, the deleted a drops out, and Item2 disappears.
  EXPECT_EQ(Stored(4), (std::vector<std::wstring>{b, c, kMissing, kMissing}));
}

// Paths are compared exactly: another spelling of the same file is another entry.
TEST_F(RecentQuizzesTest, ThePathTextDecidesSameness)
{
  const std::wstring a = Quiz("a.quiz");
  const std::wstring other = scratch_.wpath() + L"/quizzes/./a.quiz";
  window_.AddRecentQuiz(a);
  window_.AddRecentQuiz(other);
  EXPECT_EQ(Stored(3), (std::vector<std::wstring>{other, a, kMissing}));
}

TEST_F(RecentQuizzesTest, LoadingHandsTheFirstSixteenExistingOnesOldestFirst)
{
  std::vector<std::wstring> stored;
  for (int i = 0; i < 20; ++i) stored.push_back(Quiz("q" + std::to_string(i) + ".quiz"));
  stored[2] = L"";
  stored[5] = (scratch_.path() / "gone.quiz").wstring();
  Store(stored);
  window_.LoadRecentQuizzes();
  std::vector<std::wstring> expected;
  // The limit counts stored positions, not files found: of Item0 to Item15 two are skipped, which
  // leaves 14 calls from q15 down to q0, and Item16 to Item19 do not fill the gaps.
  for (int i = 15; i >= 0; --i)
    if (i != 2 && i != 5) expected.push_back(L"AddToRecentFiles(" + stored[i] + L")");
  EXPECT_EQ(services_.Calls(), expected);
  EXPECT_EQ(Stored(1), (std::vector<std::wstring>{stored[0]})) << "loading changes nothing stored";
}

TEST_F(RecentQuizzesTest, NoListLoadsNothing)
{
  window_.LoadRecentQuizzes();
  EXPECT_TRUE(services_.Calls().empty());
}

}  // namespace
