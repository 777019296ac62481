/*
 * Tests the cached Flash check and the component check against scratch registry hives, temporary
 * folders and fake objects, so neither a real control nor a real server is needed. The cache is
 * driven step by step with a control whose version changes, and then through the process-wide
 * function with a movie host built file by file. The component check runs under an activator that
 * records each request and can refuse one of them.
 */
#include "shell/component_checks.h"

#include <gtest/gtest.h>

#include <kmtutils/com.h>
#include <kmtutils/flash.h>
#include <localserver/activation.h>
#include <registry_store/store.h>
#include <kmtutils/reg_key.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"

namespace {

using localserver::CallResult;
using localserver::Value;

// A control that offers only the Flash interface and answers every call, whatever its name, with
// the version number it was given.
class CFakeFlash : public localserver::IObject {
public:
  explicit CFakeFlash(std::int32_t version) : version_(version) {}
  bool Supports(const win32::IID& iid) const override { return iid == kmtutils::IID_IShockwaveFlash; }
  CallResult Invoke(const std::string&, std::vector<Value>) override { return CallResult::Ok(version_); }

private:
  std::int32_t version_;
};

// A registered stand-in control whose major version and creations the test controls and counts.
class FlashCacheTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Two entries are written: the class with its in-process server path, and the ProgID that
    // leads to the same class. The steps below count a creation by each of these two ways.
    for (const auto& [path, text] : {std::pair<std::wstring, std::wstring>{
                                         L"CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}\\InprocServer32", L"/opt/flash.so"},
                                     {L"ShockwaveFlash.ShockwaveFlash\\CLSID", L"{D27CDB6E-AE6D-11CF-96B8-444553540000}"}}) {
      registry_store::HKEY key;
      ASSERT_EQ(registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT, path, registry_store::KEY_WRITE, key), 0);
      ASSERT_EQ(registry_store::SetString(key, nullptr, text), 0);
    }
    // The factory reads major_ when an object is made, not when it is registered, so a step can
    // change the installed version without registering again.
    cookie_ = localserver::RegisterClassObject(
        kmtutils::CLSID_ShockwaveFlash,
        [this] {
          ++created_;
          // The major version sits in the upper 16 bits: 10 becomes 0xA0000, with a minor version
          // of 0.
          return std::make_shared<CFakeFlash>(major_ << 16);
        },
        win32::CLSCTX_INPROC_SERVER);
  }
  // The factory holds a pointer to this fixture, so it must be revoked before the fixture is
  // destroyed.
  void TearDown() override { localserver::RevokeClassObject(cookie_); }

  testsupport::ScratchHives hives_;
  win32::DWORD cookie_ = 0;
  std::int32_t major_ = 10;
  int created_ = 0;
};

TEST_F(FlashCacheTest, ASuccessAnswersLowerOrEqualMinimumsWithoutCreatingTheControl)
{
  struct Step {
    std::int32_t installed_major;
    int minimum;
    bool expected;
    int creations;  // of the control in this step: two per check, by class and by ProgID
  };
  // The steps share one cache, so their order matters. The first records minimum 8 and the second
  // is answered from it; 9 is above 8, so the third checks again and records 9, which then covers
  // both 8 and 9. At the end, version 7 fails for 10 and for 8, and the success for 7 still costs
  // a check because the failure before it cleared the result.
  const Step steps[] = {
      {10, 8, true, 2},  {10, 8, true, 0},   {10, 9, true, 2},  {10, 8, true, 0},  {10, 9, true, 0},
      // A failure forgets the success; the recorded minimum (9) is never lowered, so a later
      // success answers 9 from the cache even though the control changed meanwhile.
      {10, 11, false, 2}, {10, 8, true, 2},  {7, 9, true, 0},   {7, 10, false, 2}, {7, 8, false, 2},
      {7, 7, true, 2},
  };
  CFlashCheckCache cache(kmtutils::IsFlashPlayerInstalled);
  int step_number = 0;
  for (const Step& step : steps) {
    major_ = step.installed_major;
    // Reset for each step, so that the count shows whether this one call reached the control or
    // was answered from the cache.
    created_ = 0;
    EXPECT_EQ(cache.IsAvailable(step.minimum), step.expected) << "step " << step_number;
    EXPECT_EQ(created_, step.creations) << "step " << step_number;
    ++step_number;
  }
}

TEST(FlashCheckTest, TheProcessWideCheckLooksForTheMovieHostOfTheInstallation)
{
  namespace fs = std::filesystem;
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder scratch;
  const fs::path installation = scratch.path() / "lib" / "tessaly";
  // Creates the file with its parent folders, as "ruffle/ruffle.js" lies one level deeper than the
  // others.
  const auto install = [&](const fs::path& file) {
    fs::create_directories((installation / "moviehost" / file).parent_path());
    std::ofstream(installation / "moviehost" / file) << "//";
  };
  struct Step {
    const char* name;
    std::function<void()> arrange;
    int minimum;
    bool expected;
  };
  // Each step adds to what the earlier ones left in the hive and the folder. The failing steps for
  // 8 must come before the first success, because the cache lives as long as the process and would
  // answer them with true. The failure for 11 clears that success, so the step for 10 checks again
  // and records 10.
  const Step steps[] = {
      {"no installation folder", [] {}, 8, false},
      {"no movie host",
       [&] {
         kmtutils::reg_key key;
         ASSERT_EQ(key.Create(kmtutils::HKEY_LOCAL_MACHINE, L"Software\\Torvane\\Free Examora 6", kmtutils::KEY_WRITE), 0);
         ASSERT_TRUE(key.SetStringValue(installation.wstring(), L"Installation Folder"));
       },
       8, false},
      {"the page without the SWF player",
       [&] {
         for (const char* file : {"bridge.js", "swf.html", "swf.js"}) install(file);
       },
       8, false},
      {"the whole host", [&] { install("ruffle/ruffle.js"); }, 8, true},
      {"a newer version than the host plays", [] {}, 11, false},
      {"version 10", [] {}, 10, true},
  };
  for (const Step& step : steps) {
    step.arrange();
    EXPECT_EQ(IsFlashPlayerAvailable(step.minimum), step.expected) << step.name;
  }
  // A success is kept for the process.
  fs::remove_all(installation);
  // The host's files are gone, but the last success was for 10, which covers 8 without another
  // look at the disk.
  EXPECT_TRUE(IsFlashPlayerAvailable(8));
}

// Accepts any interface, so one class can stand for all the requested pairs.
class CComponent : public localserver::IObject {
public:
  bool Supports(const win32::IID&) const override { return true; }
  CallResult Invoke(const std::string&, std::vector<Value>) override { return CallResult::Ok(); }
};

TEST(CheckRequiredComponentsTest, CreatesEachPairInOrderKeepsThemUntilTheLastAndStopsAtTheFirstMissing)
{
  const win32::CLSID encoder = win32::MakeGuid("{161DC048-D63F-49A3-9795-61A4386CBBBE}");
  const win32::CLSID second = win32::MakeGuid("{1DD87E7A-CD77-430A-9C9A-53F751CC29D7}");
  const std::vector<std::pair<win32::CLSID, win32::IID>> all = {
      {encoder, win32::MakeGuid("{5F2C552B-6B8C-4306-B5D0-475B8DF5CC53}")},
      {encoder, win32::MakeGuid("{A39F3859-2B2B-43AA-8311-4EAD1D16C1A0}")},
      {second, win32::MakeGuid("{1BD67DAE-EED0-4641-82A0-175AEC99D78A}")},
  };
  // The refused request counts as a call too: with pair 1 missing there are two calls, and the
  // third pair is not asked for.
  struct Row {
    int missing;  // index of the pair that gives no object, -1 for none
    bool expected;
    std::size_t calls;
  };
  for (const Row& row : {Row{-1, true, 3}, Row{0, false, 1}, Row{1, false, 2}, Row{2, false, 3}}) {
    std::vector<std::pair<win32::CLSID, win32::IID>> calls;
    // Weak pointers let the test see when the objects are released without keeping them alive
    // itself.
    std::vector<std::weak_ptr<localserver::IObject>> made;
    kmtutils::ScopedActivator activator(
        [&](const win32::CLSID& clsid, win32::DWORD clsctx, const win32::IID& iid, kmtutils::ObjectPtr& object) {
          EXPECT_EQ(clsctx, win32::CLSCTX_LOCAL_SERVER | win32::CLSCTX_ACTIVATE_32_BIT_SERVER);
          // The objects made so far keep their server running for this one.
          for (const auto& earlier : made) EXPECT_FALSE(earlier.expired()) << "released before pair " << calls.size();
          // Taken before this call is recorded, so the size is still the index of the current
          // pair.
          const bool missing = static_cast<int>(calls.size()) == row.missing;
          calls.emplace_back(clsid, iid);
          if (missing) return win32::REGDB_E_CLASSNOTREG;
          object = std::make_shared<CComponent>();
          made.push_back(object);
          return win32::S_OK;
        });
    EXPECT_EQ(CheckRequiredComponents(), row.expected) << row.missing;
    EXPECT_EQ(calls, std::vector(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(row.calls))) << row.missing;
    // After the return nothing may be left alive, whether the check succeeded or stopped halfway.
    for (const auto& object : made) EXPECT_TRUE(object.expired());
  }
}

}  // namespace
