/*
 * Computes SHA-256 digests and HMAC-SHA256 codes over bytes that may arrive in pieces. A hash
 * object compresses full 64-byte blocks into its eight-word state and buffers what is left over;
 * finishing pads the message, appends its length and writes the state out. The HMAC runs two such
 * hashes, the second over the digest of the first. Finishing sends the padding through the same
 * update path and resets nothing, so an object serves one message only.
 */
#include "sha256/sha256.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tinbrawl {
namespace {

constexpr std::array<uint32_t, 64> ROUND_CONSTANTS = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<uint32_t, 8> INITIAL_STATE = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

uint32_t load_be32(const uint8_t* p) {
  // Each byte is widened before shifting; as a promoted signed int, a byte of 0x80 or more would
  // reach the sign bit at << 24.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

Sha256::Sha256() : state_(INITIAL_STATE) {}

// Reads exactly 64 bytes from the pointer. The additions rely on unsigned 32-bit wrap-around.
void Sha256::compress(const uint8_t* block) {
  std::array<uint32_t, 64> w;
  for (int i = 0; i < 16; ++i) w[i] = load_be32(block + 4 * i);
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const uint32_t ch = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + ch + ROUND_CONSTANTS[i] + w[i];
    const uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + maj;
    // The order matters: each variable takes its neighbour's value before that neighbour is
    // overwritten, and t1 and t2 were computed from the old values.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::update(std::span<const uint8_t> data) {
  if (data.empty())
    return;  // an empty piece may carry a null pointer, which memcpy must not see
  total_bytes_ += data.size();
  size_t pos = 0;
  if (buffered_ > 0) {
    // Tops up a partly filled buffer first. With 50 bytes held and 20 arriving, 14 complete the
    // block and the other 6 are buffered at the end.
    const size_t take = std::min(data.size(), buffer_.size() - buffered_);
    std::memcpy(buffer_.data() + buffered_, data.data(), take);
    buffered_ += take;
    pos = take;
    // Returning here keeps the copy at the end, which writes from the buffer's start, from
    // overwriting held bytes. Between calls buffered_ stays below 64.
    if (buffered_ < buffer_.size())
      return;
    compress(buffer_.data());
    buffered_ = 0;
  }
  // Full blocks are compressed straight from the caller's data, without passing through the
  // buffer.
  for (; pos + 64 <= data.size(); pos += 64) compress(data.data() + pos);
  if (pos < data.size()) {
    std::memcpy(buffer_.data(), data.data() + pos, data.size() - pos);
    buffered_ = data.size() - pos;
  }
}

void Sha256::update(std::string_view text) {
  update(bytes_of(text));
}

Digest Sha256::finish() {
  // Taken before padding, because update adds the padding bytes to total_bytes_ too.
  const uint64_t bit_length = total_bytes_ * 8;
  const uint8_t one_bit = 0x80;
  update(std::span(&one_bit, 1));
  const std::array<uint8_t, 64> zeros{};
  // Fills up to 8 bytes short of a block's end. A 3-byte message holds 4 bytes here and gets 52
  // zeros; a 60-byte one holds 61, has no room for the length and gets 59, running into a second
  // block.
  const size_t pad = (buffered_ <= 56) ? 56 - buffered_ : 120 - buffered_;
  update(std::span(zeros.data(), pad));
  std::array<uint8_t, 8> length;
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bit_length >> (56 - 8 * i));
  // This completes a block, so update compresses it and the state is final when read below.
  update(length);

  Digest out;
  for (int i = 0; i < 8; ++i) {
    out[4 * i] = static_cast<uint8_t>(state_[i] >> 24);
    out[4 * i + 1] = static_cast<uint8_t>(state_[i] >> 16);
    out[4 * i + 2] = static_cast<uint8_t>(state_[i] >> 8);
    out[4 * i + 3] = static_cast<uint8_t>(state_[i]);
  }
  return out;
}

Digest sha256(std::span<const uint8_t> data) {
  Sha256 h;
  h.update(data);
  return h.finish();
}

Digest sha256(std::string_view text) {
  return sha256(bytes_of(text));
}

std::string hex_digits(const Digest& digest) {
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (const uint8_t byte : digest) {
    out += DIGITS[byte >> 4];
    out += DIGITS[byte & 0x0F];
  }
  return out;
}

Digest hmac_sha256(std::span<const uint8_t> key, std::span<const std::span<const uint8_t>> pieces) {
  // Starts as zeros, so a key shorter than 64 bytes is padded with them; a longer one is replaced
  // by its 32-byte digest.
  std::array<uint8_t, 64> block_key{};
  if (key.size() > block_key.size()) {
    const Digest hashed = sha256(key);
    std::memcpy(block_key.data(), hashed.data(), hashed.size());
  } else if (!key.empty()) {
    std::memcpy(block_key.data(), key.data(), key.size());
  }
  std::array<uint8_t, 64> inner_pad, outer_pad;
  for (size_t i = 0; i < block_key.size(); ++i) {
    inner_pad[i] = block_key[i] ^ 0x36;
    outer_pad[i] = block_key[i] ^ 0x5c;
  }
  Sha256 inner;
  inner.update(inner_pad);
  // Pieces are hashed as one run of bytes: "ab", "c" gives the same code as "a", "bc". Callers
  // that need the borders to count must fix the lengths themselves.
  for (const auto& piece : pieces) inner.update(piece);
  const Digest inner_digest = inner.finish();

  Sha256 outer;
  outer.update(outer_pad);
  outer.update(inner_digest);
  return outer.finish();
}

Digest hmac_sha256(std::span<const uint8_t> key, std::span<const uint8_t> message) {
  const std::span<const uint8_t> pieces[] = {message};
  return hmac_sha256(key, pieces);
}

}  // namespace tinbrawl
