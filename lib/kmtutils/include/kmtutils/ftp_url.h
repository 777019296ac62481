#pragma once
// Splits what the user types into the host or folder box of the FTP account dialog into host,
// folder, user, password and port, so a pasted "ftp://" location can be spread over the fields.

#include <cstdint>
#include <string>

namespace kmtutils {

class CFtpUrl {
public:
  static constexpr std::uint16_t kDefaultPort = 21;

  CFtpUrl() = default;
  ~CFtpUrl() = default;

  // Fills the parts of an "ftp://" location (scheme in any case) without clearing earlier
  // ones; false, with nothing changed, for any other text.
  bool Parse(const std::wstring& text);
  // Clears the parts, then reads the text as a location, with "ftp://" put in front when
  // it has none.
  void ParseHostText(const std::wstring& text);
  // Clears the parts, then reads the text as a location or else as a bare folder.
  void ParseFolderText(const std::wstring& text);
  // "/" separators only, no doubled, leading or trailing ones.
  static std::wstring NormalizeFolder(const std::wstring& text);

  bool HasHost() const { return has_host_; }
  bool HasFolder() const { return has_folder_; }
  bool HasUser() const { return has_user_; }
  bool HasPassword() const { return has_password_; }
  bool HasPort() const { return has_port_; }
  std::wstring GetHost() const { return host_; }
  std::wstring GetFolder() const { return folder_; }
  std::wstring GetUser() const { return user_; }
  std::wstring GetPassword() const { return password_; }
  std::uint16_t GetPort() const { return port_; }

private:
  void Clear();

  std::wstring host_, folder_, user_, password_;
  std::uint16_t port_ = kDefaultPort;
  bool has_host_ = false, has_folder_ = false, has_user_ = false, has_password_ = false, has_port_ = false;
};

}  // namespace kmtutils
