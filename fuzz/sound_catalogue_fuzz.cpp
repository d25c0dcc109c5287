// The catalogue text: line splitting, trimming, "|" columns and "=" aliases, applied to a table.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sound/catalogue.h"
#include "sound/group_table.h"

namespace {

void check(bool condition) {
  if (!condition)
    __builtin_trap();
}

// Spelled out by hand, so neither the locale nor a negative char from a byte above 0x7F plays a
// part.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only the two ends count: "a b" passes and "a " does not. The empty test must come first, as
// front() and back() are undefined on an empty view.
bool trimmed(std::string_view s) {
  return s.empty() || (!is_space(s.front()) && !is_space(s.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tinbrawl;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const CatalogueLine& line : parse_catalogue(text)) {
    check(trimmed(line.group) && trimmed(line.path) && trimmed(line.options));
    check(line.group.find('\n') == std::string_view::npos);
    check(line.group.find('|') == std::string_view::npos);
    check(line.path.find('|') == std::string_view::npos);
    check(line.options.find('\n') == std::string_view::npos);
  }

  // Both groups share this one pointer, so aliases can only copy it: any other pointer in the
  // table afterwards, a null one included, was not put there by copying.
  const auto variant =
      std::make_shared<const SoundVariant>(SoundVariant{std::vector<float>{0.5f}, 44100});
  GroupTable table;
  table["a"] = {variant};
  table["cash_register"] = {variant, variant};
  apply_aliases(table, text);
  for (const auto& [name, variants] : table) {
    check(!variants.empty());
    for (const SharedVariant& v : variants) check(v == variant);
  }
  return 0;
}
