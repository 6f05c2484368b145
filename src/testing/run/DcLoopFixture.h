#pragma once
// Runs of the DC loops through the run sequence against the software instrument with its
// emulated cell, on virtual time.
#include <memory>
#include <vector>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "run/RunDispatch.h"
#include "run/RunLog.h"
#include "testing/run/RunTestFixture.h"

class DcLoopFixture : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ClearRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    void TearDown() override
    {
        ClearRunLoops();
        RunFixture::TearDown();
    }
    // The instrument with a cell; call once per test before the engine runs.
    void Attach(const emu::CellParams& params = emu::CellParams())
    {
        inst = AttachEmulator();
        fe = emu::AnalogFrontEnd::Attach(*inst);
        signals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, params);
    }

    // A cell for the closed forms: a reversible couple at E°' = 0, 1 mM, D = 1e-5 cm²/s,
    // a small solution resistance and double layer.
    static emu::CellParams ClosedFormCell(double reduced = 0)
    {
        emu::CellParams p;
        p.formalPotential = 0;
        p.oxidised = 1e-6;
        p.reduced = reduced;
        p.diffusion = 1e-5;
        p.resistance = 1;
        p.capacitance = 1e-7;
        return p;
    }

    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = NewEngine();
        r->TechniqueId = technique;
        r->QuietTime = 0;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;  // "Cathodic Positive"
        return r;
    }

    std::vector<uint16_t> LastFrame(int command) const
    {
        std::vector<uint16_t> w;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command) w = e.words;
        return w;
    }
    // The last frame of `command` before the first frame of `before` (the run's own set-up,
    // not the resting state after it).
    std::vector<uint16_t> FrameBefore(int command, int before) const
    {
        std::vector<uint16_t> w;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind != emu::LogEntry::Kind::Frame) continue;
            if (e.command == before) break;
            if (e.command == command) w = e.words;
        }
        return w;
    }
    int FrameCount(int command) const
    {
        int n = 0;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command) ++n;
        return n;
    }
    // Commands in the order they arrived.
    std::vector<int> Commands() const
    {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame) out.push_back(e.command);
        return out;
    }
    std::vector<int> ControlBytes() const
    {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Control) out.push_back(e.byte);
        return out;
    }
    // Control bytes after the last frame of `command`.
    std::vector<int> ControlBytesAfter(int command) const
    {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command) out.clear();
            else if (e.kind == emu::LogEntry::Kind::Control) out.push_back(e.byte);
        }
        return out;
    }
    int LinkFailedBoxes() const
    {
        int n = 0;
        for (const std::string& t : ui->Texts())
            if (t.rfind("Link failed.", 0) == 0) ++n;  // alone, or with the cell-on line
        return n;
    }
    // The last text drawn that starts with `prefix` ("" when none).
    std::string LastText(const std::string& prefix) const
    {
        std::string found;
        for (const std::string& t : dc.Texts())
            if (t.rfind(prefix, 0) == 0) found = t;
        return found;
    }
    // Bytes of the run log after its header (-1 when none was written).
    long RunLogRecordBytes() const
    {
        std::error_code ec;
        const auto n = std::filesystem::file_size(RunLogFile(), ec);
        return ec ? -1 : long(n) - RunLogHeader::kBytes;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> signals;
    std::shared_ptr<emu::EmulatedCell> cell;
};
