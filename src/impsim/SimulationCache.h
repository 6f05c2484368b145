#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "impsim/ImpSimTable.h"

// What one fit's evaluations of the circuit reuse. A fit's passes evaluate the same parameter
// values over and over (the simplex re-ranks vertices that did not move, the estimator's trial
// is undone with an evaluation of the values before it), and a constant phase element's
// frequency term depends on nothing but its exponent. Both are kept here, for one fit window,
// and answered from here exactly as the evaluation computed them.
//
// The tables are sized once when a fit begins; looking up, storing and reusing never allocate.
class SimulationCache {
public:
    // Key of an evaluation: model, last element, window, then kind and the three parameter
    // values of each element (as bit patterns: -0 and 0 are different evaluations).
    static constexpr int kKeyWords = 4 + 4 * impsim::kMaxElement;
    struct Key {
        uint32_t word[kKeyWords];
        int size = 0;
        uint64_t hash = 0;
    };

    // Empties the tables, sizes them for the window of grid points first .. first + points - 1
    // and turns the cache on.
    void Begin(int first, int points);
    // Forgets every evaluation (the circuit's wiring changed, say); keeps the sizes.
    void Clear();
    // Turned on for the span of a fit only: outside it nothing is looked up or stored.
    bool Active(int first, int end) const {
        return m_active && first == m_first && end - first == m_points;
    }
    void Stop() { m_active = false; }

    // The stored result of an evaluation with this key, or null. Layout of a result: the
    // window's real parts, its imaginary parts, the last point's circuit value (2), then each
    // element's last impedance (2 per record).
    const float* Find(const Key& key) const;
    float* Store(const Key& key);
    int ResultSize() const { return 2 * m_points + 2 + 2 * impsim::kMaxRecords; }

    // The powers omega^n at the window's points for element `element` and exponent n, filled
    // in by `fill` (into the returned table) only when that exponent is not held.
    template <class Fill>
    const float* Powers(int element, float n, Fill&& fill) {
        uint32_t bits;
        std::memcpy(&bits, &n, 4);
        PowerSlot* ways = m_powerSlots[element];
        for (int s = 0; s < kPowerWays; ++s)
            if (ways[s].valid && ways[s].bits == bits) return PowerTable(element, s);
        const int s = m_powerNext[element]++ % kPowerWays;
        ways[s] = {bits, true};
        float* table = PowerTable(element, s);
        fill(table);
        return table;
    }

    long hits = 0, misses = 0;

private:
    static constexpr int kWays = 4, kPowerWays = 4;
    struct PowerSlot {
        uint32_t bits = 0;
        bool valid = false;
    };
    float* PowerTable(int element, int slot) {
        return m_powers.data() + size_t(element * kPowerWays + slot) * size_t(m_points);
    }
    bool m_active = false;
    int m_first = 0, m_points = 0, m_sets = 0;
    std::vector<uint32_t> m_keys;   // per entry kKeyWords words, then the key's size
    std::vector<uint64_t> m_hashes;
    std::vector<uint8_t> m_valid;
    std::vector<uint8_t> m_next;     // per set, the way the next store replaces
    std::vector<float> m_results;
    std::vector<float> m_powers;
    PowerSlot m_powerSlots[impsim::kMaxRecords][kPowerWays]{};
    uint32_t m_powerNext[impsim::kMaxRecords]{};
};
