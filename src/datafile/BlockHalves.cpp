/*
 * Appends each array's values to its own half of one block, keeping a byte count per half, and
 * gives the halves back as views or copies.
 */
#include "datafile/BlockHalves.h"

bool BlockHalves::Take(int which, const float* values, size_t count) {
    if (which < 0 || which > 1) return false;
    size_t& taken = m_taken[which];
    const size_t n = count * sizeof(float);
    // The count moves only after a successful write, so it stays within m_half and the subtraction
    // cannot wrap.
    if (n > m_half - taken || !m_block.Write(size_t(which) * m_half + taken, values, n)) return false;
    taken += n;
    return true;
}

float* BlockHalves::ViewHalf(int which, size_t count) const {
    if (which < 0 || which > 1) return nullptr;
    return static_cast<float*>(m_block.View(size_t(which) * m_half, m_half, count * sizeof(float)));
}

bool BlockHalves::ReadHalf(int which, void* to, size_t bytes) const {
    return which >= 0 && which <= 1 && bytes <= m_half &&
           m_block.Read(size_t(which) * m_half, to, bytes);
}
