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
    // window's real parts, its imaginary parts, the last point's circuit value (2), each
    // element's last impedance (2 per record), then the fit's error of the curve and whether
    // that is known (1.0f when it is).
    float* Find(const Key& key);
    float* Store(const Key& key);
    int ResultSize() const { return 2 * m_points + 2 + 2 * impsim::kMaxRecords + 2; }
    int ErrorSlot() const { return 2 * m_points + 2 + 2 * impsim::kMaxRecords; }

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

    // The drawn network's last computed evaluation over the window, per element and per step
    // of the reduction's plan: the next one recomputes only the elements whose values changed
    // and the steps those reach (a coordinate search changes one value a trial).
    static constexpr int kMaxSteps = 64;
    struct Network {
        uint32_t plan = 0;      // generation of the plan the steps are of
        bool stepsKnown = false;
        uint32_t element[impsim::kMaxRecords][4]{};  // kind and parameter bits of each element
        bool elementKnown[impsim::kMaxRecords]{};
        bool elementFlagged[impsim::kMaxRecords]{};  // a point at which its role is not the plan's
        bool stepFlagged[kMaxSteps]{};               // a point at which a step's result is zero
    };
    Network network;
    // Per element and per step: real parts, then imaginary parts of the window's points, and
    // one flag per point.
    float* ElementRe(int element) { return &m_elementZ[size_t(2 * element) * size_t(m_points)]; }
    float* ElementIm(int element) { return ElementRe(element) + m_points; }
    int32_t* ElementFlags(int element) { return &m_elementFlags[size_t(element) * size_t(m_points)]; }
    float* StepRe(int step) { return &m_stepZ[size_t(2 * step) * size_t(m_points)]; }
    float* StepIm(int step) { return StepRe(step) + m_points; }
    int32_t* StepFlags(int step) { return &m_stepFlags[size_t(step) * size_t(m_points)]; }
    int32_t* PointFlags() { return m_pointFlags.data(); }

    // What the estimator reads from the spectrum. While a fit runs the spectrum and the wiring
    // stay as they are, so its readings are worked out once and only put into the elements
    // afterwards; a constant phase element's admittance, which depends on its exponent at the
    // time, is read again from the stored point on each call.
    struct Estimate {
        int element = 0;
        bool byExponent = false;     // a constant phase element: value from re and omega below
        float value = 0, lower = 0, upper = 0;
        double re = 0, omega = 0;    // its reference point's measured Z' and frequency
    };
    static constexpr int kSignatureWords = 2 + impsim::kMaxRecords * (5 + 2 * impsim::kMaxLinks);
    struct Estimates {
        bool known = false;
        int count = 0;
        Estimate item[2 * impsim::kMaxRecords];
        int signatureSize = 0;
        int32_t signature[kSignatureWords];  // the circuit the readings are for
    };
    Estimates estimates;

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
    std::vector<float> m_elementZ, m_stepZ;
    std::vector<int32_t> m_elementFlags, m_stepFlags, m_pointFlags;
    PowerSlot m_powerSlots[impsim::kMaxRecords][kPowerWays]{};
    uint32_t m_powerNext[impsim::kMaxRecords]{};
};
