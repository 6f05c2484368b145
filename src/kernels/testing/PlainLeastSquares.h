#pragma once
// The least-squares filter values point by point, one sum at a time: the form the work
// object's filter must give to the bit, for the tests that hold it to that.

namespace plain_least_squares {

// The filter values of y over [start, end) for the positions [from, to) into out[0, to - from),
// with the rows of the 49 x 49 weight table `table` over a window of 2m + 1 points.
inline void Values(const float* table, int m, const float* y, int start, int end, int from, int to,
                   float* out) {
    auto W = [table](int t, int j) { return table[(t + 24) * 49 + (j + 24)]; };
    const int n = end - start;
    for (int p = from - start > 0 ? from - start : 0; p < m && p < to - start; ++p) {
        float head = 0.0f;
        for (int j = -m; j <= m; ++j) head += W(p - m, j) * y[start + m + j];
        out[start + p - from] = head;
    }
    for (int p = from - (end - m) > 0 ? from - (end - m) : 0; p < m && p < to - (end - m); ++p) {
        float tail = 0.0f;
        for (int j = -m; j <= m; ++j) tail += W(p + 1, j) * y[start + n - m - 1 + j];
        out[end - m + p - from] = tail;
    }
    const int first = m > from - start ? m : from - start;
    const int last = n - m - 1 < to - start - 1 ? n - m - 1 : to - start - 1;
    for (int i = first; i <= last; ++i) {
        float s = W(0, 0) * y[start + i];
        for (int j = 1; j <= m; ++j) s += W(0, j) * y[start + i + j] + W(0, -j) * y[start + i - j];
        out[start + i - from] = s;
    }
}

}  // namespace plain_least_squares
