#include <sys/mman.h>

#include <cstdint>

#include "sound/sample_memory.h"

namespace tinbrawl {
namespace {

// The sizes of a page and of a transparent huge page on the processors we ship for.
constexpr size_t SMALL_PAGE = size_t{4} << 10;
constexpr size_t HUGE_PAGE = size_t{2} << 20;

size_t round_up(size_t bytes, size_t to) {
  return (bytes + to - 1) / to * to;
}

}  // namespace

void SampleMemoryRelease::operator()(float* block) const {
  if (block != nullptr)
    ::munmap(block, bytes);
}

SampleMemory reserve_sample_memory(size_t count) {
  if (count == 0 || count > (SIZE_MAX - 2 * HUGE_PAGE) / sizeof(float))
    return {};
  // A block smaller than a huge page would only waste the rest of one.
  if (count * sizeof(float) < HUGE_PAGE) {
    const size_t bytes = round_up(count * sizeof(float), SMALL_PAGE);
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
      return {};
    return SampleMemory(static_cast<float*>(block), SampleMemoryRelease{.bytes = bytes});
  }
  const size_t bytes = round_up(count * sizeof(float), HUGE_PAGE);
  // One huge page more than needed, so that a start on a huge page boundary can be cut out of
  // it: only whole aligned huge pages can be backed by one.
  const size_t mapped = bytes + HUGE_PAGE;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    return {};
  const auto base = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = round_up(base, HUGE_PAGE);
  if (start != base)
    ::munmap(raw, start - base);
  const size_t tail = mapped - (start - base) - bytes;
  if (tail != 0)
    ::munmap(reinterpret_cast<void*>(start + bytes), tail);
  auto* block = reinterpret_cast<float*>(start);
  // Advice only: without huge pages the block still works, in small pages.
  ::madvise(block, bytes, MADV_HUGEPAGE);
  return SampleMemory(block, SampleMemoryRelease{.bytes = bytes});
}

}  // namespace tinbrawl
