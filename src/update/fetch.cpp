/*
 * Fetches by running curl as a separate program through the environment's runner, and trims
 * addresses for joining and for display.
 */
#include "update/fetch.h"

namespace tinbrawl {

std::vector<std::string> curl_arguments(const FetchLimits& limits, const std::string& address) {
  // "-f" makes an HTTP error status a failed run; without it a 404 page would pass as the body.
  // Under CHECK_LIMITS the 20 seconds of "-m" run out before the 30-second stall limits can, so
  // those only matter to downloads.
  return {"-q",
          "-s",
          "-f",
          "-L",
          "-N",
          "-m",
          std::string(limits.seconds),
          "--speed-limit",
          std::string(STALL_BYTES_PER_SECOND),
          "--speed-time",
          std::string(STALL_SECONDS),
          "--connect-timeout",
          std::string(STALL_SECONDS),
          "--max-filesize",
          std::string(limits.max_bytes),
          "-A",
          "Tinbrawl (update check)",
          address};
}

FetchResult fetch_from(const UpdateEnvironment& environment, const FetchLimits& limits,
                       const std::string& address) {
  if (!environment.curl || !environment.runner)
    return {};
  ProcessRun run = environment.runner->run(*environment.curl, curl_arguments(limits, address),
                                           limits.output_limit);
  // Output of a failed run is dropped, so a body cut off midway never reaches the caller.
  if (!run.succeeded())
    return {.body = std::nullopt, .timed_out = run.exit_code == CURL_TIMED_OUT};
  return {.body = std::move(run.output)};
}

std::optional<std::string> fetch(const UpdateEnvironment& environment, const FetchLimits& limits,
                                 const std::string& address) {
  return fetch_from(environment, limits, address).body;
}

std::string website_base(std::string_view address) {
  while (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return std::string(address);
}

// The result points into the caller's characters and must not outlive them.
std::string_view website_without_scheme(std::string_view address) {
  const size_t scheme_end = address.find("://");
  if (scheme_end != std::string_view::npos)
    address.remove_prefix(scheme_end + 3);
  return address;
}

}  // namespace tinbrawl
