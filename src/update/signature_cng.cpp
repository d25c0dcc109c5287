/*
 * Checks an ECDSA signature through CNG in two stages: the message is hashed with SHA-256, then
 * the digest is verified under the imported public key. The wrapper classes leave their handle
 * null when opening or importing fails, so get() has to be tested before the handle is used. Any
 * failed step gives the same false as a signature that does not match. Each call opens its own
 * providers, so calls share no handles.
 */
#include "update/signature_cng.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace tinbrawl {
namespace {

// An NTSTATUS is signed: warnings and errors have the top bit set and so are negative.
bool succeeded(NTSTATUS status) {
  return status >= 0;
}

// Providers and handles closed however the check ends.
class Algorithm {
 public:
  explicit Algorithm(LPCWSTR name) {
    if (!succeeded(BCryptOpenAlgorithmProvider(&handle_, name, nullptr, 0)))
      handle_ = nullptr;
  }
  ~Algorithm() {
    if (handle_)
      BCryptCloseAlgorithmProvider(handle_, 0);
  }
  // A copy would close the same handle twice.
  Algorithm(const Algorithm&) = delete;
  Algorithm& operator=(const Algorithm&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class Key {
 public:
  Key(BCRYPT_ALG_HANDLE algorithm, const UpdateKey& key) {
    // The header, then x and y straight from the key; cbKey is the size of one coordinate, not of
    // both.
    std::array<unsigned char, sizeof(BCRYPT_ECCKEY_BLOB) + 64> blob{};
    const BCRYPT_ECCKEY_BLOB header{.dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC, .cbKey = 32};
    std::memcpy(blob.data(), &header, sizeof(header));
    std::copy(key.point.begin(), key.point.end(), blob.begin() + sizeof(header));
    if (!succeeded(BCryptImportKeyPair(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &handle_,
                                       blob.data(), static_cast<ULONG>(blob.size()), 0)))
      handle_ = nullptr;
  }
  ~Key() {
    if (handle_)
      BCryptDestroyKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  BCRYPT_KEY_HANDLE get() const { return handle_; }

 private:
  BCRYPT_KEY_HANDLE handle_ = nullptr;
};

using Digest = std::array<unsigned char, 32>;

bool sha256(std::string_view message, Digest& digest) {
  // CNG takes the length as a ULONG; a longer message would be cut by the cast and only part of it
  // hashed.
  if (message.size() > std::numeric_limits<ULONG>::max())
    return false;
  const Algorithm algorithm(BCRYPT_SHA256_ALGORITHM);
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!algorithm.get() ||
      !succeeded(BCryptCreateHash(algorithm.get(), &hash, nullptr, 0, nullptr, 0, 0)))
    return false;
  // BCryptHashData takes a non-const pointer but only reads through it.
  auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(message.data()));
  const bool hashed =
      succeeded(BCryptHashData(hash, bytes, static_cast<ULONG>(message.size()), 0)) &&
      succeeded(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
  // Reached whether or not hashing worked, and before the provider is closed on return.
  BCryptDestroyHash(hash);
  return hashed;
}

}  // namespace

bool CngSignatureVerifier::verify(const UpdateKey& key, std::string_view message,
                                  const EcdsaSignature& signature) {
  Digest digest{};
  if (!sha256(message, digest))
    return false;
  const Algorithm ecdsa(BCRYPT_ECDSA_P256_ALGORITHM);
  if (!ecdsa.get())
    return false;
  const Key imported(ecdsa.get(), key);
  if (!imported.get())
    return false;
  // A copy, because BCryptVerifySignature takes a non-const pointer.
  std::array<unsigned char, 64> r_s = signature.r_s;
  return succeeded(BCryptVerifySignature(imported.get(), nullptr, digest.data(),
                                         static_cast<ULONG>(digest.size()), r_s.data(),
                                         static_cast<ULONG>(r_s.size()), 0));
}

}  // namespace tinbrawl
