#pragma once
// The software instrument's probe parts a probe run talks to: the analog front end, the
// stage and the tip, and for impedance runs the cell whose impedance is the tip's.
#include <memory>

#include "AnalogFrontEnd.h"
#include "DcStreams.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeGlobals.h"

// Both probe model codes, ideal calibration, so readings are the tip's own.
inline emu::Config ProbeInstrumentConfig()
{
    emu::Config c;
    c.modelCodes = {0x23, 0x26};
    c.cal = emu::Config::Cal::Ideal;
    return c;
}

struct ProbeTipRig {
    // The cell is attached before the stage, as the impedance runs' instrument has it.
    void AttachTip(std::shared_ptr<emu::Instrument> instrument, bool impedanceCell)
    {
        inst = std::move(instrument);
        fe = emu::AnalogFrontEnd::Attach(*inst);
        if (impedanceCell) cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
        stage = emu::ProbeStage::Attach(*inst);
        tip = emu::ProbeTip::Attach(*inst, fe, stage);
        if (impedanceCell) cell->UseImpedance([t = tip](double hz) { return t->Impedance(hz); });
    }

    // An impedance scan curve's values as its dialog leaves them: the probe on the plateau of
    // the wave, read through the 1e-8 A/V range the run procedure selects, a 10 mV sine.
    void PscImpedanceValues(CEcRun& r, int mode, int model) const
    {
        r.InstrumentModel = model;
        r.Port.m_nModel = model;
        r.TechniqueId = 25;
        r.ControlMode = mode;
        r.LinkOK = 1;
        r.ProbeE = -0.3f;
        r.Sensitivity = 1e-8f;
        r.SensitivityCode = 8;
        r.Amplitude = 0.01f;
        r.AutoSensitivity = 1;
        r.IncrTime = 0.1f;
        r.PotentialResolution = float(fe->OutputResolution());
    }
    // An 80 µm Z piezo at its middle; the stepper known to the host.
    void CentreZPiezo() const
    {
        g_fPiezoRangeZ = 80;
        g_fPiezoPosZ = 40;
        stage->piezo[2].rangeUm = 80;
        stage->piezo[2].um = 40;
        g_iStepperReady = 1;
        g_dStagePosZ = stage->StepperUm(2);
    }
    // How many frames of `command` the host sent.
    int Frames(int command) const
    {
        int n = 0;
        for (const auto& e : inst->Log().Entries()) n += e.kind == emu::LogEntry::Kind::Frame && e.command == command;
        return n;
    }

    // The words of the last frame of `command` the host sent.
    std::vector<uint16_t> LastFrame(int command) const
    {
        std::vector<uint16_t> w;
        for (const auto& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command) w = e.words;
        return w;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::EmulatedCell> cell;
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::ProbeTip> tip;
};

// A run fixture with the probe's globals fresh at both ends and the tip rig at hand.
class ProbeRunFixture : public RunFixture, protected ProbeTipRig {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ResetProbeGlobalsForTests();
    }
    void TearDown() override
    {
        ResetProbeGlobalsForTests();
        RunFixture::TearDown();
    }
};
