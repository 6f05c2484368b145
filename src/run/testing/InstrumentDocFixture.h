#pragma once
// A document whose runs go through the engine's own loops to the software instrument: the
// calibration globals and the loop table fresh at the start, the link closed and the
// instrument no longer served at the end.
#include "link/CalibrationGlobals.h"
#include "run/RunDispatch.h"
#include "run/testing/DocRunFixture.h"
#include "run/testing/EmulatedCellRig.h"
#include "run/testing/RealTicksFixedDate.h"

class InstrumentDocFixture : public DocRunFixture, protected EmulatedCellRig {
protected:
    void SetUp() override {
        DocRunFixture::SetUp();
        RunProcedure::SetEngineRun({});  // the engine's own Run
        ResetCalibrationGlobals();
        ClearRunLoops();
    }
    void TearDown() override {
        Unlink();
        ResetCalibrationGlobals();
        DocRunFixture::TearDown();
    }
    RealTicksFixedDate steady;  // real ticks for a run over a real line
};
