/*
 * Declares the double differential pulse amperometry dialogs as constant tables and hands them out
 * as one span. Vocabulary rows tie a member to its control and label; order tables string these
 * rows together, and each dialog row joins one or two orders with a range table, control lists
 * and, where present, enable rules with their click handlers. Control numbers link these tables,
 * so a number changed in a vocabulary row must change in the lists, rules and handlers too.
 */
#include <array>

#include "variants/series/SeriesBlocks.h"
#include "variants/series/SeriesDialogTexts.h"
#include "variants/series/SeriesLists.h"
#include "variants/series/SeriesRegistry.h"

// The pulse families: double differential pulse amperometry, differential normal pulse
// voltammetry, differential pulse amperometry and differential pulse voltammetry.
namespace {

using namespace SeriesText;
namespace L = SeriesLists;
namespace B = SeriesBlocks;
using K = SRowKind;

// ---- double differential pulse amperometry ----

// clang-format off
constexpr SeriesVoc dOc1      {"m_bOpenCircuitDuringCleaning1", K::Check,  450,  kOpenCircuitCleaning, nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dOc2      {"m_bOpenCircuitDuringCleaning2", K::Check,  452,  kOpenCircuitCleaning, nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dCycles   {"m_iNumberOfCycles",             K::Int,    128,  kNumberOfCycles};
constexpr SeriesVoc dCleanE1  {"m_fCleaningE1",                 K::Float,  531,  kCleaningE1, nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dPulseE1  {"m_fPulseE1",                    K::Float,  522,  kPulseE1,    nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dPulseE2  {"m_fPulseE2",                    K::Float,  535,  kPulseE2,    nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dCleanE2  {"m_fCleaningE2",                 K::Float,  532,  kCleaningE2, nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dPulseE3  {"m_fPulseE3",                    K::Float,  523,  kPulseE3,    nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dPulseE4  {"m_fPulseE4",                    K::Float,  536,  kPulseE4,    nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dInitE    {"m_fInitE",                      K::Float,  134,  kInitE};
constexpr SeriesVoc dQuiet    {"m_fQuietTime",                  K::Float,  139,  kQuietTime};
constexpr SeriesVoc dRunTime  {"m_fRunningTime",                K::Float,  158,  kRunningTime};
constexpr SeriesVoc dCleanT1  {"m_fCleaningTime1",              K::Float,  524,  kCleaningTime1, nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dPulseT1  {"m_fPulseT1",                    K::Float,  525,  kPulseT1,       nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dPulseT2  {"m_fPulseT2",                    K::Float,  526,  kPulseT2,       nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dCleanT2  {"m_fCleaningTime2",              K::Float,  527,  kCleaningTime2, nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dPulseT3  {"m_fPulseT3",                    K::Float,  528,  kPulseT3,       nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dPulseT4  {"m_fPulseT4",                    K::Float,  529,  kPulseT4,       nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dSens     {"m_iSensitivity",                K::List,   321,  kSensitivity};
constexpr SeriesVoc dScales   {"m_iScalesDuringRun",            K::List,   377,  kScalesDuringRun};
constexpr SeriesVoc dTrig     {"m_bExternalTriggerStart",       K::Check,  450,  kExternalTrigger};
// Same member on control 451, because the first open-circuit check already holds 450 in D28.
// CDdpa26B shows both, while the dialogs that use dTrig have no open-circuit checks.
constexpr SeriesVoc dTrig451  {"m_bExternalTriggerStart",       K::Check,  451,  kExternalTrigger};
// No control and no label: the row only carries the value by which LDTwo picks a sensitivity list.
constexpr SeriesVoc dSensList {"m_iSensitivityList",            K::Member, 0,    ""};

// Counts the run in cycles and has the two open-circuit checks; D29 and D25 have a running time
// instead and no such checks.
constexpr SeriesOrd D28[]   = {{&dOc1}, {&dOc2}, {&dCycles}, {&dCleanE1}, {&dPulseE1}, {&dPulseE2}, {&dCleanE2}, {&dPulseE3}, {&dPulseE4}, {&dInitE}, {&dQuiet}, {&dCleanT1}, {&dPulseT1}, {&dPulseT2}, {&dCleanT2}, {&dPulseT3}, {&dPulseT4}, {&dSens}, {&dScales}};
constexpr SeriesOrd D29[]   = {{&dCleanE1}, {&dPulseE1}, {&dPulseE2}, {&dCleanE2}, {&dPulseE3}, {&dPulseE4}, {&dInitE}, {&dQuiet}, {&dRunTime}, {&dCleanT1}, {&dPulseT1}, {&dPulseT2}, {&dCleanT2}, {&dPulseT3}, {&dPulseT4}, {&dSens}, {&dScales}};
// D29 with the external trigger set between the times and the sensitivity. CDdpa26 gets the
// trigger by joining DTrig and D29, which puts it first.
constexpr SeriesOrd D25[]   = {{&dCleanE1}, {&dPulseE1}, {&dPulseE2}, {&dCleanE2}, {&dPulseE3}, {&dPulseE4}, {&dInitE}, {&dQuiet}, {&dRunTime}, {&dCleanT1}, {&dPulseT1}, {&dPulseT2}, {&dCleanT2}, {&dPulseT3}, {&dPulseT4}, {&dTrig}, {&dSens}, {&dScales}};
constexpr SeriesOrd DList[] = {{&dSensList}};
constexpr SeriesOrd DTrig[] = {{&dTrig}};
constexpr SeriesOrd DTrig451[] = {{&dTrig451}};
// clang-format on

// Potentials, cycles, running time, cleaning and pulse times; quiet time 0..100000 s.
constexpr std::array<SeriesRange, 16> DdpaRanges(double e, double times) {
    // One table serves all the orders, so it limits both the cycles and the running time, though
    // an order has only one of them. Cleaning times may be 0, while pulse times start at 0.01. The
    // array size must equal the number of rows: a row too many does not compile, a row too few
    // leaves an empty one at the end.
    return {{{"m_fCleaningE1", -e, e},
             {"m_fCleaningE2", -e, e},
             {"m_fPulseE1", -e, e},
             {"m_fPulseE2", -e, e},
             {"m_fPulseE3", -e, e},
             {"m_fPulseE4", -e, e},
             {"m_fInitE", -e, e},
             {"m_iNumberOfCycles", 10, 100000},
             {"m_fRunningTime", 1, 100000},
             {"m_fQuietTime", 0, 100000},
             {"m_fCleaningTime1", 0, times},
             {"m_fCleaningTime2", 0, times},
             {"m_fPulseT1", 0.01, times},
             {"m_fPulseT2", 0.01, times},
             {"m_fPulseT3", 0.01, times},
             {"m_fPulseT4", 0.01, times}}};
}

// clang-format off
constexpr auto RD28  = DdpaRanges(10, 32);
// Only the potential limit and the longest time differ between series: here potentials run from -2
// to 2 and times end at 20, where RD28 allows -10 to 10 and 32.
constexpr auto RD29  = DdpaRanges(2, 20);
constexpr auto RD29A = DdpaRanges(2.4, 20);
constexpr auto RD29C = DdpaRanges(5, 20);
constexpr auto RD25  = DdpaRanges(2, 32);
constexpr auto RD26  = DdpaRanges(3.275, 32);

constexpr SeriesListChoice kScales{377, &L::kScales};
constexpr SeriesListChoice LDT2_10[] = {kScales, {321, &L::kT2_10}};
// The list follows m_iSensitivityList: 0 gives kF1_12, another value falls back to kG1_12. The 1
// counts the pairs in use. The dialog therefore needs DList among its orders.
constexpr SeriesListChoice LDTwo[]   = {kScales, {321, nullptr, "m_iSensitivityList", {{{0, &L::kF1_12}}}, 1, &L::kG1_12}};
constexpr SeriesListChoice LDD3_12[] = {{321, &L::kD3_12}, kScales};
constexpr SeriesListChoice LDD3_9[]  = {{321, &L::kD3_9}, kScales};
constexpr SeriesListChoice LDD2_9[]  = {{321, &L::kD2_9}, kScales};
constexpr SeriesListChoice LDF3_11[] = {{321, &L::kF3_11}, kScales};

// The open-circuit boxes disable their cleaning potential.
constexpr SeriesRule RDOc[] = {{"m_bOpenCircuitDuringCleaning1", 0, 531, 0}, {"m_bOpenCircuitDuringCleaning2", 0, 532, 0}};
// Each handler sits on the check's own control, 450 or 452, and names the flag that the rule above
// tests. It fits only dialogs built on D28: where DTrig is joined with D29, 450 is the trigger
// check.
constexpr SeriesHandler HDOc[] = {{SHandler::ToggleEnable, 450, "m_bOpenCircuitDuringCleaning1"}, {SHandler::ToggleEnable, 452, "m_bOpenCircuitDuringCleaning2"}};
// clang-format on

}  // namespace

// clang-format off
namespace {
constexpr SeriesDialogSpec kPulse[] = {
//   class        template  title          width height help          exchange order       ranges lists    rules     handlers
    {"CDdpa28",   456, kDdpaTitle,      300, 260, kSeriesHelpId, {D28},               RD28,  {}, LDT2_10,  {RDOc},   {HDOc}},
    {"CDdpa23",   191, kDdpaTitleShort, 300, 260, kSeriesHelpId, {D28, DList},        RD28,  {}, LDTwo,    {RDOc},   {HDOc}},
    {"CDdpa26B",  569, kDdpaTitleShort, 300, 270, kSeriesHelpId, {D28, DTrig451},     RD28,  {}, LDD3_12},
    {"CDdpa29",   494, kDdpaTitleFor,   300, 250, kSeriesHelpId, {D29},               RD29,  {}, LDD3_9},
    {"CDdpa29A",  625, kDdpaTitle,      300, 250, kSeriesHelpId, {D29},               RD29A, {}, LDD2_9},
    {"CDdpa29C",  911, kDdpaTitle,      300, 250, kSeriesHelpId, {D29},               RD29C, {}, LDD2_9},
    {"CDdpa25",   192, kDdpaTitle,      300, 260, kSeriesHelpId, {D25},               RD25,  {}, LDF3_11},
    {"CDdpa26",   316, kDdpaTitle,      300, 260, kSeriesHelpId, {DTrig, D29},        RD26,  {}, LDD3_12},
};
}  // namespace
// clang-format on

std::span<const SeriesDialogSpec> PulseDialogSpecs() { return kPulse; }
