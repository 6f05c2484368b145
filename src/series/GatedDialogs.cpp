/*
 * Describes parameter dialogs as constant data, leaving the behaviour to the dialog class that
 * reads it. A control is written down as a vocabulary entry; an order array strings entries
 * together for exchange, with a different label or array element where needed; ranges, list
 * choices, rules and handlers then refer back to members by name and to controls by number. A row
 * of a spec table joins these parts into one dialog, and the functions at the end hand the tables
 * out by family. Because the links are strings and numbers, renaming one side alone still
 * compiles.
 */
#include "series/GatedDialogs.h"

#include <string>
#include <vector>

#include "techniques/DialogLists.h"
#include "series/SeriesDialogKit.h"
#include "series/SeriesDialogTexts.h"
#include "series/SeriesLists.h"

// The parameter dialogs of the techniques this build does not offer, and the second layouts
// of CV, LSV and CA, with the galvanostatic, titration, step-table, noise, sampling and
// transducer dialogs: one table each. Members are named in the engine's convention (the prefix
// gives the type); the first alias is the record field each one carries, by which the selected
// series' bindings find it, and the names after it are those the other series' records give
// the same control.
namespace {

using namespace GatedDialogText;
namespace L = SeriesLists;
namespace Kit = SeriesDialogKit;
using K = SRowKind;
using Items = std::vector<std::string>;

// The array length is deduced from the argument, so the items follow the text table when it grows
// or shrinks.
template <size_t N>
Items Texts(const char* const (&t)[N]) {
    return Items(t, t + N);
}

// The count is written by hand beside a function that builds the items from the text table, so
// both have to change together. The registry turns this list's position into a value through
// kFtacvTotalPoints, which means the texts have to keep the order of those values.
const SeriesList kTotalPointsList{"total points", 4, [] { return Texts(kTotalPointItems); }};
const SeriesList kPointsPerSineList{"points per sine", 7, [] { return Texts(kPointsPerSineItems); }};

// ---- the shared vocabulary: member, kind, control, label (group, options, alias) ----
// clang-format off
constexpr SeriesVoc vInitE     {"m_fInitE",           K::Float, 134,  kInitE,           nullptr, nullptr, nullptr, nullptr, 0, "m_initE"};
constexpr SeriesVoc vFinalE    {"m_fFinalE",          K::Float, 135,  kAcvFinalE,          nullptr, nullptr, nullptr, nullptr, 0, "m_finalE"};
constexpr SeriesVoc vIncrE     {"m_fIncrE",           K::Float, 153,  kIncrE,           nullptr, nullptr, nullptr, nullptr, 0, "m_incrE"};
constexpr SeriesVoc vAmplitude {"m_fAmplitude",       K::Float, 154,  kAmplitude,       nullptr, nullptr, nullptr, nullptr, 0, "m_amplitude"};
constexpr SeriesVoc vFrequency {"m_fFrequency",       K::Float, 157,  kFrequency,       nullptr, nullptr, nullptr, nullptr, 0, "m_frequency"};
constexpr SeriesVoc vPulseW    {"m_fPulseWidth",      K::Float, 152,  kDpvPulseWidth,      nullptr, nullptr, nullptr, nullptr, 0, "m_pulseWidth"};
// Same member as vPulseW on another control. Number 157 also belongs to vFrequency, which works
// because control numbers need to be distinct only within one dialog, and DNPV takes this entry
// but not the frequency.
constexpr SeriesVoc vPulseW1   {"m_fPulseWidth",      K::Float, 157,  kFirstPulseWidth,     nullptr, nullptr, nullptr, nullptr, 0, "m_pulseWidth m_f1stPulseWidth"};
constexpr SeriesVoc vPulseW2   {"m_fPulseWidth2",     K::Float, 540,  kSecondPulseWidth,     nullptr, nullptr, nullptr, nullptr, 0, "m_pulseWidth2 m_f2ndPulseWidth"};
constexpr SeriesVoc vSamplingW {"m_fSamplingWidth",   K::Float, 155,  kSamplingWidth,   nullptr, nullptr, nullptr, nullptr, 0, "m_samplingWidth"};
constexpr SeriesVoc vPeriod    {"m_fPulsePeriod",     K::Float, 156,  kPulsePeriod,     nullptr, nullptr, nullptr, nullptr, 0, "m_pulsePeriod"};
constexpr SeriesVoc vSegments  {"m_iSegments",        K::Int,   128,  kSweepSegments,   nullptr, nullptr, nullptr, nullptr, 0, "m_segments m_iSweepSegments"};
// Shares control 128 with vSegments but not its record field: m_cycles is bound to SweepSegments
// and m_segments to SweepSegments2. Swapping one entry for the other leaves the dialog looking
// right while the number goes to a different field.
constexpr SeriesVoc vCycles    {"m_iCycles",          K::Int,   128,  kNoOfCycles,      nullptr, nullptr, nullptr, nullptr, 0, "m_cycles m_iNoOfCycles"};
constexpr SeriesVoc vQuiet     {"m_fQuietTime",       K::Float, 139,  kQuietTime,       nullptr, nullptr, nullptr, nullptr, 0, "m_quietTime"};
constexpr SeriesVoc vSens      {"m_iSensitivityIndex", K::List, 321,  kSensitivity,     nullptr, nullptr, nullptr, nullptr, 0, "m_sensitivityIndex m_iSensitivity"};
constexpr SeriesVoc vOpenInit  {"m_bOpenCircuit",     K::Check, 450,  kOpenCircuitInitialE, nullptr, nullptr, nullptr, nullptr, 0, "m_openCircuit m_bOpenCircuitAtInitialE"};
constexpr SeriesVoc vScales    {"m_iScalesDuringRun", K::List,  377,  kScalesDuringRun, nullptr, nullptr, nullptr, nullptr, 0, "m_scalesDuringRun"};
constexpr SeriesVoc vDataIntv  {"m_fDataInterval",    K::Float, 138,  kSampleInterval,  nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval m_fSampleInterval"};
constexpr SeriesVoc vRunTime   {"m_fRunTime",         K::Float, 158,  kRunTime,         nullptr, nullptr, nullptr, nullptr, 0, "m_runTime"};
constexpr SeriesVoc vAux       {"m_bAuxRecording",    K::Check, 1062, kAuxPlain,    nullptr, nullptr, nullptr, nullptr, 0, "m_auxRecording"};
constexpr SeriesVoc vAutoSens  {"m_bAutoSens",        K::Check, 523,  kAutoSensScale,   nullptr, nullptr, nullptr, nullptr, 0, "m_autoSens m_bAutoSensitivityScale"};
constexpr SeriesVoc vBias      {"m_iBiasDcCurrent",   K::List,  1338, kBiasDcCurrent,          nullptr, nullptr, nullptr, nullptr, 0, "m_biasDcCurrent"};
// clang-format on

// The sensitivity lists follow a selector that the other series' records set before display:
// 0 lists from 1e-3 A/V, 2 from 2e-1 A/V; the twelve decades otherwise, as with the
// constructor's 1 that the selected series' record never changes.
constexpr SeriesVoc vSensList {"m_iSensitivityList", K::Member, 0, ""};
constexpr SeriesDefault DSensList[] = {{"m_iSensitivityList", 1}};
// The null is the place of a fixed list; with it empty, the named member decides. The 2 is the
// number of value and list pairs to compare. A selector of 2 picks kT2_12, while 1 or 5 matches
// neither pair and falls to kD1_12.
constexpr SeriesListChoice SensBySelector(int id) {
    return {id, nullptr, "m_iSensitivityList", {{{0, &L::kD3_12}, {2, &L::kT2_12}}}, 2, &L::kD1_12};
}

// ---- the electrode-2 group of the second layouts ----
// The mode check's member carries the record's scan flag; its caption is the family's word.
struct Electrode2 {
    SeriesVoc on, mode, potential, sens;
    // Rules and handlers travel with the entries because they name the same controls. A dialog
    // that wants the interlock lists them in its spec row in addition to the order array.
    std::array<SeriesRule, 1> rules;
    std::array<SeriesHandler, 1> handlers;
};

// Builds the four controls of the group together with their interlock. The potential's control
// number goes into both the entry and the rule, so the two cannot drift apart. The rule enables
// the potential while m_bE2Scan is 0, and the handler on check 538 applies it again when the user
// clicks. The results have to be namespace constants, since the order arrays and spec rows point
// into them.
constexpr Electrode2 MakeElectrode2(const char* word, const char* modeAlias, int potentialId, const char* potentialMember,
                                    const char* potentialAlias, const char* potentialLabel = kPotential,
                                    const char* sensLabel = kSensPlain) {
    return Electrode2{
        {"m_bE2On", K::Check, 521, kOn, nullptr, nullptr, kElectrode2, nullptr, 0, "m_e2On"},
        {"m_bE2Scan", K::Check, 538, word, nullptr, nullptr, kElectrode2, nullptr, 0, modeAlias},
        {potentialMember, K::Float, potentialId, potentialLabel, nullptr, nullptr, kElectrode2, nullptr, 0, potentialAlias},
        {"m_iSensitivityIndex2", K::List, 510, sensLabel, nullptr, nullptr, kElectrode2, nullptr, 0, "m_sensitivityIndex2 m_iE2Sensitivity"},
        {{{"m_bE2Scan", 0, potentialId, 0}}},
        {{{SHandler::ToggleEnable, 538, "m_bE2Scan"}}},
    };
}

// Entry 1 of the step table doubles as the electrode-2 potential.
constexpr Electrode2 kE2Scan = MakeElectrode2(kScan, "m_e2Scan", 522, "m_fE2Potential", "m_e2Potential");
// Uses a record field of its own, PulseE, where kE2Scan uses step-table entry 1. In the pulse
// dialogs entry 1 is already taken by the second potential of m_fStepTable, so sharing it would
// let the two edits overwrite each other.
constexpr Electrode2 kE2Pulse = MakeElectrode2(kPulse, "m_e2Scan m_bE2Pulse", 1416, "m_fE2PulsePotential", "m_e2PulsePotential m_fE2Potential", kPotentialKey, kSensitivityN);
// Differs from kE2Pulse in the two captions only, which here come from the default arguments.
constexpr Electrode2 kE2TpaPulse = MakeElectrode2(kPulse, "m_e2Scan m_bE2Pulse", 1416, "m_fE2PulsePotential", "m_e2PulsePotential m_fE2Potential");

// clang-format off
constexpr SeriesOrd E2Scan[]  = {{&kE2Scan.potential}, {&kE2Scan.sens}, {&kE2Scan.on}, {&kE2Scan.mode}};
constexpr SeriesOrd E2Pulse[] = {{&kE2Pulse.potential}, {&kE2Pulse.sens}, {&kE2Pulse.on}, {&kE2Pulse.mode}};
// Has the on check before the sensitivity, unlike the two orders above. The order is that of the
// data exchange, so it is part of what the dialog does and not a matter of layout.
constexpr SeriesOrd E2Tpa[]   = {{&kE2TpaPulse.potential}, {&kE2TpaPulse.on}, {&kE2TpaPulse.sens}, {&kE2TpaPulse.mode}};
// clang-format on

constexpr SeriesListChoice LSens[] = {SensBySelector(321)};
// Both electrodes' lists hang on the same selector member, so they change together.
constexpr SeriesListChoice LSens2[] = {SensBySelector(321), SensBySelector(510)};
// For dialogs whose order has no vSensList: with no selector to read, the list is named outright.
constexpr SeriesListChoice LSensFixed[] = {{321, &L::kD1_12}};

// ---- pulse and staircase voltammetry ----
// clang-format off
constexpr SeriesOrd oStepPeriod {&vPeriod, 1, kStepPeriod, true, 0, "m_fStepPeriod"};
// oStepPeriod reuses the pulse period's member and control with another caption and an extra name,
// so the value still goes to the Period field. The selector comes last because it has no control;
// it is exchanged like the other members all the same.
constexpr SeriesOrd SCV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vSamplingW}, oStepPeriod, {&vSegments}, {&vQuiet}, {&vSens}, {&vSensList}};
constexpr SeriesOrd DPV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vAmplitude}, {&vPulseW}, {&vSamplingW}, {&vPeriod}, {&vQuiet}, {&vSens}, {&vSensList}};
constexpr SeriesOrd NPV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vPulseW}, {&vSamplingW}, {&vPeriod}, {&vQuiet}, {&vSens}, {&vSensList}};
constexpr SeriesOrd SWV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vAmplitude}, {&vFrequency}, {&vQuiet}, {&vSens}, {&vSensList}};
// Takes vPulseW1 and vPulseW2 in place of vPulseW. The first width still uses m_fPulseWidth and so
// the same record field as in DPV and NPV.
constexpr SeriesOrd DNPV[] = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vAmplitude}, {&vPulseW1}, {&vPulseW2}, {&vSamplingW}, {&vPeriod}, {&vQuiet}, {&vSens}, {&vOpenInit}, {&vSensList}};

// Shared by both staircase layouts. The row for m_fE2Potential matters to the one with the
// electrode-2 group; the other has no member of that name.
constexpr SeriesRange RScv[]  = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fSamplingWidth", 0.0001, 50}, {"m_fPulsePeriod", 0.001, 2500}, {"m_iSegments", 1, 1000}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};
// DPV and NPV take the ten-volt series' pulse train; DNPV has its own, the second width alike.
constexpr Kit::PulseTiming kDnpvTrain{0.05, 0.05, 50, 0.01, 0.001, 0.5};
constexpr auto RNpv  = Kit::Join(Kit::Within(10, {"m_fInitE", "m_fFinalE", "m_fE2Potential"}), Kit::PulseTrain(Kit::kPulseTrain10V));
// Builds on the NPV limits, so a change there reaches DPV too. The amplitude may be negative here,
// from -0.5 to 0.5, while SWV and DNPV start at 0.001.
constexpr auto RDpv  = Kit::Join(RNpv, Kit::Rows({{"m_fAmplitude", -0.5, 0.5}}));
constexpr SeriesRange RSwv[]  = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fAmplitude", 0.001, 0.5}, {"m_fFrequency", 1, 100000}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};
// The second width takes its lower limit from the same constant as the pulse train, so both widths
// move together when kDnpvTrain changes. The upper limit of 10 is separate. There is no
// electrode-2 row because DNPV has one layout, without that group.
constexpr auto RDnpv = Kit::Join(Kit::Within(10, {"m_fInitE", "m_fFinalE"}), Kit::PulseTrain(kDnpvTrain),
                           Kit::Rows({{"m_fAmplitude", 0.001, 0.5}, {"m_fPulseWidth2", kDnpvTrain.widthLo, 10}}));

// Where a technique has two rows, the second adds the electrode-2 group, and that takes four
// changes at once: the E2Scan order, the list choice for control 510, the rule and the handler.
// With the order alone, the second sensitivity list would have no choice of items and the
// potential no interlock. Template numbers and sizes are particular to each row.
constexpr SeriesDialogSpec kPulseSpecs[] = {
//   class        template  title       width height help           exchange order   ranges  defaults lists   rules             handlers
    {"CScv23C",   649, kScvTitle,   216, 127, kSeriesHelpId, {SCV},           RScv,   DSensList, LSens},
    {"CScv24C",   658, kScvTitle,   216, 180, kSeriesHelpId, {SCV, E2Scan},   RScv,   DSensList, LSens2, {kE2Scan.rules},  {kE2Scan.handlers}},
    {"CDpv23C",   640, kDpvTitle,   216, 145, kSeriesHelpId, {DPV},           RDpv,   DSensList, LSens},
    {"CDpv24C",   659, kDpvTitleShort,  216, 196, kSeriesHelpId, {DPV, E2Scan},   RDpv,   DSensList, LSens2, {kE2Scan.rules},  {kE2Scan.handlers}},
    {"CNpv23C",   648, kNpvTitle,   216, 129, kSeriesHelpId, {NPV},           RNpv,   DSensList, LSens},
    {"CNpv24C",   657, kNpvTitle,   218, 184, kSeriesHelpId, {NPV, E2Scan},   RNpv,   DSensList, LSens2, {kE2Scan.rules},  {kE2Scan.handlers}},
    {"CSwv23C",   652, kSwvTitle,   216, 115, kSeriesHelpId, {SWV},           RSwv,   DSensList, LSens},
    {"CSwv24C",   653, kSwvTitle,   216, 166, kSeriesHelpId, {SWV, E2Scan},   RSwv,   DSensList, LSens2, {kE2Scan.rules},  {kE2Scan.handlers}},
    {"CDnpv23C",  638, kDnpvTitleShort,  226, 171, kSeriesHelpId, {DNPV},          RDnpv,  DSensList, LSens},
};
// clang-format on

// ---- A.C. and modulation ----
// clang-format off
constexpr SeriesVoc vSamplePeriod {"m_fPulsePeriod",        K::Float, 156,  kSamplePeriod,   nullptr, nullptr, nullptr, nullptr, 0, "m_pulsePeriod m_fSamplePeriod"};
constexpr SeriesVoc vTotalPoints  {"m_iTotalPointsIndex",   K::List,  1629, kTotalPoints,    nullptr, nullptr, nullptr, nullptr, 0, "m_totalPointsIndex m_iTotalDataPoints"};
// Bound to the record's RunTime field through the values of its list, so this dialog cannot also
// take vRunTime.
constexpr SeriesVoc vPerSine      {"m_iPointsPerSineIndex", K::List,  1630, kPointsPerSine,  nullptr, nullptr, nullptr, nullptr, 0, "m_pointsPerSineIndex m_iDataPointsPerSine"};
// Labelled as sweep segments but bound as m_cycles, so the count goes to SweepSegments. The entry
// vSegments, with the same caption and control, goes to SweepSegments2.
constexpr SeriesVoc vFtCycles     {"m_iCycles",             K::Int,   128,  kSweepSegments,  nullptr, nullptr, nullptr, nullptr, 0, "m_cycles m_iSweepSegments"};
constexpr SeriesVoc vRotation     {"m_fRotationRate",       K::Float, 155,  kRotationRate,   nullptr, nullptr, nullptr, nullptr, 0, "m_rotationRate"};
constexpr SeriesVoc vModFrequency {"m_iFrequency",          K::Int,   157,  kModulFrequency, nullptr, nullptr, nullptr, nullptr, 0, "m_frequency m_iModulFrequency"};
constexpr SeriesVoc vModAmplitude {"m_fAmplitude",          K::Float, 154,  kModulAmplitude, nullptr, nullptr, nullptr, nullptr, 0, "m_amplitude m_fModulAmplitude"};
constexpr SeriesVoc vHmvCycles    {"m_iCycles",             K::Int,   465,  kNumberOfCyclesHmv, nullptr, nullptr, nullptr, nullptr, 0, "m_cycles m_iNumberOfCycles"};

// Serves both CAcv23C and CShacv23C. The two differ in their ranges, title and template, so a
// change to this order affects both.
constexpr SeriesOrd ACV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vAmplitude}, {&vFrequency}, {&vSamplePeriod}, {&vQuiet}, {&vBias}, {&vSens}, {&vAutoSens}, {&vSensList}};
// Has no sensitivity selector, which is why LFtAcv names the list for control 321 directly.
constexpr SeriesOrd FTACV[] = {{&vInitE}, {&vFinalE}, {&vFrequency}, {&vAmplitude}, {&vTotalPoints}, {&vPerSine}, {&vFtCycles}, {&vQuiet}, {&vSens}};
constexpr SeriesOrd ACTB[] = {{&vInitE}, {&vDataIntv}, {&vRunTime}, {&vAmplitude}, {&vFrequency}, {&vQuiet}, {&vSens}};
constexpr SeriesOrd HMV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE, 1}, {&vRotation}, {&vModFrequency}, {&vModAmplitude}, {&vHmvCycles}, {&vQuiet}, {&vSens}, {&vSensList}};

constexpr SeriesRange RAcv[]   = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fAmplitude", 0.001, 0.5}, {"m_fFrequency", 0.1, 10000}, {"m_fPulsePeriod", 0.1, 50}, {"m_fQuietTime", 0, 100000}};
// Narrower than RAcv in two places: the frequency stops at 5000 instead of 10000, and the sample
// period starts at 1 instead of 0.1. The other rows are the same.
constexpr SeriesRange RShacv[] = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fAmplitude", 0.001, 0.5}, {"m_fFrequency", 0.1, 5000}, {"m_fPulsePeriod", 1, 50}, {"m_fQuietTime", 0, 100000}};
// Total points and points per sine have no rows here because they are chosen from lists. The
// segment count may be 1 or 2.
constexpr SeriesRange RFtAcv[] = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fFrequency", 0.1, 50}, {"m_fAmplitude", 0.001, 0.5}, {"m_iCycles", 1, 2}, {"m_fQuietTime", 0, 100000}};
constexpr SeriesRange RActb[]  = {{"m_fInitE", -10, 10}, {"m_fDataInterval", 0.000001, 1000}, {"m_fRunTime", 0.0001, 1000000}, {"m_fAmplitude", 0.001, 0.7}, {"m_fFrequency", 0.01, 100000}, {"m_fQuietTime", 0, 1000000}};
constexpr SeriesRange RHmv[]   = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.02}, {"m_fRotationRate", 0, 10000}, {"m_iFrequency", 1, 5}, {"m_fAmplitude", 0, 3600}, {"m_iCycles", 1, 10}, {"m_fQuietTime", 0, 100000}};

// The bias control needs a choice as well as the sensitivity, since ACV holds both lists.
constexpr SeriesListChoice LAcv[]  = {{1338, &L::kBias}, SensBySelector(321)};
constexpr SeriesListChoice LFtAcv[] = {{1629, &kTotalPointsList}, {1630, &kPointsPerSineList}, {321, &L::kD1_12}};

constexpr SeriesDialogSpec kAc[] = {
//   class        template  title       width height help           exchange order   ranges  defaults lists
    {"CAcv23C",   631, kAcvTitle,   216, 155, kSeriesHelpId, {ACV},           RAcv,   DSensList, LAcv},
    {"CShacv23C", 650, kShacvTitle, 216, 157, kSeriesHelpId, {ACV},           RShacv, DSensList, LAcv},
    {"CFtAcv",    784, kFtacvTitle, 216, 145, kSeriesHelpId, {FTACV},         RFtAcv, {},      LFtAcv},
    {"CActb",     888, kActbTitle,  195, 114, kSeriesHelpId, {ACTB},          RActb,  {},      LSensFixed},
    {"CHmv23C",   641, kHmvTitle,   225, 142, kSeriesHelpId, {HMV},           RHmv,   DSensList, LSens},
};
// clang-format on

// ---- amperometric ----
// The pulse potentials and durations live in the record's step table: element k is entry k.
// clang-format off
constexpr int kDpaIds[12]  = {531, 522, 535, 0,   0,   0,   524, 525, 526, 0,   0,   0};
// Elements 0 to 5 are potentials and 6 to 11 times, in the step table's own order. A 0 in such an
// array, as in kDpaIds, stands for an element without a control. All twelve have one here, and
// elements 0 and 3 are controls 531 and 532, which the open-circuit rules below refer to.
constexpr int kDdpaIds[12] = {531, 522, 535, 532, 523, 536, 524, 525, 526, 527, 528, 529};
constexpr int kIpadIds[12] = {1076, 1077, 1080, 1084, 1088, 1092, 1072, 1075, 1081, 1085, 1089, 1093};
constexpr const char* kDpaLabels[12]  = {kCleaningE, kPulseE1, kDpaPulseE2, "", "", "", kCleaningTime1, kPulseT1, kDpaPulseT2, "", "", ""};
constexpr const char* kDdpaLabels[12] = {kCleaningE1, kPulseE1, kPulseE2, kCleaningE2, kPulseE3, kPulseE4, kCleaningTime1, kPulseT1, kPulseT2, kCleaningTime2, kPulseT3, kPulseT4};
constexpr const char* kTpaLabels[12]  = {kTpaE, kTpaE, kTpaE, "", "", "", kDuration, kDuration, kDuration, "", "", ""};

constexpr SeriesVoc vDpaTable  {"m_fStepTable", K::Float, 0, "", kDpaIds,  kDpaLabels,  nullptr, nullptr, 0, "m_stepTable"};
constexpr SeriesVoc vDdpaTable {"m_fStepTable", K::Float, 0, "", kDdpaIds, kDdpaLabels, nullptr, nullptr, 0, "m_stepTable"};
// Uses the control numbers of the DPA table with captions of its own, so a renumbering in kDpaIds
// changes TPA as well.
constexpr SeriesVoc vTpaTable  {"m_fStepTable", K::Float, 0, "", kDpaIds,  kTpaLabels,  nullptr, nullptr, 0, "m_stepTable"};
constexpr SeriesVoc vIpadTable {"m_fStepTable", K::Float, 0, "", kIpadIds, kIpadLabels, nullptr, nullptr, 0, "m_stepTable"};
constexpr SeriesVoc vItInterval{"m_fDataInterval", K::Float, 138, kSampleInterval, nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval"};
constexpr SeriesVoc vItE2On    {"m_bE2On",   K::Check, 521, kE2On, nullptr, nullptr, kElectrode2, nullptr, 0, "m_e2On"};
constexpr SeriesVoc vItI2On    {"m_bI2On",   K::Check, 523, kI2On, nullptr, nullptr, kElectrode2, nullptr, 0, "m_i2On"};
// The electrode-2 potential of the i-t dialog goes to step-table entry 1, which is free because
// this dialog has no m_fStepTable.
constexpr SeriesVoc vItE2Pot   {"m_fE2Potential", K::Float, 522, kPotentialKey, nullptr, nullptr, kElectrode2, nullptr, 0, "m_e2Potential"};
constexpr SeriesVoc vItE2Sens  {"m_iSensitivityIndex2", K::List, 510, kSensitivityN, nullptr, nullptr, kElectrode2, nullptr, 0, "m_sensitivityIndex2"};
// Captioned as a number of cycles but held in m_iSegments, so it is bound to SweepSegments2. IPAD
// counts with vCycles instead and so fills SweepSegments.
constexpr SeriesVoc vNCycles   {"m_iSegments", K::Int,   128, kNumberOfCycles, nullptr, nullptr, nullptr, nullptr, 0, "m_segments m_iNumberOfCycles"};
constexpr SeriesVoc vOpenClean {"m_bOpenCircuit",  K::Check, 450, kOpenCircuitCleaning, nullptr, nullptr, nullptr, nullptr, 0, "m_openCircuit"};
constexpr SeriesVoc vOpenClean2{"m_bOpenCircuit2", K::Check, 452, kOpenCircuitCleaning, nullptr, nullptr, nullptr, nullptr, 0, "m_openCircuit2 m_bOpenCircuitDuringCleaning2"};
constexpr SeriesVoc vTpaOpen   {"m_bOpenCircuit",  K::Check, 450, kOpenCircuit, nullptr, nullptr, nullptr, nullptr, 0, "m_openCircuit"};
constexpr SeriesVoc vExtTrigger{"m_bExtTrigger",   K::Check, 451, kExternalTrigger, nullptr, nullptr, nullptr, nullptr, 0, "m_extTrigger m_bExternalTriggerStart"};
// Same member, control and binding as vSens; the caption alone differs.
constexpr SeriesVoc vSensNoKey {"m_iSensitivityIndex", K::List, 321, kSensPlain, nullptr, nullptr, nullptr, nullptr, 0, "m_sensitivityIndex m_iSensitivity"};

// No selector is exchanged here, so CIt23F and CIt24F use the fixed lists in LScales and LScales2.
constexpr SeriesOrd IT[]    = {{&vInitE}, {&vItInterval}, {&vRunTime}, {&vQuiet}, {&vScales}, {&vSens}, {&vAux}};
constexpr SeriesOrd IT2[]   = {{&vItE2Pot}, {&vItE2Sens}, {&vItE2On}, {&vItI2On}};
// One table entry appears six times, each time with a different element. The order pairs a
// potential with its time, so the elements run 0, 6, 1, 7, 2, 8. The name at the end is an
// additional one for that single element; the binding still goes by the table's alias and the
// element number.
constexpr SeriesOrd DPA[]   = {{&vInitE, 1, kInitialE, true, 0, "m_fInitialE"}, {&vDpaTable, 1, nullptr, true, 0, "m_fCleaningE"}, {&vDpaTable, 1, nullptr, true, 6, "m_fCleaningTime"}, {&vDpaTable, 1, nullptr, true, 1, "m_fPulseE1"}, {&vDpaTable, 1, nullptr, true, 7, "m_fPulseT1"},
                               {&vDpaTable, 1, nullptr, true, 2, "m_fPulseE2"}, {&vDpaTable, 1, nullptr, true, 8, "m_fPulseT2"}, {&vNCycles}, {&vQuiet}, {&vScales}, {&vSens}, {&vOpenClean, 1, nullptr, true, 0, "m_bOpenCircuitDuringCleaning"}, {&vSensList}};
// Two passes of the DPA pattern: elements 0 to 2 with 6 to 8, then 3 to 5 with 9 to 11. Each pass
// ends with its own open-circuit check, and the general settings follow after both.
constexpr SeriesOrd DDPA[]  = {{&vDdpaTable, 1, nullptr, true, 0, "m_fCleaningE1"}, {&vDdpaTable, 1, nullptr, true, 6, "m_fCleaningTime1"}, {&vDdpaTable, 1, nullptr, true, 1, "m_fPulseE1"}, {&vDdpaTable, 1, nullptr, true, 7, "m_fPulseT1"},
                               {&vDdpaTable, 1, nullptr, true, 2, "m_fPulseE2"}, {&vDdpaTable, 1, nullptr, true, 8, "m_fPulseT2"}, {&vOpenClean, 1, nullptr, true, 0, "m_bOpenCircuitDuringCleaning1"},
                               {&vDdpaTable, 1, nullptr, true, 3, "m_fCleaningE2"}, {&vDdpaTable, 1, nullptr, true, 9, "m_fCleaningTime2"}, {&vDdpaTable, 1, nullptr, true, 4, "m_fPulseE3"}, {&vDdpaTable, 1, nullptr, true, 10, "m_fPulseT3"},
                               {&vDdpaTable, 1, nullptr, true, 5, "m_fPulseE4"}, {&vDdpaTable, 1, nullptr, true, 11, "m_fPulseT4"}, {&vOpenClean2},
                               {&vInitE}, {&vNCycles}, {&vQuiet}, {&vScales}, {&vSens}, {&vSensList}};
// The initial and final potentials and the increment come from plain record fields, apart from the
// three steps in the table. The captions are replaced here because the shared entries carry
// others.
constexpr SeriesOrd TPA[]   = {{&vTpaTable, 1, nullptr, true, 0, "m_fE1"}, {&vTpaTable, 1, nullptr, true, 6, "m_fDuration1"}, {&vTpaOpen}, {&vTpaTable, 1, nullptr, true, 1, "m_fE2"},
                               {&vTpaTable, 1, nullptr, true, 7, "m_fDuration2"}, {&vTpaTable, 1, nullptr, true, 2, "m_fE3"}, {&vTpaTable, 1, nullptr, true, 8, "m_fDuration3"},
                               {&vIncrE, 1, kIncrENoKey}, {&vInitE}, {&vFinalE, 1, kFinalEPlain}, {&vNCycles}, {&vQuiet}, {&vScales}, {&vSens}, {&vSensList}};
constexpr SeriesOrd TPA2[]  = {{&vExtTrigger}};
// Goes through the table straight, potentials 0 to 5 and then times 6 to 11, unlike the paired
// order of DPA and DDPA.
constexpr SeriesOrd IPAD[]  = {{&vIpadTable, 1, nullptr, true, 0, "m_fStartE"}, {&vIpadTable, 1, nullptr, true, 1, "m_fPeakE"}, {&vIpadTable, 1, nullptr, true, 2, "m_fReturnE"},
                               {&vIpadTable, 1, nullptr, true, 3, "m_fHoldE"}, {&vIpadTable, 1, nullptr, true, 4, "m_fOxdE"}, {&vIpadTable, 1, nullptr, true, 5, "m_fRedE"},
                               {&vIpadTable, 1, nullptr, true, 6, "m_fStartHoldTime"}, {&vIpadTable, 1, nullptr, true, 7, "m_fForwardScanTime"}, {&vIpadTable, 1, nullptr, true, 8, "m_fReverseScanTime"},
                               {&vIpadTable, 1, nullptr, true, 9, "m_fHoldTime"}, {&vIpadTable, 1, nullptr, true, 10, "m_fOxdTime"}, {&vIpadTable, 1, nullptr, true, 11, "m_fRedTime"},
                               {&vCycles}, {&vQuiet}, {&vScales}, {&vSensNoKey}, {&vSensList}};

constexpr SeriesRange RIt[]   = {{"m_fInitE", -10, 10}, {"m_fDataInterval", 0.0000004, 50}, {"m_fRunTime", 0.001, 10000000}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};
// The first row for m_fStepTable names no element and gives the potentials' limits; the rows with
// a fourth number set the limits of that one element. Element 6, the cleaning time, may be 0,
// while the pulse times 7 and 8 start at 0.01. Leaving out such a row would hold a time to the
// potential limits of -10 to 10.
constexpr SeriesRange RDpa[]  = {{"m_fInitE", -10, 10}, {"m_fStepTable", -10, 10}, {"m_fStepTable", 0, 32, 6}, {"m_fStepTable", 0.01, 32, 7}, {"m_fStepTable", 0.01, 32, 8}, {"m_iSegments", 10, 100000}, {"m_fQuietTime", 0, 100000}, {"m_fE2PulsePotential", -10, 10}};
constexpr SeriesRange RDdpa[] = {{"m_fInitE", -10, 10}, {"m_fStepTable", -10, 10}, {"m_fStepTable", 0, 32, 6}, {"m_fStepTable", 0.01, 32, 7}, {"m_fStepTable", 0.01, 32, 8}, {"m_fStepTable", 0, 32, 9}, {"m_fStepTable", 0.01, 32, 10}, {"m_fStepTable", 0.01, 32, 11}, {"m_iSegments", 10, 100000}, {"m_fQuietTime", 0, 100000}};
// Here two of the three durations, elements 6 and 7, may be 0, and only element 8 has to reach
// 0.01.
constexpr SeriesRange RTpa[]  = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0, 0.02}, {"m_fStepTable", -10, 10}, {"m_fStepTable", 0, 32, 6}, {"m_fStepTable", 0, 32, 7}, {"m_fStepTable", 0.01, 32, 8}, {"m_iSegments", 10, 100000}, {"m_fQuietTime", 0, 100000}, {"m_fE2PulsePotential", -10, 10}};
// Elements 6 to 11 each have a row, so the -3.276 to 3.276 of the first row is left for the six
// potentials. The two scan times start at 0.15 and the other times at 0.05.
constexpr SeriesRange RIpad[] = {{"m_fStepTable", -3.276, 3.276}, {"m_fStepTable", 0.05, 1, 6}, {"m_fStepTable", 0.15, 1, 7}, {"m_fStepTable", 0.15, 1, 8}, {"m_fStepTable", 0.05, 1, 9}, {"m_fStepTable", 0.05, 1, 10}, {"m_fStepTable", 0.05, 1, 11}, {"m_iCycles", 5, 65535}, {"m_fQuietTime", 0, 100000}};

constexpr SeriesListChoice LScales[]  = {{377, &L::kScales}, {321, &L::kD1_12}};
constexpr SeriesListChoice LScales2[] = {{377, &L::kScales}, {321, &L::kD1_12}, {510, &L::kD1_12}};
// The variants ending in Sel need m_iSensitivityList in the dialog, so they go with orders that
// contain vSensList. The two above are for the i-t dialogs, which lack it.
constexpr SeriesListChoice LScalesSel[]  = {{377, &L::kScales}, SensBySelector(321)};
constexpr SeriesListChoice LScales2Sel[] = {{377, &L::kScales}, SensBySelector(321), SensBySelector(510)};

// Open-circuit checks: the potential edit is enabled while the flag is clear.
constexpr SeriesRule RuOpen[]  = {{"m_bOpenCircuit", 0, 531, 0}};
// Reads as member, element, control, value: control 532 is enabled while m_bOpenCircuit2 equals 0.
// Number 532 is element 3 of the DDPA table, the second cleaning potential, just as 531 in RuOpen
// is element 0.
constexpr SeriesRule RuOpen2[] = {{"m_bOpenCircuit2", 0, 532, 0}};
constexpr SeriesHandler HOpen[]  = {{SHandler::ToggleEnable, 450, "m_bOpenCircuit"}};
// A rule gives the condition and a handler names the check whose click has to bring it up to date,
// so the two are used as a pair.
constexpr SeriesHandler HOpen2[] = {{SHandler::ToggleEnable, 452, "m_bOpenCircuit2"}};

constexpr SeriesDialogSpec kAmp[] = {
//   class        template  title       width height help           exchange order      ranges  defaults lists      rules                          handlers
    {"CIt23F",    942, kItTitle,    196, 118, kSeriesHelpId, {IT},               RIt,    {},      LScales},
    {"CIt24F",    943, kItTitle,    206, 164, kSeriesHelpId, {IT, IT2},          RIt,    {},      LScales2},
    {"CDpa23C",   639, kDpaTitle,   218, 184, kSeriesHelpId, {DPA},              RDpa,   DSensList, LScalesSel,   {RuOpen},                      {HOpen}},
    {"CDpa26C",   762, kDpaTitle2,  226, 233, kSeriesHelpId, {DPA, E2Pulse},     RDpa,   DSensList, LScales2Sel,  {RuOpen},                      {HOpen}},
    {"CDdpa23C",  637, kDdpaTitleShort,  324, 256, kSeriesHelpId, {DDPA},             RDdpa,  DSensList, LScalesSel,   {RuOpen, RuOpen2},             {HOpen, HOpen2}},
    {"CTpa23C",   655, kTpaTitle,   304, 207, kSeriesHelpId, {TPA},              RTpa,   DSensList, LScalesSel,   {RuOpen},                      {HOpen}},
    {"CTpa2602B", 673, kTpaTitle,   308, 253, kSeriesHelpId, {TPA, TPA2, E2Tpa}, RTpa,   DSensList, LScales2Sel,  {kE2TpaPulse.rules},           {kE2TpaPulse.handlers}},
    {"CIpad23C",  656, kIpadTitle,  409, 154, kSeriesHelpId, {IPAD},             RIpad,  DSensList, LScalesSel},
};
// clang-format on

Items Decades(int first, int last) {
    // Both ends count: 1 to 9 makes nine items and 0 to 12 makes thirteen, which are the counts
    // given with the two lists below.
    Items items;
    AddDecadeItems(items, first, last);
    return items;
}
const SeriesList kNoiseSens{"D1-9", 9, [] { return Decades(1, 9); }};
const SeriesList kSamplingSens{"D0-12", 13, [] { return Decades(0, 12); }};

constexpr int kPriorityIds[] = {201, 202};
constexpr int kAuxIds[] = {203, 204, 205};
constexpr int kE2ModeIds[] = {201, 202, 203, 204};
// Radio numbers repeat from one dialog to another but must not overlap inside one. The noise
// dialog puts its modes on 201 to 203 and its gains on 204 to 207; the CP dialog uses 201 and 202
// for the priority and 203 to 205 for the auxiliary signal.
constexpr int kEcnModeIds[] = {201, 202, 203};
constexpr int kGainIds[] = {204, 205, 206, 207};
constexpr const char* kE2Modes[] = {"Off", "Constant E", "Scan", "Diff Scan"};

// clang-format off
constexpr SeriesVoc vHighE     {"m_fHighE",           K::Float, 149,  kHighE,           nullptr, nullptr, nullptr, nullptr, 0, "m_highE"};
constexpr SeriesVoc vLowE      {"m_fLowE",            K::Float, 150,  kLowE,            nullptr, nullptr, nullptr, nullptr, 0, "m_lowE"};
// The same member, control and field as vHighE, captioned as a limit for the galvanostatic and
// titration dialogs.
constexpr SeriesVoc vHighLimit {"m_fHighE",           K::Float, 149,  kHighELimit,      nullptr, nullptr, nullptr, nullptr, 0, "m_highE m_fHighELimit"};
constexpr SeriesVoc vLowLimit  {"m_fLowE",            K::Float, 150,  kLowELimit,       nullptr, nullptr, nullptr, nullptr, 0, "m_lowE m_fLowELimit"};
constexpr SeriesVoc vCurrent1  {"m_fCurrent1",        K::Float, 449,  kCathodicCurrent, nullptr, nullptr, nullptr, nullptr, 0, "m_current1"};
// Control 450 is an open-circuit check in the amperometric dialogs. None of the dialogs that take
// this current also takes that check.
constexpr SeriesVoc vCurrent2  {"m_fCurrent2",        K::Float, 450,  kAnodicCurrent,   nullptr, nullptr, nullptr, nullptr, 0, "m_current2"};
constexpr SeriesVoc vStorage   {"m_fDataInterval",    K::Float, 138,  kDataStorageIntvl,     nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval m_fDataStorageIntvl"};
constexpr SeriesVoc vCpSegments{"m_iSegments",        K::Int,   128,  kNumberOfSegments, nullptr, nullptr, nullptr, nullptr, 0, "m_segments m_iNumberOfSegments"};
// An integer list position bound to the float field InitPN, so it is truncated when shown. It sits
// on control 377, which other dialogs use for the scales list, and needs a list choice of its own.
constexpr SeriesVoc vCpPolarity{"m_iInitPolarity",    K::List,  377,  kInitialPolarity, nullptr, nullptr, nullptr, nullptr, 0, "m_initPolarity m_iInitialPolarity"};
// The control column repeats the first radio button, and the 2 has to match both the number of
// buttons and the number of options.
constexpr SeriesVoc vPriority  {"m_iSwitchByTime",    K::Radio, 201,  "",               kPriorityIds, nullptr, kSwitchingPriority, kPriorityOptions, 2, "m_switchByTime m_iCurrentSwitchingPriority"};
// The one alias bound by conversion alone: the three options are translated by the channel option
// conversion, with no single record field named.
constexpr SeriesVoc vAuxSignal {"m_iAuxSignal",       K::Radio, 203,  "",               kAuxIds, nullptr, kCpAux00005, kAuxOptions, 3, "m_auxSignal m_iAuxRecording"};
constexpr SeriesVoc vAuxGalvano       {"m_bAuxRecording",    K::Check, 1062, kAuxPlain,    nullptr, nullptr, nullptr, nullptr, 0, "m_auxRecording m_bAuxiliarySignalRecording"};
// clang-format on

// ---- galvanostatic and titration ----
// Times in the step table: element k is entry k.
// clang-format off
constexpr int kCpTimeIds[12] = {0, 0, 0, 0, 0, 0, 524, 525, 1550, 1551, 0, 0};
constexpr const char* kCpTimeLabels[12]   = {"", "", "", "", "", "", kCathodicTime, kAnodicTime, kHighEHold, kLowEHoldLower, "", ""};
// The same four controls as in CP with different meanings. Element 7 is the anodic time in CP and
// the cathodic pulse time here, and elements 8 and 9 are rest times instead of holds. The stored
// numbers have to be read according to the technique.
constexpr const char* kGittTimeLabels[12] = {"", "", "", "", "", "", kAnodicPulseTime, kCathodicPulseTime, kAnodicRestTime, kCathodicRestTime, "", ""};
constexpr const char* kPittTimeLabels[12] = {"", "", "", "", "", "", kPulseTime, kRestTime, "", "", "", ""};
constexpr SeriesVoc vCpTimes   {"m_fStepTable", K::Float, 0, "", kCpTimeIds, kCpTimeLabels,   nullptr, nullptr, 0, "m_stepTable"};
constexpr SeriesVoc vGittTimes {"m_fStepTable", K::Float, 0, "", kCpTimeIds, kGittTimeLabels, nullptr, nullptr, 0, "m_stepTable"};
constexpr SeriesVoc vPittTimes {"m_fStepTable", K::Float, 0, "", kCpTimeIds, kPittTimeLabels, nullptr, nullptr, 0, "m_stepTable"};
// A current ramp that uses the potential scan rate's member and field. Its range in RCpcr, 1e-12
// to 0.1, differs accordingly from the one in the CV dialog.
constexpr SeriesVoc vRampRate  {"m_fScanRate",    K::Float, 137, kCurrentScanRate,  nullptr, nullptr, nullptr, nullptr, 0, "m_scanRate m_fCurrentScanRate"};
constexpr SeriesVoc vDepE      {"m_fDepositionE", K::Float, 456, kDepositionE,      nullptr, nullptr, nullptr, nullptr, 0, "m_depositionE"};
constexpr SeriesVoc vDepTime   {"m_fDepositionTime", K::Float, 457, kDepositionTime, nullptr, nullptr, nullptr, nullptr, 0, "m_depositionTime"};
// Keeps the stripping current in the field that CP uses for the cathodic current, on control 458.
constexpr SeriesVoc vStripI    {"m_fCurrent1",    K::Float, 458, kStrippingCurrent, nullptr, nullptr, nullptr, nullptr, 0, "m_current1 m_fStrippingCurrent"};
constexpr SeriesVoc vPittIncr  {"m_fIncrE",       K::Float, 153, kPotentialIncrement, nullptr, nullptr, nullptr, nullptr, 0, "m_incrE m_fPotentialIncrement"};

// The holds at the two limits, elements 8 and 9, follow directly after the limit they belong to,
// and the two step times come after that. A subscript in a name is part of that other name and
// does not choose the element; the number before it does.
constexpr SeriesOrd CP[]   = {{&vCurrent1, 1, nullptr, true, 0, "m_fCathodicCurrent"}, {&vCurrent2, 1, nullptr, true, 0, "m_fAnodicCurrent"}, {&vHighLimit}, {&vCpTimes, 1, nullptr, true, 8, "m_fHighEHoldTime[0]"}, {&vLowLimit}, {&vCpTimes, 1, nullptr, true, 9, "m_fLowEHoldTime[0]"},
                              {&vCpTimes, 1, nullptr, true, 6, "m_fCathodicTime[0]"}, {&vCpTimes, 1, nullptr, true, 7, "m_fAnodicTime[0]"},
                              {&vCpPolarity}, {&vStorage}, {&vCpSegments}, {&vPriority}, {&vAuxSignal}};
constexpr SeriesOrd CPCR[] = {{&vCurrent1, 1, kInitialCurrent, true, 0, "m_fInitialCurrent"}, {&vCurrent2, 1, kFinalCurrent, true, 0, "m_fFinalCurrent"}, {&vRampRate}, {&vHighLimit}, {&vLowLimit}, {&vStorage}};
constexpr SeriesOrd PSA[]  = {{&vDepE}, {&vDepTime}, {&vFinalE}, {&vStripI}, {&vQuiet}, {&vDataIntv}};
// The captions are the reverse of CP: m_fCurrent1 is the anodic current here and m_fCurrent2 the
// cathodic one. The members keep their bindings, so the anodic value goes to the field Current and
// the cathodic one to AnodicCurrent.
constexpr SeriesOrd GITT[] = {{&vCurrent1, 1, kAnodicCurrent, true, 0, "m_fAnodicCurrent"}, {&vCurrent2, 1, kCathodicCurrent, true, 0, "m_fCathodicCurrent"}, {&vHighLimit}, {&vLowLimit},
                              {&vGittTimes, 1, nullptr, true, 6, "m_fAnodicPulseTime[0]"}, {&vGittTimes, 1, nullptr, true, 8, "m_fAnodicRestTime[0]"}, {&vGittTimes, 1, nullptr, true, 7, "m_fCathodicPulseTime[0]"}, {&vGittTimes, 1, nullptr, true, 9, "m_fCathodicRestTime[0]"},
                              {&vCpPolarity}, {&vStorage}, {&vCpSegments}};
// Potential steps take the place of currents, so there is one pulse time and one rest time,
// elements 6 and 7.
constexpr SeriesOrd PITT[] = {{&vHighLimit}, {&vLowLimit}, {&vPittIncr}, {&vPittTimes, 1, nullptr, true, 6, "m_fPulseTime[0]"}, {&vPittTimes, 1, nullptr, true, 7, "m_fRestTime[0]"}, {&vCpPolarity}, {&vStorage}, {&vCpSegments}};

// The general row for the table starts at 0.005 and applies to the two step times. The holds,
// elements 8 and 9, have their own rows so that 0 is accepted.
constexpr SeriesRange RCp[]   = {{"m_fCurrent1", -2, 2}, {"m_fCurrent2", -2, 2}, {"m_fHighE", -10, 10}, {"m_fLowE", -10, 10}, {"m_fStepTable", 0.005, 100000}, {"m_fStepTable", 0, 100000, 8}, {"m_fStepTable", 0, 100000, 9}, {"m_fDataInterval", 0.00001, 32}, {"m_iSegments", 1, 1000000}};
constexpr SeriesRange RCpcr[] = {{"m_fCurrent1", -2, 2}, {"m_fCurrent2", -2, 2}, {"m_fScanRate", 1e-12, 0.1}, {"m_fHighE", -10, 10}, {"m_fLowE", -10, 10}, {"m_fDataInterval", 0.00001, 32}};
constexpr SeriesRange RPsa[]  = {{"m_fDepositionE", -10, 10}, {"m_fDepositionTime", 0, 100000}, {"m_fFinalE", -10, 10}, {"m_fCurrent1", 0, 2}, {"m_fQuietTime", 0, 100000}, {"m_fDataInterval", 0.0001, 50}};
// Both currents have to be positive here, from 1e-9 up, where CP accepts -2 to 2. One row covers
// the table because its four times share the limits 10 to 100000.
constexpr SeriesRange RGitt[] = {{"m_fCurrent1", 0.000000001, 2}, {"m_fCurrent2", 0.000000001, 2}, {"m_fHighE", -10, 10}, {"m_fLowE", -10, 10}, {"m_fStepTable", 10, 100000}, {"m_fDataInterval", 0.1, 600}, {"m_iSegments", 1, 1000000}};
constexpr SeriesRange RPitt[] = {{"m_fHighE", -10, 10}, {"m_fLowE", -10, 10}, {"m_fIncrE", 0.001, 0.1}, {"m_fStepTable", 10, 100000}, {"m_fDataInterval", 0.1, 600}, {"m_iSegments", 1, 1000000}};

constexpr SeriesListChoice LCathodic[] = {{377, &L::kCathodicAnodic}};

// CPCR and PSA contain no list control and therefore leave the defaults and lists out. The other
// three need LCathodic for the polarity.
constexpr SeriesDialogSpec kGalvano[] = {
//   class        template  title       width height help           exchange order   ranges  defaults lists
    {"CCp26C",    713, kCpTitle,    258, 249, kSeriesHelpId, {CP},            RCp,    {},      LCathodic},
    {"CCpcr26C",  712, kCpcrTitle,  232,  99, kSeriesHelpId, {CPCR},          RCpcr},
    {"CPsa23B",   517, kPsaTitle,   221, 100, kSeriesHelpId, {PSA},           RPsa},
    {"CGitt",     903, kGittTitle,  228, 172, kSeriesHelpId, {GITT},          RGitt,  {},      LCathodic},
    {"CPitt",     904, kPittTitle,  228, 128, kSeriesHelpId, {PITT},          RPitt,  {},      LCathodic},
};
// clang-format on

// ---- step and sequence tables ----
// Steps 1-6 carry step-table entries 0-5 (values) and 6-11 (times), steps 7-12 entries
// 12-17 and 18-23; the record bindings map the two arrays onto them.
constexpr int kStepValueIds[12] = {1076, 1077, 1080, 1084, 1088, 1092, 1094, 1097, 1099, 1101, 1103, 1105};
// Worked through for step 7, which is element 6: its value is on control 1094 and goes to entry
// 12, SweepInitE1, and its time is on control 1096 and goes to entry 18, SweepFinalE1. The steps
// after the sixth thus lie in the sweep fields.
constexpr int kStepTimeIds[12] = {1072, 1075, 1081, 1085, 1089, 1093, 1096, 1098, 1100, 1102, 1104, 1106};
// Sweeps on the odd sequences' rows, steps on the even ones.
constexpr int kSweepRows[6] = {0, 2, 4, 6, 8, 10};
// Rows count from 0. Element 2 of a sweep array is on row 4, which is sequence 5, and element 2 of
// a step array is on row 5, which is sequence 6.
constexpr int kStepSeqRows[6] = {1, 3, 5, 7, 9, 11};
constexpr int kSsfInitIds[6] = {1070, 1073, 1078, 1082, 1086, 1090};
constexpr int kSsfFinalIds[6] = {1071, 1074, 1079, 1083, 1087, 1091};
constexpr int kSsfRateIds[6] = {351, 352, 353, 354, 355, 356};
constexpr int kSsfStepEIds[6] = {1076, 1077, 1080, 1084, 1088, 1092};
constexpr int kSsfStepTIds[6] = {1072, 1075, 1081, 1085, 1089, 1093};

// clang-format off
constexpr SeriesVoc vStepE    {"m_fStepValue", K::Float, 0, kStepEPlain,    kStepValueIds, nullptr, "Steps", nullptr, 0, "m_stepValue m_fStepE", 1, 0, kSteps};
// Holds currents in the member and entries that STEP uses for potentials. The difference lies in
// the caption and in the range, -2 to 2 instead of -10 to 10.
constexpr SeriesVoc vStepI    {"m_fStepValue", K::Float, 0, kStepI,    kStepValueIds, nullptr, "Steps", nullptr, 0, "m_stepValue", 1, 0, kSteps};
constexpr SeriesVoc vStepT    {"m_fStepTime",  K::Float, 0, kStepTime, kStepTimeIds,  nullptr, "Steps", nullptr, 0, "m_stepTime",  2, 0, kSteps};
constexpr SeriesVoc vStepInitE{"m_fInitE",     K::Float, 134,  kInitEPlain, nullptr, nullptr, nullptr, nullptr, 0, "m_initE"};
constexpr SeriesVoc vSmplIntv {"m_fDataInterval", K::Float, 1095, kSmplIntv, nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval m_fSmplIntv"};
constexpr SeriesVoc vStepQuiet{"m_fQuietTime", K::Float, 139,  kQuietTimeS, nullptr, nullptr, nullptr, nullptr, 0, "m_quietTime"};
constexpr SeriesVoc vStepAux  {"m_bAuxRecording", K::Check, 1062, kAuxRecStep, nullptr, nullptr, nullptr, nullptr, 0, "m_auxRecording m_bAuxRecOn"};
constexpr SeriesVoc vSsfInit  {"m_fSweepInitE",  K::Float, 0, kInitEPlain,   kSsfInitIds,  nullptr, "Sequences", nullptr, 0, "m_sweepInitE",  1, 0, kSequences, kSweepRows};
constexpr SeriesVoc vSsfFinal {"m_fSweepFinalE", K::Float, 0, kFinalEPlain,  kSsfFinalIds, nullptr, "Sequences", nullptr, 0, "m_sweepFinalE", 2, 0, kSequences, kSweepRows};
constexpr SeriesVoc vSsfRate  {"m_fSweepRate",   K::Float, 0, kScanRatePlain, kSsfRateIds, nullptr, "Sequences", nullptr, 0, "m_sweepRate m_fSweepScanRate",   3, 0, kSequences, kSweepRows};
constexpr SeriesVoc vSsfStepE {"m_fSeqStepE",    K::Float, 0, kStepEPlain,      kSsfStepEIds, nullptr, "Sequences", nullptr, 0, "m_seqStepE m_fStepE",    1, 0, kSequences, kStepSeqRows};
// The five sequence arrays fill the thirty step-table entries exactly once: step potentials 0 to
// 5, step times 6 to 11, sweep initial and final potentials 12 to 23, rates 24 to 29. That is why
// these members have aliases without a second half; with twelve-step mapping they would run into
// the sweeps.
constexpr SeriesVoc vSsfStepT {"m_fSeqStepTime", K::Float, 0, kStepTime,   kSsfStepTIds, nullptr, "Sequences", nullptr, 0, "m_seqStepTime m_fStepTime", 2, 0, kSequences, kStepSeqRows};
constexpr SeriesVoc vSweepSI  {"m_fDataInterval", K::Float, 1094, kSweepSI, nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval m_fSweepSI"};
// The step sample interval is kept in RunTime, since m_fDataInterval already holds the interval of
// the sweeps. Its range is therefore 0.0001 to 1, far from that of a run time elsewhere.
constexpr SeriesVoc vStepSI   {"m_fRunTime",     K::Float, 1095, kStepSI,  nullptr, nullptr, nullptr, nullptr, 0, "m_runTime m_fStepSI"};
constexpr SeriesVoc vSsfQuiet {"m_fQuietTime",   K::Float, 139,  kQuietTimeCapS, nullptr, nullptr, nullptr, nullptr, 0, "m_quietTime"};
constexpr SeriesVoc vSsfAux   {"m_bAuxRecording", K::Check, 1062, kAuxRecSsf, nullptr, nullptr, nullptr, nullptr, 0, "m_auxRecording m_bAuxRecOn"};

// A count of 12 takes in elements 0 to 11, so one entry stands for a whole column of edits.
constexpr SeriesOrd STEP[] = {{&vStepE, 12}, {&vStepT, 12}, {&vStepInitE}, {&vCycles}, {&vSmplIntv}, {&vStepQuiet}, {&vSensNoKey}, {&vStepAux}};
// Has potential limits but neither an initial potential nor a sensitivity, so its spec row needs
// no lists.
constexpr SeriesOrd CPCS[] = {{&vStepI, 12}, {&vStepT, 12}, {&vHighLimit}, {&vLowLimit}, {&vCycles}, {&vSmplIntv}, {&vStepAux}};
// The list selector a record may set (vSensList): 0 (as constructed) the twelve decades, else
// the list headed by 0.2 A/V.
constexpr SeriesOrd SSF[]  = {{&vSsfInit, 6}, {&vSsfFinal, 6}, {&vSsfRate, 6}, {&vSsfStepE, 6}, {&vSsfStepT, 6}, {&vStepInitE}, {&vSweepSI}, {&vStepSI}, {&vSsfQuiet}, {&vSensNoKey}, {&vSsfAux}, {&vSensList}};

// The first step's time, element 0, has to be at least 0.001, while the other eleven may be 0.
constexpr SeriesRange RStep[] = {{"m_fStepValue", -10, 10}, {"m_fStepTime", 0, 10000}, {"m_fStepTime", 0.001, 10000, 0}, {"m_fInitE", -10, 10}, {"m_iCycles", 1, 10000}, {"m_fDataInterval", 0.00001, 1}, {"m_fQuietTime", 0, 100000}};
constexpr SeriesRange RCpcs[] = {{"m_fStepValue", -2, 2}, {"m_fStepTime", 0, 100000}, {"m_fStepTime", 0.001, 100000, 0}, {"m_fHighE", -10, 10}, {"m_fLowE", -10, 10}, {"m_iCycles", 1, 10000}, {"m_fDataInterval", 0.00001, 1}};
constexpr SeriesRange RSsf[]  = {{"m_fSweepInitE", -10, 10}, {"m_fSweepFinalE", -10, 10}, {"m_fSweepRate", 0.0001, 50}, {"m_fSeqStepE", -10, 10}, {"m_fSeqStepTime", 0, 10000}, {"m_fInitE", -10, 10}, {"m_fDataInterval", 0.001, 0.05}, {"m_fRunTime", 0.0001, 1}, {"m_fQuietTime", 0, 100000}};

// The reverse of SensBySelector in its fallback: 0 gives the twelve decades and any other value
// kT2_12. The spec row sets no default, so the selector stays at its constructed 0. Adding
// DSensList there would switch the dialog to the other list.
constexpr SeriesListChoice LSsf[]  = {{321, nullptr, "m_iSensitivityList", {{{0, &L::kD1_12}}}, 1, &L::kT2_12}};

constexpr SeriesDialogSpec kStepSpecs[] = {
//   class        template  title       width height help           exchange order   ranges  defaults lists
    {"CStep23E",  905, kMpsTitle,  472, 196, kSeriesHelpId, {STEP},          RStep,  {},      LSensFixed},
    {"CCpcs23E",  906, kCpcsTitle,  478, 198, kSeriesHelpId, {CPCS},          RCpcs},
    {"CSsf",      343, kSsfTitleSingular,   537, 227, kSeriesHelpId, {SSF},           RSsf,   {},      LSsf},
};
// clang-format on

// ---- second layouts of CV, LSV and CA ----
// clang-format off
constexpr SeriesVoc vScanRate  {"m_fScanRate",     K::Float, 137,  kScanRate,        nullptr, nullptr, nullptr, nullptr, 0, "m_scanRate"};
constexpr SeriesVoc vIntervalV {"m_fDataInterval", K::Float, 138,  kSampleIntervalV, nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval m_fSampleInterval"};
// Same member, control and field as vIntervalV with a different unit in the caption. CA allows
// 0.0000004 to 10, CV and LSV 0.0001 to 0.064.
constexpr SeriesVoc vIntervalS {"m_fDataInterval", K::Float, 138,  kSampleIntervalS, nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval"};
constexpr SeriesVoc vPolarity  {"m_iInitPolarity", K::List,  436,  kScanPolarity,    nullptr, nullptr, nullptr, nullptr, 0, "m_initPolarity"};
constexpr SeriesVoc vE2Pot     {"m_fE2Potential",  K::Float, 522,  kPotential,       nullptr, nullptr, kElectrode2, nullptr, 0, "m_e2Potential"};
constexpr SeriesVoc vDiffE     {"m_fDiffE",        K::Float, 1257, kDifferentialE,   nullptr, nullptr, kElectrode2, nullptr, 0, "m_diffE m_fDifferentialE"};
constexpr SeriesVoc vE2Sens    {"m_iSensitivityIndex2", K::List, 510, kSensPlain, nullptr, nullptr, kElectrode2, nullptr, 0, "m_sensitivityIndex2 m_iE2Sensitivity"};
// Has no record field of its own. What is exchanged with the record are the three flags below, and
// the radio is worked out from them.
constexpr SeriesVoc vE2Mode    {"m_iE2Mode",       K::Radio, 201,  "",               kE2ModeIds, nullptr, kElectrode2, kE2Modes, 4, "m_e2Mode"};
// The flags have no control of their own, but they must be in the exchange order, because the
// bindings are made from the rows and the record would otherwise miss the mode.
constexpr SeriesVoc vE2OnFlag  {"m_bE2On",         K::Member, 0,   "",               nullptr, nullptr, nullptr, nullptr, 0, "m_e2On m_bE2ConstantE"};
constexpr SeriesVoc vE2ScanFlag{"m_bE2Scan",       K::Member, 0,   "",               nullptr, nullptr, nullptr, nullptr, 0, "m_e2Scan"};
constexpr SeriesVoc vE2DiffFlag{"m_bE2DiffScan",   K::Member, 0,   "",               nullptr, nullptr, nullptr, nullptr, 0, "m_e2DiffScan"};
constexpr SeriesVoc vAutoSens001  {"m_bAutoSens",     K::Check, 523,  kAutoSens001,     nullptr, nullptr, nullptr, nullptr, 0, "m_autoSens"};
constexpr SeriesVoc vFinalEOn  {"m_bEnableFinalE", K::Check, 1461, kEnableFinalE,    nullptr, nullptr, nullptr, nullptr, 0, "m_enableFinalE"};
constexpr SeriesVoc vSwap      {"m_bSwapElectrodes", K::Check, 1063, kSwap25,        nullptr, nullptr, nullptr, nullptr, 0, "m_swapElectrodes m_bSwapElectrode1And2"};
constexpr SeriesVoc vOcpCenter {"m_bOcpCenter",    K::Check, 1114, kOcpCenter,       nullptr, nullptr, nullptr, nullptr, 0, "m_ocpCenter m_bOpenCircuitPotentialAsTheCenterPotential"};
constexpr SeriesVoc vCaSteps   {"m_iSegments",     K::Int,   128,  kNumberOfSteps,   nullptr, nullptr, nullptr, nullptr, 0, "m_segments"};
constexpr SeriesVoc vCaE2On    {"m_bE2On",         K::Check, 521,  kOn,              nullptr, nullptr, kElectrode2, nullptr, 0, "m_e2On"};
// The scan flag under a step caption, so the CA dialog stores this choice in the same
// Electrode2Scan field as CV stores its scan mode.
constexpr SeriesVoc vCaE2Step  {"m_bE2Scan",       K::Check, 538,  kStep,            nullptr, nullptr, kElectrode2, nullptr, 0, "m_e2Scan"};
// The swap box no record field carries: exchanged, kept by the dialog only.
constexpr SeriesVoc vCaSwap    {"m_bCaSwap",       K::Check, 1063, kCaSwap};
constexpr SeriesVoc vCaAux     {"m_bAuxRecording", K::Check, 1062, kCaAux0005,       nullptr, nullptr, nullptr, nullptr, 0, "m_auxRecording"};

constexpr SeriesOrd E2FLAGS[] = {{&vE2OnFlag}, {&vE2ScanFlag}, {&vE2DiffFlag}};
// The mode radio stands in this array and the flags in E2FLAGS, which the spec row appends after
// it.
constexpr SeriesOrd CV2[]  = {{&vInitE}, {&vHighE}, {&vLowE}, {&vFinalE, 1, kFinalEPlain}, {&vPolarity, 1, nullptr, true, 0, "m_iInitialScanPolarity"}, {&vScanRate}, {&vSegments}, {&vIntervalV}, {&vQuiet}, {&vSens},
                              {&vE2Pot}, {&vDiffE}, {&vE2Sens}, {&vE2Mode}, {&vAutoSens001}, {&vFinalEOn}, {&vAuxGalvano}, {&vSwap}};
constexpr SeriesOrd LSV2[] = {{&vInitE}, {&vFinalE}, {&vScanRate}, {&vIntervalV}, {&vQuiet}, {&vSens},
                              {&vE2Pot}, {&vDiffE}, {&vE2Sens}, {&vE2Mode}, {&vAutoSens001, 1, kAutoSens0005}, {&vOcpCenter}, {&vAuxGalvano, 1, kAux01}, {&vSwap}};
// Uses separate on and step checks in place of the mode radio, so E2FLAGS is not needed: the two
// checks are themselves the members bound to the record.
constexpr SeriesOrd CA2[]  = {{&vInitE}, {&vHighE}, {&vLowE}, {&vPolarity, 1, kStepPolarity}, {&vCaSteps}, {&vPulseW}, {&vIntervalS}, {&vQuiet}, {&vSens},
                              {&vE2Pot}, {&vE2Sens}, {&vCaE2On}, {&vCaE2Step}, {&vCaSwap}, {&vCaAux}};

constexpr SeriesRange RCv2[]  = {{"m_fInitE", -10, 10}, {"m_fHighE", -10, 10}, {"m_fLowE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fScanRate", 0.000001, 10000}, {"m_iSegments", 1, 1000000}, {"m_fDataInterval", 0.0001, 0.064}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}, {"m_fDiffE", -5, 5}};
// The difference potential is held to 0.2 either way, against 5 in CV.
constexpr SeriesRange RLsv2[] = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fScanRate", 0.000001, 10000}, {"m_fDataInterval", 0.0001, 0.064}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}, {"m_fDiffE", -0.2, 0.2}};
constexpr SeriesRange RCa2[]  = {{"m_fInitE", -10, 10}, {"m_fHighE", -10, 10}, {"m_fLowE", -10, 10}, {"m_iSegments", 1, 320}, {"m_fPulseWidth", 0.0001, 1000}, {"m_fDataInterval", 0.0000004, 10}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};

// Also used by the CA dialog, which has the same three list controls. LSV has no polarity, hence
// the shorter array below.
constexpr SeriesListChoice LCv2[]  = {{436, &L::kPolarity}, {321, &L::kD1_12}, {510, &L::kD1_12}};
constexpr SeriesListChoice LLsv2[] = {{321, &L::kD1_12}, {510, &L::kD1_12}};

// Mode 1 enables the potential, mode 3 the difference; the radio makes the flags one-hot.
constexpr SeriesRule RuMode[] = {{"m_iE2Mode", 0, 522, 1}, {"m_iE2Mode", 0, 1257, 3}};
// Names the first button, 201, for the whole group of four.
constexpr SeriesHandler HMode[] = {{SHandler::ModeRadio, 201, "m_iE2Mode"}};
// The record brings the flags and not the mode, so the radio has to be set from them before the
// enable rules can give the right result.
constexpr SeriesInit IMode[] = {{SInit::ModeFromFlags, "m_iE2Mode"}};
// The flags stand in the order of modes 1, 2 and 3, and mode 0 leaves all three clear. With
// m_bE2DiffScan as the one flag set, the mode is 3, so control 1257 is enabled and 522 is not.
// Changing the order of the names would change which flag a button stands for.
constexpr SeriesModeLink kModeLink{"m_iE2Mode", {"m_bE2On", "m_bE2Scan", "m_bE2DiffScan"}};
constexpr SeriesRule RuCaStep[] = {{"m_bE2Scan", 0, 522, 0}};
constexpr SeriesHandler HCaStep[] = {{SHandler::ToggleEnable, 538, "m_bE2Scan"}};

// The init and mode columns belong to the radio: CV and LSV need all of RuMode, HMode, IMode and
// the link, whereas CA gets by with the rule and handler of its step check.
constexpr SeriesDialogSpec kSecond[] = {
//   class        template  title       width height help           exchange order      ranges  defaults lists   rules       handlers    init     mode
    {"CCv2602D",  821, kCvTitle,    229, 286, kSeriesHelpId, {CV2, E2FLAGS},     RCv2,   {},      LCv2,   {RuMode},   {HMode},    {IMode}, &kModeLink},
    {"CLsv2602C", 720, kLsvTitle,   221, 235, kSeriesHelpId, {LSV2, E2FLAGS},    RLsv2,  {},      LLsv2,  {RuMode},   {HMode},    {IMode}, &kModeLink},
    {"CCa24F",    940, kCaTitle,    223, 230, kSeriesHelpId, {CA2},              RCa2,   {},      LCv2,   {RuCaStep}, {HCaStep}},
};
// clang-format on

// ---- noise, sampling, transducer ----
// clang-format off
constexpr SeriesVoc vEcnGain   {"m_iSensitivityIndex2", K::Radio, 204, "", kGainIds, nullptr, kPotentialGain, kGainOptions, 4, "m_sensitivityIndex2 m_iPotentialGain"};
// The mode has a record field of its own, NoiseMode. The gain above it does not: it is kept in
// SensitivityIndex2, which in other dialogs is the second electrode's list position.
constexpr SeriesVoc vEcnMode   {"m_iEcnMode",          K::Radio, 201, "", kEcnModeIds, nullptr, kMeasurementMode, kModeOptions, 3, "m_ecnMode m_iMeasurementMode"};
// Bound to SampleInterval, where the m_fDataInterval entries go to SampleInterval2. Both use
// control 138, so the alias is what tells them apart.
constexpr SeriesVoc vSmplSI    {"m_fSampleInterval",   K::Float, 138,  kSmplSampleInterval, nullptr, nullptr, nullptr, nullptr, 0, "m_sampleInterval"};
constexpr SeriesVoc vSmplFreq  {"m_fFrequency",        K::Float, 1529, kSignalFrequency, nullptr, nullptr, nullptr, nullptr, 0, "m_frequency m_fSignalFrequency"};
constexpr SeriesVoc vPhase     {"m_fPhase",            K::Float, 273,  kPhase,           nullptr, nullptr, nullptr, nullptr, 0, "m_phase"};
constexpr SeriesVoc vPoints    {"m_iPointCount",       K::Int,   1530, kNumberOfPoints,  nullptr, nullptr, nullptr, nullptr, 0, "m_pointCount m_iNumberOfPoints"};
// The gain and channel lists carry their template's own items.
constexpr SeriesVoc vGain0     {"m_iGain0",   K::List, 1378, kGain[0], nullptr, nullptr, nullptr, kGainItems, 2, "m_gain0 m_iGain[0]"};
// The option count of 2 belongs to the items given in the entry itself, so LSmpl needs no choice
// for the gain and channel controls.
constexpr SeriesVoc vGain1     {"m_iGain1",   K::List, 1524, kGain[1], nullptr, nullptr, nullptr, kGainItems, 2, "m_gain1 m_iGain[1]"};
constexpr SeriesVoc vGain2     {"m_iGain2",   K::List, 1525, kGain[2], nullptr, nullptr, nullptr, kGainItems, 2, "m_gain2 m_iGain[2]"};
constexpr SeriesVoc vGain3     {"m_iGain3",   K::List, 1526, kGain[3], nullptr, nullptr, nullptr, kGainItems, 2, "m_gain3 m_iGain[3]"};
constexpr SeriesVoc vChannel   {"m_iChannel", K::List, 1527, kChannel, nullptr, nullptr, nullptr, kChannelItems, 10, "m_channel"};
constexpr SeriesVoc vDummy     {"m_bInternalDummyCell", K::Check, 1263, kDummyCell, nullptr, nullptr, nullptr, nullptr, 0, "m_internalDummyCell"};
constexpr SeriesVoc vSimulation{"m_bSimulation",        K::Check, 1531, kSimulation, nullptr, nullptr, nullptr, nullptr, 0, "m_simulation"};
// The interval is kept in the pulse period's member and field, on control 156, and not in
// m_fDataInterval.
constexpr SeriesVoc vLvdtSI    {"m_fPulsePeriod",       K::Float, 156,  kLvdtSampleInterval, nullptr, nullptr, nullptr, nullptr, 0, "m_pulsePeriod m_fSampleInterval"};
constexpr SeriesVoc vLvdtRun   {"m_fRunTime",           K::Float, 158,  kLvdtRunTime, nullptr, nullptr, nullptr, nullptr, 0, "m_runTime"};

// The list selector a record may set (vSensList): 0 lists the seven decades from 1e-3 A/V; the
// constructed 1 (or any other value) the nine from 1e-1.
constexpr SeriesOrd ECN[]  = {{&vDataIntv}, {&vRunTime}, {&vQuiet}, {&vSens}, {&vEcnGain}, {&vEcnMode}, {&vSensList}};
// The sensitivity is the one list here that gets its items from a list choice, thirteen of them,
// beginning one decade before the usual twelve.
constexpr SeriesOrd SMPL[] = {{&vInitE}, {&vSmplSI}, {&vSmplFreq}, {&vPhase}, {&vPoints}, {&vAmplitude}, {&vSensNoKey}, {&vGain0}, {&vGain1}, {&vGain2}, {&vGain3}, {&vChannel}, {&vDummy}, {&vSimulation}};
constexpr SeriesOrd LVDT[] = {{&vAmplitude}, {&vFrequency}, {&vLvdtSI}, {&vLvdtRun}, {&vSens}};

constexpr SeriesRange REcn[]  = {{"m_fDataInterval", 0.01, 10}, {"m_fRunTime", 10, 100000}, {"m_fQuietTime", 0, 100000}};
constexpr SeriesRange RSmpl[] = {{"m_fInitE", -10, 10}, {"m_fSampleInterval", 0.000001, 1}, {"m_fFrequency", 0.00001, 2000000}, {"m_fPhase", 0, 360}, {"m_iPointCount", 16, 65536}, {"m_fAmplitude", 0.0001, 1}};
// The amplitude runs from 1 to 4, while the other dialogs with an amplitude do not go beyond 1,
// apart from HMV. The shared entry vAmplitude says nothing about limits, so they have to be given
// for each dialog.
constexpr SeriesRange RLvdt[] = {{"m_fAmplitude", 1, 4}, {"m_fFrequency", 100, 10000}, {"m_fPulsePeriod", 0.01, 5}, {"m_fRunTime", 5, 10000}};

constexpr SeriesListChoice LEcn[]  = {{321, nullptr, "m_iSensitivityList", {{{0, &L::kD3_9}}}, 1, &kNoiseSens}};
// Puts the selector at 1, which matches no pair in LEcn and so leads to kNoiseSens. A 0 would give
// kD3_9.
constexpr SeriesDefault DEcn[]     = {{"m_iSensitivityList", 1}};
constexpr SeriesListChoice LSmpl[] = {{321, &kSamplingSens}};

constexpr SeriesDialogSpec kSignal[] = {
//   class        template  title       width height help           exchange order   ranges  defaults lists
    {"CEcn23C",   667, kEcnTitle,   216, 149, kSeriesHelpId, {ECN},           REcn,   DEcn,    LEcn},
    {"CSmpl",     728, kSmplTitle,  251, 189, kSeriesHelpId, {SMPL},          RSmpl,  {},      LSmpl},
    {"CLvdt",     780, kLvdtTitle,  232,  86, kSeriesHelpId, {LVDT},          RLvdt,  {},      LSensFixed},
};
// clang-format on

}  // namespace

// The spans point at static arrays in this file, so they can be kept without copying. A new row in
// a table is found through its family without any change here; a new table needs a function of
// this kind and an entry in the registry's family list.
std::span<const SeriesDialogSpec> GatedPulseDialogSpecs() { return kPulseSpecs; }
std::span<const SeriesDialogSpec> GatedAcDialogSpecs() { return kAc; }
std::span<const SeriesDialogSpec> GatedAmpDialogSpecs() { return kAmp; }

std::span<const SeriesDialogSpec> GatedGalvanoDialogSpecs() { return kGalvano; }
std::span<const SeriesDialogSpec> GatedStepDialogSpecs() { return kStepSpecs; }
std::span<const SeriesDialogSpec> GatedSecondDialogSpecs() { return kSecond; }
std::span<const SeriesDialogSpec> GatedSignalDialogSpecs() { return kSignal; }
