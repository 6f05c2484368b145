#pragma once
// A document with a view on an off-screen surface, so Run Experiment takes the road of the
// program (command, queued render pass, the view's run branch, the run procedure), and a
// stand-in engine run that fills the buffers with a known curve.
#include <functional>
#include <memory>

#include "app/DocTestFixture.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "run/RunProcedure.h"

class DocRunFixture : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetRunFlags();
        doc = &NewDoc();
        view = std::make_unique<CEcView>(*doc);
        view->Attach(surface);
        RunProcedure::SetEngineRun([this](CEcRun& e, DrawContext&) { return FakeRun(e); });
    }
    void TearDown() override {
        RunProcedure::SetEngineRun({});
        SetPumpHook({});
        view.reset();
        ResetRunFlags();
        DocFixture::TearDown();
    }

    // The stand-in loop: `points` points, X = i * 0.001, Y = yScale * (i + 1) (run-dependent
    // through `runs`), or a failure when `failNext` is set.
    int FakeRun(CEcRun& e) {
        ++runs;
        captured = std::make_unique<CapturedInputs>();
        captured->InitE = e.InitE;
        captured->ProbeE = e.ProbeE;
        captured->InitE2 = e.InitE2;
        captured->StepE2 = e.StepE[1];
        captured->IrCompMode = e.IrCompMode;
        captured->PositiveFeedbackR = e.PositiveFeedbackR;
        if (onRun) onRun(e);
        if (failNext) {
            failNext = 0;
            return 0;
        }
        e.PointCount = points;
        for (int i = 0; i < points && i < e.Capacity(); ++i) {
            e.MainX[i] = float(i) * 0.001f;
            e.MainY[i] = yScale * float(runs) * float(i + 1);
        }
        return 1;
    }

    // Command 32793 as the menu invokes it, then the event loop until it is empty.
    void RunCommand() {
        doc->Commands().Invoke(32793);
        PumpMessages();
    }

    struct CapturedInputs {
        float InitE = 0, ProbeE = 0, InitE2 = 0, StepE2 = 0, PositiveFeedbackR = 0;
        int IrCompMode = 0;
    };
    CEcDoc* doc = nullptr;
    OffscreenViewSurface surface;
    std::unique_ptr<CEcView> view;
    int runs = 0, points = 100, failNext = 0;
    float yScale = 1e-6f;
    std::unique_ptr<CapturedInputs> captured;
    std::function<void(CEcRun&)> onRun;
};
