/*
 * Describes the chronoamperometry dialogs as constant rows, from one electrode up to eight. Each
 * row strings together reusable pieces of exchange order and adds its range table, lists and, for
 * some dialogs with several electrodes, the rules and handlers for the extra fields. Many pieces
 * serve several rows, so a change to one reaches each dialog that names it. CaDialogSpecs exposes
 * the rows as a read-only view.
 */
#include <array>

#include "series/SeriesDialogKit.h"

// Chronoamperometry: single-, two- and eight-electrode forms.
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr SeriesVoc vPolarity {"m_iInitialStepPolarity",      K::List,   436,  kStepPolarity};
// Built with a default caption; the orders that use this box and the QCM box state the caption
// again, because its wording differs between dialog classes.
constexpr SeriesVoc vAux      = AuxRecordingBox(kCaAux0005);
constexpr SeriesVoc vQcm      = QcmBox(kCaQcm0005);
constexpr SeriesVoc vSwap     = SwapBox(kCaSwap);

// Exchange orders.
constexpr SeriesOrd S1[]  = {{&vSteps}, {&vHighE}, {&vInitE}, {&vLowE}, {&vWidth}, {&vQuiet}, {&vIntervalS}, {&vPolarity}, {&vSens}};
// The same nine fields as S1 with the last two exchanged: sensitivity comes before polarity.
constexpr SeriesOrd S1p[] = {{&vSteps}, {&vHighE}, {&vInitE}, {&vLowE}, {&vWidth}, {&vQuiet}, {&vIntervalS}, {&vSens}, {&vPolarity}};
// Again the nine fields of S1, but polarity and sensitivity lead.
constexpr SeriesOrd S2[]  = {{&vPolarity}, {&vSens}, {&vSteps}, {&vHighE}, {&vInitE}, {&vLowE}, {&vWidth}, {&vQuiet}, {&vIntervalS}};

// Check boxes with the caption of their class.
constexpr SeriesOrd Qcm0001[]      = {{&vQcm, 1, kCaQcm0001}};
// The fields of an entry are the box, the repeat count and the caption that replaces the box's
// own.
constexpr SeriesOrd Qcm0005[]      = {{&vQcm, 1, kCaQcm0005}};
constexpr SeriesOrd QcmAux0005[]   = {{&vQcm, 1, kCaQcm0005}, {&vAux, 1, kCaAux0005}};
constexpr SeriesOrd Aux0005[]      = {{&vAux, 1, kCaAux0005}};
constexpr SeriesOrd Aux001[]       = {{&vAux, 1, kCaAux001}};
constexpr SeriesOrd Aux0005Typo[]  = {{&vAux, 1, kCaAux0005Typo}};
// Used by CCa24E alone; the swap box keeps the caption it was built with.
constexpr SeriesOrd AuxSwap[]      = {{&vAux, 1, kCaAux0005}, {&vSwap}};

// Two-electrode orders (Electrode 2 in form A).
constexpr const SeriesVoc* kE2On = &B::kSecondStep.on;
// Shorthand for Electrode 2's fields. The orders store these addresses, so the dialogs share the
// kit's entries rather than copies.
constexpr const SeriesVoc* kE2Sens = &B::kSecondStep.sens;
constexpr const SeriesVoc* kE2Pot = &B::kSecondStep.potential;
// The switch, sensitivity and potential come from kSecondStep but the word from kSecondStep2902.
// Rows with this order therefore take their rules and handlers from kSecondStep2902 as well.
constexpr SeriesOrd OA[]  = {{kE2On}, {&vPolarity}, {&vSens}, {kE2Sens}, {&vSteps}, {kE2Pot}, {&vHighE}, {&vInitE}, {&vLowE}, {&vWidth}, {&vQuiet}, {&vIntervalS}, {&B::kSecondStep2902.word}};
// OA without its final word entry; its row has no rules or handlers, and the same holds for OC and
// OD.
constexpr SeriesOrd OB[]  = {{kE2On}, {&vPolarity}, {&vSens}, {kE2Sens}, {&vSteps}, {kE2Pot}, {&vHighE}, {&vInitE}, {&vLowE}, {&vWidth}, {&vQuiet}, {&vIntervalS}};
constexpr SeriesOrd OC[]  = {{&vSteps}, {kE2Pot}, {&vHighE}, {&vInitE}, {&vLowE}, {&vWidth}, {&vQuiet}, {&vIntervalS}, {kE2On}, {&vPolarity}, {&vSens}, {kE2Sens}};
// The fields of OC behind an auxiliary recording box, with Electrode 2's switch moved from after
// the sample interval to the front.
constexpr SeriesOrd OD[]  = {{&vAux, 1, kCaAuxIf001}, {kE2On}, {&vSteps}, {kE2Pot}, {&vHighE}, {&vInitE}, {&vLowE}, {&vWidth}, {&vQuiet}, {&vIntervalS}, {&vPolarity}, {&vSens}, {kE2Sens}};
// Appended to S1 to turn a single-electrode order into a two-electrode one: 9 + 4 = 13 fields in
// CCa2602. It includes the word, so its rows need the rules and handlers of kSecondStep.
constexpr SeriesOrd E2Tail[] = {{kE2On}, {kE2Sens}, {kE2Pot}, {&B::kSecondStep.word}};

// Eight-electrode orders.
constexpr const B::MultiElectrode& M = B::kStepBlock;
// The count 7 stands for Electrodes 2 to 8. Electrode 1 uses the plain `vSens` and potentials,
// with `M.e1On` as its switch.
constexpr SeriesOrd O27Head[] = {{&M.on, 7}, {&M.word, 7}, {&vPolarity}, {&vSens}, {&M.sens, 7}, {&vSteps}, {&M.potential, 7}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalS}, {&vWidth}, {&M.mode}, {&M.e1On}};
// Kept apart from the head so that CCa27A can place OIndep between the two, while CCa27 joins them
// directly.
constexpr auto O27Row    = ElectrodeRow(M);
constexpr SeriesOrd OIndep[]  = {{&M.independent}};
// The switches still cover seven electrodes, but word, sensitivity and potential only three, hence
// the reduced rules and handlers in the CCa31 row.
constexpr SeriesOrd O31[]     = {{&M.on, 7}, {&M.word, 3}, {&vPolarity}, {&vSens}, {&M.sens, 3}, {&vSteps}, {&M.potential, 3}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalS}, {&vWidth}, {&M.mode}, {&M.e1On}, {&M.independent}};
constexpr auto O31Tail = B::AcGainPairs(M);
// clang-format on

// One range per class for the potentials (Electrode 2's and the electrodes' included unless
// given apart), the steps, the pulse width and the sample interval; quiet time 0..100000 s.
constexpr std::array<SeriesRange, 10> Ranges(double e, int steps, double width, double siLo,
                                             double siHi, double el = 0) {
    // Zero means "no separate limit", so the electrodes follow `e`. R27 is the one table that
    // passes a value: its own potentials get 3.276 and the other electrodes 2. A real limit of
    // zero cannot be expressed this way.
    const double p = el ? el : e;
    // Three names from the first group, three from the second and four step ranges make up the 10
    // of the return type; a different number in any group has to be matched there.
    return Join(Within(e, {"m_fInitE", "m_fHighE", "m_fLowE"}),
                Within(p, {"m_fE2Potential", "m_fElectrodePotential", "m_fE2to8"}),
                StepRanges(steps, width, siLo, siHi));
}

// clang-format off
constexpr auto R21   = Ranges(10, 320, 0.0001, 0.000005, 10);
constexpr auto R21B  = Ranges(10, 320, 0.0001, 0.000001, 10);
constexpr auto R23   = Ranges(10, 2, 0.0001, 0.000003, 10);
constexpr auto R23A  = Ranges(10, 320, 0.0001, 0.000002, 10);
// Shared by CCa23B and the two-electrode dialogs CCa24B, CCa24C and CCa24E, so a new limit here
// applies to all four.
constexpr auto R23B  = Ranges(10, 320, 0.0001, 0.0000004, 10);
constexpr auto R23C  = Ranges(10, 320, 0.0001, 0.000001, 10);
constexpr auto R25   = Ranges(2, 2, 0.1, 0.005, 10);
constexpr auto R26   = Ranges(3.275, 320, 0.1, 0.005, 10);
constexpr auto R2600B= Ranges(10, 320, 0.001, 0.00002, 10);
constexpr auto R28   = Ranges(10, 320, 0.001, 0.00002, 10);
constexpr auto R29   = Ranges(2, 320, 0.001, 0.00005, 5);
constexpr auto R29A  = Ranges(2.4, 320, 0.001, 0.0001, 5);
constexpr auto R29C  = Ranges(5, 320, 0.001, 0.00001, 5);
// Same numbers as R25 but a table of its own, so the one- and two-electrode dialogs can be changed
// independently.
constexpr auto R2502 = Ranges(2, 2, 0.1, 0.005, 10);
constexpr auto R27   = Ranges(3.276, 32, 0.0002, 0.00002, 50, 2);
// Without a sixth argument the electrodes share the limit 10. CCa31 uses this table too, although
// it exchanges fewer electrode fields.
constexpr auto R27A  = Ranges(10, 320, 0.0001, 0.000001, 50);

// Electrode 2 chooses its own list by the selector (the other lists come from the kit).
constexpr SeriesListChoice L2Three[] = {kPol, {321, nullptr, "m_iSensitivityList", {{{0, &L::kD3_12}, {1, &L::kD1_12}, {2, &L::kT2_12}}}, 3},
                                              {510, nullptr, "m_iSensitivityList", {{{0, &L::kD3_12}, {1, &L::kD1_12}, {2, &L::kD1_12}}}, 3}};

// Pick the alias by the word entry in the row's order: this one for E2Tail, the next for OA. A
// mismatch would apply rules and handlers to a different word entry from the one exchanged.
constexpr auto& Step538 = B::kSecondStep;
constexpr auto& Step1233 = B::kSecondStep2902;

// The pieces in braces run in the order written: CCa24B exchanges the auxiliary box, then the nine
// fields of S1, then the four of E2Tail, 14 in all. Rows with kSensitivityListOrd also carry
// DSensitivityList1 and lists that depend on the selector, and these three belong together. In
// L2Three a selector of 2 gives control 321 kT2_12 but control 510 kD1_12.
constexpr SeriesDialogSpec kCa[] = {
//   class        template  title         width height help           exchange order                   ranges  defaults lists    rules                          handlers
    {"CCa21",     365, kCaTitle,       230, 190, kSeriesHelpId, {S2, Qcm0001},                R21,    {},     PF1_12},
    {"CCa21A",    584, kCaTitle,       230, 200, kSeriesHelpId, {S2, QcmAux0005},             R21,    {},     PF1_12},
    {"CCa21B",    776, kCaTitle,       230, 200, kSeriesHelpId, {Aux0005, S1, Qcm0005},       R21B,   {},     PD1_12},
    {"CCa23",     138, kCaTitle,       230, 180, kSeriesHelpId, {S1p},                        R23,    {},     PF1_12},
    {"CCa23A",    333, kCaTitle,       230, 190, kSeriesHelpId, {Aux001, S1},                 R23A,   {},     PF1_12},
    {"CCa23B",    526, kCaTitle,       230, 190, kSeriesHelpId, {Aux0005, S1},                R23B,   {},     PF1_12},
    {"CCa23C",    632, kCaTitle,       230, 190, kSeriesHelpId, {Aux0005, S1, kSensitivityListOrd},      R23C,   DSensitivityList1, PListThree},
    {"CCa25",     183, kCaTitle,       230, 180, kSeriesHelpId, {S1},                         R25,    {},     PF3_11},
    {"CCa26",     299, kCaTitle,       230, 180, kSeriesHelpId, {S1},                         R26,    {},     PD3_12},
    {"CCa2600B",  556, kCaTitle,       230, 190, kSeriesHelpId, {Aux0005, S1},                R2600B, {},     PD3_12},
    {"CCa28",     453, kCaTitle,       230, 180, kSeriesHelpId, {S1},                         R28,    {},     PT2_10},
    {"CCa28A",    598, kCaTitle,       230, 190, kSeriesHelpId, {S2, Aux0005Typo},            R21,    {},     PG1_12},
    {"CCa29",     478, kCaTitle,       230, 180, kSeriesHelpId, {S1},                         R29,    {},     PD3_9},
    {"CCa29A",    605, kCaTitle,       230, 180, kSeriesHelpId, {S1},                         R29A,   {},     PD2_9},
    {"CCa29C",    908, kCaTitle,       230, 180, kSeriesHelpId, {S1},                         R29C,   {},     PD2_9},
    {"CCa2902",   479, kCaTitleTypo,   300, 220, kSeriesHelpId, {OA},                         R29,    {},     P2D3_9,  {Step1233.rules},               {Step1233.handlers}},
    {"CCa2902A",  604, kCaTitle,       300, 220, kSeriesHelpId, {OA},                         R29A,   {},     P2D2_9,  {Step1233.rules},               {Step1233.handlers}},
    {"CCa2902C",  907, kCaTitle,       300, 220, kSeriesHelpId, {OA},                         R29C,   {},     P2D2_9,  {Step1233.rules},               {Step1233.handlers}},
    {"CCa24",     182, kCaTitle,       300, 210, kSeriesHelpId, {OC},                         R23,    {},     P2D1_7},
    {"CCa24A",    349, kCaTitle,       300, 220, kSeriesHelpId, {OD},                         R23A,   {},     P2F1_10},
    {"CCa24B",    527, kCaTitle,       300, 230, kSeriesHelpId, {Aux0005, S1, E2Tail},        R23B,   {},     P2F1_12, {Step538.rules},                {Step538.handlers}},
    {"CCa24C",    634, kCaTitle,       300, 230, kSeriesHelpId, {Aux0005, S1, E2Tail, kSensitivityListOrd}, R23B, DSensitivityList1, L2Three, {Step538.rules},                {Step538.handlers}},
    {"CCa24E",    895, kCaTitle,       300, 240, kSeriesHelpId, {AuxSwap, S1, E2Tail, kSensitivityListOrd}, R23B, DSensitivityList1, L2Three, {Step538.rules},                {Step538.handlers}},
    {"CCa2502",   370, kCaTitle,       300, 210, kSeriesHelpId, {OB},                         R2502,  {},     P2F3_11},
    {"CCa2602",   502, kCaTitleFor,    300, 220, kSeriesHelpId, {S1, E2Tail},                 R26,    {},     P2D3_12, {Step538.rules},                {Step538.handlers}},
    {"CCa2602B",  557, kCaTitle,       300, 230, kSeriesHelpId, {Aux0005, S1, E2Tail},        R2600B, {},     P2D3_12, {Step538.rules},                {Step538.handlers}},
    {"CCa27",     435, kCaTitleFor,    520, 300, kSeriesHelpId, {O27Head, O27Row},            R27,    DAllSensitivity3,  P8D3_9,  {M.rules},                      {M.handlers},                    {M.init}, nullptr, nullptr, SRowVariant::Direct},
    {"CCa27A",    683, kCaTitle,       520, 300, kSeriesHelpId, {O27Head, OIndep, O27Row},    R27A,   DAllSensitivity3,  P8D3_9,  {M.rules},                      {M.handlers},                    {M.init}, nullptr, nullptr, SRowVariant::Reading},
    {"CCa31",     841, kCaTitle,       520, 300, kSeriesHelpId, {O31, O31Tail},               R27A,   {},     P4D3_9,  {B::ReducedRules(M)},           {B::ReducedHandlers(M)}},
};
// clang-format on

}  // namespace

// Returns a view, not a copy; it stays valid because the table has static storage.
std::span<const SeriesDialogSpec> CaDialogSpecs() { return kCa; }
