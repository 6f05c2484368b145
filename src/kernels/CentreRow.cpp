#include "kernels/CentreRow.h"

#include <cstring>

namespace centre_row {

// Made three times, for processors with 16-float and with 8-float vector registers and for
// any: the lanes hold separate points, so each gives the plain loop's values. Products and
// sums stay separate operations, as in the plain loop: the wide processors could fuse them
// into one rounding, which would change the last bit.
// clang-format off
__attribute__((target_clones("avx512f", "avx2", "default"), optimize("fp-contract=off")))
void Apply(const float* c, int m, const float* y, int count, float* out) {
    // clang-format on
    using Lanes = float __attribute__((vector_size(64)));
    constexpr int kLanes = int(sizeof(Lanes) / sizeof(float));
    constexpr int kStep = 4 * kLanes;  // four independent sums in flight
    Lanes u0, u1, u2, u3, v0, v1, v2, v3;
    int k = 0;
    for (; k + kStep <= count; k += kStep) {
        const float* p = y + k;
        std::memcpy(&u0, p, sizeof u0);
        std::memcpy(&u1, p + kLanes, sizeof u1);
        std::memcpy(&u2, p + 2 * kLanes, sizeof u2);
        std::memcpy(&u3, p + 3 * kLanes, sizeof u3);
        const float w = c[0];
        Lanes s0 = w * u0, s1 = w * u1, s2 = w * u2, s3 = w * u3;
        for (int j = 1; j <= m; ++j) {
            const float a = c[j], b = c[-j];
            const float* q = p + j;
            const float* r = p - j;
            std::memcpy(&u0, q, sizeof u0);
            std::memcpy(&u1, q + kLanes, sizeof u1);
            std::memcpy(&u2, q + 2 * kLanes, sizeof u2);
            std::memcpy(&u3, q + 3 * kLanes, sizeof u3);
            std::memcpy(&v0, r, sizeof v0);
            std::memcpy(&v1, r + kLanes, sizeof v1);
            std::memcpy(&v2, r + 2 * kLanes, sizeof v2);
            std::memcpy(&v3, r + 3 * kLanes, sizeof v3);
            s0 += a * u0 + b * v0;
            s1 += a * u1 + b * v1;
            s2 += a * u2 + b * v2;
            s3 += a * u3 + b * v3;
        }
        std::memcpy(out + k, &s0, sizeof s0);
        std::memcpy(out + k + kLanes, &s1, sizeof s1);
        std::memcpy(out + k + 2 * kLanes, &s2, sizeof s2);
        std::memcpy(out + k + 3 * kLanes, &s3, sizeof s3);
    }
    Plain(c, m, y + k, count - k, out + k);
}

}  // namespace centre_row
