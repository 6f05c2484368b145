#pragma once
// Kernel inputs of the tests' reference wave: "A + e = B", ko 1e4 cm/s, Eo 0, alpha 0.5,
// 1 mM A, D 1e-5 cm2/s, 1 cm2, no double layer, +0.3 V to -0.2 V and back at 0.1 V/s in 1 mV
// steps, "Diffusive". Numbers pass through float as the document stores them.
#include <string>

#include "cvsim/CvKernel.h"

inline void ReversibleEInputs(CvKernelInputs& in) {
    in.m_system = 0;
    in.m_nSpecies = 2;
    in.m_nReactions = 1;
    in.m_speciesLetter[1] = 'A';
    in.m_speciesLetter[2] = 'B';
    const std::string line = "A+e=B";
    for (size_t c = 0; c < line.size(); ++c) in.m_reactionText[1][c] = uint16_t(line[c]);
    in.m_initE = in.m_highE = 0.3f;
    in.m_lowE = -0.2f;
    in.m_kfKo[1] = double(1e4f);
    in.m_alpha.fill(double(0.5f));
    in.m_diffCoef.fill(double(1e-5f));
    in.m_conc[1] = double(0.001f);
}
