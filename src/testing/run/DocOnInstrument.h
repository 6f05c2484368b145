#pragma once
// A document whose runs go to the software instrument with its emulated cell, through the
// engine's own run loops: served in process, or behind a pseudo-terminal on the host's clock
// (the test is skipped where none can be opened).
#include "DcStreams.h"
#include "PtyTransport.h"
#include "app/DisplayFields.h"
#include "link/CalibrationGlobals.h"
#include "run/RunDispatch.h"
#include "testing/run/DocRunFixture.h"
#include "testing/run/EmulatedCellRig.h"

class DocOnInstrument : public DocRunFixture, protected EmulatedCellRig {
protected:
    explicit DocOnInstrument(bool onPty = true) : onPty_(onPty) {}

    void SetUp() override {
        DocRunFixture::SetUp();
        if (onPty_ && !emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        RunProcedure::SetEngineRun({});  // the engine's own Run
        ResetCalibrationGlobals();
        ClearRunLoops();
        if (onPty_) SetClock(&realClock);
    }
    void TearDown() override {
        CloseLinkPort();
        StopServing();
        ClearRunLoops();
        ResetCalibrationGlobals();
        DocRunFixture::TearDown();
    }
    // A new instrument with a fresh cell, served and linked.
    void Connect() {
        MakeInstrument();
        if (onPty_)
            ASSERT_EQ(ServeOnPty(), 1);
        else
            ServeInProcess();
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
    }

    RealTicksFixedDate realClock;

private:
    bool onPty_;
};

// A CV in the setup from 0.25 V (the cell holds only O there) down to lowE, `segments` sweeps
// at `scanRate`, one point a millivolt, no quiet time, 100 uA full scale.
inline void SetCvFromOxidised(EcParamBlock& s, float lowE, int segments, float scanRate) {
    s.TechniqueId = 0, s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
    s.InitE = s.HighE = 0.25f, s.LowE = lowE, s.InitPN = 0;
    Disp::Segments(s) = s.SweepSegments2 = segments, s.ScanRate = scanRate;
    s.SampleInterval = s.SampleInterval2 = 0.001f, s.QuietTime = 0;
}
