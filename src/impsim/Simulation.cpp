#include <algorithm>
#include <cmath>
#include <utility>

#include "impsim/ImpCircuit.h"
#include "platform/Ui.h"

using namespace impsim;

namespace {
// The grid's step factor, from the single-precision logarithm and exponential.
float StepFactor(int pointsPerDecade) { return expf(logf(10.0f) / float(pointsPerDecade)); }
}  // namespace

int CImpCircuit::Simulate(DrawContext&) {
    if (m_nElementCount < 3 || m_nWireCount < 1 || m_elements[1].rightCount < 1 ||
        m_elements[2].leftCount < 1) {
        Beep();
        ShowMessage(kMsgInanition, kCaptionInanition, MB_OK);
        return 0;
    }
    if (m_fLowFreq > m_fHighFreq) std::swap(m_fLowFreq, m_fHighFreq);
    if (m_nPointsPerDecade <= 0) m_nPointsPerDecade = 12;
    const float c = StepFactor(m_nPointsPerDecade);
    int count = 1;
    // A zero or undefined lower limit would never climb: refuse it with the count message.
    if (m_fLowFreq > 0 && std::isfinite(m_fLowFreq) && std::isfinite(m_fHighFreq)) {
        for (float f = m_fLowFreq * c; f <= m_fHighFreq && count <= kFitSize; f *= c) ++count;
    }
    if (count > kFitSize || count <= 1) {
        ShowMessage(kMsgPointCount, kCaptionPointCount, MB_OK);
        return 0;
    }
    m_nMeasuredCount = count;
    m_nFirstPoint = 0;
    m_nEndPoint = count;
    MakeFrequencyGrid();
    SimulateAll();
    return 1;
}

void CImpCircuit::MakeFrequencyGrid() {
    const int count = std::min(m_nMeasuredCount, kFitSize);
    if (count < 1) return;
    const float c = StepFactor(m_nPointsPerDecade > 0 ? m_nPointsPerDecade : 12);
    m_omega[count - 1] = m_fLowFreq * kTwoPiSim;
    for (int i = count - 2; i >= 0; --i) m_omega[i] = m_omega[i + 1] * c;
    for (int i = 0; i < count; ++i) m_sqrtOmega[i] = sqrtf(m_omega[i]);
}

void CImpCircuit::SimulateAll() {
    const int first = std::max(m_nFirstPoint, 0), end = std::min(m_nEndPoint, kFitSize);
    if (end <= first) return;
    ++m_nSimulations;
    if (m_nModel == 1 || (m_nModel >= 3 && m_nModel <= 10)) return ModelImpedance();
    CheckPlanWiring();
    for (int i = first; i < end; ++i) {
        for (int k = 3; k <= m_nElementCount; ++k) ElementImpedance(k, m_omega[i], m_sqrtOmega[i]);
        ReduceAtPoint();
        m_simRe[i] = m_circuitRe;
        m_simIm[i] = m_circuitIm;
    }
}
