#include <windows.h>

#include <cstdint>

#include "sound/sample_memory.h"

namespace tinbrawl {

void SampleMemoryRelease::operator()(float* block) const {
  if (block != nullptr)
    ::VirtualFree(block, 0, MEM_RELEASE);
}

SampleMemory reserve_sample_memory(size_t count) {
  if (count == 0 || count > SIZE_MAX / sizeof(float))
    return {};
  // Committed pages come from the system on first touch, already zero, at 64 KB alignment; large
  // pages would need a privilege that players do not hold.
  void* block =
      ::VirtualAlloc(nullptr, count * sizeof(float), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (block == nullptr)
    return {};
  return SampleMemory(static_cast<float*>(block),
                      SampleMemoryRelease{.bytes = count * sizeof(float)});
}

}  // namespace tinbrawl
