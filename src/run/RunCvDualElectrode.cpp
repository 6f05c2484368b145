// CV and LSV with electrode 2 held at a constant potential and the electrodes swapped: one
// reading pair per sample, both currents in two panels and stored one behind the other.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

using loops::ReadFailed;

void CEcRun::RunCvDualElectrode(DrawContext& dc)
{
    // 1 .. 6. Plan.
    RunTailWords[6] = 1;
    SweepDirection = int(InitPN);
    CvPlanInput in = loops::CvInputOf(*this);
    const DualPlan plan = PlanCvDual(in);
    if (!plan.ok || !MainBuffersOk()) return;
    loops::ApplyCvPlan(*this, plan);
    RunTailWords[7] = 1;  // the electrodes are swapped

    // 7. Electrode 2 at its potential, both panels.
    SetPotentials(0, InitE2);
    SetBiasNegative(InitE);
    YAxisMagnitude = plan.liveScale;
    if (plan.mode == 74) YAxisMagnitude2 = plan.liveScale2;
    FrameTwoPanels(*this, dc, LowE, HighE, false);

    // Drop knock, pre-run steps.
    if (!loops::SweepPreRun(*this, dc)) return;

    // 8. Start.
    SetSampleTimer(0.001f / ScanRate);
    CurrentCode32(-0.001f);
    if (g_bSpectrometerOn) {
        SpectrometerWord = 1;
        SendCommand(141);
        Sleep(1);
    }
    PointCount = 0;
    loops::SecondChannelExit rearrange{*this};
    // The instrument is sent one point more than the loop reads.
    ++RunWordA;
    SendCommand(13);
    --RunWordA;
    WaitForStart(dc);
    int j = 0;
    g_bReverseAllowed = 1;
    loops::SweepExit exit{*this, j};
    const int mode = TransferMode;
    const bool buffered = mode == 60 || mode == 61;
    if (buffered) DrawStatus(dc, 100, StatusLineY, LoopText::kPostRunTransfer);
    StartTick = int32_t(GetTickCount());
    Reversed = 0;
    bool reversePending = false;
    int countdown = 0;
    uint32_t k = 0;
    ChargeOffset = 0;
    const uint32_t n = plan.totalPoints;
    loops::ExpectSweepPoints(*this, buffered, n);
    const double si = SampleInterval;
    const double dE = std::trunc(si / 0.0001 + 0.5) * 0.0001;
    // 9. The first offset.
    double e = InitE;
    if (si > 0.001001) {
        const double offset = (buffered || mode == 74) ? dE : std::trunc(si * 1000 / 2) / 1000;
        e += SweepDirection ? offset : -offset;
    }
    const int segments = int(std::trunc(SweepSegments));
    const uint32_t capacity = uint32_t(std::min(DataLength, Capacity()) / 2);
    const int width = (mode == 64 || mode == 74) ? 4 : mode == 65 ? 5 : 2;
    const bool summed = mode == 64 || mode == 65 || mode == 74;

    for (;;) {
        // 10. End and control checks.
        if (buffered) {
            if (k == n || k >= capacity) return;
        } else {
            if (PollStopPause(dc)) {
                if (SweepSegments > j) SweepSegments = float(j + 1);
                return;
            }
            if (g_bReverseScan) {
                WriteByte(18);
                g_bReverseScan = 0;
                Reversed = 1;
                reversePending = true;
                countdown = 10;
            } else if (reversePending) {
                --countdown;
                if (Port.BytesAvailable() <= 0 || countdown <= 0) {
                    ++j;
                    SweepDirection = 1 - SweepDirection;
                    reversePending = false;
                    MessageBeep(0);
                }
            }
            if (j == segments || k == n || k >= capacity) {
                SendStopPair();
                return;
            }
        }
        // The potential of this point, reflected at the vertices, before its sample.
        if (k > 0) {
            if (SweepDirection == 0) {
                e -= dE;
                if (e < LowE - 1e-6) {
                    e = LowE + (LowE - e);
                    SweepDirection = 1;
                    ++j;
                }
            } else {
                e += dE;
                if (e > HighE + 1e-6) {
                    e = HighE - (e - HighE);
                    SweepDirection = 0;
                    ++j;
                }
            }
        }
        // 11. One reading pair.
        if (mode == 74) {
            SensitivityCode = ReadByteWait(dc);
            if (ReadFailed(*this)) return;
        }
        const float a = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) return;
        if (mode == 74) {
            Range121Word = ReadByteWait(dc);
            if (ReadFailed(*this)) return;
        }
        const float b = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) return;
        if (mode == 74) {
            ActiveSensitivity = SensitivityScale(SensitivityCode);
            if (AccessoryCode == 3) ActiveSensitivity /= 10;
            ActiveSensitivity2 = SensitivityScale(Range121Word + 1);
        }
        // 12.
        if (TwoChannelPoint(*this, dc, k, float(e), a, b, summed, j + 1, mode == 74)) return;
        ++k;
        PointCount = int32_t(k);
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }
}
