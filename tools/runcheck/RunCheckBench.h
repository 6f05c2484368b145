#pragma once
// The bench every check of qel-runcheck runs on, and the reporting the checks share.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnalogFrontEnd.h"
#include "BenchHome.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "RandlesCell.h"
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "variants/loops/VariantRunLoops.h"
#include "variants/loops/TimeBaseRunLoops.h"

namespace runcheck {

constexpr double kF = 96485.33212, kR = 8.314462618, kT = 298.15, kPi = 3.14159265358979;

// The default couple behind a 1 ohm solution and a small double layer, so the faradaic
// current follows its closed forms from the first milliseconds.
inline emu::CellParams ClosedFormCell()
{
    emu::CellParams p;
    p.resistance = 1;
    p.capacitance = 1e-7;
    return p;
}

// The instrument with its front end and a cell, served on an in-process port.
struct CellInstrument {
    explicit CellInstrument(const emu::CellParams& params)
    {
        inst = std::make_shared<emu::Instrument>();
        BenchHome::ServeInProcess(inst);
        fe = emu::AnalogFrontEnd::Attach(*inst);
        signals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, params);
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> signals;
    std::shared_ptr<emu::EmulatedCell> cell;
};

// The instrument with its cell and the loops a program registers.
class Bench : public BenchHome, public CellInstrument {
public:
    explicit Bench(const emu::CellParams& params, const emu::RandlesParams* randles = nullptr)
        : CellInstrument(params)
    {
        // What the program registers at start: the impedance loops and the calibration reading.
        RegisterImpedanceRunLoops();
        RegisterControlEngineHooks();
        RegisterVariantRunLoops();
        RegisterTimeBaseRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
        if (randles) cell->UseRandles(*randles);
    }
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = std::make_unique<CEcRun>();
        r->TechniqueId = technique;
        r->QuietTime = 0;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;  // "Cathodic Positive"
        return r;
    }
    int Run(CEcRun& r) { return r.Run(m_dc); }
    DrawContext& Context() { return m_dc; }

private:
    DiscardDrawContext m_dc{800, 600};
};

struct Options {
    std::string technique;
    std::string csv;
    double rate = 0.1;
    // The generic loop mode: the technique, fields set by name, the two-channel form.
    int techniqueId = -1;
    std::vector<std::pair<std::string, std::string>> sets;
    bool twoChannel = false;
    // The probe approach: the substrate under the tip and the starting gap (um).
    std::string substrate = "insulator";
    double gap = 10;
};


// A field --set may name: the engine's name and member.
struct SetField {
    const char* name;
    float CEcRun::*f;
};
// Every --set of `o` into its field among [first, last). False, with a message, at a name not
// among them or a value that is not a finite number.
bool ApplySets(CEcRun& r, const Options& o, const SetField* first, const SetField* last);

// Failed figures so far; the exit status is 1 when any failed.
extern int g_failures;
// One figure beside its accepted range, with "ok" or "OUT OF RANGE".
void Figure(const char* name, double value, const char* unit, double low, double high);
// The most sensitive range that holds twice `amps`.
void ChooseRange(CEcRun& r, double amps);
void NoOverflow(const CEcRun& r);
void WriteCsv(const std::string& path, const float* x, const float* y, int n);

// The further voltammetry loops: the named shortcuts and "loop". False for any other name.
bool RunVariantCheck(const Options& o);
// The current-controlled loops (cp, and loop --technique 15); false for any other.
bool RunGalvanostaticCheck(const Options& o);

}  // namespace runcheck
