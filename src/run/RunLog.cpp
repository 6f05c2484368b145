/*
 * Copies an engine's present settings into the numbered slots of a run log header, and asks the
 * application object for the log's path. Integers go to slots up to 63 and floats to slots from
 * 68. Readers find a value by its slot number alone, so moving one changes the meaning of logs
 * already written.
 */
#include "run/RunLog.h"

#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "app/EcApp.h"
#include "run/EcRun.h"

RunLogHeader MakeRunLogHeader(const CEcRun& r, const LocalDateTime& t)
{
    // Slots skipped below, such as 13, 24 and 53, keep the header's initial value, which the tests
    // expect to be 0.
    RunLogHeader h;
    auto I = [&h](int n, int32_t v) { h.SetInt(n, v); };
    auto R = [&h](int n, float v) { h.SetReal(n, v); };
    I(1, RunLogHeader::kVersion);
    I(2, t.year);
    I(3, t.month);
    I(4, t.day);
    I(5, t.hour);
    I(6, t.minute);
    I(7, t.second);
    I(8, r.TechniqueId);
    I(9, r.Polarographic);
    I(10, r.DepositionEOn);
    I(11, r.PrecondOn);
    I(12, r.AutoSensitivity);
    I(14, r.SecondElectrodeOn);
    I(15, r.SecondCurrentOn);
    I(16, r.SegmentsDone);
    I(17, r.Electrode2Scan);
    I(18, r.Electrode2DiffScan);
    I(19, r.SetupFlagA);
    I(20, r.SetupFlagB);
    I(21, r.AuxInputOn);
    I(22, r.FullCycle);
    I(23, r.FinalEOn);
    I(26, r.InitEAtCenter);
    I(27, r.QuietEOn);
    I(38, r.SensitivityIndex);
    I(39, r.Filter1);
    I(40, r.Filter2);
    I(41, r.Filter3);
    I(42, r.Filter4);
    I(43, r.Filter5);
    I(44, r.PointCount);
    I(45, r.SensitivityIndex2);
    I(46, r.CurrentSwitchingPolarity);
    I(47, r.RunCountWord);
    I(48, r.ChannelDisplay);
    I(49, r.LongMove);
    I(50, r.ControlMode);
    I(51, r.HeaderWord2);
    I(52, r.ScanDirection);
    I(54, r.PointsPerDecade1);
    I(55, r.PointsPerDecade0_1);
    I(56, r.PointsPerDecade0_01);
    I(57, r.PointsPerDecade0_001);
    I(62, r.PointsPerDecade0_0001);
    I(63, r.ImpMode);
    // Position decides the slot: InitE lands in 68 and StepE[0], the 53rd entry, in 120. Inserting
    // or removing an entry shifts all that follow.
    const float reals[] = {
        r.InitE, r.InitE2, r.E2d, r.FinalE, r.HighE, r.LowE, r.ScanRate, r.IncrE, r.InitPN,
        r.SweepSegments, r.SampleInterval, r.SampleInterval2, r.Sensitivity, r.QuietTime,
        r.PulseWidth, r.SampleWidth, r.RunTime, r.Period, r.Amplitude, r.Frequency, r.Phase,
        r.DepositionE, r.DepositionTime, r.LowFreq, r.HighFreq, r.FreqWord, r.MeasTime,
        r.Cycles1, r.Cycles2, r.Cycles3, r.Cycles4, r.Cycles5, r.PositiveFeedbackR, r.RdeRate,
        r.Current, r.EndCurrentRatio, r.PrecondE1, r.PrecondE2, r.PrecondE3, r.PrecondT1,
        r.PrecondT2, r.PrecondT3, r.PreelectrolysisE, r.PreelectrolysisTime, r.BeCharge,
        r.SweepSegments2, r.AnodicCurrent, r.StepE[1], r.Sensitivity2, r.StepTime[0],
        r.StepTime[1], r.QuietE, r.StepE[0]};
    int n = 68;
    for (float v : reals) R(n++, v);  // 68 .. 120
    // StepE[2] to StepE[5] fill 121 to 124; the first two elements went out in the list above, at
    // 120 and 115.
    for (int i = 2; i < 6; ++i) R(121 + i - 2, r.StepE[i]);
    // Likewise StepTime[2] to StepTime[5] fill 125 to 128, with the first two at 117 and 118.
    for (int i = 2; i < 6; ++i) R(125 + i - 2, r.StepTime[i]);
    R(129, r.PulseWidth2);
    R(130, r.ProbeE);
    R(131, r.SubtE);
    R(132, r.IncrDist);
    R(133, r.IncrTime);
    R(134, r.XDistance);
    R(135, r.YDistance);
    R(136, r.MaxIncr);
    R(137, r.ProbeWord1);
    R(139, 0.01f);
    // Three blocks of six, one per quantity: the last segment (i = 5) goes to 145, 151 and 157.
    for (int i = 0; i < 6; ++i) {
        R(140 + i, r.SegInitE[i]);
        R(146 + i, r.SegFinalE[i]);
        R(152 + i, r.SegScanRate[i]);
    }
    R(158, r.OpenCircuitE);
    return h;
}

std::string RunLogPath()
{
    return AfxGetApp()->GetRunStateFilePath();
}
