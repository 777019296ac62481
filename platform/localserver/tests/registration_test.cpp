/*
 * Registers and unregisters classes in scratch hives and compares the whole Software tree before
 * and after. Snapshot flattens the tree into a map from path to default text, and TakeAdded
 * removes the expected keys from it. What remains must equal the earlier snapshot, so a surplus
 * key, a lost key or a changed text all fail. Named values are not read, so differences in them do
 * not show. The scratch hives must exist before the first registry call of a test.
 */
#include "localserver/registration.h"

#include <gtest/gtest.h>

#include <map>

#include "testsupport/scratch_hives.h"

namespace {

using namespace localserver;
using registry_store::HKEY;

// Every key below the root with its default text, as "path=text".
void Snapshot(const HKEY& key, const std::wstring& path, std::map<std::wstring, std::wstring>& keys)
{
  std::wstring text;
  DWORD type = 0;
  std::vector<unsigned char> data;
  // A null name asks for the default value; a key without one is recorded with empty text. The
  // bytes are UTF-16 with the low byte first: 0x41 0x00 becomes 0x41, the letter A. Reading stops
  // at a zero pair, and an odd last byte is ignored.
  if (registry_store::GetValue(key, nullptr, type, data) == 0)
    for (std::size_t i = 0; i + 1 < data.size() && (data[i] || data[i + 1]); i += 2) text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
  keys[path] = text;
  std::wstring name;
  for (DWORD index = 0; registry_store::EnumKey(key, index, 256, name) == 0; ++index) {
    HKEY child;
    // ASSERT_EQ returns from a void function only, which is why the map is filled through a
    // reference instead of being returned.
    ASSERT_EQ(registry_store::OpenKey(key, name, registry_store::KEY_READ, child), 0);
    // Goes down depth first, with the full path built up on the way, so equal names under
    // different parents stay apart.
    Snapshot(child, path + L"\\" + name, keys);
  }
}

std::map<std::wstring, std::wstring> Snapshot()
{
  std::map<std::wstring, std::wstring> keys;
  HKEY root;
  // A missing Software key gives an empty map and no failure.
  if (registry_store::OpenKey(registry_store::HKEY_LOCAL_MACHINE, L"Software", registry_store::KEY_READ, root) == 0)
    Snapshot(root, L"Software", keys);
  return keys;
}

// Checks that each key was added with its text and takes it out of the snapshot.
void TakeAdded(std::map<std::wstring, std::wstring>& after, const std::map<std::wstring, std::wstring>& added)
{
  for (const auto& [path, text] : added) {
    // The path is narrowed character by character for the message, which is enough for the ASCII
    // paths used here.
    ASSERT_TRUE(after.count(path)) << std::string(path.begin(), path.end());
    EXPECT_EQ(after[path], text);
    // Taking out what was expected lets the caller compare the rest with the earlier snapshot in
    // one step.
    after.erase(path);
  }
}

TEST(RegistrationTest, WritesExactlyItsKeysAndRemovalTakesExactlyThoseAway)
{
  testsupport::ScratchHives hives;
  // Another class and an unrelated key are there before and must stay.
  const ClassRegistration other{win32::MakeGuid("{11111111-2222-3333-4444-555555555555}"), L"Other", L"Other.Class.1",
                                L"Other.Class"};
  ASSERT_EQ(RegisterLocalServerClass(other, L"/opt/other"), 0);
  const auto before = Snapshot();

  const ClassRegistration entry{win32::MakeGuid("{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}"), L"Movie2 Class",
                                L"VlocSvr.Movie2.1", L"VlocSvr.Movie2"};
  ASSERT_EQ(RegisterLocalServerClass(entry, L"/opt/tessaly/bin/vlocsvr"), 0);
  auto after = Snapshot();
  const std::wstring classes = L"Software\\Classes\\";
  const std::wstring key = classes + L"CLSID\\{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}";
  // Nine keys in all: four for the class, two for the versioned name and three for the plain name,
  // whose CurVer points to the versioned one. The server's path is stored in quotes.
  const std::map<std::wstring, std::wstring> added = {
      {key, L"Movie2 Class"},
      {key + L"\\LocalServer32", L"\"/opt/tessaly/bin/vlocsvr\""},
      {key + L"\\ProgID", L"VlocSvr.Movie2.1"},
      {key + L"\\VersionIndependentProgID", L"VlocSvr.Movie2"},
      {classes + L"VlocSvr.Movie2.1", L"Movie2 Class"},
      {classes + L"VlocSvr.Movie2.1\\CLSID", L"{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}"},
      {classes + L"VlocSvr.Movie2", L"Movie2 Class"},
      {classes + L"VlocSvr.Movie2\\CLSID", L"{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}"},
      {classes + L"VlocSvr.Movie2\\CurVer", L"VlocSvr.Movie2.1"},
  };
  TakeAdded(after, added);
  // With the nine taken out, any further key written, or any change to the other class, would show
  // here.
  EXPECT_EQ(after, before);

  // A second registration rewrites the class key whole: a stray sub-key goes.
  HKEY stray;
  // Created through HKEY_CLASSES_ROOT but looked for below under Software\\Classes, the place
  // where the snapshot reads class keys.
  ASSERT_EQ(registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT,
                                      L"CLSID\\{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}\\InprocServer32",
                                      registry_store::KEY_WRITE, stray),
            0);
  ASSERT_EQ(RegisterLocalServerClass(entry, L"/opt/tessaly/bin/vlocsvr"), 0);
  EXPECT_EQ(Snapshot().count(key + L"\\InprocServer32"), 0u);

  ASSERT_EQ(UnregisterLocalServerClass(entry), 0);
  // The other class shares the parent keys, so removal must take only this class's own branches.
  EXPECT_EQ(Snapshot(), before);
  // Removing again finds nothing to remove and is no error.
  EXPECT_EQ(UnregisterLocalServerClass(entry), 0);
  EXPECT_EQ(Snapshot(), before);
}

TEST(RegistrationTest, RefusesAnEntryWithOnlyOneOfItsProgIds)
{
  testsupport::ScratchHives hives;
  const auto before = Snapshot();
  const auto clsid = win32::MakeGuid("{11111111-2222-3333-4444-555555555556}");
  // One entry lacks the versioned name, the other the plain one.
  for (const ClassRegistration& entry : {ClassRegistration{clsid, L"X", L"", L"X"}, ClassRegistration{clsid, L"X", L"X.1", L""}}) {
    EXPECT_EQ(RegisterLocalServerClass(entry, L"/opt/x"), static_cast<registry_store::LONG>(win32::ERROR_INVALID_PARAMETER));
    EXPECT_EQ(UnregisterLocalServerClass(entry), static_cast<registry_store::LONG>(win32::ERROR_INVALID_PARAMETER));
    // Compared after each entry, so the refusal has to come before anything is written or removed.
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST(RegistrationTest, AClassWithoutProgIdsGetsOnlyItsClassKey)
{
  testsupport::ScratchHives hives;
  // Another class is there before, so the parents exist, and must stay.
  ASSERT_EQ(RegisterLocalServerClass({win32::MakeGuid("{11111111-2222-3333-4444-555555555555}"), L"Other",
                                      L"Other.Class.1", L"Other.Class"},
                                     L"/opt/other"),
            0);
  const auto before = Snapshot();
  const ClassRegistration entry{win32::MakeGuid("{A88A0464-C1AA-4F60-A536-8491F13F7B29}"), L"TarnMovie Class", L"", L""};
  ASSERT_EQ(RegisterLocalServerClass(entry, L"/opt/tessaly/tarnsvr", {L"", L"{7299FDF7-5DD0-4D53-809B-1864516F6D4E}", false}), 0);
  auto after = Snapshot();
  const std::wstring key = L"Software\\Classes\\CLSID\\{A88A0464-C1AA-4F60-A536-8491F13F7B29}";
  // Without names there are no ProgID sub-keys and no keys outside the class's own; the type
  // library id is stored as given, without the quotes that the path gets.
  const std::map<std::wstring, std::wstring> added = {
      {key, L"TarnMovie Class"},
      {key + L"\\LocalServer32", L"\"/opt/tessaly/tarnsvr\""},
      {key + L"\\TypeLib", L"{7299FDF7-5DD0-4D53-809B-1864516F6D4E}"},
  };
  TakeAdded(after, added);
  EXPECT_EQ(after, before);

  // Removal accepts an entry with both names empty, unlike one with a single name, and must take
  // the TypeLib key along with the rest.
  ASSERT_EQ(UnregisterLocalServerClass(entry), 0);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
