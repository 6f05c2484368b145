/*
 * Connects the 25D record to its dialogs and checks, mostly through tables. AllMoves says by
 * technique which record member feeds which dialog member, Rows adds the dialog classes, presets
 * and hooks, and Policy hands these rows and the two sensitivity scales to the shared record code.
 * The hooks adjust record flags before and after a dialog, and one raises a sample interval inside
 * the dialog before it is stored. kPipeline lists the value checks by technique. Most tables are
 * function statics built at first use, so they can refer to one another without depending on
 * start-up order.
 */
#include "variants/series/Param25D.h"

#include <map>

#include "techniques/ParamDialog.h"
#include "variants/series/Series26Rules.h"
#include "variants/series/SeriesRecordTexts.h"

namespace {

using P = CParam25D;
using T = ParamConv;
using namespace Series26;

// These are the numbers held in m_iTechnique, written out because the sequence has gaps. The enums
// are unscoped so that an id converts to int as a map key.
enum Id { CV = 0, LSV = 1, SCV = 2, TAFEL = 3, CA = 4, CC = 5, DPV = 6, NPV = 7, SWV = 8 };
enum { ACV = 9, SHACV = 10, IT = 11, BE = 12, HMV = 13, CP = 15, PSA = 16, DPA = 18 };
enum { TPA = 19, DDPA = 20, CPCR = 21, DNPV = 22, OCPT = 26, SSF = 27, STEP = 29 };
// SSTEP is the one id without a move list or dispatch row; it appears in the check pipeline only.
enum { SSTEP = 31, ISTEP = 32, IPAD = 33, ECN = 37 };

// ---- dispatch ------------------------------------------------------------------------------

// The second layouts with On and follow boxes (`follow`: Scan, Step or Pulse) and a potential.
std::vector<RecordMove> FormA(const char* follow, const char* potential = "m_fStepE",
                              int element = 1) {
    // The electrode 2 potential has no field of its own: by default it is m_fStepE[1]. A technique
    // that already uses m_fStepE for its pulses must pass another member and element, or two
    // dialog fields would share one value.
    return Second({Mv("m_bE2On", "m_bE2On"), Mv("m_bE2Scan", follow),
                   Mv(potential, "m_fE2Potential", T::Plain, element),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity")});
}
// The second CV and LSV layouts keep the electrode 2 mode as three flags; the dialog derives
// its radio from them.
std::vector<RecordMove> FormB() {
    // The record's m_bE2On feeds the dialog's constant-potential flag here, not an On box.
    // Differential potential and electrode swap are moved in this form but not in FormA. The
    // potential is again m_fStepE[1], so it is shared with the techniques that use FormA's
    // default.
    return Second({Mv("m_bE2On", "m_bE2ConstantE"), Mv("m_bE2Scan", "m_bE2Scan"),
                   Mv("m_bE2DiffScan", "m_bE2DiffScan"), Mv("m_fDifferentialE", "m_fDifferentialE"),
                   Mv("m_bSwapElectrode1And2", "m_bSwapElectrode1And2"),
                   Mv("m_fStepE", "m_fE2Potential", T::Plain, 1),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity")});
}
// The record keeps the polarity as a float while the dialogs hold an integer under differing
// names, so the caller supplies the dialog name and the move converts.
RecordMove Polarity(const char* member) {
    return Mv("m_fInitialScanPolarity", member, T::Truncate);
}

// Built once and then shared by reference. Rows reads it with at(), which throws if a technique
// has a row but no list here, so a new technique needs both.
const std::map<int, std::vector<RecordMove>>& AllMoves() {
    static const std::map<int, std::vector<RecordMove>> m = [] {
        std::map<int, std::vector<RecordMove>> x;
        // clang-format off
        x[CV] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bAutoSens", "m_bEnableFinalE", "m_bAuxiliarySignalRecording"}), {Count("m_iSweepSegments"), Polarity("m_iInitialScanPolarity")}, FormB()});
        x[LSV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bAutoSens", "m_bAuxiliarySignalRecording", "m_bOpenCircuitPotentialAsTheCenterPotential"}), FormB()});
        x[SCV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fSamplingWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iSweepSegments"), Mv("m_fPulsePeriod", "m_fStepPeriod")}, FormA("m_bE2Scan")});
        // Tafel's hold time at the final potential is stored in m_fPreelectrolysisTime, the same
        // member BE uses under its own name, so a value set in one dialog shows up in the other.
        x[TAFEL] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fQuietTime", "m_bAutoSens", "m_iSensitivity"}), {Count("m_iSweepSegment"), Mv("m_fPreelectrolysisTime", "m_fHoldTimeAtFinalE")}});
        x[CA] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity", "m_bAuxiliarySignalRecording"}), {Count("m_iNumberOfSteps"), Polarity("m_iInitialStepPolarity")}, FormA("m_bE2Step")});
        x[CC] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iNumberOfSteps")}});
        x[DPV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
        x[NPV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
        x[SWV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
        x[SHACV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity", "m_iBiasDcCurrent"}), {Mv("m_fPulsePeriod", "m_fSamplePeriod"), Mv("m_bAutoSens", "m_bAutoSensitivityScale")}});
        // Starts from the SHACV list, so that one has to be assigned first. In the opposite order
        // x[SHACV] would insert an empty list and ACV would lose its common fields without any
        // error.
        x[ACV] = Cat({x[SHACV], FormA("m_bE2Scan")});
        // The one interval in the dialog belongs to both m_fSampleInterval and m_fSampleInterval2.
        // The second layout is spelled out instead of using FormA because it has a switch for the
        // second current and no follow box.
        x[IT] = Cat({Same({"m_fInitE", "m_fRunTime"}), {Also(Mv("m_fSampleInterval", "m_fSampleInterval"), "m_fSampleInterval2")}, Same({"m_fQuietTime", "m_iSensitivity", "m_bAuxiliarySignalRecording", "m_i1stFilterType", "m_i2ndFilterType", "m_i1stFilterPoints", "m_i2ndFilterPoints", "m_f1stFilterCutoffFreq", "m_f2ndFilterCutoffFreq"}), {Scales()}, Second({Mv("m_bE2On", "m_bE2On"), Mv("m_bI2On", "m_bI2On"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")})});
        x[BE] = Cat({Same({"m_fEndCurrentRatio", "m_fRunTime", "m_fPreelectrolysisE", "m_fPreelectrolysisTime", "m_iSensitivity", "m_bAutoSens"}), {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval")}});
        x[HMV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fRotationRate", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNoOfCycles", "m_iNumberOfCycles", T::Truncate)}});
        x[CP] = Cat({Same({"m_fCathodicCurrent", "m_fAnodicCurrent", "m_iCurrentSwitchingPriority", "m_bAuxiliarySignalRecording"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Polarity("m_iInitialPolarity"), Count("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")}});
        x[PSA] = Cat({Same({"m_fDepositionE", "m_fDepositionTime", "m_fFinalE", "m_fQuietTime", "m_fSampleInterval"}), {Mv("m_fCathodicCurrent", "m_fStrippingCurrent")}});
        // The spread puts m_fPulseE1 in m_fStepE[1], the element FormA would take for electrode 2,
        // hence m_fSubstrateE2 with element 0. TPA does the same for its m_fE2.
        x[DPA] = Cat({Same({"m_fQuietTime", "m_iSensitivity"}), {Mv("m_fInitE", "m_fInitialE")}, Spread("m_fStepE", {"m_fCleaningE", "m_fPulseE1", "m_fPulseE2"}), Spread("m_fStepTime", {"m_fCleaningTime", "m_fPulseT1", "m_fPulseT2"}), {Count("m_iNumberOfCycles"), Scales(), Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning")}, FormA("m_bE2Pulse", "m_fSubstrateE2", 0)});
        x[TPA] = Cat({Same({"m_fIncrE", "m_fInitE", "m_fFinalE", "m_fQuietTime", "m_iSensitivity", "m_bOpenCircuit"}), Spread("m_fStepE", {"m_fE1", "m_fE2", "m_fE3"}), Spread("m_fStepTime", {"m_fDuration1", "m_fDuration2", "m_fDuration3"}), {Count("m_iNumberOfCycles"), Scales()}, Second(Same({"m_bExternalTriggerStart"})), FormA("m_bE2Pulse", "m_fSubstrateE2", 0)});
        // All six elements of both arrays are in use, in the order cleaning, two pulses, cleaning,
        // two pulses. Each cleaning phase has its own open-circuit flag.
        x[DDPA] = Cat({Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity"}), Spread("m_fStepE", {"m_fCleaningE1", "m_fPulseE1", "m_fPulseE2", "m_fCleaningE2", "m_fPulseE3", "m_fPulseE4"}), Spread("m_fStepTime", {"m_fCleaningTime1", "m_fPulseT1", "m_fPulseT2", "m_fCleaningTime2", "m_fPulseT3", "m_fPulseT4"}), {Count("m_iNumberOfCycles"), Scales(), Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning1"), Mv("m_bOpenCircuit2", "m_bOpenCircuitDuringCleaning2")}});
        x[CPCR] = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x[DNPV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_f2ndPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fPulseWidth", "m_f1stPulseWidth"), Mv("m_bOpenCircuit", "m_bOpenCircuitAtInitialE")}});
        x[OCPT] = Cat({Same({"m_fRunTime", "m_fSampleInterval"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // Several members hold something other than their name says: m_fStepE2 has the sweep start
        // potentials, m_fStepTime2 the sweep end potentials, m_fSampleInterval the sweep interval
        // and m_fRunTime the step sampling interval. SsfAux depends on the last of these.
        x[SSF] = Cat({Same({"m_fInitE", "m_fQuietTime"}), {SsfSensitivityOnTopMilliRecord()}, Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepTime", "m_fStepTime", 6, 0), {Mv("m_bAuxiliarySignalRecording", "m_bAuxRecOn")}, Els("m_fStepE2", "m_fSweepInitE", 6, 0), Els("m_fStepTime2", "m_fSweepFinalE", 6, 0), Els("m_fSweepScanRate", "m_fSweepScanRate", 6, 0), {Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI")}});
        // The dialog has twelve steps and the record two arrays of six, so the last argument is
        // the offset into the dialog: dialog step index 7 is m_fStepE2[1].
        x[STEP] = Cat({Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity"}), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepE2", "m_fStepE", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv")}});
        x[ISTEP] = Cat({Els("m_fStepE", "m_fStepI", 6, 0), Els("m_fStepE2", "m_fStepI", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        x[IPAD] = Cat({Same({"m_fQuietTime", "m_iSensitivity"}), Spread("m_fStepE", {"m_fStartE", "m_fPeakE", "m_fReturnE", "m_fHoldE", "m_fOxdE", "m_fRedE"}), Spread("m_fStepTime", {"m_fStartHoldTime", "m_fForwardScanTime", "m_fReverseScanTime", "m_fHoldTime", "m_fOxdTime", "m_fRedTime"}), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Scales()}});
        // The second sensitivity index serves as the potential gain here, so it is not a current
        // range in this technique.
        x[ECN] = Cat({Same({"m_fSampleInterval", "m_fRunTime", "m_fQuietTime", "m_iSensitivity", "m_iMeasurementMode"}), {Mv("m_iSensitivity2", "m_iPotentialGain")}});
        // clang-format on
        return x;
    }();
    return m;
}

// ---- rules around the dialogs ----------------------------------------------------------

// Automatic sensitivity cannot follow more than about ten points a second (five before the
// second LSV layout); the auxiliary channel only records slow sweeps.
void SweepFlags(P& p, double ratio, double rate) {
    // Rate divided by interval gives points a second: 0.1 V/s at 0.001 V is 100, which clears the
    // flag, while 0.01 V/s gives about 10 and keeps it. The extra 0.001 in the limits absorbs
    // float rounding at exactly ten. A positive rate with a zero interval divides to infinity and
    // also clears the flag.
    if (double(p.m_fScanRate) / double(p.m_fSampleInterval) > ratio) p.m_bAutoSens = 0;
    if (p.m_fScanRate > rate) p.m_bAuxiliarySignalRecording = 0;
}
// Used both before and after the dialog, so the boxes start out consistent with the stored rate
// and are corrected again once the user has changed it. Flags are only cleared here, not set.
void CvFlags(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 10.001, 0.2500001);
}
// At 0.008 V/s and 0.001 V there are 8 points a second: the first layout keeps automatic
// sensitivity, the second opens with it off.
void LsvBefore(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), c.second ? 5.001 : 10.001, 0.25001);
}
// The limit of ten applies to both layouts after the dialog, so a user may switch automatic
// sensitivity back on between five and ten points a second in the second layout.
void LsvAfter(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 10.001, c.second ? 0.2500001 : 0.25001);
}
// SSF: fast sweeps or fast step sampling leave no time for the auxiliary channel.
void SsfAux(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    for (float r : p.m_fSweepScanRate) {
        // One fast sweep among the six is enough. The limit lies just above 0.2 so that 0.2
        // itself, which is not exact in a float, still passes.
        if (r > 0.2001) p.m_bAuxiliarySignalRecording = 0;
    }
    // In SSF m_fRunTime carries the step sampling interval, so this asks for about 5 ms or more.
    // The negated comparison also clears the flag for NaN.
    if (!(p.m_fRunTime >= 0.004999)) p.m_bAuxiliarySignalRecording = 0;
}
// The instrument samples no faster than once a microsecond.
void MinimumSampleInterval(const RecordDispatchCtx& c) {
    // Works on the dialog's member through a pointer, before the value is stored in the record.
    // Without a dialog or without such a member there is nothing to correct.
    float* si = c.dialog ? c.dialog->FloatMember("m_fSampleInterval") : nullptr;
    // The limit sits slightly under 1e-6 because 1e-6f is itself a little below the decimal value
    // and must not trigger the warning. An entry of 5e-7 warns and becomes 1e-6.
    if (!si || !(*si < 9.9999e-07)) return;
    c.Self<P>().ShowWarning(26);
    *si = 1e-6f;
}

// Every dialog that can switch lists shows the ten 1e-3 A/V decades, so that its index is the
// record's.
const RecordPreset kTopMilliList[] = {{.member = "m_iSensitivityList", .value = 0}};

// A row with two classes is marked V, and the record's variant selects the single- or
// dual-electrode dialog; a row with one class serves both. Each hook's name is repeated as text
// beside the function pointer, so renaming a hook means changing both. The lists in AllMoves are
// static and outlive the rows.
const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const auto& m = AllMoves();
        constexpr ClassBy V = ClassBy::Variant;
        // A span does not own its elements; it can be kept in the static rows because
        // kTopMilliList lives as long as the program.
        const std::span<const RecordPreset> L = kTopMilliList;
        // clang-format off
        return std::vector<RecordDispatchRow>{
            {.ids = {CV},    .classes = {"CCv2500C", "CCv2502D"},   .by = V,                .moves = m.at(CV),    .before = CvFlags,       .after = CvFlags,       .beforeName = "CvFlags",       .afterName = "CvFlags"},
            {.ids = {LSV},   .classes = {"CLsv2500C", "CLsv2502D"}, .by = V,                .moves = m.at(LSV),   .before = LsvBefore,     .after = LsvAfter,      .beforeName = "LsvBefore",     .afterName = "LsvAfter"},
            {.ids = {SCV},   .classes = {"CScv23C", "CScv24C"},     .by = V, .presets = L,  .moves = m.at(SCV)},
            {.ids = {TAFEL}, .classes = {"CTafel23C"},                       .presets = L,  .moves = m.at(TAFEL)},
            {.ids = {CA},    .classes = {"CCa23C", "CCa24C"},       .by = V, .presets = L,  .moves = m.at(CA),    .before = AuxAtLeast5ms, .beforeStore = MinimumSampleInterval, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .beforeStoreName = "MinimumSampleInterval", .afterName = "AuxAtLeast5ms"},
            {.ids = {CC},    .classes = {"CCc23C"},                          .presets = L,  .moves = m.at(CC)},
            {.ids = {DPV},   .classes = {"CDpv23C", "CDpv24C"},     .by = V, .presets = L,  .moves = m.at(DPV)},
            {.ids = {NPV},   .classes = {"CNpv23C", "CNpv24C"},     .by = V, .presets = L,  .moves = m.at(NPV)},
            {.ids = {SWV},   .classes = {"CSwv23C", "CSwv24C"},     .by = V, .presets = L,  .moves = m.at(SWV)},
            {.ids = {ACV},   .classes = {"CAcv23C", "CAcv252d"},    .by = V, .presets = L,  .moves = m.at(ACV)},
            {.ids = {SHACV}, .classes = {"CShacv23C"},                       .presets = L,  .moves = m.at(SHACV)},
            {.ids = {IT},    .classes = {"CIT25C", "CIT252C"},      .by = V, .presets = L,  .moves = m.at(IT),    .before = AuxAtLeast5ms, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .afterName = "AuxAtLeast5ms"},
            {.ids = {BE},    .classes = {"CBe23C"},                          .presets = L,  .moves = m.at(BE)},
            {.ids = {HMV},   .classes = {"CHmv23C"},                         .presets = L,  .moves = m.at(HMV)},
            {.ids = {CP},    .classes = {"CCp23B"},                                         .moves = m.at(CP),    .before = CpAuxBefore,   .after = CpAuxAfter,    .beforeName = "CpAuxBefore",   .afterName = "CpAuxAfter"},
            {.ids = {PSA},   .classes = {"CPsa23B"},                                        .moves = m.at(PSA),   .before = PsaBefore,     .beforeName = "PsaBefore"},
            {.ids = {DPA},   .classes = {"CDpa23C", "CDpa26C"},     .by = V, .presets = L,  .moves = m.at(DPA)},
            {.ids = {TPA},   .classes = {"CTpa23C", "CTpa2602B"},   .by = V, .presets = L,  .moves = m.at(TPA)},
            {.ids = {DDPA},  .classes = {"CDdpa23C"},                        .presets = L,  .moves = m.at(DDPA)},
            {.ids = {CPCR},  .classes = {"CCpcr23"},                                        .moves = m.at(CPCR)},
            {.ids = {DNPV},  .classes = {"CDnpv23C"},                        .presets = L,  .moves = m.at(DNPV)},
            {.ids = {OCPT},  .classes = {"COcpt23D"},                                       .moves = m.at(OCPT)},
            {.ids = {SSF},   .classes = {"CSsf"},                                           .moves = m.at(SSF),   .before = SsfAux,        .after = SsfAux,        .beforeName = "SsfAux",        .afterName = "SsfAux"},
            {.ids = {STEP},  .classes = {"CStep23C"},                        .presets = L,  .moves = m.at(STEP)},
            {.ids = {ISTEP}, .classes = {"CCpcs"},                                          .moves = m.at(ISTEP)},
            {.ids = {IPAD},  .classes = {"CIpad23C"},                        .presets = L,  .moves = m.at(IPAD)},
            {.ids = {ECN},   .classes = {"CEcn23C"},                         .presets = L,  .moves = m.at(ECN)},
        };
        // clang-format on
    }();
    return rows;
}

// ---- checks ------------------------------------------------------------------------------

P& Self(const CheckContext& c) {
    return c.Self<P>();
}

// STEP: sampling faster than 0.2 ms is not offered.
void StepIntervalFloor(const CheckContext& c) {
    // A reference, so the record itself is raised: 0.0001 becomes 0.0002. NaN fails the comparison
    // and is replaced too. The rule stands ahead of StepBudget in the pipeline, which therefore
    // sees the raised interval.
    float& si = Self(c).m_fSampleInterval;
    if (!(si >= 0.0002)) si = 0.0002f;
}

using namespace RecordSteps;
using namespace Series26Steps;
// In these techniques the user enters the high and low potential as limits, so the two may only be
// exchanged. CV and CA have window rules of their own, and the remaining techniques get the window
// from the initial and final potential. Adding an id here also removes it from that last group.
constexpr TechniqueSet kSwapOnly = Techs({CP, CPCR, OCPT, ISTEP});
// These share the grid steps for increment, widths and period. The grid steps are listed before
// PulseTiming and DnpvTiming so that the timing rules work on values already on the grid. DNPV is
// timed separately because it has two pulse widths, and SWV has no timing step.
constexpr TechniqueSet kPulses = Techs({DPV, NPV, SWV, DNPV});

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                   .rule = RoundPotentials},
    {.techs = Techs({CV}),                     .rule = CvFinalEWindow},
    {.techs = Techs({CA}),                     .rule = CaWindow},
    {.techs = kSwapOnly,                       .rule = SwapLimits},
    {.techs = ~(Techs({CV, CA}) | kSwapOnly),  .rule = WindowFromInitAndFinal},
    {.techs = Techs({CV, LSV}),                .rule = SweepTwoChannels, .warning = 1},
    {.techs = Techs({CA}),                     .rule = CaTwoChannels, .warning = 12},
    {.techs = Techs({IT}),                     .rule = ItTwoChannels, .warning = 12},
    {.techs = Techs({ACV}),                    .rule = FrequencyTwoChannels, .limit = 1000, .warning = 14},
    {.techs = Techs({SWV}),                    .rule = FrequencyTwoChannels, .limit = 25000, .warning = 13},
    {.techs = Techs({SSF}),                    .rule = SsfSecondElectrode},
    {.techs = Techs({STEP}),                   .rule = StepIntervalFloor},
    {.techs = Techs({CV, LSV}),                .rule = SweepIntervalLadder, .field = "m_bAuxiliarySignalRecording"},
    {.techs = Techs({CA, CC}),                 .rule = PulseWidthChain},
    {.techs = Techs({SCV}),                    .rule = ScvIncrement},
    {.techs = Techs({SCV}),                    .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = kPulses | Techs({ACV, SHACV, HMV}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = kPulses,                         .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
    {.techs = kPulses,                         .rule = GridField, .a = 0.001f, .b = 0.1f, .field = "m_f2ndPulseWidth"},
    {.techs = kPulses,                         .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({HMV}),                    .rule = HmvAmplitude},
    {.techs = Techs({BE}),                     .rule = Grid, .a = 0.01f, .b = 0.49f, .role = Role::SampleInterval},
    {.techs = Techs({BE}),                     .rule = GridField, .a = 1, .b = 0.49f, .field = "m_fPreelectrolysisTime"},
    {.techs = Techs({IT, OCPT}),               .rule = RunTimeAndInterval},
    {.techs = Techs({TPA}),                    .rule = TpaIncrementAndDirection},
    {.techs = Techs({SSTEP}),                  .rule = SweepStepTimes, .count = 0},
    {.techs = Techs({DPV, NPV}),               .rule = PulseTiming},
    {.techs = Techs({DNPV}),                   .rule = DnpvTiming},
    {.techs = Techs({SCV}),                    .rule = SeriesSteps::ScvSampling},
    {.techs = Techs({STEP}),                   .rule = StepBudget, .warning = 20},
};
// clang-format on

const RecordScale& Scale() {
    static const RecordScale s = DecadeScale(3, 10, SnapRule::LeadingDigit);
    return s;
}
// Extends the decade scale with four charge entries tied to CC, so the other techniques keep the
// plain decades. The array is static so that it stays valid if the scale refers to it.
const RecordScale& ChargeScale() {
    static const float kCharge[] = {1e-6f, 1e-7f, 1e-8f, 1e-9f};
    static const RecordScale s = WithCharge(Scale(), CC, kCharge);
    return s;
}

}  // namespace

// The policy stores the addresses of both scales, which therefore have to be the function statics
// and not temporaries. The second channel gets the scale without charge entries, since the CC
// dialog has no second electrode.
const RecordPolicy& CParam25D::Policy() {
    // An id without a dialog opens nothing and says nothing.
    static const RecordPolicy policy = {
        .rows = Rows(),
        .scale = &ChargeScale(),
        .scale2 = &Scale(),
        .check = CheckOf<CParam25D>,
    };
    return policy;
}

// The technique is passed along because CC selects the charge entries, so m_iTechnique must be set
// before the call.
void CParam25D::SnapSensitivity() {
    SnapToScale(ChargeScale(), m_iTechnique, true, m_iSensitivity, m_fSensitivity);
}

void CParam25D::SnapSecondSensitivity() {
    SnapToScale(Scale(), m_iTechnique, false, m_iSensitivity2, m_fSensitivity2);
}

void CParam25D::ShowWarning(int code) {
    ShowRecordWarning(SeriesText::kWarnings25D, code);
}

// Has to follow the anonymous namespace, since it names kPipeline and P from there. It ties the
// check table and the warning call to the class.
QEL_SERIES_RECORD_DEFINE(CParam25D, kPipeline, WarnOf<P>)
