#pragma once
// The bench every check of qel-runcheck runs on, and the reporting the checks share.
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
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
#include "run/RunFlags.h"
#include "loops/TimeBaseRunLoops.h"
#include "loops/VoltammetryRunLoops.h"

class CEcRun;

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
        RegisterVoltammetryRunLoops();
        RegisterTimeBaseRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
        if (randles) cell->UseRandles(*randles);
    }
    // An engine for `technique` with no quiet time, no filters and "Cathodic Positive", and
    // its run on the bench's context (BenchEngine.h).
    inline std::unique_ptr<CEcRun> Engine(int technique);
    inline int Run(CEcRun& r);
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
    // The cell as qel-emu's --cell texts describe it, in the order given.
    std::vector<std::string> cells;
    // The probe approach: the substrate under the tip, the starting gap (um), the tip's radius
    // (um) and RG (the insulating sheath's radius over the tip's).
    std::string substrate = "insulator";
    double gap = 10;
    double radius = 5;
    double rg = 10;
};

// Reads the command line into `o`. 0: run the check; 1: --help was asked (the usage is
// printed on standard output); 2: the line is wrong (the usage is on standard error).
int ParseArguments(int argc, char** argv, Options& o);
// The usage, and with `full` what each check takes, on `out`.
void PrintUsage(FILE* out, bool full);

// Checks that cannot run as asked (a cell value or option their reference cannot follow):
// the exit status is then 2 whatever the figures.
extern bool g_refused;
// The reason on standard error, and g_refused set.
void Refuse(const std::string& why);

// The check's cell: `base` (the cell the check is written for) with every --cell text of `o`
// applied. Values its reference does not follow are refused (nullopt), values its rig does
// not use are named as ignored.
std::optional<emu::CellParams> CheckCell(const Options& o, emu::CellParams base);
// The equivalent circuit the --cell texts put in, if any (the impedance check's cell).
std::optional<emu::RandlesParams> CheckCircuit(const Options& o);

// Every --set of `o` into the engine, by the parameter table's field names, where the check
// (the catalogue entry of o.technique) takes the field; the others are named as ignored and
// left at the check's values. A Sensitivity moves the current range with it. False, with a
// message and g_refused, at an unknown name or a value that is not a finite number.
bool ApplySets(CEcRun& r, const Options& o);
// True when --set named `field` (so a check can follow it in its reference).
bool WasSet(const Options& o, const char* field);

// Failed figures so far; the exit status is 1 when any failed.
extern int g_failures;
// One figure beside its accepted range, with "ok" or "OUT OF RANGE".
void Figure(const char* name, double value, const char* unit, double low, double high);
// The most sensitive range that holds twice `amps`.
void ChooseRange(CEcRun& r, double amps);
void NoOverflow(const CEcRun& r);
void WriteCsv(const std::string& path, const float* x, const float* y, int n);

// The further voltammetry loops: the named shortcuts and "loop". False for any other name.
bool RunVoltammetryCheck(const Options& o);
// The current-controlled loops; false for any other.
bool RunGalvanostaticCheck(const Options& o);

}  // namespace runcheck
