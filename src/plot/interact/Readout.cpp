// The read-out table: one row per text, first match wins. Every format is a constant of this
// table; nothing from the data reaches a format string.
#include "app/DisplayFields.h"
#include "plot/interact/Readout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "plot/EcView.h"
#include "results/PerArea.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

// The read-out kinds of the catalogue rows, by the techniques that have them.
namespace T {
using R = ReadoutKind;
constexpr R Cv = R::Cv, Lsv = R::Lsv, Tafel = R::Tafel, Ca = R::Chronoamperometry,
            Cc = R::Chronocoulometry, Be = R::BulkElectrolysis, Impedance = R::ImpedanceFrequency,
            ImpedanceTime = R::ImpedanceTime, ImpedancePotential = R::ImpedancePotential,
            Ocpt = R::OpenCircuit, Other = R::Other;
// The techniques the gate keeps out of this build.
constexpr R Acv = R::Acv, It = R::AmperometricIt, Cp = R::Cp, TimeI = R::TimeCurrent, Tpa = R::Tpa,
            TimeE = R::PotentialTime, FineTimeI = R::FineTimeCurrent, Pac = R::ProbeApproach,
            Psc = R::ProbeScan, Ssf = R::SweepStep, Step = R::MultiStep, Qcm = R::Qcm,
            Istep = R::MultiCurrentStep, Ecn = R::Noise, Sisecm = R::SurfaceInterrogation,
            Lvdt = R::Lvdt, Pitt = R::Pitt;
}  // namespace T

enum class When {
    Always,
    NoVoltageNoSignal,  // neither an auxiliary voltage nor a QCM signal
    AuxCurrent,
    AuxVoltage,
    AuxSignal,
    NoAux,              // no auxiliary channel at all
    Big,                // X or Y at least 100000
    YHigh,              // Y at least 5.2 (a logarithm)
    PlotMode3,
    Overlaid,           // plot mode 1: further files over the data set, in its frame
    SignalNotPlotMode3,
    CursorLock,         // snapped to a point under the cursor lock
    SetupQcm,
    FineSampling,       // a sample interval below a millisecond: the time in exponent form
    NoIncrE,            // a pulse amperometry held at its potentials (no increment)
    SweepKind,          // the sweep-step display of a sweep segment (even kinds), or all
    StepKind,           // ... of a step segment (odd kinds)
    Data2Voltage,       // the second Data list shows the auxiliary voltage
    SubstrateSteps,     // the surface interrogation's first run made steps
    ProbeSteps,         // ... its second run
};

// The values a text takes, in order. E3 is the view's exponent form with three decimals,
// P10 ten to the power of the value.
// A Nyquist plot draws -Z'' upward; its texts name Z'', as the live run's line does, so they
// take the value turned back (Neg).
enum class Args { X_E3Y, X_Y, E3X_E3Y, E3Y_E3X, E3X_Y, X_P10X_Y_P10Y, X_P10X_Y, X_Y_P10Y, F_E3Y_E3X, X_NegY, F_NegE3Y_E3X };

constexpr int kAny = -1;
constexpr const char* kNone = nullptr;  // no text: the read-out is erased

// A row matches the read-out kind, the plot kind and the panel (kAny: any), both conditions,
// and the technique's mode word where it has one (the probe's or the noise measurement's).
struct Row {
    ReadoutKind readout;
    int kind, panel;
    When when;
    const char* format;
    Args args;
    When also = When::Always;
    int mode = kAny;
};

// clang-format off
constexpr Row kRows[] = {
    // Cyclic voltammetry (kind: the Data list selection of the channel display).
    {T::Cv,          kAny, kAny, When::NoVoltageNoSignal,  "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Cv,          kAny, kAny, When::AuxCurrent,         "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Cv,          0,    kAny, When::AuxSignal,          "E=%.4fV  i=%.3eA  ",               Args::X_Y},
    {T::Cv,          1,    kAny, When::AuxSignal,          "E=%.4fV  Q=%.3eC  ",               Args::X_Y},
    {T::Cv,          2,    kAny, When::AuxSignal,          "E=%.4fV  dF=%.2fHz  ",             Args::X_Y},
    {T::Cv,          3,    kAny, When::AuxSignal,          "E=%.4fV  dM=%.3eg  ",              Args::X_Y},
    {T::Cv,          8,    kAny, When::AuxSignal,          "E=%.4fV  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Cv,          kAny, kAny, When::AuxVoltage,         "E=%.4fV  V=%.4fV  ",               Args::X_Y},
    // Linear sweep voltammetry: the voltage text wins over the signal.
    {T::Lsv,         kAny, kAny, When::AuxCurrent,         "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Lsv,         kAny, kAny, When::AuxVoltage,         "E=%.4fV  V=%.4fV  ",               Args::X_Y},
    {T::Lsv,         0,    kAny, When::AuxSignal,          "E=%.4fV  i=%.3eA  ",               Args::X_Y},
    {T::Lsv,         1,    kAny, When::AuxSignal,          "E=%.4fV  Q=%.3eC  ",               Args::X_Y},
    {T::Lsv,         2,    kAny, When::AuxSignal,          "E=%.4fV  dF=%.2fHz  ",             Args::X_Y},
    {T::Lsv,         3,    kAny, When::AuxSignal,          "E=%.4fV  dM=%.3eg  ",              Args::X_Y},
    {T::Lsv,         8,    kAny, When::AuxSignal,          "E=%.4fV  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Lsv,         3,    kAny, When::NoAux,              "E=%.4fV  P=%.4eW  ",               Args::X_Y},
    {T::Lsv,         kAny, kAny, When::NoAux,              "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Cv,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    {T::Lsv,         kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Tafel plot.
    {T::Tafel,       0,    kAny, When::Always,             "E=%.4fV  log(i/A)=%.4f  ",         Args::X_Y},
    {T::Tafel,       1,    kAny, When::Always,             "log(i/A)=%.4f  E=%.4fV  ",         Args::X_Y},
    {T::Tafel,       2,    kAny, When::Always,             "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Tafel,       kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Chronoamperometry.
    {T::Ca,          0,    kAny, When::Always,             "t=%ss  i=%sA  ",                   Args::E3X_E3Y},
    {T::Ca,          1,    kAny, When::Always,             "x=%s  i=%sA  ",                    Args::E3X_E3Y},
    {T::Ca,          2,    kAny, When::AuxSignal,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Ca,          2,    kAny, When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y},
    {T::Ca,          3,    1,    When::PlotMode3,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Ca,          3,    2,    When::PlotMode3,          "t=%.2fs  V=%.1fV  ",               Args::X_Y},
    {T::Ca,          3,    kAny, When::SignalNotPlotMode3, "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::Ca,          4,    1,    When::PlotMode3,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Ca,          4,    2,    When::PlotMode3,          "t=%.2fs  dF=%.1fHz  ",             Args::X_Y},
    {T::Ca,          5,    1,    When::PlotMode3,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Ca,          5,    2,    When::PlotMode3,          "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::Ca,          6,    kAny, When::Always,             "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Ca,          7,    1,    When::PlotMode3,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Ca,          7,    2,    When::PlotMode3,          "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Ca,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Chronocoulometry.
    {T::Cc,          0,    kAny, When::Always,             "t=%ss  Q=%sC  ",                   Args::E3X_E3Y},
    {T::Cc,          1,    kAny, When::Always,             "x=%s  Q=%sC  ",                    Args::E3X_E3Y},
    {T::Cc,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Bulk electrolysis with coulometry.
    {T::Be,          0,    kAny, When::Always,             "t=%.2fs  Q=%sC  ",                 Args::X_E3Y},
    {T::Be,          1,    kAny, When::Always,             "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Be,          2,    kAny, When::Always,             "t=%.2fs  log i/A=%.4f  ",          Args::X_Y},
    {T::Be,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // A.C. impedance.
    {T::Impedance,   14,   kAny, When::Always,             kNone,                              Args::X_Y},
    {T::Impedance,   0,    kAny, When::CursorLock,         "Freq=%.3eHz  Z\"=%s Ohm  Z'=%s Ohm  ", Args::F_NegE3Y_E3X},
    {T::Impedance,   0,    kAny, When::Big,                "Z'=%.3e Ohm  Z\"=%.3e Ohm  ",      Args::X_NegY},
    {T::Impedance,   0,    kAny, When::Always,             "Z'=%.2f Ohm  Z\"=%.2f Ohm  ",      Args::X_NegY},
    {T::Impedance,   1,    1,    When::YHigh,              "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.4eOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   1,    1,    When::Always,             "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.2fOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   1,    2,    When::Always,             "Log Freq=%.3f, %.2eHz, Phase=%.1f deg   ",          Args::X_P10X_Y},
    // An overlay draws the Bode form's log |Z| alone, in one frame.
    {T::Impedance,   1,    0,    When::Overlaid,           "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.4eOhm   ", Args::X_P10X_Y_P10Y, When::YHigh},
    {T::Impedance,   1,    0,    When::Overlaid,           "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.2fOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   1,    kAny, When::Always,             kNone,                              Args::X_Y},
    {T::Impedance,   2,    kAny, When::YHigh,              "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.4eOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   2,    kAny, When::Always,             "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.2fOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   3,    kAny, When::Always,             "Log Freq=%.3f, %.2eHz, Phase=%.1f deg   ",          Args::X_P10X_Y},
    {T::Impedance,   5,    kAny, When::Always,             "Log Freq=%.3f, %.2eHz, Log Z=%.1f  %.3fOhm    ",    Args::X_P10X_Y_P10Y},
    {T::Impedance,   6,    kAny, When::Always,             "Log Freq=%.3f, %.2eHz, Log Y=%.1f  %.3f Mho    ",   Args::X_P10X_Y_P10Y},
    // The forms of one quantity against another: each named, and in the unit, as its axes are.
    {T::Impedance,   7,    kAny, When::Always,             "Y'=%s  Y\"=%s  ",                  Args::E3X_E3Y},
    {T::Impedance,   8,    kAny, When::Always,             "1/Sqrt(w)=%s  Z=%s Ohm  ",         Args::E3X_E3Y},
    {T::Impedance,   9,    kAny, When::Always,             "wZ\"=%s  Z'=%s Ohm  ",             Args::E3X_E3Y},
    {T::Impedance,   10,   kAny, When::Always,             "Z\"/w=%s  Z'=%s Ohm  ",            Args::E3X_E3Y},
    {T::Impedance,   11,   kAny, When::Always,             "Sqrt(w)=%s  cot(Phase)=%s  ",      Args::E3X_E3Y},
    {T::Impedance,   12,   kAny, When::Always,             "1/wZ'=%s  -1/wZ\"=%s  ",           Args::E3X_E3Y},
    {T::Impedance,   13,   kAny, When::Always,             "Y'/w=%s  Y\"/w=%s  ",              Args::E3X_E3Y},
    {T::Impedance,   kAny, kAny, When::Always,             "x=%s  y=%s  ",                     Args::E3X_E3Y},
    // Impedance - time and impedance - potential.
    {T::ImpedanceTime,0,    kAny, When::YHigh,              "t=%.0fs  y=%.3f or %.4eOhm   ",    Args::X_Y_P10Y},
    {T::ImpedanceTime,6,    kAny, When::YHigh,              "t=%.0fs  y=%.3f or %.4eOhm   ",    Args::X_Y_P10Y},
    {T::ImpedanceTime,0,    kAny, When::Always,             "t=%.0fs  y=%.3f or %.2fOhm   ",    Args::X_Y_P10Y},
    {T::ImpedanceTime,6,    kAny, When::Always,             "t=%.0fs  y=%.3f or %.2fOhm   ",    Args::X_Y_P10Y},
    {T::ImpedanceTime,7,    kAny, When::Always,             "t=%.0fs  y=%.3f or %.3f Mho   ",   Args::X_Y_P10Y},
    {T::ImpedanceTime,12,   kAny, When::Always,             "t=%.0fs  y=%.3f or %.3f Mho   ",   Args::X_Y_P10Y},
    {T::ImpedanceTime,kAny, kAny, When::Always,             "t=%.0fs  y=%s  ",                  Args::X_E3Y},
    {T::ImpedancePotential,0,    kAny, When::YHigh,              "E=%.4fV  y=%.3f or %.4eOhm   ",    Args::X_Y_P10Y},
    {T::ImpedancePotential,6,    kAny, When::YHigh,              "E=%.4fV  y=%.3f or %.4eOhm   ",    Args::X_Y_P10Y},
    {T::ImpedancePotential,0,    kAny, When::Always,             "E=%.4fV  y=%.3f or %.2fOhm   ",    Args::X_Y_P10Y},
    {T::ImpedancePotential,6,    kAny, When::Always,             "E=%.4fV  y=%.3f or %.2fOhm   ",    Args::X_Y_P10Y},
    {T::ImpedancePotential,7,    kAny, When::Always,             "E=%.4fV  y=%.3f or %.3f Mho   ",   Args::X_Y_P10Y},
    {T::ImpedancePotential,12,   kAny, When::Always,             "E=%.4fV  y=%.3f or %.3f Mho   ",   Args::X_Y_P10Y},
    {T::ImpedancePotential,kAny, kAny, When::Always,             "E=%.4fV  y=%s  ",                  Args::X_E3Y},
    // Open circuit potential - time.
    {T::Ocpt,        0,    kAny, When::Always,             "t=%ss  E=%.4fV  ",                 Args::E3X_Y},
    {T::Ocpt,        1,    kAny, When::Always,             "dE/dt=%s  t=%ss  ",                Args::E3Y_E3X},
    {T::Ocpt,        2,    kAny, When::Always,             "E=%.4fV  dt/dE=%s  ",              Args::X_E3Y},
    {T::Ocpt,        3,    kAny, When::Always,             "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Ocpt,        4,    kAny, When::Always,             "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::Ocpt,        7,    kAny, When::SetupQcm,           "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Ocpt,        kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Potentiometric stripping: the table of open circuit potential - time (above).
    //
    // The techniques the gate keeps out of this build, by their Data list rows.
    // A.C. voltammetry.
    {T::Acv,         0,    kAny, When::Always,             "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Acv,         1,    kAny, When::Always,             "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Acv,         2,    kAny, When::Always,             "E=%.4fV  Phase=%.1f Degree  ",     Args::X_Y},
    {T::Acv,         3,    kAny, When::Always,             "E=%.4fV  Cap=%sF  ",               Args::X_E3Y},
    {T::Acv,         4,    kAny, When::Always,             "E=%.4fV  R=%sOhm  ",               Args::X_E3Y},
    {T::Acv,         5,    kAny, When::AuxSignal,          "E=%.4fV  dF=%.2fHz  ",             Args::X_Y},
    {T::Acv,         6,    kAny, When::AuxSignal,          "E=%.4fV  dR=%.2f Ohm  ",           Args::X_Y},
    {T::Acv,         7,    1,    When::PlotMode3,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y, When::AuxSignal},
    {T::Acv,         7,    2,    When::PlotMode3,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y,   When::AuxSignal},
    {T::Acv,         kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Amperometric i-t curve: the voltage rows, the QCM rows, the second current, the plain rows.
    {T::It,          0,    kAny, When::AuxVoltage,         "t=%.5es  i=%sA  ",                 Args::X_E3Y, When::FineSampling},
    {T::It,          0,    kAny, When::AuxVoltage,         "t=%.3fs  i=%sA  ",                 Args::X_E3Y},
    {T::It,          1,    kAny, When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y},
    {T::It,          2,    1,    When::AuxVoltage,         "t=%.2fs  i=%sA  ",                 Args::X_E3Y, When::PlotMode3},
    {T::It,          2,    2,    When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y,   When::PlotMode3},
    {T::It,          kAny, kAny, When::AuxVoltage,         kNone,                              Args::X_Y},
    {T::It,          0,    kAny, When::AuxSignal,          "t=%.5es  i=%sA  ",                 Args::X_E3Y, When::FineSampling},
    {T::It,          0,    kAny, When::AuxSignal,          "t=%.3fs  i=%sA  ",                 Args::X_E3Y},
    {T::It,          1,    kAny, When::AuxSignal,          "t=%.2fs  Q=%.3eC  ",               Args::X_Y},
    {T::It,          2,    kAny, When::AuxSignal,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::It,          3,    kAny, When::AuxSignal,          "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::It,          4,    1,    When::AuxSignal,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y, When::PlotMode3},
    {T::It,          4,    2,    When::AuxSignal,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y,   When::PlotMode3},
    {T::It,          5,    1,    When::AuxSignal,          "t=%.2fs  Q=%.3eC  ",               Args::X_Y,   When::PlotMode3},
    {T::It,          5,    2,    When::AuxSignal,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y,   When::PlotMode3},
    {T::It,          6,    1,    When::AuxSignal,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y, When::PlotMode3},
    {T::It,          6,    2,    When::AuxSignal,          "t=%.2fs  dM=%.3eg  ",              Args::X_Y,   When::PlotMode3},
    {T::It,          7,    1,    When::AuxSignal,          "t=%.2fs  Q=%.3eC  ",               Args::X_Y,   When::PlotMode3},
    {T::It,          7,    2,    When::AuxSignal,          "t=%.2fs  dM=%.3eg  ",              Args::X_Y,   When::PlotMode3},
    {T::It,          8,    kAny, When::AuxSignal,          "t=%.2fs  dR=%.2f Ohm  ",           Args::X_Y},
    {T::It,          9,    1,    When::AuxSignal,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y,   When::PlotMode3},
    {T::It,          9,    2,    When::AuxSignal,          "t=%.2fs  dR=%.2f Ohm  ",           Args::X_Y,   When::PlotMode3},
    {T::It,          kAny, kAny, When::AuxSignal,          kNone,                              Args::X_Y},
    {T::It,          kAny, kAny, When::AuxCurrent,         "t=%.5es  i=%sA  ",                 Args::X_E3Y, When::FineSampling},
    {T::It,          kAny, kAny, When::AuxCurrent,         "t=%.3fs  i=%sA  ",                 Args::X_E3Y},
    {T::It,          0,    kAny, When::Always,             "t=%.5es  i=%sA  ",                 Args::X_E3Y, When::FineSampling},
    {T::It,          0,    kAny, When::Always,             "t=%.3fs  i=%sA  ",                 Args::X_E3Y},
    {T::It,          1,    kAny, When::Always,             "t=%.2fs  Q=%sC  ",                 Args::X_E3Y},
    {T::It,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Chronopotentiometry: six potential rows, then the second signal's rows.
    {T::Cp,          0,    kAny, When::Always,             "t=%ss  E=%.4fV  ",                 Args::E3X_Y},
    {T::Cp,          1,    kAny, When::Always,             "t=%ss  dE/dt=%.5fV/s  ",           Args::E3X_Y},
    {T::Cp,          2,    kAny, When::Always,             "E=%.5fV  dt/dE=%.3fs/V  ",         Args::X_Y},
    {T::Cp,          3,    kAny, When::Always,             "Capacity=%smAh  E=%.4fV  ",        Args::E3X_Y},
    {T::Cp,          4,    kAny, When::Always,             "Capacity=%smAh  E=%.4fV  ",        Args::E3X_Y},
    {T::Cp,          5,    kAny, When::Always,             "t=%.2fs  E=%.4fV  ",               Args::X_Y},
    {T::Cp,          6,    kAny, When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y},
    {T::Cp,          7,    1,    When::AuxVoltage,         "t=%.2fs  E=%.4fV  ",               Args::X_Y,   When::PlotMode3},
    {T::Cp,          7,    2,    When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y,   When::PlotMode3},
    {T::Cp,          6,    kAny, When::AuxSignal,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Cp,          7,    kAny, When::AuxSignal,          "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::Cp,          8,    1,    When::AuxSignal,          "t=%.2fs  E=%.4fV  ",               Args::X_Y,   When::PlotMode3},
    {T::Cp,          8,    2,    When::AuxSignal,          "t=%.2fs  dF=%.4fHz  ",             Args::X_Y,   When::PlotMode3},
    {T::Cp,          9,    1,    When::AuxSignal,          "t=%.2fs  E=%.4fV  ",               Args::X_Y,   When::PlotMode3},
    {T::Cp,          9,    2,    When::AuxSignal,          "t=%.2fs  dM=%.3eg  ",              Args::X_Y,   When::PlotMode3},
    {T::Cp,          10,   kAny, When::AuxSignal,          "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Cp,          11,   1,    When::AuxSignal,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y,   When::PlotMode3},
    {T::Cp,          11,   2,    When::AuxSignal,          "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y,   When::PlotMode3},
    // The recorded current (a second current's rows 6 and 7 are kept as kinds 10 and 11).
    {T::Cp,          6,    kAny, When::Always,             "t=%.2fs  i=%.3eA  ",               Args::X_Y},
    {T::Cp,          10,   kAny, When::AuxCurrent,         "t=%.2fs  i=%.3eA  ",               Args::X_Y},
    {T::Cp,          11,   1,    When::AuxCurrent,         "t=%.2fs  E=%.4fV  ",               Args::X_Y,   When::PlotMode3},
    {T::Cp,          11,   2,    When::AuxCurrent,         "t=%.2fs  i=%.3eA  ",               Args::X_Y,   When::PlotMode3},
    {T::Cp,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Current or potential against time alone.
    {T::TimeI,       kAny, kAny, When::Always,             "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Tpa,         kAny, kAny, When::NoIncrE,            "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Tpa,         kAny, kAny, When::Always,             "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::TimeE,       kAny, kAny, When::Always,             "t=%ss  E=%.4fV  ",                 Args::E3X_Y},
    {T::FineTimeI,   kAny, kAny, When::FineSampling,       "t=%.5es  i=%sA  ",                 Args::X_E3Y},
    {T::FineTimeI,   kAny, kAny, When::Always,             "t=%.3fs  i=%sA  ",                 Args::X_E3Y},
    // Probe approach and probe scan curves (the scan by its probe mode).
    {T::Pac,         kAny, kAny, When::Always,             "d=%.4fum  i=%sA  ",                Args::X_E3Y},
    {T::Psc,         kAny, kAny, When::Always,             "dist=%.4fum  y=%s  ",              Args::X_E3Y, When::Always, 3},
    {T::Psc,         0,    kAny, When::Always,             "dist=%.4fum  Height=%sum  ",       Args::X_E3Y, When::Always, 4},
    {T::Psc,         kAny, kAny, When::Always,             "dist=%.4fum  i=%sA  ",             Args::X_E3Y, When::Always, 4},
    {T::Psc,         kAny, kAny, When::Always,             "dist=%.4fum  E=%sV  ",             Args::X_E3Y, When::Always, 1},
    {T::Psc,         kAny, kAny, When::Always,             "dist=%.4fum  Height=%sum  ",       Args::X_E3Y, When::Always, 2},
    {T::Psc,         kAny, kAny, When::Always,             "dist=%.4fum  i=%sA  ",             Args::X_E3Y},
    // Sweep-step functions: a sweep against potential, a step against time; the current or,
    // chosen in the second Data list, the auxiliary voltage.
    {T::Ssf,         kAny, kAny, When::SweepKind,          "E=%.4fV  V=%sV  ",                 Args::X_E3Y, When::Data2Voltage},
    {T::Ssf,         kAny, kAny, When::StepKind,           "t=%ss  V=%sV  ",                   Args::E3X_E3Y, When::Data2Voltage},
    {T::Ssf,         kAny, kAny, When::SweepKind,          "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Ssf,         kAny, kAny, When::StepKind,           "t=%ss  i=%sA  ",                   Args::E3X_E3Y},
    // Multi-potential steps.
    {T::Step,        1,    kAny, When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y},
    {T::Step,        2,    1,    When::AuxVoltage,         "t=%.2fs  i=%sA  ",                 Args::X_E3Y, When::PlotMode3},
    {T::Step,        2,    2,    When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y,   When::PlotMode3},
    {T::Step,        2,    kAny, When::AuxVoltage,         kNone,                              Args::X_Y},
    {T::Step,        kAny, kAny, When::FineSampling,       "t=%.3es  i=%sA  ",                 Args::X_E3Y},
    {T::Step,        kAny, kAny, When::Always,             "t=%.3fs  i=%sA  ",                 Args::X_E3Y},
    // Quartz crystal microbalance.
    {T::Qcm,         0,    kAny, When::Always,             "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Qcm,         1,    kAny, When::Always,             "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::Qcm,         2,    kAny, When::Always,             "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Qcm,         3,    1,    When::PlotMode3,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Qcm,         3,    2,    When::PlotMode3,          "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Qcm,         kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Multi-current steps.
    {T::Istep,       0,    kAny, When::Always,             "t=%ss  E=%.4fV  ",                 Args::E3X_Y},
    {T::Istep,       1,    kAny, When::Always,             "t=%ss  dE/dt =%.3fV/s  ",          Args::E3X_Y},
    {T::Istep,       2,    kAny, When::Always,             "E=%.4fV  dE/dt=%.1fs/V    ",       Args::X_Y},
    {T::Istep,       3,    kAny, When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y},
    {T::Istep,       4,    1,    When::AuxVoltage,         "t=%ss  E=%.4fV  ",                 Args::E3X_Y, When::PlotMode3},
    {T::Istep,       4,    2,    When::AuxVoltage,         "t=%ss  V=%.4fV  ",                 Args::E3X_Y, When::PlotMode3},
    {T::Istep,       kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Electrochemical noise, by its measurement mode: current, potential or both.
    {T::Ecn,         0,    kAny, When::Always,             "t=%.2fs  i=%sA  ",                 Args::X_E3Y, When::Always, 0},
    {T::Ecn,         1,    kAny, When::Always,             "log Freq=%.2f  Log i=%s  ",        Args::X_E3Y, When::Always, 0},
    {T::Ecn,         0,    kAny, When::Always,             "t=%.2fs  E=%sV  ",                 Args::X_E3Y, When::Always, 1},
    {T::Ecn,         1,    kAny, When::Always,             "log Freq=%.2f  Log E=%s  ",        Args::X_E3Y, When::Always, 1},
    {T::Ecn,         0,    kAny, When::Always,             "t=%.2fs  i=%sA  ",                 Args::X_E3Y, When::Always, 2},
    {T::Ecn,         1,    kAny, When::Always,             "t=%.2fs  E=%sV  ",                 Args::X_E3Y, When::Always, 2},
    {T::Ecn,         2,    1,    When::PlotMode3,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y, When::Always, 2},
    {T::Ecn,         2,    2,    When::PlotMode3,          "t=%.2fs  E=%sV  ",                 Args::X_E3Y, When::Always, 2},
    {T::Ecn,         3,    kAny, When::Always,             "log Freq=%.2f  Log i=%s  ",        Args::X_E3Y, When::Always, 2},
    {T::Ecn,         4,    kAny, When::Always,             "log Freq=%.2f  Log E=%s  ",        Args::X_E3Y, When::Always, 2},
    {T::Ecn,         5,    kAny, When::Always,             "log Freq=%.2f  Log Z=%s  ",        Args::X_E3Y, When::Always, 2},
    {T::Ecn,         kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Surface interrogation: each run a sweep (potential) or steps (time).
    {T::Sisecm,      0,    kAny, When::SubstrateSteps,     "t=%.3fs  i=%sA  ",                 Args::X_E3Y},
    {T::Sisecm,      1,    kAny, When::ProbeSteps,         "t=%.3fs  i=%sA  ",                 Args::X_E3Y},
    {T::Sisecm,      kAny, kAny, When::Always,             "E=%.3fV  i=%sA  ",                 Args::X_E3Y},
    // Displacement transducer.
    {T::Lvdt,        0,    kAny, When::Always,             "Time=%.1fs  Distance=%.2fum  ",    Args::X_Y},
    {T::Lvdt,        1,    kAny, When::Always,             "Time=%.1fs  Voltage=%.6fV  ",      Args::X_Y},
    {T::Lvdt,        kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Potentiostatic intermittent titration.
    {T::Pitt,        0,    kAny, When::Always,             "t=%.1fs  i=%sA  ",                 Args::X_E3Y},
    {T::Pitt,        1,    kAny, When::Always,             "t=%.2fs  E=%.4fV  ",               Args::X_Y},
    {T::Pitt,        2,    1,    When::PlotMode3,          "t=%.1fs  i=%sA  ",                 Args::X_E3Y},
    {T::Pitt,        2,    2,    When::PlotMode3,          "t=%.2fs  E=%.4fV  ",               Args::X_Y},
    {T::Pitt,        3,    kAny, When::Always,             "t=%.2fs  Log i/A =%.1f   ",        Args::X_Y},
    {T::Pitt,        kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Every other technique.
    {T::Other,       kAny, kAny, When::Always,           "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
};
// clang-format on

constexpr const char* kXYText = "X=%s  Y=%s  ";

bool Holds(When w, const CEcDoc& doc, const ReadoutPoint& p, int kind) {
    const DocPlotState& plot = PlotStateOf(doc);
    const EcParamBlock& d = DataSetOf(doc).m_data;
    switch (w) {
    case When::Always: return true;
    case When::NoVoltageNoSignal: return !Disp::AuxSignalRecording(d) && !Disp::QcmFlag(d);
    case When::AuxCurrent: return Disp::SecondChannel(d) != 0;
    case When::AuxVoltage: return Disp::AuxSignalRecording(d) != 0;
    case When::AuxSignal: return Disp::QcmFlag(d) != 0;
    case When::NoAux:
        return !Disp::SecondChannel(d) && !Disp::AuxSignalRecording(d) && !Disp::QcmFlag(d);
    case When::Big: return p.x >= 100000 || p.y >= 100000;
    case When::YHigh: return p.y >= 5.2f;
    case When::PlotMode3: return plot.m_nDisplayMode == 3;
    case When::Overlaid: return plot.m_nDisplayMode == 1;
    case When::SignalNotPlotMode3: return plot.m_nDisplayMode != 3 && Disp::QcmFlag(d);
    case When::CursorLock:
        return GraphPrefs().cursorLock && p.snapped && std::isfinite(p.frequency);
    case When::SetupQcm: return Disp::QcmFlag(DataSetOf(doc).m_setup) != 0;
    case When::FineSampling: return d.SampleInterval < 0.001f;
    case When::NoIncrE: return d.IncrE == 0;
    case When::SweepKind: return kind % 2 == 0;
    case When::StepKind: return kind % 2 != 0;
    case When::Data2Voltage:
        return Disp::AuxSignalRecording(d) && plot.m_graphView.dataSelect2 == 1;
    case When::SubstrateSteps: return d.ScanDirection != 0;
    case When::ProbeSteps: return Disp::DataChoice(d) != 0;
    }
    return false;
}

// The word that picks a technique's forms beside its plot kind: the probe's mode for the probe
// scan, the measurement mode for the noise; -1 where there is none.
int ModeWord(ReadoutKind readout, const EcParamBlock& d) {
    if (readout == ReadoutKind::ProbeScan) return Disp::ProbeMode(d);
    if (readout == ReadoutKind::Noise) return Disp::MeasurementMode(d);
    return -1;
}

// The units of a read-out whose currents (charges of chronocoulometry, powers of the LSV
// power form) the derivation divided by the electrode area: the text around the value and
// the unit, which the curve's area makes per cm^2 (bracketed inside a logarithm's quotient).
struct AreaUnit {
    const char* before;
    const char* unit;
    const char* after;
    bool bracketed = false;
};
// clang-format off
constexpr AreaUnit kAreaUnits[] = {
    {"i=%s",      "A", " "},
    {"i=%.3e",    "A", " "},
    {"P=%.4e",    "W", " "},
    {"log(i/",    "A", ")", true},
};
constexpr AreaUnit kChargeAreaUnits[] = {
    {"Q=%s",      "C", " "},
};
// The frequency of the point the cursor lock snapped to, in a form whose axes give none.
constexpr const char* kSnappedFrequency = "Freq=%.3eHz  ";
// clang-format on

std::string PerAreaFormat(const char* format, ReadoutKind readout, const AreaShown& area) {
    std::string f = format;
    auto swap = [&](const AreaUnit& u) {
        const std::string plain = std::string(u.before) + u.unit + u.after;
        const std::string unit = area.SignalUnit(u.unit);
        const size_t at = f.find(plain);
        if (at == std::string::npos) return;
        f.replace(at, plain.size(), u.before + (u.bracketed ? "(" + unit + ")" : unit) + u.after);
    };
    for (const AreaUnit& u : kAreaUnits) swap(u);
    // A sweep's charge is summed from the stored current; a chronocoulometry charge is divided.
    if (readout == ReadoutKind::Chronocoulometry)
        for (const AreaUnit& u : kChargeAreaUnits) swap(u);
    return f;
}

// The measured quantities a read-out's Y value names by its label, in the unit the table
// writes them in.
struct Measured {
    const char* label;
    const char* name;
    const char* base;
};
constexpr Measured kMeasured[] = {
    {"E", "Potential", "V"},
    {"i", "Current", "A"},
    {"Q", "Charge", "C"},
};
// The labels of the X values against which the Y value is the measured signal (a Tafel form
// that puts log(i) on X has the potential on Y).
constexpr const char* kAgainst[] = {"t", "x", "E", "Capacity", "d", "dist"};

// One value of a format: its label (before "="), its conversion and its unit (up to the next
// space), as offsets into the format.
struct Slot {
    std::string label, conversion, unit;
    size_t conversionAt = 0, unitEnd = 0;
};
std::vector<Slot> SlotsOf(const std::string& f) {
    std::vector<Slot> slots;
    for (size_t at = f.find('%'); at != std::string::npos; at = f.find('%', at + 1)) {
        Slot s;
        s.conversionAt = at;
        size_t end = at + 1;
        while (end < f.size() && !std::isalpha(static_cast<unsigned char>(f[end]))) ++end;
        if (end >= f.size()) break;
        s.conversion = f.substr(at, end + 1 - at);
        s.unitEnd = f.find(' ', end + 1);
        if (s.unitEnd == std::string::npos) s.unitEnd = f.size();
        s.unit = f.substr(end + 1, s.unitEnd - end - 1);
        if (at > 0 && f[at - 1] == '=') {
            const size_t space = f.rfind(' ', at - 1);
            const size_t from = space == std::string::npos ? 0 : space + 1;
            s.label = f.substr(from, at - 1 - from);
        }
        slots.push_back(s);
        at = end;
    }
    return slots;
}

// The unit of the measured signal as the curve shows it: per area (an impedance times the
// area), and processed by the DataProc commands, as the plot's title and the listing give it
// (results/PerArea). The one rule for every read-out: a Y value that names a measured
// quantity (a potential, a current, a charge) against time or potential reads, once the data
// are processed, in the processed quantity's unit over the technique's step (time where the
// technique names none: its points are taken in time).
std::string ShownFormat(const char* format, ReadoutKind readout, Args args, const EcParamBlock& d,
                        const AreaShown& area) {
    std::string f = format;
    const std::vector<Slot> slots = SlotsOf(f);
    // Where the Y and X values stand (a form that reads Y first, one that names the frequency
    // first).
    const bool yFirst = args == Args::E3Y_E3X;
    const bool frequency = args == Args::F_E3Y_E3X || args == Args::F_NegE3Y_E3X;
    const size_t yAt = yFirst ? 0 : 1, xAt = yFirst ? 1 : frequency ? 2 : 0;
    const bool perArea = area.SignalPerArea();
    bool processed = false;
    if (yAt < slots.size() && xAt < slots.size()) {
        const Slot& y = slots[yAt];
        const Slot& x = slots[xAt];
        const bool against = std::any_of(std::begin(kAgainst), std::end(kAgainst),
                                         [&](const char* l) { return x.label == l; });
        for (const Measured& m : kMeasured) {
            if (y.label != m.label || y.unit != m.base || !against || x.label == y.label) continue;
            const char* listed = TechniqueCatalogue::Row(d.TechniqueId).listStepUnit;
            const std::string step = listed && *listed ? listed : "s";
            // A current is divided by the area wherever it is read; a charge only where the
            // record's charge is (chronocoulometry; a sweep's is summed from the current).
            const bool divided = perArea && (std::string(m.base) == "A" ||
                                             (std::string(m.base) == "C" &&
                                              readout == ReadoutKind::Chronocoulometry));
            const QuantityName q = QuantityOf(m.name, m.base, step, ChainOf(d), divided);
            if (!q.processed) break;
            // The value's own unit is whole: the area rule reads only the rest.
            std::string before = f.substr(0, y.conversionAt), after = f.substr(y.unitEnd);
            if (perArea) {
                before = PerAreaFormat(before.c_str(), readout, area);
                after = PerAreaFormat(after.c_str(), readout, area);
            }
            f = before + (y.conversion == "%s" ? "%s" : "%.3e") + q.unit + after;
            processed = true;
            break;
        }
    }
    if (perArea && !processed) f = PerAreaFormat(f.c_str(), readout, area);
    if (area.op == AreaShown::Op::Multiply) {
        const std::string ohm = area.Unit("ohm");
        for (size_t at = f.find("Ohm"); at != std::string::npos; at = f.find("Ohm", at + ohm.size()))
            f.replace(at, 3, ohm);
    }
    return f;
}

}  // namespace

std::string ReadoutText(CEcView& view, const CEcDoc& doc, const ReadoutPoint& p) {
    const DocPlotState& plot = PlotStateOf(doc);
    const EcParamBlock& d = DataSetOf(doc).m_data;
    const double x = p.x, y = p.y, px = std::pow(10.0, x), py = std::pow(10.0, y);
    const std::string ex = view.FormatExponent(p.x, 3), ey = view.FormatExponent(p.y, 3);
    // A spectrum shown as it stands (the raw display) has no technique's quantities.
    if (Disp::SpectrumDisplay(DataSetOf(doc).m_data) || plot.m_bXYPlot || plot.m_bPeakParamPlot ||
        plot.m_bSemilogPlot)
        return Format(kXYText, ex.c_str(), ey.c_str());
    const ReadoutKind readout = TechniqueCatalogue::Row(d.TechniqueId).readout;
    // The unit is the picked curve's: a further file shows its values by its own area, and
    // as its own processing left them.
    const EcParamBlock& curve = p.curve ? *p.curve : d;
    const AreaShown area = ShownQuantityOf(curve, p.place).area;
    const bool channels = readout == ReadoutKind::Cv || readout == ReadoutKind::Lsv;
    const int kind = channels ? Disp::DataChoice(d) : Disp::DisplayForm(d);
    const int mode = ModeWord(readout, d);
    for (const Row& r : kRows) {
        if (r.readout != readout) continue;
        if (r.kind != kAny && r.kind != kind) continue;
        if (r.panel != kAny && r.panel != p.panel) continue;
        if (r.mode != kAny && r.mode != mode) continue;
        if (!Holds(r.when, doc, p, kind) || !Holds(r.also, doc, p, kind)) continue;
        if (!r.format) return {};
        // Still a constant of the tables: only their units change.
        const std::string unitsFixed = ShownFormat(r.format, readout, r.args, curve, area);
        const char* format = unitsFixed.c_str();
        // A spectrum's point snapped to names its frequency, whichever form shows it.
        std::string frequency;
        if (readout == ReadoutKind::ImpedanceFrequency && Holds(When::CursorLock, doc, p, kind) &&
            unitsFixed.find("Hz") == std::string::npos)
            frequency = Format(kSnappedFrequency, double(p.frequency));
        switch (r.args) {
        case Args::X_E3Y: return frequency + Format(format, x, ey.c_str());
        case Args::X_Y: return frequency + Format(format, x, y);
        case Args::E3X_E3Y: return frequency + Format(format, ex.c_str(), ey.c_str());
        case Args::E3Y_E3X: return frequency + Format(format, ey.c_str(), ex.c_str());
        case Args::E3X_Y: return frequency + Format(format, ex.c_str(), y);
        case Args::X_P10X_Y_P10Y: return frequency + Format(format, x, px, y, py);
        case Args::X_P10X_Y: return frequency + Format(format, x, px, y);
        case Args::X_Y_P10Y: return frequency + Format(format, x, y, py);
        case Args::F_E3Y_E3X: return Format(format, double(p.frequency), ey.c_str(), ex.c_str());
        case Args::X_NegY: return frequency + Format(format, x, -y);
        case Args::F_NegE3Y_E3X:
            return Format(format, double(p.frequency), view.FormatExponent(-p.y, 3).c_str(), ex.c_str());
        }
    }
    return {};
}
