#pragma once
// The message catalogues: the texts of the shared message boxes by fixed keys, so that the
// boxes themselves know no key. Start-up installs one of each, with the caption of every box,
// before any box can be shown; they are never uninstalled.

#include <stdexcept>
#include <string>

namespace pyxtal_commons {

class IMessagesCommon {
public:
  virtual ~IMessagesCommon() = default;
  virtual std::wstring GetComponentCheckReinstall() = 0;
  virtual std::wstring GetComponentCheckReinstallClosePowerPoint() = 0;
  virtual std::wstring GetComponentCheckFlash() = 0;
  virtual std::wstring GetComponentCheckFlashLaunch() = 0;
  virtual std::wstring GetErrorCreatingFolder() = 0;
  virtual std::wstring GetWidthIsInvalid() = 0;
  virtual std::wstring GetHeightIsInvalid() = 0;
  virtual std::wstring GetFrameRateIsInvalid() = 0;
  virtual std::wstring GetSpecifyFileName() = 0;
  virtual std::wstring GetSpecifyFolder() = 0;
  virtual std::wstring GetSpecifyFtp() = 0;
  virtual std::wstring GetLongFilePath() = 0;
  virtual std::wstring GetOnlineNetworkError() = 0;
  virtual std::wstring GetOnlineBadLoginPassword() = 0;
  virtual std::wstring GetOnlineServerError() = 0;
};

class IMessagesOnline {
public:
  virtual ~IMessagesOnline() = default;
  virtual std::wstring GetOnlineBadLoginPasswordUrl() = 0;
  virtual std::wstring GetOnlineBadUrl() = 0;
  virtual std::wstring GetOnlineUpdateAccountSubscription() = 0;
  virtual std::wstring GetOnlineErrorEmptyName() = 0;
  virtual std::wstring GetOnlinePermissionsRewrite() = 0;
  virtual std::wstring GetOnlineErrorResourceExists() = 0;
};

class IMessagesLms {
public:
  virtual ~IMessagesLms() = default;
  virtual std::wstring GetCourseTitleEmpty() = 0;
  virtual std::wstring GetLessonTitleEmpty() = 0;
};

// Not owned: the catalogues live as long as the process.
void SetMessagesCommon(IMessagesCommon* messages);
void SetMessagesOnline(IMessagesOnline* messages);
void SetMessagesLms(IMessagesLms* messages);
void SetMessageCaption(const std::wstring& caption);

// Throws std::logic_error "Messages are not initialized" when the catalogue is missing.
template <class Messages>
void CheckMessagesInitialized(const Messages* messages)
{
  if (messages == nullptr)
    throw std::logic_error("Messages are not initialized");
}

}  // namespace pyxtal_commons
