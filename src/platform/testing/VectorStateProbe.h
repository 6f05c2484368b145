#pragma once
// Reads and spoils the upper halves of the vector registers, as a library that returns
// without clearing them does, so tests can check that numeric loops start clean.
#if defined(__x86_64__)
#include <cpuid.h>

#include <cstdint>

namespace vector_state {

// The processor reports which register states are in use (XGETBV with ECX = 1).
inline bool CanProbe() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    if (!__get_cpuid_count(0xd, 1, &a, &b, &c, &d)) return false;
    return (a & (1u << 2)) != 0;
}

inline bool UpperDirty() {
    uint32_t lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & (1u << 2)) != 0;
}

inline void SpoilUpper() { __asm__ volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15"); }

}  // namespace vector_state
#else
namespace vector_state {
inline bool CanProbe() { return false; }
inline bool UpperDirty() { return false; }
inline void SpoilUpper() {}
}  // namespace vector_state
#endif
