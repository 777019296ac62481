#pragma once
// One FTP account: where the FTP destination uploads a published quiz. Accounts are shared
// through pointers; editing one changes it for every holder.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <kmtutils/reg_key.h>

namespace publish {

constexpr std::int32_t kDefaultFtpPort = 21;

class CFtpAccountSettings {
public:
  virtual ~CFtpAccountSettings() = default;

  // Note the order: host, path, user, password, port.
  static boost::shared_ptr<CFtpAccountSettings> Create(const std::wstring& host, const std::wstring& path,
                                                        const std::wstring& user, const std::wstring& password,
                                                        std::int32_t port);

  // "Host", "Path", "User", "Password" (sealed) and "Port", in this order. False when a value
  // could not be written.
  bool SaveToRegistry(kmtutils::reg_key& key) const;
  // Missing values give empty texts and port 21; the port keeps its low 16 bits.
  static boost::shared_ptr<CFtpAccountSettings> LoadFromRegistry(const kmtutils::reg_key& key);

  // "ftp://" [user [":" password] "@"] host [":" port] "/" path: the port only when it is
  // not 21, the password only when asked for and both it and the user are set, the path
  // without a leading "/". Nothing is escaped.
  std::wstring GetUrl(bool includePassword) const;

  std::wstring host;
  std::wstring user;
  std::wstring password;
  std::wstring path;
  std::int32_t port = kDefaultFtpPort;
};

using FtpAccountPtr = boost::shared_ptr<CFtpAccountSettings>;
using FtpAccounts = std::vector<FtpAccountPtr>;

}  // namespace publish
