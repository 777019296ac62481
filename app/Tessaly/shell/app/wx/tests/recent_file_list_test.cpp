// The recent-file list in the user's hive, and the configuration adaptor it is kept through.
#include <gtest/gtest.h>

#include <kmtutils/reg_key.h>
#include <registry_store/store.h>

#include "shell_app/hive_config.h"
#include "shell_app/wx_recent_file_list.h"

namespace {

using shell_app::CHiveConfig;
using shell_app::CWxRecentFileList;

// Checks that the recent-file list and the configuration adaptor write what they claim to the
// current user's hive. Each list test changes one object and then builds a second on the same key,
// so the expected paths must have come from storage and not from memory. The first test and the
// adaptor test also read the registry directly. The tests work under one root but on separate
// keys, so entries of one don't count in another.
const std::wstring kRoot = L"Software\\Torvane\\Free Examora 6\\Preferences";

// Reads past the list class, straight from the registry. The two fallback texts differ so that a
// failed comparison shows whether the key or only the value was absent.
std::wstring Stored(const std::wstring& group, const wchar_t* name)
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, kRoot + group, kmtutils::KEY_READ) != 0) return L"(no key)";
  return key.GetStringValue(name, L"(none)");
}

TEST(RecentFileList, AddedInOrderTheLastIsFirstAndTheListIsKept)
{
  EXPECT_EQ(shell_app::GetPreferencesKey(), kRoot);
  {
    CWxRecentFileList list(kRoot);
    // Holds only if the hive has no list under this key when the test starts.
    EXPECT_TRUE(list.GetPaths().empty());
    for (const wchar_t* path : {L"/q/a.quiz", L"/q/b.quiz", L"/q/c.quiz"}) list.Add(path);
    EXPECT_EQ(list.GetPaths(), (std::vector<std::wstring>{L"/q/c.quiz", L"/q/b.quiz", L"/q/a.quiz"}));
    list.Add(L"/q/a.quiz");  // moves to the top, no second entry
    EXPECT_EQ(list.GetPaths(), (std::vector<std::wstring>{L"/q/a.quiz", L"/q/c.quiz", L"/q/b.quiz"}));
  }
  // As the program finds it at its next start, and as it lies in the hive.
  CWxRecentFileList again(kRoot);
  EXPECT_EQ(again.GetPaths(), (std::vector<std::wstring>{L"/q/a.quiz", L"/q/c.quiz", L"/q/b.quiz"}));
  EXPECT_EQ(Stored(L"\\Recent File List", L"File1"), L"/q/a.quiz");
  EXPECT_EQ(Stored(L"\\Recent File List", L"File3"), L"/q/b.quiz");

  // The index is 0-based: 1 takes out c, the second of a, c, b.
  again.Remove(1);
  again.Remove(7);  // past the end: nothing
  EXPECT_EQ(CWxRecentFileList(kRoot).GetPaths(), (std::vector<std::wstring>{L"/q/a.quiz", L"/q/b.quiz"}));
}

TEST(RecentFileList, KeepsTheTenMostRecent)
{
  CWxRecentFileList list(kRoot + L"\\Ten");
  // Twelve adds to a list of ten push out the oldest two, 1 and 2, so 12 is at the front and 3 at
  // the back.
  for (int i = 1; i <= 12; ++i) list.Add(L"/q/" + std::to_wstring(i) + L".quiz");
  const auto paths = CWxRecentFileList(kRoot + L"\\Ten").GetPaths();
  ASSERT_EQ(paths.size(), 10u);
  EXPECT_EQ(paths.front(), L"/q/12.quiz");
  EXPECT_EQ(paths.back(), L"/q/3.quiz");
}

TEST(HiveConfig, GroupsAreKeysAndEntriesAreValues)
{
  CHiveConfig config(kRoot + L"\\Config");
  ASSERT_TRUE(config.Write("Window/Width", 800L));
  ASSERT_TRUE(config.Write("Window/Title", wxString(L"Quiz \u00e9t\u00e9")));
  ASSERT_TRUE(config.Write("Top", wxString("top")));
  EXPECT_EQ(config.GetPath(), "");

  EXPECT_EQ(config.ReadLong("Window/Width", 0), 800);
  EXPECT_EQ(config.Read("Window/Title", ""), wxString(L"Quiz \u00e9t\u00e9"));
  EXPECT_EQ(config.Read("Window/Missing", "default"), "default");
  EXPECT_TRUE(config.HasGroup("Window"));
  EXPECT_FALSE(config.HasGroup("Nowhere"));
  EXPECT_TRUE(config.HasEntry("Top"));
  EXPECT_TRUE(config.HasEntry("Window/Width"));

  // Paths: relative, absolute and "..".
  config.SetPath("Window");
  EXPECT_EQ(config.GetPath(), "/Window");
  EXPECT_EQ(config.GetNumberOfEntries(), 2u);
  wxString name;
  long index = 0;
  std::vector<wxString> entries;
  for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index)) entries.push_back(name);
  // Width was written first, yet Title is expected first: enumeration doesn't follow the order of
  // writing.
  EXPECT_EQ(entries, (std::vector<wxString>{"Title", "Width"}));
  // From /Window, ".." goes to the root, "Window" down again, "." stays, and "Inner" goes one
  // deeper.
  config.SetPath("../Window/./Inner");
  EXPECT_EQ(config.GetPath(), "/Window/Inner");
  // Later relative names such as "Top" resolve against the current path, so it must be the root
  // again.
  config.SetPath("/");
  EXPECT_EQ(config.GetNumberOfGroups(), 1u);
  // Counting with subgroups gives Top, Window/Title and Window/Width; without them the root would
  // have one.
  EXPECT_EQ(config.GetNumberOfEntries(true), 3u);
  ASSERT_TRUE(config.GetFirstGroup(name, index));
  EXPECT_EQ(name, "Window");

  // The values have the registry's types.
  kmtutils::reg_key key;
  ASSERT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, kRoot + L"\\Config\\Window", kmtutils::KEY_READ), 0);
  EXPECT_EQ(key.GetDwordValue(L"Width", 0), 800u);

  EXPECT_TRUE(config.RenameEntry("Top", "Renamed"));
  EXPECT_EQ(config.Read("Renamed", ""), "top");
  EXPECT_FALSE(config.HasEntry("Top"));
  // 2 to the power 40 doesn't fit a 32-bit DWORD, so the write must fail instead of storing a
  // truncated number.
  EXPECT_FALSE(config.Write("Huge", 1L << 40)) << "wider than the registry's numbers";

  EXPECT_TRUE(config.DeleteEntry("Window/Title"));
  EXPECT_TRUE(config.DeleteEntry("Window/Width"));
  EXPECT_FALSE(config.HasGroup("Window")) << "an emptied group goes with its last entry";
  EXPECT_TRUE(config.DeleteAll());
  EXPECT_FALSE(config.HasEntry("Renamed"));
}

}  // namespace
