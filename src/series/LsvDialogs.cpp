/*
 * Describes the linear sweep dialogs as one constant table, a row per dialog class. Field
 * descriptors are strung into short exchange orders, and a row joins one or more of those orders
 * and adds its size, ranges, lists and, where it needs them, rules, handlers and links. The pieces
 * are shared between rows, so a change to one descriptor, order or range reaches each dialog that
 * names it. The table is built at compile time and leaves the file as a read-only span through
 * LsvDialogSpecs.
 */
#include <array>

#include "platform/Ui.h"
#include "series/SeriesDialogKit.h"

// Linear sweep voltammetry: one sweep with its option boxes, alone or with a second electrode.
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr SeriesVoc vAux      {"m_bAuxSignal",      K::Check, 1062, kAux05, nullptr, nullptr, nullptr, nullptr, 0, "m_bAuxiliarySignalRecording"};
// The label given here, kHiRes02, serves the orders that name the descriptor alone; HiRes05Ocp,
// HiRes05Qcm and HiRes05 put kHiRes05 in its place.
constexpr SeriesVoc vHiRes    {"m_bHighResAdc",     K::Check, 1111, kHiRes02,   nullptr, nullptr, nullptr, nullptr, 0, "m_bHighResolutionADC"};
constexpr SeriesVoc vOcp      {"m_bOcpCenter",      K::Check, 1114, kOcpCenter, nullptr, nullptr, nullptr, nullptr, 0, "m_bOpenCircuitPotentialAsTheCenterPotential"};
constexpr SeriesVoc vQcm      {"m_bQcmOn",          K::Check, 1113, kLsvQcm025};
constexpr SeriesVoc vSwap     {"m_bSwapElectrodes", K::Check, 1063, kLsvSwap25, nullptr, nullptr, nullptr, nullptr, 0, "m_bSwapElectrode1And2"};

// Exchange orders: the sweep, and the option boxes around it with the label of their class.
constexpr SeriesOrd Sweep[]     = {{&vFinalE}, {&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vSens}};
// Leaves out vFinalE, so a row that uses this order must also list Final; the three that do place
// it after their option boxes. The scan rate also comes before the interval here, the reverse of
// Sweep.
constexpr SeriesOrd SweepLate[] = {{&vInitE}, {&vQuiet}, {&vRate}, {&vIntervalV}, {&vSens}};
constexpr SeriesOrd Final[]     = {{&vFinalE}};
// Holds the whole exchange of CLsv21 in one piece, because both sensitivity entries come before
// the potentials and Sweep, which ends with vSens, can't be reused.
constexpr SeriesOrd O21[]       = {{&vAutoSens}, {&vSens}, {&vFinalE}, {&vInitE}, {&vQuiet}, {&vRate}, {&vIntervalV}, {&vQcm, 1, kLsvQcm1}};
constexpr SeriesOrd Auto[]      = {{&vAutoSens}};
constexpr SeriesOrd AutoAux05[] = {{&vAutoSens}, {&vAux}};
constexpr SeriesOrd AutoAux025[]= {{&vAutoSens}, {&vAux, 1, kAux025}};
constexpr SeriesOrd AutoAux01[] = {{&vAutoSens}, {&vAux, 1, kAux01}};
constexpr SeriesOrd Aux01[]     = {{&vAux, 1, kAux01}};
constexpr SeriesOrd HiRes02Ocp[]= {{&vHiRes}, {&vOcp}};
constexpr SeriesOrd HiRes05Ocp[]= {{&vHiRes, 1, kHiRes05}, {&vOcp}};
constexpr SeriesOrd HiRes05Qcm[]= {{&vHiRes, 1, kHiRes05}, {&vQcm}};
constexpr SeriesOrd HiRes05[]   = {{&vHiRes, 1, kHiRes05}};
constexpr SeriesOrd OcpQcm[]    = {{&vOcp}, {&vQcm}};
constexpr SeriesOrd Ocp[]       = {{&vOcp}};

// Electrode 2: the scan and fixed forms of the switch group, and the mode group.
constexpr const B::SecondA& A = B::kSecondScanShort;
// CLsv24 and CLsv24A use this form. Their orders have no word entry for electrode 2, and their
// rows name neither rules nor handlers, unlike the rows built on A.
constexpr const B::SecondA& F = B::kSecondFixed;
// A row built on M names its rules, handlers, init and link together, where a row built on A names
// only rules and handlers.
constexpr const B::SecondB& M = B::kSecondBShort;
constexpr SeriesOrd E2Scan[]     = {{&A.on}, {&A.word}, {&A.potential}};
// Kept apart from E2Scan because the first electrode's sweep is exchanged between the two: switch,
// word and potential, then the six entries of Sweep, then this sensitivity.
constexpr SeriesOrd E2ScanSens[] = {{&A.sens}};
constexpr SeriesOrd E2Fixed[]    = {{&F.on}, {&F.potential}};
constexpr SeriesOrd E2FixedSens[]= {{&F.sens}};
constexpr SeriesOrd E2Pot[]      = {{&M.potential}};
constexpr SeriesOrd E2Mode[]     = {{&M.sens}, {&M.differential}, {&M.mode}};
// Comes last in each row that uses the mode group, after the potential and the mode entries.
constexpr SeriesOrd E2Flags[]    = {{&M.constantE}, {&M.scan}, {&M.diffScan}};
// Sweep without its leading vFinalE. The rows that use it get that entry from Tail2502C or
// Tail2502D, so exchanging Mid for Sweep there would list the final potential twice.
constexpr SeriesOrd Mid[]        = {{&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vSens}};
// Mid with the swap box put in before the sensitivity; Tail2602B then supplies the final
// potential.
constexpr SeriesOrd Mid2602[]    = {{&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vSwap, 1, kSwap}, {&vSens}};
constexpr SeriesOrd Aux24A[]     = {{&vAux}};
constexpr SeriesOrd AutoHiRes[]  = {{&vAutoSens}, {&vHiRes}};
constexpr SeriesOrd A005Aux05[]  = {{&vAutoSens, 1, kAutoSens0005}, {&vAux}};
constexpr SeriesOrd A005Aux025[] = {{&vAutoSens, 1, kAutoSens0005}, {&vAux, 1, kAux025}};
constexpr SeriesOrd Tail2502C[]  = {{&vAux, 1, kAux01}, {&vFinalE}, {&vOcp}, {&vAutoSens, 1, kAutoSens0005}};
// Tail2502C with the swap box added at the end, here under the descriptor's own label.
constexpr SeriesOrd Tail2502D[]  = {{&vAux, 1, kAux01}, {&vFinalE}, {&vOcp}, {&vAutoSens, 1, kAutoSens0005}, {&vSwap}};
constexpr SeriesOrd Tail2602B[]  = {{&vAux, 1, kAux01}, {&vFinalE}, {&vHiRes, 1, kHiRes05}};

// Electrodes 2 to 8, the three-electrode form, and the channel selection.
constexpr const B::MultiElectrode& E = B::kScanGroupInOrder;
constexpr const B::Channels& CH = B::kChannelsShort;
constexpr SeriesOrd O27[]        = {{&E.on, 7}, {&E.word, 7}, {&vSens}, {&E.sens, 7}, {&E.potential, 7}, {&vFinalE}, {&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&E.mode}, {&E.e1On}};
// Used by CLsv27A alone, between O27 and ORow; CLsv27 has no such entry, and O31 carries it within
// itself.
constexpr SeriesOrd OIndep[]     = {{&E.independent}};
constexpr auto ORow         = ElectrodeRow(E);
// The switch is exchanged for seven electrodes but the word, sensitivity and potential for three,
// so four of the electrodes have only a switch in this order. O31Tail follows it in the row.
constexpr SeriesOrd O31[]        = {{&E.on, 7}, {&E.word, 3}, {&vSens}, {&E.sens, 3}, {&E.potential, 3}, {&vFinalE}, {&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&E.mode}, {&E.e1On}, {&E.independent}};
constexpr auto O31Tail           = B::AcGainPairs(E);
// Has no vQuiet entry, unlike the other sweep orders, and takes its sensitivity from vSensTpl
// instead of vSens. The eight channel boxes come after the sweep.
constexpr SeriesOrd O32[]        = {{&vFinalE}, {&vInitE}, {&vIntervalV}, {&vRate}, {&vSensTpl}, {&CH.apply, 8}, {&CH.all}, {&CH.current}};
// clang-format on

// The templates' tab order: the sweep as it reads, then the electrodes row by row (potential,
// sensitivity, On, Scan), although the exchange starts with the electrodes' switches; the
// channel selection after Help.
constexpr int TabLsv27A[] = {134, 135, 137, 138, 139, 321, 1012, 1449, 201,
                             522, 510, 521, 1199, 535, 511, 524, 1200, 532, 512, 525, 1201, 523, 513, 526, 1202,
                             536, 514, 527, 1203, 533, 515, 528, 1204, 529, 516, 530, 1205,
                             541, 1760, 517, 531, 1206};
// Equals TabLsv27A without control 1449, so any other change to one of the two lists is normally
// due in both.
constexpr int TabLsv27[]  = {134, 135, 137, 138, 139, 321, 1012, 201,
                             522, 510, 521, 1199, 535, 511, 524, 1200, 532, 512, 525, 1201, 523, 513, 526, 1202,
                             536, 514, 527, 1203, 533, 515, 528, 1204, 529, 516, 530, 1205,
                             541, 1760, 517, 531, 1206};
constexpr int TabLsv31[]  = {134, 135, 137, 138, 139, 321, 1012, 522, 510, 521, 1199, 535, 511, 524, 1200, 532, 512, 525, 1201,
                             1701, 1697, 526, 1702, 1698, 527, 1703, 1699, 528, 1704, 1700, 530, 1449, 201};
constexpr int TabLsv32[]  = {134, 135, 137, 138, 321, IDOK, 1744, 1745, 1746, 1747, 1748, 1749, 1750, 1751, 1752};

// One range per class for the potentials, the sample interval and the scan rate; quiet time
// 0..100000 s.
// The electrodes' potentials share the sweep's range (27 series: given apart), its differential E is +-0.2 V.
constexpr std::array<SeriesRange, 9> Ranges(double e, double siLo, double siHi, double rateLo,
                                            double rateHi) {
    // The join gives 3 + 1 + 2 + 3 = 9 rows, which must match the size in the return type. Their
    // order matters too, since R27 copies the rows by index: 0 to 2 are the sweep potentials, 3
    // the differential, 4 and 5 the electrode potentials, and 6 to 8 interval, rate and quiet
    // time.
    return Join(Within(e, {"m_fInitE", "m_fFinalE", "m_fE2"}), Rows({{"m_fDiffE", -0.2, 0.2}}),
                Within(e, {"m_fElecE", "m_fAllE"}),
                Rows({{"m_fSampleInterval", siLo, siHi},
                      {"m_fScanRate", rateLo, rateHi},
                      {"m_fQuietTime", 0, 100000}}));
}

// clang-format off
constexpr auto R23    = Ranges(10,    0.001,    0.064, 0.000001, 20000);
// Differs from R23 only in the lowest sample interval, 0.000001 instead of 0.001. Five rows share
// it: CLsv23A, CLsv23B, CLsv21B, CLsv24B and CLsv24C.
constexpr auto R23A   = Ranges(10,    0.000001, 0.064, 0.000001, 20000);
constexpr auto R21    = Ranges(10,    0.001,    0.05,  0.000001, 20000);
// Also serves CLsv28A, so a change made for CLsv21A reaches that dialog as well.
constexpr auto R21A   = Ranges(10,    0.000001, 0.064, 0.000001, 2000);
// Shared by CLsv28 and CLsv2502C. CLsv2502D takes R2500C instead, which differs only in letting
// the interval go down to 0.0001.
constexpr auto R28    = Ranges(10,    0.001,    0.064, 0.000001, 500);
constexpr auto R29    = Ranges(2,     0.001,    0.064, 0.000001, 10);
constexpr auto R29A   = Ranges(2.4,   0.001,    0.064, 0.000001, 10);
constexpr auto R29C   = Ranges(5,     0.001,    0.064, 0.000001, 80);
constexpr auto R2500  = Ranges(2,     0.001,    0.064, 0.000001, 0.5);
constexpr auto R2500C = Ranges(10,    0.0001,   0.064, 0.000001, 500);
constexpr auto R2600  = Ranges(3.275, 0.001,    0.064, 0.000001, 0.5);
constexpr auto R2600B = Ranges(10,    0.001,    0.064, 0.000001, 10);
constexpr auto R2600C = Ranges(10,    0.0001,   0.064, 0.001,    10000);
constexpr auto R24    = Ranges(10,    0.001,    0.064, 0.000001, 10000);
constexpr auto R2602B = Ranges(10,    0.001,    0.064, 0.000001, 100);
// Serves CLsv27A and CLsv31, whose electrode potentials keep the sweep's limit of 10; only R27
// gives them apart.
constexpr auto R27A   = Ranges(10,    0.001,    0.02,  0.000001, 10000);
constexpr auto R32    = Ranges(5,     0.0002,   0.064, 0.000001, 0.005);
// Only a building block for R27; no row of the table names it.
constexpr auto R27Base= Ranges(3.276, 0.001,    0.02,  0.000001, 500);
// The nine base rows keep their places and two more follow, so m_fElecE and m_fAllE occur twice:
// with the limit 3.276 at indices 4 and 5, and with -2 to 2 at 9 and 10. Keep the added rows at
// the end, so that the base rows stay in the order Ranges gives them.
constexpr std::array<SeriesRange, 11> R27 = {R27Base[0], R27Base[1], R27Base[2], R27Base[3], R27Base[4], R27Base[5],
                                             R27Base[6], R27Base[7], R27Base[8], {"m_fElecE", -2, 2}, {"m_fAllE", -2, 2}};

// The orders in a row run on from one another: for CLsv23A, AutoAux05, Sweep and HiRes02Ocp give 2
// + 6 + 2 = 10 entries, from vAutoSens to vOcp. Values are matched to members by position, so
// CLsv27 and CLsv27A need two nullptr entries to reach the row variant, and CLsv32 needs one
// before its channel link. Rows without further electrodes stop after the lists and leave the rest
// at its defaults.
constexpr SeriesDialogSpec kLsv[] = {
//   class         template title      width height help           exchange order                           ranges  defaults lists
    {"CLsv23A",    346, kLsvTitle,  216, 159, kSeriesHelpId, {AutoAux05, Sweep, HiRes02Ocp},           R23A,   {},      LF1_12},
    {"CLsv23",     163, kLsvTitle,  216, 110, kSeriesHelpId, {Auto, Sweep},                            R23,    {},      LF1_12},
    {"CLsv23B",    523, kLsvTitle,  222, 154, kSeriesHelpId, {AutoAux05, Sweep, HiRes05Ocp},           R23A,   {},      LF1_12},
    {"CLsv21",     362, kLsvTitle,  217, 126, kSeriesHelpId, {O21},                                    R21,    {},      LF1_12},
    {"CLsv21A",    583, kLsvTitle,  217, 159, kSeriesHelpId, {AutoAux025, Sweep, HiRes05Qcm},          R21A,   {},      LF1_12},
    {"CLsv21B",    774, kLsvTitle,  216, 156, kSeriesHelpId, {AutoAux025, Sweep, OcpQcm},              R23A,   {},      LD1_12},
    {"CLsv28",     461, kLsvTitle,  220, 124, kSeriesHelpId, {Auto, Sweep, Ocp},                       R28,    {},      LT2_10},
    {"CLsv28A",    597, kLsvTitle,  218, 139, kSeriesHelpId, {AutoAux025, Sweep, Ocp},                 R21A,   {},      LG1_12},
    {"CLsv29",     482, kLsvTitle,  218,  99, kSeriesHelpId, {Sweep},                                  R29,    {},      LD3_9},
    {"CLsv29A",    608, kLsvTitle,  219, 101, kSeriesHelpId, {Sweep},                                  R29A,   {},      LD2_9},
    {"CLsv29C",    920, kLsvTitle,  208,  96, kSeriesHelpId, {Sweep},                                  R29C,   {},      LD2_9},
    {"CLsv2500",   205, kLsvTitle,  216,  95, kSeriesHelpId, {Sweep},                                  R2500,  {},      LF3_11},
    {"CLsv2500C",  745, kLsvTitle,  216, 156, kSeriesHelpId, {SweepLate, AutoAux01, Final, Ocp},       R2500C, {},      LD3_12},
    {"CLsv2600",   317, kLsvTitle,  216,  98, kSeriesHelpId, {Sweep},                                  R2600,  {},      LD3_12},
    {"CLsv2600B",  554, kLsvTitle,  218, 131, kSeriesHelpId, {SweepLate, Aux01, Final, HiRes05},       R2600B, {},      LD3_12},
    {"CLsv2600C",  719, kLsvTitle,  219, 130, kSeriesHelpId, {SweepLate, AutoAux01, Final},            R2600C, {},      LD1_12},
//   with a second electrode                                                                                                      rules        handlers        init       mode link
    {"CLsv2502D",  830, kLsvTitle,  221, 234, kSeriesHelpId, {E2Pot, Mid, E2Mode, Tail2502D, E2Flags},  R2500C, {},      L2D3_12, {M.rules},  {M.handlers},  {M.init},  &M.link},
    {"CLsv2902",   483, kLsvTitle,  219, 154, kSeriesHelpId, {E2Scan, Sweep, E2ScanSens},              R29,    {},      L2D3_9,  {A.rules},  {A.handlers}},
    {"CLsv2902A",  609, kLsvTitle,  220, 151, kSeriesHelpId, {E2Scan, Sweep, E2ScanSens},              R29A,   {},      L2D2_9,  {A.rules},  {A.handlers}},
    {"CLsv2902C",  919, kLsvTitle,  222, 152, kSeriesHelpId, {E2Scan, Sweep, E2ScanSens},              R29C,   {},      L2D2_9,  {A.rules},  {A.handlers}},
    {"CLsv2502",   206, kLsvTitle,  216, 150, kSeriesHelpId, {E2Scan, Sweep, E2ScanSens},              R2500,  {},      L2F3_11, {A.rules},  {A.handlers}},
    {"CLsv2602",   318, kLsvTitle,  216, 151, kSeriesHelpId, {E2Scan, Sweep, E2ScanSens},              R2600,  {},      L2D3_12, {A.rules},  {A.handlers}},
    {"CLsv24",     204, kLsvTitleTypo, 216, 150, kSeriesHelpId, {E2Fixed, Sweep, E2FixedSens},         R24,    {},      L2D1_7},
    {"CLsv24A",    348, kLsvTitle,  217, 193, kSeriesHelpId, {Aux24A, E2Fixed, Sweep, E2FixedSens, AutoHiRes}, R24, {},  L2F1_10},
    {"CLsv24B",    524, kLsvTitle,  220, 233, kSeriesHelpId, {A005Aux05, Sweep, HiRes05Ocp, E2Pot, E2Mode, E2Flags}, R23A, {}, L2F1_12, {M.rules}, {M.handlers}, {M.init}, &M.link},
    {"CLsv24C",    647, kLsvTitle,  217, 219, kSeriesHelpId, {A005Aux025, Sweep, Ocp, E2Pot, E2Mode, E2Flags}, R23A, {},  L2D1_12, {M.rules}, {M.handlers}, {M.init}, &M.link},
    {"CLsv2502C",  746, kLsvTitle,  221, 220, kSeriesHelpId, {E2Pot, Mid, E2Mode, Tail2502C, E2Flags},  R28,    {},      L2D3_12, {M.rules},  {M.handlers},  {M.init},  &M.link},
    {"CLsv2602B",  555, kLsvTitle,  221, 219, kSeriesHelpId, {E2Pot, Mid2602, E2Mode, Tail2602B, E2Flags}, R2602B, {},   L2D3_12, {M.rules},  {M.handlers},  {M.init},  &M.link},
//   electrodes 2 to 8 and channels
    WithTabOrder({"CLsv27A",    686, kLsvTitle,  380, 318, kSeriesHelpId, {O27, OIndep, ORow},                      R27A,   DAllSens3,   L8D3_9,  {E.rules},  {E.handlers},  {E.init},  nullptr, nullptr, SRowVariant::Reading}, TabLsv27A),
    WithTabOrder({"CLsv27",     426, kLsvTitle,  382, 320, kSeriesHelpId, {O27, ORow},                              R27,    DAllSens3,   L8D3_9,  {E.rules},  {E.handlers},  {E.init},  nullptr, nullptr, SRowVariant::Direct}, TabLsv27),
    WithTabOrder({"CLsv31",     847, kLsvTitle,  380, 278, kSeriesHelpId, {O31, O31Tail},                           R27A,   {},      L4D3_9,  {B::ReducedRules(E)}, {B::ReducedHandlers(E)}}, TabLsv31),
    WithTabOrder({"CLsv32",     858, kLsvTitle,  221, 134, kSeriesHelpId, {O32},                                    R32,    {},      {},      {},         {CH.handlers}, {CH.init}, nullptr, &CH.link}, TabLsv32),
};
// clang-format on

}  // namespace

// The span points into a constant array that lasts as long as the program, so callers may keep it
// and have nothing to free.
std::span<const SeriesDialogSpec> LsvDialogSpecs() { return kLsv; }
