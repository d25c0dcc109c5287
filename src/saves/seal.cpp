/*
 * Turns a body of text into a file that also carries an enciphered copy of it, and reads such a
 * file back. Writing derives a nonce from the body, enciphers the body with an HMAC key stream and
 * puts both, with a tag over nonce and plain body, into the seal line. Reading deciphers that
 * line, checks the tag and compares the recovered body with the lines beside it. The save checks
 * then parse the recovered body and list what differs. Overloads without a key use the one built
 * from the build settings.
 */
#include "saves/seal.h"

#include <algorithm>
#include <optional>
#include <span>
#include <tuple>

#include "files/files.h"
#include "saves/seal_settings.h"
#include "sha256/sha256.h"
#include "text/split.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace tinbrawl {

namespace {

// sizeof counts the closing zero, hence the - 1.
static_assert(sizeof(SEAL_NONCE_LABEL) - 1 == std::tuple_size_v<decltype(SealKey::nonce_label)>,
              "the nonce label must be 6 characters");
static_assert(sizeof(SEAL_STREAM_LABEL) - 1 == std::tuple_size_v<decltype(SealKey::stream_label)>,
              "the stream label must be 22 characters");

// N cannot be deduced from the bound N + 1, so callers must name it. The closing zero is left out,
// since it would otherwise be hashed along with the label.
template <size_t N>
constexpr std::array<char, N> label(const char (&text)[N + 1]) {
  std::array<char, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = text[i];
  return out;
}

constexpr SealKey PROGRAM_SEAL_KEY = {
    SEAL_KEY_BYTES,
    label<sizeof(SEAL_NONCE_LABEL) - 1>(SEAL_NONCE_LABEL),
    label<sizeof(SEAL_STREAM_LABEL) - 1>(SEAL_STREAM_LABEL),
};

constexpr std::string_view BOM = "\xEF\xBB\xBF";

using Bytes = std::span<const uint8_t>;

Bytes bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Takes all N characters, as these arrays have no closing zero. The span only borrows them, so the
// array must outlive it.
template <size_t N>
Bytes bytes_of(const std::array<char, N>& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), N};
}

template <size_t N>
Digest hmac(const SealKey& key, const Bytes (&pieces)[N]) {
  // Empty pieces add nothing, and an empty vector's null data must not reach memcpy.
  std::array<Bytes, N> present{};
  // Pieces are packed to the front in their order and only the first count are passed on. For an
  // empty body, nonce_of thus hashes its label alone.
  size_t count = 0;
  for (const Bytes piece : pieces) {
    if (!piece.empty())
      present[count++] = piece;
  }
  return hmac_sha256(key.key, std::span<const Bytes>(present.data(), count));
}

// Keeps the first 12 of the digest's 32 bytes. Deriving the nonce from the body instead of drawing
// it at random is what makes seals repeatable.
std::array<uint8_t, NONCE_BYTES> nonce_of(const SealKey& key, Bytes body) {
  const Bytes pieces[] = {bytes_of(key.nonce_label), body};
  const Digest digest = hmac(key, pieces);
  std::array<uint8_t, NONCE_BYTES> nonce{};
  std::copy_n(digest.begin(), NONCE_BYTES, nonce.begin());
  return nonce;
}

// The tag covers the plain body, so it must be taken before enciphering or after deciphering. The
// nonce's fixed length keeps the border between the two pieces unambiguous.
std::array<uint8_t, TAG_BYTES> tag_of(const SealKey& key, Bytes nonce, Bytes body) {
  const Bytes pieces[] = {nonce, body};
  const Digest digest = hmac(key, pieces);
  std::array<uint8_t, TAG_BYTES> tag{};
  std::copy_n(digest.begin(), TAG_BYTES, tag.begin());
  return tag;
}

// XORs the key stream of the nonce into the bytes, which enciphers and deciphers alike.
void apply_key_stream(const SealKey& key, Bytes nonce, std::span<uint8_t> bytes) {
  // Each step of 32 bytes matches one digest. A body of 70 bytes uses counters 0, 1 and 2, and
  // only 6 bytes of the last block.
  for (size_t offset = 0, counter = 0; offset < bytes.size(); offset += 32, ++counter) {
    // The counter is hashed high byte first. Sealing and unsealing share this function, but files
    // already written depend on this byte order too.
    const std::array<uint8_t, 4> counter_bytes = {
        static_cast<uint8_t>(counter >> 24), static_cast<uint8_t>(counter >> 16),
        static_cast<uint8_t>(counter >> 8), static_cast<uint8_t>(counter)};
    const Bytes pieces[] = {bytes_of(key.stream_label), nonce, counter_bytes};
    const Digest block = hmac(key, pieces);
    for (size_t i = 0; i < block.size() && offset + i < bytes.size(); ++i)
      bytes[offset + i] ^= block[i];
  }
}

void append_hex(std::string& out, Bytes bytes) {
  constexpr std::string_view DIGITS = "0123456789abcdef";
  for (const uint8_t b : bytes) {
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
}

std::optional<uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return static_cast<uint8_t>(c - '0');
  // append_hex writes lower case only; upper case is accepted when reading.
  if (c >= 'a' && c <= 'f')
    return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F')
    return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> from_hex(std::string_view hex) {
  // An even length keeps hex[i + 1] below in range. Empty text passes and gives no bytes, so an
  // empty body can be read back.
  if (hex.size() % 2 != 0)
    return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const auto high = hex_digit(hex[i]);
    const auto low = hex_digit(hex[i + 1]);
    if (!high || !low)
      return std::nullopt;
    // "7f" gives 7 << 4 | 15, which is 127.
    out.push_back(static_cast<uint8_t>(*high << 4 | *low));
  }
  return out;
}

// Compares without an early exit, so the time taken tells nothing about the tag.
bool same_tag(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  if (a.size() != b.size())
    return false;
  uint8_t difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

std::string file_text_with_seal(std::string_view header, std::string_view body,
                                std::string_view seal_string) {
  std::string text;
  // The 8 covers the 5 characters of the prefix and the two line feeds.
  text.reserve(header.size() + body.size() + seal_string.size() + 8);
  text += header;
  text += '\n';
  // Nothing is put between body and seal line, so a body that is not empty must end with a line
  // feed. Otherwise the prefix would not start a line, and open_sealed_text looks for it only
  // there.
  text += body;
  text += SEAL_PREFIX;
  text += seal_string;
  text += '\n';
  return text;
}

// The body sealed into a seal line, when the seal is well formed and its tag is right.
std::optional<std::string> unseal(std::string_view seal_string, const SealKey& key) {
  std::string_view parts[3];
  size_t count = 0;
  for (std::string_view rest = trim(seal_string);;) {
    const size_t dash = rest.find('-');
    // Tested before storing, so a fourth part is refused instead of written past the end of the
    // array. Even "a-b-c-" fails, for its empty fourth part.
    if (count == 3)
      return std::nullopt;
    parts[count++] = trim(rest.substr(0, dash));
    if (dash == std::string_view::npos)
      break;
    rest.remove_prefix(dash + 1);
  }
  if (count != 3)
    return std::nullopt;
  const auto nonce = from_hex(parts[0]);
  auto body = from_hex(parts[1]);
  const auto tag = from_hex(parts[2]);
  if (!nonce || !body || !tag || nonce->size() != NONCE_BYTES || tag->size() != TAG_BYTES)
    return std::nullopt;
  // Deciphers in place first, because the tag is over the plain body. Nothing of the result leaves
  // this function until the tag matches.
  apply_key_stream(key, *nonce, *body);
  const auto expected = tag_of(key, *nonce, *body);
  if (!same_tag(expected, *tag))
    return std::nullopt;
  return std::string(body->begin(), body->end());
}

}  // namespace

std::string seal(std::string_view body, const SealKey& key) {
  const Bytes plain = bytes_of(body);
  const auto nonce = nonce_of(key, plain);
  std::vector<uint8_t> enciphered(plain.begin(), plain.end());
  apply_key_stream(key, nonce, enciphered);
  // Takes the plain bytes, not the enciphered ones, as unseal recomputes the tag after
  // deciphering.
  const auto tag = tag_of(key, nonce, plain);
  std::string out;
  // Two digits for each byte and two dashes: a body of 10 bytes gives 2 * (12 + 10 + 16) + 2 = 78
  // characters.
  out.reserve(2 * (NONCE_BYTES + enciphered.size() + TAG_BYTES) + 2);
  append_hex(out, nonce);
  out += '-';
  append_hex(out, enciphered);
  out += '-';
  append_hex(out, tag);
  return out;
}

std::string seal(std::string_view body) {
  return seal(body, PROGRAM_SEAL_KEY);
}

std::string file_text(std::string_view body, const SealKey& key) {
  return file_text_with_seal(SAVE_HEADER, body, seal(body, key));
}

std::string file_text(std::string_view body) {
  return file_text(body, PROGRAM_SEAL_KEY);
}

std::string sealed_file_text(std::string_view header, std::string_view body, const SealKey& key) {
  return file_text_with_seal(header, body, seal(body, key));
}

std::string sealed_file_text(std::string_view header, std::string_view body) {
  return sealed_file_text(header, body, PROGRAM_SEAL_KEY);
}

std::optional<OpenedSeal> open_sealed_text(std::string_view file_bytes, std::string_view header,
                                           const SealKey& key) {
  std::string decoded = utf8_with_replacements(file_bytes);
  std::string_view rest = decoded;
  while (rest.starts_with(BOM)) rest.remove_prefix(BOM.size());
  std::string text;
  text.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    // Drops a carriage return only directly before a line feed; any other stays in the text.
    if (rest[i] == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n')
      continue;
    text += rest[i];
  }
  const std::vector<std::string_view> lines = split_lines(text);

  std::optional<std::string_view> seal_line;
  // The first seal line decides. Later ones are not tried, and the loop below keeps them out of
  // the visible body as well.
  for (const std::string_view line : lines) {
    if (line.starts_with(SEAL_PREFIX)) {
      seal_line = line.substr(SEAL_PREFIX.size());
      break;
    }
  }
  if (!seal_line)
    return std::nullopt;
  std::optional<std::string> sealed_body = unseal(*seal_line, key);
  // A right tag shows only that the body was sealed with this key, so its encoding is checked
  // separately.
  if (!sealed_body || !is_valid_utf8(*sealed_body))
    return std::nullopt;

  std::string visible_body;
  visible_body.reserve(text.size());
  for (const std::string_view line : lines) {
    // A missing header is not refused, while an altered one counts as a body line and so as an
    // edit. Because blank lines are dropped here, a sealed body must not contain any, or it would
    // always compare as edited.
    if (line == header || line.starts_with(SEAL_PREFIX) || is_blank(line))
      continue;
    visible_body += line;
    visible_body += '\n';
  }
  // Must be worked out before both strings are moved from below.
  const bool edited = visible_body != *sealed_body;
  return OpenedSeal{
      .body = std::move(*sealed_body), .visible_body = std::move(visible_body), .edited = edited};
}

std::optional<OpenedSeal> open_sealed_text(std::string_view file_bytes, std::string_view header) {
  return open_sealed_text(file_bytes, header, PROGRAM_SEAL_KEY);
}

SealCheck check_text(std::string_view file_bytes, const SealKey& key) {
  const std::optional<OpenedSeal> opened = open_sealed_text(file_bytes, SAVE_HEADER, key);
  if (!opened)
    return seal_check::Unusable{};
  std::optional<SaveData> sealed = parse_body(opened->body);
  if (!sealed)
    return seal_check::Unusable{};

  // Data and strikes both come from the sealed body, so changing the visible strike count has no
  // effect on the result.
  seal_check::Valid valid{
      .data = std::move(*sealed), .messages = {}, .strikes = strikes_of(opened->body)};
  if (!opened->edited)
    return valid;
  valid.edited = true;
  // If the visible body does not parse, the result is still Valid and edited, but with no
  // messages.
  if (const std::optional<SaveData> visible = parse_body(opened->visible_body))
    valid.messages = restore_messages(valid.data, *visible);
  return valid;
}

SealCheck check_text(std::string_view file_bytes) {
  return check_text(file_bytes, PROGRAM_SEAL_KEY);
}

SealCheck check_file(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = read_file(path, SAVE_READ_LIMIT);
  if (!bytes)
    return seal_check::NotFound{};
  return check_text(*bytes);
}

}  // namespace tinbrawl
