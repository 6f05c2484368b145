#pragma once
#include "run/RunDispatch.h"

// The run loops this folder defines, one technique a line (the entry kinds are
// RunDispatch.h's): the technique's rule or its one loop, then the loops the rule picks, each
// void Run<Name>(CEcRun&, DrawContext&) in the file of its technique, the rule beside it.
// Each list is handed to the dispatch by its Register...RunLoops function; a new loop is its
// file and its entry here.
#define QEL_TIME_BASE_RUN_LOOPS(T, F, L)                                                    \
    T(AmperometricIt, SelectIt) L(RunIt) L(RunItTwoChannel)                                 \
    T(Dpa, SelectDpa) L(RunDpa)                                                             \
    F(SquareWaveGenerator, RunSwg)                                                          \
    T(MultiStep, SelectStep) L(RunStep)                                                     \
    F(SpecialStep, RunSstep)                                                                \
    F(AcAmperometry, RunActb)                                                               \
    T(SweepStep, SelectSsf) L(RunSsf) L(RunSsfTwoChannel)                                   \
    T(Noise, SelectEcn) L(RunEcn) L(RunEcnBoth)

// PreviewSmplWaveform and RunLvdtDirect are called by the run itself, through its hooks.
#define QEL_VOLTAMMETRY_RUN_LOOPS(T, F, L)                                                  \
    T(Dpv, SelectDpv) T(Npv, SelectDpv) L(RunDpv) L(RunDpvTwoChannel)                       \
    T(Staircase, SelectScv) L(RunScv) L(RunScvTwoChannel)                                   \
    F(Dnpv, RunDnpv)                                                                        \
    T(Swv, SelectSwv) L(RunSwv) L(RunSwvTwoChannel)                                         \
    F(Acv, RunAcv) F(SecondHarmonicAcv, RunAcv)                                             \
    F(FtAcv, RunFtacv)                                                                      \
    F(Hmv, RunHmv) L(RunLvdtDirect)                                                         \
    F(Sampling, RunSmpl) L(PreviewSmplWaveform)

#define QEL_GALVANOSTATIC_RUN_LOOPS(T, F, L)                                                \
    T(Cp, SelectCp) L(RunCp) L(RunCpTwoChannel)                                             \
    F(Gitt, RunGitt)                                                                        \
    F(Pitt, RunPitt)                                                                        \
    F(CpCurrentRamp, RunCpcr)                                                               \
    F(MultiCurrentStep, RunIstep)                                                           \
    F(Psa, RunPsa)

#define QEL_PULSE_CYCLE_RUN_LOOPS(T, F, L)                                                  \
    L(RunDpaTwoChannel)                                                                     \
    T(Tpa, SelectTpa) L(RunTpa) L(RunTpaTwoChannel)                                         \
    T(Ddpa, SelectDdpa) L(RunDdpa)                                                          \
    F(Ipad, RunIpad)

QEL_DECLARE_RUN_LOOPS(QEL_TIME_BASE_RUN_LOOPS)
QEL_DECLARE_RUN_LOOPS(QEL_VOLTAMMETRY_RUN_LOOPS)
QEL_DECLARE_RUN_LOOPS(QEL_GALVANOSTATIC_RUN_LOOPS)
QEL_DECLARE_RUN_LOOPS(QEL_PULSE_CYCLE_RUN_LOOPS)

// The range of a current: its index into word 187 and the current scaled to that range
// (0, word 187 untouched, above what the ranges carry).
float SelectGalvanostatRange(CEcRun& r, float current);
