// Readings at the probe's position between moves.
#include <algorithm>
#include <cmath>

#include "run/EcRun.h"

float CEcRun::ProbeChannelCurrent(float sum, float count, int channel) const
{
    const bool second = channel == 2;
    const float fullScale = second ? AdcFullScale2 : AdcFullScale;
    const float offset = second ? AdcOffset2 : AdcOffset;
    const float gain = second ? AdcGain2 : AdcGain;
    const float sens = second ? Sensitivity2 : Sensitivity;
    const float n = count >= 1 ? count : 1;
    const float volts = float(float((sum / n - 32768) * fullScale / 32768 - offset) / gain);
    const float i = -sens * volts;
    return CurrentPolarity == 0 ? -i : i;
}

float CEcRun::ReadInstantCurrent(float seconds)
{
    const double n = double(seconds) / double(ConversionTime);
    AdcSampleCount = int32_t(std::clamp(std::isfinite(n) ? n : 1.0, 1.0, 65535.0));
    AdcChannel = 1;
    SendCommand(7);
    // A lost line reads as no sum; the caller sees it in ReadStatus.
    const float sum = ReadReplyWord32();
    const float v = float(float((sum / float(AdcSampleCount) - 32768) * AdcFullScale / 32768 - AdcOffset)
                          / AdcGain);
    return -Sensitivity * v;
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
int CEcRun::MeasureImpedanceAtPoint(DrawContext& dc)
{
    const float f = m_freq;
    // Below the lowest band no waveform would be taken and the transform would reuse the last
    // one: refuse rather than report a stale impedance.
    if (!std::isfinite(f) || f <= 900) return 0;
    m_iImpPointFlag = 1;
    const float expected = 10 * m_fImpAmplitude / m_fImpSetpoint;
    const int k = SensitivityIndexFor(std::isfinite(expected) ? expected : 0);
    int gain = SetImpInputGain(f, 0);
    int ok = 0;
    if (f > 100000.01f) {
        m_iImpBand = 1;
        SetPositioner116And118(6, 0);
        SetImpGainAndFilter(k, f);
        CompensateImpDcCurrent();
        gain = SetImpInputGain(f, 0);
        ok = ReadImpWaveforms(dc, float(gain));
    } else if (f > 10000.01f) {
        m_iImpBand = 2;
        SetSwitches6(2, ClampFilterIndex(-2, SensitivityCode), 0);
        SetImpGainAndFilter(k, f);
        CompensateImpDcCurrent();
        RunWordE = 64;
        ok = ReadImpWaveforms(dc, float(gain));
    } else {
        m_iImpBand = 3;
        SetImpGainAndFilter(k, f);
        CompensateImpDcCurrent();
        SetSwitches6(2, ClampFilterIndex(-1, SensitivityCode), 0);
        RunTailWords[1] = std::min(RunTailWords[1], 255);
        gain = SetImpInputGain(f, 0);
        RunWordE = 64;
        ok = ReadImpWaveforms(dc, float(gain));
    }
    if (Stopped || !ok || !ComputeImpedanceFromWaveforms()) return 0;
    float phi = m_fZPhase + 180;
    if (phi > 180) phi -= 360;
    else if (phi < -180) phi += 360;
    const float rad = phi * 3.1415927f / 180;
    m_fZRe = float(m_fZMod * std::cos(rad));
    m_fZIm = float(m_fZMod * std::sin(rad));
    SetPotential11(0);
    SetMode120(SensitivityCode, Range8Words[0], Range8Words[1], Range8Words[2]);
    return 1;
}
