/*
 * Takes the place of the real updater behind IUpdater, with no network and no thread. StartCheck
 * leaves the result alone, so a test plays the outcome of a check by filling in result, which
 * CheckNow and GetResult both hand out. Most of the other calls do nothing.
 */
#pragma once
// A checker for the dialog tests: its result, version and settings are the test's, and it
// counts the checks and resets asked of it.

#include <string>

#include <libupdate/check_updates_result.h>
#include <libupdate/update_settings.h>
#include <libupdate/updater.h>

#include "update_test_support.h"

namespace updatetest {

using namespace libupdate;

class FakeChecker : public IUpdater {
public:
  // The settings need their key from the start, since Save and Load fail without one. The
  // checker's own SetRegistryKey is empty and cannot redirect them.
  FakeChecker() { settings.SetRegistryKey(kmtutils::HKEY_CURRENT_USER, kSettingsKey); }
  void SetMessages(pyxtal_commons::IDlgTranslator*, IMessagesUpdate*) override {}
  void SetRegistryKey(kmtutils::HKEY, const std::wstring&) override {}
  IUpdateSettings* GetSettings() override { return &settings; }
  const std::wstring& GetVersion() override { return version; }
  void SetQueryParameters(const std::wstring&, bool, const std::wstring&) override {}
  void SetIconName(const kmtutils::ResourceName&) override {}
  void Enable() override {}
  void Disable() override {}
  void CheckIfDue() override {}
  void StartCheck() override { ++checksStarted; }
  void AddListener(IUpdateListener*, bool) override {}
  const ICheckUpdatesResult* CheckNow() override { return &result; }
  ICheckUpdatesResult* GetResult() override { return &result; }
  bool IsUpdateAvailable() const override { return false; }
  bool IsEnabledUpdateAvailable() const override { return false; }
  int ShowUpdateDialog(ui::HWND, bool) override { return 2; }
  // Besides being counted, the reset really empties the result, so the dialog sees status 4
  // afterwards.
  void ResetResult() override
  {
    result.Reset();
    ++resets;
  }

  CUpdateSettings settings;
  CCheckUpdatesResult result;
  std::wstring version = L"6.2.1.110";
  int checksStarted = 0;
  int resets = 0;
};

}  // namespace updatetest
