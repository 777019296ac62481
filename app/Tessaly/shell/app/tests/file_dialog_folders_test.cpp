// Where the program's open and save dialogs start: the folder last chosen, kept in the user's
// registry across runs, else the user's quiz folder; and the interactive start installs it.
#include <gtest/gtest.h>

#include <filesystem>

#include <kmtutils/file_dialogs.h>
#include <kmtutils/reg_key.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_file_dialogs.h>

#include "app_fixture.h"
#include "shell_app/file_dialog_folders.h"

namespace {

namespace fs = std::filesystem;
using shell_app::CFileDialogFolders;

TEST(FileDialogFolders, TheLastFolderChosenWhileItExistsElseTheDefault)
{
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder scratch;
  const fs::path quizzes = scratch.path() / "Documents" / "Quizzes";
  const fs::path lessons = scratch.path() / "lessons";
  fs::create_directories(quizzes);
  fs::create_directories(lessons);
  CFileDialogFolders folders(shell_app::GetFileDialogFoldersKey(), [&] { return quizzes.wstring(); });
  EXPECT_EQ(folders.GetStartFolder(), quizzes.wstring()) << "nothing chosen yet";

  folders.SetLastFolder(lessons.wstring());
  EXPECT_EQ(folders.GetStartFolder(), lessons.wstring());
  // Kept in the user's registry: the next run starts there too.
  kmtutils::reg_key key;
  ASSERT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, L"Software\\Torvane\\Free Examora 6\\Preferences\\FileDialogs",
                     kmtutils::KEY_READ),
            0);
  EXPECT_EQ(key.GetStringValue(L"LastFolder", L""), lessons.wstring());
  EXPECT_EQ(CFileDialogFolders(shell_app::GetFileDialogFoldersKey(), [] { return std::wstring(L"/x"); }).GetStartFolder(),
            lessons.wstring());

  // A folder that has gone, or a kept value that is no absolute path, gives the default.
  fs::remove(lessons);
  EXPECT_EQ(folders.GetStartFolder(), quizzes.wstring());
  folders.SetLastFolder(L"relative/folder");
  EXPECT_EQ(key.GetStringValue(L"LastFolder", L""), lessons.wstring()) << "a relative folder is not kept";
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, shell_app::GetFileDialogFoldersKey(), kmtutils::KEY_WRITE), 0);
  key.SetStringValue(L"lessons", L"LastFolder");
  EXPECT_EQ(folders.GetStartFolder(), quizzes.wstring());
}

// After the interactive start a dialog that names no folder no longer starts in the folder the
// program was started from.
class StartedFileDialogs : public shell_app_test::AppFixture {};

TEST_F(StartedFileDialogs, TheStartInstallsTheStartFoldersAndTheAppRemovesThem)
{
  ui::CFakeFileDialogs files;
  ui::CScopedInstall<ui::IFileDialogs> installFiles{files};
  EXPECT_EQ(kmtutils::GetFileDialogFolders(), nullptr);
  StartInteractively();
  kmtutils::IFileDialogFolders* installed = kmtutils::GetFileDialogFolders();
  ASSERT_NE(installed, nullptr);

  const testsupport::ScratchFolder chosen;
  files.QueueFiles(std::vector<std::wstring>{(chosen.path() / "Birds.quiz").wstring()});
  kmtutils::CFileNameDialog open(true, L"", L"", 0, L"", nullptr);
  EXPECT_EQ(open.DoModal(), win32::IDOK);
  kmtutils::CFileNameDialog save(false, L"quiz", L"Capitals", 0, L"", nullptr);
  save.DoModal();
  ASSERT_EQ(files.FileRequests().size(), 2u);
  EXPECT_EQ(files.FileRequests()[0].initial_path.front(), L'/');
  EXPECT_EQ(files.FileRequests()[1].initial_path, (chosen.path() / "Capitals").wstring());

  app_.reset();
  EXPECT_EQ(kmtutils::GetFileDialogFolders(), nullptr);
}

}  // namespace
