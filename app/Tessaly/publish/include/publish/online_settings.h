#pragma once
// The account of the online service (login, password, account URL, service host) and the
// values that live for one run only: the session's login key, the choice made after an
// upload and the quiz that the next registration replaces.

#include <cstdint>
#include <string>

namespace publish {

// The quiz on the service that the next registration replaces. The publish controller fills
// it in place; the publisher reads it.
struct ReplaceTarget {
  std::int32_t resourceId = 0;
  bool replace = false;
};

// What the publisher does after an upload to the service.
enum AfterUploadAction : std::int32_t {
  kAfterUploadOpenBrowser = 0,
  kAfterUploadNothing = 1,
  kAfterUploadAsk = 2,
};

class IOnlineSettings {
public:
  virtual ~IOnlineSettings() = default;
  virtual std::wstring GetLogin() const = 0;
  virtual void SetLogin(const std::wstring& login) = 0;
  virtual std::wstring GetPassword() const = 0;
  virtual void SetPassword(const std::wstring& password) = 0;
  virtual std::wstring GetAccountUrl() const = 0;
  virtual void SetAccountUrl(const std::wstring& url) = 0;
  virtual void Save() = 0;
  virtual void Load() = 0;
  virtual std::wstring GetHost() const = 0;
  virtual std::wstring GetRestrictedDomain() const = 0;
  virtual bool GetReservedFlag() const = 0;
  virtual std::wstring GetReservedText() const = 0;
  virtual std::int32_t GetAfterUploadAction() const = 0;
  virtual void SetAfterUploadAction(std::int32_t action) = 0;
  virtual bool GetSavePassword() const = 0;
  virtual void SetSavePassword(bool save) = 0;
  virtual const std::wstring& GetLoginKey() const = 0;
  virtual void SetLoginKey(const std::wstring& key) = 0;
  virtual ReplaceTarget& GetReplaceTarget() = 0;
  virtual std::wstring GetSecondReservedText() const = 0;
};

// Whether the host may name the service: a bare host name (letters, digits, "-" and ".")
// that is the service's domain or lies below it. Only such a host ever receives the
// account's password.
bool IsServiceHost(const std::wstring& host);

class COnlineSettings : public IOnlineSettings {
public:
  // The host is the service's domain, or the language file's "IDS_TVONLINE_HOST" when that
  // names a host of the service.
  COnlineSettings();

  std::wstring GetLogin() const override { return login_; }
  void SetLogin(const std::wstring& login) override { login_ = login; }
  std::wstring GetPassword() const override { return password_; }
  void SetPassword(const std::wstring& password) override { password_ = password; }
  std::wstring GetAccountUrl() const override { return accountUrl_; }
  void SetAccountUrl(const std::wstring& url) override { accountUrl_ = url; }
  // HKEY_CURRENT_USER\<application key>\Publish\Online. Without the save-password flag the
  // stored password is emptied; "Host" and "RestrictedDomain" are never written.
  void Save() override;
  // Missing values keep what is held; the password is read only with the flag set, and a
  // "Host" outside the service's domain is ignored.
  void Load() override;
  std::wstring GetHost() const override { return host_; }
  std::wstring GetRestrictedDomain() const override { return restrictedDomain_; }
  bool GetReservedFlag() const override { return false; }
  std::wstring GetReservedText() const override { return {}; }
  std::int32_t GetAfterUploadAction() const override { return afterUploadAction_; }
  void SetAfterUploadAction(std::int32_t action) override { afterUploadAction_ = action; }
  bool GetSavePassword() const override { return savePassword_; }
  void SetSavePassword(bool save) override { savePassword_ = save; }
  const std::wstring& GetLoginKey() const override { return loginKey_; }
  void SetLoginKey(const std::wstring& key) override { loginKey_ = key; }
  ReplaceTarget& GetReplaceTarget() override { return replaceTarget_; }
  std::wstring GetSecondReservedText() const override { return {}; }

  std::wstring GetServiceHost() const { return GetHost(); }
  // "https://" + host + "/restapi.php": the password travels with every request.
  std::wstring GetServiceUrl() const;

private:
  std::wstring login_;
  std::wstring password_;
  bool savePassword_ = true;
  std::wstring host_;
  std::wstring restrictedDomain_;
  std::wstring accountUrl_;
  std::int32_t afterUploadAction_ = kAfterUploadAsk;
  std::wstring loginKey_;
  ReplaceTarget replaceTarget_;
};

}  // namespace publish
