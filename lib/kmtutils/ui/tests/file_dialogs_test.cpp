/*
 * Checks the file and folder dialogs against a fake desktop. The fixture installs the fake; a test
 * queues an answer, runs DoModal or BrowseForFolder, then reads the recorded request and what the
 * dialog made of the answer. With nothing queued the fake answers like a cancelled dialog, which
 * several tests rely on. Requests are kept in the order of the calls, so later checks pick them by
 * index or take the last one.
 */
#include "kmtutils/file_dialogs.h"

#include <gtest/gtest.h>

#include <optional>

#include <ui/fake_file_dialogs.h>

#include "win32/constants.h"

namespace {

using kmtutils::CFileNameDialog;

class FileDialogTest : public ::testing::Test {
protected:
  ui::CFakeFileDialogs fake;
  // Declared after the fake because it is built from it; members are destroyed in reverse order,
  // so it also goes first, while the fake still exists.
  ui::CScopedInstall<ui::IFileDialogs> install{fake};
  ui::HWND owner = reinterpret_cast<ui::HWND>(std::uintptr_t{0x10});
  ui::HWND other = reinterpret_cast<ui::HWND>(std::uintptr_t{0x20});
};

TEST_F(FileDialogTest, FilterTextsBecomePairsUpToTheFirstEmptyDescription)
{
  struct Case {
    std::wstring filter;
    std::vector<ui::FileFilter> filters;
  };
  // The third text splits into "Quiz files", "*.quiz", "", "Ignored" and "*.x": the empty part
  // stands where a description belongs and ends the list, so one pair is left. A description
  // without a pattern gives no pair.
  const Case cases[] = {
      {L"Quiz files|*.quiz|", {{L"Quiz files", L"*.quiz"}}},
      {L"Quiz files|*.quiz|All files|*.*||", {{L"Quiz files", L"*.quiz"}, {L"All files", L"*.*"}}},
      {L"Quiz files|*.quiz||Ignored|*.x|", {{L"Quiz files", L"*.quiz"}}},
      {L"Lonely description", {}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    CFileNameDialog dialog(true, L"", L"", 0, c.filter, nullptr);
    EXPECT_EQ(dialog.GetFilters(), c.filters) << std::string(c.filter.begin(), c.filter.end());
  }
}

TEST_F(FileDialogTest, RequestCarriesFlagsTitleInitialNameAndTheConstructionOwner)
{
  CFileNameDialog dialog(false, L"quiz", L"/home/u/My quiz.quiz", 0x1006, L"Quiz|*.quiz|", owner);
  dialog.SetTitle(L"Save as");
  fake.QueueFiles(std::vector<std::wstring>{L"/home/u/Other.quiz"});
  EXPECT_EQ(dialog.DoModal(other), win32::IDOK);
  ASSERT_EQ(fake.FileRequests().size(), 1u);
  const ui::FileDialogRequest& request = fake.FileRequests()[0];
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.owner, owner) << "the owner of DoModal counts only without one from construction";
  EXPECT_EQ(request.title, L"Save as");
  EXPECT_EQ(request.initial_path, L"/home/u/My quiz.quiz");
  // The dialog adds bits of its own to the caller's: 0x1006 | 0x880004 is 0x881006, as bit 0x4 is
  // set on both sides.
  EXPECT_EQ(request.flags, 0x1006u | 0x880004u);
  EXPECT_EQ(dialog.GetFileBuffer(), L"/home/u/Other.quiz");
  EXPECT_EQ(dialog.GetFileTitle(), L"Other.quiz");

  CFileNameDialog ownerless(true, L"", L"", 0, L"", nullptr);
  // Nothing is queued, so this call is cancelled; its request is recorded all the same, as the
  // second one, hence index 1.
  ownerless.DoModal(other);
  EXPECT_EQ(fake.FileRequests()[1].owner, other);
}

TEST_F(FileDialogTest, CancelKeepsTheBufferAndAnswersTwo)
{
  CFileNameDialog dialog(true, L"", L"/start.quiz", 0, L"", nullptr);
  EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
  EXPECT_EQ(dialog.GetFileBuffer(), L"/start.quiz");
  EXPECT_TRUE(dialog.GetFileTitle().empty());
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionToANameWithoutOne)
{
  struct Case {
    bool open;
    std::wstring chosen;
    std::wstring result;
  };
  // Only a dot after the last slash counts as an extension, so "/d.x/name" still gets ".quiz".
  // Another extension such as ".zip" stays, and an open dialog returns the name untouched.
  const Case cases[] = {
      {false, L"/d/name", L"/d/name.quiz"},
      {false, L"/d.x/name", L"/d.x/name.quiz"},
      {false, L"/d/name.zip", L"/d/name.zip"},
      {true, L"/d/name", L"/d/name"},
  };
  for (const Case& c : cases) {
    CFileNameDialog dialog(c.open, L"quiz", L"", 0, L"", nullptr);
    fake.QueueFiles(std::vector<std::wstring>{c.chosen});
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.GetFileBuffer(), c.result);
  }
}

TEST_F(FileDialogTest, SeveralFilesFillTheBufferAsFolderThenNames)
{
  CFileNameDialog dialog(true, L"", L"", ui::OFN_ALLOWMULTISELECT, L"", nullptr);
  const std::vector<std::wstring> chosen{L"/media/a.png", L"/media/b.png"};
  fake.QueueFiles(chosen);
  ASSERT_EQ(dialog.DoModal(), win32::IDOK);
  // The length must be given, since a constructor taking only the pointer would stop at the first
  // null: 6 + 1 + 5 + 1 + 5 = 18 characters, without a closing null.
  EXPECT_EQ(dialog.GetFileBuffer(), std::wstring(L"/media\0a.png\0b.png", 18));
  EXPECT_EQ(dialog.GetFilePaths(), chosen);
  EXPECT_EQ(dialog.GetFileTitle(), L"a.png");
}

TEST_F(FileDialogTest, AChoiceLongerThanTheBufferIsACancelNotACutPath)
{
  CFileNameDialog dialog(true, L"", L"", 0, L"", nullptr);
  // With the slash the path is kFileBufferSize + 1 characters long, one more than the whole
  // buffer.
  fake.QueueFiles(std::vector<std::wstring>{L"/" + std::wstring(CFileNameDialog::kFileBufferSize, L'a')});
  EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
  EXPECT_TRUE(dialog.GetFileBuffer().empty());
}

TEST_F(FileDialogTest, InitialNameIsCutToTheBufferWithoutSplittingAPair)
{
  // In UTF-16 the last character takes two units, which brings the name to kFileBufferSize units.
  // The expected result lacks it entirely: keeping only one of its units would leave half a
  // surrogate pair.
  const std::wstring name = std::wstring(CFileNameDialog::kFileBufferSize - 2, L'a') + L"\U0001F600";
  CFileNameDialog dialog(true, L"", name, 0, L"", nullptr);
  EXPECT_EQ(dialog.GetFileBuffer(), std::wstring(CFileNameDialog::kFileBufferSize - 2, L'a'));
}

TEST_F(FileDialogTest, FolderChooserGetsTheEditBoxAndAnswersEmptyOnCancel)
{
  EXPECT_GE(kmtutils::GetShellVersion(), 0x50000u);
  fake.QueueFolder(L"/home/u/out");
  EXPECT_EQ(kmtutils::BrowseForFolder(L"Choose", owner, L"/home/u"), L"/home/u/out");
  EXPECT_EQ(kmtutils::BrowseForFolder(L"Choose", owner, L""), L"");
  ASSERT_EQ(fake.FolderRequests().size(), 2u);
  EXPECT_EQ(fake.FolderRequests()[0].initial_folder, L"/home/u");
  EXPECT_EQ(fake.FolderRequests()[0].title, L"Choose");
  EXPECT_EQ(fake.FolderRequests()[0].owner, owner);
  EXPECT_TRUE(fake.FolderRequests()[0].edit_box);
}

}  // namespace

namespace {

// Remembers the last folder as the program's source does, starting from a default.
class RememberingFolders : public kmtutils::IFileDialogFolders {
public:
  std::wstring GetStartFolder() override { return last.empty() ? fallback : last; }
  void SetLastFolder(const std::wstring& folder) override { last = folder; }
  std::wstring fallback = L"/home/u/Documents/Quizzes";
  std::wstring last;
};

TEST_F(FileDialogTest, ADialogWithoutAFolderStartsInTheLastFolderUsedElseTheDefault)
{
  RememberingFolders folders;
  kmtutils::IFileDialogFolders* const before = kmtutils::InstallFileDialogFolders(&folders);
  struct Case {
    bool open;
    std::wstring initial;
    // Without a value nothing is queued, so the dialog is cancelled and the last folder must stay
    // as it was.
    std::optional<std::vector<std::wstring>> answer;
    std::wstring startsAt;  // the dialog's initial path
    std::wstring lastAfter;
  };
  // The rows share one folders object and depend on their order: the choice
  // "/srv/class/birds.quiz" in the second row sets "/srv/class", where the third row's "Birds"
  // then starts. A file directly below the root must leave "/", because an empty last folder would
  // bring back the default.
  const Case cases[] = {
      // Nothing chosen yet: the default folder, with the name given.
      {false, L"My quiz", std::nullopt, L"/home/u/Documents/Quizzes/My quiz", L""},
      {true, L"", std::vector<std::wstring>{L"/srv/class/birds.quiz"}, L"/home/u/Documents/Quizzes/", L"/srv/class"},
      // Then where the user chose last, for open and save dialogs alike.
      {false, L"Birds", std::vector<std::wstring>{L"/srv/class/old/birds.quiz"}, L"/srv/class/Birds", L"/srv/class/old"},
      {true, L"", std::nullopt, L"/srv/class/old/", L"/srv/class/old"},
      // A name with its own folder starts there and is kept as it is.
      {false, L"/tmp/x/Quiz.quiz", std::nullopt, L"/tmp/x/Quiz.quiz", L"/srv/class/old"},
      {true, L"", std::vector<std::wstring>{L"/top.quiz"}, L"/srv/class/old/", L"/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.initial.begin(), c.initial.end()));
    if (c.answer) fake.QueueFiles(c.answer);
    const std::size_t asked = fake.FileRequests().size();
    CFileNameDialog dialog(c.open, L"", c.initial, 0, L"", nullptr);
    dialog.DoModal();
    ASSERT_EQ(fake.FileRequests().size(), asked + 1);
    EXPECT_EQ(fake.FileRequests().back().initial_path, c.startsAt);
    EXPECT_EQ(folders.last, c.lastAfter);
  }
  // Without a source the desktop decides: the name alone.
  kmtutils::InstallFileDialogFolders(nullptr);
  CFileNameDialog plain(false, L"", L"My quiz", 0, L"", nullptr);
  plain.DoModal();
  EXPECT_EQ(fake.FileRequests().back().initial_path, L"My quiz");
  kmtutils::InstallFileDialogFolders(before);
}

}  // namespace
