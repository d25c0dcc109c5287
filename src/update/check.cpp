/*
 * Settles one update check by a chain of steps, fetch, signature, parsing, version comparison,
 * where the first that fails decides the outcome and the later ones are not reached.
 */
#include "update/check.h"

#include "update/fetch.h"
#include "update/signed_check.h"
#include "update/update_info.h"
#include "update/version.h"

namespace tinbrawl {

CheckOutcome check_for_update(const UpdateEnvironment& environment) {
  if (environment.on_zonix)
    return check_outcome::NoNewerVersion{};
  const std::string address = environment.website + "/update.txt";
  const std::optional<std::string> answer = fetch(environment, CHECK_LIMITS, address);
  // fetch() drops the timed_out flag, so a stalled server and a missing curl both end in this one
  // text.
  if (!answer)
    return check_outcome::Failure{std::string(update_texts::NO_WEBSITE)};
  // Nothing of an unsigned answer is read, not even its version.
  if (const std::optional<std::string_view> refusal =
          signature_refusal(environment, address, *answer))
    return check_outcome::Failure{std::string(*refusal)};
  std::optional<UpdateInfo> info = parse_update_information(*answer);
  if (!info)
    return check_outcome::Failure{std::string(update_texts::UNREADABLE)};
  const std::optional<Version> offered = parse_version(info->version);
  const std::optional<Version> running = parse_version(running_version());
  // A version that does not parse, on either side, falls through to NoNewerVersion rather than
  // becoming a Failure.
  if (offered && running && is_newer(*offered, *running))
    return check_outcome::NewerVersion{std::move(*info)};
  return check_outcome::NoNewerVersion{};
}

}  // namespace tinbrawl
