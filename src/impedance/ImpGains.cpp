// The engine's gain, filter, input-gain and output-range settings of an impedance point.
#include <cmath>

#include "impedance/ImpPlans.h"
#include "link/CalibrationGlobals.h"
#include "run/EcRun.h"

void CEcRun::ChooseImpGainStages(int step, float f) {
    const ImpGainStages g = ImpGainStagesOf(step);
    ImpGainStepSet = step;
    ImpGainFrequency = f;
    SensitivityCode = g.range;
    Range8Words[0] = g.s1;
    Range8Words[1] = g.s2;
    Range8Words[2] = g.s3;
    Mode120Word = g.Word120();
    ActiveSensitivity = SensitivityScale(g.range) * float(std::pow(10.0, -g.Stages()));
}

void CEcRun::SetImpGainAndFilter(int step, float f) {
    ChooseImpGainStages(step, f);
    SendCommand(120);
    Sleep(5);
    SetPositioner117(ClampFilterIndex(ImpFilterOffsetOf(f), SensitivityCode));
    Sleep(10);
}

int CEcRun::ClampFilterIndex(int a, int b) {
    return ClampFilterIndexOf(a, b);
}

int CEcRun::SetImpInputGain(float f, int flag) {
    const int g = ImpInputGainOf(f, m_fImpAmplitude, flag);
    SetRange123(g >= 100, g >= 10, 0);
    ImpInputGain = g;
    return g;
}

void CEcRun::SetAcAmplitudeRange(float peak) {
    const AcAmplitudeRange r = AcAmplitudeRangeOf(peak, g_fDacScale);
    OutputRangeIndex = r.index;
    PotentialResolution = r.resolution;
    SendCommand(74);
    Sleep(5);
}
