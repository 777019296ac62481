/*
 * Checks the version comparison and the install test against a fake control. The fixture registers
 * a class object that hands out fakes carrying version_, and each test writes the registry keys it
 * wants into scratch hives. Because the factory reads version_ anew for each object, a test can
 * change the reported version after SetUp.
 */
#include "kmtutils/flash.h"

#include <gtest/gtest.h>

#include <localserver/activation.h>
#include <registry_store/store.h>

#include "testsupport/scratch_hives.h"

namespace {

using namespace kmtutils;
using localserver::CallResult;
using localserver::Value;

// A stand-in for the control: its version value, or a failing call.
class CFakeFlash : public localserver::IObject {
public:
  explicit CFakeFlash(std::optional<std::int32_t> version) : version_(version) {}
  bool Supports(const win32::IID& iid) const override { return iid == IID_IShockwaveFlash; }
  CallResult Invoke(const std::string& method, std::vector<Value>) override
  {
    // An unset version_ makes the call fail, which the code under test must treat as not installed
    // at any minimum.
    if (method != "FlashVersion" || !version_) return CallResult::Error(win32::E_FAIL);
    return CallResult::Ok(*version_);
  }

private:
  std::optional<std::int32_t> version_;
};

TEST(IsFlashVersionAtLeastTest, ComparesTheSignedHighWord)
{
  struct Row {
    std::optional<std::int32_t> version;
    int minimum;
    bool expected;
  };
  // 0x000AFFFF still counts as 10, since the low word is dropped, and 0x00070FFF as 7. 0xFFFF0000
  // is -1 and a failing call has no version, so both miss a minimum of 0.
  const Row rows[] = {
      {0x000A0000, 8, true},   {0x000A0000, 10, true},  {0x000A0000, 11, false},
      {0x000AFFFF, 11, false}, {0x00080000, 8, true},   {0x00070FFF, 8, false},
      {static_cast<std::int32_t>(0xFFFF0000), 0, false}, {std::nullopt, 0, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsFlashVersionAtLeast(std::make_shared<CFakeFlash>(row.version), row.minimum), row.expected)
        << (row.version ? *row.version : -1) << " >= " << row.minimum;
  }
  EXPECT_FALSE(IsFlashVersionAtLeast(nullptr, 0));
}

class FlashInstalledTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    cookie_ = localserver::RegisterClassObject(
        CLSID_ShockwaveFlash, [this] { return std::make_shared<CFakeFlash>(version_); }, win32::CLSCTX_INPROC_SERVER);
  }
  void TearDown() override { localserver::RevokeClassObject(cookie_); }

  static void WriteKey(const std::wstring& path, const std::wstring& text)
  {
    registry_store::HKEY key;
    // An ASSERT here ends only this helper, not the test that called it. The null name further
    // down writes the key's default value.
    ASSERT_EQ(registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT, path, registry_store::KEY_WRITE, key), 0);
    ASSERT_EQ(registry_store::SetString(key, nullptr, text), 0);
  }
  static void RegisterClass() { WriteKey(L"CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}\\InprocServer32", L"/opt/flash.so"); }
  static void RegisterProgId() { WriteKey(L"ShockwaveFlash.ShockwaveFlash\\CLSID", L"{D27CDB6E-AE6D-11CF-96B8-444553540000}"); }

  testsupport::ScratchHives hives_;
  std::optional<std::int32_t> version_ = 0x000A0000;
  win32::DWORD cookie_ = 0;
};

TEST_F(FlashInstalledTest, AControlOfVersionTenPassesEightAndTenAndFailsEleven)
{
  RegisterClass();
  RegisterProgId();
  EXPECT_TRUE(IsFlashPlayerInstalled(8));
  EXPECT_TRUE(IsFlashPlayerInstalled(10));
  EXPECT_FALSE(IsFlashPlayerInstalled(11));
  // From here on FlashVersion fails, so even a minimum of 0 is not met although both registrations
  // are still there.
  version_.reset();
  EXPECT_FALSE(IsFlashPlayerInstalled(0));
}

TEST_F(FlashInstalledTest, NeedsBothTheClassAndTheProgId)
{
  EXPECT_FALSE(IsFlashPlayerInstalled(0));
  RegisterClass();
  EXPECT_FALSE(IsFlashPlayerInstalled(0)) << "no ProgID";
  RegisterProgId();
  EXPECT_TRUE(IsFlashPlayerInstalled(0));
}

TEST(GetFlashControlIdTest, IsTheClassIdText)
{
  EXPECT_EQ(GetFlashControlId(), L"{D27CDB6E-AE6D-11CF-96B8-444553540000}");
}

}  // namespace
