/*
 * Connects the CParam24A record to its dialogs and checks. The row table picks a dialog class from
 * the technique, and for PSA also from the model; the row's move list pairs record fields with
 * dialog members, and some rows add rules that run around the dialog. Techniques share record
 * fields, so a value set in one dialog can reappear in another under a different name.
 * Sensitivities are stored as positions on 1-2-5 ladders, whichever list a dialog shows. The
 * pipeline handles high and low E as plain limits for CP, CPCR, OCPT and current steps, and takes
 * the window from initial and final E outside that group, CV and CA.
 */
#include "series/Param24A.h"

#include <string_view>

#include "catalogue/TechniqueId.h"
#include "series/Param21.h"
#include "series/SharedRecordRules.h"
#include "series/SharedFieldChecks.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam24A;
using T = ParamConv;

namespace Id = TechniqueId;

// The second channel's 1-2-5 ladder ends at 1e-10 A/V.
RecordScale SecondScale() {
    // Three entries per decade from 0.1 down make 28 positions: 0 is 0.1, 3 is 0.01 and 27 is
    // 1e-10. The first channel's ladder runs on to position 33, so an index that is valid there
    // can lie past the end here.
    return OneTwoFiveScale(1, 28, SnapRule::LeadingDigit);
}
// The decade list that list style 1 makes the seven list dialogs show.
std::span<const float> DecadeList() {
    // The function returns a span, so the scale has to be static; a local one would leave the
    // caller a view of freed values. Positions here differ from the record's own: 1e-5 is 4 on
    // this list and 12 on the 1-2-5 ladder.
    static const RecordScale s = DecadeScale(1, 12, SnapRule::Half);
    return s.values;
}

// ---- rules around the dialogs ----------------------------------------------------------

// Sweeps: automatic sensitivity only up to 5 mV/s, auxiliary recording up to 25 mV/s.
void SweepFlags(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // The negated comparisons also clear a flag when the rate is NaN. The small excess over each
    // limit absorbs float rounding: 0.025f is slightly more than 0.025, so an exact limit would
    // refuse a rate of just 25 mV/s. Before the dialog this corrects the flags about to be shown;
    // afterwards it catches a flag or a rate that the user has changed.
    if (!(p.m_fScanRate <= 0.005001)) p.m_bAutoSensitivityScale = 0;
    if (!(p.m_fScanRate <= 0.025001)) p.m_bAuxiliarySignalRecording = 0;
}
// CA, i-t: auxiliary recording needs 10 ms sampling.
void TimeAux(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // 0.01f is stored slightly below 0.01, so an exact limit would refuse an interval of just 10
    // ms. An interval of NaN clears the flag too.
    if (!(p.m_fSampleInterval >= 0.009999)) p.m_bAuxiliarySignalRecording = 0;
}
// PSA: the stripping-current dialog (2433, 2460) shows the current as a magnitude.
void PsaBefore(const RecordDispatchCtx& c) {
    // The rule is skipped for the row's second class: that dialog has no stripping current, so a
    // negative m_fCathodicCurrent such as -1e-6 has to stay as stored.
    if (!c.second) SharedRecordRules::PsaBefore(c);
}
int PsaByModel(const RecordRef& rec) {
    const int model = static_cast<const P*>(rec.self)->m_iModel;
    return model == 2433 || model == 2460 ? 0 : 1;
}

// ---- moves -------------------------------------------------------------------------------

RecordMove ListSensitivity(const char* field = "m_iSensitivity") {
    // With list style 1 the index is translated through the decade list both ways: a stored 15
    // (1e-6) is shown as 5, and choosing 4 (1e-5) stores 12. With the default style 2 the same 15
    // is shown as 15.
    RecordMove m = Mv(field, "m_iSensitivity", T::IndexThroughShownList);
    m.list = DecadeList();
    // The string_view makes this a comparison of text, not of pointers. m_fSensitivityValue
    // belongs to m_iSensitivity and has to follow it; a move on m_iManualSensitivity must leave it
    // alone.
    if (field == std::string_view("m_iSensitivity")) m.alsoCopyTo = "m_fSensitivityValue";
    m.listWhen = "m_iSensitivityListStyle";
    m.listWhenValue = 1;
    return m;
}

struct Moves : Series24::SharedMoves {
    std::vector<RecordMove> cv, lsv, scv, tafel, ca, cc, it, imp, cp, psa, impt, dpa, tpa, ddpa, cpcr,
        ocpt, ssf, impe, step, istep;
};

struct Make : SeriesMoveNames {
    Moves operator()() const {
        Moves x;
        const RecordMove lsens = ListSensitivity();
        // This assigns the base part of x and leaves the lists declared in Moves to the lines
        // below. It takes lsens because the shared dialogs have to translate through this record's
        // decade list.
        static_cast<Series24::SharedMoves&>(x) = Series24::PulseAndAcMoves(*this, lsens);
        const RecordMove e2on = Mv("m_bElectrode2On", "m_bE2On");
        // CV, LSV, CA and i-t keep the second electrode's potential in m_fStepE[1]. DPA and DDPA
        // use the same entry for their first pulse potential, so a change in one dialog shows in
        // the others.
        const RecordMove e2pot = Mv("m_fStepE", "m_fE2Potential", T::Plain, 1);
        const RecordMove e2sens = Mv("m_iSensitivity2", "m_iE2Sensitivity");
        // The sweep-step and multi-step dialogs fill all six m_fStepE entries, which leaves none
        // free for the second electrode; there its potential comes from a field of its own.
        const RecordMove e2own = Mv("m_fElectrode2Potential", "m_fE2Potential");
        // clang-format off
        x.cv = {init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate), e2on, e2pot, e2sens, Mv("m_bAutoSensitivityScale", "m_bAutoSens"), aux, Mv("m_bScanCompleteCycles", "m_bScanCompleteCycles"), Mv("m_bHighResolutionADC", "m_bHighResolutionADC")};
        x.lsv = {init, fin, rate, si, quiet, sens, e2on, e2pot, e2sens, Mv("m_bAutoSensitivityScale", "m_bAutoSens"), aux, Mv("m_bHighResolutionADC", "m_bHighResolutionADC")};
        x.scv = {init, fin, incr, segs("m_iSweepSegments"), sampling, Mv("m_fStepPeriod", "m_fStepPeriod"), quiet, sens};
        x.tafel = {init, fin, segs("m_iSweepSegment"), Mv("m_fHoldTime", "m_fHoldTimeAtFinalE"), rate, quiet, Mv("m_bAutoSensitivityScale", "m_bAutoSens"), sens};
        x.ca = {init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate), e2on, e2pot, e2sens, aux};
        x.cc = {init, fin, segs("m_iNumberOfSteps"), si, width, quiet, sens};
        x.it = {init, si, run, quiet, sens, e2on, Mv("m_bI2On", "m_bI2On"), e2pot, scales, e2sens, aux};
        x.imp = Cat({{init, Mv("m_fHighFrequency", "m_fHighFrequency"), Mv("m_fLowFrequency", "m_fLowFrequency"), amp, quiet}, SharedRecordRules::Els("m_fBandCycles", "m_iCycles", 4, 0, T::Truncate, 1), Arr("m_iManualSensitivity", "m_iManualSensitivity", 9), {Mv("m_bFT", "m_bFT")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 4)});
        // The first two step times serve as the cathodic and anodic times. High and low E are
        // limits typed by the user, so the pipeline must not recompute them from the initial and
        // final potentials.
        x.cp = {Mv("m_fCathodicCurrent", "m_fCathodicCurrent"), Mv("m_fAnodicCurrent", "m_fAnodicCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), segs("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Mv("m_iCurrentSwitchingPriority", "m_iCurrentSwitchingPriority"), aux};
        x.psa = {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), [] { RecordMove s = Mv("m_fCathodicCurrent", "m_fStrippingCurrent"); s.onlyClass = 0; return s; }(), quiet};
        // The manual sensitivity takes the place of the main one but still goes through the decade
        // list under style 1. The impedance-potential list below moves the same field without that
        // translation.
        x.impt = {init, amp, freq, Mv("m_fBandCycles", "m_iCycles", T::Truncate), si, run, quiet, ListSensitivity("m_iManualSensitivity")};
        x.dpa = {Mv("m_fInitE", "m_fInitialE"), Mv("m_fStepE", "m_fCleaningE", T::Plain, 0), Mv("m_fStepE", "m_fPulseE1", T::Plain, 1), Mv("m_fStepE", "m_fPulseE2", T::Plain, 2), Mv("m_fStepTime", "m_fCleaningTime", T::Plain, 0), Mv("m_fStepTime", "m_fPulseT1", T::Plain, 1), Mv("m_fStepTime", "m_fPulseT2", T::Plain, 2), segs("m_iNumberOfCycles"), quiet, scales, sens, oc};
        x.tpa = Cat({Arr("m_fStepE", "m_fPotentialE", 3), Arr("m_fStepTime", "m_fDuration", 3), {incr, init, fin, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit")}});
        // Entries 0 to 2 of both step arrays have the same meaning as in the DPA list; entries 3
        // to 5 hold the second cleaning step and its two pulses.
        x.ddpa = {Mv("m_fStepE", "m_fCleaningE1", T::Plain, 0), Mv("m_fStepE", "m_fPulseE1", T::Plain, 1), Mv("m_fStepE", "m_fPulseE2", T::Plain, 2), Mv("m_fStepE", "m_fCleaningE2", T::Plain, 3), Mv("m_fStepE", "m_fPulseE3", T::Plain, 4), Mv("m_fStepE", "m_fPulseE4", T::Plain, 5), Mv("m_fStepTime", "m_fCleaningTime1", T::Plain, 0), Mv("m_fStepTime", "m_fPulseT1", T::Plain, 1), Mv("m_fStepTime", "m_fPulseT2", T::Plain, 2), Mv("m_fStepTime", "m_fCleaningTime2", T::Plain, 3), Mv("m_fStepTime", "m_fPulseT3", T::Plain, 4), Mv("m_fStepTime", "m_fPulseT4", T::Plain, 5), init, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning1"), Mv("m_bOpenCircuitDuringCleaning2", "m_bOpenCircuitDuringCleaning2")};
        x.cpcr = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x.ocpt = {run, si, Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")};
        x.ssf = Cat({Arr("m_fSweepInitE", "m_fSweepInitE", 6), Arr("m_fSweepFinalE", "m_fSweepFinalE", 6), Arr("m_fSweepScanRate", "m_fSweepScanRate", 6), Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, sens, e2on, e2own, e2sens}});
        x.impe = {init, fin, incr, amp, freq, Mv("m_fBandCycles", "m_iCycles", T::Truncate), quiet, Mv("m_iManualSensitivity", "m_iSensitivity")};
        x.step = Cat({Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), quiet, sens, e2on, e2own, e2sens}});
        // The six m_fStepE entries hold currents here, not potentials. A record switched over from
        // the multi-step technique brings its step potentials along as step currents until they
        // are edited.
        x.istep = Cat({Arr("m_fStepE", "m_fStepI", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // clang-format on
        return x;
    }
};

// clang-format off
const RecordPreset kListStyle[] = {{.member = "m_iSensitivityList", .field = "m_iSensitivityListStyle"}};
// clang-format on

std::vector<RecordDispatchRow> Rows() {
    const Moves& m = MovesOnce<Make>();
    // The preset tells a dialog which list to show, and the list sensitivity move translates the
    // index to match. A row needs both or neither; with just one, the position shown and the list
    // would disagree under style 1.
    const std::span<const RecordPreset> L = kListStyle;
    // clang-format off
    return {
        {.ids = {Id::Cv},    .classes = {"CCv24A"},              .moves = m.cv,    .before = SweepFlags, .after = SweepFlags, .beforeName = "SweepFlags", .afterName = "SweepFlags"},
        {.ids = {Id::Lsv},   .classes = {"CLsv24A"},             .moves = m.lsv,   .before = SweepFlags, .after = SweepFlags, .beforeName = "SweepFlags", .afterName = "SweepFlags"},
        {.ids = {Id::Staircase},   .classes = {"CScv23A"},             .moves = m.scv},
        {.ids = {Id::Tafel}, .classes = {"CTafel23A"},           .moves = m.tafel},
        {.ids = {Id::Ca},    .classes = {"CCa24A"},              .moves = m.ca,    .before = TimeAux,    .after = TimeAux,    .beforeName = "TimeAux",    .afterName = "TimeAux"},
        {.ids = {Id::Cc},    .classes = {"CCc24A"},              .moves = m.cc},
        {.ids = {Id::Dpv},   .classes = {"CDpv24"},              .presets = L, .moves = m.dpv},
        {.ids = {Id::Npv},   .classes = {"CNpv24"},              .presets = L, .moves = m.npv},
        {.ids = {Id::Swv},   .classes = {"CSwv24"},              .presets = L, .moves = m.swv},
        {.ids = {Id::Acv},   .classes = {"CAcv24"},              .presets = L, .moves = m.acv},
        {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv24"},            .presets = L, .moves = m.shacv},
        {.ids = {Id::AmperometricIt},    .classes = {"CIt24A"},              .moves = m.it,    .before = TimeAux,    .after = TimeAux,    .beforeName = "TimeAux",    .afterName = "TimeAux"},
        {.ids = {Id::Be},    .classes = {"CBe23"},               .moves = m.be},
        {.ids = {Id::Hmv},   .classes = {"CHmv24"},              .presets = L, .moves = m.hmv},
        {.ids = {Id::Impedance},   .classes = {"CImp23A"},             .moves = m.imp},
        {.ids = {Id::Cp},    .classes = {"CCp23a"},              .moves = m.cp},
        {.ids = {Id::Psa},   .classes = {"CPsa23", "CPsa24"},    .by = ClassBy::Model, .moves = m.psa, .before = PsaBefore, .pick = PsaByModel, .beforeName = "PsaBefore"},
        {.ids = {Id::ImpedanceTime},  .classes = {"CImpt24"},             .presets = L, .moves = m.impt},
        {.ids = {Id::Dpa},   .classes = {"CDpa23"},              .moves = m.dpa},
        {.ids = {Id::Tpa},   .classes = {"CTpa23"},              .moves = m.tpa},
        {.ids = {Id::Ddpa},  .classes = {"CDdpa23"},             .moves = m.ddpa},
        {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr23"},             .moves = m.cpcr},
        {.ids = {Id::Ocpt},  .classes = {"COcpt23a"},            .moves = m.ocpt},
        {.ids = {Id::SweepStep},   .classes = {"CSsf24A"},             .moves = m.ssf},
        {.ids = {Id::ImpedancePotential},  .classes = {"CImpE23"},             .moves = m.impe},
        {.ids = {Id::MultiStep},  .classes = {"CStep24A"},            .moves = m.step},
        {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs"},               .moves = m.istep},
    };
    // clang-format on
}

// ---- checks ------------------------------------------------------------------------------

constexpr TechniqueSet kSwapOnly = Techs({Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep});

// clang-format off
const std::vector<CheckStep> kPipeline = Series24::Pipeline({
    {.techs = Techs({Id::Cp}) | kSwapOnly,                    .rule = RecordSteps::SwapLimits},
    {.techs = Techs({Id::Cp}),                                .rule = SharedFieldChecks::CpIntervals<P>},
    {.techs = ~(Techs({Id::Cv, Id::Ca, Id::Cp}) | kSwapOnly), .rule = RecordSteps::WindowFromInitAndFinal},
}, {QEL_SERIES24_ELECTRODE2_STEPS}, Techs({Id::SecondHarmonicAcv}));
// clang-format on

}  // namespace

// The policy takes the addresses of the scales, so they have to be objects that outlive it, not
// temporaries. Index 34 on the first ladder and 28 on the second are past the end and read as
// 1e-6. Snapping goes from value to position: 0.015 becomes 0.02 at position 2, while 4e-13 lies
// below the list and changes nothing.
QEL_SERIES_POLICY(CParam24A, .rows = Once<Rows>(), .scale = &Series21::LadderScale(), .scale2 = &Once<SecondScale>())
QEL_SERIES_TWO_SNAPS(CParam24A, Series21::LadderScale(), false, m_fSensitivityValue, Once<SecondScale>(), m_fSensitivityValue2)

QEL_SERIES_RECORD_DEFINE(CParam24A, kPipeline, nullptr)
