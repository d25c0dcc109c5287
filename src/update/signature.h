#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tinbrawl {

// The release owner's P-256 public key: the curve point's x, then y, each 32 bytes big-endian.
struct UpdateKey {
  std::array<uint8_t, 64> point{};
};

// An ECDSA signature: r, then s, each 32 bytes big-endian (the form Windows' CNG takes).
struct EcdsaSignature {
  std::array<uint8_t, 64> r_s{};
};

// What every DER SubjectPublicKeyInfo of an uncompressed P-256 key starts with (the algorithm
// id-ecPublicKey, the curve prime256v1, a bit string of 66 bytes and the point's 0x04); the
// point follows.
inline constexpr std::array<uint8_t, 27> P256_PUBLIC_KEY_PREFIX = {
    0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01, 0x06,
    0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};

// ECDSA P-256 with SHA-256 by the system's own cryptography (OpenSSL's libcrypto on Linux,
// CNG on Windows); the game has no cryptography of its own but SHA-256.
class SignatureVerifier {
 public:
  virtual ~SignatureVerifier() = default;
  // Any thread, several at once. True only when the signature is the key's over exactly these
  // bytes.
  [[nodiscard]] virtual bool verify(const UpdateKey& key, std::string_view message,
                                    const EcdsaSignature& signature) = 0;
};

// Standard base64 with its padding, nothing else in it (and no bits set beyond the last byte).
[[nodiscard]] std::optional<std::string> decode_base64(std::string_view text);

// The key as the build holds it: the base64 body of the PEM file, the DER SubjectPublicKeyInfo
// of an uncompressed P-256 point. None for any other kind of key.
[[nodiscard]] std::optional<UpdateKey> parse_update_key(std::string_view base64);

// A DER ECDSA-Sig-Value (two positive INTEGERs, shortest form, nothing after them), as
// OpenSSL signs; none for anything else.
[[nodiscard]] std::optional<EcdsaSignature> parse_der_signature(std::string_view der);

// The signature file beside update.txt: one line of base64 of the DER signature; white space
// around it is allowed (a line end, or one an upload added).
[[nodiscard]] std::optional<EcdsaSignature> parse_signature_file(std::string_view bytes);

}  // namespace tinbrawl
