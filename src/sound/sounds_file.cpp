/*
 * Checks the magic, has the rest of the buffer unscrambled in place, then walks it from front to
 * back through a reader that refuses to run past the end. The entries are views into that buffer,
 * not copies, so it has to outlive them. A failed check drops the entries already gathered, while
 * bytes left over after the last one are ignored. Splitting a name into group and number is a
 * separate step, so a name of another form is still listed.
 */
#include "sound/sounds_file.h"

#include "sound/scrambler.h"
#include "text/numbers.h"
#include "text/utf8.h"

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
    // offset_ moves only after this check and so never exceeds the size, which keeps the
    // subtraction from wrapping; comparing offset_ + count instead could overflow.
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

std::vector<SoundEntry> read_sound_entries(std::span<uint8_t> file, uint64_t seed,
                                           unsigned workers) {
  // Room for the eight magic bytes and the four-byte count.
  if (file.size() < 12)
    return {};
  for (size_t i = 0; i < SOUNDS_MAGIC.size(); ++i) {
    if (file[i] != static_cast<uint8_t>(SOUNDS_MAGIC[i]))
      return {};
  }
  const std::span<uint8_t> body = file.subspan(SOUNDS_MAGIC.size());
  scramble_sounds(body, seed, workers);

  BodyReader reader(body);
  const uint32_t count = *reader.u32();  // the body has at least 4 bytes
  // Checked before the reserve, so a damaged count cannot ask for a huge allocation.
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
  // The last underscore splits the name, so a group may contain others: "door_open_3.wav" gives
  // group "door_open" and number 3.
  const size_t underscore = stem.rfind('_');
  if (underscore == std::string_view::npos)
    return std::nullopt;
  const std::optional<uint64_t> number = parse_unsigned(stem.substr(underscore + 1), UINT32_MAX);
  if (!number)
    return std::nullopt;
  return EntryName{stem.substr(0, underscore), static_cast<uint32_t>(*number)};
}

}  // namespace tinbrawl
