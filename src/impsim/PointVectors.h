#pragma once
// Four grid points at a time in the compiler's vector types, for the loops of the network's
// evaluation and of the fit's error. Lane by lane these are the scalar operations, so a loop
// written with them gives the scalar loop's bits; compiled inside an AVX function, the double
// vectors take one instruction. Everything here is always inlined, so how a wide vector would be
// passed between functions compiled for different instruction sets never arises (the
// compiler's note on it comes at the end of a file, so it stays off from here on).
#include <cstdint>
#include <cstring>

#pragma GCC diagnostic ignored "-Wpsabi"

namespace impsim {

using F4 = float __attribute__((vector_size(16)));
using D4 = double __attribute__((vector_size(32)));
using I4 = int32_t __attribute__((vector_size(16)));

inline __attribute__((always_inline)) F4 Load4(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline __attribute__((always_inline)) void Store4(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }
inline __attribute__((always_inline)) D4 Wide(F4 v) { return __builtin_convertvector(v, D4); }
inline __attribute__((always_inline)) F4 Narrow(D4 v) { return __builtin_convertvector(v, F4); }
inline __attribute__((always_inline)) bool Any(I4 set) { return (set[0] | set[1] | set[2] | set[3]) != 0; }
// Ors `set` (lanes all ones or zero) into four flags as 1 or 0 and gives it back.
inline __attribute__((always_inline)) I4 Mark4(int32_t* other, I4 set) {
    I4 o;
    std::memcpy(&o, other, sizeof o);
    o |= set & 1;
    std::memcpy(other, &o, sizeof o);
    return set;
}

// The same at eight points (one AVX-512 instruction for the doubles), written once for both
// widths: V is the float vector, its doubles and its lanes follow from it.
using F8 = float __attribute__((vector_size(32)));
using D8 = double __attribute__((vector_size(64)));
using I8 = int32_t __attribute__((vector_size(32)));

template <class F>
struct Lanes;
template <>
struct Lanes<F4> {
    using D = D4;
    using I = I4;
    static constexpr int kCount = 4;
};
template <>
struct Lanes<F8> {
    using D = D8;
    using I = I8;
    static constexpr int kCount = 8;
};

template <class V>
inline __attribute__((always_inline)) V LoadV(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
inline __attribute__((always_inline)) void StoreV(void* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
template <class F>
inline __attribute__((always_inline)) typename Lanes<F>::D WideV(F v) {
    return __builtin_convertvector(v, typename Lanes<F>::D);
}
template <class F, class D>
inline __attribute__((always_inline)) F NarrowV(D v) {
    return __builtin_convertvector(v, F);
}
template <class I>
inline __attribute__((always_inline)) bool AnyV(I set) {
    int32_t any = 0;
    for (int k = 0; k < int(sizeof set / 4); ++k) any |= set[k];
    return any != 0;
}
template <class I>
inline __attribute__((always_inline)) I MarkV(int32_t* other, I set) {
    I o = LoadV<I>(other);
    o |= set & 1;
    StoreV(other, o);
    return set;
}

}  // namespace impsim
