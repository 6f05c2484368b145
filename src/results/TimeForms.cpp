// Display forms of chronoamperometry, chronocoulometry, bulk electrolysis and open circuit
// potential - time.
#include <algorithm>

#include "kernels/DataProc.h"
#include "app/DisplayFields.h"
#include "results/Derive.h"
#include "results/PerArea.h"
#include "catalogue/DisplayFormNames.h"

namespace Derive {
namespace {

// The steps of a step technique: points per step m (the whole run when there is no step
// structure) and whether a second step follows.
struct Steps {
    long pps = 0;      // points per step, 0 when there is none
    long first = 0;    // end of the first step
    long second = 0;   // end of the second step, 0 when none
};

Steps StepsOf(const DeriveTarget& t, long n) {
    Steps st;
    const long pps = Disp::PointsPerStep(*t.setup);
    if (pps < 1) {  // no step structure (a file or an import may carry 0)
        st.first = n;
        return st;
    }
    st.pps = pps;
    st.first = std::min(pps, n);
    const double threshold = t.record ? 1.001 : 1.1;
    if (double(Disp::NumberOfSteps(*t.data)) > threshold) st.second = std::min(2 * pps, n);
    return st;
}

void QcmMass(const DeriveTarget& t, long n, float f) {
    const long upper = Within(t, n, n);
    for (long i = 0; i < upper; ++i) t.y[n + i] = t.srcY[n + i] * f;
}

void CopySecondSignal(const DeriveTarget& t, long n) {
    if (t.srcY == t.y) return;
    const long upper = Within(t, n, n);
    std::copy(t.srcX + n, t.srcX + n + upper, t.x + n);
    std::copy(t.srcY + n, t.srcY + n + upper, t.y + n);
}

// Resistance from the third array: the first signal, or beside the second signal.
void ResistanceOnly(const DeriveTarget& t, long n) {
    if (t.record || !t.third) return;
    std::copy(t.third, t.third + n, t.y);
}
void SignalAndResistance(const DeriveTarget& t, long n) {
    if (t.record || !t.third) return;
    const long upper = Within(t, n, n);
    for (long i = 0; i < upper; ++i) {
        t.y[i] = t.srcY[n + i];
        t.y[n + i] = t.third[i];
    }
    SetShown(t, 0, n);
    PlotModeTwoQuantities(t);
}

// The two steps of a step record on a transformed time axis: x = first(time) on the first
// step; on the second x = second(time, step time), and the signal taken from its value at
// the step when `relative`.
template <class First, class Second>
void TwoStepForm(DeriveTarget& t, long n, bool relative, First first, Second second) {
    const Steps st = StepsOf(t, n);
    const bool atStep = st.pps > 0 && InStore(t, st.pps - 1);
    const float tau = atStep ? t.srcX[st.pps - 1] : 0.0f;
    const float q = relative && atStep ? t.srcY[st.pps - 1] : 0.0f;
    for (long i = 0; i < st.first; ++i) {
        t.x[i] = first(t.srcX[i]);
        t.y[i] = t.srcY[i];
    }
    SetShown(t, 0, st.first);
    if (st.second > 0) {
        for (long i = st.pps; i < st.second; ++i) {
            t.x[i] = second(t.srcX[i], tau);
            t.y[i] = t.srcY[i] - q;
        }
        SetShown(t, 0, st.second);
    }
}

}  // namespace

void DeriveChronoamperometry(DeriveTarget& t) {
    const long n = PointsOf(t);
    const EcParamBlock& s = *t.setup;
    EcParamBlock& d = *t.data;
    const bool second = Disp::SecondChannel(d) != 0;
    if (t.record) {
        OverlayConversion(t, 0, n);
        if (second) OverlayConversion(t, n, 2 * n);
    } else if (const AreaShown area = AreaOf(t); area.PerArea()) {
        ShowPerArea(t, 0, n, area);
        if (second) ShowPerArea(t, n, 2 * n, area);
    }
    const float f = Disp::QcmMassFactor(Disp::QcmF0(s));
    switch (Disp::DisplayForm(d)) {
    case CaForm::CurrentTime:
        SetShown(t, 0, n);
        if (second && Disp::DataChoice(d) == 1) SetShown(t, n, 2 * n);
        else if (second && Disp::DataChoice(d) == 2) SetShown(t, 0, 2 * n);
        break;
    case CaForm::Cottrell:  // current against t^-1/2, the second step against the step time
        TwoStepForm(
            t, n, false, [](float time) { return 1.0f / std::sqrt(time); },
            [](float time, float tau) {
                const float since = time - tau;
                return 1.0f / std::sqrt(since) - 1.0f / std::sqrt(time);
            });
        break;
    case CaForm::LogCurrent:  // or the second signal: CaForm::Voltage, CaForm::QcmFreq
        if (!Disp::QcmFlag(s) && !Disp::AuxSignalRecording(s) && !Disp::SecondChannel(s)) {
            SetShown(t, 0, n);
            for (long i = 0; i < n; ++i) {
                float v = std::fabs(t.y[i]);
                if (v == 0.0f) v = 1e-15f;  // as the Tafel forms: log10 gives -15
                t.y[i] = std::log10(v);
            }
        } else {
            CopySecondSignal(t, n);
            SetShown(t, n, 2 * n);
        }
        break;
    case CaForm::CurrentAndVoltage:  // or CaForm::QcmMass
        if (Disp::AuxSignalRecording(s)) PlotModeTwoQuantities(t);
        if (Disp::QcmFlag(s)) {
            QcmMass(t, n, f);
            SetShown(t, n, 2 * n);
        }
        break;
    case CaForm::CurrentAndFreq: case CaForm::CurrentAndMass:
        if (Disp::DisplayForm(d) == CaForm::CurrentAndMass) QcmMass(t, n, f);
        SetShown(t, 0, n);
        PlotModeTwoQuantities(t);
        break;
    case CaForm::QcmResistance: ResistanceOnly(t, n); break;
    case CaForm::FreqAndResistance: SignalAndResistance(t, n); break;
    default: break;
    }
}

void DeriveChronocoulometry(DeriveTarget& t) {
    const long n = PointsOf(t);
    EcParamBlock& d = *t.data;
    if (t.record) OverlayConversion(t, 0, n);
    else if (const AreaShown area = AreaOf(t); area.PerArea()) ShowPerArea(t, 0, n, area);
    switch (Disp::DisplayForm(d)) {
    case CcForm::Charge: SetShown(t, 0, n); break;
    case CcForm::Anson:  // charge against t^1/2; the second step relative to its start
        TwoStepForm(
            t, n, true, [](float time) { return std::sqrt(time); },
            [](float time, float tau) {
                const float since = time - tau;
                return std::sqrt(tau) + std::sqrt(since) - std::sqrt(time);
            });
        break;
    default: break;
    }
}

void DeriveBulkElectrolysis(DeriveTarget& t) {
    const long n = PointsOf(t);
    const int form = Disp::DisplayForm(*t.data);
    const long upper = Within(t, n, n);
    switch (form) {
    case BeForm::Charge:
        if (t.srcY != t.y) std::copy(t.srcY, t.srcY + n, t.y);
        break;
    case BeForm::CurrentTime:
        for (long i = 0; i < upper; ++i) t.y[i] = t.srcY[n + i];
        break;
    case BeForm::LogCurrent:
        for (long i = 0; i < upper; ++i) {
            const float cur = t.srcY[n + i];
            t.y[i] = cur == 0.0f ? -12.0f : std::log10(std::fabs(cur));
        }
        break;
    default: break;
    }
}

// dE/dt or dt/dE of the first signal, from a 27-point least-squares derivative.
void PotentialDerivative(const DeriveTarget& t, long n, int form) {
    CDataProc proc(std::max(n, 1L));
    proc.m_iDerivOrder = 1;
    proc.m_nDerivPoints = 27;
    proc.m_fInterval = t.setup->SampleInterval;
    if (proc.Length() < n) return;
    std::copy(t.srcY, t.srcY + n, proc.m_pY);
    proc.Derivative(0, int(n));
    for (long i = 0; i < n; ++i) {
        const float dv = proc.m_pY[i];
        if (form == PotentialForm::DEDt) {
            t.y[i] = dv;
        } else {
            const float potential = t.srcY[i];
            float r = dv == 0.0f ? 1e12f : 1.0f / dv;
            t.y[i] = std::fabs(r);
            t.x[i] = potential;
        }
    }
}

void DeriveOpenCircuit(DeriveTarget& t) {
    const long n = PointsOf(t);
    const EcParamBlock& s = *t.setup;
    const int form = Disp::DisplayForm(*t.data);
    const float f = Disp::QcmMassFactor(Disp::QcmF0(s));
    switch (form) {
    case PotentialForm::DEDt: case PotentialForm::DtDE: PotentialDerivative(t, n, form); break;
    case PotentialForm::QcmFreq: case PotentialForm::QcmMass:
        if (!Disp::QcmFlag(s)) break;
        if (form == PotentialForm::QcmMass) QcmMass(t, n, f);
        SetShown(t, n, 2 * n);
        break;
    case PotentialForm::PotentialAndFreq: case PotentialForm::PotentialAndMass:
        if (!Disp::QcmFlag(s)) break;
        if (form == PotentialForm::PotentialAndMass) QcmMass(t, n, f);
        SetShown(t, 0, n);
        PlotModeTwoQuantities(t);
        break;
    case PotentialForm::QcmResistance: ResistanceOnly(t, n); break;
    case PotentialForm::FreqAndResistance: SignalAndResistance(t, n); break;
    default: break;
    }
}

}  // namespace Derive
