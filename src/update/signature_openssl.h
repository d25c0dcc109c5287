#pragma once

#include <string_view>

#include "update/signature.h"

namespace tinbrawl {

// OpenSSL's libcrypto: EVP_DigestVerify with the key as an EC public key.
class OpenSslSignatureVerifier final : public SignatureVerifier {
 public:
  [[nodiscard]] bool verify(const UpdateKey& key, std::string_view message,
                            const EcdsaSignature& signature) override;
};

}  // namespace tinbrawl
