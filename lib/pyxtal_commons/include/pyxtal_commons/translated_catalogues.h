#pragma once
// The catalogues over the process-wide translator. Each text is the language file's text of
// its key with the placeholders still in it. A key that the language file lacks (or no
// language file at all) gives the key itself, so that a box never shows an empty body.

#include "pyxtal_commons/message_catalogues.h"

namespace pyxtal_commons {

class CMessagesCommon : public IMessagesCommon {
public:
  std::wstring GetComponentCheckReinstall() override;
  std::wstring GetComponentCheckReinstallClosePowerPoint() override;
  std::wstring GetComponentCheckFlash() override;
  std::wstring GetComponentCheckFlashLaunch() override;
  std::wstring GetErrorCreatingFolder() override;
  std::wstring GetWidthIsInvalid() override;
  std::wstring GetHeightIsInvalid() override;
  std::wstring GetFrameRateIsInvalid() override;
  std::wstring GetSpecifyFileName() override;
  std::wstring GetSpecifyFolder() override;
  std::wstring GetSpecifyFtp() override;
  std::wstring GetLongFilePath() override;
  std::wstring GetOnlineNetworkError() override;
  std::wstring GetOnlineBadLoginPassword() override;
  std::wstring GetOnlineServerError() override;
};

class CMessagesOnline : public IMessagesOnline {
public:
  std::wstring GetOnlineBadLoginPasswordUrl() override;
  std::wstring GetOnlineBadUrl() override;
  std::wstring GetOnlineUpdateAccountSubscription() override;
  std::wstring GetOnlineErrorEmptyName() override;
  std::wstring GetOnlinePermissionsRewrite() override;
  std::wstring GetOnlineErrorResourceExists() override;
};

class CMessagesLms : public IMessagesLms {
public:
  std::wstring GetCourseTitleEmpty() override;
  std::wstring GetLessonTitleEmpty() override;
};

}  // namespace pyxtal_commons
