// Linked into every GoogleTest program. Under CI (TINBRAWL_CI set, as .ci/run and
// scripts/test.sh do) every package a test needs is installed, so a skipped case there means a
// machine set up wrong or a test that gives up when it should not: it fails. Only a case that
// names something no package can give a machine may still skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace tinbrawl {
namespace {

// What a case may lack even under CI, as its skip message says it.
constexpr std::array WHAT_NO_PACKAGE_GIVES = {
    // A container without the right to mount (no loop devices, no CAP_SYS_ADMIN).
    std::string_view("this system lets no process mount a small disk of its own"),
    // Rights of the user the tests run as.
    std::string_view("only root can give a file to another user"),
};

bool names_what_no_package_gives(std::string_view message) {
  return std::ranges::any_of(WHAT_NO_PACKAGE_GIVES, [message](std::string_view lack) {
    return message.find(lack) != std::string_view::npos;
  });
}

class SkipsFailUnderCi final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const ::testing::TestResult& result = *test.result();
    for (int i = 0; i < result.total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result.GetTestPartResult(i);
      if (part.skipped() && !names_what_no_package_gives(part.message()))
        ADD_FAILURE() << "under CI this case may not be skipped (the machine has what it "
                         "needs): "
                      << part.message();
    }
  }
};

// Added once the result printer is in place: GoogleTest hands the end of a case to its listeners
// last added first, so a case failed here is printed as failed, never as skipped (ctest takes a
// printed skip for a skip whatever the exit code).
class AfterThePrinter final : public ::testing::Environment {
 public:
  void SetUp() override {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipsFailUnderCi);
  }
};

const bool INSTALLED = [] {
  const char* ci = std::getenv("TINBRAWL_CI");
  if (ci == nullptr || *ci == '\0')
    return false;
  ::testing::AddGlobalTestEnvironment(new AfterThePrinter);
  return true;
}();

}  // namespace
}  // namespace tinbrawl
