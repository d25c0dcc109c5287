#pragma once

#include <cctype>
#include <concepts>
#include <sstream>
#include <string>
#include <string_view>

namespace tinbrawl::testing_support {

// One part of a case name as text: a number as written (0.25 as "0p25", -3 as "minus3"), words
// run together with each one capitalised ("old hard drive" as "OldHardDrive"), and nothing a test
// name may not hold.
inline std::string case_name_part(std::string_view text) {
  std::string part;
  bool word_start = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte)) {
      part += word_start ? static_cast<char>(std::toupper(byte)) : c;
      word_start = false;
    } else if (c == '.' && !part.empty() && std::isdigit(static_cast<unsigned char>(part.back()))) {
      part += 'p';
    } else if (c == '-' && part.empty()) {
      part += "minus";
    } else {
      word_start = true;
    }
  }
  return part;
}

template <typename Part>
std::string case_name_text(const Part& part) {
  if constexpr (std::same_as<Part, bool>) {
    return part ? "Yes" : "No";
  } else if constexpr (std::integral<Part> || std::floating_point<Part>) {
    std::ostringstream text;
    text << part;
    return case_name_part(text.str());
  } else {
    return case_name_part(std::string_view(part));
  }
}

// The name of one case of a parameterised test, as ctest and --gtest_filter show it: its parts
// joined by "_", an empty part left out. case_name(info(ThingKind::Printer).name, "level", 6) is
// "DotMatrixPrinter_Level_6". Cases of one suite must differ in name; GoogleTest refuses to run
// a suite with two cases of the same name.
template <typename... Parts>
std::string case_name(const Parts&... parts) {
  std::string name;
  const auto append = [&name](const std::string& text) {
    if (text.empty())
      return;
    if (!name.empty())
      name += '_';
    name += text;
  };
  (append(case_name_text(parts)), ...);
  return name;
}

}  // namespace tinbrawl::testing_support
