#pragma once
#include "run/RunDispatch.h"

// The run loops this folder defines, one line each: the dispatch's selection and the loop,
// void Run<Name>(CEcRun&, DrawContext&) in the file of its technique. Each list is handed to
// the dispatch by its Register...RunLoops function; a new loop is its file and its line here.
#define QEL_TIME_BASE_RUN_LOOPS(X)                                                          \
    X(It, RunIt) X(ItTwoChannel, RunItTwoChannel) X(Dpa, RunDpa) X(Swg, RunSwg)             \
    X(Step, RunStep) X(Sstep, RunSstep) X(Actb, RunActb) X(Ssf, RunSsf) X(Ecn, RunEcn)      \
    X(EcnBoth, RunEcnBoth) X(SsfTwoChannel, RunSsfTwoChannel)

#define QEL_VOLTAMMETRY_RUN_LOOPS(X)                                                        \
    X(Dpv, RunDpv) X(DpvTwoChannel, RunDpvTwoChannel) X(SmplPreview, PreviewSmplWaveform)   \
    X(Scv, RunScv) X(ScvTwoChannel, RunScvTwoChannel) X(Dnpv, RunDnpv) X(Swv, RunSwv)       \
    X(SwvTwoChannel, RunSwvTwoChannel) X(Acv, RunAcv) X(Ftacv, RunFtacv)                    \
    X(Lvdt, RunLvdtDirect) X(Hmv, RunHmv) X(Smpl, RunSmpl)

#define QEL_GALVANOSTATIC_RUN_LOOPS(X)                                                      \
    X(Cp, RunCp) X(Gitt, RunGitt) X(Pitt, RunPitt) X(Cpcr, RunCpcr)                         \
    X(CpTwoChannel, RunCpTwoChannel) X(Istep, RunIstep) X(Psa, RunPsa)

#define QEL_PULSE_CYCLE_RUN_LOOPS(X)                                                        \
    X(DpaTwoChannel, RunDpaTwoChannel) X(Tpa, RunTpa) X(TpaTwoChannel, RunTpaTwoChannel)    \
    X(Ddpa, RunDdpa) X(Ipad, RunIpad)

QEL_TIME_BASE_RUN_LOOPS(QEL_DECLARE_RUN_LOOP)
QEL_VOLTAMMETRY_RUN_LOOPS(QEL_DECLARE_RUN_LOOP)
QEL_GALVANOSTATIC_RUN_LOOPS(QEL_DECLARE_RUN_LOOP)
QEL_PULSE_CYCLE_RUN_LOOPS(QEL_DECLARE_RUN_LOOP)

// The range of a current: its index into word 187 and the current scaled to that range
// (0, word 187 untouched, above what the ranges carry).
float SelectGalvanostatRange(CEcRun& r, float current);
