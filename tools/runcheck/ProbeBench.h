#pragma once
// The probe checks' bench: the probe instrument with its stage and tip on an in-process port.
#include <memory>

#include "AnalogFrontEnd.h"
#include "BenchHome.h"
#include "DcStreams.h"
#include "Instrument.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "platform/RecordingDrawContext.h"
#include "probe/ProbeGlobals.h"

class CEcRun;

namespace runcheck {

// The probe instrument (ideal calibration) with its stage and tip on an in-process port; with
// `impedanceCell` also the cell, attached before the stage, whose impedance is the tip's.
class ProbeBench : public BenchHome {
public:
    // `couple`: the cell's couple and solution the tip works in.
    explicit ProbeBench(bool impedanceCell = false, const emu::CellParams& couple = emu::CellParams())
        : solution(couple)
    {
        ResetProbeGlobalsForTests();
        emu::Config c;
        c.modelCodes = {0x23, 0x26};
        c.cal = emu::Config::Cal::Ideal;
        inst = std::make_shared<emu::Instrument>(c);
        ServeInProcess(inst);
        fe = emu::AnalogFrontEnd::Attach(*inst);
        if (impedanceCell) cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
        stage = emu::ProbeStage::Attach(*inst);
        tip = emu::ProbeTip::Attach(*inst, fe, stage, solution);
        if (impedanceCell) cell->UseImpedance([t = tip](double hz) { return t->Impedance(hz); });
    }
    // An engine for `technique` on the probe instrument, the tip reading at `sensitivity`
    // (BenchEngine.h).
    inline std::unique_ptr<CEcRun> Engine(int technique, double sensitivity);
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
    DrawContext& Context() { return m_dc; }
    RecordingDrawContext& Recorded() { return m_dc; }

    emu::CellParams solution;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::EmulatedCell> cell;
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::ProbeTip> tip;

private:
    RecordingDrawContext m_dc;
};

}  // namespace runcheck
