/*
 * Describes the settings dialogs of four pulse techniques as constant tables, with no dialog code
 * of its own. Single fields are SeriesVoc entries; SeriesOrd arrays string them together, and a
 * kPulse row joins one or more of these arrays with a size, limits, lists, rules and handlers.
 * Many dialogs share the same pieces, so a change to a field, an order or a limit table reaches
 * each row that names it. The tables refer to one another by member-name strings and control
 * numbers, which must agree. PulseDialogSpecs hands out kPulse as a span, without copying it.
 */
#include <array>

#include "series/SeriesDialogKit.h"

// The pulse families: double differential pulse amperometry, differential normal pulse
// voltammetry, differential pulse amperometry and differential pulse voltammetry.
namespace {

using namespace SeriesDialogKit;

// ---- double differential pulse amperometry ----

// clang-format off
constexpr SeriesVoc dOc1      {"m_bOpenCircuitDuringCleaning1", K::Check,  450,  kOpenCircuitCleaning, nullptr, nullptr, kFirstDpa};
// Takes 452, not 451: 450 belongs to dOc1 and 451 to dTrig451, and CDdpa26B has all three boxes in
// one dialog.
constexpr SeriesVoc dOc2      {"m_bOpenCircuitDuringCleaning2", K::Check,  452,  kOpenCircuitCleaning, nullptr, nullptr, kSecondDpa};
// Also used by the single pulse amperometry dialogs through POcCycles, so an edit here reaches
// both families.
constexpr SeriesVoc dCycles   {"m_iNumberOfCycles",             K::Int,    128,  kNumberOfCycles};
// RDOc repeats the number 531 as the control its open-circuit box acts on, and dCleanE2 is tied to
// it through 532 in the same way. Renumber both places together.
constexpr SeriesVoc dCleanE1  {"m_fCleaningE1",                 K::Float,  531,  kCleaningE1, nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dPulseE1  {"m_fPulseE1",                    K::Float,  522,  kPulseE1,    nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dPulseE2  {"m_fPulseE2",                    K::Float,  535,  kPulseE2,    nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dCleanE2  {"m_fCleaningE2",                 K::Float,  532,  kCleaningE2, nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dPulseE3  {"m_fPulseE3",                    K::Float,  523,  kPulseE3,    nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dPulseE4  {"m_fPulseE4",                    K::Float,  536,  kPulseE4,    nullptr, nullptr, kSecondDpa};
// Takes the place of dCycles: D28 carries the cycle count, D29 and D25 the running time, and none
// of the three has both.
constexpr SeriesVoc dRunTime  {"m_fRunningTime",                K::Float,  158,  kRunningTime};
constexpr SeriesVoc dCleanT1  {"m_fCleaningTime1",              K::Float,  524,  kCleaningTime1, nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dPulseT1  {"m_fPulseT1",                    K::Float,  525,  kPulseT1,       nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dPulseT2  {"m_fPulseT2",                    K::Float,  526,  kPulseT2,       nullptr, nullptr, kFirstDpa};
constexpr SeriesVoc dCleanT2  {"m_fCleaningTime2",              K::Float,  527,  kCleaningTime2, nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dPulseT3  {"m_fPulseT3",                    K::Float,  528,  kPulseT3,       nullptr, nullptr, kSecondDpa};
constexpr SeriesVoc dPulseT4  {"m_fPulseT4",                    K::Float,  529,  kPulseT4,       nullptr, nullptr, kSecondDpa};
// P27, P31 and PTail use this entry too, so it is not private to the double form.
constexpr SeriesVoc dScales   {"m_iScalesDuringRun",            K::List,   377,  kScalesDuringRun};
// Shares 450 with the open-circuit boxes dOc1 and pOc, so it can only join an order that has
// neither of them.
constexpr SeriesVoc dTrig     {"m_bExternalTriggerStart",       K::Check,  450,  kExternalTrigger};
// The same member under another number, for dialogs where 450 is already an open-circuit box:
// CDdpa26B adds it to D28, CDpa26B to POcCycles.
constexpr SeriesVoc dTrig451  {"m_bExternalTriggerStart",       K::Check,  451,  kExternalTrigger};

// Entries stand in exchange order, which differs from the order of the declarations: initial
// potential and quiet time come between the pulse potentials and the times.
constexpr SeriesOrd D28[]   = {{&dOc1}, {&dOc2}, {&dCycles}, {&dCleanE1}, {&dPulseE1}, {&dPulseE2}, {&dCleanE2}, {&dPulseE3}, {&dPulseE4}, {&vInitE}, {&vQuiet}, {&dCleanT1}, {&dPulseT1}, {&dPulseT2}, {&dCleanT2}, {&dPulseT3}, {&dPulseT4}, {&vSens}, {&dScales}};
// D28 without the two open-circuit boxes and the cycle count, and with the running time after the
// quiet time.
constexpr SeriesOrd D29[]   = {{&dCleanE1}, {&dPulseE1}, {&dPulseE2}, {&dCleanE2}, {&dPulseE3}, {&dPulseE4}, {&vInitE}, {&vQuiet}, {&dRunTime}, {&dCleanT1}, {&dPulseT1}, {&dPulseT2}, {&dCleanT2}, {&dPulseT3}, {&dPulseT4}, {&vSens}, {&dScales}};
// D29 with the trigger box just before the sensitivity. CDdpa26 has the same fields but puts DTrig
// ahead of D29, so using one order for both would change the exchange order of one dialog.
constexpr SeriesOrd D25[]   = {{&dCleanE1}, {&dPulseE1}, {&dPulseE2}, {&dCleanE2}, {&dPulseE3}, {&dPulseE4}, {&vInitE}, {&vQuiet}, {&dRunTime}, {&dCleanT1}, {&dPulseT1}, {&dPulseT2}, {&dCleanT2}, {&dPulseT3}, {&dPulseT4}, {&dTrig}, {&vSens}, {&dScales}};
constexpr SeriesOrd DTrig[] = {{&dTrig}};
constexpr SeriesOrd DTrig451[] = {{&dTrig451}};
// clang-format on

// Potentials, cycles, running time, cleaning and pulse times; quiet time 0..100000 s.
constexpr std::array<SeriesRange, 16> DdpaRanges(double e, double times) {
    // The first argument limits the seven potentials, the second caps the six cleaning and pulse
    // times. A cleaning time may be 0, a pulse time must be at least 0.01: RD25, built with 2 and
    // 32, gives 0 to 32 and 0.01 to 32. Seven potential rows and nine others make the 16 of the
    // return type, so a new row needs a new count. Cycles and running time are both listed,
    // although a dialog of this family has only one of them.
    return Join(Within(e, {"m_fCleaningE1", "m_fCleaningE2", "m_fPulseE1", "m_fPulseE2",
                           "m_fPulseE3", "m_fPulseE4", "m_fInitE"}),
                Rows({{"m_iNumberOfCycles", 10, 100000},
                      {"m_fRunningTime", 1, 100000},
                      {"m_fQuietTime", 0, 100000},
                      {"m_fCleaningTime1", 0, times},
                      {"m_fCleaningTime2", 0, times},
                      {"m_fPulseT1", 0.01, times},
                      {"m_fPulseT2", 0.01, times},
                      {"m_fPulseT3", 0.01, times},
                      {"m_fPulseT4", 0.01, times}}));
}

// clang-format off
constexpr auto RD28  = DdpaRanges(10, 32);
// RD29, RD29A and RD29C differ only in the potential limit, 2, 2.4 and 5; their times end at 20
// instead of the 32 of RD28.
constexpr auto RD29  = DdpaRanges(2, 20);
constexpr auto RD29A = DdpaRanges(2.4, 20);
constexpr auto RD29C = DdpaRanges(5, 20);
// Combines the potential limit of RD29, 2, with the time cap of RD28, 32.
constexpr auto RD25  = DdpaRanges(2, 32);
constexpr auto RD26  = DdpaRanges(3.275, 32);

// These four tables differ only in the list paired with 321. Each adds kScalesList because the
// orders used with them contain dScales. The single pulse dialogs reuse three of them with PTail
// and the fourth, LDD2_9, as well.
constexpr SeriesListChoice LDD3_12[] = {{321, &L::kD3_12}, kScalesList};
constexpr SeriesListChoice LDD3_9[]  = {{321, &L::kD3_9}, kScalesList};
constexpr SeriesListChoice LDD2_9[]  = {{321, &L::kD2_9}, kScalesList};
constexpr SeriesListChoice LDF3_11[] = {{321, &L::kF3_11}, kScalesList};

// The open-circuit boxes disable their cleaning potential.
constexpr SeriesRule RDOc[] = {{"m_bOpenCircuitDuringCleaning1", 0, 531, 0}, {"m_bOpenCircuitDuringCleaning2", 0, 532, 0}};
// Each handler pairs a box number with the member that RDOc names for the same box: 450 belongs to
// dOc1, 452 to dOc2. A renamed member has to change in the field, the rule and the handler.
constexpr SeriesHandler HDOc[] = {{SHandler::ToggleEnable, 450, "m_bOpenCircuitDuringCleaning1"}, {SHandler::ToggleEnable, 452, "m_bOpenCircuitDuringCleaning2"}};
// clang-format on

// ---- differential normal pulse voltammetry ----

// clang-format off
constexpr SeriesVoc nOc       {"m_bOpenCircuitAtInitialE", K::Check,  450, kOpenCircuitInitialE};
// The differential pulse voltammetry orders use this entry and nSampling as well, so both
// voltammetry families follow an edit here.
constexpr SeriesVoc nPeriod   {"m_fPulsePeriod",           K::Float,  156, kPulsePeriod};
// The null entries and the 0 only fill the places before the last one, which holds a second member
// name, m_fPulseWidth. That is the member vDpvWidth uses for its single width.
constexpr SeriesVoc nWidth1   {"m_f1stPulseWidth",         K::Float,  157, kFirstPulseWidth, nullptr, nullptr, nullptr, nullptr, 0, "m_fPulseWidth"};
// pT2M has the number 540 too. That works because no dialog contains both entries.
constexpr SeriesVoc nWidth2   {"m_f2ndPulseWidth",         K::Float,  540, kSecondPulseWidth};
constexpr SeriesVoc nSampling {"m_fSamplingWidth",         K::Float,  155, kSamplingWidth};

// A reference, not a copy: the orders below take addresses of its parts, and these point into
// B::kSecondScan itself.
constexpr const B::SecondA& A = B::kSecondScan;
constexpr SeriesOrd NOc[]     = {{&nOc}};
// Part of each dialog in this family. NOc goes before it and NE2 after it where a dialog has them.
constexpr SeriesOrd NCore[]   = {{&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vIncrE}, {&nPeriod}, {&nWidth1}, {&nWidth2}, {&vQuiet}, {&nSampling}, {&vSens}};
// Rows with these second-scan fields also name A.rules and A.handlers; add or remove the three
// together.
constexpr SeriesOrd NE2[]     = {{&A.on}, {&A.word}, {&A.potential}, {&A.sens}};
// clang-format on

// Potentials, amplitude, the two pulse widths and the pulse train; sampling to 0.5 s.
constexpr std::array<SeriesRange, 11> DnpvRanges(double e, const PulseTiming& t) {
    // Three potential rows and three amplitude and width rows leave five of the 11 for PulseTrain.
    // Both widths share one lower bound from the timing and end at 10. The row for m_fE2Potential
    // is present even when the dialog has no NE2, so one table can serve both kinds.
    return Join(Within(e, {"m_fInitE", "m_fFinalE", "m_fE2Potential"}),
                Rows({{"m_fAmplitude", 0.001, 0.5},
                      {"m_f1stPulseWidth", t.widthLo, 10},
                      {"m_f2ndPulseWidth", t.widthLo, 10}}),
                PulseTrain(t));
}

// ---- differential pulse amperometry ----
// The cycles and the trigger boxes are the double form's.

// clang-format off
constexpr SeriesVoc pOc       {"m_bOpenCircuitDuringCleaning", K::Check, 450, kOpenCircuitCleaning};
// Keeps 531 in the multi-electrode orders too, unlike the pulse potentials and times, which have a
// second set of entries. RPOc refers to the same number.
constexpr SeriesVoc pCleanE   {"m_fCleaningE",                 K::Float, 531, kCleaningE};
constexpr SeriesVoc pE1       {"m_fPulseE1",                   K::Float, 522, kPulseE1};
constexpr SeriesVoc pE2       {"m_fPulseE2",                   K::Float, 535, kDpaPulseE2};
// The member is m_fInitialE, the name DpaRanges lists; the double form's limits list m_fInitE
// instead. The two names are not interchangeable.
constexpr SeriesVoc pInitE    {"m_fInitialE",                  K::Float, 134, kInitialE};
constexpr SeriesVoc pRun      {"m_fRunningTime",               K::Float, 158, kRunningTimePlain};
constexpr SeriesVoc pCleanT   {"m_fCleaningTime",              K::Float, 524, kCleaningTime1};
constexpr SeriesVoc pT1       {"m_fPulseT1",                   K::Float, 525, kPulseT1};
constexpr SeriesVoc pT2       {"m_fPulseT2",                   K::Float, 526, kDpaPulseT2};
// The electrode block takes 522, 524, 525, 526 and 535: the multi-electrode classes move these.
constexpr SeriesVoc pE1M      {"m_fPulseE1",                   K::Float, 537, kPulseE1};
// Only the control numbers differ in this second set. Member names stay the same, so DpaRanges
// covers both sets without extra rows.
constexpr SeriesVoc pE2M      {"m_fPulseE2",                   K::Float, 539, kDpaPulseE2};
constexpr SeriesVoc pCleanTM  {"m_fCleaningTime",              K::Float, 534, kCleaningTime1};
constexpr SeriesVoc pT1M      {"m_fPulseT1",                   K::Float, 538, kPulseT1};
constexpr SeriesVoc pT2M      {"m_fPulseT2",                   K::Float, 540, kDpaPulseT2};

constexpr const B::MultiElectrode& P = B::kDpaBlock;
// Uses the moved entries pE1M, pE2M, pCleanTM, pT1M and pT2M, because the plain ones would share
// numbers with the electrode block. The block's entries carry a 7 here, except e1On.
constexpr SeriesOrd P27[]     = {{&P.on, 7}, {&P.word, 7}, {&vSens}, {&P.sens, 7}, {&pCleanE}, {&P.potential, 7}, {&pInitE}, {&pE1M}, {&pE2M}, {&vQuiet}, {&pRun}, {&pCleanTM}, {&pT1M}, {&pT2M}, {&dScales}, {&P.e1On}};
// Kept apart from P27 because only CDpa27A has it, between P27 and PRow; CDpa27 goes straight from
// P27 to PRow.
constexpr auto P27Mode   = ModeAndIndependent(P);
// Shared by CDpa27 and CDpa27A, whose rows differ in the variant at their end: Direct for the
// first, Reading for the second.
constexpr auto PRow      = ElectrodeRow(P);
// Differs from P27 in the counts and the end: on keeps 7 while word, sens and potential have 3,
// and mode and independent are listed here instead of coming from ModeAndIndependent.
constexpr SeriesOrd P31[]     = {{&P.on, 7}, {&P.word, 3}, {&vSens}, {&P.sens, 3}, {&pCleanE}, {&P.potential, 3}, {&pInitE}, {&pE1M}, {&pE2M}, {&vQuiet}, {&pRun}, {&pCleanTM}, {&pT1M}, {&pT2M}, {&dScales}, {&P.e1On}, {&P.mode}, {&P.independent}};
// Follows P31 where the other two multi-electrode dialogs have PRow.
constexpr auto P31Tail = B::AcGainPairs(P);
// A dialog has either this array or PRunT, so its length is set by cycles or by running time, not
// by both.
constexpr SeriesOrd POcCycles[]  = {{&pOc}, {&dCycles}};
// The split after the quiet time lets PRunT slip in between PHead and PTail, which puts the
// running time ahead of the cleaning and pulse times. Dialogs that count cycles join the two parts
// directly.
constexpr SeriesOrd PHead[]      = {{&pCleanE}, {&pE1}, {&pE2}, {&pInitE}, {&vQuiet}};
constexpr SeriesOrd PRunT[]      = {{&pRun}};
constexpr SeriesOrd PTail[]      = {{&pCleanT}, {&pT1}, {&pT2}, {&vSens}, {&dScales}};
// clang-format on

constexpr std::array<SeriesRange, 12> DpaRanges(double e, double el, double cleanHi,
                                                double pulseLo, int cyclesLo) {
    // The electrode potentials have a limit of their own, separate from the cleaning, initial and
    // pulse potentials. One cap serves the cleaning time and both pulse times, but only the pulses
    // have a lower bound above 0. The cycle minimum arrives as an int and is cast because a
    // non-constant int may not narrow to double inside braces. Rows add up as 4 + 2 + 6 = 12.
    return Join(Within(e, {"m_fCleaningE", "m_fInitialE", "m_fPulseE1", "m_fPulseE2"}),
                Within(el, {"m_fElectrodePotential", "m_fE2to8"}),
                Rows({{"m_fRunningTime", 10, 100000},
                      {"m_fCleaningTime", 0, cleanHi},
                      {"m_fPulseT1", pulseLo, cleanHi},
                      {"m_fPulseT2", pulseLo, cleanHi},
                      {"m_iNumberOfCycles", double(cyclesLo), 100000},
                      {"m_fQuietTime", 0, 100000}}));
}

// clang-format off
constexpr auto RN28   = DnpvRanges(10,  {0.05, 0.05,  50,  0.01,   0.001,  0.5});
// RN29, RN29A and RN29C share one timing and differ only in the potential limit: 2, 2.4 and 5.
constexpr auto RN29   = DnpvRanges(2,   {0.02, 0.001, 100, 0.0002, 0.0001, 0.5});
constexpr auto RN29A  = DnpvRanges(2.4, {0.02, 0.001, 100, 0.0002, 0.0001, 0.5});
constexpr auto RN29C  = DnpvRanges(5,   {0.02, 0.001, 100, 0.0002, 0.0001, 0.5});
// The one table here with two different potential limits: 3.276 for cleaning, initial and pulse
// potentials, 2 for the electrodes. Its shortest pulse is 0.03, where the others allow 0.01.
constexpr auto RP27   = DpaRanges(3.276, 2, 32, 0.03, 1);
constexpr auto RP10   = DpaRanges(10, 10, 32, 0.01, 1);
constexpr auto RP29   = DpaRanges(2, 2, 20, 0.01, 1);
constexpr auto RP29A  = DpaRanges(2.4, 2.4, 20, 0.01, 1);
constexpr auto RP29C  = DpaRanges(5, 5, 20, 0.01, 1);
// RP10 with a minimum of 10 cycles instead of 1. CDpa23 and CDpa26B use it, so 5 cycles fit the
// limits of CDpa28 but not of these two.
constexpr auto RP23   = DpaRanges(10, 10, 32, 0.01, 10);
constexpr auto RP25   = DpaRanges(2, 2, 32, 0.01, 1);
constexpr auto RP26   = DpaRanges(3.275, 3.275, 32, 0.01, 1);

// The single form has one cleaning potential and one open-circuit box, so one rule replaces the
// pair in RDOc; 531 is the number of pCleanE.
constexpr SeriesRule RPOc[] = {{"m_bOpenCircuitDuringCleaning", 0, 531, 0}};
constexpr SeriesHandler HPOc[] = {{SHandler::ToggleEnable, 450, "m_bOpenCircuitDuringCleaning"}};
// clang-format on

// ---- differential pulse voltammetry ----

// clang-format off
constexpr SeriesVoc vDpvWidth    {"m_fPulseWidth",            K::Float,  152, kDpvPulseWidth};
constexpr const B::MultiElectrode& V = B::kDpvBlock;
// Stops before the sensitivity so that VSwS, VSSw or VS can finish the order.
constexpr SeriesOrd VT[]      = {{&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vIncrE}, {&nPeriod}, {&vDpvWidth}, {&vQuiet}};
// VSwS and VSSw hold the same two fields in opposite order. Choosing the other one changes the
// exchange order, not the set of fields.
constexpr SeriesOrd VSwS[]    = {{&nSampling}, {&vSens}};
constexpr SeriesOrd VSSw[]    = {{&vSens}, {&nSampling}};
constexpr SeriesOrd VS[]      = {{&vSens}};
// Mixes the second-scan fields in among the main ones, whereas VE2 appends them as a block. It
// leaves the sampling width out: the 2902 dialogs add it through VSw, while CDpv2502 and CDpv2602
// do without it.
constexpr SeriesOrd V2902[]   = {{&A.on}, {&A.word}, {&vAmplitude}, {&A.potential}, {&vFinalEAc}, {&vInitE}, {&vIncrE}, {&nPeriod}, {&vDpvWidth}, {&vQuiet}, {&vSens}, {&A.sens}};
constexpr SeriesOrd VSw[]     = {{&nSampling}};
constexpr SeriesOrd VE2[]     = {{&A.on}, {&A.word}, {&A.potential}, {&A.sens}};
// The pulse fields keep their usual entries here; this block needs no moved set such as P27 has.
constexpr SeriesOrd V27[]     = {{&V.on, 7}, {&V.word, 7}, {&vSens}, {&V.sens, 7}, {&V.potential, 7}, {&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vIncrE}, {&nPeriod}, {&vDpvWidth}, {&vQuiet}, {&nSampling}, {&V.e1On}};
// Added by CDpv27A only, between V27 and VRow, as P27Mode is for amperometry.
constexpr auto V27Mode   = ModeAndIndependent(V);
constexpr auto VRow      = ElectrodeRow(V);
// As with P31, on keeps 7 while word, sens and potential have 3, and mode and independent stand in
// the order itself.
constexpr SeriesOrd V31[]     = {{&V.on, 7}, {&V.word, 3}, {&vSens}, {&V.sens, 3}, {&V.potential, 3}, {&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vIncrE}, {&nPeriod}, {&vDpvWidth}, {&vQuiet}, {&nSampling}, {&V.e1On}, {&V.mode}, {&V.independent}};
constexpr auto V31Tail = B::AcGainPairs(V);
// clang-format on

// Potentials (electrodes apart where given), amplitude and the pulse train.
constexpr std::array<SeriesRange, 11> DpvRanges(double e, double ampLo, const PulseTiming& t,
                                                double el = 0) {
    // Zero means that no separate electrode limit was given, so the electrodes and the second scan
    // follow the main potentials. RV27 passes 2 and gets 3.276 for the scan but 2 for the
    // electrodes; RV27A passes nothing and gets 10 for both. A real limit of 0 therefore cannot be
    // expressed. The rows are 2 + 3 + 1 and five from PulseTrain.
    const double p = el ? el : e;
    return Join(Within(e, {"m_fInitE", "m_fFinalE"}),
                Within(p, {"m_fE2Potential", "m_fElectrodePotential", "m_fE2to8"}),
                Rows({{"m_fAmplitude", ampLo, 0.5}}),
                PulseTrain(t));
}

// clang-format off
constexpr auto RV28   = DpvRanges(10,    -0.5,  kPulseTrain10V);
// The lower amplitude bound is 0.001 here, so only positive amplitudes fit. RV28, RV27 and RV27A
// start at -0.5 and accept negative ones; the upper bound is 0.5 throughout.
constexpr auto RV29   = DpvRanges(2,     0.001, {0.02, 0.001, 100, 0.001, 0.0001, 5});
constexpr auto RV29A  = DpvRanges(2.4,   0.001, {0.02, 0.001, 100, 0.001, 0.0001, 5});
constexpr auto RV29C  = DpvRanges(5,     0.001, {0.02, 0.001, 100, 0.001, 0.0001, 5});
// The timings of RV2500, RV2600 and RV2602 end in two zeros, and the four dialogs that use these
// tables have no m_fSamplingWidth field.
constexpr auto RV2500 = DpvRanges(2,     0.001, {0.02, 0.04,  100, 0.02,  0,      0});
constexpr auto RV2600 = DpvRanges(3.275, 0.001, {0.02, 0.04,  100, 0.02,  0,      0});
// Separate from RV2600 because its second and fourth timing values are smaller: 0.004 for 0.04 and
// 0.01 for 0.02. CDpv2500 and CDpv2502, by contrast, share one table.
constexpr auto RV2602 = DpvRanges(3.275, 0.001, {0.02, 0.004, 100, 0.01,  0,      0});
constexpr auto RV27   = DpvRanges(3.276, -0.5,  {0.05, 0.01,  50,  0.005, 0.002,  10}, 2);
constexpr auto RV27A  = DpvRanges(10,    -0.5,  {0.05, 0.005, 50,  0.001, 0.0001, 10});

// clang-format on
}  // namespace

// clang-format off
namespace {
// Each row is one dialog class. A class name does not tell which limits apply: CDpv2600 uses
// RV2600 with a potential limit of 3.275, while CDpv2600B and CDpv2602B use RV28 with 10. When the
// field arrays of a row change, check its limits, lists, rules and handlers too, since those refer
// to fields the row must contain. Trailing columns left out of a row take their defaults.
constexpr SeriesDialogSpec kPulse[] = {
//   class        template  title          width height help          exchange order       ranges lists    rules     handlers
    {"CDdpa28",   456, kDdpaTitle,      300, 260, kSeriesHelpId, {D28},               RD28,  {}, ST2_10,  {RDOc},   {HDOc}},
    {"CDdpa23",   191, kDdpaTitleShort, 300, 260, kSeriesHelpId, {D28, kSensitivityListOrd},        RD28,  {}, SListSel0,    {RDOc},   {HDOc}},
    {"CDdpa26B",  569, kDdpaTitleShort, 300, 270, kSeriesHelpId, {D28, DTrig451},     RD28,  {}, LDD3_12},
    {"CDdpa29",   494, kDdpaTitleFor,   300, 250, kSeriesHelpId, {D29},               RD29,  {}, LDD3_9},
    {"CDdpa29A",  625, kDdpaTitle,      300, 250, kSeriesHelpId, {D29},               RD29A, {}, LDD2_9},
    {"CDdpa29C",  911, kDdpaTitle,      300, 250, kSeriesHelpId, {D29},               RD29C, {}, LDD2_9},
    {"CDdpa25",   192, kDdpaTitle,      300, 260, kSeriesHelpId, {D25},               RD25,  {}, LDF3_11},
    {"CDdpa26",   316, kDdpaTitle,      300, 260, kSeriesHelpId, {DTrig, D29},        RD26,  {}, LDD3_12},
//   class        template  title          width height help          exchange order                ranges  defaults lists     rules        handlers      init      mode     channels  row variant
    {"CDnpv28",   458, kDnpvTitle,      260, 220, kSeriesHelpId, {NOc, NCore},                 RN28,   {},     LT2_10},
    {"CDnpv29",   497, kDnpvTitleFor,   260, 210, kSeriesHelpId, {NCore},                      RN29,   {},     LD3_9},
    {"CDnpv2902", 498, kDnpvTitleBlank, 300, 250, kSeriesHelpId, {NCore, NE2},                 RN29,   {},     L2D3_9,  {A.rules},   {A.handlers}},
    {"CDnpv2902C",912, kDnpvTitle,      300, 250, kSeriesHelpId, {NCore, NE2},                 RN29C,  {},     L2D2_9,  {A.rules},   {A.handlers}},
    {"CDnpv292A", 617, kDnpvTitle,      300, 250, kSeriesHelpId, {NCore, NE2},                 RN29A,  {},     L2D2_9,  {A.rules},   {A.handlers}},
    {"CDnpv29A",  616, kDnpvTitleShort, 260, 210, kSeriesHelpId, {NCore},                      RN29A,  {},     LD2_9},
    {"CDnpv29C",  913, kDnpvTitle,      260, 210, kSeriesHelpId, {NCore},                      RN29C,  {},     LD2_9},
    {"CDnpv23",   193, kDnpvTitle,      260, 220, kSeriesHelpId, {NOc, NCore, kSensitivityListOrd},          RN28,   {},     LListSel0},
    {"CDnpv24B",  534, kDnpvTitle,      300, 260, kSeriesHelpId, {NOc, NCore, NE2},            RN28,   {},     L2F1_12, {A.rules},   {A.handlers}},
    {"CDnpv24C",  660, kDnpvTitleShort, 300, 260, kSeriesHelpId, {NOc, NCore, NE2},            RN28,   {},     L2D1_12, {A.rules},   {A.handlers}},
    {"CDpa27",    442, kDpaTitleFor,    540, 320, kSeriesHelpId, {P27, PRow},                  RP27,   DAllSensitivity3,  S8D3_9,  {P.rules},   {P.handlers}, {P.init}, nullptr, nullptr,  SRowVariant::Direct},
    {"CDpa27A",   689, kDpaTitle,       540, 320, kSeriesHelpId, {P27, P27Mode, PRow},         RP10,   DAllSensitivity3,  S8D3_9,  {P.rules},   {P.handlers}, {P.init}, nullptr, nullptr,  SRowVariant::Reading},
    {"CDpa28",    457, kDpaTitle,       260, 230, kSeriesHelpId, {POcCycles, PHead, PTail},    RP10,   {},     ST2_10,  {RPOc},      {HPOc}},
    {"CDpa29",    493, kDpaTitleFor,    260, 230, kSeriesHelpId, {PHead, PRunT, PTail},        RP29,   {},     LDD3_9},
    {"CDpa29A",   624, kDpaTitle,       260, 230, kSeriesHelpId, {PHead, PRunT, PTail},        RP29A,  {},     LDD2_9},
    {"CDpa29C",   914, kDpaTitle,       260, 230, kSeriesHelpId, {PHead, PRunT, PTail},        RP29C,  {},     LDD2_9},
    {"CDpa31",    844, kDpaTitle,       540, 320, kSeriesHelpId, {P31, P31Tail},               RP10,   {},     S4D3_9,  {B::ReducedRules(P)}, {B::ReducedHandlers(P)}},
    {"CDpa23",    194, kDpaTitle,       260, 230, kSeriesHelpId, {POcCycles, PHead, PTail, kSensitivityListOrd}, RP23, {},   SListSel0,    {RPOc},      {HPOc}},
    {"CDpa25",    195, kDpaTitle,       260, 230, kSeriesHelpId, {DTrig, PHead, PRunT, PTail}, RP25, {},   LDF3_11},
    {"CDpa26",    315, kDpaTitle,       260, 230, kSeriesHelpId, {DTrig, PHead, PRunT, PTail}, RP26, {},   LDD3_12},
    {"CDpv28",    459, kDpvTitle,       260, 220, kSeriesHelpId, {VT, VSwS},                   RV28,   {},     LT2_10},
    {"CDpv29",    487, kDpvTitle,       260, 220, kSeriesHelpId, {VT, VSSw},                   RV29,   {},     LD3_9},
    {"CDpv2902",  488, kDpvTitle,       300, 250, kSeriesHelpId, {V2902, VSw},                 RV29,   {},     L2D3_9,  {A.rules},   {A.handlers}},
    {"CDpv2902A", 613, kDpvTitle,       300, 250, kSeriesHelpId, {V2902, VSw},                 RV29A,  {},     L2D2_9,  {A.rules},   {A.handlers}},
    {"CDpv2902C", 915, kDpvTitle,       300, 250, kSeriesHelpId, {V2902, VSw},                 RV29C,  {},     L2D2_9,  {A.rules},   {A.handlers}},
    {"CDpv29A",   612, kDpvTitle,       260, 220, kSeriesHelpId, {VT, VSSw},                   RV29A,  {},     LD2_9},
    {"CDpv29C",   916, kDpvTitle,       260, 220, kSeriesHelpId, {VT, VSSw},                   RV29C,  {},     LD2_9},
    {"CDpv23",    148, kDpvTitle,       260, 220, kSeriesHelpId, {VT, VSwS, kSensitivityListOrd},            RV28,   {},     LListSel0},
    {"CDpv24",    196, kDpvTitle,       260, 220, kSeriesHelpId, {VT, VSwS, kSensitivityListOrd},            RV28,   DSensitivityList1, LListSel12},
    {"CDpv24B",   531, kDpvTitle,       300, 250, kSeriesHelpId, {VT, VSwS, VE2},              RV28,   {},     L2F1_12, {A.rules},   {A.handlers}},
    {"CDpv2500",  197, kDpvTitle,       260, 210, kSeriesHelpId, {VT, VS},                     RV2500, {},     LF3_11},
    {"CDpv2502",  198, kDpvTitle,       300, 240, kSeriesHelpId, {V2902},                      RV2500, {},     L2F3_11, {A.rules},   {A.handlers}},
    {"CDpv2600",  311, kDpvTitleShort,  260, 210, kSeriesHelpId, {VT, VS},                     RV2600, {},     LD3_12},
    {"CDpv2600B", 562, kDpvTitle,       260, 220, kSeriesHelpId, {VT, VSwS},                   RV28,   {},     LD3_12},
    {"CDpv2602",  312, kDpvTitle,       300, 240, kSeriesHelpId, {V2902},                      RV2602, {},     L2D3_12, {A.rules},   {A.handlers}},
    {"CDpv2602B", 563, kDpvTitle,       300, 250, kSeriesHelpId, {VT, VSwS, VE2},              RV28,   {},     L2D3_12, {A.rules},   {A.handlers}},
    {"CDpv27",    437, kDpvTitle,       520, 310, kSeriesHelpId, {V27, VRow},                  RV27,   DAllSensitivity3,  L8D3_9,  {V.rules},   {V.handlers}, {V.init}, nullptr, nullptr,  SRowVariant::Direct},
    {"CDpv27A",   681, kDpvTitle,       520, 310, kSeriesHelpId, {V27, V27Mode, VRow},         RV27A,  DAllSensitivity3,  L8D3_9,  {V.rules},   {V.handlers}, {V.init}, nullptr, nullptr,  SRowVariant::Reading},
    {"CDpv31",    845, kDpvTitleTypo,   520, 310, kSeriesHelpId, {V31, V31Tail},               RV27A,  {},     L4D3_9,  {B::ReducedRules(V)}, {B::ReducedHandlers(V)}},
    {"CDpa26B",   568, kDpaTitle,       260, 240, kSeriesHelpId, {POcCycles, PHead, PTail, DTrig451}, RP23, {}, LDD3_12},
};
}  // namespace
// clang-format on

std::span<const SeriesDialogSpec> PulseDialogSpecs() { return kPulse; }
