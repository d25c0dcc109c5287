/*
 * Runs check_for_update against a fake process runner, so neither curl nor a network takes part.
 * The fixture fills an environment with a website, a curl path and that runner; answered() plants
 * one finished run as the reply, makes the check and hands back its outcome. The tests then look
 * at which alternative the outcome holds and at the calls the runner recorded. They expect the
 * running game to count as 0.3.0, so 0.3.1 is news and 0.3 is not.
 */
#include <gtest/gtest.h>

#include "update/check.h"
#include "update/fetch.h"
#include "update_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::FakeRunner;
using testing_support::finished;

const std::string DIGEST(64, 'c');

// A well-formed answer in which only the version varies, so that a test's outcome depends on the
// version alone. The blank line ends the fields and begins the notes.
std::string update_file(const std::string& version) {
  return "Tinbrawl update information\nVersion: " + version +
         "\nZip: p.zip\nSize: 10\nSHA-256: " + DIGEST + "\n\nNotes.";
}

class CheckTest : public ::testing::Test {
 protected:
  FakeRunner runner;
  UpdateEnvironment environment;

  void SetUp() override {
    environment.website = "http://127.0.0.1:8000/game";
    environment.runner = &runner;
    environment.curl = "/usr/bin/curl";
  }
  CheckOutcome answered(ProcessRun run) {
    runner.answer = [run](const FakeRunner::Call&) { return run; };
    return check_for_update(environment);
  }
  static std::string failure_text(const CheckOutcome& outcome) {
    const auto* failure = std::get_if<check_outcome::Failure>(&outcome);
    return failure ? failure->text : "(no failure)";
  }
};

TEST_F(CheckTest, RunsCurlWithTheFixedCommandLine) {
  answered(finished(0, update_file("0.3.0")));
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(runner.calls[0].program, "/usr/bin/curl");
  // The order counts: curl skips its configuration file only when -q is the first argument.
  EXPECT_EQ(runner.calls[0].arguments,
            (std::vector<std::string>{"-q", "-s", "-f", "-L", "-N", "-m", "20", "--speed-limit",
                                      "100", "--speed-time", "30", "--connect-timeout", "30",
                                      "--max-filesize", "1000000", "-A", "Tinbrawl (update check)",
                                      "http://127.0.0.1:8000/game/update.txt"}));
  EXPECT_EQ(runner.calls[0].output_limit, 1'000'000u);
}

TEST_F(CheckTest, ANewerVersionComesBackWithItsInformation) {
  const CheckOutcome outcome = answered(finished(0, update_file("0.3.1")));
  const auto* newer = std::get_if<check_outcome::NewerVersion>(&outcome);
  ASSERT_TRUE(newer);
  EXPECT_EQ(newer->info.version, "0.3.1");
  EXPECT_EQ(newer->info.file_name, "p.zip");
  EXPECT_EQ(newer->info.size, 10u);
  EXPECT_EQ(newer->info.notes, "Notes.");
}

TEST_F(CheckTest, TheSameOrAnOlderVersionIsNoUpdate) {
  for (const char* version : {"0.3.0", "0.2.9", "0.3", "0.3.0.0", "0.3.0.0.0.0"})
    EXPECT_TRUE(std::holds_alternative<check_outcome::NoNewerVersion>(
        answered(finished(0, update_file(version)))))
        << version;
}

TEST_F(CheckTest, EveryWayOfNotReachingTheWebsiteSaysSo) {
  // Both altered runs carry a newer version in good form, so only the flag or the absent exit code
  // can make them fail.
  ProcessRun too_long = finished(0, update_file("0.4"));
  too_long.output_too_long = true;
  ProcessRun killed = finished(0, update_file("0.4"));
  killed.exit_code.reset();
  for (const ProcessRun& run : {ProcessRun{}, finished(22), finished(28), too_long, killed})
    EXPECT_EQ(failure_text(answered(run)),
              "Couldn't reach the game's website. Check your internet connection and try again.");
}

TEST_F(CheckTest, NoCurlMeansNoWebsiteAndNothingRuns) {
  environment.curl.reset();
  EXPECT_EQ(failure_text(check_for_update(environment)),
            "Couldn't reach the game's website. Check your internet connection and try again.");
  EXPECT_TRUE(runner.calls.empty());
}

TEST_F(CheckTest, AnAnswerThatIsNotUpdateInformationIsUnreadable) {
  // The long version stays under the limit of 1,000,000 bytes, so it is the reading that refuses
  // it, not the size.
  for (const std::string& answer : {std::string("<html>Not found</html>"), update_file("1.x"),
                                    update_file(std::string(900000, '0') + "1"), std::string()})
    EXPECT_EQ(failure_text(answered(finished(0, answer))),
              "The game's website answered, but its update information couldn't be read. "
              "Please try again later.");
}

TEST_F(CheckTest, OnZonixNothingIsFetchedAndThereIsNoNewerVersion) {
  environment.on_zonix = true;
  EXPECT_TRUE(std::holds_alternative<check_outcome::NoNewerVersion>(
      answered(finished(0, update_file("9.0")))));
  EXPECT_TRUE(runner.calls.empty());
}

}  // namespace
}  // namespace tinbrawl
