/*
 * Supplies the tables that drive CParam28B: which fields travel between the record and each
 * technique's dialog, which rules run around that trip, which checks correct the record, and which
 * sensitivity scale it snaps to. AllMoves builds the move lists that differ for this record, and
 * Rows joins them with lists borrowed from the two earlier series-28 records, giving each
 * technique its dialog class. The flag helpers run as steps inside a list, so their place among
 * the moves matters. The macros at the end bind rows, scale, warning texts and check pipeline to
 * the class.
 */
#include "series/Param28B.h"

#include "techniques/ParamDialog.h"
#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SharedFieldChecks.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecordMoves.h"
#include "series/SeriesMoveTables.h"

namespace {

using P = CParam28B;
using T = ParamConv;

namespace Id = TechniqueId;

// ---- around the dialogs ------------------------------------------------------------------

void SweepFlags(P& p, double auxBound) {
    // Auto sensitivity survives up to a rate-to-interval ratio of 10, with a small margin for
    // float error: 0.01 over 0.001 passes, 0.1 over 0.001 clears it. The negated test also clears
    // the flag when the ratio is NaN, as with 0 over 0.
    if (!(p.m_fScanRate / p.m_fSampleInterval <= 10.001)) p.m_bAutoSens = 0;
    if (p.m_fScanRate > auxBound) p.m_bAuxRecord = 0;
}
void CvFlags(const RecordDispatchCtx& c) {
    // The bound is tighter than the one for LSV: a rate of 0.250005 drops auxiliary recording here
    // but not there, while exactly 0.25 keeps it in both.
    SweepFlags(c.Self<P>(), 0.2500001);
}
void LsvFlags(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 0.25001);
}
void AuxBelow(P& p, double bound) {
    if (p.m_fSampleInterval < bound) p.m_bAuxRecord = 0;
}
void AuxNeeds5ms(const RecordDispatchCtx& c) {
    // The bound sits just under 5 ms because 0.005 stored as a float is slightly smaller than
    // 0.005 and would fail an exact comparison.
    AuxBelow(c.Self<P>(), 0.004999);
}
void CpAuxIn(const RecordDispatchCtx& c) {
    AuxBelow(c.Self<P>(), 0.00049999);
}
void CpAuxBack(const RecordDispatchCtx& c) {
    // Slightly looser than the bound in CpAuxIn: 0.00049995 clears the flag on the way in but not
    // on the way back. A plain 0.0005 passes both.
    AuxBelow(c.Self<P>(), 0.0004999);
}
// SSF: auxiliary recording only with slow sweeps and steps of at least 5 ms.
void SsfAux(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // Every element of the rate array is tested, so one fast rate is enough to clear the flag,
    // whichever sweep it belongs to.
    for (float r : p.m_fSweepScanRate) {
        if (r > 0.2001) p.m_bAuxRecord = 0;
    }
    // For this technique the 5 ms limit applies to m_fRunTime, not m_fSampleInterval. Written as a
    // negation, it also clears the flag for NaN.
    if (!(p.m_fRunTime >= 0.004999)) p.m_bAuxRecord = 0;
}
// The dialog's interval floor, before anything is read back.
void IntervalFloor(const RecordDispatchCtx& c) {
    // Works on the dialog's own member, so the moves that follow store the raised value. Without a
    // dialog, or when the dialog has no such member, nothing happens. An entry of 5e-7 gives
    // warning 26 and becomes 1e-6; the bound lies a little below 1e-6 so that 1e-6 itself passes.
    float* si = c.dialog ? c.dialog->FloatMember("m_fSampleInterval") : nullptr;
    if (si && !(*si >= 9.9999e-7)) {
        c.Self<P>().ShowWarning(26);
        *si = 1e-6f;
    }
}

const RecordPreset kSelector2[] = {{"m_iSensitivityList", 2}};
// The sweep-step dialog takes this list selector; the other rows that preset a selector use 2.
const RecordPreset kSelector1[] = {{"m_iSensitivityList", 1}};

// Takes the base list by value, so the shared list it was copied from stays unchanged. The extra
// moves go to the end and therefore follow the base moves.
std::vector<RecordMove> Plus(std::vector<RecordMove> moves,
                             std::initializer_list<RecordMove> more) {
    moves.insert(moves.end(), more.begin(), more.end());
    return moves;
}

// Holds the lists that differ from those of the earlier records; Rows takes the remaining ones
// straight from Series28Moves and Series28AMoves.
struct Moves {
    std::vector<RecordMove> cv, lsv, ca, it, be, imp, cp, psa, impt, impe, ssf, ipad, ecn, smpl;
};

// The lists are built on the first call and live until the program ends, so references to them
// stay valid. Make derives from SeriesMoveNames to use shared moves such as init, fin and quiet by
// their bare names.
const Moves& AllMoves() {
    struct Make : SeriesMoveNames {
        Moves operator()() const {
            const Series28Moves& s = Series28MoveLists();
            const Series28AMoves& a = Series28AMoveLists();
            Moves x;
            const RecordMove sens = Mv("m_iSensIndex", "m_iSensitivity");
            const RecordMove autoSens = Mv("m_bAutoSens", "m_bAutoSens");
            const RecordMove aux = Mv("m_bAuxRecord", "m_bAuxiliarySignalRecording");
            const RecordMove bias = Mv("m_iBiasCurrent", "m_iBiasDcCurrent");
            // The same rule runs on both sides of the flag's move. The In step comes before it, so
            // the dialog receives a flag already cleared; the Back step comes after it, so a flag
            // ticked in the dialog is checked again once it has reached the record.
            const RecordMove auxIn = Step(AuxNeeds5ms, "AuxNeeds5ms", ParamDir::In);
            const RecordMove auxBack = Step(AuxNeeds5ms, "AuxNeeds5ms", ParamDir::Back);
            // clang-format off
            x.cv = {init, Mv("m_fHighE", "m_fHighE"), Mv("m_fLowE", "m_fLowE"), fin, rate, Also(Mv("m_fSweepSegments", "m_iSweepSegments", T::Truncate), "m_fSegments"), si, quiet, sens, Mv("m_fPolarity", "m_iInitialScanPolarity", T::Truncate), Step(CvFlags, "CvFlags", ParamDir::In), autoSens, Mv("m_bFinalE", "m_bEnableFinalE"), aux, Step(CvFlags, "CvFlags", ParamDir::Back)};
            x.lsv = {init, fin, rate, si, quiet, sens, Step(LsvFlags, "LsvFlags", ParamDir::In), autoSens, aux, Step(LsvFlags, "LsvFlags", ParamDir::Back), Mv("m_bOcpCenter", "m_bOpenCircuitPotentialAsTheCenterPotential")};
            x.ca = Plus(s.ca, {auxIn, aux, auxBack});
            x.it = Plus(s.it, {auxIn, aux, auxBack});
            // Extends the list of the second record, not the first, by the run time.
            x.be = Plus(a.be, {run});
            x.imp = Cat({{init, Mv("m_fHighFreq", "m_fHighFrequency"), Mv("m_fLowFreq", "m_fLowFrequency"), amp, quiet}, SharedRecordRules::Els("m_fImpCycles", "m_iBandTime", 5, 0, T::Plain, 2), SharedRecordRules::Els("m_fImpCycles", "m_iBandCycles", 5, 5, T::Plain, 7), Arr("m_iImpBandSens", "m_iManualSens", 10), {Mv("m_bImpFt", "m_bFt")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 10), {bias}});
            // CP keeps its two hold times in m_fStepTime[2] and [3], the elements CpHoldTimes
            // clears when auxiliary recording is on.
            x.cp = Plus(s.cp, {Mv("m_fStepTime", "m_fHighEHoldTime", T::Plain, 2), Mv("m_fStepTime", "m_fLowEHoldTime", T::Plain, 3), Step(CpAuxIn, "CpAuxIn", ParamDir::In), aux, Step(CpAuxBack, "CpAuxBack", ParamDir::Back)});
            x.psa = {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), Mv("m_fCurrent", "m_fStrippingCurrent", T::Plain, 0), quiet, si};
            // The cycle count lives in m_fImpCycles[6], which ImptInterval divides by the
            // frequency. The same array serves the band times and band cycles of the impedance
            // technique.
            x.impt = {init, amp, freq, Mv("m_fImpCycles", "m_iCycles", T::Truncate, 6), si, run, quiet, Mv("m_iImpBandSens", "m_iSensitivity"), bias};
            x.impe = {init, fin, incr, amp, freq, Mv("m_fImpCycles", "m_iCycles", T::Truncate, 6), quiet, Mv("m_iImpBandSens", "m_iSensitivity"), bias};
            // This dialog calls its flag m_bAuxRecOn, so the shared aux move can't be used here.
            x.ssf = Plus(s.ssf, {Step(SsfAux, "SsfAux", ParamDir::In), Mv("m_bAuxRecord", "m_bAuxRecOn"), Step(SsfAux, "SsfAux", ParamDir::Back)});
            x.ipad = Cat({IpadTables("m_fPotential"), {Mv("m_fSegments", "m_iNoOfCycles", T::Truncate), quiet, scales, sens}});
            x.ecn = {si, run, quiet, sens, Mv("m_iEcnGain", "m_iPotentialGain"), Mv("m_iEcnMode", "m_iMeasurementMode")};
            // The dialog's m_fSampleInterval goes to m_fStepSampleInterval, leaving the record's
            // own m_fSampleInterval alone.
            x.smpl = Cat({{init, Mv("m_bDummyCell", "m_bInternalDummyCell"), Mv("m_bSimulation", "m_bSimulation"), Mv("m_fStepSampleInterval", "m_fSampleInterval"), Mv("m_fFrequency", "m_fSignalFrequency"), Mv("m_fPhase", "m_fPhase"), amp, Mv("m_iPoints", "m_iNumberOfPoints"), sens}, Arr("m_iGain", "m_iGain", 4), {Mv("m_iChannel", "m_iChannel")}});
            // clang-format on
            return x;
        }
    };
    static const Moves m = Make()();
    return m;
}

// The dialog class names must match the technique ids beside them, since each row pairs the two
// with a move list. IntervalFloor is attached to the CA and i-t rows, where it runs before the
// store.
std::vector<RecordDispatchRow> Rows() {
    const Series28Moves& s = Series28MoveLists();
    const Series28AMoves& a = Series28AMoveLists();
    const Moves& m = AllMoves();
    const auto& k2 = kSelector2;
    // clang-format off
    return {
        {.ids = {Id::Cv},    .classes = {"CCv2600C"},  .presets = k2, .moves = m.cv},
        {.ids = {Id::Lsv},   .classes = {"CLsv23C"},   .presets = k2, .moves = m.lsv},
        {.ids = {Id::Staircase},   .classes = {"CScv23C"},   .presets = k2, .moves = s.scv},
        {.ids = {Id::Tafel}, .classes = {"CTafel23C"}, .presets = k2, .moves = s.tafel},
        {.ids = {Id::Ca},    .classes = {"CCa23C"},    .presets = k2, .moves = m.ca, .beforeStore = IntervalFloor, .beforeStoreName = "IntervalFloor"},
        {.ids = {Id::Cc},    .classes = {"CCc23C"},    .presets = k2, .moves = s.cc},
        {.ids = {Id::Dpv},   .classes = {"CDpv23C"},   .presets = k2, .moves = s.dpv},
        {.ids = {Id::Npv},   .classes = {"CNpv23C"},   .presets = k2, .moves = s.npv},
        {.ids = {Id::Swv},   .classes = {"CSwv23C"},   .presets = k2, .moves = s.swv},
        {.ids = {Id::Acv},   .classes = {"CAcv23C"},   .presets = k2, .moves = a.acv},
        {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23C"}, .presets = k2, .moves = a.shacv},
        {.ids = {Id::AmperometricIt},    .classes = {"CIt23C"},    .presets = k2, .moves = m.it, .beforeStore = IntervalFloor, .after = SharedFieldChecks::ItSecondInterval<P>, .beforeStoreName = "IntervalFloor", .afterName = "ItSecondInterval"},
        {.ids = {Id::Be},    .classes = {"CBe23C"},    .presets = k2, .moves = m.be},
        {.ids = {Id::Hmv},   .classes = {"CHmv23C"},   .presets = k2, .moves = a.hmv},
        {.ids = {Id::Impedance},   .classes = {"CImp23C"},   .moves = m.imp},
        {.ids = {Id::Cp},    .classes = {"CCp23C"},    .moves = m.cp},
        {.ids = {Id::Psa},   .classes = {"CPsa23B"},   .moves = m.psa, .before = SharedFieldChecks::StrippingCurrentMagnitude<P>, .beforeName = "StrippingCurrentMagnitude"},
        {.ids = {Id::ImpedanceTime},  .classes = {"CImpt23C"},  .moves = m.impt},
        {.ids = {Id::Dpa},   .classes = {"CDpa23C"},   .presets = k2, .moves = s.dpa},
        {.ids = {Id::Tpa},   .classes = {"CTpa23C"},   .presets = k2, .moves = s.tpa},
        {.ids = {Id::Ddpa},  .classes = {"CDdpa23C"},  .presets = k2, .moves = s.ddpa},
        {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr26C"},  .moves = s.cpcr},
        {.ids = {Id::Dnpv},  .classes = {"CDnpv23C"},  .presets = k2, .moves = s.dnpv},
        {.ids = {Id::Ocpt},  .classes = {"COcpt23D"},  .moves = s.ocpt},
        {.ids = {Id::SweepStep},   .classes = {"CSsf"},      .presets = kSelector1, .moves = m.ssf},
        {.ids = {Id::ImpedancePotential},  .classes = {"CImpe23C"},  .moves = m.impe},
        {.ids = {Id::MultiStep},  .classes = {"CStep23C"},  .presets = k2, .moves = a.step},
        {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs26C"},  .moves = a.istep},
        {.ids = {Id::Ipad},  .classes = {"CIpad23C"},  .presets = k2, .moves = m.ipad},
        {.ids = {Id::Noise},   .classes = {"CEcn23C"},   .presets = k2, .moves = m.ecn},
        {.ids = {Id::Sampling},  .classes = {"CSmpl"},     .moves = m.smpl},
    };
    // clang-format on
}

// ---- checks ----------------------------------------------------------------------------

// CP with auxiliary recording has no hold times.
void CpHoldTimes(const CheckContext& c) {
    P& p = c.Self<P>();
    // Runs as a check, so hold times entered together with the flag are dropped as well.
    if (p.m_bAuxRecord) p.m_fStepTime[2] = p.m_fStepTime[3] = 0;
}

void SweepInterval(const CheckContext& c) {
    // The floor comes first, so the ladder judges the interval the floor has left.
    RecordRules::SweepIntervalFloor(c.rec, c.warn, true);
    RecordRules::SweepIntervalLadderChecks(c.rec, c.warn);
}

// Impedance: the limits in order and apart by a decade; no snapping onto decades here.
void ImpLimits(const CheckContext& c) {
    P& p = c.Self<P>();
    // After the swap only equal limits still need spreading: 100 and 100 become 1000 and 100,
    // while 100 and 150 stay as they are.
    if (p.m_fHighFreq < p.m_fLowFreq) std::swap(p.m_fHighFreq, p.m_fLowFreq);
    if (p.m_fHighFreq == p.m_fLowFreq) p.m_fHighFreq = 10 * p.m_fLowFreq;
}

// IMPT: the sample interval covers the cycles of slow frequencies, at least 2 s above 10 Hz.
void ImptInterval(const CheckContext& c) {
    P& p = c.Self<P>();
    float& si = p.m_fSampleInterval;
    // The margin keeps 10 Hz itself in the cycle-based branch. A NaN frequency fails the
    // comparison and takes the 2 s minimum.
    if (!(p.m_fFrequency <= 10.01)) {
        si = std::max(si, 2.0f);
    } else if (RecordRules::Usable(p.m_fFrequency)) {
        // Ten cycles at 4 Hz need 2.5 s; a longer interval already set is kept.
        si = std::max(si, p.m_fImpCycles[6] / p.m_fFrequency);
    }
    // Reduces the interval to whole seconds, rounding up only for large fractions: 2.5 becomes 2
    // and 2.7 becomes 3.
    si = float(std::trunc(double(si) + 0.4));
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace SharedFieldChecks;

// Each rule is limited to the techniques named beside it or to the slot it fills, so a new
// technique needs adding here as well as in Rows.
const std::vector<CheckStep> kPipeline = Pipeline<P>({
    .windows = {{.techs = Techs({Id::Cv}), .rule = CvFinalEWindow}, {.techs = Techs({Id::Ca}), .rule = CaWindow}},
    .cp = CpHoldTimes,
    .sweep = {.techs = Techs({Id::Cv, Id::Lsv}), .rule = SweepInterval},
    .runTime = Techs({Id::AmperometricIt, Id::Ocpt}),
    .imp = ImpLimits,
    .impt = ImptInterval,
    .specialSteps = true,
    .tail = {{.techs = Techs({Id::MultiStep}), .rule = StepPointBudget<P>}},
});

}  // namespace

const RecordScale& Series28BScale() {
    static const RecordScale s = [] {
        // Entry 0 of the decade list is overwritten with 0.2. From entry 1 on, entry i is 10 to
        // the power -(i+1), so index 4 means 1e-5 and index 11 means 1e-12.
        RecordScale d = DecadeScale(1, 12, SnapRule::LeadingDigit);
        d.values[0] = 0.2f;
        return d;
    }();
    return s;
}

QEL_SERIES_POLICY(CParam28B, .rows = Once<Rows>(), .scale = &Series28BScale())
QEL_SERIES_WARNINGS(CParam28B, SeriesText::kWarnings28B)

void CParam28B::SnapSensitivity() {
    // Index and value are passed together so that they change as a pair. A value of 0.005 gives
    // index 1 and 0.01, whereas 5e-14 lies too far below the scale and leaves both untouched.
    SnapToScale(Series28BScale(), m_iTechnique, false, m_iSensIndex, m_fSensitivity);
}

QEL_SERIES_RECORD_DEFINE(CParam28B, kPipeline, WarnOf<P>)
