#pragma once
// The interior of the least-squares filter: one row of weights, centred, applied at many
// points. Each point's sum is made as the plain loop makes it (the centre weight, then the
// pairs at +-j in turn, each pair summed before it is added), so the values are the same to
// the bit; only several points are summed side by side, in vector lanes.

namespace centre_row {

// The plain loop: out[k] = c[0] y[k] + sum over j = 1..m of (c[j] y[k + j] + c[-j] y[k - j]),
// k in [0, count). `c` points at the row's centre and `y` at the first point; y[-m] and
// y[count - 1 + m] must be readable.
inline void Plain(const float* c, int m, const float* y, int count, float* out) {
    for (int k = 0; k < count; ++k) {
        float s = c[0] * y[k];
        for (int j = 1; j <= m; ++j) s += c[j] * y[k + j] + c[-j] * y[k - j];
        out[k] = s;
    }
}

// The same values, many points at a time.
void Apply(const float* c, int m, const float* y, int count, float* out);

}  // namespace centre_row
