/*
 * Describes the AC voltammetry parameter dialogs as constant data, one row per dialog class.
 * Single fields are gathered into exchange orders, and a row joins such orders with range checks,
 * list contents and, where the dialog has more electrodes, rules and handlers. Later tables point
 * at earlier ones by address, so a definition has to come before its use. AcvDialogSpecs hands the
 * finished table to its caller, and nothing in it changes at run time.
 */
#include <array>

#include "series/SeriesDialogKit.h"

// AC voltammetry (and its second-harmonic form in the 27 and 31 series).
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr SeriesVoc aAutoScale {"m_bAutoSensitivityScale", K::Check,  523,  kAutoSensScale, nullptr, nullptr, nullptr, nullptr, 0, "m_bAutoSens"};
constexpr SeriesVoc aQcm       {"m_bQcmOn",                K::Check,  1113, kQcmOn};
// A member with no control (id 0), so the flag takes part in the exchange without a box on the
// dialog. ITitle tests it by name, so it has to be set before the dialog is initialised.
constexpr SeriesVoc aHarmonic  {"m_bSecondHarmonic",       K::Member, 0,    ""};

// References, not copies: `&M.on` and the like are addresses inside the kit's own block, the same
// block that supplies the rules and handlers of the rows.
constexpr const B::MultiElectrode& M = B::kScanBlock;
constexpr const B::SecondA& A = B::kSecondScan;

constexpr SeriesOrd ASingle[]  = {{&aAutoScale}, {&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vFrequency}, {&vIncrE}, {&vQuiet}, {&vSens}, {&vSamplePeriod}};
constexpr SeriesOrd ABiasQcm[] = {{&vBias}, {&aQcm}};
constexpr SeriesOrd ABiasList[] = {{&vBias}, {&vSensitivityList}};
constexpr SeriesOrd A252d[]    = {{&vBias}, {&A.on}, {&A.word}, {&A.potential}, {&A.sens}, {&vSensitivityList}};
// The number after an entry is how often it applies: 7 covers Electrodes 2 to 8, while Electrode 1
// has `vSens` and `M.e1On` to itself.
constexpr SeriesOrd A27A[]     = {{&M.on, 7}, {&M.word, 7}, {&vSens}, {&M.sens, 7}, {&M.potential, 7}, {&M.e2to8}, {&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vFrequency}, {&vIncrE}, {&vQuiet}, {&M.e1On}, {&M.mode}, {&M.independent}, {&vSamplePeriod},
                                  {&M.allWord}, {&M.allSens}, {&M.allOn}, {&aHarmonic}, {&M.copy}};
// Seven on-switches but only three words, sensitivities and potentials; the row with this order
// takes the reduced rules and handlers to match.
constexpr SeriesOrd A31[]      = {{&M.on, 7}, {&M.word, 3}, {&vSens}, {&M.sens, 3}, {&M.potential, 3}, {&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vFrequency}, {&vIncrE}, {&vQuiet}, {&M.e1On}, {&M.mode}, {&M.independent}, {&vSamplePeriod}};
constexpr auto A31Tail = B::AcGainPairs(M);
constexpr SeriesOrd AHarm[]    = {{&aHarmonic}};
// clang-format on

// Potentials (every electrode's included), amplitude, frequency, increment, quiet time and
// sample period.
constexpr std::array<SeriesRange, 10> AcvRanges(double e, double freqHi, double periodLo) {
    // Five names share the limit `e` and five have a row of their own, which gives the 10 of the
    // return type, so a new member means raising that number too. AcvRanges(10, 8333, 0.1) lets
    // the frequency run from 0.1 to 8333 and the sample period from 0.1 to 50.
    return Join(
        Within(e, {"m_fInitE", "m_fFinalE", "m_fElectrodePotential", "m_fE2to8", "m_fE2Potential"}),
        Rows({{"m_fAmplitude", 0.001, 0.5},
              {"m_fFrequency", 0.1, freqHi},
              {"m_fIncrE", 0.001, 0.05},
              {"m_fQuietTime", 0, 100000},
              {"m_fSamplePeriod", periodLo, 50}}));
}

// clang-format off
constexpr auto RA27A = AcvRanges(10, 8333, 0.1);
constexpr auto RA29A = AcvRanges(2.4, 2000, 0.1);
constexpr auto RA29C = AcvRanges(5, 2000, 0.1);
constexpr auto RA10k = AcvRanges(10, 10000, 0.1);
// Differs from RA10k only in the sample period, which starts at 1 instead of 0.1.
constexpr auto RA23  = AcvRanges(10, 10000, 1);

// Goes with `vBias`: a row whose order exchanges the bias needs a list set that starts with this
// entry, or nothing here fills control 1338.
constexpr SeriesListChoice kBias{1338, &L::kBias};
constexpr SeriesListChoice LBF1_12[] = {kBias, {321, &L::kF1_12}};
constexpr SeriesListChoice LBD1_12[] = {kBias, {321, &L::kD1_12}};
constexpr SeriesListChoice LBTwo[]   = {kBias, {321, nullptr, "m_iSensitivityList", {{{0, &L::kF1_12}}}, 1, &L::kG1_12}};
// The null pointer leaves the choice to m_iSensitivityList. With the selector at 1, control 321
// takes kD1_12 while control 510 stays on kD3_12, which it has for all three values; the closing 3
// counts the cases.
constexpr SeriesListChoice L252d[]   = {kBias, {321, nullptr, "m_iSensitivityList", {{{0, &L::kD3_12}, {1, &L::kD1_12}, {2, &L::kT2_12}}}, 3},
                                               {510, nullptr, "m_iSensitivityList", {{{0, &L::kD3_12}, {1, &L::kD3_12}, {2, &L::kD3_12}}}, 3}};

// The second-harmonic technique opens the same class under another title.
constexpr SeriesInit ITitle[] = {{SInit::TitleSwitch, "m_bSecondHarmonic", nullptr, 1, kAcvSecondHarmonic}};

// Columns are positional and trailing ones may be left out, so a row that needs a late column has
// to fill those before it, as CAcv27A does with two nullptr.
constexpr SeriesDialogSpec kAcv[] = {
//   class        template  title       width height help           exchange order          ranges  defaults lists    rules                    handlers                  init               mode     channels  row variant
    {"CAcv27A",   723, kAcvTitle,     520, 310, kSeriesHelpId, {A27A},                 RA27A,  DAllSensitivity3,  L8D3_9,  {M.rules},               {M.handlers},             {ITitle, M.init},  nullptr, nullptr,  SRowVariant::Reading},
    {"CAcv29A",   622, kAcvTitleDots, 230, 190, kSeriesHelpId, {ASingle},              RA29A,  {},     LD2_9},
    {"CAcv29C",   909, kAcvTitleDots, 230, 190, kSeriesHelpId, {ASingle},              RA29C,  {},     LD2_9},
    {"CAcv31",    840, kAcvTitle,     520, 310, kSeriesHelpId, {A31, A31Tail, AHarm},  RA10k,  {},     L4D3_9,  {B::ReducedRules(M)},    {B::ReducedHandlers(M)},  {ITitle}},
    {"CAcv21a",   834, kAcvTitle,     230, 210, kSeriesHelpId, {ASingle, ABiasQcm},    RA10k,  {},     LBF1_12},
    {"CAcv21B",   835, kAcvTitle,     230, 210, kSeriesHelpId, {ASingle, ABiasQcm},    RA10k,  {},     LBD1_12},
    {"CAcv23",    134, kAcvTitleDots, 230, 190, kSeriesHelpId, {ASingle},              RA23,   {},     LF1_12},
    {"CAcv23B",   543, kAcvTitleDots, 230, 200, kSeriesHelpId, {ASingle, ABiasList},   RA10k,  {},     LBTwo},
    {"CAcv24",    180, kAcvTitleDots, 230, 190, kSeriesHelpId, {ASingle, kSensitivityListOrd},       RA23,   DSensitivityList1, LListSel12},
    {"CAcv252d",  887, kAcvTitle,     300, 240, kSeriesHelpId, {ASingle, A252d},       RA10k,  DSensitivityList1, L252d,   {A.rules},               {A.handlers}},
};
// clang-format on

}  // namespace

std::span<const SeriesDialogSpec> AcvDialogSpecs() { return kAcv; }
