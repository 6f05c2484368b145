#pragma once
// The bit-reversal permutation that opens a radix-2 transform of n = 2^k points, as calls of
// swap(i, j) for every pair i < j whose indexes are each other's bits reversed.
namespace bitreversal {

inline long ReverseBits(long v, int bits) {
    long r = 0;
    for (int b = 0; b < bits; ++b, v >>= 1) r = (r << 1) | (v & 1);
    return r;
}

// Large n go tile by tile: an index's top and bottom 5 bits vary inside a tile, so each tile
// and its mirror touch 64 cache lines per array instead of one line per point.
template <class Swap>
void Permute(long n, Swap swap) {
    int k = 0;
    while ((1L << k) < n) ++k;
    constexpr int kEdge = 5;
    if (k < 2 * kEdge + 2) {
        for (long i = 0; i < n; ++i) {
            const long j = ReverseBits(i, k);
            if (j > i) swap(i, j);
        }
        return;
    }
    const int midBits = k - 2 * kEdge, highShift = k - kEdge;
    constexpr long kTile = 1L << kEdge;
    long reversedEdge[kTile];
    for (long c = 0; c < kTile; ++c) reversedEdge[c] = ReverseBits(c, kEdge);
    for (long mid = 0; mid < (1L << midBits); ++mid) {
        const long reversedMid = ReverseBits(mid, midBits);
        if (reversedMid < mid) continue;  // done with its mirror tile
        for (long a = 0; a < kTile; ++a)
            for (long c = 0; c < kTile; ++c) {
                const long i = (a << highShift) | (mid << kEdge) | c;
                const long j = (reversedEdge[c] << highShift) | (reversedMid << kEdge) | reversedEdge[a];
                if (reversedMid != mid || j > i) swap(i, j);
            }
    }
}

}  // namespace bitreversal
