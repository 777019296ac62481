#include "libpxonline/sha1.h"

// OpenSSL 3 marks the low-level digest calls deprecated in favour of EVP, which allocates;
// the caller-owned context needs the low-level ones.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace libpxonline {

void Sha1Init(Sha1Context* context)
{
  SHA1_Init(&context->state);
}

void Sha1Update(Sha1Context* context, const unsigned char* bytes, std::uint32_t length)
{
  if (length == 0) return;
  SHA1_Update(&context->state, bytes, length);
}

void Sha1Final(Sha1Context* context, unsigned char output[kSha1DigestSize])
{
  // SHA1_Final wipes its context; work on a copy so the caller's context stays as it was.
  SHA_CTX copy = context->state;
  SHA1_Final(output, &copy);
}

void Sha1Transform(Sha1Context* context, const unsigned char block[kSha1BlockSize])
{
  SHA1_Transform(&context->state, block);
}

}  // namespace libpxonline
