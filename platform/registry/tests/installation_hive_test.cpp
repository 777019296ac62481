// Which machine hive a program finds from where it lies, and the read-only machine hive.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "registry_store/store.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"

namespace {

namespace fs = std::filesystem;
using namespace registry_store;
namespace w = win32;

// The probe's lines after copying it into `folder` and running it there with the hive
// variables of `environment` ("NAME=value") and nothing else of the test's environment.
std::vector<std::string> RunProbeIn(const fs::path& folder, const std::vector<std::string>& environment,
                                    const std::vector<std::string>& arguments = {})
{
  fs::create_directories(folder);
  const fs::path probe = folder / "probe";
  // A real copy is needed: /proc/self/exe names the file itself, so a symbolic link would lead
  // back to the build folder. Overwriting matters because two cases of the first test use the same
  // folder.
  fs::copy_file(REGISTRY_HIVE_PROBE, probe, fs::copy_options::overwrite_existing);
  std::vector<std::string> argv{"/usr/bin/env"};
  // env takes the assignments before the program's path and hands what follows the path to the
  // program, so this order is fixed.
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.push_back(probe.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has a
  // result.
  EXPECT_EQ(testsupport::RunProgram(argv, &output), 0);
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(InstallationHive, AProgramFindsTheHiveOfTheInstallationItLiesIn)
{
  testsupport::ScratchFolder scratch;
  const fs::path prefix = scratch.path() / "p";
  struct Case {
    const char* name;
    fs::path programFolder;
    const char* machineHive;  // TESSALY_MACHINE_HIVE; null for none
    std::string expected;
  };
  // The last case pins down that the parent folder must be named lib too. The hive paths need not
  // exist, as the probe run without arguments only prints the path.
  const Case cases[] = {
      {"installed", prefix / "lib" / "tessaly", nullptr, (prefix / "etc" / "tessaly" / "registry.db").string()},
      {"the environment wins", prefix / "lib" / "tessaly", "/elsewhere/machine.db", "/elsewhere/machine.db"},
      {"outside an installation", prefix / "bin", nullptr, std::string(TESSALY_INSTALL_PREFIX) + "/etc/tessaly/registry.db"},
      {"a folder only named tessaly", prefix / "share" / "tessaly", nullptr,
       std::string(TESSALY_INSTALL_PREFIX) + "/etc/tessaly/registry.db"},
  };
  const std::string userHive = "TESSALY_USER_HIVE=" + (scratch.path() / "user.db").string();
  for (const Case& c : cases) {
    std::vector<std::string> environment{userHive};
    if (c.machineHive) environment.push_back(std::string("TESSALY_MACHINE_HIVE=") + c.machineHive);
    const auto lines = RunProbeIn(c.programFolder, environment);
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines[0], c.expected) << c.name;
  }
}

TEST(InstallationHive, AProgramWithAReadOnlyMachineHiveWritesOnlyItsUserHive)
{
  testsupport::ScratchFolder scratch;
  const fs::path userHive = scratch.path() / "user.db";
  const fs::path machineHive = scratch.path() / "etc" / "tessaly" / "registry.db";
  // Here the scratch folder itself is the prefix, so lib/tessaly leads to the machine hive under
  // etc/tessaly without a variable naming it.
  const auto lines = RunProbeIn(scratch.path() / "lib" / "tessaly", {"TESSALY_USER_HIVE=" + userHive.string()},
                                {"--read-only"});
  const std::vector<std::string> expected{machineHive.string(),
                                          "HKLM " + std::to_string(w::ERROR_ACCESS_DENIED),
                                          "HKCR " + std::to_string(w::ERROR_ACCESS_DENIED), "HKCU 0"};
  // Comparing the whole list also catches extra or missing lines. The 0 after HKCU is
  // ERROR_SUCCESS.
  EXPECT_EQ(lines, expected);
  // Holds because CreateKey checks the switch before Run, the step that would create the file.
  EXPECT_FALSE(fs::exists(machineHive)) << "a refused write makes no hive file";
  EXPECT_TRUE(fs::exists(userHive));
}

// Makes the machine hive read-only for one test and writable again afterwards.
class ReadOnlyMachineHive : public ::testing::Test {
protected:
  // The switch belongs to the process, so leaving it on would make later tests fail. A destructor
  // resets it even when an ASSERT ends the test early.
  ~ReadOnlyMachineHive() override { SetMachineHiveReadOnly(false); }
  testsupport::ScratchHives hives_;
};

TEST_F(ReadOnlyMachineHive, EveryWriteUnderTheMachineRootsIsRefusedAndReadsGoOn)
{
  HKEY product;
  ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, L"Software\\Torvane\\Free Examora 6", KEY_ALL_ACCESS, product), 0);
  ASSERT_EQ(SetString(product, L"Installation Folder", L"/opt/p/lib/tessaly"), 0);
  HKEY classes;
  ASSERT_EQ(CreateKey(HKEY_CLASSES_ROOT, L"CLSID\\{X}", KEY_ALL_ACCESS, classes), 0);
  // The keys and handles above must exist by now; they show that handles opened while writing was
  // allowed are refused too.
  SetMachineHiveReadOnly(true);
  ASSERT_TRUE(IsMachineHiveReadOnly());

  struct Write {
    const char* name;
    LONG answer;
  };
  HKEY made;
  // The calls run in order while the array is built, and the loop below only compares their
  // answers. Creating a key that already exists is refused as well, because CreateKey checks the
  // switch before it looks anything up.
  const Write writes[] = {
      {"create under HKLM", CreateKey(HKEY_LOCAL_MACHINE, L"Software\\New", KEY_WRITE, made)},
      {"create under HKCR", CreateKey(HKEY_CLASSES_ROOT, L"New", KEY_WRITE, made)},
      {"open the existing key for writing", CreateKey(HKEY_LOCAL_MACHINE, L"Software\\Torvane", KEY_WRITE, made)},
      {"set a value through a handle opened before", SetString(product, L"Installation Folder", L"/tmp")},
      {"set a value under HKCR", SetString(classes, nullptr, L"/tmp/x.so")},
      {"delete a value", DeleteValue(product, L"Installation Folder")},
      {"delete a tree", DeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Torvane")},
  };
  for (const Write& write : writes) EXPECT_EQ(write.answer, w::ERROR_ACCESS_DENIED) << write.name;
  {
    // The constructor stops before locking the hive, so the destructor has nothing to roll back.
    CTransaction transaction(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(transaction.Status(), w::ERROR_ACCESS_DENIED);
  }

  // Nothing changed, and reading goes on.
  HKEY read;
  ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, L"Software\\Torvane\\Free Examora 6", KEY_READ, read), 0);
  DWORD type = 0;
  std::vector<unsigned char> bytes;
  ASSERT_EQ(GetValue(read, L"Installation Folder", type, bytes), 0);
  // 18 characters and the terminating zero make 38 bytes; had the refused /tmp been written, there
  // would be 10.
  EXPECT_EQ(bytes.size(), (std::wstring(L"/opt/p/lib/tessaly").size() + 1) * 2);
  EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, L"Software\\New", KEY_READ, read), w::ERROR_FILE_NOT_FOUND);

  // The user's hive stays writable.
  HKEY user;
  // The switch is still on here, which shows that it spares the user's hive.
  EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, L"Software\\Torvane", KEY_WRITE, user), 0);
  EXPECT_EQ(SetDword(user, L"Value", 7), 0);

  SetMachineHiveReadOnly(false);
  // The same call was refused above, so its success shows that the switch can be undone and leaves
  // nothing behind.
  EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, L"Software\\New", KEY_WRITE, made), 0);
}

}  // namespace
