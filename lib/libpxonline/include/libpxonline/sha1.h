#pragma once
// SHA-1 on a caller-owned context, without allocation. The digest itself is OpenSSL's; these
// calls keep the calling order the online clients use: Sha1Init, any number of Sha1Update,
// one Sha1Final.

#include <openssl/sha.h>

#include <cstdint>

namespace libpxonline {

struct Sha1Context {
  SHA_CTX state;
};

constexpr unsigned kSha1DigestSize = 20;
constexpr unsigned kSha1BlockSize = 64;

void Sha1Init(Sha1Context* context);
// A length of 0 does nothing.
void Sha1Update(Sha1Context* context, const unsigned char* bytes, std::uint32_t length);
// The context must be initialised again before it is reused.
void Sha1Final(Sha1Context* context, unsigned char output[kSha1DigestSize]);
// The compression function applied to one 64-byte block.
void Sha1Transform(Sha1Context* context, const unsigned char block[kSha1BlockSize]);

}  // namespace libpxonline
