#include <array>

#include "series/SeriesDialogKit.h"

// Multi-potential steps (a table of potential steps, each held for its time), sweep-step
// functions (twelve sequences alternating a sweep and a step) and special step functions
// (three pairs of steps, the second of each sampled over a width). The tables are grids: one
// row per step or sequence, its values in columns.
namespace {

using namespace SeriesDialogKit;

// The single-electrode templates number their step rows as the kit's kStepValueIds and
// kStepTimeIds; the multi-electrode ones number rows 7 to 12 otherwise.
constexpr int kStepEIdsM[]      = {1076, 1077, 1080, 1084, 1088, 1092, 1078, 1079, 1083, 1087, 1091, 1096};
constexpr int kStepTimeIdsM[]   = {1072, 1075, 1081, 1085, 1089, 1093, 1073, 1082, 1086, 1090, 1094, 1097};
// The sequences: sweep j is row 2j, step j row 2j+1.
constexpr int kSweepFinalIds[]  = {1071, 1074, 1079, 1083, 1087, 1091};
constexpr int kSweepInitIds[]   = {1070, 1073, 1078, 1082, 1086, 1090};
constexpr int kSweepRateIds[]   = {351, 352, 353, 354, 355, 356};
constexpr int kSweepRows[]      = {0, 2, 4, 6, 8, 10};
constexpr int kStepRowsOdd[]    = {1, 3, 5, 7, 9, 11};
constexpr int kSmplWidthIds[]   = {1211, 1212, 1213};

// The records name the count and the interval either way.
constexpr SeriesVoc sCycles{.member = "m_iCycles", .kind = K::Int, .id = 128, .label = kNoOfCycles,
                            .alias = "m_iNumberOfCycles m_iNoOfCycles"};
constexpr SeriesVoc sStepSI{.member = "m_fStepSI", .kind = K::Float, .id = 1095, .label = kSmplIntv,
                            .alias = "m_fSampleInterval m_fSmplIntv"};
// clang-format off
constexpr SeriesVoc sSweepSI  {"m_fSweepSI",    K::Float,  1094, kSweepSI};
constexpr SeriesVoc sSens     {"m_iSensitivity", K::List,  321,  kSensPlain};
constexpr SeriesVoc sSensTpl  {"m_iSensitivity", K::List,  321,  kSensColon,     nullptr, nullptr, nullptr, L::kTemplateSens, 9};
constexpr SeriesVoc sStepE    {"m_fStepE",      K::Float,  0,    kStepEPlain,    kStepValueIds,     nullptr, kSteps, nullptr, 0, nullptr, 1, 0, kStepRows};
constexpr SeriesVoc sStepTime {"m_fStepTime",   K::Float,  0,    kStepTime,      kStepTimeIds,  nullptr, kSteps, nullptr, 0, nullptr, 2, 0, kStepRows};
constexpr SeriesVoc sStepEM   {"m_fStepE",      K::Float,  0,    kStepEPlain,    kStepEIdsM,    nullptr, kSteps, nullptr, 0, nullptr, 1, 0, kStepRows};
constexpr SeriesVoc sStepTimeM{"m_fStepTime",   K::Float,  0,    kStepTime,      kStepTimeIdsM, nullptr, kSteps, nullptr, 0, nullptr, 2, 0, kStepRows};
constexpr SeriesVoc sWidth    {"m_fSmplWidth",  K::Float,  0,    kSmplWidth,     kSmplWidthIds, nullptr, kSteps, nullptr, 0, nullptr, 3, 0, kStepRows, kStepRowsOdd};
// The sequence grid.
constexpr SeriesVoc qFinalE   {"m_fSweepFinalE",   K::Float, 0, kFinalEPlain,   kSweepFinalIds, nullptr, kSequences, nullptr, 0, nullptr, 2, 0, kSequenceRows, kSweepRows};
constexpr SeriesVoc qInitE    {"m_fSweepInitE",    K::Float, 0, kInitEPlain,    kSweepInitIds,  nullptr, kSequences, nullptr, 0, nullptr, 1, 0, kSequenceRows, kSweepRows};
constexpr SeriesVoc qStepE    {"m_fStepE",         K::Float, 0, kStepEPlain,    kStepValueIds,      nullptr, kSequences, nullptr, 0, nullptr, 1, 0, kSequenceRows, kStepRowsOdd};
constexpr SeriesVoc qStepTime {"m_fStepTime",      K::Float, 0, kStepTime,      kStepTimeIds,   nullptr, kSequences, nullptr, 0, nullptr, 2, 0, kSequenceRows, kStepRowsOdd};
constexpr SeriesVoc qRate     {"m_fSweepScanRate", K::Float, 0, kScanRatePlain, kSweepRateIds,  nullptr, kSequences, nullptr, 0, nullptr, 3, 0, kSequenceRows, kSweepRows};

constexpr SeriesOrd oQuietS   {&vQuietS, 1, kQuietTimeCapS};
constexpr SeriesOrd oCyclesN  {&sCycles, 1, kNumberOfCycles};
constexpr SeriesOrd oStepSI   {&sStepSI, 1, kStepSI};

// Single electrode: cycles and Init E, the step potentials, the quiet time, the step times,
// the sample interval.
constexpr SeriesOrd Mps12[]   = {{&sCycles}, {&vInitEPlain}, {&sStepE, 12}, {&vQuietS}, {&sStepTime, 12}, {&sStepSI}, {&sSens}};
constexpr SeriesOrd Mps12S[]  = {{&sCycles}, {&vInitEPlain}, {&sStepE, 12}, oQuietS, {&sStepTime, 12}, {&sStepSI}, {&sSens}};
constexpr SeriesOrd Mps6[]    = {{&sCycles}, {&vInitEPlain}, {&sStepE, 6}, oQuietS, {&sStepTime, 6}, {&sStepSI}, {&sSens}};
constexpr const B::SecondA& F = B::kSecondFixed;
constexpr SeriesOrd E2Fixed[] = {{&F.on}, {&F.potential}, {&F.sens}};
constexpr const B::Channels& CH = B::kChannels;
constexpr SeriesOrd Mps32[]   = {{&sCycles}, {&sStepE, 12}, {&sStepTime, 12}, {&sStepSI}, {&sSensTpl}, {&CH.apply, 8}, {&CH.all}, {&CH.current}};

// Electrodes 2 to 8 first; the step table, then Init E, the quiet time, the interval, cycles.
constexpr const B::MultiElectrode& E = B::kStepGroup;
constexpr auto ME = FormsOf(E, sSens, 7);
constexpr SeriesOrd MSteps12[]= {{&sStepEM, 12}, {&sStepTimeM, 12}, {&vInitEPlain}, oQuietS, oStepSI, oCyclesN, {&E.e1On}};
constexpr SeriesOrd MSteps6[] = {{&sStepEM, 6}, {&sStepTimeM, 6}, {&vInitEPlain}, oQuietS, oStepSI, oCyclesN, {&E.e1On}};

// Sweep-step: finals before inits, all potentials before times and rates; the step interval
// before the sweep interval.
constexpr SeriesOrd Seq[]     = {{&qFinalE, 6}, {&qInitE, 6}, {&qStepE, 6}, {&qStepTime, 6}, {&qRate, 6}, {&vInitEPlain}, oQuietS, oStepSI, {&sSweepSI}};
constexpr SeriesOrd SeqSens[] = {{&sSens}};
constexpr SeriesOrd SE1On[]   = {{&E.e1On}};
constexpr const B::MultiElectrode& S = B::kSsfGroup;
constexpr const B::MultiElectrode& SA = B::kSsfGroupA;
constexpr auto SE = FormsOf(S, sSens, 7);
constexpr auto SAE = FormsOf(SA, sSens, 7);

// Special steps: the sampling widths after the sensitivity.
// The records name each width apart.
constexpr SeriesOrd oWidth[] = {{&sWidth, 1, nullptr, true, 0, "m_fSamplingWidth2"},
                                {&sWidth, 1, nullptr, true, 1, "m_fSamplingWidth4"},
                                {&sWidth, 1, nullptr, true, 2, "m_fSamplingWidth6"}};
constexpr SeriesOrd Sstep[]   = {{&sCycles}, {&vInitEPlain}, {&sStepE, 6}, oQuietS, {&sStepTime, 6}, {&sSens}, oWidth[0], oWidth[1], oWidth[2]};
// clang-format on
constexpr auto M31Tail = B::AcGainPairs(E);
constexpr auto S31Tail = B::AcGainPairs(S);

// The potentials, step 1's time apart from the others, the sample interval; the second
// electrode where a class has one.
constexpr std::array<SeriesRange, 8> MpsRanges(double e, double time1Lo, double siLo, double siHi) {
    return Join(Rows({{"m_iCycles", 1, 10000}}), Within(e, {"m_fInitE", "m_fStepE"}),
                Rows({{"m_fQuietTime", 0, 100000},
                      {"m_fStepTime", 0, 10000},
                      {"m_fStepTime", time1Lo, 10000, 0},
                      {"m_fStepSI", siLo, siHi},
                      {"m_fE2", -10, 10}}));
}
constexpr std::array<SeriesRange, 9> MultiRanges(double e, double elec, double siLo) {
    return Join(
        Rows({{"m_iCycles", 1, 10000}}), Within(e, {"m_fInitE", "m_fStepE"}),
        Rows({{"m_fQuietTime", 0, 100000}, {"m_fStepTime", 0, 10000}, {"m_fStepSI", siLo, 1}}),
        Within(elec, {"m_fElecE", "m_fAllE"}), Rows({{"m_fE2", -10, 10}}));
}
// The sequence potentials, Init E (narrower in some series), rates and intervals.
constexpr std::array<SeriesRange, 12> SsfRanges(double e, double initE, double rateHi, double stepSiLo,
                                                double elec) {
    return Join(Within(e, {"m_fSweepFinalE", "m_fSweepInitE", "m_fStepE"}),
                Rows({{"m_fStepTime", 0, 10000},
                      {"m_fSweepScanRate", 0.0001, rateHi},
                      {"m_fInitE", -initE, initE},
                      {"m_fQuietTime", 0, 100000},
                      {"m_fStepSI", stepSiLo, 1},
                      {"m_fSweepSI", 0.001, 0.05}}),
                Within(elec, {"m_fElecE", "m_fAllE"}), Rows({{"m_fE2", -10, 10}}));
}

// clang-format off
constexpr auto R23C  = MpsRanges(10,  0.001, 0.00001, 1);
constexpr auto R23B  = MpsRanges(10,  0.001, 0.0001,  1);
constexpr auto R29A  = MpsRanges(2.4, 0.001, 0.0001,  1);
constexpr auto R29C  = MpsRanges(5,   0.001, 0.0001,  1);
constexpr auto R32a  = MpsRanges(5,   1,     0.2,     500);
constexpr auto R32   = Join(R32a, Rows({{"m_fStepTime", 1, 10000, 1}}));
constexpr auto RM27A = MultiRanges(10,    10, 0.0001);
constexpr auto RM27  = MultiRanges(3.276, 2,  0.002);
constexpr auto RS27A = SsfRanges(10,    3.276, 10,  0.0001, 10);
constexpr auto RS27  = SsfRanges(3.276, 3.276, 0.5, 0.002,  2);
constexpr auto RS29C = SsfRanges(5,     5,     10,  0.0001, 10);
constexpr auto RS24A = SsfRanges(10,    10,    10,  0.0001, 10);
constexpr SeriesRange RSstep[] = {{"m_iCycles", 10, 128000}, {"m_fInitE", -10, 10}, {"m_fStepE", -10, 10}, {"m_fQuietTime", 0, 100000},
                                  {"m_fStepTime", 0, 850}, {"m_fSmplWidth", 0, 849.99}};

constexpr SeriesDefault DList0[] = {{"m_iSensList", 0}};

// By the selector: 0 from 1e-3, 1 from 1e-1, 2 with the 0.2 A/V head; otherwise nothing.
constexpr SeriesListChoice LSel23C[] = {{321, nullptr, "m_iSensList", {{{0, &L::kD3_12}, {1, &L::kD1_12}, {2, &L::kT2_12}}}, 3}};
// 0 the 1-2-5 run, otherwise the one with the 0.2 A/V head.
// 0 the 1-2-5 run, 1 the decades; otherwise nothing.
constexpr SeriesListChoice LSelMps[] = {{321, nullptr, "m_iSensList", {{{0, &L::kF1_12}, {1, &L::kD1_12}}}, 2}};

// The eight-channel template's tab order: the steps row by row (potential, time), then the
// cycles, the interval and the sensitivity; the exchange takes all potentials first.
constexpr int TabStep32[] = {1076, 1072, 1077, 1075, 1080, 1081, 1084, 1085, 1088, 1089, 1092, 1093,
                             1094, 1096, 1097, 1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 128, 1095, 321};

constexpr SeriesDialogSpec kStepSpecs[] = {
//   class       template title            width height help           exchange order                           ranges defaults lists    rules    handlers       init      mode     channels
    {"CStep23C", 651, kMpsTitle,         330, 270, kSeriesHelpId, {Mps12, kSensListOrd},                      R23C,  DSensList1,  LSel23C},
    {"CStep23B", 536, kMpsTitle,         330, 270, kSeriesHelpId, {Mps12S, kSensListOrd},                     R23B,  DList0,  LSel0},
    {"CStep26B", 576, kMpsTitleTypo,     330, 270, kSeriesHelpId, {Mps12S},                               R23B,  {},      LD3_12},
    {"CStep29A", 627, kMpsTitle,         330, 270, kSeriesHelpId, {Mps12S},                               R29A,  {},      LD2_9},
    {"CStep29C", 926, kMpsTitle,         330, 270, kSeriesHelpId, {Mps12S},                               R29C,  {},      LD2_9},
    {"CMps",     361, kMpsTitle,         250, 200, kSeriesHelpId, {Mps6, kSensListOrd},                       R23B,  DList0,  LSelMps},
    {"CMps28",   465, kMpsTitleSingular, 250, 200, kSeriesHelpId, {Mps6},                                 R23B,  {},      LT2_10},
    {"CStep24A", 509, kMpsTitle,         250, 230, kSeriesHelpId, {Mps6, E2Fixed},                        R23B,  {},      L2F1_10},
    WithTabOrder({"CStep32",  889, kMpsTitleFor,      330, 290, kSeriesHelpId, {Mps32},                                R32,   {},      {},      {},      {CH.handlers}, {CH.init}, nullptr, &CH.link}, TabStep32),
//   electrodes 2 to 8
    {"CStep27A", 692, kMpsTitle,         420, 330, kSeriesHelpId, {ME.head8, MSteps12, ME.mode, ME.row},    RM27A, DAllSens3,   L8D3_9,  {E.rules}, {E.handlers}, {E.init}, nullptr, nullptr, SRowVariant::Reading},
    {"CStep27",  445, kMpsTitleFor,      420, 300, kSeriesHelpId, {ME.head8, MSteps6, ME.row},               RM27,  DAllSens3,   L8D3_9,  {E.rules}, {E.handlers}, {E.init}, nullptr, nullptr, SRowVariant::Direct},
    {"CStep31",  851, kMpsTitle,         420, 320, kSeriesHelpId, {ME.head4, MSteps12, ME.mode, M31Tail}, RM27A, {},      L4D3_9,  {B::ReducedRules(E)}, {B::ReducedHandlers(E)}},
//   sweep-step functions
    {"CSsf27A",  691, kSsfTitle,         440, 330, kSeriesHelpId, {SAE.head8, Seq, SE1On, SAE.mode, SAE.row}, RS27A, DAllSens3, L8D3_9, {SA.rules}, {SA.handlers}, {SA.init}, nullptr, nullptr, SRowVariant::Reading},
    {"CSsf27",   444, kSsfTitleFor,      440, 320, kSeriesHelpId, {SE.head8, Seq, SE1On, SE.row},             RS27,  DAllSens3,   L8D3_9,  {S.rules}, {S.handlers}, {S.init}, nullptr, nullptr, SRowVariant::Direct},
    {"CSsf31",   850, kSsfTitle,         440, 320, kSeriesHelpId, {SE.head4, Seq, SE1On, SE.mode, S31Tail}, RS27A, {},     L4D3_9,  {B::ReducedRules(S)}, {B::ReducedHandlers(S)}},
    {"CSsf29C",  930, kSsfTitleSingular, 330, 250, kSeriesHelpId, {Seq, SeqSens},                          RS29C, {},      LD2_9},
    {"CSsf24A",  508, kSsfTitleSingular, 330, 280, kSeriesHelpId, {Seq, SeqSens, E2Fixed},                 RS24A, {},      L2F1_10},
//   special step functions
    {"CSstep",   439, kSstepTitle,       330, 220, kSeriesHelpId, {Sstep},                                RSstep, {},     LF1_12},
};
// clang-format on

}  // namespace

std::span<const SeriesDialogSpec> StepDialogSpecs() { return kStepSpecs; }
