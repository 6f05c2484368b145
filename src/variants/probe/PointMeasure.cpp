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
