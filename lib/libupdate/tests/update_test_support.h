#pragma once
// What the tests of the checker and its dialogs share: texts by slot, a scratch registry with
// the update server configured, the network answered from a script, the wall clock pinned.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <internet/connected_state.h>
#include <internet/fake_internet.h>
#include <kmtutils/clock.h>
#include <kmtutils/reg_key.h>
#include <libupdate/messages_update.h>
#include <libupdate/update_server.h>
#include <testsupport/scratch_hives.h>

namespace updatetest {

// Each slot's text is its key, so a test can tell which slot a control shows.
class FakeMessages : public libupdate::IMessagesUpdate {
public:
  std::wstring GetChecking() const override { return L"IDS_UPDATE_CHECKING"; }
  std::wstring GetNotAvailable() const override { return L"IDS_UPDATE_NOT_AVAILABLE"; }
  std::wstring GetLastVersionInstalled() const override { return L"IDS_UPDATE_LAST_VERSION_INSTALLED"; }
  std::wstring GetAvailable() const override { return L"IDS_UPDATE_AVAILABLE"; }
  std::wstring GetStartCheck() const override { return L"IDS_UPDATE_START_CHECK"; }
  std::wstring GetDownload() const override { return L"IDS_UPDATE_DOWNLOAD"; }
  std::wstring GetEveryday() const override { return L"IDS_UPDATE_EVERYDAY"; }
  std::wstring GetEveryWeek() const override { return L"IDS_UPDATE_EVERY_WEEK"; }
  std::wstring GetEvery2Weeks() const override { return L"IDS_UPDATE_EVERY_2WEEKS"; }
  std::wstring GetEveryMonth() const override { return L"IDS_UPDATE_EVERY_MONTH"; }
  std::wstring GetNever() const override { return L"IDS_UPDATE_NEVER"; }
  std::wstring GetPressCheck() const override { return L"IDS_UPDATE_PRESS_CHECK"; }
  std::wstring GetError() const override { return L"IDS_UPDATE_ERROR"; }
  std::wstring GetOffline() const override { return L"IDS_UPDATE_OFFLINE"; }
};

inline const std::wstring kSettingsKey = L"Software\\Torvane\\Test\\Update";

// The server and user of the update check in the machine hive.
inline void ConfigureServer(const std::wstring& url)
{
  kmtutils::reg_key machine;
  machine.Create(kmtutils::HKEY_LOCAL_MACHINE, libupdate::GetUpdateServerKey(), kmtutils::KEY_ALL_ACCESS);
  machine.SetStringValue(url, L"Server");
  machine.SetStringValue(L"", L"User");
}

// Writes the update settings as a previous run left them.
inline void WriteSettings(int autoCheck, int interval, int lastTime)
{
  kmtutils::reg_key key;
  key.Create(kmtutils::HKEY_CURRENT_USER, kSettingsKey, kmtutils::KEY_ALL_ACCESS);
  key.SetDwordValue(static_cast<std::uint32_t>(autoCheck), L"AutoCheck");
  key.SetDwordValue(static_cast<std::uint32_t>(interval), L"Interval");
  key.SetDwordValue(static_cast<std::uint32_t>(lastTime), L"LastTime");
}

inline std::uint32_t ReadDword(const wchar_t* name, std::uint32_t fallback = 0xDEADu)
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, kSettingsKey, kmtutils::KEY_READ) != 0) return fallback;
  return key.GetDwordValue(name, fallback);
}

inline std::wstring ReadString(const wchar_t* name)
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, kSettingsKey, kmtutils::KEY_READ) != 0) return L"<no key>";
  return key.GetStringValue(name, L"<missing>");
}

// A wall clock standing at a whole number of hours since 1970, moved by the test.
class PinnedClock {
public:
  explicit PinnedClock(int hours)
      : hours_(hours), source_([this] { return std::chrono::system_clock::time_point(std::chrono::hours(hours_)); })
  {
  }
  void Set(int hours) { hours_ = hours; }

private:
  std::atomic<int> hours_;
  kmtutils::ScopedWallClockSource source_;
};

constexpr const char* kNoUpdate = "<availableUpdates/>";
constexpr const char* kMinorUpdate =
    "<availableUpdates><minorUpdate product=\"p\" version=\"6.3.0.1\" releaseDate=\"2026-01-02\" "
    "downloadUrl=\"https://downloads.example.test/setup.exe\"><releaseNotes>&lt;p&gt;Fixed&lt;/p&gt;</releaseNotes>"
    "</minorUpdate></availableUpdates>";
constexpr const char* kMajorUpdate =
    "<availableUpdates><majorUpdate product=\"p\" version=\"7.0.0.1\" releaseDate=\"2026-01-02\" "
    "informationUrl=\"https://www.example.test/seven\"/></availableUpdates>";

// Waits until the checker has no check under way; false after the time-out.
template <class Checker>
bool WaitIdle(const Checker& checker, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (checker.IsChecking()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace updatetest
