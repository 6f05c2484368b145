#include "app/RunGates.h"

#include <utility>

#include "app/AppIds.h"
#include "app/DocCommands.h"
#include "app/DocRunState.h"
#include "app/Globals.h"
#include "app/ProgramModes.h"

namespace {

using namespace AppIds;

// What a command waits for. Each bit names a mode that greys it; the mode's reason is what the
// user reads.
enum Gate : unsigned {
    Instrument = 1,   // talks to the instrument or starts a run, a simulation or a fit: greyed
                      // in every window while one is on
    RunData = 2,      // reads or replaces the window's data: greyed in the window of the run
    Editor = 4,       // works on the window the circuit editor holds
    Macro = 8,        // would work on the running macro's document or its state
    SimBar = 16,      // belongs to the main tool bar's road, which the simulation bar replaces
};

struct GateRow {
    int id;
    unsigned gates;
};

constexpr unsigned kData = RunData | Editor;
constexpr unsigned kTalk = Instrument | RunData | Editor;

// clang-format off
constexpr GateRow kGates[] = {
    {ID_FILE_OPEN_DATA,                 Instrument | Editor | SimBar},  // a new window cannot open mid-run
    {ID_FILE_SAVE,                      kData},
    {ID_FILE_SAVE_AS,                   kData},
    {ID_FILE_PRINT,                     kData},
    {ID_FILE_SEND_MAIL,                 kData},
    {ID_FILE_IMPORTTEXTFILE,            Instrument | Editor},  // it opens a new window too
    {ID_FILE_RETRIEVE,                  kTalk | SimBar},
    {ID_FILE_LISTDATAFILE,              kData},
    {ID_FILE_TEXTFILEFORMAT,            kData},
    {ID_FILE_DELETE,                    kData},
    {ID_FILE_UPDATEINSTRUMENTPROGRAM,   kTalk},
    {ID_FILE_CONVERTTOTEXT,             kData},
    {ID_FILE_PRINTMULTIPLEFILES,        kData},
    {ID_SETUP_TECHNIQUE,                kData},
    {ID_SETUP_PARAMETERS,               kData},
    {ID_SETUP_SYSTEM,                   kTalk},
    {ID_SETUP_HARDWARETEST,             kTalk},
    {ID_CONTROL_RUNEXPERIMENT,          Instrument | Editor},  // in its own run: skips the wait
    {ID_CONTROL_REPETITIVERUNS,         kTalk},
    {ID_CONTROL_RUNSTATUS,              kTalk},  // its settings act on the run
    {ID_CONTROL_MULTIPLEXER,            kTalk},
    {ID_CONTROL_MACROCOMMAND,           kTalk | Macro},
    {ID_CONTROL_OPENCIRCUITPOTENTIAL,   kTalk},
    {ID_CONTROL_IRCOMPENSATION,         kTalk},
    {ID_CONTROL_CELL,                   kTalk},
    {ID_CONTROL_PRECONDITIONING,        kTalk},
    {ID_CONTROL_ROTATINGDISKELECTRODE,  kTalk},
    {ID_CONTROL_STRIPPINGMODE,          kTalk},
    {ID_CONTROL_STEPFUNCTIONS,          kTalk},
    {ID_CONTROL_FILTERSETTING,          kTalk},
    {ID_CONTROL_SECMPROBE,              kTalk},
    {ID_CONTROL_OTHER,                  kTalk},
    {ID_CONTROL_PAUSERESUME,            Editor},
    {ID_CONTROL_REVERSESCAN,            Editor},
    {ID_CONTROL_ZEROCURRENT,            Editor},
    {ID_CONTROL_ZEROTIME,               Editor},
    {ID_SIM_CVSIMULATE,                 kTalk},
    {ID_SIM_CVFITTING,                  kTalk},
    {ID_VIEW_DATALISTING,               kData},
    {ID_VIEW_DATAINFORMATION,           kData},
    {ID_VIEW_CLOCK,                     kData},
    {ID_VIEW_EQUATIONS,                 kData | SimBar},
    {ID_GRAPHICS_OVERLAYPLOTS,          kData | SimBar},
    {ID_GRAPHICS_PARALLELPLOTS,         kData | SimBar},
    {ID_GRAPHICS_REPLOTOVERLAY,         kData | SimBar},
    {ID_GRAPHICS_REPLOTPARALLEL,        kData | SimBar},
    {ID_GRAPHICS_MANAGEOVERLAY,         kData | SimBar},
    {ID_GRAPHICS_MANAGEPARALLEL,        kData | SimBar},
    {ID_GRAPHICS_ADDDATATOOVERLAY,      kData | SimBar},
    {ID_GRAPHICS_ADDDATATOPARALLEL,     kData | SimBar},
    {ID_GRAPHICS_PRESENTDATAPLOT,       kData | SimBar},
    {ID_GRAPHICS_GRAPHOPTIONS,          RunData | SimBar},
    {ID_GRAPHICS_FONT,                  RunData | SimBar},
    {ID_GRAPHICS_COLORANDLEGEND,        RunData | SimBar},
    {ID_GRAPHICS_XYPLOT,                kData | SimBar},
    {ID_GRAPHICS_PEAKPARAMETERPLOT,     kData | SimBar},
    {ID_GRAPHICS_SEMILOGPLOT,           kData | SimBar},
    {ID_GRAPHICS_SPECIALPLOTS,          kData | SimBar},
    {ID_GRAPHICS_ZOOMIN,                kData | SimBar},
    {ID_GRAPHICS_MANUALRESULTS,         kData | SimBar},
    {ID_GRAPHICS_PEAKDEFINITION,        RunData | SimBar},
    {ID_DATAPROC_SMOOTH,                kData},
    {ID_DATAPROC_DERIVATIVES,           kData},
    {ID_DATAPROC_INTEGRATION,           kData},
    {ID_DATAPROC_SEMIINTEG,             kData},
    {ID_DATAPROC_INTERPOLATION,         kData},
    {ID_DATAPROC_BACKGROUNDSUBTRACTION, kData},
    {ID_DATAPROC_BASELINEFITTING,       kData},
    {ID_DATAPROC_LINEARBASELINE,        kData},
    {ID_DATAPROC_SIGNALAVERAGING,       kData},
    {ID_DATAPROC_POINTREMOVING,         kData},
    {ID_DATAPROC_POINTMODIFYING,        kData},
    {ID_DATAPROC_MATHOPERATION,         kData},
    {ID_DATAPROC_FOURIERSPECTRUM,       kData},
    {ID_ANALYSIS_CALIBRATIONCURVE,      kData},
    {ID_ANALYSIS_STANDARDADDITION,      kData},
    {ID_ANALYSIS_DATAFILEREPORT,        kData},
    {ID_ANALYSIS_TIMEDEPENDENCE,        kData},
    {ID_ANALYSIS_SPECIALANALYSIS,       kData},
};
// clang-format on

// Between two runs of a batch its window shows the run just saved and waits for the next:
// only Stop reaches it (and the bars' own items, which the frame answers).
bool OfferedBetweenBatchRuns(int id) {
    return id == ID_CONTROL_STOPRUN || id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR;
}

// The reason the modes grey the command, or nullptr while none does.
const char* WaitsFor(const DocRunState& run, int id, unsigned gates) {
    if (run.m_bBatchRun && !run.m_bRunning && !OfferedBetweenBatchRuns(id))
        return ModeReason(Mode::DocumentRun);
    // The run's own Run Experiment skips its wait.
    if ((gates & Instrument) && InstrumentBusy() &&
        !(id == ID_CONTROL_RUNEXPERIMENT && run.m_bRunning))
        return ModeReason(Mode::Busy);
    if ((gates & RunData) && (run.m_bRunning || run.m_bBatchRun))
        return ModeReason(Mode::DocumentRun);
    if ((gates & Editor) && Modes().Is(Mode::CircuitEditor)) return ModeReason(Mode::CircuitEditor);
    if ((gates & SimBar) && Modes().Is(Mode::Simulation)) return ModeReason(Mode::Simulation);
    if ((gates & Macro) && Modes().Is(Mode::Macro)) return ModeReason(Mode::Macro);
    return nullptr;
}

unsigned GatesOf(int id) {
    for (const GateRow& r : kGates)
        if (r.id == id) return r.gates;
    return 0;
}

}  // namespace

bool InstrumentBusy() {
    return Modes().Is(Mode::Busy) != 0;
}

void GateCommandsDuringRuns(CEcDoc& doc) {
    CommandTable& table = CommandsOf(doc).Commands();
    const DocRunState& run = RunStateOf(doc);
    for (const DocCommandInfo& info : kDocCommands) {
        CommandEntry* e = table.Find(info.id);
        if (!e || (!e->update && !e->handler)) continue;
        const int id = info.id;
        const unsigned gates = GatesOf(id);
        // A rule here would hide the frame's answer for the bars' items.
        if (!e->update && OfferedBetweenBatchRuns(id)) continue;
        std::function<void(CommandState&)> own = std::move(e->update);
        e->update = [&run, id, gates, own](CommandState& s) {
            if (own) own(s);
            if (const char* why = WaitsFor(run, id, gates)) s.Refuse(why);
        };
    }
}
