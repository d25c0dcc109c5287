// Update signatures checked by this platform's own cryptography (OpenSSL's libcrypto on Linux,
// CNG under Wine), and the update check that refuses what is not signed by the build's key.
#include <gtest/gtest.h>

#include <memory>

#include "signing_fixture.h"
#include "update/check.h"
#include "update/fetch.h"
#include "update/platform.h"
#include "update/signature.h"
#include "update/signed_check.h"
#include "update_fixture.h"

namespace tinbrawl {
namespace {

using namespace testing_support;

constexpr std::string_view UNSIGNED =
    "The update on the game's website isn't signed by the game's makers, so it wasn't used.";
constexpr std::string_view BADLY_SIGNED =
    "The signature of the update on the game's website doesn't match, so it wasn't used.";
constexpr std::string_view NO_WEBSITE =
    "Couldn't reach the game's website. Check your internet connection and try again.";

// The static keeps the platform alive until the program ends, so the returned reference stays good
// in every test that uses it.
SignatureVerifier& system_verifier() {
  static const std::shared_ptr<UpdatePlatform> platform = make_system_update_platform();
  return *platform->signature_verifier();
}

// Whether the signature file holds the key's signature of the message, as the check decides.
bool signed_by(std::string_view key_text, std::string_view message, std::string_view file) {
  // A key or signature file that can't be parsed gives false just as a failed verification does.
  // Tests that must tell these apart call the parser or the verifier directly.
  const std::optional<UpdateKey> key = parse_update_key(key_text);
  const std::optional<EcdsaSignature> signature = parse_signature_file(file);
  return key && signature && system_verifier().verify(*key, message, *signature);
}

std::string der_of(std::string_view base64) {
  return decode_base64(base64).value_or("");
}

std::string base64_of(std::string_view bytes) {
  static constexpr std::string_view ALPHABET =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    // Missing bytes of a short last group count as zero. Where char is signed, a byte such as 0x81
    // would be sign-extended without the cast and spoil the bytes already in the group.
    for (size_t j = 0; j < 3; ++j)
      group = group << 8 | (j < count ? static_cast<uint8_t>(bytes[i + j]) : 0u);
    // A group of count bytes gives count + 1 letters, then padding. For the single byte "M", 0x4D,
    // the group is 0x4D0000: letters 19 (T) and 16 (Q), then two "=", so "TQ==".
    for (size_t j = 0; j < 4; ++j)
      text += j <= count ? ALPHABET[(group >> (18 - 6 * j)) & 63] : '=';
  }
  return text;
}

TEST(Signature, TheOwnersSignaturesHoldAndNothingElseDoes) {
  const std::string update = signed_update_file("0.3.1");
  EXPECT_TRUE(signed_by(OWNER_KEY, update, SIGNATURE_0_3_1));
  EXPECT_TRUE(signed_by(OWNER_KEY, signed_update_file("0.3.0"), SIGNATURE_0_3_0));
  EXPECT_TRUE(signed_by(OWNER_KEY, signed_update_file("0.2.9"), SIGNATURE_0_2_9));
  EXPECT_TRUE(signed_by(OTHER_KEY, update, OTHER_SIGNATURE_0_3_1));

  // Another key's signature, or the owner's of another file.
  EXPECT_FALSE(signed_by(OWNER_KEY, update, OTHER_SIGNATURE_0_3_1));
  EXPECT_FALSE(signed_by(OTHER_KEY, update, SIGNATURE_0_3_1));
  EXPECT_FALSE(signed_by(OWNER_KEY, update, SIGNATURE_0_3_0));
  // One byte of update.txt changed anywhere, or one more or one fewer.
  for (size_t at : {size_t{0}, size_t{37}, update.find("10"), update.size() - 1}) {
    // Offset 37 is the first digit of the version, after the 28 bytes of the title line and the 9
    // of "Version: ", and the "10" found is the size. Flipping the lowest bit makes them 1.3.1 and
    // 00, so the text keeps its form and the signature has to tell.
    std::string changed = update;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_FALSE(signed_by(OWNER_KEY, changed, SIGNATURE_0_3_1)) << at;
  }
  EXPECT_FALSE(signed_by(OWNER_KEY, update + "\n", SIGNATURE_0_3_1));
  EXPECT_FALSE(signed_by(OWNER_KEY, update.substr(0, update.size() - 1), SIGNATURE_0_3_1));
  EXPECT_FALSE(signed_by(OWNER_KEY, "", SIGNATURE_0_3_1));
}

TEST(Signature, AFlippedBitOfRorSIsRefused) {
  const std::string update = signed_update_file("0.3.1");
  const std::optional<UpdateKey> key = parse_update_key(OWNER_KEY);
  const std::optional<EcdsaSignature> good = parse_signature_file(SIGNATURE_0_3_1);
  ASSERT_TRUE(key && good);
  // Steps of 7 through the 64 bytes land on 0 to 28 in r and on 35 to 63 in s, so both halves are
  // tried.
  for (size_t at = 0; at < good->r_s.size(); at += 7) {
    EcdsaSignature changed = *good;
    changed.r_s[at] ^= 0x10;
    EXPECT_FALSE(system_verifier().verify(*key, update, changed)) << at;
  }
  // Zero, and the same signature with r and s swapped.
  EXPECT_FALSE(system_verifier().verify(*key, update, EcdsaSignature{}));
  // r fills the first 32 bytes and s the rest, both at fixed width. Each number is still a
  // possible value in its new place, so the refusal must come from the verification itself.
  EcdsaSignature swapped;
  std::copy(good->r_s.begin() + 32, good->r_s.end(), swapped.r_s.begin());
  std::copy(good->r_s.begin(), good->r_s.begin() + 32, swapped.r_s.begin() + 32);
  EXPECT_FALSE(system_verifier().verify(*key, update, swapped));
}

TEST(Signature, TheSignatureFileIsOneLineOfBase64OfTheDerSignature) {
  const std::string sig(SIGNATURE_0_3_1);
  const std::string der = der_of(SIGNATURE_0_3_1);
  // A 2-byte sequence header, 2 + 32 bytes for r and 2 + 33 for s, whose high bit needs a zero
  // byte in front, make 71. The cases below count on this layout: offset 1 is the sequence's
  // length, 0x45 or 69, offset 2 the tag of r and offset 4 its first byte.
  ASSERT_EQ(der.size(), 71u);
  ASSERT_EQ(base64_of(der), sig);
  // White space around it is read past.
  for (const std::string& file : {sig + "\n", sig + "\r\n", "  " + sig + " \n\n", "\t" + sig})
    EXPECT_TRUE(signed_by(OWNER_KEY, signed_update_file("0.3.1"), file));

  const auto with_byte = [&](size_t at, char value) {
    std::string changed = der;
    changed[at] = value;
    return base64_of(changed);
  };
  const std::string r_of_33 = der_of(SIGNATURE_0_3_0);
  // Strings with zero bytes inside are given a length, since std::string would otherwise stop at
  // the first zero. The needless zero comes with matching lengths, 0x46 and 0x21, so that it is
  // the one thing wrong. 0x81 0x45 is a long-form length, which DER forbids for 69 because the
  // short form can hold it. The 257 spaces stand before a good signature, so trimming alone would
  // accept that file: its length has to refuse it.
  const struct {
    const char* what;
    std::string file;
  } refused[] = {
      {"empty", ""},
      {"only white space", " \r\n"},
      {"cut short by one character", sig.substr(0, sig.size() - 1)},
      {"cut short by a group", sig.substr(0, sig.size() - 4)},
      {"the DER itself, not its base64", der},
      {"white space inside", sig.substr(0, 20) + " " + sig.substr(20)},
      {"two lines", sig + "\n" + sig},
      {"a byte after the sequence", base64_of(der + '\0')},
      {"a sequence longer than its bytes", with_byte(1, 0x46)},
      {"a long-form length", base64_of("\x30\x81" + der.substr(1))},
      {"not a sequence", with_byte(0, 0x31)},
      {"r not an integer", with_byte(2, 0x04)},
      {"r negative", with_byte(4, static_cast<char>(0x81))},
      {"r with a needless zero byte",
       base64_of(std::string("\x30\x46\x02\x21\x00", 5) + der.substr(4))},
      {"r empty", base64_of(std::string("\x30\x06\x02\x00\x02\x02\x01\x01", 8))},
      {"r of 33 bytes without a leading zero",
       [&] {
         // Offset 4 holds the zero byte in front of r. With 0x01 there the lengths still agree,
         // but r is now a true 33-byte number and can't fit its 32 bytes.
         std::string changed = r_of_33;
         changed[4] = 0x01;
         return base64_of(changed);
       }()},
      {"padding bits set", sig.substr(0, sig.size() - 2) + "R="},
      {"huge", std::string(1'000'000, 'A')},
      {"just past the longest signature file", std::string(257, ' ') + sig},
  };
  // The parser is asked directly. Through signed_by, a damaged signature that was wrongly parsed
  // would still fail in the verifier, and the case would prove nothing.
  for (const auto& [what, file] : refused) EXPECT_FALSE(parse_signature_file(file)) << what;
}

TEST(Signature, OnlyAnUncompressedP256PublicKeyIsTaken) {
  const std::optional<UpdateKey> key = parse_update_key(OWNER_KEY);
  ASSERT_TRUE(key);
  EXPECT_EQ(base64_of(std::string(P256_PUBLIC_KEY_PREFIX.begin(), P256_PUBLIC_KEY_PREFIX.end()) +
                      std::string(key->point.begin(), key->point.end())),
            OWNER_KEY);
  const std::string owner(OWNER_KEY);
  for (const std::string& text : {
           std::string(),
           owner.substr(0, owner.size() - 4),
           owner + "AAAA",
           // The same point, compressed (openssl ec -conv_form compressed).
           std::string(
               "MDkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDIgACwvVTNfbZA3EsQYdQaTkrQVMSlK5Da8xiLQzOP3hqLNc="),
           // An Ed25519 key and a P-384 one.
           std::string("MCowBQYDK2VwAyEAAmm/lF4cthjvq/ykU+/pPLWd9OggmIKF1Nw5GnP/EzI="),
           std::string(
               "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAEUJv1BFubQVuPKy2u7fiHRJapkXbU2XhmpMtU29QvutJRLPd7"
               "IBSBdOLVfgTIx4cpTLOe+W+Zixm6hRNEfn0JHorkmp8GED3NKuvP/vUtT930z69DyyELlZtEvIwq1m/"
               "G"),
       })
    EXPECT_FALSE(parse_update_key(text)) << text;
  // A point that is not on the curve is refused by the library.
  UpdateKey off_curve = *key;
  // The change falls in Y while X stays the same. An X has at most two Ys on the curve, so this
  // point is off it although its length and layout are those of a good key.
  off_curve.point[63] ^= 0x01;
  const std::optional<EcdsaSignature> signature = parse_signature_file(SIGNATURE_0_3_1);
  ASSERT_TRUE(signature);
  EXPECT_FALSE(system_verifier().verify(off_curve, signed_update_file("0.3.1"), *signature));
}

TEST(Signature, Base64IsReadStrictly) {
  EXPECT_EQ(decode_base64("TWFu"), "Man");
  EXPECT_EQ(decode_base64("TWE="), "Ma");
  EXPECT_EQ(decode_base64("TQ=="), "M");
  // Refused for an incomplete group, for padding inside or in excess, and for "-", which belongs
  // to the URL-safe alphabet. "TR==" and "TWF=" set bits that the padding leaves unused: R is 17,
  // or 010001, and just its top two bits count. The last case shows that white space is not the
  // decoder's business: parse_signature_file trims it before decoding.
  for (const char* text : {"", "TWF", "TW=u", "TQ===", "T===", "TR==", "TWF=", "TW-u", "TWFu\n"})
    EXPECT_FALSE(decode_base64(text)) << text;
}

// The check as the worker runs it, with the website's answers scripted and this platform's
// verifier.
class SignedCheckTest : public ::testing::Test {
 protected:
  FakeRunner runner;
  UpdateEnvironment environment;
  // The answer made in SetUp reads update and signature at the moment of the call, so a test
  // changes the website by assigning to them.
  std::string update = signed_update_file("0.3.1");
  ProcessRun signature = finished(0, std::string(SIGNATURE_0_3_1) + "\n");

  void SetUp() override {
    environment.website = "https://tinbrawl.example/game";
    environment.runner = &runner;
    environment.curl = "/usr/bin/curl";
    environment.update_key = OWNER_KEY;
    environment.verifier = &system_verifier();
    runner.answer = [this](const FakeRunner::Call& call) {
      const std::string& address = call.arguments.back();
      if (address == "https://tinbrawl.example/game/update.txt")
        return finished(0, update);
      if (address == "https://tinbrawl.example/game/update.txt.sig")
        return signature;
      return finished(22);
    };
  }
  std::string failure_text() {
    const CheckOutcome outcome = check_for_update(environment);
    const auto* failure = std::get_if<check_outcome::Failure>(&outcome);
    return failure ? failure->text : "(no failure)";
  }
};

TEST_F(SignedCheckTest, ASignedNewerVersionIsOfferedAndTheSignatureFetchedLikeUpdateTxt) {
  const CheckOutcome outcome = check_for_update(environment);
  const auto* newer = std::get_if<check_outcome::NewerVersion>(&outcome);
  ASSERT_TRUE(newer);
  EXPECT_EQ(newer->info.version, "0.3.1");
  ASSERT_EQ(runner.calls.size(), 2u);
  std::vector<std::string> expected = curl_arguments(CHECK_LIMITS, "");
  expected.back() = "https://tinbrawl.example/game/update.txt.sig";
  EXPECT_EQ(runner.calls[1].program, "/usr/bin/curl");
  EXPECT_EQ(runner.calls[1].arguments, expected);
  EXPECT_EQ(runner.calls[1].output_limit, CHECK_LIMITS.output_limit);
}

TEST_F(SignedCheckTest, SignedButNotNewerIsNoUpdate) {
  // Both signatures are good, so the version comparison decides. SetUp names no running version:
  // these cases and the newer 0.3.1 above need it to be at least 0.3.0 and below 0.3.1.
  for (const auto& [version, file] :
       {std::pair{"0.3.0", SIGNATURE_0_3_0}, std::pair{"0.2.9", SIGNATURE_0_2_9}}) {
    update = signed_update_file(version);
    signature = finished(0, std::string(file));
    EXPECT_TRUE(
        std::holds_alternative<check_outcome::NoNewerVersion>(check_for_update(environment)))
        << version;
  }
}

TEST_F(SignedCheckTest, EveryUpdateWithoutTheOwnersSignatureIsRefusedWithItsSentence) {
  const std::string good_update = update;
  // curl's exit code picks the sentence. 22, an HTTP error, means that there is no signature; 0
  // with anything but the owner's signature of this file means a bad one; 7, no connection, and
  // 63, too large a file, count as not reaching the website. The 0.3.2 text differs from the
  // signed 0.3.1 in one byte.
  const struct {
    const char* what;
    std::string update;
    ProcessRun signature;
    std::string_view sentence;
  } cases[] = {
      {"no signature file (404)", good_update, finished(22), UNSIGNED},
      {"another key's signature", good_update, finished(0, std::string(OTHER_SIGNATURE_0_3_1)),
       BADLY_SIGNED},
      {"a byte of update.txt changed", signed_update_file("0.3.2"),
       finished(0, std::string(SIGNATURE_0_3_1)), BADLY_SIGNED},
      // An older file's signature under a newer file: a version pushed without its owner.
      {"another version's signature", good_update, finished(0, std::string(SIGNATURE_0_3_0)),
       BADLY_SIGNED},
      {"an empty signature file", good_update, finished(0), BADLY_SIGNED},
      {"a cut signature file", good_update, finished(0, std::string(SIGNATURE_0_3_1.substr(0, 40))),
       BADLY_SIGNED},
      {"a huge signature file", good_update, finished(0, std::string(900'000, 'A')), BADLY_SIGNED},
      {"a web page for a signature", good_update, finished(0, "<html>Not here</html>"),
       BADLY_SIGNED},
      // What curl says of the signature when the network goes is the network's sentence.
      {"no connection for the signature", good_update, finished(7), NO_WEBSITE},
      {"a signature over curl's limit", good_update,
       [] {
         ProcessRun run = finished(63);
         run.output_too_long = true;
         return run;
       }(),
       NO_WEBSITE},
  };
  for (const auto& c : cases) {
    update = c.update;
    signature = c.signature;
    EXPECT_EQ(failure_text(), c.sentence) << c.what;
  }
}

TEST_F(SignedCheckTest, UnsignedIsRefusedEvenWhenItIsNotNewerOrUnreadable) {
  signature = finished(22);
  // The signature is judged before the text is used. Otherwise 0.3.0 would be reported as no newer
  // version, and "junk" as an unreadable file.
  for (const std::string& answer : {signed_update_file("0.3.0"), std::string("junk")}) {
    update = answer;
    EXPECT_EQ(failure_text(), UNSIGNED);
  }
}

TEST_F(SignedCheckTest, AKeyWithNothingToCheckItOrAnUnusableKeyTakesNoUpdate) {
  environment.verifier = nullptr;
  EXPECT_EQ(failure_text(), BADLY_SIGNED);
  environment.verifier = &system_verifier();
  // This is valid Base64 but just three bytes, 0x30 0x59 0x30. A key that is set but unusable
  // leads to a refusal, while an empty one turns the signature check off.
  environment.update_key = "MFkw";
  EXPECT_EQ(failure_text(), BADLY_SIGNED);
}

TEST_F(SignedCheckTest, WithoutAKeyUpdateTxtIsReadAsBeforeAndNoSignatureIsAskedFor) {
  environment.update_key.clear();
  // If the signature were asked for after all, this answer would turn the result into the unsigned
  // sentence.
  signature = finished(22);
  EXPECT_TRUE(std::holds_alternative<check_outcome::NewerVersion>(check_for_update(environment)));
  EXPECT_EQ(runner.calls.size(), 1u);
}

}  // namespace
}  // namespace tinbrawl
