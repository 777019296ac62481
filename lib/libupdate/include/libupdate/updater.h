#pragma once
// The update checker as its host and its dialogs see it.

#include <string>

#include <kmtutils/reg_key.h>
#include <kmtutils/resources.h>
#include <ui/owner_window.h>

namespace pyxtal_commons {
class IDlgTranslator;
}

namespace libupdate {

class ICheckUpdatesResult;
class IMessagesUpdate;
class IUpdateListener;
class IUpdateSettings;

class IUpdater {
public:
  virtual ~IUpdater() = default;
  // Both stay the host's and must outlive the checker.
  virtual void SetMessages(pyxtal_commons::IDlgTranslator* translator, IMessagesUpdate* messages) = 0;
  virtual void SetRegistryKey(kmtutils::HKEY root, const std::wstring& path) = 0;
  virtual IUpdateSettings* GetSettings() = 0;
  // The running program's product version, major.minor.build.revision; empty when the
  // module has no version record (read again on the next call).
  virtual const std::wstring& GetVersion() = 0;
  virtual void SetQueryParameters(const std::wstring& product, bool is64Bit, const std::wstring& language) = 0;
  // The icon of the update and preferences dialogs.
  virtual void SetIconName(const kmtutils::ResourceName& icon) = 0;
  // Loads the settings, then enables the due test.
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void CheckIfDue() = 0;
  virtual void StartCheck() = 0;
  // Listeners are kept in the order added and never removed.
  virtual void AddListener(IUpdateListener* listener, bool onlyWhenUpdateAvailable) = 0;
  // Checks on the caller's thread and notifies nobody.
  virtual const ICheckUpdatesResult* CheckNow() = 0;
  virtual ICheckUpdatesResult* GetResult() = 0;
  virtual bool IsUpdateAvailable() const = 0;
  virtual bool IsEnabledUpdateAvailable() const = 0;
  // Runs the update dialog modally: 1 when it closed itself after its action, 2 when the
  // user cancelled or closed it.
  virtual int ShowUpdateDialog(ui::HWND parent, bool checkOnOpen) = 0;
  virtual void ResetResult() = 0;
};

}  // namespace libupdate
