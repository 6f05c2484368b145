// Readings at the probe's position between moves.
#include <algorithm>
#include <cmath>

#include "impedance/ImpRunState.h"
#include "run/EcRun.h"
#include "probe/ProbeEngine.h"

float ProbeChannelCurrent(const CEcRun& r, float sum, float count, int channel)
{
    const bool second = channel == 2;
    const float fullScale = second ? r.AdcFullScale2 : r.AdcFullScale;
    const float offset = second ? r.AdcOffset2 : r.AdcOffset;
    const float gain = second ? r.AdcGain2 : r.AdcGain;
    const float sens = second ? r.Sensitivity2 : r.Sensitivity;
    const float n = count >= 1 ? count : 1;
    const float volts = float(float((sum / n - 32768) * fullScale / 32768 - offset) / gain);
    const float i = -sens * volts;
    return r.CurrentPolarity == 0 ? -i : i;
}

float ReadInstantCurrent(CEcRun& r, float seconds)
{
    const double n = double(seconds) / double(r.ConversionTime);
    r.AdcSampleCount = int32_t(std::clamp(std::isfinite(n) ? n : 1.0, 1.0, 65535.0));
    r.AdcChannel = 1;
    r.SendCommand(7);
    // A lost line reads as no sum; the caller sees it in ReadStatus.
    const float sum = ReadReplyWord32(r);
    const float v = float(float((sum / float(r.AdcSampleCount) - 32768) * r.AdcFullScale / 32768 - r.AdcOffset)
                          / r.AdcGain);
    return -r.Sensitivity * v;
}

namespace {

// The sensitivity index for an expected current a: 0 above 0.1 A, k for 10^-(k+1) < a <= 10^-k,
// 12 at or below 1e-12 A.
int SensitivityIndexFor(float a)
{
    if (a > 0.1f) return 0;
    for (int k = 1; k <= 11; ++k)
        if (a > std::pow(10.0f, float(-(k + 1)))) return k;
    return 12;
}

}  // namespace

// Command words the band set-up and the restore use, by the engine field that carries them:
// the sensitivity index, the three gain stages of command 8, the input averaging sum and the
// acquisition delay.
int MeasureImpedanceAtPoint(CEcRun& r, DrawContext& dc)
{
    ImpRunState& ir = ImpedanceOf(r);
    ProbeRunState& pr = ProbeOf(r);
    const float f = ir.m_freq;
    // Below the lowest band no waveform would be taken and the transform would reuse the last
    // one: refuse rather than report a stale impedance.
    if (!std::isfinite(f) || f <= 900) return 0;
    ir.m_iImpPointFlag = 1;
    const float expected = 10 * ir.m_fImpAmplitude / pr.m_fImpSetpoint;
    const int k = SensitivityIndexFor(std::isfinite(expected) ? expected : 0);
    int gain = SetImpInputGain(r, f, 0);
    int ok = 0;
    if (f > 100000.01f) {
        ir.m_iImpBand = 1;
        r.SetPositioner116And118(6, 0);
        SetImpGainAndFilter(r, k, f);
        CompensateImpDcCurrent(r);
        gain = SetImpInputGain(r, f, 0);
        ok = ReadImpWaveforms(r, dc, float(gain));
    } else if (f > 10000.01f) {
        ir.m_iImpBand = 2;
        r.SetSwitches6(2, ClampFilterIndex(-2, r.SensitivityCode), 0);
        SetImpGainAndFilter(r, k, f);
        CompensateImpDcCurrent(r);
        r.RunWordE = 64;
        ok = ReadImpWaveforms(r, dc, float(gain));
    } else {
        ir.m_iImpBand = 3;
        SetImpGainAndFilter(r, k, f);
        CompensateImpDcCurrent(r);
        r.SetSwitches6(2, ClampFilterIndex(-1, r.SensitivityCode), 0);
        r.RunTailWords[1] = std::min(r.RunTailWords[1], 255);
        gain = SetImpInputGain(r, f, 0);
        r.RunWordE = 64;
        ok = ReadImpWaveforms(r, dc, float(gain));
    }
    if (r.Stopped || !ok || !ComputeImpedanceFromWaveforms(r)) return 0;
    float phi = ir.m_fZPhase + 180;
    if (phi > 180) phi -= 360;
    else if (phi < -180) phi += 360;
    const float rad = phi * 3.1415927f / 180;
    pr.m_fZRe = float(ir.m_fZMod * std::cos(rad));
    pr.m_fZIm = float(ir.m_fZMod * std::sin(rad));
    r.SetPotential11(0);
    r.SetMode120(r.SensitivityCode, r.Range8Words[0], r.Range8Words[1], r.Range8Words[2]);
    return 1;
}
