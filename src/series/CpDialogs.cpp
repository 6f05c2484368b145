/*
 * Describes a family of parameter dialogs as constant tables instead of code, all built at compile
 * time. A SeriesVoc ties a member name to a control kind, id and label; SeriesOrd lists point at
 * these and fix the order in which a dialog exchanges its values; range arrays give the limits by
 * member name. Each row of kCp joins such pieces with a template, title and size, and
 * CpDialogSpecs hands out the rows. Ranges, defaults and handlers find a member by its string, so
 * its spelling must agree in all of them.
 */
#include <array>

#include "series/SeriesDialogKit.h"

// Chronopotentiometry, chronopotentiometry with current ramp, multi-current steps.
namespace {

using namespace SeriesDialogKit;

// Both buttons of the radio pair belong to one member; the first id is also the id that cPriority
// and HPriority use.
constexpr int kPriorityIds[] = {201, 202};

// clang-format off
constexpr SeriesVoc cSegments {"m_iNumberOfSegments",        K::Int,   128,  kNumberOfSegments};
constexpr SeriesVoc cCath     {"m_fCathodicCurrent",         K::Float, 449,  kCathodicCurrent};
constexpr SeriesVoc cAnod     {"m_fAnodicCurrent",           K::Float, 450,  kAnodicCurrent};
constexpr SeriesVoc cDsi      {"m_fDataStorageIntvl",        K::Float, 138,  kDataStorageIntvl};
constexpr SeriesVoc cCathT    {"m_fCathodicTime",            K::Float, 524,  kCathodicTime};
constexpr SeriesVoc cAnodT    {"m_fAnodicTime",              K::Float, 525,  kAnodicTime};
constexpr SeriesVoc cPol      {"m_iInitialPolarity",         K::List,  377,  kInitialPolarity};
constexpr SeriesVoc cPriority {"m_iCurrentSwitchingPriority", K::Radio, 201, "", kPriorityIds, nullptr, kSwitchingPriority, kPriorityOptions, 2};
constexpr SeriesVoc cAux      = AuxRecordingBox(kCpAux0005);
constexpr SeriesVoc cQcm      {"m_bQcmOn",                   K::Check, 1113, kCpQcm};
constexpr SeriesVoc cHighHold {"m_fHighEHoldTime",           K::Float, 1550, kHighEHold};
constexpr SeriesVoc cLowHold  {"m_fLowEHoldTime",            K::Float, 1551, kLowEHold};
// The charge and discharge boxes reuse ids 449, 450, 524 and 525 of the cathodic and anodic ones.
// An order list therefore takes one set or the other; with both, two members would compete for one
// control.
constexpr SeriesVoc cCharging {"m_fChargingCurrent",         K::Float, 450,  kChargingCurrent};
constexpr SeriesVoc cDischarging {"m_fDischargingCurrent",   K::Float, 449,  kDischargingCurrent};
constexpr SeriesVoc cDischT   {"m_fDischargeTime",           K::Float, 525,  kDischargeTime};
constexpr SeriesVoc cChargeT  {"m_fChargeTime",              K::Float, 524,  kChargeTime};

constexpr const B::Channels& CH = B::kChannels;
// Same control, member and id as cCathT with another label; the 1 is the element count. Overriding
// the label here avoids a second SeriesVoc for the same box.
constexpr SeriesOrd oCathTTypo {&cCathT, 1, kCathodicTimeTypo};
constexpr SeriesOrd oLowHoldLower {&cLowHold, 1, kLowEHoldLower};

constexpr SeriesOrd CP28[]    = {{&cSegments}, {&vHighLimit}, {&vLowLimit}, {&cCath}, {&cAnod}, {&cDsi}, oCathTTypo, {&cAnodT}, {&cPol}, {&cPriority}};
// The final false keeps the priority pair in the list but out of the exchange. A row that uses
// such a list also needs HPriority and IPriority, or clicks would not reach the member. CP23x is
// the same list with the pair exchanged normally.
constexpr SeriesOrd CP23[]    = {{&cSegments}, {&vHighLimit}, {&vLowLimit}, {&cCath}, {&cAnod}, {&cDsi}, {&cCathT}, {&cAnodT}, {&cPol}, {&cPriority, 1, nullptr, false}};
constexpr SeriesOrd CP23x[]   = {{&cSegments}, {&vHighLimit}, {&vLowLimit}, {&cCath}, {&cAnod}, {&cDsi}, {&cCathT}, {&cAnodT}, {&cPol}, {&cPriority}};
// Ends with the channel block: eight apply boxes, the all box and the current channel. The
// matching row must also carry CH.handlers, CH.init and CH.link.
constexpr SeriesOrd CP32[]    = {{&cSegments}, {&vHighLimit}, {&vLowLimit}, {&cCharging}, {&cDischarging}, {&cDsi}, {&cDischT}, {&cChargeT}, {&cPol}, {&cPriority}, {&cHighHold}, {&cLowHold}, {&CH.apply, 8}, {&CH.all}, {&CH.current}};
// Short lists that a row places before or after a main list, so CP28 and CP23x can serve dialogs
// with and without these boxes. CAux0005 shows the label cAux was made with; CAux001 replaces it.
constexpr SeriesOrd CAux0005[] = {{&cAux}};
constexpr SeriesOrd CAux001[] = {{&cAux, 1, kCpAux001}};
constexpr SeriesOrd CAuxQcm[] = {{&cAux}, {&cQcm}};
constexpr SeriesOrd CP23B[]   = {{&cAux, 1, kCpAux00005}, {&cSegments}, {&vHighLimit}, {&vLowLimit}, {&cDsi}, {&cCathT}, {&cAnodT}, {&cPol}, {&cPriority}, {&cCath}, {&cAnod}};
constexpr SeriesOrd CP21B[]   = {{&cSegments}, {&vHighLimit}, {&vLowLimit}, {&cCath}, {&cAnod}, {&cDsi}, {&cCathT}, {&cAnodT}, {&cPol}, {&cAux, 1, kCpAux00005}, {&cPriority}, {&cHighHold}, oLowHoldLower};
constexpr SeriesOrd CQcm[]    = {{&cQcm}};
constexpr SeriesOrd CP21[]    = {{&cQcm}, {&cPol}, {&cSegments}, {&vHighLimit}, {&vLowLimit}, {&cCath}, {&cAnod}, {&cDsi}, oCathTTypo, {&cAnodT}, {&cPriority, 1, nullptr, false}};
// clang-format on

// Segments, limits, both currents, storage interval, both times, both hold times.
constexpr std::array<SeriesRange, 14> CpRanges(double e, double current, double dsiLo,
                                               double dsiHi, double timeLo) {
    // The parts give 1 + 2 + 4 + 7 = 14 rows, which must match the array size in the return type.
    // One array serves dialogs that show only some of the members: CCp28 has no charging or hold
    // boxes, yet their rows are present. The four step times start at timeLo, while the hold times
    // may be 0. For RCp28 the storage interval runs from 0.0025 to 32 and the step times from
    // 0.005 to 100000.
    return Join(Rows({{"m_iNumberOfSegments", 1, 1000000}}),
                Within(e, {"m_fHighELimit", "m_fLowELimit"}),
                Within(current, {"m_fCathodicCurrent", "m_fAnodicCurrent", "m_fChargingCurrent",
                                 "m_fDischargingCurrent"}),
                Rows({{"m_fDataStorageIntvl", dsiLo, dsiHi},
                      {"m_fCathodicTime", timeLo, 100000},
                      {"m_fAnodicTime", timeLo, 100000},
                      {"m_fChargeTime", timeLo, 100000},
                      {"m_fDischargeTime", timeLo, 100000},
                      {"m_fHighEHoldTime", 0, 100000},
                      {"m_fLowEHoldTime", 0, 100000}}));
}

// ---- current ramp ----

// clang-format off
constexpr SeriesVoc rInitialI {"m_fInitialCurrent",  K::Float, 449, kInitialCurrent};
// Ids 449 and 450 carry the ramp's end currents here, so the ramp lists must not include cCath or
// cAnod. The storage interval box cDsi is shared with the lists above.
constexpr SeriesVoc rFinalI   {"m_fFinalCurrent",    K::Float, 450, kFinalCurrent};
constexpr SeriesVoc rRate     {"m_fCurrentScanRate", K::Float, 137, kCurrentScanRate};
constexpr SeriesOrd CR28[]    = {{&vHighLimit}, {&vLowLimit}, {&rInitialI}, {&rFinalI}, {&cDsi}, {&rRate}};
// Same six boxes as CR28, with the storage interval and scan rate exchanged before the currents.
constexpr SeriesOrd CR23[]    = {{&vHighLimit}, {&vLowLimit}, {&cDsi}, {&rRate}, {&rInitialI}, {&rFinalI}};
// clang-format on

constexpr std::array<SeriesRange, 6> CprRanges(double current, double dsiLo, double rateLo,
                                               double rateHi) {
    // The potential bound of 10 and the interval's upper end of 32 are fixed for the ramp dialogs;
    // current, lowest interval and rate vary. The parts add up to 2 + 2 + 2 = 6 rows.
    return Join(Within(10, {"m_fHighELimit", "m_fLowELimit"}),
                Within(current, {"m_fInitialCurrent", "m_fFinalCurrent"}),
                Rows({{"m_fDataStorageIntvl", dsiLo, 32}, {"m_fCurrentScanRate", rateLo, rateHi}}));
}

// ---- multi-current steps ----

constexpr auto kGrid = B::MakeStepGrid<12>("m_fStepI", kStepValueIds, kStepCurrents, "m_fStepTime", kStepTimeIds, kStepTime, kSteps, 4);
// One grid yields two controls, one for the currents and one for the times. The lists below take
// each with count 12, the grid's number of steps, so the three numbers must change together.
constexpr SeriesVoc sCurrent = B::Placed(kGrid.current, kGrid, true);
constexpr SeriesVoc sTime = B::Placed(kGrid.time, kGrid, false);

// clang-format off
constexpr SeriesVoc sCycles   {"m_iNoOfCycles", K::Int,   128,  kNoOfCycles};
constexpr SeriesVoc sInterval {"m_fSmplIntv",   K::Float, 1095, kSmplIntv};
constexpr SeriesOrd CS[]      = {{&sCycles}, {&sTime, 12}, {&sInterval}, {&vHighLimit}, {&vLowLimit}, {&sCurrent, 12}};
// Exchanges the currents before the times, where CS does the times first and the currents last.
constexpr SeriesOrd CS26[]    = {{&sCycles}, {&sCurrent, 12}, {&sTime, 12}, {&sInterval}, {&vHighLimit}, {&vLowLimit}};
constexpr SeriesOrd CS32[]    = {{&sCycles}, {&sCurrent, 12}, {&sTime, 12}, {&sInterval}, {&vHighLimit, 1, kHighELimitColon}, {&vLowLimit, 1, kLowELimitColon}, {&CH.apply, 8}, {&CH.all}, {&CH.current}};
// clang-format on

// Cycles, currents, step 1's time apart from the others, sample interval, limits.
constexpr std::array<SeriesRange, 7> CsRanges(double current, double time1Lo, double timeHi,
                                              double intervalLo, double intervalHi, double e) {
    // The second m_fStepTime row has a trailing index 0 and so concerns the first step alone. With
    // RCs, step 1 must last 0.001 to 10000, while steps 2 to 12 may be 0. Five rows and two limits
    // make 7.
    return Join(Rows({{"m_iNoOfCycles", 1, 10000},
                      {"m_fStepI", -current, current},
                      {"m_fStepTime", 0, timeHi},
                      {"m_fStepTime", time1Lo, timeHi, 0},
                      {"m_fSmplIntv", intervalLo, intervalHi}}),
                Within(e, {"m_fHighELimit", "m_fLowELimit"}));
}

// clang-format off
constexpr auto RCp28   = CpRanges(10, 2, 0.0025, 32, 0.005);
constexpr auto RCp28A  = CpRanges(10, 2, 0.0001, 32, 0.005);
// The 32 series has its own scale: potential bound 5, storage interval 0.2 to 500, and step times
// from 1 instead of 0.005.
constexpr auto RCp32   = CpRanges(5, 2, 0.2, 500, 1);
constexpr auto RCp21   = CpRanges(10, 0.25, 0.0025, 32, 0.005);
constexpr auto RCp21A  = CpRanges(10, 0.25, 0.0001, 32, 0.005);
constexpr auto RCp21B  = CpRanges(10, 0.25, 0.0001, 500, 0.005);
constexpr auto RCp23B  = CpRanges(10, 2, 0.0001, 500, 0.005);
constexpr auto RCp26B  = CpRanges(10, 0.01, 0.0001, 32, 0.005);
constexpr auto RCr28   = CprRanges(2, 0.002, 1e-10, 0.1);
constexpr auto RCr23   = CprRanges(2, 0.0001, 1e-10, 0.1);
constexpr auto RCr26B  = CprRanges(0.005, 0.0001, 1e-12, 0.001);
constexpr auto RCs     = CsRanges(2, 0.001, 10000, 0.0001, 1, 10);
constexpr auto RCs32   = CsRanges(2, 1, 100000, 0.2, 500, 5);
constexpr auto RCs26B  = CsRanges(0.01, 0.001, 10000, 0.0001, 1, 10);
constexpr auto RCs26C  = CsRanges(2, 0.001, 100000, 0.00001, 1, 10);

// Goes with the lists that exclude the priority pair from the exchange, in CCp21 and CCp23: the
// member gets 0 here, before IPriority shows it.
constexpr SeriesDefault DPriority0[] = {{"m_iCurrentSwitchingPriority", 0}};
// The id must be that of cPol, since the list texts are matched to the control by number.
constexpr SeriesListChoice LCathodic[]  = {{377, &L::kCathodicAnodic}};
constexpr SeriesListChoice LDischarge[] = {{377, &L::kDischargeCharge}};

// The radio pair the exchange does not read: a click stores, the init shows the member.
constexpr SeriesHandler HPriority[] = {{SHandler::RadioStore, 201, "m_iCurrentSwitchingPriority"}};
constexpr SeriesInit IPriority[] = {{SInit::Show, "m_iCurrentSwitchingPriority"}};

// Fields are positional, so an unused column before a used one needs its {} or nullptr. The
// exchange order column takes several lists, run one after the other: CCp21A exchanges CAuxQcm and
// then CP28. Rows may share a range array, as CCp23 and CCp23a do with RCp28.
constexpr SeriesDialogSpec kCp[] = {
//   class        template  title       width height help           exchange order         ranges  defaults    lists       rules  handlers        init         mode     channels
    {"CCp28",     469, kCpTitle,      233, 180, kSeriesHelpId, {CP28},                RCp28,  {},         LCathodic},
    {"CCp28A",    600, kCpTitle,      242, 199, kSeriesHelpId, {CAux0005, CP28},      RCp28A, {},         LCathodic},
    {"CCp32",     802, kCpTitle,      258, 256, kSeriesHelpId, {CP32},                RCp32,  {},         LDischarge, {},    {CH.handlers},  {CH.init},   nullptr, &CH.link},
    {"CCp21",     377, kCpTitle,      232, 193, kSeriesHelpId, {CP21},                RCp21,  DPriority0, LCathodic,  {},    {HPriority},    {IPriority}},
    {"CCp21A",    586, kCpTitle,      242, 213, kSeriesHelpId, {CAuxQcm, CP28},       RCp21A, {},         LCathodic},
    {"CCp21B",    777, kCpTitle,      258, 241, kSeriesHelpId, {CP21B, CQcm},         RCp21B, {},         LCathodic},
    {"CCp23",     150, kCpTitle,      232, 175, kSeriesHelpId, {CP23},                RCp28,  DPriority0, LCathodic,  {},    {HPriority},    {IPriority}},
    {"CCp23a",    447, kCpTitleOf,    232, 195, kSeriesHelpId, {CAux0005, CP23x},     RCp28,  {},         LCathodic},
    {"CCp23B",    530, kCpTitle,      252, 199, kSeriesHelpId, {CP23B},               RCp23B, {},         LCathodic},
    {"CCp23C",    760, kCpTitle,      258, 229, kSeriesHelpId, {CP21B},               RCp23B, {},         LCathodic},
    {"CCp26B",    572, kCpTitle,      244, 198, kSeriesHelpId, {CAux001, CP23x},      RCp26B, {},         LCathodic},
    {"CCpcr28",   470, kCpcrTitle,    233, 100, kSeriesHelpId, {CR28},                RCr28},
    {"CCpcr23",   186, kCpcrTitle,    232,  95, kSeriesHelpId, {CR23},                RCr23},
    {"CCpcr26B",  577, kCpcrTitle,    236, 100, kSeriesHelpId, {CR28},                RCr26B},
    {"CCpcs",     512, kCpcsTitle,    530, 197, kSeriesHelpId, {CS},                  RCs},
    {"CCpcs32",   890, kCpcsTitleFor, 478, 244, kSeriesHelpId, {CS32},                RCs32,  {},         {},         {},    {CH.handlers},  {CH.init},   nullptr, &CH.link},
    {"CCpcs26B",  573, kCpcsTitle,    530, 198, kSeriesHelpId, {CS26},                RCs26B},
    {"CCpcs26C",  714, kCpcsTitle,    530, 200, kSeriesHelpId, {CS26},                RCs26C},
};
// clang-format on

}  // namespace

// Returns a view of the static table without copying it, so the span stays valid for the whole run
// of the program.
std::span<const SeriesDialogSpec> CpDialogSpecs() { return kCp; }
