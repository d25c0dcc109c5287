#pragma once

#include <string_view>

namespace tinbrawl {

// Why a part of the program could not start (no audio device, no sounds.dat, no speech server):
// one line "Tinbrawl: SUBJECT: DETAIL" on standard error, the first time SUBJECT is reported in
// the run, so that a cause that repeats (a server retried every few seconds, a voice asked for on
// every message) is written once. SUBJECT names the cause and is fixed text; DETAIL is what the
// system said, and may be empty. Any thread may call it, except the audio callback: it takes a
// lock and allocates.
void report_problem(std::string_view subject, std::string_view detail = {});

// For tests: every subject may be reported again.
void forget_reported_problems();

}  // namespace tinbrawl
