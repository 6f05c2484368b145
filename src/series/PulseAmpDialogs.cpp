/*
 * Builds the constant tables of the pulse amperometry dialogs and returns them as one span. Field
 * entries are strung into exchange orders, small constexpr helpers make the triple pulse limits
 * from a potential and a duration bound, and each row of kPulseAmp pairs an order with its limits
 * and sensitivity list. Triple pulse forms take either a cycle count or a running time, and the
 * multi-electrode ones wrap a common pulse block in parts made from one electrode group.
 * MultiRanges picks rows by position, so the row order in Ranges matters beyond that function.
 */
#include <array>

#include "series/SeriesDialogKit.h"

// Triple pulse amperometry and integrated pulsed amperometric detection.
// Triple pulse amperometry: three potentials held in turn, repeated for a number of cycles or
// a running time. The series differ in their limits, their lists and whether Potential 1 can
// be left open.
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr SeriesVoc tOpen     {"m_bOpenCircuit", K::Check, 450, kOpenCircuit,      nullptr, nullptr, kPotential1};
constexpr SeriesVoc tCycles   {"m_iCycles",      K::Int,   128, kNumberOfCycles,   nullptr, nullptr, nullptr, nullptr, 0, "m_iNumberOfCycles"};
// The trailing string holds several further names for this one field, separated by spaces. The
// array forms count from zero, so index 0 goes with Potential 1 and index 2 with Potential 3.
constexpr SeriesVoc tE1       {"m_fPotential1",  K::Float, 531, kTpaE,              nullptr, nullptr, kPotential1, nullptr, 0, "m_fPotential1E m_fPotentialE[0] m_fE[0] m_fE1"};
constexpr SeriesVoc tE2       {"m_fPotential2",  K::Float, 522, kTpaE,              nullptr, nullptr, kPotential2, nullptr, 0, "m_fPotential2E m_fPotentialE[1] m_fE[1] m_fE2"};
constexpr SeriesVoc tE3       {"m_fPotential3",  K::Float, 535, kTpaE,              nullptr, nullptr, kPotential3, nullptr, 0, "m_fPotential3E m_fPotentialE[2] m_fE[2] m_fE3"};
// Takes the place of tCycles in the Timed order. No form exchanges both, although Ranges supplies
// a limit for each.
constexpr SeriesVoc tRunTime  {"m_fRunTime",     K::Float, 158, kRunningTimePlain, nullptr, nullptr, nullptr, nullptr, 0, "m_fRunningTime"};
constexpr SeriesVoc tDur1     {"m_fDuration1",   K::Float, 524, kDuration,         nullptr, nullptr, kPotential1, nullptr, 0, "m_fDuration[0] m_fPotentialDuration[0]"};
constexpr SeriesVoc tDur2     {"m_fDuration2",   K::Float, 525, kDuration,         nullptr, nullptr, kPotential2, nullptr, 0, "m_fDuration[1] m_fPotentialDuration[1]"};
constexpr SeriesVoc tDur3     {"m_fDuration3",   K::Float, 526, kDuration,         nullptr, nullptr, kPotential3, nullptr, 0, "m_fDuration[2] m_fPotentialDuration[2]"};
// Cycles already uses 450 for tOpen, so the trigger box that joins it in CTpa26B has to sit on
// 451.
constexpr SeriesVoc tTrig451  {"m_bExtTrigger",  K::Check, 451, kExternalTriggerPlain, nullptr, nullptr, nullptr, nullptr, 0, "m_bExternalTriggerStart"};

// Cycles before the potentials and Final E before Init E: the first bad field of the member
// list is the one reported.
constexpr SeriesOrd Cycles[]  = {{&tOpen}, {&tCycles}, {&tE1}, {&tE2}, {&tE3}, {&vFinalEPlain}, {&vInitE}, {&vIncrE}, {&vQuiet}, {&tDur1}, {&tDur2}, {&tDur3}, {&vSens}, {&vScales}};
// Has neither the open circuit box nor the cycle count; the running time comes between the quiet
// time and the durations.
constexpr SeriesOrd Timed[]   = {{&tE1}, {&tE2}, {&tE3}, {&vFinalEPlain}, {&vInitE}, {&vIncrE}, {&vQuiet}, {&tRunTime}, {&tDur1}, {&tDur2}, {&tDur3}, {&vSens}, {&vScales}};
constexpr SeriesOrd Trig450[] = {{&vTrigger}};
constexpr SeriesOrd Trig451[] = {{&tTrig451}};

// Electrodes 2 to 8: their rows hold 522 and 535, so Potentials 2 and 3 move to 537 and 539.
constexpr SeriesVoc tE2m      {"m_fPotential2",  K::Float, 537, kTpaE,              nullptr, nullptr, kPotential2, nullptr, 0, "m_fPotential2E m_fPotentialE[1] m_fE[1]"};
// Keeps the member m_fPotential3 and changes the control, so the limit rows keyed by that name
// apply to the multi-electrode forms as well.
constexpr SeriesVoc tE3m      {"m_fPotential3",  K::Float, 539, kTpaE,              nullptr, nullptr, kPotential3, nullptr, 0, "m_fPotential3E m_fPotentialE[2] m_fE[2]"};
constexpr const B::MultiElectrode& E = B::kTriplePulseGroup;
constexpr auto ME = FormsOf(E, vSens, 3);
// vSens is missing because it is handed to FormsOf above, and tOpen because these forms offer no
// open circuit choice.
constexpr SeriesOrd MPulse[]  = {{&tCycles}, {&tE1}, {&tE2m}, {&tE3m}, {&vFinalEPlain}, {&vInitE}, {&vIncrE}, {&vQuiet}, {&tDur1}, {&tDur2}, {&tDur3}, {&vScales}, {&E.e1On}};

// Integrated pulsed amperometric detection: six steps, each a potential and a time in its
// own frame; the potentials are exchanged before the times.
constexpr SeriesVoc iCycles   {"m_iCycles",           K::Int,   128,  kNoOfCycles, nullptr, nullptr, nullptr, nullptr, 0, "m_iNoOfCycles"};
// A step's potential and time meet through the index into kIpadSteps: iStartE and iStartT both use
// 0, iPeakE and iForwardT 1, iReturnE and iReverseT 2. A wrong index would put a field into
// another step's frame.
constexpr SeriesVoc iStartE   {"m_fStartE",           K::Float, 1076, kStartE,   nullptr, nullptr, kIpadSteps[0]};
constexpr SeriesVoc iPeakE    {"m_fPeakE",            K::Float, 1077, kPeakE,    nullptr, nullptr, kIpadSteps[1]};
constexpr SeriesVoc iReturnE  {"m_fReturnE",          K::Float, 1080, kReturnE,  nullptr, nullptr, kIpadSteps[2]};
constexpr SeriesVoc iHoldE    {"m_fHoldE",            K::Float, 1084, kHoldE,    nullptr, nullptr, kIpadSteps[3]};
constexpr SeriesVoc iOxdE     {"m_fOxdE",             K::Float, 1088, kOxdE,     nullptr, nullptr, kIpadSteps[4]};
constexpr SeriesVoc iRedE     {"m_fRedE",             K::Float, 1092, kRedE,     nullptr, nullptr, kIpadSteps[5]};
constexpr SeriesVoc iStartT   {"m_fStartTime",        K::Float, 1072, kHoldTimeS, nullptr, nullptr, kIpadSteps[0], nullptr, 0, "m_fStartHoldTime"};
constexpr SeriesVoc iForwardT {"m_fForwardScanTime",  K::Float, 1075, kScanTimeS, nullptr, nullptr, kIpadSteps[1]};
constexpr SeriesVoc iReverseT {"m_fReverseScanTime",  K::Float, 1081, kScanTimeS, nullptr, nullptr, kIpadSteps[2]};
constexpr SeriesVoc iHoldT    {"m_fHoldTime",         K::Float, 1085, kHoldTimeS, nullptr, nullptr, kIpadSteps[3]};
constexpr SeriesVoc iOxdT     {"m_fOxdTime",          K::Float, 1089, kOxdTime,  nullptr, nullptr, kIpadSteps[4]};
constexpr SeriesVoc iRedT     {"m_fRedTime",          K::Float, 1093, kRedTime,  nullptr, nullptr, kIpadSteps[5]};
constexpr SeriesOrd Ipad[]    = {{&iCycles}, {&iStartE}, {&iPeakE}, {&iReturnE}, {&iHoldE}, {&iOxdE}, {&iRedE}, {&iStartT}, {&iForwardT}, {&iReverseT}, {&iHoldT}, {&iOxdT}, {&iRedT},
                                 {&vSens}, {&vQuiet}, {&vScales}};
// The lower time limits add up to 0.05 + 0.15 + 0.15 + 0.05 + 0.05 + 0.05 = 0.5 for one pass
// through the six steps, the upper ones to 6.
constexpr SeriesRange RIpad[] = {{"m_iCycles", 5, 65535},
                                 {"m_fStartE", -3.276, 3.276}, {"m_fPeakE", -3.276, 3.276}, {"m_fReturnE", -3.276, 3.276}, {"m_fHoldE", -3.276, 3.276}, {"m_fOxdE", -3.276, 3.276}, {"m_fRedE", -3.276, 3.276},
                                 {"m_fStartTime", 0.05, 1}, {"m_fForwardScanTime", 0.15, 1}, {"m_fReverseScanTime", 0.15, 1}, {"m_fHoldTime", 0.05, 1}, {"m_fOxdTime", 0.05, 1}, {"m_fRedTime", 0.05, 1},
                                 {"m_fQuietTime", 0, 100000}};

// "Open Circuit" leaves Potential 1 to the cell.
constexpr SeriesRule    ROpen[] = {{"m_bOpenCircuit", 0, 531, 0}};
// 450 is the box in tOpen, and 531 in the rule above is the Potential 1 field in tE1. Moving
// either control means changing it here or there too, or the box would act on the wrong field.
constexpr SeriesHandler HOpen[] = {{SHandler::ToggleEnable, 450, "m_bOpenCircuit"}};
// clang-format on
constexpr auto M31Tail = B::AcGainOnTriples(E, B::kOuterOnTriple);

// Makes 1 + 5 + 5 = 11 rows: cycles, five potentials within plus or minus e, then increment, quiet
// time, running time and two durations. The third duration is left to the callers, because it
// starts at 0.01 and not at 0; one cycle therefore cannot have zero length even when the other two
// durations are 0.
constexpr std::array<SeriesRange, 11> Ranges(double e, double durHi) {
    return Join(
        Rows({{"m_iCycles", 10, 100000}}),
        Within(e, {"m_fPotential1", "m_fPotential2", "m_fPotential3", "m_fFinalE", "m_fInitE"}),
        Rows({{"m_fIncrE", 0, 0.02},
              {"m_fQuietTime", 0, 100000},
              {"m_fRunTime", 10, 100000},
              {"m_fDuration1", 0, durHi},
              {"m_fDuration2", 0, durHi}}));
}
// The multi-electrode classes: pulse potentials to 3.276, the electrodes apart.
constexpr std::array<SeriesRange, 13> MultiRanges(double elec) {
    // Fixes the pulse potentials at 3.276 and the durations at 32, so elec bounds only the
    // electrode potentials m_fElecE and m_fAllE.
    const auto r = Ranges(3.276, 32);
    // r[8], the running time, is skipped because MPulse counts cycles. Ten copied rows and three
    // new ones give the 13 of the return type; inserting a row in Ranges would shift these indices
    // and drop the wrong limit.
    return {{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[9], r[10], {"m_fDuration3", 0.01, 32},
             {"m_fElecE", -elec, elec}, {"m_fAllE", -elec, elec}}};
}
constexpr SeriesRange kDur3_32{"m_fDuration3", 0.01, 32};
constexpr SeriesRange kDur3_20{"m_fDuration3", 0.01, 20};
// Appends one row to a limit table and returns a new array one longer, since the size is part of
// the type. It does not look for an existing row of the same name, so the base table must not
// already hold one.
template <size_t N>
constexpr std::array<SeriesRange, N + 1> With(const std::array<SeriesRange, N>& r, SeriesRange last) {
    std::array<SeriesRange, N + 1> out{};
    for (size_t k = 0; k < N; ++k) out[k] = r[k];
    // N is the last index of the longer array: with the 11 rows of Ranges the copies fill 0 to 10
    // and this row goes to 11.
    out[N] = last;
    return out;
}

// clang-format off
constexpr auto R10   = With(Ranges(10,    32), kDur3_32);
// The upper duration limit is given twice, once to Ranges and once in the appended row, so 32 has
// to go with kDur3_32 and 20 with kDur3_20 to hold all three durations to the same top.
constexpr auto R2    = With(Ranges(2,     32), kDur3_32);
constexpr auto R3275 = With(Ranges(3.275, 32), kDur3_32);
// The three tables from here on share the duration limit of 20 and differ in their potential
// limit: 2, 2.4 and 5.
constexpr auto R29   = With(Ranges(2,     20), kDur3_20);
constexpr auto R29A  = With(Ranges(2.4,   20), kDur3_20);
constexpr auto R29C  = With(Ranges(5,     20), kDur3_20);

// Serves CTpa31 as well as CTpa27, so a change to its electrode limit of 2 reaches both forms.
constexpr auto RM27  = MultiRanges(2);
constexpr auto RM27A = MultiRanges(10);

// The single-electrode rows that start with Cycles are the ones with an open circuit box, and
// ROpen must come with HOpen. CTpa31 takes the reduced rules and handlers of the same electrode
// group and has no init list, unlike CTpa27 and CTpa27A.
constexpr SeriesDialogSpec kPulseAmp[] = {
//   class      template title         width height help           exchange order           ranges defaults lists   rules    handlers
    {"CTpa23",  217, kTpaTitle,    230, 230, kSeriesHelpId, {Cycles, kSensListOrd},       R10,   {},      SSel0,  {ROpen}, {HOpen}},
    {"CTpa28",  468, kTpaTitle,    230, 230, kSeriesHelpId, {Cycles},                 R10,   {},      ST2_10, {ROpen}, {HOpen}},
    {"CTpa26B", 570, kTpaTitle,    230, 240, kSeriesHelpId, {Cycles, Trig451},        R10,   {},      SD3_12},
    {"CTpa25",  218, kTpaTitle,    230, 240, kSeriesHelpId, {Trig450, Timed},         R2,    {},      SF3_11},
    {"CTpa26",  324, kTpaTitle,    230, 240, kSeriesHelpId, {Trig450, Timed},         R3275, {},      SD3_12},
    {"CTpa29",  495, kTpaTitleFor, 230, 230, kSeriesHelpId, {Timed},                  R29,   {},      SD3_9},
    {"CTpa29A", 626, kTpaTitle,    230, 230, kSeriesHelpId, {Timed},                  R29A,  {},      SD2_9},
    {"CTpa29C", 929, kTpaTitle,    230, 230, kSeriesHelpId, {Timed},                  R29C,  {},      SD2_9},
//   electrodes 2 to 8                                                                                                                                                 init
    {"CTpa27",  443, kTpaTitleFor, 382, 320, kSeriesHelpId, {ME.head8, MPulse, ME.row},            RM27,  DAllSens3, S8D3_9, {E.rules}, {E.handlers}, {E.init}, nullptr, nullptr, SRowVariant::Direct},
    {"CTpa27A", 690, kTpaTitle,    382, 330, kSeriesHelpId, {ME.head8, MPulse, ME.mode, ME.row},  RM27A, DAllSens3, S8D3_9, {E.rules}, {E.handlers}, {E.init}, nullptr, nullptr, SRowVariant::Reading},
    {"CTpa31",  853, kTpaTitle,    380, 300, kSeriesHelpId, {ME.head4, MPulse, ME.mode, M31Tail}, RM27, {},    S4D3_9, {B::ReducedRules(E)}, {B::ReducedHandlers(E)}},
    {"CIpad",   515, kIpadTitle,   300, 260, kSeriesHelpId, {Ipad},                   RIpad, {},      SF1_12},
};
// clang-format on

}  // namespace

// Views a constant array with static storage, so the result never dangles and callers can keep it
// without copying.
std::span<const SeriesDialogSpec> PulseAmpDialogSpecs() { return kPulseAmp; }
