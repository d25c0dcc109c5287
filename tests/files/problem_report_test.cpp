/*
 * Captures standard error around calls to report_problem and compares the exact lines written. The
 * first argument alone decides whether a problem is new; the detail is only printed with it.
 */
#include "files/problem_report.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tinbrawl {
namespace {

std::string reported_by(void (*report)()) {
  // Reported subjects are remembered between calls, so a subject already reported in this process
  // would otherwise print nothing.
  forget_reported_problems();
  ::testing::internal::CaptureStderr();
  report();
  return ::testing::internal::GetCapturedStderr();
}

TEST(ProblemReport, EachSubjectIsWrittenOnceWhateverItsDetail) {
  EXPECT_EQ(reported_by([] {
              report_problem("no sound: the device is gone", "first reason");
              report_problem("no sound: the device is gone", "second reason");
              report_problem("no braille: no display");
              report_problem("no braille: no display");
            }),
            "Tinbrawl: no sound: the device is gone: first reason\n"
            "Tinbrawl: no braille: no display\n");
}

TEST(ProblemReport, ADetailOverSeveralLinesStaysOnOne) {
  // Each line-break character becomes one space, so "\r\n" leaves two before the closing line
  // feed.
  EXPECT_EQ(reported_by([] { report_problem("no voice", "line one\nline two\r\n"); }),
            "Tinbrawl: no voice: line one line two  \n");
}

TEST(ProblemReport, ThreadsReportingTheSameCauseWriteItOnce) {
  const std::string said = reported_by([] {
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([] { report_problem("no screen reader: server down", "refused"); });
    // Every thread must finish before the capture ends, or its output could be missed.
    for (std::thread& t : threads) t.join();
  });
  EXPECT_EQ(said, "Tinbrawl: no screen reader: server down: refused\n");
}

}  // namespace
}  // namespace tinbrawl
