#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "update/environment.h"

namespace tinbrawl {

// The signature of update.txt lies beside it under this name: older releases never ask for it.
inline constexpr std::string_view SIGNATURE_FILE_SUFFIX = ".sig";

// The release owner's public key the build holds (the base64 body of its PEM file); empty in a
// build without one.
std::string_view built_in_update_key();

// Whether the update information fetched from `address` may be read. With a key in the
// environment it must carry that key's signature, fetched from beside it; none when it does
// (or when there is no key to ask for one), else the sentence that refuses it.
[[nodiscard]] std::optional<std::string_view> signature_refusal(
    const UpdateEnvironment& environment, const std::string& address,
    std::string_view update_information);

}  // namespace tinbrawl
