#pragma once

#include <cstddef>
#include <functional>

namespace tinbrawl {

// Loading sounds.dat is the longest wait at start-up, and its parts (the key stream of stretches
// of the body, the decoding of each recording) do not depend on each other, so they are shared
// among threads. A worker count of 0 asks for as many as suit the amount of work.
inline constexpr unsigned AUTOMATIC_WORKERS = 0;

// The threads for `bytes` of work: one below a megabyte, else one per processor up to 8.
unsigned load_workers(size_t bytes);

// Runs task(i) for every i below `count`, spread over `workers` threads of which the caller is
// one, and returns when all are done. Tasks must not depend on each other's order. The first
// exception a task throws is thrown here once every thread has stopped.
void for_each_in_parallel(size_t count, unsigned workers, const std::function<void(size_t)>& task);

}  // namespace tinbrawl
