#include <array>

#include "series/SeriesDialogKit.h"

// Impedance at one frequency: over a run time at a fixed potential, or along a potential
// staircase. The sensitivity list opens with "Automatic", so index 0 is not a range.
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr SeriesVoc iCycles    {"m_iCycles",         K::Int,    465,  kCyclesBelow10Hz};
constexpr SeriesVoc iInterval  {"m_fSampleInterval", K::Float,  156,  kSampleIntervalS};

// Impedance - time: the 24 form takes the sample interval after the run time.
constexpr SeriesOrd Time[]     = {{&vAmplitude}, {&iCycles}, {&vInitE}, {&vFrequency}, {&iInterval}, {&vQuiet}, {&vRun}, {&vSens}};
constexpr SeriesOrd Time24[]   = {{&vAmplitude}, {&iCycles}, {&vInitE}, {&vFrequency}, {&vQuiet}, {&vRun}, {&iInterval}, {&vSens}};
// Impedance - potential.
constexpr SeriesOrd Potential[]= {{&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vFrequency}, {&vIncrE}, {&vQuiet}, {&vSens}, {&iCycles}};
constexpr SeriesOrd Bias[]     = {{&vBias}};
// clang-format on

constexpr std::array<SeriesRange, 9> Ranges(double amplitude, double siLo, double runLo) {
    return {{{"m_fAmplitude", 0.001, amplitude},
             {"m_iCycles", 1, 100},
             {"m_fInitE", -10, 10},
             {"m_fFinalE", -10, 10},
             {"m_fFrequency", 0.0001, 100000},
             {"m_fIncrE", 0.001, 0.25},
             {"m_fSampleInterval", siLo, 20000},
             {"m_fQuietTime", 0, 100000},
             {"m_fRunTime", runLo, 500000}}};
}

// clang-format off
constexpr auto RB  = Ranges(1.5,  2, 1);
constexpr auto R23 = Ranges(0.25, 5, 100);
constexpr auto RE  = Ranges(0.4,  5, 100);

constexpr SeriesListChoice LBias[]  = {{1338, &L::kBias5}, {321, &L::kA1_10}};
constexpr SeriesListChoice LA1_10[] = {{321, &L::kA1_10}};
// By the selector: 1 decades, 2 the 1-2-5 run, each under "Automatic"; otherwise nothing.
constexpr SeriesListChoice LSelAuto[] = {{321, nullptr, "m_iSensList", {{{1, &L::kA1_7}, {2, &L::kA1_12}}}, 2}};

constexpr SeriesDialogSpec kImpedance[] = {
//   class        template title        width height help           exchange order            ranges defaults lists
    {"CImpt23b",  544, kImptTitle,   216, 150, kSeriesHelpId, {Time, Bias},             RB,    {},      LBias},
    {"CImpt23",   133, kImptTitle,   216, 130, kSeriesHelpId, {Time},                   R23,   {},      LA1_10},
    {"CImpt24",   200, kImptTitle,   216, 130, kSeriesHelpId, {Time24, kSensListOrd},       R23,   DSensList1,  LSelAuto},
    {"CImpe23B",  545, kImpeTitle,   216, 150, kSeriesHelpId, {Potential, Bias},        RB,    {},      LBias},
    {"CImpE23",   352, kImpeTitle,   216, 130, kSeriesHelpId, {Potential},              RE,    {},      LA1_10},
};
// clang-format on

}  // namespace

std::span<const SeriesDialogSpec> ImpedanceDialogSpecs() { return kImpedance; }
