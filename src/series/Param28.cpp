/*
 * Describes how a CParam28 record is edited, checked and snapped to its sensitivity scale. The
 * technique number picks a dispatch row, whose move list pairs record fields with dialog members
 * and slots rule steps between them. The check pipeline holds the corrections for windows,
 * intervals and times, limited to certain techniques where needed. Move lists and scale sit in
 * function statics, so other records can use them during static initialization without depending
 * on the order of source files.
 */
#include "series/Param28.h"

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SharedFieldChecks.h"
#include "series/SeriesRecordMoves.h"
#include "series/SeriesMoveTables.h"

namespace {

using P = CParam28;
using T = ParamConv;

namespace Id = TechniqueId;

// ---- around the dialogs ------------------------------------------------------------------

// More than about ten points per second makes automatic sensitivity useless; auxiliary
// recording needs a slow scan and at least 1 mV per point.
void CvRules(const RecordDispatchCtx& c) {
    // The limits are written as negated comparisons so that NaN, for example from 0 / 0, also
    // switches the option off. A scan at 0.05 V/s with 0.001 V per point gives 50 points per
    // second, so automatic sensitivity goes off; 0.01 V/s gives 10 and keeps it. The extra 0.001
    // in 10.001 absorbs float rounding.
    P& p = c.Self<P>();
    if (!(p.m_fScanRate / p.m_fSampleInterval <= 10.001)) p.m_bAutoSens = 0;
    if (!(p.m_fScanRate <= 0.025001)) p.m_bAuxRecord = 0;
    // Must follow the scan rate test, so that a fast scan, which loses auxiliary recording, keeps
    // its interval. 0.001f is slightly above the double 0.001, so the value written here passes
    // the same test next time.
    if (p.m_bAuxRecord && !(p.m_fSampleInterval >= 0.001)) p.m_fSampleInterval = 0.001f;
}
void AutoSensRule(const RecordDispatchCtx& c) {
    // LSV takes just the automatic sensitivity limit; its move list has no auxiliary recording
    // rule.
    P& p = c.Self<P>();
    if (!(p.m_fScanRate / p.m_fSampleInterval <= 10.001)) p.m_bAutoSens = 0;
}

// ---- dispatch ------------------------------------------------------------------------------

}  // namespace

// The lists are built on the first call and then shared. CParam28A uses many of them unchanged and
// extends copies of others, so an edit here can change both records. Moves refer to fields by
// name, which is why one list can serve different record classes.
const Series28Moves& Series28MoveLists() {
    // Deriving from SeriesMoveNames brings the short names used below, such as init, fin, rate and
    // quiet, into scope.
    struct Make : SeriesMoveNames {
        Series28Moves operator()() const {
            Series28Moves x;
            const RecordMove sens = Mv("m_iSensIndex", "m_iSensitivity");
            const RecordMove period = Mv("m_fPulsePeriod", "m_fPulsePeriod");
            const RecordMove autoSens = Mv("m_bAutoSens", "m_bAutoSens");
            // One segment count from the dialog goes to m_fSweepSegments and is copied to
            // m_fSegments, so the two agree after an edit. The record stores counts as floats,
            // hence the truncating conversion.
            const auto segs = [](const char* member) {
                return Also(Mv("m_fSweepSegments", member, T::Truncate), "m_fSegments");
            };
            const auto hi = [](const char* member) { return Mv("m_fHighE", member); };
            const auto lo = [](const char* member) { return Mv("m_fLowE", member); };
            // clang-format off
            x.cv = {init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fPolarity", "m_iInitialScanPolarity", T::Truncate), Step(CvRules, "CvRules", ParamDir::In), autoSens, Step(CvRules, "CvRules", ParamDir::Back), Mv("m_bCompleteCycles", "m_bScanCompleteCycles")};
            // Position matters: the In step runs before autoSens is handed to the dialog, so an
            // option the rule forbids is not shown as on. The Back step runs after autoSens, rate
            // and si have been read, so it judges the new values and overrides the user's tick.
            x.lsv = {init, fin, rate, si, quiet, sens, Step(AutoSensRule, "AutoSensRule", ParamDir::In), autoSens, Step(AutoSensRule, "AutoSensRule", ParamDir::Back), Mv("m_bOcpCenter", "m_bOcpCenter")};
            // Techniques without a pulse reuse its fields: the staircase step period, like the AC
            // sample period further down, is kept in m_fPulsePeriod.
            x.scv = {init, fin, incr, segs("m_iSweepSegments"), sampling, Mv("m_fPulsePeriod", "m_fStepPeriod"), quiet, sens};
            x.tafel = {init, fin, segs("m_iSweepSegment"), Mv("m_fPreelecTime", "m_fHoldTimeAtFinalE"), rate, quiet, autoSens, sens};
            x.ca = {init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fPolarity", "m_iInitialStepPolarity", T::Truncate)};
            x.cc = {init, fin, segs("m_iNumberOfSteps"), si, width, quiet, sens};
            x.dpv = {init, fin, incr, amp, width, sampling, period, quiet, sens};
            x.npv = {init, fin, incr, width, sampling, period, quiet, sens};
            x.swv = {init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), quiet, sens};
            x.acv = {init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), Mv("m_fPulsePeriod", "m_fSamplePeriod"), quiet, sens, autoSens};
            x.shacv = {init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), Mv("m_fPulsePeriod", "m_fSamplePeriod"), quiet, sens};
            x.it = {init, Mv("m_fRunTime", "m_fRunTime"), si, quiet, scales, sens};
            x.be = {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval"), Mv("m_fEndCurrentRatio", "m_fEndCurrentRatio"), Mv("m_fPreelecE", "m_fPreelectrolysisE"), Mv("m_fPreelecTime", "m_fPreelectrolysisTime")};
            // Entry 0 of m_fCurrent and m_fStepTime is the cathodic side and entry 1 the anodic
            // side; both arrays must keep that order.
            x.cp = {Mv("m_fCurrent", "m_fCathodicCurrent", T::Plain, 0), Mv("m_fCurrent", "m_fAnodicCurrent", T::Plain, 1), hi("m_fHighELimit"), lo("m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fPolarity", "m_iInitialPolarity", T::Truncate), segs("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Mv("m_iCpPriority", "m_iCurrentSwitchingPriority")};
            x.psa = {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), Mv("m_fCurrent", "m_fStrippingCurrent", T::Plain, 0), si, quiet};
            x.dpa = Cat({{Mv("m_fInitE", "m_fInitialE")}, DpaTables("m_fPotential"), {segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning")}});
            x.tpa = Cat({SharedRecordRules::Spread("m_fPotential", {"m_fE1", "m_fE2", "m_fE3"}), SharedRecordRules::Spread("m_fStepTime", {"m_fDuration1", "m_fDuration2", "m_fDuration3"}), {incr, init, fin, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuit", "m_bOpenCircuit")}});
            x.ddpa = Cat({DdpaTables("m_fPotential"), {init, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning1", T::Plain, 0), Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning2", T::Plain, 1)}});
            // For the current ramp, entries 0 and 1 of m_fCurrent are the initial and final
            // current instead, and m_fScanRate holds a current rate.
            x.cpcr = {Mv("m_fCurrent", "m_fInitialCurrent", T::Plain, 0), Mv("m_fCurrent", "m_fFinalCurrent", T::Plain, 1), hi("m_fHighELimit"), lo("m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
            x.dnpv = {init, fin, incr, amp, width, Mv("m_fPulseWidth2", "m_f2ndPulseWidth"), sampling, period, quiet, sens, Mv("m_bOpenCircuit", "m_bOpenCircuitAtInitialE")};
            x.ocpt = {Mv("m_fRunTime", "m_fRunTime"), si, hi("m_fHighELimit"), lo("m_fLowELimit")};
            // sens has to stay the last move: CParam28A copies this list and replaces its final
            // element with its own sensitivity move. m_fSampleInterval serves the sweeps here and
            // m_fRunTime holds the sampling interval of the steps.
            x.ssf = Cat({SweepTable(), Arr("m_fPotential", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, sens}});
            x.step = Cat({Arr("m_fPotential", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSegments", "m_iNumberOfCycles", T::Truncate), si, quiet, sens}});
            // The step currents are stored in m_fPotential, so what that array means depends on
            // the technique.
            x.istep = Cat({Arr("m_fPotential", "m_fStepI", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Mv("m_fSegments", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), hi("m_fHighELimit"), lo("m_fLowELimit")}});
            // clang-format on
            return x;
        }
    };
    static const Series28Moves m = Make()();
    return m;
}

namespace {

// The table is a function static that is filled once from the shared lists. Rows naming a class,
// such as CAcv23, state their dialog explicitly. The stripping current rule is attached as a
// before hook, outside the move list.
const std::vector<RecordDispatchRow>& Rows() {
    const Series28Moves& m = Series28MoveLists();
    // clang-format off
    static const std::vector<RecordDispatchRow> rows = NamedRows("28", {{Id::Cv, m.cv}, {Id::Lsv, m.lsv}, {Id::Staircase, m.scv}, {Id::Tafel, m.tafel}, {Id::Ca, m.ca}, {Id::Cc, m.cc},
                            {Id::Dpv, m.dpv}, {Id::Npv, m.npv}, {Id::Swv, m.swv}, {Id::Acv, m.acv, {}, "CAcv23"}, {Id::SecondHarmonicAcv, m.shacv, {}, "CShacv23"},
                            {Id::AmperometricIt, m.it, {}, nullptr, SharedFieldChecks::ItSecondInterval<P>, "ItSecondInterval"}, {Id::Be, m.be}, {Id::Cp, m.cp},
                            {.id = Id::Psa, .moves = m.psa, .before = SharedFieldChecks::StrippingCurrentMagnitude<P>, .beforeName = "StrippingCurrentMagnitude"},
                            {Id::Dpa, m.dpa}, {Id::Tpa, m.tpa}, {Id::Ddpa, m.ddpa}, {Id::CpCurrentRamp, m.cpcr}, {Id::Dnpv, m.dnpv}, {Id::Ocpt, m.ocpt},
                            {Id::SweepStep, m.ssf, {}, "CSsf"}, {Id::MultiStep, m.step, {}, "CMps28"}, {Id::MultiCurrentStep, m.istep, {}, "CCpcs"}});
    // clang-format on
    return rows;
}

using namespace SharedFieldChecks;

using namespace RecordSteps;
using namespace SeriesSteps;

// ACV and its second harmonic both get the frequency check here, while CParam28A limits that check
// to the second harmonic.
const std::vector<CheckStep> kPipeline = Pipeline<P>({
    .windows = {{.techs = Techs({Id::Cv, Id::Ca}), .rule = Window}},
    .cp = CpIntervals<P>,
    .sweep = {.techs = Techs({Id::Cv, Id::Lsv}), .rule = SweepInterval<P>},
    .runTime = Techs({Id::AmperometricIt}),
    .imp = ImpFrequencies<P>,
    .impt = ImptTimes<P>,
    .specialSteps = true,
    .tail = {{.techs = Techs({Id::Acv, Id::SecondHarmonicAcv}), .rule = AcvFrequency<P>}},
});

}  // namespace

// Both arrays have eleven entries and must stay aligned. Each threshold is five times the next
// lower value plus a small margin, so an exact multiple of five still snaps down. For example,
// 0.006 exceeds 0.005001 and becomes 1e-2, whereas 0.005 passes on to the next threshold,
// 5.001e-4, and becomes 1e-3.
const RecordScale& Series28Scale() {
    static const float kValues[] = {0.2f,  1e-2f, 1e-3f, 1e-4f,  1e-5f, 1e-6f,
                                    1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f};
    static const double kThresholds[] = {0.05001,   0.005001,  5.001e-4, 5.001e-5,
                                         5.001e-6,  5.001e-7,  5.001e-8, 5.001e-9,
                                         5.001e-10, 5.001e-11, 5.001e-12};
    static const RecordScale s = LiteralScale(kValues, kThresholds);
    return s;
}

QEL_SERIES_POLICY(CParam28, .rows = Rows(), .scale = &Series28Scale())

void CParam28::SnapSensitivity() {
    // Index and value are handed over together so that both follow the same scale entry.
    SnapToScale(Series28Scale(), m_iTechnique, false, m_iSensIndex, m_fSensitivity);
}

QEL_SERIES_RECORD_DEFINE(CParam28, kPipeline, nullptr)
