/*
 * Checks the seal line that ends a save file: a second, enciphered copy of the body with a tag
 * over it. The format is first compared with a separate construction built here on OpenSSL's HMAC.
 * Then whole file texts are altered and checked: changes to the visible lines are undone from the
 * sealed copy and the result is still Valid, while damage to the seal itself makes the file
 * Unusable. The last test does the same through files on disk, where NotFound joins the possible
 * results.
 */
#include "saves/seal.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "files/files.h"
#include "saves/sample_save.h"
#include "saves/temp_folder.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

// The key bytes count up from 0xA0, so bytes used in the wrong order would change the result. The
// labels are exactly 6 and 22 characters and are copied without a terminating zero; reference_seal
// reads them back with those same lengths.
SealKey test_key() {
  SealKey key{};
  for (size_t i = 0; i < key.key.size(); ++i) key.key[i] = static_cast<uint8_t>(0xA0 + i);
  const std::string_view nonce_label = "Nonce!";
  const std::string_view stream_label = "A stream label, 22 ch.";
  std::copy(nonce_label.begin(), nonce_label.end(), key.nonce_label.begin());
  std::copy(stream_label.begin(), stream_label.end(), key.stream_label.begin());
  return key;
}

// HMAC-SHA-256 by OpenSSL, an independent reference.
std::string reference_hmac(const SealKey& key, const std::string& message) {
  // The buffer fits the largest digest OpenSSL has; HMAC reports the real length, 32 bytes for
  // SHA-256. The result is binary and may contain zero bytes, so the string is built with that
  // length.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.key.data(), static_cast<int>(key.key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &length);
  return std::string(reinterpret_cast<const char*>(out), length);
}

std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    // The cast comes before the shift because char may be signed: a byte such as 0xFF would become
    // -1 and index outside the digits. As an example, 0xA5 gives "a" and then "5".
    out += digits[static_cast<uint8_t>(c) >> 4];
    out += digits[static_cast<uint8_t>(c) & 15];
  }
  return out;
}

// The nonce is the first 12 bytes of an HMAC over the nonce label and the body, so nothing is
// random and the same body and key give the same seal.
std::string reference_seal(const SealKey& key, const std::string& body) {
  const std::string nonce =
      reference_hmac(key, std::string(key.nonce_label.data(), 6) + body).substr(0, 12);
  std::string stream;
  // Each counter value adds 32 bytes of key stream. A body of 33 bytes needs counters 0 and 1, and
  // an empty body needs none.
  for (uint32_t counter = 0; stream.size() < body.size(); ++counter) {
    // The counter goes in with its highest byte first, so 1 becomes 00 00 00 01.
    const char be[4] = {static_cast<char>(counter >> 24), static_cast<char>(counter >> 16),
                        static_cast<char>(counter >> 8), static_cast<char>(counter)};
    stream +=
        reference_hmac(key, std::string(key.stream_label.data(), 22) + nonce + std::string(be, 4));
  }
  std::string enciphered = body;
  // Combining with XOR means that the same stream applied once more gives the body back.
  for (size_t i = 0; i < body.size(); ++i) enciphered[i] = static_cast<char>(body[i] ^ stream[i]);
  // The tag covers the nonce and the plain body, not the enciphered bytes, so it can only be
  // compared after deciphering.
  const std::string tag = reference_hmac(key, nonce + body).substr(0, 16);
  return hex(nonce) + "-" + hex(enciphered) + "-" + hex(tag);
}

// The file text of the sample, sealed with the program's key, as the safe writer puts it on disk.
std::string sample_file() {
  // file_text ends its lines with a bare line feed, so the conversion is needed to get the bytes a
  // saved file really has.
  return with_crlf(file_text(SAMPLE_BODY));
}

// Only the first match is replaced. A text that is not found fails the test, since the case would
// otherwise run on an unchanged file and prove nothing.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

// On a wrong result the test is marked as failed and an empty Valid is returned, so the caller's
// checks can go on without following a null pointer.
seal_check::Valid valid(const SealCheck& check) {
  const auto* v = std::get_if<seal_check::Valid>(&check);
  EXPECT_NE(v, nullptr) << "the check is not Valid";
  return v ? *v : seal_check::Valid{};
}

bool unusable(const SealCheck& check) {
  return std::holds_alternative<seal_check::Unusable>(check);
}

TEST(Seal, MatchesTheReferenceConstruction) {
  const SealKey key = test_key();
  // Bodies of 0, 1, 31, 32, 33 and 300 bytes cross the 32-byte blocks of the key stream.
  for (const size_t length : {0u, 1u, 31u, 32u, 33u, 64u, 300u}) {
    std::string body;
    for (size_t i = 0; i < length; ++i) body += static_cast<char>('a' + i % 26);
    EXPECT_EQ(seal(body, key), reference_seal(key, body)) << length;
  }
  EXPECT_EQ(seal(SAMPLE_BODY, key), reference_seal(key, SAMPLE_BODY));
}

TEST(Seal, HasTheLengthsAndShapeOfTheFormat) {
  std::string body(300, 'x');
  const std::string s = seal(body);
  // 12 bytes of nonce make 24 digits, 300 bytes of body make 600 and 16 bytes of tag make 32. The
  // dashes therefore stand at 24 and at 24 + 1 + 600 = 625.
  ASSERT_EQ(s.size(), 24u + 1 + 600 + 1 + 32);
  EXPECT_EQ(s[24], '-');
  EXPECT_EQ(s[625], '-');
  EXPECT_EQ(s.find_first_not_of("0123456789abcdef-"), std::string::npos);
  EXPECT_EQ(seal(body), s) << "the same body gives the same seal";
  EXPECT_NE(seal(body + "y").substr(0, 24), s.substr(0, 24)) << "the nonce follows the body";
}

TEST(Seal, FileTextIsHeaderBodyAndSealLine) {
  // The seal is made from the body alone; the header line is not part of it.
  EXPECT_EQ(file_text(SAMPLE_BODY),
            "Tinbrawl save\n" + std::string(SAMPLE_BODY) + "seal=" + seal(SAMPLE_BODY) + "\n");
}

TEST(Seal, AnUntouchedFileIsValidAndNotEdited) {
  for (const std::string& text : {sample_file(), file_text(SAMPLE_BODY)}) {
    const seal_check::Valid v = valid(check_text(text));
    EXPECT_EQ(v.data, sample_save());
    EXPECT_FALSE(v.edited);
    EXPECT_TRUE(v.messages.empty());
    EXPECT_EQ(v.strikes, 0);
  }
}

TEST(Seal, HandEditsAreUndoneWithTheirMessages) {
  // An edit is a difference in a line that is not blank, even one that leaves the value the same,
  // such as a space after 420. Blank lines, the kind of line ending, byte order marks and a
  // missing header do not count, but a changed header does. Only some fields have a message, so an
  // edit can be undone without one.
  const struct {
    const char* name;
    std::string text;
    bool edited;
    std::vector<std::string> messages;
  } cases[] = {
      {"money",
       replaced(sample_file(), "money=420", "money=9999"),
       true,
       {"Your money is back to 420 dollars."}},
      {"score",
       replaced(sample_file(), "points=1875", "points=1"),
       true,
       {"Your score is back to 1875 points."}},
      {"money and a CD count",
       replaced(replaced(sample_file(), "money=420", "money=1"), "ammo=15,", "ammo=99,"),
       true,
       {"Your money is back to 420 dollars.", "Your CDs are back to 15."}},
      {"strikes", replaced(sample_file(), "strikes=0", "strikes=9"), true, {}},
      {"a weapon that does not exist", replaced(sample_file(), "Hammer", "Spoon"), true, {}},
      {"one indented line", replaced(sample_file(), "\r\nlives=3", "\r\n lives=3"), true, {}},
      {"a line removed", replaced(sample_file(), "health=100\r\n", ""), true, {}},
      {"a line added", replaced(sample_file(), "lives=3\r\n", "lives=3\r\ncheat=1\r\n"), true, {}},
      {"a trailing space", replaced(sample_file(), "money=420", "money=420 "), true, {}},
      {"blank lines added",
       replaced(sample_file(), "lives=3\r\n", "lives=3\r\n\r\n \t\r\n"),
       false,
       {}},
      {"blank lines before the header and after the seal",
       "\r\n" + sample_file() + "\r\n\r\n",
       false,
       {}},
      {"line feeds only", file_text(SAMPLE_BODY), false, {}},
      {"a byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF" + sample_file(), false, {}},
      {"no line feed at the end", sample_file().substr(0, sample_file().size() - 2), false, {}},
      {"the header removed", replaced(sample_file(), "Tinbrawl save\r\n", ""), false, {}},
      {"the header changed", replaced(sample_file(), "Tinbrawl save", "Tinbrawl Save"), true, {}},
      {"a byte that is not UTF-8", replaced(sample_file(), "money=420", "money=420\xFF"), true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const seal_check::Valid v = valid(check_text(c.text));
    EXPECT_EQ(v.data, sample_save());
    EXPECT_EQ(v.edited, c.edited);
    EXPECT_EQ(v.messages, c.messages);
    // The count comes from the sealed copy: had the visible "strikes=9" been used, it would have
    // been capped to 3.
    EXPECT_EQ(v.strikes, 0);
  }
}

TEST(Seal, BrokenSealsMakeTheFileUnusable) {
  const std::string file = sample_file();
  const size_t seal_start = file.find("seal=") + 5;
  // Leaves out the CR LF at the end, so that with_seal can put its own after each altered seal.
  const std::string seal_string = file.substr(seal_start, file.size() - seal_start - 2);
  const size_t tag_start = seal_string.rfind('-') + 1;
  const auto with_seal = [&](std::string_view s) {
    return file.substr(0, seal_start) + std::string(s) + "\r\n";
  };
  std::string flipped_tag = seal_string;
  // The digit is swapped for another valid one, so the seal keeps its shape and only the
  // comparison of the tag can refuse it.
  flipped_tag[tag_start] = flipped_tag[tag_start] == '0' ? '1' : '0';
  std::string flipped_body = seal_string;
  // Position 30 lies in the enciphered part, which begins at 25 after the 24 digits of the nonce
  // and a dash. The tag is untouched but no longer fits the deciphered body.
  flipped_body[30] = flipped_body[30] == '0' ? '1' : '0';
  std::string upper = seal_string;
  // toupper is undefined for negative values, hence the cast; digits and dashes pass through
  // unchanged.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  // Except in the last two cases the visible values are all still there, yet the file is refused:
  // without a good seal there is nothing to check them against. Cutting two digits from the nonce
  // or adding two to the tag keeps whole bytes, so those cases test the lengths and not the hex
  // reading.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"one digit of the tag", with_seal(flipped_tag)},
      {"one digit of the enciphered body", with_seal(flipped_body)},
      {"the seal line deleted", file.substr(0, seal_start - 5)},
      {"the seal line indented", replaced(file, "seal=", " seal=")},
      {"an empty seal", with_seal("")},
      {"two parts", with_seal(seal_string.substr(0, tag_start - 1))},
      {"four parts", with_seal(seal_string + "-00")},
      {"an odd number of digits", with_seal(seal_string.substr(0, seal_string.size() - 1))},
      {"a short nonce", with_seal(seal_string.substr(2))},
      {"a long tag", with_seal(seal_string + "00")},
      {"a letter that is not hex", with_seal(replaced(seal_string, seal_string.substr(0, 1), "g"))},
      {"sealed with another key", with_crlf(file_text(SAMPLE_BODY, test_key()))},
      {"empty", ""},
      {"just the header", "Tinbrawl save\r\n"},
  };
  for (const auto& c : cases) EXPECT_TRUE(unusable(check_text(c.text))) << c.name;

  // Upper-case digits, spaces around the parts, and a second seal line after the first are fine.
  EXPECT_FALSE(valid(check_text(with_seal(upper))).edited);
  const size_t first_dash = seal_string.find('-');
  // The middle part runs from first_dash + 1 up to the second dash at tag_start - 1, which gives
  // the length tag_start - first_dash - 2.
  const std::string spaced = " " + seal_string.substr(0, first_dash) + " - " +
                             seal_string.substr(first_dash + 1, tag_start - first_dash - 2) +
                             "\t-  " + seal_string.substr(tag_start) + "\t";
  EXPECT_FALSE(valid(check_text(with_seal(spaced))).edited);
  // The first seal line is the one that counts, and the extra line after it is not taken for an
  // edit.
  EXPECT_FALSE(valid(check_text(file + "seal=00-00-00\r\n")).edited);
}

TEST(Seal, TheSealedBodyMustBeASave) {
  // The seals here are correct, so the refusal comes from the body inside. The version line may
  // even be missing from a valid body, so in the third case it is the byte itself that is refused.
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"level 0", replaced(SAMPLE_BODY, "level_done=3", "level_done=0")},
      {"no money", replaced(SAMPLE_BODY, "money=420\n", "")},
      {"not UTF-8", replaced(SAMPLE_BODY, "version=0.3.0", "version=\xFF")},
      {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_TRUE(unusable(check_text(file_text(c.body)))) << c.name;
}

TEST(Seal, SealedBodiesFromOlderVersionsAndOddStrikes) {
  // The visible lines and the sealed copy both have four ammo counts, so nothing differs and the
  // file is not marked as edited, though the parsed data has six.
  const seal_check::Valid four =
      valid(check_text(file_text(replaced(SAMPLE_BODY, "ammo=15,25,0,0,0,0", "ammo=15,25,0,0"))));
  EXPECT_EQ(four.data, sample_save());
  EXPECT_FALSE(four.edited);

  // The sealed count follows the same rules as strikes_of: 7 is capped to 3, while -1 and a
  // missing line give 0.
  EXPECT_EQ(valid(check_text(file_text(replaced(SAMPLE_BODY, "strikes=0", "strikes=7")))).strikes,
            3);
  EXPECT_EQ(valid(check_text(file_text(replaced(SAMPLE_BODY, "strikes=0", "strikes=2")))).strikes,
            2);
  EXPECT_EQ(valid(check_text(file_text(replaced(SAMPLE_BODY, "strikes=0", "strikes=-1")))).strikes,
            0);
  EXPECT_EQ(valid(check_text(file_text(replaced(SAMPLE_BODY, "strikes=0\n", "")))).strikes, 0);
}

TEST(Seal, RestoreMessagesNameEveryProtectedValueInOrder) {
  // Money and points are 1 to get the singular "dollar" and "point". The lists count up from 0, so
  // each expected number also shows which position its name belongs to.
  SaveData sealed = sample_save();
  sealed.money = 1;
  sealed.points = 1;
  sealed.lives = 2;
  sealed.health = 50;
  sealed.ammo = {0, 1, 2, 3, 4, 5};
  sealed.carried = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  sealed.prizes = {0, 1, 2, 3};
  SaveData visible = sealed;
  visible.money = 1000;
  visible.points = 1000;
  visible.lives = 9;
  visible.health = 999;
  // 50 differs from every sealed count, so each of the 6 + 10 + 4 items must produce its own
  // message.
  visible.ammo.fill(50);
  visible.carried.fill(50);
  visible.prizes.fill(50);
  // Differences in the other fields say nothing.
  visible.level_done = 9;
  visible.top_health = 999;
  visible.difficulty = Difficulty::Easy;
  visible.computer = Computer::Apple;
  visible.weapons = {Weapon::Laser};
  visible.upgrades = {3, 3, 3, 3, 3};
  visible.power_supplies_used = 5;
  visible.bosses_beaten = 9;

  const std::vector<std::string> expected = {
      "Your money is back to 1 dollar.",
      "Your score is back to 1 point.",
      "Your lives are back to 2.",
      "Your health is back to 50.",
      "Your CDs are back to 0.",
      "Your floppy disks are back to 1.",
      "Your screws are back to 2.",
      "Your mice are back to 3.",
      "Your laser charges are back to 4.",
      "Your toner cartridges are back to 5.",
      "Your cans of compressed air are back to 0.",
      "Your bottles of coolant are back to 1.",
      "Your antivirus scans are back to 2.",
      "Your system restore disks are back to 3.",
      "Your bigger power supplies are back to 4.",
      "Your turbo buttons are back to 5.",
      "Your math coprocessor chips are back to 6.",
      "Your tubes of thermal paste are back to 7.",
      "Your surge protectors are back to 8.",
      "Your firewalls are back to 9.",
      "Your power surge uses are back to 0.",
      "Your blue screen uses are back to 1.",
      "Your overclock uses are back to 2.",
      "Your format uses are back to 3.",
  };
  EXPECT_EQ(restore_messages(sealed, visible), expected);

  SaveData quiet = sealed;
  quiet.level_done = 9;
  quiet.weapons = {Weapon::Laser};
  EXPECT_TRUE(restore_messages(sealed, quiet).empty());

  // Zero takes the plural, unlike 1 above.
  sealed.money = 0;
  sealed.points = 0;
  EXPECT_EQ(restore_messages(sealed, visible)[0], "Your money is back to 0 dollars.");
  EXPECT_EQ(restore_messages(sealed, visible)[1], "Your score is back to 0 points.");
}

TEST(Seal, CheckFileReadsFromDisk) {
  TempFolder folder;
  EXPECT_TRUE(std::holds_alternative<seal_check::NotFound>(check_file(folder / "Slot 1.txt")));
  // A folder is reported like a missing file, since neither gives any bytes to check.
  EXPECT_TRUE(std::holds_alternative<seal_check::NotFound>(check_file(folder.path())));
  ASSERT_EQ(write_file(folder / "Slot 1.txt", file_text(SAMPLE_BODY)), WriteResult::Written);
  EXPECT_EQ(valid(check_file(folder / "Slot 1.txt")).data, sample_save());
  // This file can be read but has no seal line, so it is Unusable and not NotFound.
  write_bytes(folder / "Slot 2.txt", "garbage");
  EXPECT_TRUE(unusable(check_file(folder / "Slot 2.txt")));
}

}  // namespace
}  // namespace tinbrawl
