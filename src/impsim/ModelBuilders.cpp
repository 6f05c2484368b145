/*
 * Builds one of ten ready-made circuits from a constant table of placed elements and wires.
 * Loading a model resets the circuit, adds the row's elements from number 3 up, then joins their
 * connectors, so the wires can refer to elements that already exist. ModelImpedance addresses
 * elements by these same numbers, so the order of a table row and the formula for that model must
 * change together.
 */
#include <cstring>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {

// A zero kind ends the list: a row with fewer than five elements leaves the rest zero-initialised.
struct Place {
    int kind;
    const char* name;
    int x, y;
};
// A wire {1, -3} runs from the right side of element 1 to the left side of element 3. Connector 0
// does not exist, so a zero row ends the wires; models 6 to 8 fill all eight.
struct Model {
    Place elements[5];
    int wires[8][2];
};
// Elements from number 3 up, then the wires by their connectors (+k right, -k left).
// clang-format off
constexpr Model kModels[11] = {
    {},
    {{{kResistor, "R1", 3100, 5000}, {kResistor, "R2", 5400, 3000}, {kWarburg, "W", 6800, 3000}, {kCapacitor, "C", 6000, 6800}},
     {{1, -3}, {3, -4}, {3, -6}, {4, -5}, {6, -2}, {5, -2}}},
    {{{kResistor, "R1", 3500, 5000}, {kResistor, "R2", 5500, 3200}, {kCapacitor, "C", 5500, 6800}},
     {{1, -3}, {3, -4}, {3, -5}, {4, -2}, {5, -2}}},
    {{{kResistor, "R1", 3400, 5000}, {kResistor, "R2", 5250, 3000}, {kCapacitor, "C", 5250, 6800}, {kOpenDiffusion, "OFD", 7000, 5000}},
     {{1, -3}, {3, -4}, {3, -5}, {4, -6}, {5, -6}, {6, -2}}},
    {{{kResistor, "R1", 3400, 0}, {kResistor, "R2", 5250, -2000}, {kCapacitor, "C", 5250, 1800}, {kWarburg, "W", 7000, 0}},
     {{1, -3}, {3, -4}, {3, -5}, {4, -6}, {5, -6}, {6, -2}}},
    {{{kResistor, "R1", 4000, 4000}, {kCapacitor, "C1", 5000, 6500}, {kCapacitor, "C2", 6000, 5000}, {kResistor, "R2", 6000, 3000}},
     {{1, -4}, {4, -2}, {1, -3}, {3, -5}, {3, -6}, {5, -2}, {6, -2}}},
    {{{kResistor, "R1", 2800, 5000}, {kResistor, "R2", 4800, 3000}, {kCapacitor, "C1", 5400, 6800}, {kResistor, "R3", 6200, 2350}, {kCapacitor, "C2", 6200, 4050}},
     {{1, -3}, {3, -5}, {3, -4}, {5, -2}, {4, -7}, {4, -6}, {6, -2}, {7, -2}}},
    {{{kResistor, "R1", 2800, 5000}, {kResistor, "R2", 4800, 3000}, {kCpe, "Q1", 5400, 6800}, {kResistor, "R3", 6200, 2000}, {kCapacitor, "C2", 6200, 4000}},
     {{1, -3}, {3, -5}, {3, -4}, {5, -2}, {4, -7}, {4, -6}, {6, -2}, {7, -2}}},
    {{{kResistor, "R1", 2800, 5000}, {kResistor, "R2", 4800, 3000}, {kCpe, "Q1", 5400, 6800}, {kResistor, "R3", 6200, 2000}, {kCpe, "Q2", 6200, 4000}},
     {{1, -3}, {3, -5}, {3, -4}, {5, -2}, {4, -7}, {4, -6}, {6, -2}, {7, -2}}},
    {{{kResistor, "R1", 2500, 5000}, {kResistor, "R2", 4300, 3700}, {kCapacitor, "C1", 4300, 6300}, {kResistor, "R3", 6300, 3700}, {kCapacitor, "C2", 6300, 6300}},
     {{1, -3}, {3, -4}, {3, -5}, {4, -6}, {5, -6}, {5, -7}, {6, -2}, {7, -2}}},
    {{{kResistor, "R1", 4000, 4000}, {kCapacitor, "C", 5000, 6500}, {kInductor, "L", 6000, 5000}, {kResistor, "R2", 6000, 3000}},
     {{1, -4}, {4, -2}, {1, -3}, {3, -5}, {3, -6}, {5, -2}, {6, -2}}},
};
// clang-format on

}  // namespace

// A number outside 1 to 10 leaves the present circuit as it was, since the check comes before
// Reset.
void CImpCircuit::LoadModel(int model) {
    if (model < 1 || model > 10) return;
    Reset();
    const Model& m = kModels[model];
    // Read after Reset, so that it is the height of element 1 in the fresh circuit.
    const int y1 = m_elements[1].y;
    for (const Place& p : m.elements) {
        if (p.kind == 0) break;
        ++m_nElementCount;
        switch (p.kind) {
        case kResistor: InitResistor(); break;
        case kCapacitor: InitCapacitor(); break;
        case kInductor: InitInductor(); break;
        case kWarburg: InitWarburg(); break;
        case kCpe: InitCpe(); break;
        default: InitOpenDiffusion(); break;
        }
        ImpElement& e = m_elements[m_nElementCount];
        std::memset(e.name, 0, sizeof e.name);
        std::strncpy(e.name, p.name, 11);
        e.x = p.x;
        // Model 4 stores heights relative to element 1: its R2 at -2000 lands 2000 below y1 in
        // value, while the other models store absolute positions.
        e.y = model == 4 ? y1 + p.y : p.y;
        // The constant phase elements of these two models fit their exponent too.
        if (p.kind == kCpe && (model == 7 || model == 8)) {
            e.fixed[1] = 0;
            e.freeCount = 2;
            // Parameter 1 is the exponent that Cpe takes as n. Once free, it needs limits of its
            // own.
            const BoundsRow& b = kBounds[kCpe];
            e.lower[1] = b.lower[1];
            e.upper[1] = b.upper[1];
        }
    }
    m_nWireCount = 0;
    for (const auto& w : m.wires) {
        if (w[0] == 0) break;
        Connect(w[0], w[1]);
    }
    // ModelImpedance chooses its formula by this number; with 0 it computes nothing.
    m_nModel = model;
}
