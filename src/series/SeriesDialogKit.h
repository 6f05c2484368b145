#pragma once
#include <algorithm>
#include <array>
#include <cstddef>

#include "series/SeriesBlocks.h"
#include "series/SeriesDialogTexts.h"
#include "series/SeriesLists.h"
#include "series/SeriesRegistry.h"

// What the family tables of the series dialogs write their rows with: short names, the
// controls that read alike in every family, and the sensitivity lists and defaults, once.
// A family file says `using namespace SeriesDialogKit;` and keeps only its own controls.
namespace SeriesDialogKit {

using namespace SeriesText;
namespace L = SeriesLists;
namespace B = SeriesBlocks;
using K = SRowKind;

// ---- controls every family shows alike ----

// clang-format off
inline constexpr SeriesVoc vInitE     {"m_fInitE",          K::Float,  134, kInitE};
inline constexpr SeriesVoc vHighE     {"m_fHighE",          K::Float,  149, kHighE};
inline constexpr SeriesVoc vLowE      {"m_fLowE",           K::Float,  150, kLowE};
inline constexpr SeriesVoc vQuiet     {"m_fQuietTime",      K::Float,  139, kQuietTime};
inline constexpr SeriesVoc vSens      {"m_iSensitivity",    K::List,   321, kSensitivity};
// The template that fills its sensitivity list itself.
inline constexpr SeriesVoc vSensTpl   {"m_iSensitivity",    K::List,   321, kSensitivity, nullptr, nullptr, nullptr, L::kTemplateSens, 9};
inline constexpr SeriesVoc vRun       {"m_fRunTime",        K::Float,  158, kRunTime};
inline constexpr SeriesVoc vIntervalS {"m_fSampleInterval", K::Float,  138, kSampleIntervalS};
inline constexpr SeriesVoc vIntervalV {"m_fSampleInterval", K::Float,  138, kSampleIntervalV};
inline constexpr SeriesVoc vInitEPlain{"m_fInitE",          K::Float,  134, kInitEPlain};
inline constexpr SeriesVoc vFinalE    {"m_fFinalE",         K::Float,  135, kLsvFinalE};
inline constexpr SeriesVoc vFinalEAc  {"m_fFinalE",         K::Float,  135, kAcvFinalE};
inline constexpr SeriesVoc vFinalEPlain{"m_fFinalE",        K::Float,  135, kFinalE};
inline constexpr SeriesVoc vHighLimit {"m_fHighELimit",     K::Float,  149, kHighELimit};
inline constexpr SeriesVoc vLowLimit  {"m_fLowELimit",      K::Float,  150, kLowELimit};
inline constexpr SeriesVoc vIncrE     {"m_fIncrE",          K::Float,  153, kIncrE};
inline constexpr SeriesVoc vIncrEDots {"m_fIncrE",          K::Float,  153, kIncrEDots};
inline constexpr SeriesVoc vAmplitude {"m_fAmplitude",      K::Float,  154, kAmplitude};
inline constexpr SeriesVoc vFrequency {"m_fFrequency",      K::Float,  157, kFrequency};
inline constexpr SeriesVoc vRate      {"m_fScanRate",       K::Float,  137, kScanRate};
inline constexpr SeriesVoc vWidth     {"m_fPulseWidth",     K::Float,  152, kPulseWidth};
inline constexpr SeriesVoc vSampling  {"m_fSamplingWidth",  K::Float,  155, kSamplingWidthDots};
inline constexpr SeriesVoc vSamplePeriod{"m_fSamplePeriod", K::Float,  156, kSamplePeriod};
inline constexpr SeriesVoc vQuietS    {"m_fQuietTime",      K::Float,  139, kQuietTimeS};
inline constexpr SeriesVoc vSteps     {"m_iNumberOfSteps",  K::Int,    128, kNumberOfSteps};
inline constexpr SeriesVoc vSegments  {"m_iSweepSegments",  K::Int,    128, kSweepSegments};
inline constexpr SeriesVoc vBias      {"m_iBiasDcCurrent",  K::List,  1338, kBiasDcCurrent};
inline constexpr SeriesVoc vScales    {"m_iScales",         K::List,   377, kScalesLabel, nullptr, nullptr, nullptr, nullptr, 0, "m_iScalesDuringRun"};
inline constexpr SeriesVoc vAutoSens  {"m_bAutoSens",       K::Check,  523, kAutoSens001};
inline constexpr SeriesVoc vQcmSi     {"m_bQcmOn",          K::Check, 1113, kOcptQcm};
inline constexpr SeriesVoc vTrigger   {"m_bExtTrigger",     K::Check,  450, kExternalTriggerPlain, nullptr, nullptr, nullptr, nullptr, 0, "m_bExternalTriggerStart"};
// The selector of the sensitivity list, under its two names.
inline constexpr SeriesVoc vSensitivityList {"m_iSensitivityList", K::Member, 0, ""};
inline constexpr SeriesVoc vSensList  {"m_iSensList",       K::Member, 0,   "", nullptr, nullptr, nullptr, nullptr, 0, "m_iSensitivityList"};
// clang-format on
// The selector as a part of an exchange order.
inline constexpr SeriesOrd kSensitivityListOrd[] = {{&vSensitivityList}};
inline constexpr SeriesOrd kSensListOrd[] = {{&vSensList}};

// The step table's value and time boxes, twelve each in step order.
inline constexpr int kStepValueIds[] = {1076, 1077, 1080, 1084, 1088, 1092, 1094, 1097, 1099, 1101, 1103, 1105};
inline constexpr int kStepTimeIds[]  = {1072, 1075, 1081, 1085, 1089, 1093, 1096, 1098, 1100, 1102, 1104, 1106};

// The option boxes of the step and scan families: one member and control each, the caption
// the family's template gives it.
constexpr SeriesVoc AuxRecordingBox(const char* label) {
    return {"m_bAuxiliarySignalRecording", K::Check, 1062, label};
}
constexpr SeriesVoc QcmBox(const char* label) {
    return {"m_bQCMOn", K::Check, 1113, label};
}
constexpr SeriesVoc SwapBox(const char* label) {
    return {"m_bSwapElectrode1And2", K::Check, 1063, label};
}
constexpr SeriesVoc HighResBox(const char* label) {
    return {"m_bHighResolutionADC", K::Check, 1111, label};
}

// ---- electrode blocks ----

// The head of an electrode block's exchange: `on` switches, then `n` each of the words, the
// main sensitivity between them, the electrodes' sensitivities and their potentials (7 and 7
// in the eight-electrode form, 7 and 3 or 3 and 3 in the four-electrode one).
constexpr std::array<SeriesOrd, 5> ElectrodeHead(const B::MultiElectrode& e, const SeriesVoc& sens,
                                                 int on, int n) {
    return {{{&e.on, on}, {&e.word, n}, {&sens}, {&e.sens, n}, {&e.potential, n}}};
}

// The "Channel 2-8 All" row: On, the switch, the common sensitivity, E2-8 and "^".
constexpr std::array<SeriesOrd, 5> ElectrodeRow(const B::MultiElectrode& e) {
    return {{{&e.allOn}, {&e.allWord}, {&e.allSens}, {&e.e2to8}, {&e.copy}}};
}

// The mode group, then "Independent Cell".
constexpr std::array<SeriesOrd, 2> ModeAndIndependent(const B::MultiElectrode& e) {
    return {{{&e.mode}, {&e.independent}}};
}

// An electrode block's parts in the eight-electrode forms (the head 7 and 7) and the
// four-electrode one (the head `on4` and 3), with the mode group and "Independent Cell"
// (`mode`) and the common row.
struct ElectrodeForms {
    std::array<SeriesOrd, 5> head8, head4;
    std::array<SeriesOrd, 2> mode;
    std::array<SeriesOrd, 5> row;
};
constexpr ElectrodeForms FormsOf(const B::MultiElectrode& e, const SeriesVoc& sens, int on4) {
    return {ElectrodeHead(e, sens, 7, 7), ElectrodeHead(e, sens, on4, 3), ModeAndIndependent(e),
            ElectrodeRow(e)};
}

// ---- ranges ----

// Ranges joined in order (a later row for a member overrides an earlier one).
template <std::size_t... N>
constexpr std::array<SeriesRange, (N + ...)> Join(const std::array<SeriesRange, N>&... parts) {
    std::array<SeriesRange, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += N), ...);
    return out;
}

// The members' ranges -e to e, in this order.
template <std::size_t N>
constexpr std::array<SeriesRange, N> Within(double e, const char* const (&members)[N]) {
    std::array<SeriesRange, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = {members[i], -e, e};
    return out;
}

// Ranges written out, to join with others.
template <std::size_t N>
constexpr std::array<SeriesRange, N> Rows(const SeriesRange (&rows)[N]) {
    std::array<SeriesRange, N> out{};
    std::copy(rows, rows + N, out.begin());
    return out;
}

// The rows of the step techniques: 1 to `steps` steps, the pulse width from `width` to
// 1000 s, the sample interval, and the quiet time 0 to 100000 s.
constexpr std::array<SeriesRange, 4> StepRanges(int steps, double width, double siLo, double siHi) {
    return {{{"m_iNumberOfSteps", 1, double(steps)},
             {"m_fPulseWidth", width, 1000},
             {"m_fSampleInterval", siLo, siHi},
             {"m_fQuietTime", 0, 100000}}};
}

// A pulse train's timing: the step (from 1 mV), the period, the width (to 10 s), the quiet
// time (0 to 100000 s) and the sampling width.
struct PulseTiming {
    double incrHi, periodLo, periodHi, widthLo, samplingLo, samplingHi;
};
constexpr std::array<SeriesRange, 5> PulseTrain(const PulseTiming& t) {
    return {{{"m_fIncrE", 0.001, t.incrHi},
             {"m_fPulsePeriod", t.periodLo, t.periodHi},
             {"m_fPulseWidth", t.widthLo, 10},
             {"m_fQuietTime", 0, 100000},
             {"m_fSamplingWidth", t.samplingLo, t.samplingHi}}};
}
// The train the ten-volt series' NPV and DPV dialogs share.
inline constexpr PulseTiming kPulseTrain10V{0.05, 0.01, 50, 0.001, 0.0001, 10};

// ---- sensitivity lists ----

// The leading lists some families show before the sensitivity boxes.
inline constexpr SeriesListChoice kPol{436, &L::kPolarity};
inline constexpr SeriesListChoice kScalesList{377, &L::kScales};

// `N` sensitivity boxes: the main one (321), then Electrode 2 (510) and the electrodes after
// it (511 ...), each with `list`, Electrode 2 with `second`.
template <std::size_t N>
constexpr std::array<SeriesListChoice, N> Boxes(const SeriesList& list, const SeriesList& second) {
    std::array<SeriesListChoice, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = {i == 0 ? 321 : 509 + int(i), i == 1 ? &second : &list};
    return out;
}
template <std::size_t N>
constexpr std::array<SeriesListChoice, N> Boxes(const SeriesList& list) {
    return Boxes<N>(list, list);
}

// The main box choosing its list by the selector member: cases, then an otherwise.
constexpr std::array<SeriesListChoice, 1> BySelector(const char* selector,
                                                     std::array<SeriesListCase, 4> cases,
                                                     int nCases,
                                                     const SeriesList* otherwise = nullptr) {
    return {{{321, nullptr, selector, cases, nCases, otherwise}}};
}

// A list before others.
template <std::size_t N>
constexpr std::array<SeriesListChoice, N + 1> Led(const SeriesListChoice& head,
                                                  const std::array<SeriesListChoice, N>& rest) {
    std::array<SeriesListChoice, N + 1> out{};
    out[0] = head;
    for (std::size_t i = 0; i < N; ++i) out[i + 1] = rest[i];
    return out;
}

// Named by the boxes and the range of their lists (see SeriesLists): L the main box, L2 with
// Electrode 2, L4 with electrodes 2 to 4, L8 with electrodes 2 to 8 and their common box
// (517); P the same after the polarity list, S after the scales list.
// clang-format off
inline constexpr auto LD3_9   = Boxes<1>(L::kD3_9);
inline constexpr auto LD2_9   = Boxes<1>(L::kD2_9);
inline constexpr auto LD3_12  = Boxes<1>(L::kD3_12);
inline constexpr auto LD1_12  = Boxes<1>(L::kD1_12);
inline constexpr auto LT2_10  = Boxes<1>(L::kT2_10);
inline constexpr auto LF1_12  = Boxes<1>(L::kF1_12);
inline constexpr auto LF3_11  = Boxes<1>(L::kF3_11);
inline constexpr auto LG1_12  = Boxes<1>(L::kG1_12);
inline constexpr auto L2D3_9  = Boxes<2>(L::kD3_9);
inline constexpr auto L2D2_9  = Boxes<2>(L::kD2_9);
inline constexpr auto L2D3_12 = Boxes<2>(L::kD3_12);
inline constexpr auto L2D1_12 = Boxes<2>(L::kD1_12);
inline constexpr auto L2F1_12 = Boxes<2>(L::kF1_12);
inline constexpr auto L2F3_11 = Boxes<2>(L::kF3_11);
inline constexpr auto L2D1_7  = Boxes<2>(L::kD1_12, L::kD1_7);
inline constexpr auto L2F1_10 = Boxes<2>(L::kF1_12, L::kF1_10);
inline constexpr auto L4D3_9  = Boxes<4>(L::kD3_9);
inline constexpr auto L8D3_9  = Boxes<9>(L::kD3_9);
// By the selector: 0 the 1-2-5 run, otherwise the one with the 0.2 A/V head; 1 decades, 2 the
// 1-2-5 run, otherwise nothing; 0, 1, 2 from the lower decades up. Under both selector names.
inline constexpr auto LSel0     = BySelector("m_iSensList", {{{0, &L::kF1_12}}}, 1, &L::kG1_12);
inline constexpr auto LSel12    = BySelector("m_iSensList", {{{1, &L::kD1_12}, {2, &L::kF1_12}}}, 2);
inline constexpr auto LListSel0 = BySelector("m_iSensitivityList", {{{0, &L::kF1_12}}}, 1, &L::kG1_12);
inline constexpr auto LListSel12= BySelector("m_iSensitivityList", {{{1, &L::kD1_12}, {2, &L::kF1_12}}}, 2);
inline constexpr auto LListThree= BySelector("m_iSensitivityList", {{{0, &L::kD3_12}, {1, &L::kD1_12}, {2, &L::kT2_12}}}, 3);

inline constexpr auto PD3_9   = Led(kPol, LD3_9);
inline constexpr auto PD2_9   = Led(kPol, LD2_9);
inline constexpr auto PD3_12  = Led(kPol, LD3_12);
inline constexpr auto PD1_12  = Led(kPol, LD1_12);
inline constexpr auto PT2_10  = Led(kPol, LT2_10);
inline constexpr auto PF1_12  = Led(kPol, LF1_12);
inline constexpr auto PF3_11  = Led(kPol, LF3_11);
inline constexpr auto PG1_12  = Led(kPol, LG1_12);
inline constexpr auto P2D3_9  = Led(kPol, L2D3_9);
inline constexpr auto P2D2_9  = Led(kPol, L2D2_9);
inline constexpr auto P2D3_12 = Led(kPol, L2D3_12);
inline constexpr auto P2D1_12 = Led(kPol, L2D1_12);
inline constexpr auto P2F1_12 = Led(kPol, L2F1_12);
inline constexpr auto P2F3_11 = Led(kPol, L2F3_11);
inline constexpr auto P2D1_7  = Led(kPol, L2D1_7);
inline constexpr auto P2F1_10 = Led(kPol, L2F1_10);
inline constexpr auto P4D3_9  = Led(kPol, L4D3_9);
inline constexpr auto P8D3_9  = Led(kPol, L8D3_9);
inline constexpr auto PListThree = Led(kPol, LListThree);

inline constexpr auto SD3_9   = Led(kScalesList, LD3_9);
inline constexpr auto SD2_9   = Led(kScalesList, LD2_9);
inline constexpr auto SD3_12  = Led(kScalesList, LD3_12);
inline constexpr auto SD1_12  = Led(kScalesList, LD1_12);
inline constexpr auto ST2_10  = Led(kScalesList, LT2_10);
inline constexpr auto SF1_12  = Led(kScalesList, LF1_12);
inline constexpr auto SF3_11  = Led(kScalesList, LF3_11);
inline constexpr auto SG1_12  = Led(kScalesList, LG1_12);
inline constexpr auto S2D3_9  = Led(kScalesList, L2D3_9);
inline constexpr auto S2D2_9  = Led(kScalesList, L2D2_9);
inline constexpr auto S2D3_12 = Led(kScalesList, L2D3_12);
inline constexpr auto S2F1_12 = Led(kScalesList, L2F1_12);
inline constexpr auto S2F3_11 = Led(kScalesList, L2F3_11);
inline constexpr auto S2F1_10 = Led(kScalesList, L2F1_10);
inline constexpr auto S4D3_9  = Led(kScalesList, L4D3_9);
inline constexpr auto S8D3_9  = Led(kScalesList, L8D3_9);
inline constexpr auto SSel0   = Led(kScalesList, LSel0);
inline constexpr auto SListSel0 = Led(kScalesList, LListSel0);

// Defaults other than 0: the selector on its second list, the electrodes' common box on the
// fourth entry.
inline constexpr SeriesDefault DSensList1[]        = {{"m_iSensList", 1}};
inline constexpr SeriesDefault DSensitivityList1[] = {{"m_iSensitivityList", 1}};
inline constexpr SeriesDefault DAllSens3[]         = {{"m_iAllSens", 3}};
inline constexpr SeriesDefault DAllSensitivity3[]  = {{"m_iAllSensitivity", 3}};
// clang-format on

}  // namespace SeriesDialogKit
