#include "update/signed_check.h"

#include "update/fetch.h"
#include "update/messages.h"
#include "update/signature.h"
#include "update/update_key.h"

namespace tinbrawl {
namespace {

// curl's exit code when the server answered with an error status, such as 404 for a file that
// is not there.
constexpr int CURL_HTTP_ERROR = 22;

}  // namespace

std::string_view built_in_update_key() {
  return TINBRAWL_UPDATE_PUBLIC_KEY;
}

std::optional<std::string_view> signature_refusal(const UpdateEnvironment& environment,
                                                  const std::string& address,
                                                  std::string_view update_information) {
  if (environment.update_key.empty())
    return std::nullopt;
  if (!environment.curl || !environment.runner)
    return update_texts::NO_WEBSITE;
  // The same command line as update.txt's own fetch, but the exit code tells a website without
  // the file from one that cannot be reached.
  const ProcessRun run = environment.runner->run(
      *environment.curl, curl_arguments(CHECK_LIMITS, address + std::string(SIGNATURE_FILE_SUFFIX)),
      CHECK_LIMITS.output_limit);
  if (!run.succeeded())
    return run.started && run.exit_code == CURL_HTTP_ERROR && !run.output_too_long
               ? update_texts::UNSIGNED
               : update_texts::NO_WEBSITE;
  const std::optional<UpdateKey> key = parse_update_key(environment.update_key);
  const std::optional<EcdsaSignature> signature = parse_signature_file(run.output);
  // A build whose key cannot be used, or that has nothing to check with, takes nothing.
  if (!key || !signature || !environment.verifier ||
      !environment.verifier->verify(*key, update_information, *signature))
    return update_texts::BADLY_SIGNED;
  return std::nullopt;
}

}  // namespace tinbrawl
