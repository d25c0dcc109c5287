#pragma once

namespace tinbrawl {

// Whether this processor runs AVX2 instructions and the operating system keeps their registers.
// Always false away from 64-bit x86.
bool processor_has_avx2();
// The same for the 512-bit AVX-512 foundation instructions.
bool processor_has_avx512();

}  // namespace tinbrawl
