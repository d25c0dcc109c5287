#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tinbrawl {

using Digest = std::array<uint8_t, 32>;

// Incremental SHA-256 (FIPS 180-4): feed any number of pieces, then finish once.
class Sha256 {
 public:
  Sha256();
  void update(std::span<const uint8_t> data);
  void update(std::string_view text);
  Digest finish();

 private:
  void compress(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> buffer_{};
  size_t buffered_ = 0;
  uint64_t total_bytes_ = 0;
};

Digest sha256(std::span<const uint8_t> data);
Digest sha256(std::string_view text);

// 64 lower-case hexadecimal digits, as digests are written down.
std::string hex_digits(const Digest& digest);

// HMAC-SHA-256 (RFC 2104) over the concatenation of the message pieces, so that callers can
// authenticate a label followed by data without copying them together.
Digest hmac_sha256(std::span<const uint8_t> key, std::span<const std::span<const uint8_t>> pieces);
Digest hmac_sha256(std::span<const uint8_t> key, std::span<const uint8_t> message);

}  // namespace tinbrawl
