#pragma once
// The status texts of the update dialogs, given by the host from its language catalogue.

#include <string>

namespace libupdate {

class IMessagesUpdate {
public:
  virtual ~IMessagesUpdate() = default;
  virtual std::wstring GetChecking() const = 0;              // "IDS_UPDATE_CHECKING"
  virtual std::wstring GetNotAvailable() const = 0;          // "IDS_UPDATE_NOT_AVAILABLE", with {PRODUCT}
  virtual std::wstring GetLastVersionInstalled() const = 0;  // "IDS_UPDATE_LAST_VERSION_INSTALLED", with {PRODUCT}
  virtual std::wstring GetAvailable() const = 0;             // "IDS_UPDATE_AVAILABLE", with {PRODUCT}
  virtual std::wstring GetStartCheck() const = 0;            // "IDS_UPDATE_START_CHECK"
  virtual std::wstring GetDownload() const = 0;              // "IDS_UPDATE_DOWNLOAD"
  virtual std::wstring GetEveryday() const = 0;              // "IDS_UPDATE_EVERYDAY"
  virtual std::wstring GetEveryWeek() const = 0;             // "IDS_UPDATE_EVERY_WEEK"
  virtual std::wstring GetEvery2Weeks() const = 0;           // "IDS_UPDATE_EVERY_2WEEKS"
  virtual std::wstring GetEveryMonth() const = 0;            // "IDS_UPDATE_EVERY_MONTH"
  virtual std::wstring GetNever() const = 0;                 // "IDS_UPDATE_NEVER"
  virtual std::wstring GetPressCheck() const = 0;            // "IDS_UPDATE_PRESS_CHECK"
  virtual std::wstring GetError() const = 0;                 // "IDS_UPDATE_ERROR"
  virtual std::wstring GetOffline() const = 0;               // "IDS_UPDATE_OFFLINE"
};

}  // namespace libupdate
