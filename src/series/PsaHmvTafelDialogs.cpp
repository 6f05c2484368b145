#include <array>

#include "series/SeriesDialogKit.h"
#include "techniques/TechniqueTexts.h"

// Potentiometric stripping analysis: deposit, then strip at a current or freely; edits only.
// Hydrodynamic modulation voltammetry: a staircase under a rotation rate modulated in
// whole hertz. Tafel plot: one or two slow sweeps with a hold at Final E. Plain member
// tables; only the sensitivity list depends on the selector the record sets.
namespace {

using namespace SeriesDialogKit;
namespace T = TechText::Tafel;

// clang-format off
constexpr SeriesVoc pCurrent   {"m_fStripCurrent",   K::Float,  458, kStripCurrent, nullptr, nullptr, nullptr, nullptr, 0, "m_fStrippingCurrent"};
constexpr SeriesVoc pDepE      {"m_fDepositionE",    K::Float,  456, kDepositionE};
constexpr SeriesVoc pDepTime   {"m_fDepositionTime", K::Float,  457, kDepositionTime};
constexpr SeriesVoc pInterval  {"m_fSampleInterval", K::Float,  138, kSampleIntervalCapS};

constexpr SeriesVoc hAmplitude {"m_fModulAmplitude", K::Float,  154, kModulAmplitude};
constexpr SeriesVoc hCycles    {"m_iCycles",         K::Int,    465, kHmvCycles, nullptr, nullptr, nullptr, nullptr, 0, "m_iNumberOfCycles"};
constexpr SeriesVoc hRotation  {"m_fRotationRate",   K::Float,  155, kRotationRate};
constexpr SeriesVoc hFrequency {"m_iModulFrequency", K::Int,    157, kModulFrequency};

constexpr SeriesVoc tAutoSens  {"m_bAutoSens",       K::Check,  523, T::kAutoSens};
constexpr SeriesVoc tSens      {"m_iSensitivity",    K::List,   321, T::kSensitivity};
constexpr SeriesVoc tSegments  {"m_iSweepSegments",  K::Int,    128, T::kSweepSegment, nullptr, nullptr, nullptr, nullptr, 0, "m_iSweepSegment"};
constexpr SeriesVoc tFinalE    {"m_fFinalE",         K::Float,  135, T::kFinalE};
constexpr SeriesVoc tInitE     {"m_fInitE",          K::Float,  134, T::kInitE};
constexpr SeriesVoc tQuiet     {"m_fQuietTime",      K::Float,  139, T::kQuietTime};
constexpr SeriesVoc tHold      {"m_fFinalHoldTime",  K::Float,  278, T::kHoldTimeAtFinalE, nullptr, nullptr, nullptr, nullptr, 0, "m_fHoldTimeAtFinalE"};
constexpr SeriesVoc tRate      {"m_fScanRate",       K::Float,  137, T::kScanRate};

// The stripping current leads where it is validated first and trails in the one form that adds it late.
constexpr SeriesOrd Strip[]    = {{&pCurrent}};
constexpr SeriesOrd Deposit[]  = {{&pDepE}, {&pDepTime}, {&vFinalE}, {&vQuiet}};
constexpr SeriesOrd Interval[] = {{&pInterval}};
constexpr SeriesOrd IntervalSec[] = {{&pInterval, 1, kSampleIntervalS}};

// The 24 form exchanges the modulation frequency before Incr E, the others after the rotation rate.
constexpr SeriesOrd HmvHead[]  = {{&hAmplitude}, {&hCycles}, {&vFinalE}, {&vInitE}};
constexpr SeriesOrd HmvTail[]  = {{&vIncrEDots}, {&vQuiet}, {&hRotation}, {&hFrequency}, {&vSens}};
constexpr SeriesOrd Hmv24Tail[]= {{&hFrequency}, {&vIncrEDots}, {&vQuiet}, {&hRotation}, {&vSens}};

constexpr SeriesOrd TafelSens[]= {{&tAutoSens}, {&tSens}};
constexpr SeriesOrd Sweep[]    = {{&tSegments}, {&tFinalE}, {&tInitE}, {&tQuiet}, {&tHold}, {&tRate}};

// The potentials, the sample interval and the stripping current; the times are 0..100000 s throughout.
constexpr std::array<SeriesRange, 6> PsaRanges(double e, double siLo, double siHi, double current) {
    return Join(Within(e, {"m_fDepositionE", "m_fFinalE"}),
                Rows({{"m_fDepositionTime", 0, 100000},
                      {"m_fQuietTime", 0, 100000},
                      {"m_fSampleInterval", siLo, siHi},
                      {"m_fStripCurrent", 0, current}}));
}

constexpr auto P28  = PsaRanges(10,    0.002,  1,   2);
constexpr auto P23  = PsaRanges(10,    0.002,  1,   2);
constexpr auto P25  = PsaRanges(2,     0.002,  0.1, 2);
constexpr auto P26  = PsaRanges(3.275, 0.002,  0.1, 0.003);
constexpr auto P26B = PsaRanges(10,    0.0001, 50,  0.01);

constexpr SeriesRange RHmv[] = {{"m_fModulAmplitude", 0, 3600}, {"m_iCycles", 1, 10}, {"m_fFinalE", -10, 10}, {"m_fInitE", -10, 10},
                                {"m_fIncrE", 0.001, 0.02}, {"m_fQuietTime", 0, 100000}, {"m_fRotationRate", 0, 10000}, {"m_iModulFrequency", 1, 5}};
constexpr SeriesRange RTafel[] = {{"m_iSweepSegments", 1, 2}, {"m_fFinalE", -10, 10}, {"m_fInitE", -10, 10}, {"m_fQuietTime", 0, 100000},
                                  {"m_fFinalHoldTime", 0, 100000}, {"m_fScanRate", 0.000001, 0.01}};

// The templates' tab order: the potentials, the rotation and its modulation, the cycles, the
// quiet time and the sensitivity, as they read; the exchange starts with the modulation.
constexpr int TabHmv[] = {134, 135, 153, 155, 157, 154, 465, 139, 321};

constexpr SeriesDialogSpec kPsaHmvTafel[] = {
//   class        template title        width height help           exchange order                    ranges  defaults lists
    {"CPsa28",    472, kPsaTitle,    216, 110, kSeriesHelpId, {Strip, Deposit, Interval},       P28},
    {"CPsa23",    225, kPsaTitle,    216, 100, kSeriesHelpId, {Strip, Deposit},                 P23},
    {"CPsa24",    210, kPsaTitle,    216,  90, kSeriesHelpId, {Deposit},                        P23},
    {"CPsa25",    211, kPsaTitleShort, 216, 100, kSeriesHelpId, {Deposit, Interval},            P25},
    {"CPsa26",    321, kPsaTitle,    216, 100, kSeriesHelpId, {Deposit, Interval},              P26},
    {"CPsa26A",   419, kPsaTitleShort, 216, 110, kSeriesHelpId, {Deposit, Interval, Strip},     P26},
    {"CPsa26B",   559, kPsaTitle,    216, 110, kSeriesHelpId, {Strip, Deposit, IntervalSec},    P26B},
    WithTabOrder({"CHmv23",    155, kHmvTitle,    216, 130, kSeriesHelpId, {HmvHead, HmvTail, kSensListOrd},      RHmv,   {},      LSel0}, TabHmv),
    WithTabOrder({"CHmv24",    199, kHmvTitle,    216, 130, kSeriesHelpId, {HmvHead, Hmv24Tail, kSensListOrd},    RHmv,   DSensList1,  LSel12}, TabHmv),
    WithTabOrder({"CHmv26B",   700, kHmvTitle,    216, 130, kSeriesHelpId, {HmvHead, HmvTail},               RHmv,   {},      LD3_12}, TabHmv),
    {"CTafel28",  467, T::kCaption,  215, 130, kSeriesHelpId, {TafelSens, Sweep},               RTafel, {},      LT2_10},
    {"CTafel23",  252, T::kCaption,  215, 100, kSeriesHelpId, {Sweep},                          RTafel},
    {"CTafel23A", 386, T::kCaption,  215, 130, kSeriesHelpId, {TafelSens, Sweep, kSensListOrd},    RTafel, {},      LSel0},
};
// clang-format on

}  // namespace

std::span<const SeriesDialogSpec> PsaHmvTafelDialogSpecs() { return kPsaHmvTafel; }
