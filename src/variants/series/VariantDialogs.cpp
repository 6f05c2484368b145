/*
 * Describes the parameter dialogs of pulse, A.C. and amperometric techniques as constant tables
 * and returns them as three spans. Vocabulary rows bind a member to its kind, control and label;
 * order tables list those rows, sometimes with another label, an element number or an added alias;
 * and each dialog row joins orders with ranges, defaults, lists, rules and handlers. The tables
 * refer to each other by address, member name and control number. Several vocabulary rows share a
 * control number, so a new order must not take two rows with the same one.
 */
#include "variants/series/VariantDialogs.h"

#include <string>
#include <vector>

#include "variants/series/SeriesLists.h"
#include "variants/series/VariantDialogTexts.h"

// The parameter dialogs of the techniques this build does not offer, and the second layouts
// of CV, LSV and CA: one table each. Members are named in the engine's convention (the prefix
// gives the type); the first alias is the record field each one carries, by which the selected
// series' bindings find it, and the names after it are those the other series' records give
// the same control.
namespace {

using namespace VariantText;
namespace L = SeriesLists;
using K = SRowKind;
using Items = std::vector<std::string>;

// N is taken from the array type, so the copy always has the array's own length and a new text
// needs no count here.
template <size_t N>
Items Texts(const char* const (&t)[N]) {
    return Items(t, t + N);
}

// The texts are built when the function is called. Only the addresses of these two lists go into
// LFtAcv, which lets that table be constexpr though the lists themselves are not.
const SeriesList kTotalPointsList{"total points", 4, [] { return Texts(kTotalPointItems); }};
const SeriesList kPointsPerSineList{"points per sine", 7, [] { return Texts(kPointsPerSineItems); }};


// ---- the shared vocabulary: member, kind, control, label (group, options, alias) ----
// clang-format off
constexpr SeriesVoc vInitE     {"m_fInitE",           K::Float, 134,  kInitE,           nullptr, nullptr, nullptr, nullptr, 0, "m_initE"};
constexpr SeriesVoc vFinalE    {"m_fFinalE",          K::Float, 135,  kFinalE,          nullptr, nullptr, nullptr, nullptr, 0, "m_finalE"};
constexpr SeriesVoc vIncrE     {"m_fIncrE",           K::Float, 153,  kIncrE,           nullptr, nullptr, nullptr, nullptr, 0, "m_incrE"};
constexpr SeriesVoc vAmplitude {"m_fAmplitude",       K::Float, 154,  kAmplitude,       nullptr, nullptr, nullptr, nullptr, 0, "m_amplitude"};
constexpr SeriesVoc vFrequency {"m_fFrequency",       K::Float, 157,  kFrequency,       nullptr, nullptr, nullptr, nullptr, 0, "m_frequency"};
constexpr SeriesVoc vPulseW    {"m_fPulseWidth",      K::Float, 152,  kPulseWidth,      nullptr, nullptr, nullptr, nullptr, 0, "m_pulseWidth"};
// Holds the same member as vPulseW on another control. 157 is also the frequency's control, so an
// order may have this row or a frequency row, not both.
constexpr SeriesVoc vPulseW1   {"m_fPulseWidth",      K::Float, 157,  kPulseWidth1,     nullptr, nullptr, nullptr, nullptr, 0, "m_pulseWidth m_f1stPulseWidth"};
constexpr SeriesVoc vPulseW2   {"m_fPulseWidth2",     K::Float, 540,  kPulseWidth2,     nullptr, nullptr, nullptr, nullptr, 0, "m_pulseWidth2 m_f2ndPulseWidth"};
constexpr SeriesVoc vSamplingW {"m_fSamplingWidth",   K::Float, 155,  kSamplingWidth,   nullptr, nullptr, nullptr, nullptr, 0, "m_samplingWidth"};
constexpr SeriesVoc vPeriod    {"m_fPulsePeriod",     K::Float, 156,  kPulsePeriod,     nullptr, nullptr, nullptr, nullptr, 0, "m_pulsePeriod"};
// Control 128 also serves vCycles, vFtCycles and vNCycles; an order picks the one whose label and
// member fit the technique.
constexpr SeriesVoc vSegments  {"m_iSegments",        K::Int,   128,  kSweepSegments,   nullptr, nullptr, nullptr, nullptr, 0, "m_segments m_iSweepSegments"};
constexpr SeriesVoc vCycles    {"m_iCycles",          K::Int,   128,  kNoOfCycles,      nullptr, nullptr, nullptr, nullptr, 0, "m_cycles m_iNoOfCycles"};
constexpr SeriesVoc vQuiet     {"m_fQuietTime",       K::Float, 139,  kQuietTime,       nullptr, nullptr, nullptr, nullptr, 0, "m_quietTime"};
// The last string holds several aliases parted by spaces: m_sensitivityIndex is the record field,
// m_iSensitivity the name in other series' records.
constexpr SeriesVoc vSens      {"m_iSensitivityIndex", K::List, 321,  kSensitivity,     nullptr, nullptr, nullptr, nullptr, 0, "m_sensitivityIndex m_iSensitivity"};
constexpr SeriesVoc vOpenInit  {"m_bOpenCircuit",     K::Check, 450,  kOpenCircuitInitE, nullptr, nullptr, nullptr, nullptr, 0, "m_openCircuit m_bOpenCircuitAtInitialE"};
constexpr SeriesVoc vScales    {"m_iScalesDuringRun", K::List,  377,  kScalesDuringRun, nullptr, nullptr, nullptr, nullptr, 0, "m_scalesDuringRun"};
constexpr SeriesVoc vDataIntv  {"m_fDataInterval",    K::Float, 138,  kSampleInterval,  nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval m_fSampleInterval"};
constexpr SeriesVoc vRunTime   {"m_fRunTime",         K::Float, 158,  kRunTime,         nullptr, nullptr, nullptr, nullptr, 0, "m_runTime"};
constexpr SeriesVoc vAux       {"m_bAuxRecording",    K::Check, 1062, kAuxRecording,    nullptr, nullptr, nullptr, nullptr, 0, "m_auxRecording"};
// 523 is also the i2 check in the i-t dialog and an edit of the step table in kDdpaIds, so this
// row fits only orders without those.
constexpr SeriesVoc vAutoSens  {"m_bAutoSens",        K::Check, 523,  kAutoSensScale,   nullptr, nullptr, nullptr, nullptr, 0, "m_autoSens m_bAutoSensitivityScale"};
constexpr SeriesVoc vBias      {"m_iBiasDcCurrent",   K::List,  1338, kBiasDc,          nullptr, nullptr, nullptr, nullptr, 0, "m_biasDcCurrent"};
// clang-format on

// The sensitivity lists follow a selector that the other series' records set before display:
// 0 lists from 1e-3 A/V, 2 from 2e-1 A/V; the twelve decades otherwise, as with the
// constructor's 1 that the selected series' record never changes.
constexpr SeriesVoc vSensList {"m_iSensitivityList", K::Member, 0, ""};
// 1 matches neither selector value in SensBySelector, so until something changes it the fallback
// list kD1_12 applies. A dialog whose lists use the selector needs both this default and the
// vSensList row.
constexpr SeriesDefault DSensList[] = {{"m_iSensitivityList", 1}};
// The 2 counts the pairs in use. The main sensitivity on 321 and electrode 2's on 510 read the
// same selector, so both lists change together.
constexpr SeriesListChoice SensBySelector(int id) {
    return {id, nullptr, "m_iSensitivityList", {{{0, &L::kD3_12}, {2, &L::kT2_12}}}, 2, &L::kD1_12};
}

// ---- the electrode-2 group of the second layouts ----
// The mode check's member carries the record's scan flag; its caption is the family's word.
struct Electrode2 {
    // The rows live inside the object and the order tables below take their addresses, so each
    // Electrode2 must be a constant with static storage, not a temporary.
    SeriesVoc on, mode, potential, sens;
    std::array<SeriesRule, 1> rules;
    std::array<SeriesHandler, 1> handlers;
};

// Writes potentialId into both the edit's row and the rule that governs it, so the two cannot
// drift apart. The rule tests m_bE2Scan and enables the potential while that check is clear; the
// handler sits on 538, the check's own control.
constexpr Electrode2 MakeElectrode2(const char* word, const char* modeAlias, int potentialId, const char* potentialMember,
                                    const char* potentialAlias, const char* potentialLabel = kPotential,
                                    const char* sensLabel = kSensitivityNoKey) {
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
// The potential moves to 1416 because 522 is the edit of entry 1 in kDpaIds, which the same dialog
// shows. It also gets a member of its own, so RDpa has to name m_fE2PulsePotential to limit it.
constexpr Electrode2 kE2Pulse = MakeElectrode2(kPulse, "m_e2Scan m_bE2Pulse", 1416, "m_fE2PulsePotential", "m_e2PulsePotential m_fE2Potential", kPotentialKey, kSensitivityN);
constexpr Electrode2 kE2TpaPulse = MakeElectrode2(kPulse, "m_e2Scan m_bE2Pulse", 1416, "m_fE2PulsePotential", "m_e2PulsePotential m_fE2Potential");

// clang-format off
constexpr SeriesOrd E2Scan[]  = {{&kE2Scan.potential}, {&kE2Scan.sens}, {&kE2Scan.on}, {&kE2Scan.mode}};
constexpr SeriesOrd E2Pulse[] = {{&kE2Pulse.potential}, {&kE2Pulse.sens}, {&kE2Pulse.on}, {&kE2Pulse.mode}};
constexpr SeriesOrd E2Tpa[]   = {{&kE2TpaPulse.potential}, {&kE2TpaPulse.on}, {&kE2TpaPulse.sens}, {&kE2TpaPulse.mode}};
// clang-format on

constexpr SeriesListChoice LSens[] = {SensBySelector(321)};
constexpr SeriesListChoice LSens2[] = {SensBySelector(321), SensBySelector(510)};
// For dialogs whose order has no vSensList row and so no selector to read, such as CActb.
constexpr SeriesListChoice LSensFixed[] = {{321, &L::kD1_12}};

// ---- pulse and staircase voltammetry ----
// clang-format off
constexpr SeriesOrd oStepPeriod {&vPeriod, 1, kStepPeriod, true, 0, "m_fStepPeriod"};
// oStepPeriod reuses the pulse period's member and control under a label and alias of its own, so
// its limits stand under m_fPulsePeriod in RScv.
constexpr SeriesOrd SCV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vSamplingW}, oStepPeriod, {&vSegments}, {&vQuiet}, {&vSens}, {&vSensList}};
constexpr SeriesOrd DPV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vAmplitude}, {&vPulseW}, {&vSamplingW}, {&vPeriod}, {&vQuiet}, {&vSens}, {&vSensList}};
constexpr SeriesOrd NPV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vPulseW}, {&vSamplingW}, {&vPeriod}, {&vQuiet}, {&vSens}, {&vSensList}};
constexpr SeriesOrd SWV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vAmplitude}, {&vFrequency}, {&vQuiet}, {&vSens}, {&vSensList}};
// The two pulse widths have separate members, and only this order of the group offers the
// open-circuit check at the initial potential.
constexpr SeriesOrd DNPV[] = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vAmplitude}, {&vPulseW1}, {&vPulseW2}, {&vSamplingW}, {&vPeriod}, {&vQuiet}, {&vSens}, {&vOpenInit}, {&vSensList}};

// Serves both staircase dialogs. m_fE2Potential belongs to CScv24C, as CScv23C has no electrode-2
// rows; the other tables of this group with that row are shared in the same way.
constexpr SeriesRange RScv[]  = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fSamplingWidth", 0.0001, 50}, {"m_fPulsePeriod", 0.001, 2500}, {"m_iSegments", 1, 1000}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};
// The amplitude may be negative here, from -0.5 to 0.5, while RSwv and RDnpv start at 0.001.
constexpr SeriesRange RDpv[]  = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fAmplitude", -0.5, 0.5}, {"m_fPulseWidth", 0.001, 10}, {"m_fSamplingWidth", 0.0001, 10}, {"m_fPulsePeriod", 0.01, 50}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};
constexpr SeriesRange RNpv[]  = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fPulseWidth", 0.001, 10}, {"m_fSamplingWidth", 0.0001, 10}, {"m_fPulsePeriod", 0.01, 50}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};
constexpr SeriesRange RSwv[]  = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fAmplitude", 0.001, 0.5}, {"m_fFrequency", 1, 100000}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};
constexpr SeriesRange RDnpv[] = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fAmplitude", 0.001, 0.5}, {"m_fPulseWidth", 0.01, 10}, {"m_fPulseWidth2", 0.01, 10}, {"m_fSamplingWidth", 0.001, 0.5}, {"m_fPulsePeriod", 0.05, 50}, {"m_fQuietTime", 0, 100000}};

// The 24C dialogs are the 23C ones with the electrode-2 group added. That takes four entries
// together: E2Scan for the rows, LSens2 to fill the list on 510, and the rule and handler that
// keep the potential's state in step with the mode check.
constexpr SeriesDialogSpec kPulseSpecs[] = {
//   class        template  title       width height help           exchange order   ranges  defaults lists   rules             handlers
    {"CScv23C",   649, kScvTitle,   216, 127, kSeriesHelpId, {SCV},           RScv,   DSensList, LSens},
    {"CScv24C",   658, kScvTitle,   216, 180, kSeriesHelpId, {SCV, E2Scan},   RScv,   DSensList, LSens2, {kE2Scan.rules},  {kE2Scan.handlers}},
    {"CDpv23C",   640, kDpvTitle,   216, 145, kSeriesHelpId, {DPV},           RDpv,   DSensList, LSens},
    {"CDpv24C",   659, kDpvTitle2,  216, 196, kSeriesHelpId, {DPV, E2Scan},   RDpv,   DSensList, LSens2, {kE2Scan.rules},  {kE2Scan.handlers}},
    {"CNpv23C",   648, kNpvTitle,   216, 129, kSeriesHelpId, {NPV},           RNpv,   DSensList, LSens},
    {"CNpv24C",   657, kNpvTitle,   218, 184, kSeriesHelpId, {NPV, E2Scan},   RNpv,   DSensList, LSens2, {kE2Scan.rules},  {kE2Scan.handlers}},
    {"CSwv23C",   652, kSwvTitle,   216, 115, kSeriesHelpId, {SWV},           RSwv,   DSensList, LSens},
    {"CSwv24C",   653, kSwvTitle,   216, 166, kSeriesHelpId, {SWV, E2Scan},   RSwv,   DSensList, LSens2, {kE2Scan.rules},  {kE2Scan.handlers}},
    {"CDnpv23C",  638, kDnpvTitle,  226, 171, kSeriesHelpId, {DNPV},          RDnpv,  DSensList, LSens},
};
// clang-format on

// ---- A.C. and modulation ----
// clang-format off
constexpr SeriesVoc vSamplePeriod {"m_fPulsePeriod",        K::Float, 156,  kSamplePeriod,   nullptr, nullptr, nullptr, nullptr, 0, "m_pulsePeriod m_fSamplePeriod"};
constexpr SeriesVoc vTotalPoints  {"m_iTotalPointsIndex",   K::List,  1629, kTotalPoints,    nullptr, nullptr, nullptr, nullptr, 0, "m_totalPointsIndex m_iTotalDataPoints"};
constexpr SeriesVoc vPerSine      {"m_iPointsPerSineIndex", K::List,  1630, kPointsPerSine,  nullptr, nullptr, nullptr, nullptr, 0, "m_pointsPerSineIndex m_iDataPointsPerSine"};
// Shown as sweep segments but kept in m_iCycles, which is the name RFtAcv uses to hold it to 1 or
// 2.
constexpr SeriesVoc vFtCycles     {"m_iCycles",             K::Int,   128,  kSweepSegments,  nullptr, nullptr, nullptr, nullptr, 0, "m_cycles m_iSweepSegments"};
constexpr SeriesVoc vRotation     {"m_fRotationRate",       K::Float, 155,  kRotationRate,   nullptr, nullptr, nullptr, nullptr, 0, "m_rotationRate"};
// An int member where vFrequency has a float, yet its first alias is the same record field,
// m_frequency. The m_i prefix sets the type, so the range must be given for m_iFrequency.
constexpr SeriesVoc vModFrequency {"m_iFrequency",          K::Int,   157,  kModulFrequency, nullptr, nullptr, nullptr, nullptr, 0, "m_frequency m_iModulFrequency"};
constexpr SeriesVoc vModAmplitude {"m_fAmplitude",          K::Float, 154,  kModulAmplitude, nullptr, nullptr, nullptr, nullptr, 0, "m_amplitude m_fModulAmplitude"};
constexpr SeriesVoc vHmvCycles    {"m_iCycles",             K::Int,   465,  kNumberOfCyclesHmv, nullptr, nullptr, nullptr, nullptr, 0, "m_cycles m_iNumberOfCycles"};

constexpr SeriesOrd ACV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE}, {&vAmplitude}, {&vFrequency}, {&vSamplePeriod}, {&vQuiet}, {&vBias}, {&vSens}, {&vAutoSens}, {&vSensList}};
// Has no vSensList, so its dialog uses a fixed sensitivity list and no default.
constexpr SeriesOrd FTACV[] = {{&vInitE}, {&vFinalE}, {&vFrequency}, {&vAmplitude}, {&vTotalPoints}, {&vPerSine}, {&vFtCycles}, {&vQuiet}, {&vSens}};
constexpr SeriesOrd ACTB[] = {{&vInitE}, {&vDataIntv}, {&vRunTime}, {&vAmplitude}, {&vFrequency}, {&vQuiet}, {&vSens}};
constexpr SeriesOrd HMV[]  = {{&vInitE}, {&vFinalE}, {&vIncrE, 1}, {&vRotation}, {&vModFrequency}, {&vModAmplitude}, {&vHmvCycles}, {&vQuiet}, {&vSens}, {&vSensList}};

constexpr SeriesRange RAcv[]   = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fAmplitude", 0.001, 0.5}, {"m_fFrequency", 0.1, 10000}, {"m_fPulsePeriod", 0.1, 50}, {"m_fQuietTime", 0, 100000}};
// Same members as RAcv, but the frequency stops at 5000 instead of 10000 and the sample period
// starts at 1 instead of 0.1. CAcv23C and CShacv23C share the order ACV, so this table is where
// their limits part.
constexpr SeriesRange RShacv[] = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.05}, {"m_fAmplitude", 0.001, 0.5}, {"m_fFrequency", 0.1, 5000}, {"m_fPulsePeriod", 1, 50}, {"m_fQuietTime", 0, 100000}};
constexpr SeriesRange RFtAcv[] = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fFrequency", 0.1, 50}, {"m_fAmplitude", 0.001, 0.5}, {"m_iCycles", 1, 2}, {"m_fQuietTime", 0, 100000}};
// The quiet time goes up to 1000000 here; the other tables for these dialogs stop at 100000.
constexpr SeriesRange RActb[]  = {{"m_fInitE", -10, 10}, {"m_fDataInterval", 0.000001, 1000}, {"m_fRunTime", 0.0001, 1000000}, {"m_fAmplitude", 0.001, 0.7}, {"m_fFrequency", 0.01, 100000}, {"m_fQuietTime", 0, 1000000}};
// m_fAmplitude is the modulation amplitude here, which is why it reaches 3600 where the A.C.
// tables stop at 0.5 or 0.7.
constexpr SeriesRange RHmv[]   = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0.001, 0.02}, {"m_fRotationRate", 0, 10000}, {"m_iFrequency", 1, 5}, {"m_fAmplitude", 0, 3600}, {"m_iCycles", 1, 10}, {"m_fQuietTime", 0, 100000}};

constexpr SeriesListChoice LAcv[]  = {{1338, &L::kBias}, SensBySelector(321)};
constexpr SeriesListChoice LFtAcv[] = {{1629, &kTotalPointsList}, {1630, &kPointsPerSineList}, {321, &L::kD1_12}};

constexpr SeriesDialogSpec kAc[] = {
//   class        template  title       width height help           exchange order   ranges  defaults lists
    {"CAcv23C",   631, kAcvTitle,   216, 155, kSeriesHelpId, {ACV},           RAcv,   DSensList, LAcv},
    {"CShacv23C", 650, kShacvTitle, 216, 157, kSeriesHelpId, {ACV},           RShacv, DSensList, LAcv},
    {"CFtAcv",    784, kFtAcvTitle, 216, 145, kSeriesHelpId, {FTACV},         RFtAcv, {},      LFtAcv},
    {"CActb",     888, kActbTitle,  195, 114, kSeriesHelpId, {ACTB},          RActb,  {},      LSensFixed},
    {"CHmv23C",   641, kHmvTitle,   225, 142, kSeriesHelpId, {HMV},           RHmv,   DSensList, LSens},
};
// clang-format on

// ---- amperometric ----
// The pulse potentials and durations live in the record's step table: element k is entry k.
// clang-format off
constexpr int kDpaIds[12]  = {531, 522, 535, 0,   0,   0,   524, 525, 526, 0,   0,   0};
// Entries 0 to 5 are potentials and 6 to 11 the matching times, so potential k goes with time k +
// 6: 535 at entry 2 goes with 526 at entry 8.
constexpr int kDdpaIds[12] = {531, 522, 535, 532, 523, 536, 524, 525, 526, 527, 528, 529};
constexpr int kIpadIds[12] = {1076, 1077, 1080, 1084, 1088, 1092, 1072, 1075, 1081, 1085, 1089, 1093};
// Runs parallel to kDpaIds: an entry with control 0 there has an empty label here, and the order
// DPA skips it.
constexpr const char* kDpaLabels[12]  = {kCleaningE, kPulseE1, kDpaPulseE2, "", "", "", kCleaningTime, kPulseT1, kDpaPulseT2, "", "", ""};
constexpr const char* kDdpaLabels[12] = {kCleaningE1, kPulseE1, kPulseE2, kCleaningE2, kPulseE3, kPulseE4, kCleaningTime, kPulseT1, kPulseT2, kCleaningTime2, kPulseT3, kPulseT4};
constexpr const char* kTpaLabels[12]  = {kE, kE, kE, "", "", "", kDuration, kDuration, kDuration, "", "", ""};

// The row's own control and label stay empty because each element takes them from the two arrays.
// An order chooses an element by number: 7 in DPA means control 525 and label kPulseT1.
constexpr SeriesVoc vDpaTable  {"m_fStepTable", K::Float, 0, "", kDpaIds,  kDpaLabels,  nullptr, nullptr, 0, "m_stepTable"};
constexpr SeriesVoc vDdpaTable {"m_fStepTable", K::Float, 0, "", kDdpaIds, kDdpaLabels, nullptr, nullptr, 0, "m_stepTable"};
// Shares kDpaIds, so the three potentials and durations sit on the controls of the cleaning and
// pulse edits, under labels of their own.
constexpr SeriesVoc vTpaTable  {"m_fStepTable", K::Float, 0, "", kDpaIds,  kTpaLabels,  nullptr, nullptr, 0, "m_stepTable"};
constexpr SeriesVoc vIpadTable {"m_fStepTable", K::Float, 0, "", kIpadIds, kIpadLabels, nullptr, nullptr, 0, "m_stepTable"};
constexpr SeriesVoc vItInterval{"m_fDataInterval", K::Float, 138, kSampleInterval, nullptr, nullptr, nullptr, nullptr, 0, "m_dataInterval"};
constexpr SeriesVoc vItE2On    {"m_bE2On",   K::Check, 521, kE2On, nullptr, nullptr, kElectrode2, nullptr, 0, "m_e2On"};
constexpr SeriesVoc vItI2On    {"m_bI2On",   K::Check, 523, kI2On, nullptr, nullptr, kElectrode2, nullptr, 0, "m_i2On"};
// The i-t dialogs have no step table, so control 522 is free for the electrode-2 potential. There
// is no mode check either, hence no enable rule.
constexpr SeriesVoc vItE2Pot   {"m_fE2Potential", K::Float, 522, kPotentialKey, nullptr, nullptr, kElectrode2, nullptr, 0, "m_e2Potential"};
constexpr SeriesVoc vItE2Sens  {"m_iSensitivityIndex2", K::List, 510, kSensitivityN, nullptr, nullptr, kElectrode2, nullptr, 0, "m_sensitivityIndex2"};
// The cycles are kept in m_iSegments, so their range rows go by that name: 10 to 100000 in the
// amperometric tables against 1 to 1000 in RScv.
constexpr SeriesVoc vNCycles   {"m_iSegments", K::Int,   128, kNumberOfCycles, nullptr, nullptr, nullptr, nullptr, 0, "m_segments m_iNumberOfCycles"};
constexpr SeriesVoc vOpenClean {"m_bOpenCircuit",  K::Check, 450, kOpenCircuitCleaning, nullptr, nullptr, nullptr, nullptr, 0, "m_openCircuit"};
constexpr SeriesVoc vOpenClean2{"m_bOpenCircuit2", K::Check, 452, kOpenCircuitCleaning, nullptr, nullptr, nullptr, nullptr, 0, "m_openCircuit2 m_bOpenCircuitDuringCleaning2"};
constexpr SeriesVoc vTpaOpen   {"m_bOpenCircuit",  K::Check, 450, kOpenCircuit, nullptr, nullptr, nullptr, nullptr, 0, "m_openCircuit"};
// Uses 451, as 450 is the open-circuit check in the same dialog.
constexpr SeriesVoc vExtTrigger{"m_bExtTrigger",   K::Check, 451, kExtTrigger, nullptr, nullptr, nullptr, nullptr, 0, "m_extTrigger m_bExternalTriggerStart"};
constexpr SeriesVoc vSensNoKey {"m_iSensitivityIndex", K::List, 321, kSensitivityNoKey, nullptr, nullptr, nullptr, nullptr, 0, "m_sensitivityIndex m_iSensitivity"};

constexpr SeriesOrd IT[]    = {{&vInitE}, {&vItInterval}, {&vRunTime}, {&vQuiet}, {&vScales}, {&vSens}, {&vAux}};
constexpr SeriesOrd IT2[]   = {{&vItE2Pot}, {&vItE2Sens}, {&vItE2On}, {&vItI2On}};
// The number before the last string is the element, and the string is an alias for that element
// alone, so m_fPulseE1 finds element 1 of the table. Potential and time of a step follow each
// other: 0 then 6, 1 then 7, 2 then 8.
constexpr SeriesOrd DPA[]   = {{&vInitE, 1, kInitialE, true, 0, "m_fInitialE"}, {&vDpaTable, 1, nullptr, true, 0, "m_fCleaningE"}, {&vDpaTable, 1, nullptr, true, 6, "m_fCleaningTime"}, {&vDpaTable, 1, nullptr, true, 1, "m_fPulseE1"}, {&vDpaTable, 1, nullptr, true, 7, "m_fPulseT1"},
                               {&vDpaTable, 1, nullptr, true, 2, "m_fPulseE2"}, {&vDpaTable, 1, nullptr, true, 8, "m_fPulseT2"}, {&vNCycles}, {&vQuiet}, {&vScales}, {&vSens}, {&vOpenClean, 1, nullptr, true, 0, "m_bOpenCircuitDuringCleaning"}, {&vSensList}};
// Two groups in turn: elements 0, 1 and 2 with their times and the first check, then 3, 4 and 5
// with theirs and the second. vOpenClean gets its alias ending in 1 here because DPA shares the
// row under another name; vOpenClean2 has its alias in the vocabulary.
constexpr SeriesOrd DDPA[]  = {{&vDdpaTable, 1, nullptr, true, 0, "m_fCleaningE1"}, {&vDdpaTable, 1, nullptr, true, 6, "m_fCleaningTime1"}, {&vDdpaTable, 1, nullptr, true, 1, "m_fPulseE1"}, {&vDdpaTable, 1, nullptr, true, 7, "m_fPulseT1"},
                               {&vDdpaTable, 1, nullptr, true, 2, "m_fPulseE2"}, {&vDdpaTable, 1, nullptr, true, 8, "m_fPulseT2"}, {&vOpenClean, 1, nullptr, true, 0, "m_bOpenCircuitDuringCleaning1"},
                               {&vDdpaTable, 1, nullptr, true, 3, "m_fCleaningE2"}, {&vDdpaTable, 1, nullptr, true, 9, "m_fCleaningTime2"}, {&vDdpaTable, 1, nullptr, true, 4, "m_fPulseE3"}, {&vDdpaTable, 1, nullptr, true, 10, "m_fPulseT3"},
                               {&vDdpaTable, 1, nullptr, true, 5, "m_fPulseE4"}, {&vDdpaTable, 1, nullptr, true, 11, "m_fPulseT4"}, {&vOpenClean2},
                               {&vInitE}, {&vNCycles}, {&vQuiet}, {&vScales}, {&vSens}, {&vSensList}};
constexpr SeriesOrd TPA[]   = {{&vTpaTable, 1, nullptr, true, 0, "m_fE1"}, {&vTpaTable, 1, nullptr, true, 6, "m_fDuration1"}, {&vTpaOpen}, {&vTpaTable, 1, nullptr, true, 1, "m_fE2"},
                               {&vTpaTable, 1, nullptr, true, 7, "m_fDuration2"}, {&vTpaTable, 1, nullptr, true, 2, "m_fE3"}, {&vTpaTable, 1, nullptr, true, 8, "m_fDuration3"},
                               {&vIncrE, 1, kIncrENoKey}, {&vInitE}, {&vFinalE, 1, kFinalENoKey}, {&vNCycles}, {&vQuiet}, {&vScales}, {&vSens}, {&vSensList}};
constexpr SeriesOrd TPA2[]  = {{&vExtTrigger}};
// Lists the potentials first and the times after them, in plain element order, where DPA and DDPA
// alternate the two.
constexpr SeriesOrd IPAD[]  = {{&vIpadTable, 1, nullptr, true, 0, "m_fStartE"}, {&vIpadTable, 1, nullptr, true, 1, "m_fPeakE"}, {&vIpadTable, 1, nullptr, true, 2, "m_fReturnE"},
                               {&vIpadTable, 1, nullptr, true, 3, "m_fHoldE"}, {&vIpadTable, 1, nullptr, true, 4, "m_fOxdE"}, {&vIpadTable, 1, nullptr, true, 5, "m_fRedE"},
                               {&vIpadTable, 1, nullptr, true, 6, "m_fStartHoldTime"}, {&vIpadTable, 1, nullptr, true, 7, "m_fForwardScanTime"}, {&vIpadTable, 1, nullptr, true, 8, "m_fReverseScanTime"},
                               {&vIpadTable, 1, nullptr, true, 9, "m_fHoldTime"}, {&vIpadTable, 1, nullptr, true, 10, "m_fOxdTime"}, {&vIpadTable, 1, nullptr, true, 11, "m_fRedTime"},
                               {&vCycles}, {&vQuiet}, {&vScales}, {&vSensNoKey}, {&vSensList}};

constexpr SeriesRange RIt[]   = {{"m_fInitE", -10, 10}, {"m_fDataInterval", 0.0000004, 50}, {"m_fRunTime", 0.001, 10000000}, {"m_fQuietTime", 0, 100000}, {"m_fE2Potential", -10, 10}};
// The m_fStepTable row without an element number gives the potentials their limits, and the rows
// ending in 6, 7 and 8 give the times theirs. The cleaning time may be 0, but a pulse time is at
// least 0.01.
constexpr SeriesRange RDpa[]  = {{"m_fInitE", -10, 10}, {"m_fStepTable", -10, 10}, {"m_fStepTable", 0, 32, 6}, {"m_fStepTable", 0.01, 32, 7}, {"m_fStepTable", 0.01, 32, 8}, {"m_iSegments", 10, 100000}, {"m_fQuietTime", 0, 100000}, {"m_fE2PulsePotential", -10, 10}};
constexpr SeriesRange RDdpa[] = {{"m_fInitE", -10, 10}, {"m_fStepTable", -10, 10}, {"m_fStepTable", 0, 32, 6}, {"m_fStepTable", 0.01, 32, 7}, {"m_fStepTable", 0.01, 32, 8}, {"m_fStepTable", 0, 32, 9}, {"m_fStepTable", 0.01, 32, 10}, {"m_fStepTable", 0.01, 32, 11}, {"m_iSegments", 10, 100000}, {"m_fQuietTime", 0, 100000}};
// The first two durations may be 0, but the third is at least 0.01. An increment of 0 is allowed
// too, unlike in the voltammetry tables.
constexpr SeriesRange RTpa[]  = {{"m_fInitE", -10, 10}, {"m_fFinalE", -10, 10}, {"m_fIncrE", 0, 0.02}, {"m_fStepTable", -10, 10}, {"m_fStepTable", 0, 32, 6}, {"m_fStepTable", 0, 32, 7}, {"m_fStepTable", 0.01, 32, 8}, {"m_iSegments", 10, 100000}, {"m_fQuietTime", 0, 100000}, {"m_fE2PulsePotential", -10, 10}};
// Potentials stop at 3.276 either way. The forward and reverse scan times, elements 7 and 8, need
// at least 0.15 where the other times need 0.05.
constexpr SeriesRange RIpad[] = {{"m_fStepTable", -3.276, 3.276}, {"m_fStepTable", 0.05, 1, 6}, {"m_fStepTable", 0.15, 1, 7}, {"m_fStepTable", 0.15, 1, 8}, {"m_fStepTable", 0.05, 1, 9}, {"m_fStepTable", 0.05, 1, 10}, {"m_fStepTable", 0.05, 1, 11}, {"m_iCycles", 5, 65535}, {"m_fQuietTime", 0, 100000}};

constexpr SeriesListChoice LScales[]  = {{377, &L::kScales}, {321, &L::kD1_12}};
constexpr SeriesListChoice LScales2[] = {{377, &L::kScales}, {321, &L::kD1_12}, {510, &L::kD1_12}};
constexpr SeriesListChoice LScalesSel[]  = {{377, &L::kScales}, SensBySelector(321)};
// Both sensitivity controls follow the selector, so the electrode-2 rows rely on the vSensList row
// in the dialog's first order.
constexpr SeriesListChoice LScales2Sel[] = {{377, &L::kScales}, SensBySelector(321), SensBySelector(510)};

// Open-circuit checks: the potential edit is enabled while the flag is clear.
constexpr SeriesRule RuOpen[]  = {{"m_bOpenCircuit", 0, 531, 0}};
// 532 is entry 3 of kDdpaIds, the second cleaning potential, as 531 is entry 0, the first.
constexpr SeriesRule RuOpen2[] = {{"m_bOpenCircuit2", 0, 532, 0}};
constexpr SeriesHandler HOpen[]  = {{SHandler::ToggleEnable, 450, "m_bOpenCircuit"}};
// The handler's control is the check itself, 452 of vOpenClean2, and the flag is the one RuOpen2
// tests; the three must change together.
constexpr SeriesHandler HOpen2[] = {{SHandler::ToggleEnable, 452, "m_bOpenCircuit2"}};

// Rules and handlers are given in groups, so CDdpa23C can list one pair for each of its cleaning
// potentials. Dialogs with electrode-2 rows take a list table that also fills 510.
constexpr SeriesDialogSpec kAmp[] = {
//   class        template  title       width height help           exchange order      ranges  defaults lists      rules                          handlers
    {"CIt23F",    942, kItTitle,    196, 118, kSeriesHelpId, {IT},               RIt,    {},      LScales},
    {"CIt24F",    943, kItTitle,    206, 164, kSeriesHelpId, {IT, IT2},          RIt,    {},      LScales2},
    {"CDpa23C",   639, kDpaTitle,   218, 184, kSeriesHelpId, {DPA},              RDpa,   DSensList, LScalesSel,   {RuOpen},                      {HOpen}},
    {"CDpa26C",   762, kDpaTitle2,  226, 233, kSeriesHelpId, {DPA, E2Pulse},     RDpa,   DSensList, LScales2Sel,  {RuOpen},                      {HOpen}},
    {"CDdpa23C",  637, kDdpaTitle,  324, 256, kSeriesHelpId, {DDPA},             RDdpa,  DSensList, LScalesSel,   {RuOpen, RuOpen2},             {HOpen, HOpen2}},
    {"CTpa23C",   655, kTpaTitle,   304, 207, kSeriesHelpId, {TPA},              RTpa,   DSensList, LScalesSel,   {RuOpen},                      {HOpen}},
    {"CTpa2602B", 673, kTpaTitle,   308, 253, kSeriesHelpId, {TPA, TPA2, E2Tpa}, RTpa,   DSensList, LScales2Sel,  {kE2TpaPulse.rules},           {kE2TpaPulse.handlers}},
    {"CIpad23C",  656, kIpadTitle,  409, 154, kSeriesHelpId, {IPAD},             RIpad,  DSensList, LScalesSel},
};
// clang-format on

}  // namespace

// The spans point at constants with static storage, so they stay valid for the whole run and the
// caller has nothing to free.
std::span<const SeriesDialogSpec> VariantPulseDialogSpecs() { return kPulseSpecs; }
std::span<const SeriesDialogSpec> VariantAcDialogSpecs() { return kAc; }
std::span<const SeriesDialogSpec> VariantAmpDialogSpecs() { return kAmp; }
