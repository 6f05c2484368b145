#include "datafile/BlockHalves.h"

bool BlockHalves::Take(int which, const float* values, size_t count) {
    if (which < 0 || which > 1) return false;
    size_t& taken = m_taken[which];
    const size_t n = count * sizeof(float);
    if (n > m_half - taken || !m_block.Write(size_t(which) * m_half + taken, values, n)) return false;
    taken += n;
    return true;
}
