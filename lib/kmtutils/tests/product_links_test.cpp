/*
 * Checks the uid parameter that is added to web addresses: a code, the program version and an
 * installation id, joined by semicolons. The id is read from the default value of a UID key below
 * the product's registry key, so each test first writes it into scratch hives and then compares
 * whole addresses. A missing part leaves its field empty but keeps the semicolons.
 */
#include "kmtutils/product_links.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "kmtutils/product_registry.h"
#include "kmtutils/reg_key.h"
#include "testsupport/scratch_hives.h"

namespace {

using kmtutils::AppendProductUidParameter;
using kmtutils::AppendUidParameter;

// Both hives in a scratch folder for the life of the fixture.
class ProductLinks : public ::testing::Test {
protected:
  // A null value name writes the key's default value. A failed ASSERT here leaves only this
  // helper, and the calling test runs on.
  static void SetInstallationId(const kmtutils::HKEY& root, const std::wstring& id)
  {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(root, L"Software\\Torvane\\Free Examora 6\\UID", kmtutils::KEY_WRITE), 0);
    ASSERT_TRUE(key.SetStringValue(id, nullptr));
  }

  // Built anew for each test, so an id stored by one test is not seen by the next.
  testsupport::ScratchHives hives_;
};

TEST_F(ProductLinks, AddsEditionVersionAndInstallationId)
{
  // The test program carries the version record 1.2.3.4.
  EXPECT_EQ(AppendProductUidParameter(L"https://www.example.org/login"),
            L"https://www.example.org/login?uid=examorafree;1.2.3.4;");

  // Only the machine-wide key counts.
  SetInstallationId(kmtutils::HKEY_CURRENT_USER, L"per-user");
  EXPECT_EQ(AppendProductUidParameter(L"https://www.example.org/login"),
            L"https://www.example.org/login?uid=examorafree;1.2.3.4;");

  SetInstallationId(kmtutils::HKEY_LOCAL_MACHINE, L"{0A1B-2C3D} 42");
  struct Case {
    std::wstring url, expected;
  };
  // Braces and the space are percent-encoded while the hyphen stays. An address that already has a
  // query gets "&" instead of "?", and the parameter goes in front of the "#top" fragment.
  const Case cases[] = {
      {L"https://www.example.org/login", L"https://www.example.org/login?uid=examorafree;1.2.3.4;%7B0A1B-2C3D%7D%2042"},
      {L"https://www.example.org/p?a=1#top", L"https://www.example.org/p?a=1&uid=examorafree;1.2.3.4;%7B0A1B-2C3D%7D%2042#top"},
  };
  for (const auto& c : cases) EXPECT_EQ(AppendProductUidParameter(c.url), c.expected);
}

TEST_F(ProductLinks, TakesModuleKeyAndCodeFromTheCaller)
{
  SetInstallationId(kmtutils::HKEY_LOCAL_MACHINE, L"id-1");
  // Without a module the version field is empty, which leaves two semicolons in a row.
  EXPECT_EQ(AppendUidParameter(L"http://h/", nullptr, kmtutils::GetProductRegistryKey(3, L"6"), L"code"),
            L"http://h/?uid=code;;id-1");
  // No id was stored under this key, so the text ends right after the version's semicolon.
  EXPECT_EQ(AppendUidParameter(L"http://h/", kmtutils::GetProgramModule(), L"Software\\Torvane\\Other", L"x"),
            L"http://h/?uid=x;1.2.3.4;");
}

}  // namespace
