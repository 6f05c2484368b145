/*
 * Chooses how a sweep or step segment is sampled and packs the choice into the segment table.
 * SetSweepSampling works from a scan rate and SetStepSampling from an interval; both leave the
 * timer, mode and count in the engine. FillSegmentEntry copies those words into one entry, so it
 * must follow the set-up for that entry. Slower segments get modes that sum more conversions, with
 * the divisor in ConversionsPerSample.
 */
#include "loops/SegmentSampling.h"

#include <cmath>

#include "run/EcRun.h"
#include "run/RunPlans.h"
#include "catalogue/TechniqueId.h"
#include "loops/LoopConventions.h"

namespace loops {

namespace {

int RowIndex(SegmentRow row) { return (int(row) - 306) / kSegments; }

bool Positive(float v) { return std::isfinite(v) && v > 0; }

// The rate code of a sweep faster than the averaging modes can follow; 0 keeps the word.
int32_t SweepRateCode(float rate)
{
    // The first band whose limit is not below the rate wins, so the limits must ascend: 6 V/s
    // passes 3.125 and takes 6.25, code 4.
    struct Band {
        float upTo;
        int32_t code;
    };
    // clang-format off
    static constexpr Band kBands[] = {
        {0.78125f, 7},
        {1.5625f,  6},
        {3.125f,   5},
        {6.25f,    4},
        {12.5f,    3},
        {25.1f,    2},
        {50.1f,    1},
    };
    // clang-format on
    for (const Band& b : kBands)
        if (rate <= b.upTo) return b.code;
    return 0;
}

}  // namespace

int32_t& SegmentWord(CEcRun& r, SegmentRow row, int entry)
{
    return r.ProbeTables[RowIndex(row)][entry];
}

int32_t& SweepDirectionWord(CEcRun& r, int sweep) { return r.ProbeTable6[sweep]; }

void ClearSegmentTable(CEcRun& r)
{
    for (auto& row : r.ProbeTables)
        for (int32_t& w : row) w = 0;
    for (int32_t& w : r.ProbeTable6) w = 0;
}

void FillSegmentEntry(CEcRun& r, int entry)
{
    SegmentWord(r, SegmentRow::TimerReload, entry) = r.TimerWords[0];
    SegmentWord(r, SegmentRow::TimerMode, entry) = r.TimerWords[2];
    SegmentWord(r, SegmentRow::TimerDivider, entry) = r.TimerWords[3];
    SegmentWord(r, SegmentRow::Mode, entry) = r.TransferMode;
    SegmentWord(r, SegmentRow::Count, entry) = r.AveragingCount;
}

// The time for one millivolt less six byte times, in conversions: at 0.1 V/s, (10 ms - 0.52 ms) /
// 2 us is about 4740.
float AuxSweepConversions(const CEcRun& r, float rate)
{
    return (0.001f / rate - 6 * r.TransferTimeLimit) / r.ConversionTime;
}

// Halved because a step sample is two readings, the current and the auxiliary voltage.
float AuxStepConversions(const CEcRun& r, float interval)
{
    return (interval - 6 * r.TransferTimeLimit) / 2 / r.ConversionTime;
}

bool SetSweepSampling(CEcRun& r, float rate)
{
    if (!Positive(rate)) return false;
    r.SetSampleTimer(r.PotentialResolution / rate);
    // The small addend keeps a quotient just under a whole number from being cut to the one below.
    r.RunWordB = SaturateInt(r.SampleInterval / 0.001f + 0.001f, 0, 65535);
    r.RunWordD = r.PotentialResolution < 0.000101f ? 10 : 5;
    auto averaged = [&](float n) {
        if (!(n <= 65536)) n = 65536;  // NaN too
        if (n < 0) n = 0;
        r.ConversionsPerSample = n;
        // The count goes out in tens of conversions: 5000 as 500, and the cap of 65536 as 6553.
        r.AveragingCount = SaturateInt(n / 10 + 0.001f, 0, 65535);
    };
    if (r.AuxInputOn) {
        r.TransferMode = 14;
        averaged(AuxSweepConversions(r, rate));
        return true;
    }
    if (rate > r.TransferRateLimit) {
        r.TransferMode = 1;
        if (const int32_t code = SweepRateCode(rate)) r.AveragingCount = code;
        return true;
    }
    if (rate > 0.2001f) {
        r.TransferMode = 2;
        r.AveragingCount = 6;
        return true;
    }
    r.TransferMode = 4;
    averaged(0.001f / rate / r.ConversionTime);
    return true;
}

float StepInterval(const CEcRun& r)
{
    return r.TechniqueId == TechniqueId::SweepStep ? r.RunTime : r.SampleInterval;
}

bool SetStepSampling(CEcRun& r)
{
    const float t = StepInterval(r);
    if (!Positive(t)) return false;
    // Clears a high word left by an earlier mode-5 segment; below, only the summed modes write it
    // again.
    r.AveragingShift = 0;
    r.SetSampleTimer(t);
    if (r.AuxInputOn) {
        r.TransferMode = 14;
        r.AveragingCount = SaturateInt(AuxStepConversions(r, t), 0, 65535);
        return true;
    }
    // Must run before the limits are read, so that the mode follows the link speed in force.
    r.PrepareTransferLimits();
    const float byteTime = r.TransferTimeLimit;
    if (t < r.TransferTimeLimit2) {
        r.TransferMode = 1;
        r.SetAveragingCount(t - 0.000004f);
        r.ConversionsPerSample = 1;
        return true;
    }
    if (t < 0.0025f) {
        r.TransferMode = 2;
        r.SetAveragingCount((t - 2 * byteTime) / 2);
        r.ConversionsPerSample = 1;
        return true;
    }
    float n = (t - 3 * byteTime) / r.ConversionTime;
    // Samples of modes 3, 4 and 5 are that many bytes long, so each mode up gives one more byte
    // time to the link and leaves fewer conversions.
    if (n <= 255) {
        r.TransferMode = 3;
        r.AveragingCount = SaturateInt(n, 1, 255);
    } else {
        n = (t - 4 * byteTime) / r.ConversionTime;
        r.TransferMode = 4;
        if (n > 65536) {
            n = (t - 5 * byteTime) / r.ConversionTime;
            r.TransferMode = 5;
            if (!(n <= 16777216.0f)) n = 16777216.0f;
        }
        const int32_t count = SaturateInt(n, 1, 16777216);
        // 0.132 s gives 65783 conversions: high word 1, low word 247.
        r.AveragingShift = count / 65536;
        r.AveragingCount = count % 65536;
    }
    // Rebuilt from the two words so that the divisor equals the count sent, not the fractional n.
    r.ConversionsPerSample = float(r.AveragingShift) * 65536 + float(r.AveragingCount);
    return true;
}

}  // namespace loops
