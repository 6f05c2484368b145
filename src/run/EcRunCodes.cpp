/*
 * Turns volts and currents into the integer codes that commands carry, and averaged converter
 * codes back into volts and currents. Some methods store the code in a field that a later command
 * reads, while others return it as low and high words.
 */
#include <algorithm>
#include <cmath>

#include "link/CalibrationGlobals.h"
#include "run/EcRun.h"

// Codes are computed in 64-bit arithmetic: the 16.16 code of 0 V is 2^31, and a converted
// value outside the target range is undefined behaviour. The 16-bit codes and the 16.16 code
// saturate (a wrapped code would put the opposite extreme on the cell); the step codes keep
// their two's-complement form.
namespace {

int64_t TruncTo64(double v)
{
    // The clamp lets NaN through, so it is caught first.
    if (std::isnan(v)) return 0;
    return int64_t(std::trunc(std::clamp(v, -9.0e18, 9.0e18)));
}

int Saturate16(double v)
{
    return int(std::clamp<int64_t>(TruncTo64(v), 0, 0xFFFF));
}

uint32_t Saturate32(double v)
{
    return uint32_t(std::clamp<int64_t>(TruncTo64(v), 0, 0xFFFFFFFFll));
}

int32_t Floor32(double v)
{
    if (std::isnan(v)) return 0;
    // Floor, not truncation: -1.5 becomes -2, which the casts wrap to 0xFFFFFFFE.
    int64_t f = int64_t(std::floor(std::clamp(v, -9.0e18, 9.0e18)));
    return int32_t(uint32_t(uint64_t(f)));
}

}  // namespace

int CEcRun::PotentialCode(float e) const
{
    return Saturate16(double(e) / double(PotentialResolution) + 32768 + 0.1);
}

void CEcRun::PotentialCode32(float e)
{
    // With OutputScale 1, 5 V gives 49151.5, so Cmd4Word is 49151 and Cmd4WordFrac is 32768.
    uint32_t c = Saturate32((double(e) * 32767 / 10 / double(OutputScale) + 32768) * 65536 + 0.1);
    Cmd4Word = int32_t(c >> 16);
    Cmd4WordFrac = int32_t(c & 0xFFFF);
}

void CEcRun::SetBiasCode(float e)
{
    uint32_t c = Saturate32((double(e) * 32767 / 10 / double(OutputScale) + 32768) * 65536 + 0.1);
    BiasCode = int32_t(c >> 16);
}

void CEcRun::SetCode11(float e)
{
    Cmd11Word = Saturate16(double(e) * 32767 / 10 / double(OutputScale) + 32768 + 0.1);
}

void CEcRun::SetCode57(float x)
{
    // Unipolar: 5 gives 32767 and negative input gives 0.
    Cmd57Word = Saturate16(double(x) * 65535 / 10 + 0.1);
}

std::array<int32_t, 2> CEcRun::StepWords32(float e) const
{
    uint32_t s = uint32_t(Floor32(double(e) / double(PotentialResolution) * 65536));
    return {int32_t(s & 0xFFFF), int32_t(s >> 16)};
}

// Same value as StepWords32, but with the high word first.
void CEcRun::StepCode32B(float e)
{
    uint32_t s = uint32_t(Floor32(double(e) / double(PotentialResolution) * 65536));
    Cmd13Word6[0] = int32_t(s >> 16);
    Cmd13Word6[1] = int32_t(s & 0xFFFF);
}

std::array<int32_t, 2> CEcRun::CurrentWords32(float i) const
{
    uint32_t s = uint32_t(Floor32(double(i) / (10.0 / 32768) / double(OutputScale) * 65536));
    return {int32_t(s & 0xFFFF), int32_t(s >> 16)};
}

// An index outside 0 to 12 yields 0.
float CEcRun::SensitivityScale(int index)
{
    static const float kScale[13] = {1,    0.1f, 0.01f, 0.001f, 1e-4f, 1e-5f, 1e-6f,
                                     1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f};
    float s = 0;
    if (index == 0) s = AccessoryCode == 3 ? 2.0f : 1.0f;
    else if (index == 1) s = 0.1f / g_fSens1Scale;
    else if (index >= 2 && index <= 12) s = kScale[index];
    return s;
}

float CEcRun::ChannelVolts(float meanCode) const
{
    // The offset is subtracted before the gain is divided out, so AdcOffset is in volts at the
    // converter.
    return ((meanCode - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain;
}

float CEcRun::ChannelVolts2(float meanCode) const
{
    return ((meanCode - 32768) * AdcFullScale2 / 32768 - AdcOffset2) / AdcGain2;
}

float CEcRun::CurrentFromVolts(float volts, float scale) const
{
    float i = -volts * scale;
    // Polarity 0 undoes the minus sign: 0.5 V at scale 1e-6 gives 5e-7, any other polarity -5e-7.
    return CurrentPolarity == 0 ? -i : i;
}
