/*
 * Gathers the update server's address and account from the registry path that GetUpdateServerKey
 * builds. Address and user name come from HKEY_LOCAL_MACHINE, the password from the same path
 * under HKEY_CURRENT_USER. A key that cannot be opened is no error: its fields stay as a new
 * CUpdateServer has them.
 */
#include "libupdate/update_server.h"

#include <openssl/crypto.h>

#include <kmtutils/encoding.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/reg_key.h>
#include <secrets/protected_value.h>

namespace libupdate {

CUpdateServer::~CUpdateServer() { OPENSSL_cleanse(password.data(), password.size()); }

std::wstring GetUpdateServerKey()
{
  return kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6") + L"\\Update";
}

CUpdateServer ReadUpdateServer()
{
  CUpdateServer server;
  kmtutils::reg_key machine;
  if (machine.Open(kmtutils::HKEY_LOCAL_MACHINE, GetUpdateServerKey(), kmtutils::KEY_READ) == 0) {
    server.url = kmtutils::WStringToAnsi(machine.GetStringValue(L"Server", L""));
    server.user = kmtutils::WStringToAnsi(machine.GetStringValue(L"User", L""));
  }
  // Machine-wide settings never hold a password: it is the user's, and protected.
  kmtutils::reg_key user;
  // A password is of use only with a user name, so without one the user's key is not even opened.
  if (!server.user.empty() && user.Open(kmtutils::HKEY_CURRENT_USER, GetUpdateServerKey(), kmtutils::KEY_READ) == 0) {
    std::wstring password = secrets::ReadProtectedString(user.Handle(), L"Password");
    server.password = kmtutils::WStringToAnsi(password);
    // The destructor wipes only the converted password, so this wide copy is wiped here; size()
    // counts characters, hence the factor to get bytes.
    OPENSSL_cleanse(password.data(), password.size() * sizeof(wchar_t));
  }
  return server;
}

}  // namespace libupdate
