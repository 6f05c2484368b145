#include "app/RunGates.h"

#include <utility>

#include "app/AppIds.h"
#include "app/DocCommands.h"
#include "app/DocRunState.h"
#include "app/Globals.h"

namespace {

using namespace AppIds;

// What a command is while a run is on.
enum class Gate {
    Instrument,  // talks to the instrument or starts a run, a simulation or a fit: greyed
                 // in every window while one is on
    RunData,     // reads or replaces the window's data: greyed in the window of the run
};

struct GateRow {
    int id;
    Gate gate;
};

// clang-format off
constexpr GateRow kGates[] = {
    {ID_FILE_OPEN_DATA,                 Gate::Instrument},  // a new window cannot open mid-run
    {ID_FILE_SAVE,                      Gate::RunData},
    {ID_FILE_SAVE_AS,                   Gate::RunData},
    {ID_FILE_PRINT,                     Gate::RunData},
    {ID_FILE_SEND_MAIL,                 Gate::RunData},
    {ID_FILE_IMPORTTEXTFILE,            Gate::Instrument},  // it opens a new window too
    {ID_FILE_RETRIEVE,                  Gate::Instrument},
    {ID_FILE_UPDATEINSTRUMENTPROGRAM,   Gate::Instrument},
    {ID_SETUP_SYSTEM,                   Gate::Instrument},
    {ID_SETUP_HARDWARETEST,             Gate::Instrument},
    {ID_CONTROL_RUNEXPERIMENT,          Gate::Instrument},
    {ID_CONTROL_REPETITIVERUNS,         Gate::Instrument},
    {ID_CONTROL_RUNSTATUS,              Gate::Instrument},  // its settings act on the run
    {ID_CONTROL_MULTIPLEXER,            Gate::Instrument},
    {ID_CONTROL_MACROCOMMAND,           Gate::Instrument},
    {ID_CONTROL_OPENCIRCUITPOTENTIAL,   Gate::Instrument},
    {ID_CONTROL_IRCOMPENSATION,         Gate::Instrument},
    {ID_CONTROL_CELL,                   Gate::Instrument},
    {ID_CONTROL_PRECONDITIONING,        Gate::Instrument},
    {ID_CONTROL_ROTATINGDISKELECTRODE,  Gate::Instrument},
    {ID_CONTROL_STRIPPINGMODE,          Gate::Instrument},
    {ID_CONTROL_STEPFUNCTIONS,          Gate::Instrument},
    {ID_CONTROL_FILTERSETTING,          Gate::Instrument},
    {ID_CONTROL_SECMPROBE,              Gate::Instrument},
    {ID_CONTROL_OTHER,                  Gate::Instrument},
    {ID_SIM_CVSIMULATE,                 Gate::Instrument},
    {ID_SIM_CVFITTING,                  Gate::Instrument},
};
// clang-format on

// Between two runs of a batch its window shows the run just saved and waits for the next:
// only Stop reaches it (and the bars' own items, which the frame answers).
bool OfferedBetweenBatchRuns(int id) {
    return id == ID_CONTROL_STOPRUN || id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR;
}

bool Greyed(const DocRunState& run, int id, const Gate* gate) {
    if (run.m_bBatchRun && !run.m_bRunning && !OfferedBetweenBatchRuns(id)) return true;
    if (!gate) return false;
    switch (*gate) {
        case Gate::Instrument:
            // The run's own Run Experiment skips its wait.
            return InstrumentBusy() && !(id == ID_CONTROL_RUNEXPERIMENT && run.m_bRunning);
        case Gate::RunData:
            return run.m_bRunning || run.m_bBatchRun;
    }
    return false;
}

const Gate* GateOf(int id) {
    for (const GateRow& r : kGates)
        if (r.id == id) return &r.gate;
    return nullptr;
}

}  // namespace

bool InstrumentBusy() {
    return g_bBusy != 0;
}

void GateCommandsDuringRuns(CEcDoc& doc) {
    CommandTable& table = CommandsOf(doc).Commands();
    const DocRunState& run = RunStateOf(doc);
    for (const DocCommandInfo& info : kDocCommands) {
        CommandEntry* e = table.Find(info.id);
        if (!e || (!e->update && !e->handler)) continue;
        const int id = info.id;
        const Gate* gate = GateOf(id);
        // A rule here would hide the frame's answer for the bars' items.
        if (!e->update && !gate && OfferedBetweenBatchRuns(id)) continue;
        std::function<void(CommandState&)> own = std::move(e->update);
        e->update = [&run, id, gate, own](CommandState& s) {
            if (own) own(s);
            if (Greyed(run, id, gate)) s.Enable(false);
        };
    }
}
