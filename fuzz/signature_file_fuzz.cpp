// Reads arbitrary bytes as the signature file beside update.txt. What is taken must be the one
// canonical spelling of its r and s: written out again as DER and base64 it is the file's text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "update/signature.h"

namespace {

// One half as a DER INTEGER in its shortest form.
std::string der_integer(const uint8_t* half) {
  size_t start = 0;
  while (start < 31 && half[start] == 0) ++start;
  std::string value(reinterpret_cast<const char*>(half + start), 32 - start);
  if ((static_cast<uint8_t>(value[0]) & 0x80) != 0)
    value.insert(value.begin(), '\0');
  return std::string{'\x02', static_cast<char>(value.size())} + value;
}

std::string base64(std::string_view bytes) {
  static constexpr std::string_view ALPHABET =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
    uint32_t group = 0;
    for (size_t j = 0; j < 3; ++j)
      group = group << 8 | (j < count ? static_cast<uint8_t>(bytes[i + j]) : 0u);
    for (size_t j = 0; j < 4; ++j)
      text += j <= count ? ALPHABET[(group >> (18 - 6 * j)) & 63] : '=';
  }
  return text;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tinbrawl;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<EcdsaSignature> signature = parse_signature_file(bytes);
  if (!signature)
    return 0;
  const std::string content =
      der_integer(signature->r_s.data()) + der_integer(signature->r_s.data() + 32);
  const std::string der = std::string{'\x30', static_cast<char>(content.size())} + content;
  while (!bytes.empty() && is_space(bytes.front())) bytes.remove_prefix(1);
  while (!bytes.empty() && is_space(bytes.back())) bytes.remove_suffix(1);
  if (base64(der) != bytes)
    __builtin_trap();
  return 0;
}
