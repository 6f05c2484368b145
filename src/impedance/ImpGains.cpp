// The engine's impedance part, and the gain, filter, input-gain and output-range settings of
// an impedance point.
#include <cmath>
#include <memory>

#include "impedance/ImpPlans.h"
#include "impedance/ImpRunState.h"
#include "link/CalibrationGlobals.h"
#include "run/EcRun.h"

// Keeps the impedance state that hangs on the engine, and applies the table results to it. Each
// setter looks up its values, stores them in the run and then sends them to the instrument, as the
// commands follow the stored fields. The state is created on first use, so callers need no set-up
// step.
ImpRunState& ImpedanceOf(CEcRun& r) {
    if (!r.ImpedancePart) r.ImpedancePart = std::make_unique<ImpRunState>();
    return *r.ImpedancePart;
}

const ImpRunState& ImpedanceOf(const CEcRun& r) {
    if (!r.ImpedancePart) r.ImpedancePart = std::make_unique<ImpRunState>();
    return *r.ImpedancePart;
}

void ChooseImpGainStages(CEcRun& r, int step, float f) {
    const ImpGainStages g = ImpGainStagesOf(step);
    ImpRunState& z = ImpedanceOf(r);
    z.ImpGainStepSet = step;
    z.ImpGainFrequency = f;
    r.SensitivityCode = g.range;
    r.Range8Words[0] = g.s1;
    r.Range8Words[1] = g.s2;
    r.Range8Words[2] = g.s3;
    r.Mode120Word = g.Word120();
    // Each gain stage divides the range's scale by ten, so two stages leave a hundredth of it.
    r.ActiveSensitivity = r.SensitivityScale(g.range) * float(std::pow(10.0, -g.Stages()));
}

void SetImpGainAndFilter(CEcRun& r, int step, float f) {
    ChooseImpGainStages(r, step, f);
    r.SendCommand(120);
    r.Sleep(5);
    // The filter index depends on SensitivityCode, so the gain stages must be chosen before this
    // line.
    r.SetPositioner117(ClampFilterIndex(ImpFilterOffsetOf(f), r.SensitivityCode));
    r.Sleep(10);
}

int ClampFilterIndex(int a, int b) {
    return ClampFilterIndexOf(a, b);
}

int SetImpInputGain(CEcRun& r, float f, int flag) {
    ImpRunState& z = ImpedanceOf(r);
    const int g = ImpInputGainOf(f, z.m_fImpAmplitude, flag);
    // Gain 100 sets both flags, 10 only the second, and 1 neither.
    r.SetRange123(g >= 100, g >= 10, 0);
    z.ImpInputGain = g;
    return g;
}

void SetAcAmplitudeRange(CEcRun& r, float peak) {
    const AcAmplitudeRange a = AcAmplitudeRangeOf(peak, g_fDacScale);
    r.OutputRangeIndex = a.index;
    r.PotentialResolution = a.resolution;
    r.SendCommand(74);
    r.Sleep(5);
}
