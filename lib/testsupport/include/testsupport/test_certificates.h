#pragma once
// Certificates for TLS tests, made with OpenSSL when a test first asks for them and kept in a
// scratch folder for the life of the process: a test CA that clients are told to trust, a
// foreign CA they are not, and server identities signed by them.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace testsupport {

enum class ServerIdentity {
  kTrusted,    // 127.0.0.1 and localhost, signed by the test CA
  kForeignCa,  // the right names, signed by a CA nobody trusts
  kWrongName,  // signed by the test CA for "wrong-name.test" only
};

class TestCertificates {
public:
  static const TestCertificates& Get();

  // The test CA as a PEM file, for the client side.
  const std::filesystem::path& ca_file() const { return ca_file_; }
  X509* certificate(ServerIdentity identity) const;
  EVP_PKEY* key(ServerIdentity identity) const;
  // The identity's certificate and key in one PEM file, for servers in other processes.
  std::filesystem::path server_pem_file(ServerIdentity identity) const;

  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

private:
  struct Pair;
  std::unique_ptr<Pair[]> pairs_;
  std::filesystem::path folder_;
  std::filesystem::path ca_file_;
  mutable std::mutex pem_mutex_;
};

}  // namespace testsupport
