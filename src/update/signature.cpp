/*
 * Turns the text forms of a P-256 public key and an ECDSA signature into fixed 64-byte arrays, and
 * gives nothing when the input departs from the expected form. Both paths go through
 * decode_base64: a key is then matched against the fixed DER prefix and its point copied, while a
 * signature file is trimmed first and its decoded bytes walked as DER. No state is kept between
 * calls.
 */
#include "update/signature.h"

#include <algorithm>

namespace tinbrawl {
namespace {

// The longest DER signature of P-256: a sequence of two 33-byte integers.
constexpr size_t MAX_DER_SIGNATURE = 72;
// Its base64, with room for white space around it.
constexpr size_t MAX_SIGNATURE_FILE = 256;
constexpr size_t COORDINATE = 32;

std::optional<uint8_t> base64_value(char c) {
  if (c >= 'A' && c <= 'Z')
    return static_cast<uint8_t>(c - 'A');
  if (c >= 'a' && c <= 'z')
    return static_cast<uint8_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9')
    return static_cast<uint8_t>(c - '0' + 52);
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return std::nullopt;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

uint8_t byte_at(std::string_view bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]);
}

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0)
    return std::nullopt;
  // At most two are counted, so a third '=' stays in the text and is refused by base64_value.
  size_t padding = 0;
  while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int bit_count = 0;
  for (const char c : text.substr(0, text.size() - padding)) {
    const std::optional<uint8_t> value = base64_value(c);
    if (!value)
      return std::nullopt;
    // Only the low bit_count bits are still unread; older ones may shift out at the top. "TWE="
    // gathers 18 bits, gives the two bytes "Ma" and leaves two zero bits, matching its one '='.
    bits = (bits << 6) | *value;
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes += static_cast<char>((bits >> bit_count) & 0xff);
    }
  }
  // What is left must be the padding's zero bits: two characters of padding leave four, one
  // leaves two, none leaves none.
  if (bit_count != static_cast<int>(padding) * 2 || (bits & ((1u << bit_count) - 1)) != 0)
    return std::nullopt;
  return bytes;
}

std::optional<UpdateKey> parse_update_key(std::string_view base64) {
  const std::optional<std::string> der = decode_base64(base64);
  // The size, 27 + 64 = 91 bytes, is tested first, so the prefix comparison cannot run past the
  // end.
  if (!der || der->size() != P256_PUBLIC_KEY_PREFIX.size() + 2 * COORDINATE ||
      !std::equal(P256_PUBLIC_KEY_PREFIX.begin(), P256_PUBLIC_KEY_PREFIX.end(), der->begin(),
                  [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }))
    return std::nullopt;
  UpdateKey key;
  std::transform(der->begin() + P256_PUBLIC_KEY_PREFIX.size(), der->end(), key.point.begin(),
                 [](char c) { return static_cast<uint8_t>(c); });
  return key;
}

std::optional<EcdsaSignature> parse_der_signature(std::string_view der) {
  // The sequence's length is always in its short form here.
  if (der.size() < 8 || der.size() > MAX_DER_SIGNATURE || byte_at(der, 0) != 0x30 ||
      byte_at(der, 1) != der.size() - 2)
    return std::nullopt;
  EcdsaSignature signature;
  size_t at = 2;
  for (size_t half = 0; half < 2; ++half) {
    // Tag and length must both be present before either is read.
    if (at + 2 > der.size() || byte_at(der, at) != 0x02)
      return std::nullopt;
    const size_t length = byte_at(der, at + 1);
    at += 2;
    if (length == 0 || length > COORDINATE + 1 || at + length > der.size())
      return std::nullopt;
    std::string_view value = der.substr(at, length);
    at += length;
    // Negative, or longer than its shortest form.
    if ((byte_at(value, 0) & 0x80) != 0 ||
        (value.size() > 1 && byte_at(value, 0) == 0 && (byte_at(value, 1) & 0x80) == 0))
      return std::nullopt;
    // A 33rd byte is allowed only as the zero that keeps a number with its top bit set positive.
    if (value.size() > COORDINATE) {
      if (byte_at(value, 0) != 0)
        return std::nullopt;
      value.remove_prefix(1);
    }
    // Right-aligned in its half, with zeros in front: a 31-byte s starts at 64 - 31 = 33 and
    // leaves byte 32 zero.
    const size_t end = (half + 1) * COORDINATE;
    std::transform(value.begin(), value.end(), signature.r_s.begin() + (end - value.size()),
                   [](char c) { return static_cast<uint8_t>(c); });
  }
  if (at != der.size())
    return std::nullopt;
  return signature;
}

std::optional<EcdsaSignature> parse_signature_file(std::string_view bytes) {
  // Measured before trimming, so surrounding white space counts towards the limit.
  if (bytes.size() > MAX_SIGNATURE_FILE)
    return std::nullopt;
  while (!bytes.empty() && is_space(bytes.front())) bytes.remove_prefix(1);
  while (!bytes.empty() && is_space(bytes.back())) bytes.remove_suffix(1);
  const std::optional<std::string> der = decode_base64(bytes);
  if (!der)
    return std::nullopt;
  return parse_der_signature(*der);
}

}  // namespace tinbrawl
