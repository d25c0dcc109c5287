/*
 * Verifies an ECDSA signature with OpenSSL by rebuilding, from the raw 64-byte arrays, the DER
 * forms its functions read. The key, signature and digest context are all built first and tested
 * together; one call then hashes the message and checks it. Each OpenSSL object sits in a
 * unique_ptr with its matching free function, so an early return releases whatever was made.
 */
#include "update/signature_openssl.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tinbrawl {
namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct SignatureFree {
  void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};
struct BignumFree {
  void operator()(BIGNUM* number) const { BN_free(number); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BytesFree {
  void operator()(unsigned char* bytes) const { OPENSSL_free(bytes); }
};

constexpr int COORDINATE = 32;

// The key as the DER SubjectPublicKeyInfo that OpenSSL reads (and checks to lie on the curve).
std::unique_ptr<EVP_PKEY, PkeyFree> public_key(const UpdateKey& key) {
  std::array<unsigned char, P256_PUBLIC_KEY_PREFIX.size() + 64> der{};
  std::copy(P256_PUBLIC_KEY_PREFIX.begin(), P256_PUBLIC_KEY_PREFIX.end(), der.begin());
  std::copy(key.point.begin(), key.point.end(), der.begin() + P256_PUBLIC_KEY_PREFIX.size());
  // d2i_PUBKEY moves the pointer it is given past what it read, so it gets a separate one.
  const unsigned char* at = der.data();
  return std::unique_ptr<EVP_PKEY, PkeyFree>(
      d2i_PUBKEY(nullptr, &at, static_cast<long>(der.size())));
}

// OpenSSL verifies the DER form; r and s become it again here.
std::unique_ptr<unsigned char, BytesFree> der_signature(const EcdsaSignature& signature,
                                                        int& length) {
  length = 0;
  std::unique_ptr<BIGNUM, BignumFree> r(BN_bin2bn(signature.r_s.data(), COORDINATE, nullptr));
  std::unique_ptr<BIGNUM, BignumFree> s(
      BN_bin2bn(signature.r_s.data() + COORDINATE, COORDINATE, nullptr));
  std::unique_ptr<ECDSA_SIG, SignatureFree> value(ECDSA_SIG_new());
  // ECDSA_SIG_set0 takes ownership only when it succeeds; until then r and s are still freed here.
  if (!r || !s || !value || ECDSA_SIG_set0(value.get(), r.get(), s.get()) != 1)
    return nullptr;
  // The signature owns them now.
  (void)r.release();
  (void)s.release();
  // Starting from null makes i2d_ECDSA_SIG allocate the buffer itself, hence OPENSSL_free in the
  // deleter.
  unsigned char* der = nullptr;
  length = i2d_ECDSA_SIG(value.get(), &der);
  if (length <= 0)
    return nullptr;
  return std::unique_ptr<unsigned char, BytesFree>(der);
}

}  // namespace

bool OpenSslSignatureVerifier::verify(const UpdateKey& key, std::string_view message,
                                      const EcdsaSignature& signature) {
  const std::unique_ptr<EVP_PKEY, PkeyFree> pkey = public_key(key);
  int der_length = 0;
  const std::unique_ptr<unsigned char, BytesFree> der = der_signature(signature, der_length);
  const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  if (!pkey || !der || !context)
    return false;
  if (EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, pkey.get()) != 1)
    return false;
  // Compared with 1 because a mismatch gives 0 and other errors may be negative, which would count
  // as true.
  return EVP_DigestVerify(context.get(), der.get(), static_cast<size_t>(der_length),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

}  // namespace tinbrawl
