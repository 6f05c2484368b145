#pragma once
// The software instrument's probe parts a probe run talks to: the analog front end, the
// stage and the tip, and for impedance runs the cell whose impedance is the tip's.
#include <memory>

#include "AnalogFrontEnd.h"
#include "DcStreams.h"
#include "ProbeStage.h"
#include "ProbeTip.h"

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

    // How many frames of `command` the host sent.
    int Frames(int command) const
    {
        int n = 0;
        for (const auto& e : inst->Log().Entries()) n += e.kind == emu::LogEntry::Kind::Frame && e.command == command;
        return n;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::EmulatedCell> cell;
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::ProbeTip> tip;
};
