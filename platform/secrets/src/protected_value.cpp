#include "secrets/protected_value.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <kmtutils/unicode.h>
#include <win32/constants.h>

namespace secrets {
namespace {

// Blob: one version byte, the 12-byte nonce, the sealed UTF-8 text, the 16-byte tag. The
// version byte is bound into the tag, so a blob cannot be passed off as another version.
constexpr unsigned char kVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kOverhead = 1 + kNonceSize + kTagSize;

using Key = std::array<unsigned char, kKeySize>;

// Wipes what it holds when it goes, so keys and clear text do not linger on the heap.
struct Wiped {
  std::string bytes;
  ~Wiped() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct KeyHolder {
  Key key{};
  ~KeyHolder() { OPENSSL_cleanse(key.data(), key.size()); }
};

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

std::string ConfigFolder()
{
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/torvane";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config/torvane";
}

// The folder exists, is ours, is no link and admits nobody else (tightened when needed).
bool PrivateFolder(const std::string& folder, bool create)
{
  if (create) {
    const std::string parent = folder.substr(0, folder.rfind('/'));
    if (!parent.empty() && mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

enum class KeyState { kRead, kMissing, kUnusable };

// A key file is used only when it is a regular file of ours, readable by nobody else, that
// holds exactly one key.
KeyState ReadKey(const std::string& path, Key& key)
{
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? KeyState::kMissing : KeyState::kUnusable;
  struct stat info {};
  KeyState state = KeyState::kUnusable;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0 &&
      info.st_size == static_cast<off_t>(kKeySize)) {
    std::size_t got = 0;
    while (got < kKeySize) {
      const ssize_t n = read(fd, key.data() + got, kKeySize - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == kKeySize) state = KeyState::kRead;
  }
  close(fd);
  return state;
}

// Writes a fresh key beside the target and moves it into place: `replace` puts it over an
// unusable file, otherwise a key that another process made first wins and is read back.
bool MakeKey(const std::string& path, bool replace, Key& key)
{
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return false;
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0;
  std::size_t put = 0;
  while (ok && put < kKeySize) {
    const ssize_t n = write(fd, key.data() + put, kKeySize - put);
    if (n <= 0) ok = false;
    else put += static_cast<std::size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) {
    if (replace) {
      ok = rename(temp.c_str(), path.c_str()) == 0;
    } else if (link(temp.c_str(), path.c_str()) != 0) {
      ok = errno == EEXIST && ReadKey(path, key) == KeyState::kRead;
    }
  }
  unlink(temp.c_str());
  return ok;
}

bool Seal(const Key& key, const std::string& text, std::vector<unsigned char>& blob)
{
  blob.assign(kOverhead + text.size(), 0);
  blob[0] = kVersion;
  unsigned char* nonce = blob.data() + 1;
  unsigned char* sealed = nonce + kNonceSize;
  unsigned char* tag = sealed + text.size();
  if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return false;
  Cipher cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  int final_length = 0;
  return cipher && EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
         EVP_EncryptUpdate(cipher.get(), nullptr, &length, blob.data(), 1) == 1 &&
         EVP_EncryptUpdate(cipher.get(), sealed, &length, reinterpret_cast<const unsigned char*>(text.data()),
                           static_cast<int>(text.size())) == 1 &&
         EVP_EncryptFinal_ex(cipher.get(), sealed + length, &final_length) == 1 &&
         EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
}

bool Open(const Key& key, const std::vector<unsigned char>& blob, std::string& text)
{
  if (blob.size() < kOverhead || blob[0] != kVersion) return false;
  const unsigned char* nonce = blob.data() + 1;
  const unsigned char* sealed = nonce + kNonceSize;
  const std::size_t sealed_size = blob.size() - kOverhead;
  std::vector<unsigned char> tag(sealed + sealed_size, sealed + sealed_size + kTagSize);
  text.assign(sealed_size, '\0');
  Cipher cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  int final_length = 0;
  return cipher && EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
         EVP_DecryptUpdate(cipher.get(), nullptr, &length, blob.data(), 1) == 1 &&
         EVP_DecryptUpdate(cipher.get(), reinterpret_cast<unsigned char*>(text.data()), &length, sealed,
                           static_cast<int>(sealed_size)) == 1 &&
         EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
         EVP_DecryptFinal_ex(cipher.get(), reinterpret_cast<unsigned char*>(text.data()) + length, &final_length) == 1;
}

}  // namespace

std::string KeyFilePath() { return ConfigFolder() + "/secrets.key"; }

bool WriteProtectedString(const registry_store::HKEY& key, const wchar_t* name, const std::wstring& secret)
{
  if (!PrivateFolder(ConfigFolder(), true)) return false;
  const std::string path = KeyFilePath();
  KeyHolder holder;
  const KeyState state = ReadKey(path, holder.key);
  // A key that others could read, or that is damaged, is replaced: whatever it sealed is
  // lost either way, and a new password must not be sealed under it.
  if (state != KeyState::kRead && !MakeKey(path, state == KeyState::kUnusable, holder.key)) return false;
  Wiped text{kmtutils::EncodeUtf8(secret)};
  std::vector<unsigned char> blob;
  if (!Seal(holder.key, text.bytes, blob)) return false;
  return registry_store::SetBinary(key, name, blob) == win32::ERROR_SUCCESS;
}

std::wstring ReadProtectedString(const registry_store::HKEY& key, const wchar_t* name)
{
  registry_store::DWORD type = win32::REG_NONE;
  std::vector<unsigned char> blob;
  if (registry_store::GetValue(key, name, type, blob) != win32::ERROR_SUCCESS || type != win32::REG_BINARY) return {};
  if (!PrivateFolder(ConfigFolder(), false)) return {};
  KeyHolder holder;
  if (ReadKey(KeyFilePath(), holder.key) != KeyState::kRead) return {};
  Wiped text;
  if (!Open(holder.key, blob, text.bytes)) return {};
  return kmtutils::DecodeUtf8(text.bytes);
}

}  // namespace secrets
