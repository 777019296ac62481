#pragma once
// The update dialogs' texts from the program's language file (the process-wide translator),
// with "{PRODUCT}" filled in where the texts name the program. A key the language file lacks
// gives the key itself, so the dialog names what is missing instead of showing nothing.

#include <string>

#include "libupdate/messages_update.h"

namespace libupdate {

class CMessagesUpdate : public IMessagesUpdate {
public:
  explicit CMessagesUpdate(std::wstring productName) : product_(std::move(productName)) {}
  std::wstring GetChecking() const override;
  std::wstring GetNotAvailable() const override;
  std::wstring GetLastVersionInstalled() const override;
  std::wstring GetAvailable() const override;
  std::wstring GetStartCheck() const override;
  std::wstring GetDownload() const override;
  std::wstring GetEveryday() const override;
  std::wstring GetEveryWeek() const override;
  std::wstring GetEvery2Weeks() const override;
  std::wstring GetEveryMonth() const override;
  std::wstring GetNever() const override;
  std::wstring GetPressCheck() const override;
  std::wstring GetError() const override;
  std::wstring GetOffline() const override;

private:
  std::wstring WithProduct(const wchar_t* key) const;
  std::wstring product_;
};

}  // namespace libupdate
