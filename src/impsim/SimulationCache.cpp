/*
 * Keeps finished evaluations in a four-way set-associative table: the key's hash picks a set, the
 * full key decides a match. Begin must come first, since it sizes the tables and the set mask. On
 * a miss from Find the caller takes an entry from Store and fills in the result itself.
 */
#include "impsim/SimulationCache.h"

#include <algorithm>

void SimulationCache::Begin(int first, int points) {
    m_first = first;
    m_points = std::max(points, 1);
    // About a megabyte of results at most: 256 evaluations of a short window, fewer of a long.
    const int entries = std::clamp(int((1 << 18) / ResultSize()), 16, 256);
    m_sets = 1;  // a power of two: a set is picked by a mask
    while (m_sets * 2 <= entries / kWays) m_sets *= 2;
    // With 100 entries, 25 sets would fit, so the doubling stops at 16 and n is 64.
    const size_t n = size_t(m_sets) * kWays;
    m_keys.assign(n * (kKeyWords + 1), 0);
    m_hashes.assign(n, 0);
    m_valid.assign(n, 0);
    m_next.assign(size_t(m_sets), 0);
    m_results.assign(n * size_t(ResultSize()), 0.0f);
    m_powers.assign(size_t(impsim::kMaxRecords) * kPowerWays * size_t(m_points), 0.0f);
    const size_t window = size_t(m_points);
    m_elementZ.assign(2 * size_t(impsim::kMaxRecords) * window, 0.0f);
    m_elementFlags.assign(size_t(impsim::kMaxRecords) * window, 0);
    m_stepZ.assign(2 * size_t(kMaxSteps) * window, 0.0f);
    m_stepFlags.assign(size_t(kMaxSteps) * window, 0);
    m_pointFlags.assign(window, 0);
    Clear();
    m_active = true;
    hits = misses = 0;
}

void SimulationCache::Clear() {
    // Old keys and results stay in place; Find skips them while their flag is 0.
    std::fill(m_valid.begin(), m_valid.end(), 0);
    network = Network{};
    estimates.known = false;
    for (auto& ways : m_powerSlots)
        for (auto& s : ways) s.valid = false;
}

float* SimulationCache::Find(const Key& key) {
    const size_t set = size_t(key.hash & uint64_t(m_sets - 1));
    for (int w = 0; w < kWays; ++w) {
        const size_t e = set * kWays + size_t(w);
        if (!m_valid[e] || m_hashes[e] != key.hash) continue;
        const uint32_t* stored = &m_keys[e * (kKeyWords + 1)];
        // Equal hashes can belong to different keys, so size and words must match too.
        if (int(stored[kKeyWords]) == key.size &&
            std::memcmp(stored, key.word, sizeof(uint32_t) * size_t(key.size)) == 0)
            return &m_results[e * size_t(ResultSize())];
    }
    return nullptr;
}

float* SimulationCache::Store(const Key& key) {
    const size_t set = size_t(key.hash & uint64_t(m_sets - 1));
    // Replaces the set's ways in turn; the byte counter wraps at 256, a multiple of 4, so the
    // rotation stays even.
    const size_t e = set * kWays + size_t(m_next[set]++ % kWays);
    uint32_t* stored = &m_keys[e * (kKeyWords + 1)];
    std::memcpy(stored, key.word, sizeof(uint32_t) * size_t(key.size));
    stored[kKeyWords] = uint32_t(key.size);
    m_hashes[e] = key.hash;
    m_valid[e] = 1;
    float* r = &m_results[e * size_t(ResultSize())];
    // Otherwise the replaced evaluation's error would pass for this one's.
    r[ErrorSlot() + 1] = 0.0f;
    return r;
}
