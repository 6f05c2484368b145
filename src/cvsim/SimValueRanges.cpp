#include <cmath>

#include "cvsim/CvKernel.h"
#include "cvsim/SimDlg.h"

namespace {

bool Within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool Finite(float v) { return std::isfinite(v); }

// A species letter as the parser stores it, or an empty slot.
bool SpeciesLetter(int16_t c) {
    return c == 0 || (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && c != 'e' && c != 'E');
}
bool CompactChar(int16_t c) {
    return c == 0 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '+' || c == '-' || c == '=';
}

}  // namespace

// Every value must be one the dialogs could have put there. The experiment values come from
// the document's setup set, so they take the widest range any offered technique's dialog gives
// (a CV's sample interval of 0.0001 V, a chronoamperogram's 4e-7 s); values no dialog bounds
// are only required to be numbers, except the electrode area, which every current is scaled by.
const char* CSimDlg::OutOfRangeValue() const {
    // clang-format off
    struct Word { const char* name; bool ok; };
    const Word words[] = {
        {"m_bShowProfile",   m_bShowProfile == 0 || m_bShowProfile == 1},
        {"m_bDimensionless", m_bDimensionless == 0 || m_bDimensionless == 1},
        {"m_mechanismIndex", m_mechanismIndex >= 0 && m_mechanismIndex <= 10},
        {"m_system",         m_system == 0 || m_system == 1},
        {"m_nSpecies",       m_nSpecies >= 0 && m_nSpecies <= kSimMaxSpecies},
        {"m_nReactions",     m_nReactions >= 0 && m_nReactions <= kSimMaxReactions},
        {"m_sensIndex",      m_sensIndex >= 0 && m_sensIndex <= 15},
        {"m_initE",          Within(m_initE, -10, 10)},
        {"m_highE",          Within(m_highE, -10, 10)},
        {"m_lowE",           Within(m_lowE, -10, 10)},
        {"m_sweepSegments",  Within(m_sweepSegments, 1, 1000000)},
        {"m_polarity",       m_polarity == 0 || m_polarity == 1},
        {"m_scanRate",       Within(m_scanRate, 1e-6, 1e7)},
        {"m_quietTime",      Within(m_quietTime, 0, 100000)},
        {"m_sensitivity",    Within(m_sensitivity, 0, 1)},
        {"m_sampleInterval", Within(m_sampleInterval, 4e-7, 20000)},
        {"m_temperature",    Within(m_temperature, -273, 1000)},
        {"m_area",           Finite(m_area) && m_area > 0},
        {"m_resistance",     Finite(m_resistance)},
        {"m_capacitance",    Finite(m_capacitance)},
    };
    // clang-format on
    for (const Word& w : words)
        if (!w.ok) return w.name;
    for (int k = 0; k < 14; ++k) {
        const bool used = k >= 1 && k <= kSimMaxReactions;
        if (!Finite(m_kfKo[k])) return "m_kfKo";
        if (!Finite(m_kbEo[k])) return "m_kbEo";
        if (!(used ? Within(m_alpha[k], 0, 1) : Finite(m_alpha[k]))) return "m_alpha";
    }
    for (int p = 0; p < 10; ++p) {
        const bool used = p >= 1 && p <= kSimMaxSpecies;
        if (used ? !Within(m_conc[p], 0, 10) : !Finite(m_conc[p])) return "m_conc";
        if (used ? !Within(m_diffCoef[p], 0, 0.001) : !Finite(m_diffCoef[p])) return "m_diffCoef";
    }
    for (int p = 0; p < 5; ++p)
        if (!SpeciesLetter(m_speciesLetter[p])) return "species letters";
    for (int c = 0; c < 56; ++c)
        if (!CompactChar(m_reactionText[c])) return "reaction texts";
    return nullptr;
}
