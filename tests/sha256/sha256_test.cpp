/*
 * Checks the project's SHA-256 and HMAC-SHA-256 against published examples and against OpenSSL.
 * Results are compared as hex text for the fixed examples and as raw digests elsewhere. Other
 * tests split the same input in different ways, because update keeps unfinished blocks between
 * calls and the split must not change the digest.
 */
#include "sha256/sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>
#include <vector>

namespace tinbrawl {
namespace {

// Writes the high half of each byte first, so 0x0b gives "0b". A smaller count shows only the
// front of the digest, and it must not exceed the digest's 32 bytes.
std::string hex(const Digest& d, size_t bytes = 32) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    out += digits[d[i] >> 4];
    out += digits[d[i] & 15];
  }
  return out;
}

// Takes two digits at a time, so "4a65" gives 0x4a and 0x65. A single digit left at the end is
// dropped.
std::vector<uint8_t> from_hex(std::string_view h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return out;
}

// Only a view: the text must outlive the span.
std::span<const uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Sha256, Fips180Examples) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // Prints the length on failure, since one of the messages is a million characters long.
  for (const Case& c : cases) EXPECT_EQ(hex(sha256(c.message)), c.digest) << c.message.size();
}

TEST(Sha256, PiecesGiveTheSameDigestAsOneCall) {
  std::string message(1000, '\0');
  // The values repeat only after 256 bytes, so neighbouring 64-byte blocks differ and a block that
  // is skipped or hashed twice changes the digest.
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>(i * 7 + 3);
  // The sizes lie around the 64-byte block: just under, exact and just over, and 200 covers
  // several blocks in one call. 55 is the longest tail that still fits its padding in the same
  // block, as 55 + 1 + 8 = 64. The last piece may be shorter: with 63, fifteen pieces make 945 and
  // 55 bytes remain.
  for (size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 200u}) {
    Sha256 h;
    for (size_t pos = 0; pos < message.size(); pos += piece)
      h.update(std::string_view(message).substr(pos, piece));
    EXPECT_EQ(h.finish(), sha256(message)) << piece;
  }
}

TEST(HmacSha256, Rfc4231TestCases) {
  struct Case {
    std::vector<uint8_t> key;
    std::vector<uint8_t> data;
    const char* mac;
    // One case gives only the first 16 bytes of its result, so the comparison is cut to that
    // length. The others use all 32.
    size_t bytes = 32;
  };
  const std::string long_key_text = "Test Using Larger Than Block-Size Key - Hash Key First";
  const std::string long_data_text =
      "This is a test using a larger than block-size key and a larger than block-size data. The "
      "key needs to be hashed before being used by the HMAC algorithm.";
  const Case cases[] = {
      {std::vector<uint8_t>(20, 0x0b), from_hex("4869205468657265"),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {from_hex("4a656665"), from_hex("7768617420646f2079612077616e7420666f72206e6f7468696e673f"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::vector<uint8_t>(20, 0xaa), std::vector<uint8_t>(50, 0xdd),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {from_hex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
       std::vector<uint8_t>(50, 0xcd),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {std::vector<uint8_t>(20, 0x0c), from_hex("546573742057697468205472756e636174696f6e"),
       "a3b6167473100ee06e0c796c2955552b", 16},
      {std::vector<uint8_t>(131, 0xaa),
       std::vector<uint8_t>(long_key_text.begin(), long_key_text.end()),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {std::vector<uint8_t>(131, 0xaa),
       std::vector<uint8_t>(long_data_text.begin(), long_data_text.end()),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(hex(hmac_sha256(c.key, c.data), c.bytes), c.mac) << "case " << i + 1;
  }
}

TEST(Sha256, EmptyPiecesAnywhereChangeNothing) {
  Sha256 h;
  // An empty span has a null pointer, and here it arrives before anything is buffered.
  h.update(std::span<const uint8_t>());
  h.update("ab");
  h.update(std::span<const uint8_t>());  // after buffered bytes: no copy from a null pointer
  h.update("c");
  EXPECT_EQ(h.finish(), sha256("abc"));
}

TEST(HmacSha256, PiecesAreTheirConcatenation) {
  const std::string key = "seal key";
  const std::string label = "TBNONC";
  const std::string body = "level=3\ncomputer=AMD\n";
  const std::span<const uint8_t> pieces[] = {bytes(label), bytes(body)};
  // The joined string is a temporary that lives until the end of this statement, so the view of it
  // holds for the whole call.
  EXPECT_EQ(hmac_sha256(bytes(key), pieces), hmac_sha256(bytes(key), bytes(label + body)));
}

// Thousands of random messages of every length up to a few kilobytes, against OpenSSL.
TEST(Sha256, AgreesWithAnIndependentImplementation) {
  // The fixed seed gives the same messages and keys in every run, so a failing length can be
  // reproduced.
  std::mt19937_64 random(20261220);
  std::vector<uint8_t> message;
  for (size_t length = 0; length <= 4200; ++length) {
    message.resize(length);
    for (uint8_t& b : message) b = static_cast<uint8_t>(random());
    // Key lengths run from 0 to 149, on both sides of the 64-byte block. Longer keys than that are
    // hashed before use, which is a separate path.
    std::vector<uint8_t> key(random() % 150);
    for (uint8_t& b : key) b = static_cast<uint8_t>(random());

    Digest reference;
    unsigned int reference_length = 0;
    EVP_Digest(message.data(), message.size(), reference.data(), &reference_length, EVP_sha256(),
               nullptr);
    // ASSERT stops at the first length that differs, where EXPECT could report thousands.
    ASSERT_EQ(sha256(message), reference) << "length " << length;

    Digest reference_mac;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(),
         reference_mac.data(), &reference_length);
    ASSERT_EQ(hmac_sha256(key, message), reference_mac)
        << "length " << length << ", key " << key.size();
  }
}

}  // namespace
}  // namespace tinbrawl
