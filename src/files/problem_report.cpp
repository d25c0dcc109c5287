/*
 * Writes each subject's first problem to standard error and remembers the subject in one locked,
 * program-wide set.
 */
#include "files/problem_report.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace tinbrawl {
namespace {

struct Reported {
  std::mutex lock;
  std::set<std::string, std::less<>> subjects;
};

// Built on the first call, so reports also work during static initialisation.
Reported& reported() {
  static Reported instance;
  return instance;
}

}  // namespace

void report_problem(std::string_view subject, std::string_view detail) {
  std::string line = "Tinbrawl: ";
  line.append(subject);
  if (!detail.empty()) {
    line.append(": ");
    // One line each, whatever the system's message holds.
    for (const char c : detail) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
  }
  line.push_back('\n');
  Reported& state = reported();
  const std::lock_guard guard(state.lock);
  // Only the subject counts: a second report with a different detail is dropped. The lock is held
  // through the write, keeping reports in order.
  if (!state.subjects.emplace(subject).second)
    return;
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void forget_reported_problems() {
  Reported& state = reported();
  const std::lock_guard guard(state.lock);
  state.subjects.clear();
}

}  // namespace tinbrawl
