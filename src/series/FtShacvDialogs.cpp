#include <array>

#include "series/SeriesDialogKit.h"

// Fourier-transform A.C. voltammetry: a sweep under a sine, recorded as a block of points whose
// size and density per sine period the user picks, with electrodes 2 to 8.
// Second-harmonic A.C. voltammetry: a staircase under a sine, read at twice its frequency.
// The series differ in their limits, the bias list and which sensitivity list they offer.
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr SeriesVoc sAutoSens  {"m_bAutoSens",       K::Check,  523,  kAutoSensScale, nullptr, nullptr, nullptr, nullptr, 0, "m_bAutoSensitivityScale"};

constexpr SeriesOrd Auto[]     = {{&sAutoSens}};
constexpr SeriesOrd Sine[]     = {{&vAmplitude}, {&vFinalEAc}, {&vInitE}, {&vFrequency}, {&vIncrE}, {&vQuiet}, {&vSens}, {&vSamplePeriod}};
constexpr SeriesOrd Bias[]     = {{&vBias}};

constexpr SeriesVoc fPerSine   {"m_iPtsPerSine",     K::List,   1630, kDataPointsPerSine, nullptr, nullptr, nullptr, nullptr, 0, "m_iDataPointsPerSine"};
constexpr SeriesVoc fTotal     {"m_iTotalPoints",    K::List,   1629, kTotalDataPoints,   nullptr, nullptr, nullptr, nullptr, 0, "m_iTotalDataPoints"};

constexpr const B::MultiElectrode& E = B::kScanBlockShort;
constexpr auto FE = FormsOf(E, vSens, 7);
constexpr SeriesOrd FSweep[]   = {{&fPerSine}, {&fTotal}, {&vAmplitude}, {&vSegments}, {&vFinalEAc}, {&vInitE}, {&vFrequency}, {&vQuiet},
                                  {&E.e1On}, {&E.mode}, {&E.independent}};
// clang-format on
constexpr auto F31Tail = B::AcGainPairs(E);

// clang-format off
constexpr SeriesRange kFtRanges[] = {{"m_fElecE", -10, 10}, {"m_fAmplitude", 0.001, 0.5}, {"m_iSweepSegments", 1, 2}, {"m_fFinalE", -10, 10},
                                     {"m_fInitE", -10, 10}, {"m_fFrequency", 0.1, 50},    {"m_fQuietTime", 0, 100000},  {"m_fAllE", -10, 10}};
// clang-format on

constexpr std::array<SeriesRange, 7> Ranges(double e, double freqLo, double freqHi) {
    return Join(Rows({{"m_fAmplitude", 0.001, 0.5}}), Within(e, {"m_fFinalE", "m_fInitE"}),
                Rows({{"m_fFrequency", freqLo, freqHi},
                      {"m_fIncrE", 0.001, 0.05},
                      {"m_fQuietTime", 0, 100000},
                      {"m_fSamplePeriod", 1, 50}}));
}

// clang-format off
constexpr auto R23B = Ranges(10,  0.1, 5000);
constexpr auto R23  = Ranges(10,  1,   1000);
constexpr auto R29A = Ranges(2.4, 0.1, 1000);
constexpr auto R29C = Ranges(5,   0.1, 1000);

// The electrode lists first, then the two point-count lists.
constexpr SeriesListChoice LFt27[]     = {{321, &L::kD3_9}, {510, &L::kD3_9}, {511, &L::kD3_9}, {512, &L::kD3_9}, {513, &L::kD3_9}, {514, &L::kD3_9}, {515, &L::kD3_9}, {516, &L::kD3_9}, {517, &L::kD3_9},
                                          {1630, &L::kFtPerSine}, {1629, &L::kFtTotals}};
constexpr SeriesListChoice LFt31[]     = {{321, &L::kD3_9}, {510, &L::kD3_9}, {511, &L::kD3_9}, {512, &L::kD3_9}, {1630, &L::kFtPerSine}, {1629, &L::kFtTotals}};

// By the selector: 0 the 1-2-5 run, otherwise the one with the 0.2 A/V head.
constexpr SeriesListChoice LSel0Bias[] = {{1338, &L::kBias}, {321, nullptr, "m_iSensList", {{{0, &L::kF1_12}}}, 1, &L::kG1_12}};
constexpr SeriesListChoice LD2_10[]    = {{321, &L::kD2_10}};

// The templates' tab order: the staircase, the sine, the sample period and the quiet time as
// they read, then the lists and "Auto Sensitivity Scale"; the exchange starts with the sine.
constexpr int TabShacv23B[] = {134, 135, 153, 154, 157, 156, 139, 1338, 321, 523};
constexpr int TabShacv23[]  = {134, 135, 153, 154, 157, 156, 139, 321};
constexpr int TabShacv29[]  = {134, 135, 153, 154, 157, 156, 139, 321, 523};

constexpr SeriesDialogSpec kFtShacv[] = {
//   class        template title        width height help           exchange order               ranges defaults lists
    WithTabOrder({"CShacv23B", 529, kShacvTitle,  216, 150, kSeriesHelpId, {Auto, Sine, Bias, kSensListOrd}, R23B,  {},      LSel0Bias}, TabShacv23B),
    WithTabOrder({"CShacv23",  237, kShacvTitle,  216, 130, kSeriesHelpId, {Sine},                       R23,   {},      LF1_12}, TabShacv23),
    WithTabOrder({"CShacv24",  213, kShacvTitle,  216, 130, kSeriesHelpId, {Sine, kSensListOrd},             R23,   DSensList1,  LSel12}, TabShacv23),
    WithTabOrder({"CShacv29A", 623, kShacvTitle,  216, 140, kSeriesHelpId, {Auto, Sine},                 R29A,  {},      LD2_10}, TabShacv29),
    WithTabOrder({"CShacv29C", 925, kShacvTitle,  216, 140, kSeriesHelpId, {Auto, Sine},                 R29C,  {},      LD2_10}, TabShacv29),
//   electrodes 2 to 8                                                                                                              rules                 handlers                 init
    {"CFtacv27B", 786, kFtacvTitle,     382, 320, kSeriesHelpId, {FE.head8, FSweep, FE.row},      kFtRanges, DAllSens3, LFt27,   {E.rules},            {E.handlers},            {E.init}, nullptr, nullptr, SRowVariant::Reading},
    {"CFtacv31",  846, kFtacvTitleTypo, 380, 280, kSeriesHelpId, {FE.head4, FSweep, F31Tail},   kFtRanges, {},    LFt31,   {B::ReducedRules(E)}, {B::ReducedHandlers(E)}},
};
// clang-format on

}  // namespace

std::span<const SeriesDialogSpec> FtShacvDialogSpecs() { return kFtShacv; }
