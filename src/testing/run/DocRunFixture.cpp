/*
 * Stands in for the engine's run: records its inputs, then fails once on request or writes a
 * straight line.
 */
#include "testing/run/DocRunFixture.h"

#include "run/EcRun.h"

int DocRunFixture::FakeRun(CEcRun& e) {
    ++runs;
    captured = std::make_unique<CapturedInputs>();
    captured->InitE = e.InitE;
    captured->ProbeE = e.ProbeE;
    captured->InitE2 = e.InitE2;
    captured->StepE2 = e.StepE[1];
    captured->IrCompMode = e.IrCompMode;
    captured->PositiveFeedbackR = e.PositiveFeedbackR;
    // Called after the capture, so its changes to the engine stay out of `captured`.
    if (onRun) onRun(e);
    if (failNext) {
        failNext = 0;
        return 0;
    }
    e.PointCount = points;
    for (int i = 0; i < points && i < e.Capacity(); ++i) {
        e.MainX[i] = float(i + 1) * 0.001f;
        // The slope grows with `runs`: at the default yScale, run 2 starts at 2e-6.
        e.MainY[i] = yScale * float(runs) * float(i + 1);
    }
    return 1;
}
