/*
 * Creates two certificate authorities and three server identities in memory, and writes the first
 * authority's certificate to a temporary folder as a PEM file. Get builds the set on first use and
 * shares it for the rest of the process. The identities differ in which authority signed them and
 * which names they carry, so a client can be shown a good certificate or one with a single fault.
 * server_pem_file adds files to the same folder on demand, and the destructor removes the folder.
 */
#include "testsupport/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <cstdio>
#include <stdexcept>

namespace testsupport {
namespace {

void Check(bool ok, const char* what)
{
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context supplies the certificates that some values are computed from: "hash" for the key
  // identifier reads the subject's public key, which must therefore be set before.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Check(extension != nullptr, "extension");
  X509_add_ext(certificate, extension, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(extension);
}

// A CA certificate when `issuer` is null (self-signed), else a server certificate for `names`.
X509* MakeCertificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                      const char* names, long serial)
{
  X509* certificate = X509_new();
  Check(certificate != nullptr, "X509_new");
  // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
  // Valid from an hour ago, which tolerates a slightly different clock, until 30 days from now.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1,
                             -1, 0);
  // A self-signed certificate names itself as issuer, so its subject must be filled in before the
  // next line copies it.
  X509* signer = issuer ? issuer : certificate;
  X509_set_issuer_name(certificate, X509_get_subject_name(signer));
  if (!issuer) {
    AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
    AddExtension(certificate, signer, NID_subject_alt_name, names);
  }
  AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers everything set above. The result is the
  // signature's length, hence the test for more than zero.
  Check(X509_sign(certificate, issuer_key ? issuer_key : key, EVP_sha256()) > 0, "X509_sign");
  return certificate;
}

}  // namespace

struct TestCertificates::Pair {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  // Both calls accept null, so a pair that never got its certificate can be destroyed too.
  ~Pair()
  {
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
};

const TestCertificates& TestCertificates::Get()
{
  // Initialised by the first caller, with other threads waiting meanwhile; destroyed at normal
  // process exit, which removes the folder.
  static const TestCertificates certificates;
  return certificates;
}

TestCertificates::TestCertificates() : pairs_(new Pair[5])
{
  // 0 test CA, 1 foreign CA, then the three server identities.
  for (int i = 0; i < 5; ++i) {
    pairs_[i].key = EVP_EC_gen("P-256");
    Check(pairs_[i].key != nullptr, "EVP_EC_gen");
  }
  pairs_[0].certificate = MakeCertificate(pairs_[0].key, "Tessaly Test CA", nullptr, nullptr, nullptr, 1);
  pairs_[1].certificate = MakeCertificate(pairs_[1].key, "Foreign Test CA", nullptr, nullptr, nullptr, 2);
  const char* names = "IP:127.0.0.1,DNS:localhost";
  // Pair 2 has the right names and the test CA. Pair 3 has the same names but the foreign CA, and
  // pair 4 the test CA but another name, so each of those two fails for one reason only.
  pairs_[2].certificate = MakeCertificate(pairs_[2].key, "127.0.0.1", pairs_[0].certificate, pairs_[0].key, names, 3);
  pairs_[3].certificate = MakeCertificate(pairs_[3].key, "127.0.0.1", pairs_[1].certificate, pairs_[1].key, names, 4);
  pairs_[4].certificate = MakeCertificate(pairs_[4].key, "wrong-name.test", pairs_[0].certificate, pairs_[0].key,
                                          "DNS:wrong-name.test", 5);

  std::string pattern = (std::filesystem::temp_directory_path() / "tessaly-certs-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder name only after this
  // call.
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  folder_ = pattern;
  ca_file_ = folder_ / "test-ca.pem";
  FILE* file = std::fopen(ca_file_.c_str(), "w");
  Check(file != nullptr, "write CA file");
  // The result is kept until the file is closed, because Check throws and would otherwise leave it
  // open.
  const bool written = PEM_write_X509(file, pairs_[0].certificate) == 1;
  std::fclose(file);
  Check(written, "PEM_write_X509");
}

TestCertificates::~TestCertificates()
{
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

X509* TestCertificates::certificate(ServerIdentity identity) const
{
  // Skips the two authorities: an identity with value 0 is pair 2. The enum's order must match the
  // constructor's. The certificate stays owned by this object.
  return pairs_[2 + static_cast<int>(identity)].certificate;
}

EVP_PKEY* TestCertificates::key(ServerIdentity identity) const
{
  return pairs_[2 + static_cast<int>(identity)].key;
}

std::filesystem::path TestCertificates::server_pem_file(ServerIdentity identity) const
{
  const std::filesystem::path path = folder_ / ("server-" + std::to_string(static_cast<int>(identity)) + ".pem");
  // Held from the existence test to the end of the writing, so a second thread cannot return a
  // file that is only half written.
  std::lock_guard<std::mutex> lock(pem_mutex_);
  if (std::filesystem::exists(path)) return path;
  FILE* file = std::fopen(path.c_str(), "w");
  Check(file != nullptr, "write server PEM file");
  // The certificate and its unencrypted key go into one file, which lets a server load both from a
  // single path.
  const bool written = PEM_write_X509(file, certificate(identity)) == 1 &&
                       PEM_write_PrivateKey(file, key(identity), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(file);
  Check(written, "PEM_write server identity");
  return path;
}

}  // namespace testsupport
