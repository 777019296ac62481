// The registration step: what it records for an installation folder, what it refuses, and the
// staging tree the build registered with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <kmtutils/reg_key.h>
#include <kmtutils/unicode.h>

#include "register/installation.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_hives.h"

namespace {

namespace fs = std::filesystem;

// Read under HKEY_LOCAL_MACHINE, while the two class paths below are read under HKEY_CLASSES_ROOT.
const wchar_t kProductKey[] = L"Software\\Torvane\\Free Examora 6";
const wchar_t kEngineKey[] = L"CLSID\\{E746DFBF-498F-4276-B2FF-D460F8126568}\\InprocServer32";
const wchar_t kMovie2Key[] = L"CLSID\\{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}\\LocalServer32";

// Opens the key and gives the value as UTF-8, so that it compares directly with std::string paths.
// The two markers keep a missing key apart from a key that lacks the value, and a null name reads
// the key's default value.
std::string Read(const kmtutils::HKEY& root, const std::wstring& path, const wchar_t* name)
{
  kmtutils::reg_key key;
  if (key.Open(root, path, kmtutils::KEY_READ) != 0) return "<no key>";
  return kmtutils::EncodeUtf8(key.GetStringValue(name, L"<no value>"));
}

// An installation folder with a copy of VlocSvr and an engine file.
fs::path MakeInstallation(const testsupport::ScratchFolder& scratch, const std::string& list)
{
  const fs::path folder = scratch.path() / "install";
  // The folder has to exist before copy_file, which makes no parent folders itself.
  fs::create_directories(folder);
  fs::copy_file(VLOCSVR_PROGRAM, folder / "vlocsvr");
  scratch.write("install/Velloc/libvelloc.so", "engine");
  scratch.write("install/registration.list", list);
  return folder;
}

// The list mixes a "#" line and a blank line with the two entries, so both must be skipped. Its
// class id is in lower case while kEngineKey has it in upper case: the lookup below works only if
// case makes no difference.
TEST(RegisterInstallationTest, RecordsTheFolderEachServerAndTheEngineWithAbsolutePaths)
{
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder scratch;
  const fs::path folder = MakeInstallation(
      scratch, "# servers\nlocal-server vlocsvr\n\ninproc-class {e746dfbf-498f-4276-b2ff-d460f8126568} Velloc/libvelloc.so\n");
  std::string problem;
  // The folder is recorded as it really is, through any link or "..".
  ASSERT_TRUE(tessaly_register::RegisterInstallation((folder / "../install").string(), problem)) << problem;
  // The folder was passed as "<scratch>/install/../install"; canonical gives the
  // "<scratch>/install" that the recorded values must start with.
  const std::string real = fs::canonical(folder).string();
  EXPECT_EQ(Read(kmtutils::HKEY_LOCAL_MACHINE, kProductKey, L"Installation Folder"), real);
  EXPECT_EQ(Read(kmtutils::HKEY_CLASSES_ROOT, kEngineKey, nullptr), real + "/Velloc/libvelloc.so");
  // The list names just the program, yet the class Movie2 must end up with it as its server. A
  // local server is recorded as a quoted command, whereas the engine above is a bare path.
  EXPECT_EQ(Read(kmtutils::HKEY_CLASSES_ROOT, kMovie2Key, nullptr), "\"" + real + "/vlocsvr\"");
}

TEST(RegisterInstallationTest, RefusesBadListsAndFoldersBeforeWritingAnything)
{
  struct Row {
    const char* list;
    const char* problem;  // the start of what it says, after the list's path where it names one
  };
  const Row rows[] = {
      {"local-server ../vlocsvr\n", "line 1: not an entry"},
      {"local-server /usr/bin/true\n", "line 1: not an entry"},
      {"inproc-class not-a-guid Velloc/libvelloc.so\n", "line 1: not an entry"},
      {"local-server vlocsvr extra\n", "line 1: not an entry"},
      {"\nuninstall vlocsvr\n", "line 2: not an entry"},
      {"local-server missing\n", "is not an executable file"},
      {"inproc-class {E746DFBF-498F-4276-B2FF-D460F8126568} Velloc/none.so\n", "is not a file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    // New hives and a new folder for each row, so a key written by one row could not hide or cause
    // a failure in the next.
    testsupport::ScratchHives hives;
    testsupport::ScratchFolder scratch;
    const fs::path folder = MakeInstallation(scratch, row.list);
    std::string problem;
    EXPECT_FALSE(tessaly_register::RegisterInstallation(folder.string(), problem));
    EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
    // "<no key>" rather than "<no value>": not even an empty class key may be left behind by a
    // refused list.
    EXPECT_EQ(Read(kmtutils::HKEY_CLASSES_ROOT, kMovie2Key, nullptr), "<no key>");
  }
  std::string problem;
  // A relative folder is refused as well as an absolute one that does not exist.
  EXPECT_FALSE(tessaly_register::RegisterInstallation("relative/folder", problem));
  EXPECT_FALSE(tessaly_register::RegisterInstallation("/nonexistent/folder", problem));
}

TEST(StagingTreeTest, HoldsTheProgramsAndTheLanguageFileRegisteredInItsOwnHive)
{
  // Works on the tree made by the build, not on a scratch folder. canonical throws when the folder
  // is missing, which fails the test at once.
  const fs::path folder = fs::canonical(TESSALY_STAGE_FOLDER);
  EXPECT_TRUE(fs::is_regular_file(folder / "vlocsvr"));
  EXPECT_TRUE(fs::is_regular_file(folder / "tessaly-register"));
  EXPECT_TRUE(fs::is_regular_file(folder / "lng/language.xml"));
  EXPECT_TRUE(fs::is_regular_file(folder / "registration.list"));
  // Points the machine hive at the one the stage was registered in. It has to be in place before
  // the first Read below; the file checks above do not need it.
  testsupport::EnvironmentGuard hive("TESSALY_MACHINE_HIVE", TESSALY_STAGE_HIVE);
  EXPECT_EQ(Read(kmtutils::HKEY_LOCAL_MACHINE, kProductKey, L"Installation Folder"), folder.string());
  EXPECT_EQ(Read(kmtutils::HKEY_CLASSES_ROOT, kMovie2Key, nullptr), "\"" + (folder / "vlocsvr").string() + "\"");
  // The AS3 compiler server stand-in answers under the compiler's class.
  EXPECT_EQ(Read(kmtutils::HKEY_CLASSES_ROOT, L"CLSID\\{A88A0464-C1AA-4F60-A536-8491F13F7B29}\\LocalServer32", nullptr),
            "\"" + (folder / "tarnsvr").string() + "\"");
  // Every in-process class the stage lists (the engine, once it is built) points into it.
  std::istringstream list(testsupport::ScratchFolder::read(folder / "registration.list"));
  // Reads word by word. For "local-server vlocsvr" the kind is taken and ignore drops the rest of
  // the line; for "inproc-class" the next two words are the class id and the path, and the line
  // end left over is skipped by the next read. A list without such entries checks nothing here.
  for (std::string kind, clsid, path; list >> kind;) {
    if (kind != "inproc-class") {
      list.ignore(1024, '\n');
      continue;
    }
    list >> clsid >> path;
    EXPECT_TRUE(fs::is_regular_file(folder / path)) << path;
    // The class id is looked up just as the list spells it, and the recorded path must be absolute
    // although the list gives it relative to the folder.
    EXPECT_EQ(Read(kmtutils::HKEY_CLASSES_ROOT, L"CLSID\\" + kmtutils::DecodeUtf8(clsid) + L"\\InprocServer32", nullptr),
              (folder / path).string());
  }
}

}  // namespace
