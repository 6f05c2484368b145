#pragma once
#include <functional>

class CEcRun;
class DrawContext;

// The run loops a technique can be handed to. Which one a run takes is decided by
// SelectRunLoop from the engine's fields; the loop itself comes from the loop table.
enum class RunLoop {
    None,
    Cv,
    CvTwoChannel,
    CvDualElectrode,
    Tafel,
    Ca,
    CaTwoChannel,
    Cc,
    Be,
    Ocpt,
    ImpFt,
    ImpSingleFreq,
    ImpSingleFreqAlt,
    ImpGalvanostatic,
    Impt,
    // Time-based loops, provided by src/loops.
    It,
    ItTwoChannel,
    Dpa,
    Swg,
    Step,
    Sstep,
    // Probe loops (src/probe).
    Secm,
    SecmConstantCurrent,
    SecmImpedance,
    SecmConstantImpedance,
    Pac,
    Psc,
    PscConstantCurrent,
    PscImpedance,
    PscConstantImpedance,
    Spc,
    Sisecm,
    Zccc,
    // Further voltammetry loops, provided by src/loops.
    Dpv,
    DpvTwoChannel,
    SmplPreview,  // called by Run before any traffic, not by the dispatch
    Scv,
    ScvTwoChannel,
    Dnpv,
    Swv,
    SwvTwoChannel,
    Acv,
    Ftacv,
    Lvdt,  // called by Run after the set-up, not by the dispatch
    Hmv,
    Smpl,
    // Pulse-cycle loops, provided by src/loops.
    DpaTwoChannel,
    Tpa,
    TpaTwoChannel,
    Ddpa,
    Actb,
    // Current-controlled loops, provided by src/loops.
    Cp,
    Gitt,
    Pitt,
    Cpcr,
    Ipad,
    // Segmented and noise loops, provided by src/loops.
    Ssf,
    Ecn,
    EcnBoth,
    CpTwoChannel,
    Istep,
    Psa,
    SsfTwoChannel,
    Count
};

using RunLoopFn = std::function<void(CEcRun&, DrawContext&)>;

const char* RunLoopName(RunLoop loop);

// Applies the dispatch row of the engine's technique (second channel, quiet-time display,
// the step codes and axes of CA and CC ...) and names the loop to call.
RunLoop SelectRunLoop(CEcRun& r);

// The loop for a selection: an installed one, else the engine's member, else none (an empty
// function).
RunLoopFn FindRunLoop(RunLoop loop);

// The loop for a selection defined above this folder: that folder provides it at start.
void ProvideRunLoop(RunLoop loop, RunLoopFn fn);

// Installs a loop in place of the built-in one (an empty function takes it back). Tests put
// a scripted loop here.
void SetRunLoop(RunLoop loop, RunLoopFn fn);
void ClearRunLoops();

// One line of a folder's loop list (a macro taking X(selection, loop)): declares the loop
// void loop(CEcRun&, DrawContext&) and, in the folder's registrar, hands it to the dispatch.
#define QEL_DECLARE_RUN_LOOP(selection, loop) void loop(CEcRun& r, DrawContext& dc);
#define QEL_PROVIDE_RUN_LOOP(selection, loop) ProvideRunLoop(RunLoop::selection, loop);
