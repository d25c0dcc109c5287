#pragma once

#include <string_view>

#include "update/signature.h"

namespace tinbrawl {

// Windows' own CNG (bcrypt.dll): the key imported as a BCRYPT_ECCPUBLIC_BLOB of
// BCRYPT_ECDSA_P256_ALGORITHM, the message hashed by its SHA-256, BCryptVerifySignature.
class CngSignatureVerifier final : public SignatureVerifier {
 public:
  [[nodiscard]] bool verify(const UpdateKey& key, std::string_view message,
                            const EcdsaSignature& signature) override;
};

}  // namespace tinbrawl
