// CV and LSV with electrode 2 held at a constant potential and the electrodes swapped: one
// reading pair per sample, both currents in two panels and stored one behind the other.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

using loops::ReadFailed;

// Runs a sweep with both electrodes recorded, from plan to last point. The plan, the panel framing
// and the pre-run steps may each end the run early, so the start command and the two exit guards
// come only after them. Each pass of the loop then checks for an end, works out the potential,
// reads one value per channel and hands both to TwoChannelPoint, which converts, stores and draws
// them. Buffered modes 60 and 61 skip the Stop and Reverse checks, while the other modes make them
// before each point.
void RunCvDualElectrode(CEcRun& r, DrawContext& dc)
{
    // 1 .. 6. Plan.
    r.RunTailWords[6] = 1;
    r.SweepDirection = int(r.InitPN);
    CvPlanInput in = loops::CvInputOf(r);
    const DualPlan plan = PlanCvDual(in);
    if (!plan.ok || !r.MainBuffersOk()) return;
    loops::ApplyCvPlan(r, plan);
    r.RunTailWords[7] = 1;  // the electrodes are swapped

    // 7. Electrode 2 at its potential, both panels.
    r.SetPotentials(0, r.InitE2);
    r.SetBiasNegative(r.InitE);
    r.YAxisMagnitude = plan.liveScale;
    // FrameTwoPanels scales the right panel from YAxisMagnitude2; outside mode 74 that keeps the
    // value it already had.
    if (plan.mode == 74) r.YAxisMagnitude2 = plan.liveScale2;
    FrameTwoPanels(r, dc, r.LowE, r.HighE, false);

    // Drop knock, pre-run steps.
    if (!loops::SweepPreRun(r, dc)) return;

    // 8. Start.
    r.SetSampleTimer(0.001f / r.ScanRate);
    CEcRun::PutWords(r.Cmd13Word4, r.CurrentWords32(-0.001f));
    loops::StartSpectrometer(r);
    r.PointCount = 0;
    loops::SecondChannelExit rearrange{r};
    // The instrument is sent one point more than the loop reads.
    ++r.RunWordA;
    r.SendCommand(13);
    --r.RunWordA;
    int j = 0;
    // Locals are destroyed in reverse order, so on each return below this guard ends before
    // rearrange does.
    loops::SweepExit exit{r, j};
    const int mode = r.TransferMode;
    const bool buffered = mode == 60 || mode == 61;
    const uint32_t n = plan.totalPoints;
    loops::BeginSweep(r, dc, buffered, n);
    bool reversePending = false;
    int countdown = 0;
    uint32_t k = 0;
    const double si = r.SampleInterval;
    const double dE = std::trunc(si / 0.0001 + 0.5) * 0.0001;
    // 9. The first offset.
    double e = r.InitE;
    // Steps above 1 mV start off InitE, upward when SweepDirection is 1. A 2 mV step starts 2 mV
    // away in buffered modes and mode 74, otherwise 1 mV away.
    if (si > 0.001001) {
        const double offset = (buffered || mode == 74) ? dE : std::trunc(si * 1000 / 2) / 1000;
        e += r.SweepDirection ? offset : -offset;
    }
    const int segments = int(std::trunc(r.SweepSegments));
    const uint32_t capacity = uint32_t(std::min(r.DataLength, r.Capacity()) / 2);
    const int width = (mode == 64 || mode == 74) ? 4 : mode == 65 ? 5 : 2;
    const bool summed = mode == 64 || mode == 65 || mode == 74;

    for (;;) {
        // 10. End and control checks.
        if (buffered) {
            if (k == n || k >= capacity) return;
        } else {
            if (r.PollStopPause(dc)) {
                // j counts finished segments, so a stop during the second of three (j = 1) lowers
                // the count to 2.
                if (r.SweepSegments > j) r.SweepSegments = float(j + 1);
                return;
            }
            if (g_bReverseScan) {
                r.WriteByte(18);
                g_bReverseScan = 0;
                r.Reversed = 1;
                reversePending = true;
                // The local turn waits until the port has no bytes left, since readings from
                // before the turn may still be queued. The tenth pass after this one turns
                // regardless, so a steady stream cannot put it off forever.
                countdown = 10;
            } else if (reversePending) {
                --countdown;
                if (r.Port.BytesAvailable() <= 0 || countdown <= 0) {
                    // A requested turn uses up a segment just as a vertex does, so it also counts
                    // towards the end test below.
                    ++j;
                    r.SweepDirection = 1 - r.SweepDirection;
                    reversePending = false;
                    MessageBeep(0);
                }
            }
            if (j == segments || k == n || k >= capacity) {
                r.SendStopPair();
                return;
            }
        }
        // The potential of this point, reflected at the vertices, before its sample.
        if (k > 0) loops::NextReflectedPotential(r, e, dE, j);
        // 11. One reading pair.
        if (mode == 74) {
            // In mode 74 a range byte precedes each of the two readings; reading them in any other
            // order would take data for a range.
            r.SensitivityCode = r.ReadByteWait(dc);
            if (ReadFailed(r)) return;
        }
        const float a = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) return;
        if (mode == 74) {
            r.Range121Word = r.ReadByteWait(dc);
            if (ReadFailed(r)) return;
        }
        const float b = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) return;
        if (mode == 74) {
            r.ActiveSensitivity = r.SensitivityScale(r.SensitivityCode);
            if (r.AccessoryCode == 3) r.ActiveSensitivity /= 10;
            r.ActiveSensitivity2 = r.SensitivityScale(r.Range121Word + 1);
        }
        // 12.
        if (TwoChannelPoint(r, dc, k, float(e), a, b, summed, j + 1, mode == 74)) return;
        ++k;
        r.PointCount = int32_t(k);
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }
}
