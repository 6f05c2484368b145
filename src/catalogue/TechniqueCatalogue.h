#pragma once

// What each technique is, one row per id: its names, where the technique list files it, whether
// this build offers it, and the per-technique words the plots and listings use. Code that asks
// "which techniques have X" reads the rows instead of keeping its own list of ids.

#include "catalogue/TechniqueId.h"

// The category the technique list files a technique under, in the list's category order.
enum class TechniqueFamily { Specialty, Sweep, StepPulse, Galvanostatic, TimeBased, Ac, Other };

// Which alternative names a technique has, and which wins when both flags are set.
enum class NameVariants { None, StrippingOnly, PolarographicFirst };

// What the integral and the first derivative of the plotted signal are called on its Y axis.
enum class SignalUnits {
    Other,             // "Integral", no derivative unit
    ChargeCoulomb,     // "Charge" in C, derivative in A/s
    ChargeVoltAmpere,  // "Charge" in VA, derivative in A/V
    TimeSeconds,       // "Time" in s, no derivative unit
};

// The data columns a text listing gives the technique.
enum class ListColumns {
    Other,               // the listing's rules for the techniques this build does not offer
    Sweep,               // potential, current (per channel), charge, fit, time
    Tafel,               // potential, current, log current, time
    Chronoamperometry,   // time, current (per channel), charge
    Chronocoulometry,    // time, charge
    BulkElectrolysis,    // time, charge, current
    ImpedanceFrequency,  // frequency, Z', Z", |Z|, phase
    ImpedanceTime,       // the same against time
    ImpedancePotential,  // the same against potential, with Mott-Schottky columns
    OpenCircuit,         // time, potential, QCM signals
};

// Which set of display forms (the Data list of the graph options, and how far a double click
// on the margin steps through it) the technique has. Techniques that share a value share the
// list and its dependence on the channel, signal and mode settings.
enum class DisplayForms {
    None,               // no Data list
    Cv,                 // channels, auxiliary voltage, QCM blocks (CV, SCV)
    Lsv,                // the CV blocks with the sweep's own forms
    Tafel,
    Ca,
    Cc,
    PulseChannels,      // the two-channel list alone (DPV, NPV, TPA, DNPV, probe approach)
    MultiStep,
    Swv,
    Acv,
    SecondHarmonicAcv,
    AmperometricIt,
    Be,
    ImpedanceFrequency,
    Cp,
    Psa,
    ImpedanceTime,
    Dpa,
    Ddpa,
    CpCurrentRamp,
    ProbeImage,
    ProbeScan,
    Ocpt,
    SweepStep,
    ImpedancePotential,
    Qcm,
    SpecialStep,
    MultiCurrentStep,
    Noise,
    SurfaceInterrogation,
    Lvdt,
    FtAcv,
    ZProbe,
    CpChargeDischarge,
    Pitt,
};

// Which texts the cursor read-out gives the technique's plots.
enum class ReadoutKind {
    Other,               // potential and current
    Cv,
    Lsv,
    Tafel,
    Chronoamperometry,
    Chronocoulometry,    // also divides its charge by the electrode area
    BulkElectrolysis,
    ImpedanceFrequency,
    ImpedanceTime,
    ImpedancePotential,
    OpenCircuit,         // also potentiometric stripping
    // The techniques the gate keeps out of this build.
    Acv,
    AmperometricIt,
    Cp,
    TimeCurrent,         // current against time alone (the pulse amperometries, pulsed detection)
    Tpa,                 // against time without a potential increment, else potential and current
    PotentialTime,       // potential against time alone
    FineTimeCurrent,     // current against a time with the digits of the sample interval
    ProbeApproach,
    ProbeScan,
    SweepStep,
    MultiStep,
    Qcm,
    MultiCurrentStep,
    Noise,
    SurfaceInterrogation,
    Lvdt,
    Pitt,
};

// How the eight-channel run log lays out a technique's points.
enum class ChannelLogLayout {
    Plain,         // one value per point and channel
    ThreeSection,  // forward, reverse and difference thirds (square wave, A.C.)
    Averaged,      // points averaged down to the stored count
    TwoSection,    // forward and reverse halves
};

// The data segments the eight-channel series' baseline dialogs offer for a technique.
enum class BaselineSegments {
    None,
    Sweep,                     // the sweep segments "1".."n", at most ten
    DifferenceForwardReverse,
    ForwardReverse,
    SweepStep,                 // the twelve sweep and step segments
};

// Rows are written with designated fields; a field a row leaves out takes the value below,
// which together make the neutral row (no names, not offered, the plain rules).
struct TechniqueRow {
    // Names (titles, lists, the technique dialog); nullptr where there is no variant.
    const char* shortName = nullptr;
    const char* longName = nullptr;
    const char* polShort = nullptr;
    const char* polLong = nullptr;
    const char* stripShort = nullptr;
    const char* stripLong = nullptr;
    NameVariants variants = NameVariants::None;
    // Names a macro's "tech" keyword accepts (lower case, nullptr: not accepted).
    const char* macroName = nullptr;
    const char* macroPolName = nullptr;
    const char* macroStripName = nullptr;
    const char* macroAlias = nullptr;  // a second plain name for the same technique
    TechniqueFamily family = TechniqueFamily::Other;
    int listPosition = -1;  // place in the offered list, -1: not offered (the gate)
    int helpTopic = 0;      // 0: no technique help
    SignalUnits signal = SignalUnits::Other;
    // The step the data processing commands work over in a listing's processed columns:
    // "s" or "V"; "" where the listing keeps the stored captions.
    const char* listStepUnit = "";
    ListColumns listColumns = ListColumns::Other;
    DisplayForms displayForms = DisplayForms::None;
    ReadoutKind readout = ReadoutKind::Other;
    ChannelLogLayout channelLog = ChannelLogLayout::Plain;
    BaselineSegments baseline = BaselineSegments::None;
};

namespace TechniqueCatalogue {
// The row of an id; an id outside 0..kCount-1 gets a neutral row (no names, not offered).
const TechniqueRow& Row(int id);
// Whether this build offers the technique (the gate every technique id passes).
bool IsOffered(int id);
// The offered techniques in list order.
inline constexpr int kOfferedCount = 10;
// The offered technique at a list position, -1 for a position outside the list.
int OfferedAt(int position);
}  // namespace TechniqueCatalogue
