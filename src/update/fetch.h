#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/environment.h"

namespace tinbrawl {

struct FetchLimits {
  std::string_view seconds;    // curl's "-m"
  std::string_view max_bytes;  // curl's "--max-filesize"
  uint64_t output_limit;       // the same limit, kept by the runner too
};

inline constexpr FetchLimits CHECK_LIMITS{"20", "1000000", 1'000'000};
inline constexpr FetchLimits DOWNLOAD_LIMITS{"900", "400000000", 400'000'000};

// A fetch that receives less than this many bytes a second for this many seconds, or that cannot
// connect for as long, has stalled and fails, as a timeout does: one byte a second is a stall, the
// slowest modem is not.
inline constexpr std::string_view STALL_BYTES_PER_SECOND = "100";
inline constexpr std::string_view STALL_SECONDS = "30";

// curl's command line for one fetch, in its fixed order. It starts with "-q", which curl only
// honours first: no configuration file of the player's (~/.curlrc) can change what it does.
// "-N" hands on every byte as it comes, so that the progress of a download can be told.
std::vector<std::string> curl_arguments(const FetchLimits& limits, const std::string& address);

// curl's exit code for a fetch that ran out of time or stalled.
inline constexpr int CURL_TIMED_OUT = 28;

struct FetchResult {
  std::optional<std::string> body;  // none when curl is missing, cannot start or fails
  bool timed_out = false;           // it stalled or ran out of time: the network is the trouble
};

[[nodiscard]] FetchResult fetch_from(const UpdateEnvironment& environment,
                                     const FetchLimits& limits, const std::string& address);

// The body at the address, or none when curl is missing, cannot start or fails.
[[nodiscard]] std::optional<std::string> fetch(const UpdateEnvironment& environment,
                                               const FetchLimits& limits,
                                               const std::string& address);

// The base address as given, less any "/" at its end, so that appending "/update.txt" never
// makes a double slash.
std::string website_base(std::string_view address);

// The address without its scheme, for a sentence: "https://a.example/x" is "a.example/x".
std::string_view website_without_scheme(std::string_view address);

}  // namespace tinbrawl
