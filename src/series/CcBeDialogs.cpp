/*
 * Describes parameter dialogs as constant data, with no dialog logic of its own. Field
 * descriptions sit at the bottom, order arrays point at them, CcRanges and BeRanges work out the
 * limits, and a row of kCcBe ties these pieces to a class name, template number, title and size.
 * Many rows share the same pieces, so an edit to one field, order or range reaches every row that
 * names it. CcBeDialogSpecs hands the finished table to the rest of the program.
 */
#include <array>

#include "series/SeriesDialogKit.h"

// Chronocoulometry and bulk electrolysis with coulometry.
namespace {

using namespace SeriesDialogKit;

// ---- chronocoulometry ----

// clang-format off
constexpr SeriesVoc cFinalE   {"m_fFinalE",          K::Float,  135, kCcFinalE};
constexpr SeriesVoc cWidth    {"m_fPulseWidth",      K::Float,  152, kCcPulseWidth};
constexpr SeriesVoc cQuiet    {"m_fQuietTime",       K::Float,  139, kCcQuietTime};

// The electrodes read "Step", the mode group "Scan Mode".
constexpr const B::MultiElectrode& M = B::kStepBlock;
// An alias, not a copy: CE and CF point at the scan block's own mode object, so a change made
// there shows up in these dialogs too.
constexpr const SeriesVoc& cMode = B::kScanBlock.mode;

// The order arrays hold addresses of the field descriptions. Those addresses are constant
// expressions only because the fields live at namespace scope; a field moved into a function as a
// plain local would no longer compile here.
constexpr SeriesOrd C1[]      = {{&vSteps}, {&cFinalE}, {&vInitE}, {&cWidth}, {&cQuiet}, {&vIntervalS}, {&vSens}};
// Same sequence as C1; only the sensitivity entry differs, carrying kCcChargeSens. The rows that
// use it pair it with the LFC1_12 or LDC3_12 list, so change the entry and the list together.
constexpr SeriesOrd C1C[]     = {{&vSteps}, {&cFinalE}, {&vInitE}, {&cWidth}, {&cQuiet}, {&vIntervalS}, {&vSens, 1, kCcChargeSens}};
// C2 and C3 hold the same seven fields as C1 and differ in sequence alone: C2 moves the steps
// behind the sample interval, C3 starts with the sensitivity and ends with the initial potential.
constexpr SeriesOrd C2[]      = {{&cFinalE}, {&vInitE}, {&cWidth}, {&cQuiet}, {&vIntervalS}, {&vSteps}, {&vSens}};
constexpr SeriesOrd C3[]      = {{&vSens}, {&vSteps}, {&cFinalE}, {&cWidth}, {&cQuiet}, {&vIntervalS}, {&vInitE}};
constexpr SeriesOrd CE[]      = {{&M.on, 7}, {&M.word, 7}, {&vSens}, {&M.sens, 7}, {&vSteps}, {&M.potential, 7}, {&vInitE}, {&cFinalE}, {&cQuiet}, {&vIntervalS}, {&cWidth}, {&cMode}, {&M.e1On}};
// Kept apart from CE so that CCc27A can put CIndep between the two, while CCc27 joins them
// directly.
constexpr auto CRow      = ElectrodeRow(M);
constexpr SeriesOrd CIndep[]  = {{&M.independent}};
// Follows CE entry by entry, but with 3 in place of 7 for word, sens and potential, and with the
// independent entry built in at the end. Its row must therefore not add CIndep, and it takes the
// reduced rules and handlers and the L4D3_9 lists to match.
constexpr SeriesOrd CF[]      = {{&M.on, 7}, {&M.word, 3}, {&vSens}, {&M.sens, 3}, {&vSteps}, {&M.potential, 3}, {&vInitE}, {&cFinalE}, {&cQuiet}, {&vIntervalS}, {&cWidth}, {&cMode}, {&M.e1On}, {&M.independent}};
constexpr auto CFTail = B::AcGainPairs(M);
// clang-format on

// Potentials (electrodes apart where given), steps, pulse width, sample interval.
constexpr std::array<SeriesRange, 8> CcRanges(double e, int steps, double width, double siLo,
                                              double siHi, double el = 0) {
    // Zero stands for "not given", so the electrodes then share the limit e. RC27 passes e = 3.276
    // and el = 2, which gives the electrodes 2; RC27A omits el, so p becomes 10 like the rest.
    const double p = el ? el : e;
    return Join(Within(e, {"m_fInitE", "m_fFinalE"}),
                Within(p, {"m_fElectrodePotential", "m_fE2to8"}),
                StepRanges(steps, width, siLo, siHi));
}

// ---- bulk electrolysis ----

// clang-format off
constexpr SeriesVoc bPreE     {"m_fPreelectrolysisE",    K::Float, 503, kPreE};
constexpr SeriesVoc bPreTime  {"m_fPreelectrolysisTime", K::Float, 504, kPreTime};
constexpr SeriesVoc bElE      {"m_fElectrolysisE",       K::Float, 134, kElectrolysisE};
constexpr SeriesVoc bRatio    {"m_fEndCurrentRatio",     K::Float, 477, kEndCurrentRatio};
constexpr SeriesVoc bStorage  {"m_fDataStorageInterval", K::Float, 138, kDataStorageInterval};
constexpr SeriesVoc bSens     {"m_iSensitivity",         K::List,  321, kBeSensitivity};
constexpr SeriesVoc bAuto     {"m_bAutoSens",            K::Check, 523, kAutoSensPlain};

// These five fields are the ones BeRanges limits. Sensitivity stays in separate arrays because
// CBe28 and CBe23 have none, and the other rows each append the variant they need.
constexpr SeriesOrd BFive[]   = {{&bPreE}, {&bPreTime}, {&bElE}, {&bRatio}, {&bStorage}};
constexpr SeriesOrd BSensA[]  = {{&bSens}, {&bAuto}};
constexpr SeriesOrd BSens[]   = {{&bSens}};
// A list that only its selection-change handler reads.
constexpr SeriesOrd BSensSel[] = {{&bSens, 1, nullptr, false}};
// clang-format on

constexpr std::array<SeriesRange, 5> BeRanges(double pre, double el, double storageLo) {
    // Ranges are tied to fields by member name, so a name here must match the one in the SeriesVoc
    // exactly. The potentials are symmetric about zero: RB26 allows -3 to 3 before electrolysis
    // and -3.275 to 3.275 during it.
    return {{{"m_fPreelectrolysisE", -pre, pre},
             {"m_fPreelectrolysisTime", 0, 100000},
             {"m_fElectrolysisE", -el, el},
             {"m_fEndCurrentRatio", 0, 100},
             {"m_fDataStorageInterval", storageLo, 100}}};
}

// clang-format off
constexpr auto RC27   = CcRanges(3.276, 32, 0.001, 0.00002, 50, 2);
constexpr auto RC27A  = CcRanges(10, 320, 0.0001, 0.000001, 50);
constexpr auto RC28   = CcRanges(10, 320, 0.001, 0.00002, 10);
constexpr auto RC29   = CcRanges(2, 320, 0.001, 0.00005, 10);
constexpr auto RC29A  = CcRanges(2.4, 320, 0.001, 0.0001, 5);
constexpr auto RC29C  = CcRanges(5, 320, 0.001, 0.00001, 5);
constexpr auto RC23   = CcRanges(10, 2, 0.0001, 0.000003, 10);
constexpr auto RC23A  = CcRanges(10, 320, 0.0001, 0.000002, 10);
constexpr auto RC25   = CcRanges(2, 2, 0.1, 0.005, 10);
constexpr auto RC26   = CcRanges(3.275, 2, 0.1, 0.005, 10);
constexpr auto RC26B  = CcRanges(10, 320, 0.001, 0.00002, 10);
constexpr auto RB10   = BeRanges(10, 10, 0.01);
constexpr auto RB25   = BeRanges(2, 2, 0.1);
constexpr auto RB26   = BeRanges(3, 3.275, 0.1);
constexpr auto RB26B  = BeRanges(10, 10, 0.1);

// Goes with BSensSel and HStore in CBe25 and CBe26: the member starts from entry 0, and the
// selection handler is what updates it afterwards.
constexpr SeriesDefault DSens0[] = {{"m_iSensitivity", 0}};

// 321 is the control number that bSens also carries; the list choice has to name the same control
// as the field it fills.
constexpr SeriesListChoice LFC1_12[] = {{321, &L::kFC1_12}};
constexpr SeriesListChoice LDC3_12[] = {{321, &L::kDC3_12}};

constexpr SeriesHandler HStore[] = {{SHandler::StoreSelection, 321, "m_iSensitivity"}};

// Columns are positional. A row may stop early and leave the remaining ones at their defaults, but
// a later column needs placeholders before it, such as the empty rules ahead of HStore in CBe25 or
// the two nullptr ahead of the row variant in CCc27.
constexpr SeriesDialogSpec kCcBe[] = {
//   class        template  title       width height help           exchange order          ranges  defaults lists    rules                    handlers                     init      mode     channels  row variant
    {"CCc27",     436, kCcTitleFor,   520, 300, kSeriesHelpId, {CE, CRow},             RC27,   DAllSensitivity3,  L8D3_9,  {M.rules},               {M.handlers},                {M.init}, nullptr, nullptr,  SRowVariant::Direct},
    {"CCc27A",    684, kCcTitle,      520, 300, kSeriesHelpId, {CE, CIndep, CRow},     RC27A,  DAllSensitivity3,  L8D3_9,  {M.rules},               {M.handlers},                {M.init}, nullptr, nullptr,  SRowVariant::Reading},
    {"CCc31",     842, kCcTitle,      520, 300, kSeriesHelpId, {CF, CFTail},           RC27A,  {},     L4D3_9,  {B::ReducedRules(M)},    {B::ReducedHandlers(M)}},
    {"CCc28",     455, kCcTitle,      230, 170, kSeriesHelpId, {C1},                   RC28,   {},     LT2_10},
    {"CCc29",     486, kCcTitle,      230, 170, kSeriesHelpId, {C1},                   RC29,   {},     LD3_9},
    {"CCc29A",    606, kCcTitle,      230, 170, kSeriesHelpId, {C1},                   RC29A,  {},     LD2_9},
    {"CCc29C",    910, kCcTitle,      230, 170, kSeriesHelpId, {C1},                   RC29C,  {},     LD2_9},
    {"CCc23",     139, kCcTitle,      230, 170, kSeriesHelpId, {C1},                   RC23,   {},     LF1_12},
    {"CCc23A",    334, kCcTitle,      230, 170, kSeriesHelpId, {C1, kSensitivityListOrd},            RC23A,  {},     LListSel0},
    {"CCc23B",    513, kCcTitleFor,   230, 170, kSeriesHelpId, {C1C},                  RC23A,  {},     LFC1_12},
    {"CCc24",     185, kCcTitle,      230, 170, kSeriesHelpId, {C2},                   RC23,   {},     LD1_12},
    {"CCc24A",    351, kCcTitle,      230, 170, kSeriesHelpId, {C3},                   RC23A,  {},     LF1_12},
    {"CCc25",     184, kCcTitle,      230, 170, kSeriesHelpId, {C1},                   RC25,   {},     LF3_11},
    {"CCc26",     308, kCcTitle,      230, 170, kSeriesHelpId, {C1},                   RC26,   {},     LD3_12},
    {"CCc26B",    558, kCcTitle,      230, 170, kSeriesHelpId, {C1C},                  RC26B,  {},     LDC3_12},
    {"CBe28",     454, kBeTitle,      240, 150, kSeriesHelpId, {BFive},                RB10,   {},     {}},
    {"CBe28A",    727, kBeTitle,      240, 170, kSeriesHelpId, {BFive, BSensA},        RB10,   {},     LG1_12},
    {"CBe21A",    726, kBeTitleLower, 240, 170, kSeriesHelpId, {BFive, BSensA},        RB10,   {},     LF1_12},
    {"CBe23",     136, kBeTitle,      240, 150, kSeriesHelpId, {BFive},                RB10,   {},     {}},
    {"CBe25",     181, kBeTitle,      240, 160, kSeriesHelpId, {BFive, BSensSel},      RB25,   DSens0, LF3_11,  {},                      {HStore}},
    {"CBe26",     307, kBeTitleShort, 240, 160, kSeriesHelpId, {BFive, BSensSel},      RB26,   DSens0, LD3_12,  {},                      {HStore}},
    {"CBe26B",    571, kBeTitlePlain, 240, 160, kSeriesHelpId, {BFive, BSens},         RB26B,  {},     LD3_12},
};
// clang-format on

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run and the caller
// owns nothing.
std::span<const SeriesDialogSpec> CcBeDialogSpecs() { return kCcBe; }
