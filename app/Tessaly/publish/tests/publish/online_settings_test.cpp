/*
 * Exercises the online publishing settings against a scratch registry: values are saved through
 * one COnlineSettings object and loaded through another, so what comes back must have passed
 * through the stored key. The tests look at both ends, the getters and the raw value types and
 * texts under the Online key. The password tests follow one flag, which decides whether a password
 * is written and whether a stored one is read. The host tests feed one shared table of names
 * through two sources, the translated message and the registry value, and expect the same verdict
 * from both. The service domain is set through free functions, so the test that changes it also
 * resets it.
 */
#include <gtest/gtest.h>

#include <libtvonline/account_url.h>
#include <kmtutils/unicode.h>
#include <publish/online_settings.h>
#include <publish/settings_keys.h>
#include <testsupport/scratch_hives.h>
#include <win32/constants.h>

#include "publish_test_support.h"

namespace {

using publish::COnlineSettings;
using publish_tests::ValueType;

class OnlineSettings : public ::testing::Test {
protected:
  // Declared ahead of key_, so the scratch hives are in place before any other member is built and
  // are taken down after it.
  testsupport::ScratchHives hives_;
  const std::wstring key_ = publish::GetOnlineRegistryKey();
};

TEST_F(OnlineSettings, KeyIsBelowTheApplicationKey)
{
  EXPECT_EQ(key_, L"Software\\Torvane\\Free Examora 6\\Publish\\Online");
}

TEST_F(OnlineSettings, SavedAccountLoadsBackWithThePasswordSealed)
{
  // Mixes plain ASCII, an accented letter and a character outside the 16-bit plane, so a
  // conversion that loses either kind of character on the way in or out breaks the round trip.
  const std::wstring secret = L"Pw-\u00e9\U0001F600-7781";
  COnlineSettings saved;
  saved.SetLogin(L"author@example.org");
  saved.SetPassword(secret);
  saved.SetAccountUrl(L"https://team.torvaneonline.com");
  saved.Save();

  EXPECT_EQ(ValueType(key_, L"OnlinePassword"), win32::REG_BINARY);
  EXPECT_EQ(ValueType(key_, L"OnlineSavePassword"), win32::REG_DWORD);
  EXPECT_FALSE(publish_tests::HiveHoldsText(secret));
  // The ASCII start is searched for on its own: a text stored in another encoding could hide the
  // whole secret from the first search but would still show these three characters.
  EXPECT_FALSE(publish_tests::HiveHoldsText(L"Pw-"));

  COnlineSettings loaded;
  loaded.Load();
  EXPECT_EQ(loaded.GetLogin(), L"author@example.org");
  EXPECT_EQ(loaded.GetPassword(), secret);
  EXPECT_EQ(loaded.GetAccountUrl(), L"https://team.torvaneonline.com");
  // No test line set this flag, so true here means that it starts on and was stored that way; the
  // DWORD checked above is the stored form.
  EXPECT_TRUE(loaded.GetSavePassword());
}

TEST_F(OnlineSettings, WithoutSavePasswordNothingIsStoredAndLoadKeepsThePasswordHeld)
{
  // Leaves a sealed password behind, so the save with the flag off has something to wipe and not
  // just nothing to write.
  COnlineSettings first;
  first.SetPassword(L"earlier-secret-5512");
  first.Save();
  ASSERT_EQ(ValueType(key_, L"OnlinePassword"), win32::REG_BINARY);

  COnlineSettings settings;
  settings.SetSavePassword(false);
  settings.SetPassword(L"in-memory-only-9034");
  settings.Save();
  EXPECT_EQ(publish_tests::StringValue(key_, L"OnlinePassword"), L"");
  EXPECT_FALSE(publish_tests::HiveHoldsText(L"in-memory-only-9034"));

  // With the flag off, Load must leave the password in the object alone: the user may have typed
  // it for this run only. A fresh object has none to keep and so ends up empty.
  settings.Load();
  EXPECT_FALSE(settings.GetSavePassword());
  EXPECT_EQ(settings.GetPassword(), L"in-memory-only-9034");
  COnlineSettings fresh;
  fresh.Load();
  EXPECT_FALSE(fresh.GetSavePassword());
  EXPECT_EQ(fresh.GetPassword(), L"");
}

TEST_F(OnlineSettings, MissingSavePasswordFlagKeepsTheFlagAndReadsThePassword)
{
  COnlineSettings saved;
  saved.SetPassword(L"kept-secret");
  saved.Save();
  {
    // Removes just the flag and leaves the sealed password in place. Load then has to fall back on
    // the flag the object already holds, which starts as true, and therefore goes on to read the
    // password.
    kmtutils::reg_key key;
    ASSERT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, key_, kmtutils::KEY_ALL_ACCESS), 0);
    ASSERT_EQ(key.DeleteValue(L"OnlineSavePassword"), 0);
  }
  COnlineSettings loaded;
  loaded.Load();
  EXPECT_TRUE(loaded.GetSavePassword());
  EXPECT_EQ(loaded.GetPassword(), L"kept-secret");

  // A flag turned off by hand stops the read, whatever the stored value.
  publish_tests::WriteDword(key_, L"OnlineSavePassword", 0);
  // A new object is needed: Load with the flag off keeps a password already held, so `loaded`
  // would still answer "kept-secret" and prove nothing.
  COnlineSettings off;
  off.Load();
  EXPECT_FALSE(off.GetSavePassword());
  EXPECT_EQ(off.GetPassword(), L"");
}

TEST_F(OnlineSettings, PlainTextPasswordIsReadAndSealedAtTheNextSave)
{
  // A string value where Save writes a binary one. Load accepts both kinds, and the next Save
  // replaces the readable text with the sealed form.
  publish_tests::WriteString(key_, L"OnlinePassword", L"typed-by-hand");
  COnlineSettings settings;
  settings.Load();
  EXPECT_EQ(settings.GetPassword(), L"typed-by-hand");
  settings.Save();
  EXPECT_EQ(ValueType(key_, L"OnlinePassword"), win32::REG_BINARY);
  COnlineSettings again;
  again.Load();
  EXPECT_EQ(again.GetPassword(), L"typed-by-hand");
}

TEST_F(OnlineSettings, AlteredSealedPasswordReadsAsNone)
{
  COnlineSettings saved;
  saved.SetPassword(L"secret");
  saved.Save();
  {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, key_, kmtutils::KEY_ALL_ACCESS), 0);
    // Forty equal bytes have the right registry type but are not something Save produced, so the
    // read fails at unsealing and not at the type check.
    const std::vector<unsigned char> garbage(40, 0x5A);
    ASSERT_EQ(registry_store::SetBinary(key.Handle(), L"OnlinePassword", garbage), 0);
  }
  COnlineSettings loaded;
  // The old password shows the difference between clearing and keeping: with the flag on, an
  // unreadable stored value must replace "before" with an empty password.
  loaded.SetPassword(L"before");
  loaded.Load();
  EXPECT_EQ(loaded.GetPassword(), L"");
}

TEST_F(OnlineSettings, HostAndRestrictedDomainAreReadNeverWritten)
{
  COnlineSettings settings;
  settings.Save();
  // Zero is the type reported for a value that is not there, so Save must have left both names
  // out.
  EXPECT_EQ(ValueType(key_, L"Host"), 0u);
  EXPECT_EQ(ValueType(key_, L"RestrictedDomain"), 0u);
  publish_tests::WriteString(key_, L"RestrictedDomain", L"school.example");
  settings.Load();
  EXPECT_EQ(settings.GetRestrictedDomain(), L"school.example");
}

TEST_F(OnlineSettings, RunOnlyValuesStartAtTheirDefaultsAndAreNeverStored)
{
  COnlineSettings settings;
  EXPECT_EQ(settings.GetAfterUploadAction(), publish::kAfterUploadAsk);
  EXPECT_EQ(settings.GetLoginKey(), L"");
  EXPECT_FALSE(settings.GetReplaceTarget().replace);
  settings.SetAfterUploadAction(publish::kAfterUploadOpenBrowser);
  settings.SetLoginKey(L"session-key");
  // The getter hands out a reference that can be assigned through; the pair sets resourceId to
  // 4711 and replace to true.
  settings.GetReplaceTarget() = {4711, true};
  settings.Save();

  COnlineSettings next;
  next.Load();
  EXPECT_EQ(next.GetAfterUploadAction(), publish::kAfterUploadAsk);
  EXPECT_EQ(next.GetLoginKey(), L"");
  EXPECT_FALSE(next.GetReplaceTarget().replace);
  // Save does not reset the object it was called on: the target set above is still there, while
  // the object loaded separately never saw it.
  EXPECT_EQ(settings.GetReplaceTarget().resourceId, 4711);
  EXPECT_FALSE(settings.GetReservedFlag());
  EXPECT_EQ(settings.GetReservedText(), L"");
  EXPECT_EQ(settings.GetSecondReservedText(), L"");
}

struct HostCase {
  const char* name;
  std::wstring host;
  bool taken;
};

// The rule behind the table: the host must equal the domain or end in a dot plus the domain, with
// a non-empty label before it, ignoring case. Comparing the bare ending would accept
// "eviltorvaneonline.com", and comparing the start would accept "torvaneonline.com.example.net".
// Anything that is more than a host name, such as a path, scheme or user part, is turned down
// whole and not trimmed.
const HostCase kHostCases[] = {
    {"the domain itself", L"torvaneonline.com", true},
    {"a host below the domain", L"eu.torvaneonline.com", true},
    {"upper case below the domain", L"EU.TorvaneOnline.com", true},
    {"another domain", L"collector.example.net", false},
    {"the domain as a prefix", L"torvaneonline.com.example.net", false},
    {"a name ending in the domain", L"eviltorvaneonline.com", false},
    {"an empty label", L".torvaneonline.com", false},
    {"with a path", L"eu.torvaneonline.com/x", false},
    {"with a scheme", L"https://eu.torvaneonline.com", false},
    {"with credentials", L"a@eu.torvaneonline.com", false},
    {"empty", L"", false},
};

TEST_F(OnlineSettings, HostOfTheLanguageFileCountsOnlyInsideTheServiceDomain)
{
  const std::wstring domain = libtvonline::GetOnlineServiceSettings().domain;
  ASSERT_EQ(domain, L"torvaneonline.com");
  {
    COnlineSettings plain;
    EXPECT_EQ(plain.GetHost(), domain);
    EXPECT_EQ(plain.GetServiceUrl(), L"https://torvaneonline.com/restapi.php");
  }
  for (const HostCase& c : kHostCases) {
    SCOPED_TRACE(c.name);
    // Installed before the settings object is built, because no Load follows here: the message
    // alone has to supply the host.
    publish_tests::ScopedTranslator translator("<message id=\"IDS_TVONLINE_HOST\">" +
                                                kmtutils::EncodeUtf8(c.host) + "</message>");
    COnlineSettings settings;
    // An accepted host is kept exactly as written, so "EU.TorvaneOnline.com" stays in mixed case
    // in the URL too; a refused one gives way to the domain.
    EXPECT_EQ(settings.GetHost(), c.taken ? c.host : domain);
    EXPECT_EQ(settings.GetServiceUrl(), L"https://" + settings.GetHost() + L"/restapi.php");
  }
}

TEST_F(OnlineSettings, HostValueCountsOnlyInsideTheServiceDomain)
{
  for (const HostCase& c : kHostCases) {
    SCOPED_TRACE(c.name);
    publish_tests::WriteString(key_, L"Host", c.host);
    COnlineSettings settings;
    // Unlike the translated message, the registry value takes effect through Load. Each round
    // overwrites the same value, so a refused name cannot profit from the accepted one before it.
    settings.Load();
    EXPECT_EQ(settings.GetHost(), c.taken ? c.host : L"torvaneonline.com");
    EXPECT_EQ(settings.GetServiceHost(), settings.GetHost());
  }
}

TEST_F(OnlineSettings, ServiceDomainComesFromTheOnlineServiceSetting)
{
  // Changes state shared by the whole test program. The checks up to the reset are EXPECTs for
  // that reason: a failed ASSERT would return early and leave "quiz.example" in force for later
  // tests.
  libtvonline::SetOnlineServiceSettings({L"quiz.example", L"https://quiz.example/"});
  COnlineSettings settings;
  EXPECT_EQ(settings.GetHost(), L"quiz.example");
  EXPECT_TRUE(publish::IsServiceHost(L"eu.quiz.example"));
  EXPECT_FALSE(publish::IsServiceHost(L"eu.torvaneonline.com"));
  libtvonline::ResetOnlineServiceSettings();
}

}  // namespace
