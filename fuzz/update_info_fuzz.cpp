// Reads arbitrary bytes as the website's update description.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "update/update_info.h"
#include "update/version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tinbrawl;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<UpdateInfo> info = parse_update_information(bytes);
  if (!info)
    return 0;
  // What the updater relies on once a description was accepted.
  if (!parse_version(info->version) || info->file_name.empty() || info->sha256.size() != 64)
    __builtin_trap();
  for (const char c : info->sha256) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      __builtin_trap();
  }
  return 0;
}
