// Axis titles and units of the graph drawer: the vocabulary of plotted quantities. What a
// technique's display forms plot is one table of rows; the processing titles that follow come
// from the technique's catalogue row.
#include <cstdint>
#include <initializer_list>

#include "app/Globals.h"
#include "plot/GraphDraw.h"
#include "results/PerArea.h"
#include "results/SpectrumUnit.h"
#include "catalogue/TechniqueCatalogue.h"
#include "catalogue/TechniqueSet.h"

namespace {

// The conditions a row may carry, on the drawer's flags.
enum class When {
    // Fills whichever of a row's two condition slots isn't needed, so it has to hold whatever the
    // flags say.
    Always,
    Qcm,
    // A row can require conditions but not negate them, so each opposite that the tables need is
    // an enumerator of its own.
    NoQcm,
    AuxV,               // an auxiliary voltage is plotted
    NoAuxV,
    AuxCurrent,         // the second channel's current is plotted
    // Second condition on the signal rows of Cv, Lsv and kAmperometric. With the auxiliary current
    // on, those rows drop out and the Y axis keeps the default current title.
    NoAuxCurrent,
    // Follows its own flag, not that of AuxCurrent. Two conditions in a row are joined by "and",
    // so a title wanted for either current takes two rows, as kChrono has for form 6.
    AuxCurrent2,
    QcmResistance,      // QCM with its resistance signal
    NoSignal,           // neither QCM, auxiliary voltage nor auxiliary current
    Density,            // currents and impedances per electrode area
    // Paired with Density where the unit is written inside the title, as in "log (Z/ohm)". Such a
    // text can't be switched through kOhmArea, which replaces units only.
    NoDensity,
    // Selects the "-Current" titles of ProbeApproach and ProbeScan. The rows change the wording
    // alone; the plotted values aren't touched here.
    InvertCurrent,
    NoInvertCurrent,
    Quantity0,          // the probe image quantity
    Quantity1,
    Quantity2,
    Quantity3,
    Quantity4,
    // The Noise rows need the mode because one form number stands for different plots: form 1 is
    // "log i" in mode 0, "log E" in mode 1, and the potential against time in mode 2.
    Mode0,              // the technique mode
    Mode1,
    Mode2,
    // Used by one SweepStep row, which titles Y as voltage for every form. The SweepStep rows
    // after it change X alone, so that voltage title survives them.
    AuxSignal1,
};

// A title with its unit. The unit kVolt is "V" or "V vs <reference>", kOhmArea "ohm" or
// "ohm cm^2" with the current density. A null title with a unit changes the unit alone; both
// null leave the axis as it is.
constexpr char kVolt[] = "V vs ref";
// Like kVolt, this is a marker recognised by its address, not by its characters. SetAxisTitles
// puts the real unit in its place. A row that spelled out the same words as a literal would have
// another address, and the words themselves would appear on the axis, so rows must use the name.
constexpr char kOhmArea[] = "ohm or ohm cm^2";
struct Text {
    // Null and "" differ: null keeps what an earlier row or the default has set, while "" clears
    // it.
    const char* title = nullptr;
    // Titles that carry their unit in the wording, such as "log (Freq/Hz)", need "" here. With
    // null, the unit of the default axis, a volt or an ampere, would stay beside them.
    const char* unit = nullptr;
};

// The techniques a row applies to.
constexpr TechniqueSet T(std::initializer_list<int> ids) {
    // Keeps the rows short and is constexpr, so that the tables can be built as constants.
    return TechniqueSet(ids);
}

// Must stay different from each real display form, because a row with this value skips the
// comparison with m_iDspData.
constexpr int kAny = -1;

// One rule: for these techniques, in this form, and with both conditions met, set these texts.
// Order inside a table matters. The general kAny rows come before the rows for single forms, which
// then overwrite them. For Impedance, the kAny row puts "log (Freq/Hz)" on X and the row for form
// 0 replaces it with "Z'". In the opposite order form 0 would end with the frequency title.
struct Row {
    TechniqueSet techniques;
    int form;  // the display form (m_iDspData), kAny: every form
    // Both must hold. A row with a single condition carries W::Always in the second place.
    When when, also;
    // Either may be kNo, which leaves that axis as the earlier rows and the defaults made it.
    Text x, y;
};

using namespace TechniqueId;
using W = When;

// Every matching row applies in turn, a later row over an earlier one.
// clang-format off
constexpr Text kNo{};
// SetAxisTitles writes the same title and unit by hand for the time display of the sweeps, so a
// change of wording has to be made in both places.
constexpr Text kTime{"Time", "sec"};
// Carries the plain "V", so a row using it also wipes a unit that names the reference electrode.
// Rows that want the reference back follow with kVoltUnit: for Ocpt the kAny row sets "Potential"
// with "V", and the row for form 0 then changes only the unit.
constexpr Text kPotential{"Potential", "V"};
// Also used to undo the density default. For Ca in form 1 with density on, the axis starts as
// "Current Density" and the last matching row returns it to "Current" in "A". The spelling "A"
// matters further on, where SetAxisTitles compares the shown unit with it to decide whether
// processed data can be titled as a current.
constexpr Text kCurrent{"Current", "A"};
constexpr Text kVoltage{"Voltage", "V"};
// The unit "C" is compared later in the same way as the "A" of kCurrent. With another spelling,
// processed charge would fall through to the general titles.
constexpr Text kCharge{"Charge", "C"};
constexpr Text kDeltaFreq{"Delta Freq", "Hz"};
constexpr Text kDeltaMass{"Delta Mass", "g"};
constexpr Text kResistance{"Resistance", "ohm"};
constexpr Text kDistance{"Distance", "um"};
// Shows "Hz" as a separate unit, where kLogFreqHz has it inside the title and an empty unit. The
// two aren't interchangeable for code that reads m_strXUnit.
constexpr Text kLogFreq{"log Freq", "Hz"};
constexpr Text kLogFreqHz{"log (Freq/Hz)", ""};
constexpr Text kPhase{"-Phase", "deg"};

// The auxiliary-signal panel: its own rules and no processing rule.
constexpr Row kAuxPanel[] = {
    {T({Cv, Lsv}),             2,    W::AuxV,      W::Always, kNo, kVoltage},
    {T({Cv, Lsv}),             5,    W::NoQcm,     W::Always, kNo, kCharge},
    {T({Cv, Lsv}),             6,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {T({Cv, Lsv}),             7,    W::NoQcm,     W::Always, kNo, kCharge},
    {T({Cv, Lsv}),             7,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {T({Cv, Lsv}),             9,    W::NoQcm,     W::Always, kNo, kDeltaFreq},
    {T({Cv, Lsv}),             9,    W::Qcm,       W::Always, kNo, kResistance},
    {T({Ca}),                  kAny, W::Always,    W::Always, kTime, kNo},
    {T({Ca}),                  3,    W::AuxV,      W::Always, kNo, kVoltage},
    {T({Ca}),                  5,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {T({Ca}),                  7,    W::NoQcm,     W::Always, kNo, kDeltaFreq},
    {T({Ca}),                  7,    W::Qcm,       W::Always, kNo, kResistance},
    {T({Impedance}),           kAny, W::Always,    W::Always, kLogFreqHz, kNo},
    {T({Impedance}),           0,    W::NoDensity, W::Always, kNo, {"log (Z/ohm)", ""}},
    {T({Impedance}),           0,    W::Density,   W::Always, kNo, {"log (Z/ohm cm^2)", ""}},
    {T({Impedance}),           1,    W::Always,    W::Always, kNo, kPhase},
    {T({Ocpt}),                kAny, W::Always,    W::Always, kTime, kPotential},
    {T({Ocpt}),                5,    W::Qcm,       W::Always, kNo, kDeltaFreq},
    {T({Ocpt}),                6,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {T({Ocpt}),                8,    W::NoQcm,     W::Always, kNo, kDeltaFreq},
    {T({Ocpt}),                8,    W::Qcm,       W::Always, kNo, kResistance},
    {T({AmperometricIt, Sampling, AcAmperometry}), kAny, W::Always, W::Always, kTime, kNo},
    {T({AmperometricIt, Sampling, AcAmperometry}), 1, W::Qcm,    W::Always, kNo, kCharge},
    {T({AmperometricIt, Sampling, AcAmperometry}), 2, W::AuxV,   W::Always, kNo, kVoltage},
    {T({AmperometricIt, Sampling, AcAmperometry}), 5, W::NoQcm,  W::Always, kNo, kCharge},
    {T({AmperometricIt, Sampling, AcAmperometry}), 6, W::Qcm,    W::Always, kNo, kDeltaMass},
    {T({AmperometricIt, Sampling, AcAmperometry}), 7, W::NoQcm,  W::Always, kNo, kCharge},
    {T({AmperometricIt, Sampling, AcAmperometry}), 7, W::Qcm,    W::Always, kNo, kDeltaMass},
    {T({AmperometricIt, Sampling, AcAmperometry}), 9, W::NoQcm,  W::Always, kNo, kDeltaFreq},
    {T({AmperometricIt, Sampling, AcAmperometry}), 9, W::Qcm,    W::Always, kNo, kResistance},
    {T({MultiStep}),           kAny, W::Always,    W::Always, kTime, kNo},
    {T({MultiStep}),           2,    W::NoAuxV,    W::Always, kNo, kCurrent},
    {T({MultiStep}),           2,    W::AuxV,      W::Always, kNo, kVoltage},
    {T({Noise}),               kAny, W::Always,    W::Always, kTime, kNo},
    {T({Noise}),               0,    W::Always,    W::Always, kNo, kCurrent},
    {T({Noise}),               3,    W::Always,    W::Always, kNo, kCurrent},
    {T({Noise}),               1,    W::Always,    W::Always, kNo, kPotential},
    {T({Noise}),               4,    W::Always,    W::Always, kNo, kPotential},
    {T({Noise}),               5,    W::Always,    W::Always, kNo, {"Z", "ohm"}},
    {T({Cp, CpChargeDischarge}), kAny, W::Always,  W::Always, kTime, kPotential},
    {T({Cp, CpChargeDischarge}), 7,  W::AuxCurrent, W::Always, kNo, kCurrent},
    {T({Cp, CpChargeDischarge}), 7,  W::AuxV,      W::Always, kNo, kVoltage},
    {T({Cp, CpChargeDischarge}), 8,  W::Qcm,       W::Always, kNo, {"Delta Frequency", "Hz"}},
    {T({Cp, CpChargeDischarge}), 9,  W::Qcm,       W::Always, kNo, kDeltaMass},
    {T({Cp, CpChargeDischarge}), 10, W::AuxCurrent, W::Always, kNo, kCurrent},
    {T({Cp, CpChargeDischarge}), 10, W::Qcm,       W::Always, kNo, {"Delta Resistance", "ohm"}},
    {T({Cp, CpChargeDischarge}), 11, W::AuxCurrent, W::Always, kNo, kCurrent},
    {T({Cp, CpChargeDischarge}), 11, W::QcmResistance, W::Always, kNo, kResistance},
    {T({MultiCurrentStep}),    kAny, W::Always,    W::Always, kTime, kNo},
    {T({MultiCurrentStep}),    4,    W::NoAuxV,    W::Always, kNo, kPotential},
    {T({MultiCurrentStep}),    4,    W::AuxV,      W::Always, kNo, kVoltage},
    {T({Qcm}),                 kAny, W::Always,    W::Always, kTime, kNo},
    {T({Qcm}),                 3,    W::NoQcm,     W::Always, kNo, kDeltaFreq},
    {T({Qcm}),                 3,    W::Qcm,       W::Always, kNo, kResistance},
    {T({Pitt}),                kAny, W::Always,    W::Always, kTime, kCurrent},
    {T({Pitt}),                1,    W::Always,    W::Always, kNo, kPotential},
};

// Sampling isn't a member, although the auxiliary panel groups it with these two. In the main
// panel it has a row of its own that sets the time axis and nothing else, so a row added for
// kAmperometric doesn't reach it.
constexpr TechniqueSet kAmperometric = T({AmperometricIt, AcAmperometry});
// Several rows of this set can match at once, and then the last one decides. In form 6 with both
// an auxiliary voltage and an auxiliary current, the voltage row applies first and the current row
// replaces it.
constexpr TechniqueSet kChrono = T({Cp, CpChargeDischarge});
// Rows for single members, CpCurrentRamp and MultiCurrentStep, stand among the rows of the whole
// set. A new row for the set placed below them would overwrite what they do for the same form.
constexpr TechniqueSet kGalvano = T({Psa, CpCurrentRamp, MultiCurrentStep, CpSonic, Gitt});
// Used outside the table as well: SetAxisTitles tests it to find the impedance parts whose
// processing is named over the series' own X. Adding a technique here therefore changes its
// processed titles too.
constexpr TechniqueSet kImpedanceSeries = T({ImpedanceTime, ImpedancePotential});
constexpr Text kAcCurrent{"AC Current", "A"};
// The parentheses belong to the unit text, in the same shape as the density unit that
// SetAxisTitles builds for its default.
constexpr Text kAcCurrentDensity{"AC Current Density", "(A/cm^2)"};
// The null title leaves the wording alone, so this can follow any potential row to bring in the
// reference electrode.
constexpr Text kVoltUnit{nullptr, kVolt};

// The main panel.
constexpr Row kMainPanel[] = {
    // Cyclic and linear sweep voltammetry: nothing but the current with the auxiliary current.
    {T({Cv, Lsv}),   1,    W::Qcm,       W::NoAuxCurrent, kNo, kCharge},
    {T({Cv, Lsv}),   1,    W::AuxV,      W::NoAuxCurrent, kNo, kVoltage},
    {T({Cv, Lsv}),   2,    W::Qcm,       W::NoAuxCurrent, kNo, kDeltaFreq},
    {T({Cv, Lsv}),   3,    W::Qcm,       W::NoAuxCurrent, kNo, kDeltaMass},
    {T({Cv, Lsv}),   8,    W::Always,    W::NoAuxCurrent, kNo, kResistance},
    {T({Cv, Lsv}),   20,   W::NoQcm,     W::NoAuxCurrent, kNo, kCurrent},
    {T({Cv, Lsv}),   20,   W::Qcm,       W::NoAuxCurrent, kNo, kDeltaFreq},
    {T({Cv, Lsv}),   21,   W::NoAuxV,    W::NoAuxCurrent, kNo, kCurrent},
    {T({Cv, Lsv}),   21,   W::AuxV,      W::NoAuxCurrent, kNo, kVoltage},
    {T({Lsv}),       10,   W::NoDensity, W::Always, kNo, {"Power", "W"}},
    {T({Lsv}),       10,   W::Density,   W::Always, kNo, {"Power Density", "(W/cm^2)"}},
    {T({Lsv}),       11,   W::NoDensity, W::Always, {"Log (i)", ""}, kPotential},
    {T({Lsv}),       11,   W::Density,   W::Always, {"Log (i/cm^2)", ""}, kPotential},
    // Tafel plot.
    {T({Tafel}),     0,    W::NoDensity, W::Always, kNo, {"log(Current/A)", ""}},
    {T({Tafel}),     0,    W::Density,   W::Always, kNo, {"log(Current Density/(A/cm^2))", ""}},
    {T({Tafel}),     1,    W::NoDensity, W::Always, {"log(Current/A)", ""}, {"Potential", kVolt}},
    {T({Tafel}),     1,    W::Density,   W::Always, {"log(Current Density/(A/cm^2))", ""}, {"Potential", kVolt}},
    {T({Tafel}),     2,    W::NoDensity, W::Always, kNo, kCurrent},
    {T({Tafel}),     2,    W::Density,   W::Always, kNo, {"Current Density", "(A/cm^2)"}},
    // Chronoamperometry.
    {T({Ca}),        kAny, W::Always,    W::Always, kTime, kNo},
    {T({Ca}),        1,    W::Always,    W::Always, {"1/Sqrt(time/sec)", ""}, kNo},
    // The Cottrell form plots the measured currents, never divided by the area.
    {T({Ca}),        1,    W::Density,   W::Always, kNo, kCurrent},
    {T({Ca}),        2,    W::NoSignal,  W::Always, kNo, {"Log Current", ""}},
    {T({Ca}),        2,    W::Qcm,       W::Always, kNo, kDeltaFreq},
    {T({Ca}),        2,    W::AuxV,      W::Always, kNo, kVoltage},
    {T({Ca}),        3,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {T({Ca}),        6,    W::Always,    W::Always, kNo, kResistance},
    {T({Ca}),        20,   W::NoQcm,     W::Always, kNo, kCurrent},
    {T({Ca}),        20,   W::Qcm,       W::Always, kNo, kDeltaFreq},
    {T({Ca}),        21,   W::NoAuxV,    W::Always, kNo, kCurrent},
    {T({Ca}),        21,   W::AuxV,      W::Always, kNo, kVoltage},
    // Chronocoulometry.
    {T({Cc}),        kAny, W::Always,    W::Always, kNo, kCharge},
    {T({Cc}),        0,    W::Always,    W::Always, kTime, kNo},
    // The charge against time is divided by the area with density on; the Anson form is not.
    {T({Cc}),        0,    W::Density,   W::Always, kNo, {"Charge Density", "(C/cm^2)"}},
    {T({Cc}),        1,    W::Always,    W::Always, {"Sqrt(time/sec)", ""}, kNo},
    // Bulk electrolysis with coulometry.
    {T({Be}),        kAny, W::Always,    W::Always, kTime, kNo},
    {T({Be}),        0,    W::Always,    W::Always, kNo, kCharge},
    {T({Be}),        2,    W::Always,    W::Always, kNo, {"log(Current/A)", ""}},
    {T({Be}),        20,   W::Always,    W::Always, kNo, {"Relative Current", ""}},
    // A.C. impedance.
    {T({Impedance}), kAny, W::Always,    W::Always, kLogFreqHz, kNo},
    {T({Impedance}), 0,    W::Always,    W::Always, {"Z'", kOhmArea}, {"-Z\"", kOhmArea}},
    {T({Impedance}), 1,    W::NoDensity, W::Always, kNo, {"log (Z/ohm)", ""}},
    {T({Impedance}), 1,    W::Density,   W::Always, kNo, {"log (Z/ohm cm^2)", ""}},
    {T({Impedance}), 2,    W::NoDensity, W::Always, kNo, {"log (Z/ohm)", ""}},
    {T({Impedance}), 2,    W::Density,   W::Always, kNo, {"log (Z/ohm cm^2)", ""}},
    {T({Impedance}), 3,    W::Always,    W::Always, kNo, kPhase},
    {T({Impedance}), 5,    W::Always,    W::Always, kNo, {"log (Z\" & Z')", ""}},
    {T({Impedance}), 6,    W::Always,    W::Always, kNo, {"log (Y)", ""}},
    // Y'' = -Z''/|Z|^2, positive for a capacitive cell: plotted as it is.
    {T({Impedance}), 7,    W::Always,    W::Always, {"Y'", ""}, {"Y\"", ""}},
    {T({Impedance}), 8,    W::Always,    W::Always, {"1 / Sqrt (w)", ""}, {"Z\" & Z'", "ohm"}},
    {T({Impedance}), 9,    W::Always,    W::Always, {"w Z\"", ""}, {"Z'", "ohm"}},
    {T({Impedance}), 10,   W::Always,    W::Always, {"Z\" / w", ""}, {"Z'", "ohm"}},
    {T({Impedance}), 11,   W::Always,    W::Always, {"Sqrt (w)", ""}, {"cot (Phase)", ""}},
    {T({Impedance}), 12,   W::Always,    W::Always, {"1 / w Z'", ""}, {"-1 / w Z\"", ""}},
    {T({Impedance}), 13,   W::Always,    W::Always, {"Y' / w", ""}, {"Y\" / w", ""}},
    {T({Impedance}), 50,   W::Always,    W::Always, kNo, {"Z' / ohm", ""}},
    {T({Impedance}), 51,   W::Always,    W::Always, kNo, {"-Z \"/ ohm", ""}},
    // Impedance - time and impedance - potential.
    {T({ImpedanceTime}),      kAny, W::Always, W::Always, kTime, kNo},
    {T({ImpedancePotential}), kAny, W::Always, W::Always, kPotential, kNo},
    {kImpedanceSeries,        0,  W::NoDensity, W::Always, kNo, {"log (Z/ohm)", ""}},
    {T({ImpedanceTime}),      0,  W::Density,   W::Always, kNo, {"log (Z/ohm cm^2)", ""}},
    // No closing parenthesis: the system's text.
    {T({ImpedancePotential}), 0,  W::Density,   W::Always, kNo, {"log (Z/ohm cm^2)", ""}},
    {kImpedanceSeries,        1,  W::Always, W::Always, kNo, kPhase},
    {kImpedanceSeries,        2,  W::Always, W::Always, kNo, {"Z", kOhmArea}},
    {kImpedanceSeries,        3,  W::Always, W::Always, kNo, {"Z'", kOhmArea}},
    {kImpedanceSeries,        4,  W::Always, W::Always, kNo, {"Z\"", kOhmArea}},
    {kImpedanceSeries,        5,  W::Always, W::Always, kNo, {"Z\" & Z'", kOhmArea}},
    {kImpedanceSeries,        6,  W::Always, W::Always, kNo, {"log (Z\" & Z')", ""}},
    {kImpedanceSeries,        7,  W::Always, W::Always, kNo, {"log (Y/mho)", ""}},
    {kImpedanceSeries,        8,  W::Always, W::Always, kNo, {"Y", "mho"}},
    {kImpedanceSeries,        9,  W::Always, W::Always, kNo, {"Y'", "mho"}},
    {kImpedanceSeries,        10, W::Always, W::Always, kNo, {"Y\"", "mho"}},
    {kImpedanceSeries,        11, W::Always, W::Always, kNo, {"Y\" & Y'", "mho"}},
    {kImpedanceSeries,        12, W::Always, W::Always, kNo, {"log (Y\" & Y')", ""}},
    {T({ImpedanceTime}),      13, W::Always, W::Always, kNo, {"Rs", "ohm"}},
    {T({ImpedancePotential}), 13, W::Always, W::Always, kNo, {"Rs", kOhmArea}},
    {kImpedanceSeries,        14, W::Always, W::Always, kNo, {"Cs", "F"}},
    {kImpedanceSeries,        14, W::Density, W::Always, kNo, {"Cs", "F/cm^2"}},
    {T({ImpedanceTime}),      15, W::Always, W::Always, kNo, {"Rp", "ohm"}},
    {T({ImpedancePotential}), 15, W::Always, W::Always, kNo, {"Rp", kOhmArea}},
    {kImpedanceSeries,        16, W::Always, W::Always, kNo, {"Cp", "F"}},
    {kImpedanceSeries,        16, W::Density, W::Always, kNo, {"Cp", "F/cm^2"}},
    {T({ImpedancePotential}), 17, W::Always, W::Always, kNo, {"1/(Cs*Cs)", "F^-2"}},
    {T({ImpedancePotential}), 17, W::Density, W::Always, kNo, {"1/(Cs*Cs)", "cm^4 F^-2"}},
    {T({ImpedancePotential}), 18, W::Always, W::Always, kNo, {"1/(Cp*Cp)", "F^-2"}},
    {T({ImpedancePotential}), 18, W::Density, W::Always, kNo, {"1/(Cp*Cp)", "cm^4 F^-2"}},
    {T({ImpedanceTime}),      50, W::Always, W::Always, kNo, {"Z' / ohm", ""}},
    {T({ImpedancePotential}), 50, W::NoDensity, W::Always, kNo, {"log Z'/ohm", ""}},
    {T({ImpedancePotential}), 50, W::Density,   W::Always, kNo, {"log Z' / ohm cm^2", ""}},
    {T({ImpedanceTime}),      51, W::Always, W::Always, kNo, {"-Z \"/ ohm", ""}},
    {T({ImpedancePotential}), 51, W::NoDensity, W::Always, kNo, {"log -Z\"/ohm", ""}},
    {T({ImpedancePotential}), 51, W::Density,   W::Always, kNo, {"log -Z\" / ohm cm^2", ""}},
    // Open circuit potential - time.
    {T({Ocpt}),      kAny, W::Always,    W::Always, kTime, kPotential},
    {T({Ocpt}),      0,    W::Always,    W::Always, kNo, kVoltUnit},
    {T({Ocpt}),      1,    W::Always,    W::Always, kNo, {"dE/dt (V/s)", ""}},
    {T({Ocpt}),      2,    W::Always,    W::Always, {"Potential", kVolt}, {"dt/dE (s/V)", ""}},
    {T({Ocpt}),      3,    W::Qcm,       W::Always, kNo, kDeltaFreq},
    {T({Ocpt}),      4,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {T({Ocpt}),      7,    W::Always,    W::Always, kNo, kResistance},
    {T({Ocpt}),      20,   W::Qcm,       W::Always, kNo, kDeltaFreq},
    {T({Ocpt}),      21,   W::AuxV,      W::Always, kNo, kVoltage},

    // The techniques below are not offered by this build; their rules stay for data that
    // carries their ids.
    {T({Acv}),       0,    W::NoDensity, W::Always, kNo, kAcCurrent},
    {T({Acv}),       0,    W::Density,   W::Always, kNo, kAcCurrentDensity},
    {T({Acv}),       1,    W::NoDensity, W::Always, kNo, kAcCurrent},
    {T({Acv}),       1,    W::Density,   W::Always, kNo, kAcCurrentDensity},
    {T({Acv}),       2,    W::Always,    W::Always, kNo, {"Phase", "Degree"}},
    {T({Acv}),       3,    W::Always,    W::Always, kNo, {"Capacitance", "F"}},
    {T({Acv}),       4,    W::Always,    W::Always, kNo, {"Resistance", " ohm"}},
    {T({Acv}),       5,    W::Always,    W::Always, kNo, kDeltaFreq},
    {T({Acv}),       6,    W::Always,    W::Always, kNo, {"QCM Resistance", "Ohm"}},
    {T({Acv}),       7,    W::NoDensity, W::Always, kNo, kAcCurrent},
    {T({Acv}),       7,    W::Density,   W::Always, kNo, kAcCurrentDensity},
    {T({Acv}),       7,    W::Qcm,       W::Always, kNo, kDeltaFreq},
    {T({Acv}),       20,   W::NoDensity, W::Always, kNo, kAcCurrent},
    {T({Acv}),       20,   W::Density,   W::Always, kNo, kAcCurrentDensity},
    {T({Acv}),       20,   W::Qcm,       W::Always, kNo, kDeltaFreq},
    {kAmperometric,  kAny, W::Always,    W::Always,       kTime, kNo},
    {kAmperometric,  1,    W::Always,    W::NoAuxCurrent, kNo, kCharge},
    {kAmperometric,  1,    W::AuxV,      W::NoAuxCurrent, kNo, kVoltage},
    {kAmperometric,  2,    W::Qcm,       W::NoAuxCurrent, kNo, kDeltaFreq},
    {kAmperometric,  3,    W::Qcm,       W::NoAuxCurrent, kNo, kDeltaMass},
    {kAmperometric,  8,    W::Qcm,       W::NoAuxCurrent, kNo, kResistance},
    {kAmperometric,  20,   W::NoQcm,     W::NoAuxCurrent, kNo, kCurrent},
    {kAmperometric,  20,   W::Qcm,       W::NoAuxCurrent, kNo, kDeltaFreq},
    {kAmperometric,  21,   W::NoAuxV,    W::NoAuxCurrent, kNo, kCurrent},
    {kAmperometric,  21,   W::AuxV,      W::NoAuxCurrent, kNo, kVoltage},
    {kChrono,        kAny, W::Always,    W::Always, kTime, kPotential},
    {kChrono,        0,    W::Always,    W::Always, kNo, kVoltUnit},
    {kChrono,        5,    W::Always,    W::Always, kNo, kVoltUnit},
    {kChrono,        1,    W::Always,    W::Always, kNo, {"dE/dt (V/s)", ""}},
    {kChrono,        2,    W::Always,    W::Always, {"Potential", kVolt}, {"dt/dE (s/V)", ""}},
    {kChrono,        3,    W::NoDensity, W::Always, {"Capacity", "mAh"}, kNo},
    {kChrono,        3,    W::Density,   W::Always, {"Charge Density", "(Q/cm^2)"}, kNo},
    {kChrono,        4,    W::NoDensity, W::Always, {"Capacity", "mAh"}, kNo},
    {kChrono,        4,    W::Density,   W::Always, {"Charge Density", "(Q/cm^2)"}, kNo},
    {kChrono,        6,    W::AuxV,      W::Always, kNo, kVoltage},
    {kChrono,        6,    W::Qcm,       W::Always, kNo, kDeltaFreq},
    {kChrono,        6,    W::AuxCurrent2, W::Always, kNo, kCurrent},
    {kChrono,        6,    W::AuxCurrent, W::Always, kNo, kCurrent},
    {kChrono,        7,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {kChrono,        7,    W::AuxCurrent, W::Always, kNo, kCurrent},
    {kChrono,        8,    W::Qcm,       W::Always, kNo, kDeltaFreq},
    {kChrono,        9,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {kChrono,        10,   W::AuxCurrent, W::Always, kNo, kCurrent},
    {kChrono,        10,   W::Qcm,       W::Always, kNo, {"Delta Resistance", "ohm"}},
    {kChrono,        11,   W::AuxCurrent, W::Always, kNo, kCurrent},
    {kChrono,        11,   W::Qcm,       W::Always, kNo, {"Delta Resistance", "ohm"}},
    {kChrono,        20,   W::Qcm,       W::Always, kNo, kDeltaFreq},
    {kChrono,        21,   W::AuxV,      W::Always, kNo, kVoltage},
    {kChrono,        21,   W::AuxCurrent, W::Always, kNo, kCurrent},
    {kChrono,        22,   W::Always,    W::Always, kNo, kCurrent},
    {kGalvano,       kAny, W::Always,    W::Always, kTime, kPotential},
    {kGalvano,       0,    W::Always,    W::Always, kNo, kVoltUnit},
    {kGalvano,       1,    W::Always,    W::Always, kNo, {"dE/dt (V/s)", ""}},
    {kGalvano,       2,    W::Always,    W::Always, {"Potential", kVolt}, {"dt/dE (s/V)", ""}},
    {T({CpCurrentRamp}), 3, W::NoDensity, W::Always, kCurrent, {"Potential", kVolt}},
    {T({CpCurrentRamp}), 3, W::Density,  W::Always, {"Current Density", "(A/cm^2)"}, {"Potential", kVolt}},
    {T({MultiCurrentStep}), 3, W::AuxV,  W::Always, kTime, kVoltage},
    {T({CpCurrentRamp}), 4, W::Always,   W::Always, kCurrent, {"Power", "Watt"}},
    {kGalvano,       5,    W::NoQcm,     W::Always, kNo, kCurrent},
    {kGalvano,       5,    W::Qcm,       W::Always, kNo, kDeltaFreq},
    {kGalvano,       6,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {kGalvano,       8,    W::Qcm,       W::Always, kNo, kDeltaMass},
    {kGalvano,       9,    W::AuxV,      W::Always, kNo, kVoltage},
    {kGalvano,       9,    W::AuxCurrent, W::Always, kNo, kCurrent},
    {kGalvano,       21,   W::AuxV,      W::Always, kNo, kVoltage},
    {kGalvano,       21,   W::AuxCurrent, W::Always, kNo, kCurrent},
    {kGalvano,       20,   W::Qcm,       W::Always, kNo, kDeltaFreq},
    {kGalvano,       22,   W::Always,    W::Always, kNo, kCurrent},
    {kGalvano,       23,   W::Always,    W::Always, kNo, kVoltage},
    {T({Dpa, Ddpa, SpecialStep, Ipad}), kAny, W::Always, W::Always, kTime, kNo},
    {T({Dpa, Ddpa, SpecialStep, Ipad}), kAny, W::AuxV,   W::Always, kNo, kVoltage},
    {T({Tpa}),       kAny, W::Always,    W::Always, kTime, kNo},
    {T({Tpa}),       1,    W::Always,    W::Always, kPotential, kNo},
    {T({ProbeImage}), 0,   W::Always,    W::Always, kDistance, kCurrent},
    {T({ProbeImage}), 3,   W::Always,    W::Always, kDistance, {"Impedance", "Ohm"}},
    {T({ProbeApproach}), kAny, W::NoInvertCurrent, W::Always, kDistance, kCurrent},
    {T({ProbeApproach}), kAny, W::InvertCurrent,   W::Always, kDistance, {"-Current", "A"}},
    {T({ProbeScan}), kAny, W::Always,    W::Always, kDistance, kNo},
    {T({ProbeScan}), kAny, W::Quantity0, W::NoInvertCurrent, kNo, kCurrent},
    {T({ProbeScan}), kAny, W::Quantity0, W::InvertCurrent,   kNo, {"-Current", "A"}},
    {T({ProbeScan}), kAny, W::Quantity1, W::Always, kNo, kPotential},
    {T({ProbeScan}), kAny, W::Quantity2, W::Always, kNo, {"Height", "um"}},
    {T({ProbeScan}), 0,    W::Quantity3, W::Always, kNo, {"log (Z/ohm)", ""}},
    {T({ProbeScan}), 1,    W::Quantity3, W::Always, kNo, kPhase},
    {T({ProbeScan}), 2,    W::Quantity3, W::Always, kNo, {"Z", "ohm"}},
    {T({ProbeScan}), 3,    W::Quantity3, W::Always, kNo, {"Z'", "ohm"}},
    {T({ProbeScan}), 4,    W::Quantity3, W::Always, kNo, {"Z\"", "ohm"}},
    {T({ProbeScan}), 5,    W::Quantity3, W::Always, kNo, {"Z\" & Z'", "ohm"}},
    {T({ProbeScan}), 6,    W::Quantity3, W::Always, kNo, {"log (Z\" & Z')", ""}},
    {T({ProbeScan}), 0,    W::Quantity4, W::Always, kNo, {"Height", "um"}},
    {T({ProbeScan}), 1,    W::Quantity4, W::NoInvertCurrent, kNo, kCurrent},
    {T({ProbeScan}), 1,    W::Quantity4, W::InvertCurrent,   kNo, {"-Current", "A"}},
    {T({SweepStep}), kAny, W::AuxSignal1, W::Always, kNo, kVoltage},
    {T({SweepStep}), 1,    W::Always,    W::Always, kTime, kNo},
    {T({SweepStep}), 3,    W::Always,    W::Always, kTime, kNo},
    {T({SweepStep}), 5,    W::Always,    W::Always, kTime, kNo},
    {T({SweepStep}), 7,    W::Always,    W::Always, kTime, kNo},
    {T({SweepStep}), 9,    W::Always,    W::Always, kTime, kNo},
    {T({SweepStep}), 11,   W::Always,    W::Always, kTime, kNo},
    {T({SweepStep}), 13,   W::Always,    W::Always, kTime, kNo},
    {T({SweepStep}), 14,   W::Always,    W::Always, kTime, kNo},
    {T({MultiStep}), kAny, W::Always,    W::Always, kTime, kNo},
    {T({MultiStep}), 1,    W::Always,    W::Always, kNo, kVoltage},
    {T({Qcm}),       kAny, W::Always,    W::Always, kTime, kDeltaFreq},
    {T({Qcm}),       1,    W::Always,    W::Always, kNo, kDeltaMass},
    {T({Qcm}),       2,    W::Always,    W::Always, kNo, kResistance},
    {T({Noise}),     kAny, W::Always,    W::Always, kTime, kNo},
    {T({Noise}),     0,    W::Mode0,     W::Always, kNo, kCurrent},
    {T({Noise}),     1,    W::Mode0,     W::Always, kLogFreq, {"log i", "A"}},
    {T({Noise}),     0,    W::Mode1,     W::Always, kNo, kPotential},
    {T({Noise}),     1,    W::Mode1,     W::Always, kLogFreq, {"log E", "V"}},
    {T({Noise}),     0,    W::Mode2,     W::Always, kNo, kCurrent},
    {T({Noise}),     1,    W::Mode2,     W::Always, kNo, kPotential},
    {T({Noise}),     3,    W::Mode2,     W::Always, kLogFreq, {"log i", "A"}},
    {T({Noise}),     4,    W::Mode2,     W::Always, kLogFreq, {"log E", "V"}},
    {T({Noise}),     5,    W::Mode2,     W::Always, kLogFreq, {"log Z", "ohm"}},
    {T({Sampling}),  kAny, W::Always,    W::Always, kTime, kNo},
    {T({SurfaceInterrogation}), 0, W::Always, W::Always, kPotential, kNo},
    {T({SurfaceInterrogation}), 1, W::Always, W::Always, kTime, kNo},
    {T({Lvdt}),      kAny, W::Always,    W::Always, kTime, kDistance},
    {T({Lvdt}),      1,    W::Always,    W::Always, kNo, kVoltage},
    {T({FtAcv}),     11,   W::Always,    W::Always, {"Frequency", "Hz"}, {"FT Coefficient", "A"}},
    {T({ZProbe}),    kAny, W::Always,    W::Always, kTime, kNo},
    {T({ZProbe}),    0,    W::Always,    W::Always, kNo, kCurrent},
    {T({ZProbe}),    1,    W::Always,    W::Always, kNo, kDistance},
    {T({Pitt}),      kAny, W::Always,    W::Always, kTime, kCurrent},
    {T({Pitt}),      1,    W::Always,    W::Always, kNo, kPotential},
    {T({Pitt}),      3,    W::Always,    W::Always, kNo, {"Log (Current)", ""}},
};
// clang-format on

bool Holds(When when, const CGraphDraw& g) {
    // Reads the live flags of the drawer, so the answer depends on when it is asked. SetAxisTitles
    // may clear m_bAuxCurrent just before it walks the main table, and the rows then see the
    // cleared value.
    const bool qcm = g.m_bQcm, auxV = g.m_bAuxVoltage;
    switch (when) {
    case W::Always: return true;
    case W::Qcm: return qcm;
    case W::NoQcm: return !qcm;
    case W::AuxV: return auxV;
    case W::NoAuxV: return !auxV;
    case W::AuxCurrent: return g.m_bAuxCurrent;
    case W::NoAuxCurrent: return !g.m_bAuxCurrent;
    case W::AuxCurrent2: return g.m_bAuxCurrent2;
    // The resistance flag alone isn't enough; it counts only together with QCM.
    case W::QcmResistance: return qcm && g.m_bQcmResistance;
    // Looks at m_bAuxCurrent but not at m_bAuxCurrent2, so a second auxiliary current by itself
    // doesn't stop this condition from holding.
    case W::NoSignal: return !qcm && !auxV && !g.m_bAuxCurrent;
    case W::Density: return g.m_bCurrentDensity;
    case W::NoDensity: return !g.m_bCurrentDensity;
    case W::InvertCurrent: return g.m_bInvertCurrent;
    case W::NoInvertCurrent: return !g.m_bInvertCurrent;
    // At most one of the five quantity conditions holds. Any other value of m_iImageQuantity
    // matches none, and the ProbeScan Y axis then keeps its default.
    case W::Quantity0: return g.m_iImageQuantity == 0;
    case W::Quantity1: return g.m_iImageQuantity == 1;
    case W::Quantity2: return g.m_iImageQuantity == 2;
    case W::Quantity3: return g.m_iImageQuantity == 3;
    case W::Quantity4: return g.m_iImageQuantity == 4;
    case W::Mode0: return g.m_iTechniqueMode == 0;
    case W::Mode1: return g.m_iTechniqueMode == 1;
    case W::Mode2: return g.m_iTechniqueMode == 2;
    case W::AuxSignal1: return g.m_iAuxSignal == 1;
    }
    // Each enumerator returns above, so this is reached only by a value outside the enumeration;
    // the row is then left out.
    return false;
}

}  // namespace

// Builds the titles and units in layers, each writing over the one before: the default potential
// and current axes, the table rows for the technique and form, the processing of the data, the
// Fourier display, the dimensionless display and last the concentration profile. The order decides
// which text wins, so a new case belongs at the level whose titles it should replace. Besides the
// four title and unit strings, the method can change m_bAuxCurrent.
void CGraphDraw::SetAxisTitles() {
    const int tech = m_iTechnique, dsp = m_iDspData;
    const bool density = m_bCurrentDensity;
    // Potentials against the reference electrode carry its name in the unit.
    const std::string volt =
        m_bEVsRef && !m_strRefElectrode.empty() ? "V vs " + m_strRefElectrode : "V";
    // Only units given as kOhmArea take this text. Rows with a literal "ohm", such as "Rs" of
    // ImpedanceTime, stay at "ohm" even with density on.
    const std::string ohmD = density ? UnitTimesArea("ohm") : "ohm";
    auto unit = [&](const char* u) -> std::string {
        // Compares addresses on purpose, since kVolt is a marker. The text put in its place names
        // the electrode only when m_bEVsRef is set and the name isn't empty; otherwise it is a
        // plain "V", so no unit ends in a bare "V vs".
        if (u == kVolt) return volt;
        if (u == kOhmArea) return ohmD;
        // Ordinary units pass through as written. u can't be null here, because set tests the
        // pointer before it calls this.
        return u;
    };
    // Title and unit are tested separately, which is what lets a row change one and keep the
    // other. Later rows can therefore combine with earlier ones, as kVoltUnit does with a title
    // set before it.
    auto set = [&](const Text& text, std::string& title, std::string& u) {
        if (text.title) title = text.title;
        if (text.unit) u = unit(text.unit);
    };
    // Unlike set, this writes title and unit together, so an old unit can't stay behind a new
    // title. The unit is taken literally: a marker such as kVolt wouldn't be translated here.
    auto x = [&](const char* t, const std::string& u) { m_strXTitle = t, m_strXUnit = u; };
    auto y = [&](const char* t, const std::string& u) { m_strYTitle = t, m_strYUnit = u; };

    // Rows with kNo for X rely on this default. A Tafel plot in form 0 sets only its Y title and
    // keeps the potential axis from here.
    x("Potential", volt);
    // The time display puts the document's own sweep on a time axis, not a live one, nor a
    // further file's.
    if ((tech == Cv || tech == Lsv) && GraphPrefs().cvTimeDisplay && !m_bLivePlot && !m_bAsLoaded)
        x("Time", "sec");
    // The parentheses matter beyond the look: shows() further down rebuilds exactly this text to
    // recognise a current per area. Change both together, or a processed current density is no
    // longer found.
    if (density) y("Current Density", "(" + UnitPerArea("A") + ")");
    else y("Current", "A");

    // Takes the table as const auto& because the two tables are arrays of different lengths, and
    // so of different types.
    auto apply = [&](const auto& rows) {
        // An id outside the catalogue's range is kept away from the set test. The axes then stay
        // at the defaults.
        if (tech < 0 || tech >= TechniqueId::kCount) return;
        // Goes through the whole table without stopping at the first match. For Ca in form 1 with
        // density on, three rows apply: the first puts time on X, the second replaces it with
        // "1/Sqrt(time/sec)", and the third sets Y to "Current" in "A". Stopping early would leave
        // the wrong mixture.
        for (const Row& r : rows) {
            // Technique and form are tested before the flags, so Holds is asked only about rows
            // that could apply.
            if (!r.techniques.Has(tech) || (r.form != kAny && r.form != dsp)) continue;
            if (!Holds(r.when, *this) || !Holds(r.also, *this)) continue;
            set(r.x, m_strXTitle, m_strXUnit);
            set(r.y, m_strYTitle, m_strYUnit);
        }
    };
    // Returns before the processing, Fourier, dimensionless and concentration titles, so none of
    // those flags affects this panel. It also returns before m_bAuxCurrent can be cleared below.
    if (m_iPanel == 3) {
        apply(kAuxPanel);
        return;
    }
    // A sweep with QCM has no auxiliary current.
    if ((tech == Cv || tech == Lsv) && m_bQcm) m_bAuxCurrent = 0;
    apply(kMainPanel);

    // Processing of the data.
    const bool anyDerivative = m_bDerivative || m_b2ndDerivative || m_b3rdDerivative ||
                               m_b4thDerivative || m_b5thDerivative;
    // Serves only the general titles below, where it tells which quantity an integral or a first
    // derivative gives.
    const SignalUnits signal = TechniqueCatalogue::Row(tech).signal;
    // A processed current or charge is titled, and its unit given, as the listing gives it
    // (results/PerArea): one rule for both, the area kept in the unit.
    const std::string shownUnit = m_strYUnit;
    // Accepts the bare unit and the per-area form in parentheses, so "A" and the density default
    // both count as a current. It works on the unit left by the table, which means that a form
    // titled in "V" isn't treated as a current, even for a technique that measures one.
    auto shows = [&](const std::string& u) {
        return shownUnit == u || shownUnit == "(" + UnitPerArea(u) + ")";
    };
    // Null when the axis shows neither a current nor a charge, as for a voltage or a unit inside
    // the title. Processing is then named by the general rules.
    const char* base = shows("A") ? "A" : shows("C") ? "C" : nullptr;
    // Can be null or empty, so both are tested before it is used. Without a step unit there is
    // nothing to build a processed unit from, and the general titles apply.
    const char* step = TechniqueCatalogue::Row(tech).listStepUnit;
    // The position gives each flag its meaning: 1 to 5 are the derivatives by order, 6 the
    // integral, 7 the semi-integral and 8 the semi-derivative. Place 0 is a filler that keeps a
    // derivative's order equal to its index. Don't reorder the entries.
    const int flags[9] = {0, m_bDerivative, m_b2ndDerivative, m_b3rdDerivative, m_b4thDerivative,
                          m_b5thDerivative, m_bIntegral, m_bSemiIntegral, m_bSemiDerivative};
    // Kept for two uses: naming the processed quantity here, and finding the unit of the Fourier
    // coefficients further down.
    const ProcessingChain steps = ChainOf(m_nQuantityChain, flags, m_bYMath != 0);
    // A part of an impedance series is processed over the series' X, as its listing says.
    const bool part = kImpedanceSeries.Has(tech) && (m_strYTitle == "Z'" || m_strYTitle == "Z\"");
    // Tested first and by the title that the table has just set, so the wording "Z'" or "Z\"" in
    // the rows for forms 3 and 4 is part of this condition. The combined form 5 has another title
    // and isn't a part in this sense.
    if (part && step && *step) {
        // Passes the unit as shown, which already includes the area when density is on. That is
        // why the last argument is false here, while the call for currents and charges passes
        // m_bPerArea.
        const QuantityName q = QuantityOf(m_strYTitle, m_strYUnit, step, steps, false);
        // Without processing, the title and unit from the table remain.
        if (q.processed) y(q.title.c_str(), q.unit);
    } else if (base && step && *step) {
        const QuantityName q =
            QuantityOf(*base == 'A' ? "Current" : "Charge", base, step, steps, m_bPerArea);
        // The base unit went in bare, and m_bPerArea, not m_bCurrentDensity, decides about the
        // area. The parentheses are added here to match the look of the unprocessed density unit.
        if (q.processed) y(q.title.c_str(), m_bPerArea ? "(" + q.unit + ")" : q.unit);
    } else {
        // General titles, for axes without a usable base or step unit. An integral together with
        // any derivative matches none of the branches from here to the semi-derivative, so the
        // title from the table stays. An integral with a semi-integral is still titled as an
        // integral.
        if (m_bIntegral && !anyDerivative && !m_bSemiDerivative) {
            switch (signal) {
            case SignalUnits::ChargeCoulomb: y("Charge", "C"); break;
            case SignalUnits::ChargeVoltAmpere: y("Charge", "VA"); break;
            case SignalUnits::TimeSeconds: y("Time", "s"); break;
            // The quantity isn't known, so the unit is cleared; keeping the old one would label
            // the integral with the unit of the data before integration.
            case SignalUnits::Other: y("Integral", ""); break;
            }
        }
        // A derivative of semi-integrated data is titled as a derivative.
        if (m_bDerivative && !m_bIntegral)
            y("Derivative", signal == SignalUnits::ChargeCoulomb      ? "A/s"
                            : signal == SignalUnits::ChargeVoltAmpere ? "A/V"
                                                                      : "");
        // Orders 2 to 5 in rising sequence, which the loop below depends on.
        const int higher[4] = {m_b2ndDerivative, m_b3rdDerivative, m_b4thDerivative,
                               m_b5thDerivative};
        static const char* const kHigher[4] = {"2nd Derivative", "3rd Derivative",
                                               "4th Derivative", "5th Derivative"};
        // Runs on after a hit, so the highest order set gives the title: with the 2nd and the 4th
        // both on, the axis reads "4th Derivative". It also replaces the first-derivative title
        // written just above. The unit is left empty.
        for (int i = 0; i < 4; ++i)
            if (higher[i] && !m_bIntegral) y(kHigher[i], "");
        // Titled only when no derivative, integral or semi-derivative is on. With both the
        // semi-integral and the semi-derivative set, this test and the next both fail, and the
        // earlier title remains.
        if (m_bSemiIntegral && !anyDerivative && !m_bIntegral && !m_bSemiDerivative)
            y("Semi Integral", "");
        if (m_bSemiDerivative && !anyDerivative && !m_bIntegral && !m_bSemiIntegral)
            y("Semi Derivative", "");
    }
    // Comes after the processing titles and replaces them, since the transform is what the axes
    // now show. The processing still counts through steps, which goes into the unit of the
    // coefficients.
    if (m_bFourier) {
        switch (m_iFtXAxis) {
        case 0: x("FT Component", ""); break;
        case 1: x("Frequency", "Hz"); break;
        case 2: x("FT Component", "(1/V)"); break;
        // Any other choice keeps the X title that the table or the default has set.
        default: break;
        }
        static const char* const kPart[3] = {"FT Coefficient", "FT Real Coefficient",
                                             "FT Imag Coefficient"};
        // Values other than 1 and 2 fall back to the plain coefficient, so the index always stays
        // within the three names.
        const int part = m_iFtPart == 1 || m_iFtPart == 2 ? m_iFtPart : 0;
        // The coefficients are in the unit of the signal transformed, as the listing says.
        const std::string coefficient = SpectrumUnit(tech, steps);
        if (m_iFtYAxis == 0) y(kPart[part], coefficient);
        // The unit is handed to SpectrumTitle and the axis unit is cleared, so it isn't shown a
        // second time beside the title. A value of m_iFtYAxis other than 0 or 1 leaves Y as it
        // was.
        if (m_iFtYAxis == 1) y(SpectrumTitle(kPart[part], coefficient, true).c_str(), "");
    }
    // Applies to every technique and overrides the Fourier title on Y as well; X is left alone
    // except for the two probe techniques below.
    if (m_bDimensionless) y("Dimensionless Current", "");
    if ((tech == ProbeApproach || tech == ProbeScan) && m_bDimensionless) {
        x("Dimensionless Distance", "");
        y("Dimensionless Current", "");
    }
    // Last of all, so it wins over every title above. Both units are cleared because both axes are
    // relative.
    if (m_bConcentrationProfile) {
        x("Relative Distance", "");
        y("Relative Concentration", "");
    }
}
