#include "sound/sounds_file.h"

#include "sound/scrambler.h"

namespace tinbrawl {
namespace {

// Reads little-endian integers from the front of a body, remembering when it ran out.
class BodyReader {
 public:
  explicit BodyReader(std::span<const uint8_t> body) : body_(body) {}

  std::optional<uint32_t> u16() {
    const std::optional<std::span<const uint8_t>> b = bytes(2);
    if (!b)
      return std::nullopt;
    return static_cast<uint32_t>((*b)[0] | ((*b)[1] << 8));
  }

  std::optional<uint32_t> u32() {
    const std::optional<std::span<const uint8_t>> b = bytes(4);
    if (!b)
      return std::nullopt;
    return static_cast<uint32_t>((*b)[0]) | (static_cast<uint32_t>((*b)[1]) << 8) |
           (static_cast<uint32_t>((*b)[2]) << 16) | (static_cast<uint32_t>((*b)[3]) << 24);
  }

  std::optional<std::span<const uint8_t>> bytes(size_t count) {
    if (body_.size() - offset_ < count)
      return std::nullopt;
    const std::span<const uint8_t> result = body_.subspan(offset_, count);
    offset_ += count;
    return result;
  }

 private:
  std::span<const uint8_t> body_;
  size_t offset_ = 0;
};

}  // namespace

bool is_valid_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 0;
    uint32_t code = 0;
    uint32_t smallest = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1Fu;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0Fu;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07u;
      smallest = 0x10000;
    } else {
      return false;
    }
    if (text.size() - i < length)
      return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80)
        return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
    if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
      return false;
    i += length;
  }
  return true;
}

std::vector<SoundEntry> read_sound_entries(std::span<uint8_t> file, uint64_t seed) {
  if (file.size() < 12)
    return {};
  for (size_t i = 0; i < SOUNDS_MAGIC.size(); ++i) {
    if (file[i] != static_cast<uint8_t>(SOUNDS_MAGIC[i]))
      return {};
  }
  const std::span<uint8_t> body = file.subspan(SOUNDS_MAGIC.size());
  scramble_sounds(body, seed);

  BodyReader reader(body);
  const uint32_t count = *reader.u32();  // the body has at least 4 bytes
  if (count > MAX_SOUND_ENTRIES)
    return {};
  std::vector<SoundEntry> entries;
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const std::optional<uint32_t> name_length = reader.u16();
    if (!name_length)
      return {};
    const std::optional<std::span<const uint8_t>> name_bytes = reader.bytes(*name_length);
    if (!name_bytes)
      return {};
    const std::string_view name(reinterpret_cast<const char*>(name_bytes->data()),
                                name_bytes->size());
    if (!is_valid_utf8(name))
      return {};
    const std::optional<uint32_t> data_length = reader.u32();
    if (!data_length)
      return {};
    const std::optional<std::span<const uint8_t>> data = reader.bytes(*data_length);
    if (!data)
      return {};
    entries.push_back(SoundEntry{name, *data});
  }
  return entries;
}

std::optional<EntryName> parse_entry_name(std::string_view name) {
  constexpr std::string_view extension = ".wav";
  if (!name.ends_with(extension))
    return std::nullopt;
  const std::string_view stem = name.substr(0, name.size() - extension.size());
  const size_t underscore = stem.rfind('_');
  if (underscore == std::string_view::npos)
    return std::nullopt;
  std::string_view digits = stem.substr(underscore + 1);
  if (digits.starts_with('+'))
    digits.remove_prefix(1);
  if (digits.empty())
    return std::nullopt;
  uint64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9')
      return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c - '0');
    if (number > UINT32_MAX)
      return std::nullopt;
  }
  return EntryName{stem.substr(0, underscore), static_cast<uint32_t>(number)};
}

}  // namespace tinbrawl
