/*
 * Sets up editing, checking and sensitivity snapping for CParam28A on top of the series-28 move
 * lists. Some techniques use a shared list as it stands, some a copy with moves appended, and the
 * rest a list of their own. Dispatch rows join these lists to dialog classes and presets, and the
 * pipeline then holds the checks. The sensitivity scale differs from the series-28 one, so an
 * index must be read against the scale of its own record.
 */
#include "series/Param28A.h"

#include "catalogue/TechniqueId.h"
#include "series/SharedFieldChecks.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam28A;
using T = ParamConv;

namespace Id = TechniqueId;

// ---- around the dialogs ------------------------------------------------------------------

void AutoSensAt10mV(const RecordDispatchCtx& c) {
    // The limit here is the scan rate alone, not points per second as in CParam28. The margin
    // keeps an entered 0.01 V/s valid, and NaN fails the test and switches the option off.
    P& p = c.Self<P>();
    if (!(p.m_fScanRate <= 0.010001)) p.m_bAutoSens = 0;
}
void SweepAfter(const RecordDispatchCtx& c) {
    // Both limits depend on the scan rate, so this runs as a Back step after rate, autoSens and
    // aux have been read from the dialog. At 0.1 V/s automatic sensitivity is lost but auxiliary
    // recording stays; at 0.3 V/s both go off.
    AutoSensAt10mV(c);
    P& p = c.Self<P>();
    if (!(p.m_fScanRate <= 0.25001)) p.m_bAuxRecord = 0;
}
// Auxiliary recording needs at least 5 ms per point.
void AuxNeeds5ms(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // The bound sits just below 5 ms because 0.005f is slightly less than 0.005; comparing with
    // 0.005 itself would reject an entry of exactly 5 ms.
    if (!(p.m_fSampleInterval >= 0.004999)) p.m_bAuxRecord = 0;
}

// The sweep-step dialog lists twelve values from 0.2 A/V: its index is read through that list.
const float kSsfList[] = {0.2f,  1e-2f, 1e-3f, 1e-4f,  1e-5f,  1e-6f,
                          1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f};
// Rows that name this preset give their dialog the value 1 for m_iSensitivityList, in addition to
// what their moves carry.
const RecordPreset kSelector1[] = {{"m_iSensitivityList", 1}};

// Takes the list by value, so the shared series-28 list stays untouched. Appended moves come after
// the base ones, which lets a trailing Back step see fields the base list has already read.
std::vector<RecordMove> Plus(std::vector<RecordMove> moves,
                             std::initializer_list<RecordMove> more) {
    moves.insert(moves.end(), more.begin(), more.end());
    return moves;
}

}  // namespace

// Calling Series28MoveLists() first guarantees that the shared lists exist before they are copied,
// whatever the initialization order of the two source files. The result is built once and returned
// by reference.
const Series28AMoves& Series28AMoveLists() {
    struct Make : SeriesMoveNames {
        Series28AMoves operator()() const {
            const Series28Moves& s = Series28MoveLists();
            Series28AMoves x;
            const RecordMove sens = Mv("m_iSensIndex", "m_iSensitivity");
            const RecordMove autoSens = Mv("m_bAutoSens", "m_bAutoSens");
            const RecordMove aux = Mv("m_bAuxRecord", "m_bAuxiliarySignalRecording");
            const RecordMove bias = Mv("m_iBiasCurrent", "m_iBiasDcCurrent");
            const RecordMove in10 = Step(AutoSensAt10mV, "AutoSensAt10mV", ParamDir::In);
            const RecordMove back = Step(SweepAfter, "SweepAfter", ParamDir::Back);
            const RecordMove auxIn = Step(AuxNeeds5ms, "AuxNeeds5ms", ParamDir::In);
            const RecordMove auxBack = Step(AuxNeeds5ms, "AuxNeeds5ms", ParamDir::Back);
            const auto segs = [](const char* member) {
                return Also(Mv("m_fSweepSegments", member, T::Truncate), "m_fSegments");
            };
            // A plain index move would store the wrong sensitivity: position 1 of the dialog's
            // list is 1e-2, but position 1 of Series28AScale() is 0.1. The index is therefore
            // converted through kSsfList, with m_fSensitivity as a second target.
            RecordMove ssfSens = Mv("m_iSensIndex", "m_iSensitivity", T::IndexThroughShownList);
            ssfSens.list = kSsfList;
            ssfSens.alsoCopyTo = "m_fSensitivity";
            // clang-format off
            x.cv = {init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fPolarity", "m_iInitialScanPolarity", T::Truncate), in10, autoSens, aux, back, Mv("m_bCompleteCycles", "m_bScanCompleteCycles")};
            x.lsv = {init, fin, rate, si, quiet, sens, in10, autoSens, aux, back, Mv("m_bOcpCenter", "m_bOcpCenter")};
            // auxIn clears a forbidden flag before aux shows it, and auxBack checks the flag again
            // once it is back. The interval itself is moved by the base list, so these three have
            // to follow it.
            x.ca = Plus(s.ca, {auxIn, aux, auxBack});
            x.acv = Plus(s.acv, {bias});
            // The series-28 second harmonic list has no automatic sensitivity move, unlike its ACV
            // list, so it is added here together with the bias.
            x.shacv = Plus(s.shacv, {autoSens, bias});
            x.it = Plus(s.it, {aux, auxBack});
            x.be = Plus(s.be, {sens, autoSens});
            x.hmv = {init, fin, incr, Mv("m_fRotationRate", "m_fRotationRate"), Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fSegments", "m_iNumberOfCycles", T::Truncate), quiet, sens};
            // The cycle counts for the four low-frequency decades occupy entries 3 to 6 of
            // m_fImpCycles. Entry 2 is the single count used by the impedance-time and
            // impedance-potential lists.
            x.imp = Cat({{init, Mv("m_fHighFreq", "m_fHighFrequency"), Mv("m_fLowFreq", "m_fLowFrequency"), amp, quiet}, {Mv("m_fImpCycles", "m_iCycles0_1", T::Truncate, 3), Mv("m_fImpCycles", "m_iCycles0_01", T::Truncate, 4), Mv("m_fImpCycles", "m_iCycles0_001", T::Truncate, 5), Mv("m_fImpCycles", "m_iCycles0_0001", T::Truncate, 6)}, Arr("m_iImpBandSens", "m_iManualSens", 9), {Mv("m_bImpFt", "m_bFt")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 4)});
            // The hold times go to entries 2 and 3 of m_fStepTime, behind the cathodic and anodic
            // times the base list keeps in 0 and 1.
            x.cp = Plus(s.cp, {Mv("m_fStepTime", "m_fHighEHoldTime", T::Plain, 2), Mv("m_fStepTime", "m_fLowEHoldTime", T::Plain, 3), auxIn, aux, auxBack});
            x.psa = {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), Mv("m_fCurrent", "m_fStrippingCurrent", T::Plain, 0), quiet};
            x.impt = {init, amp, Mv("m_fFrequency", "m_fFrequency"), Mv("m_fImpCycles", "m_iCycles", T::Truncate, 2), si, Mv("m_fRunTime", "m_fRunTime"), quiet, Mv("m_iImpBandSens", "m_iSensitivity")};
            x.impe = {init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), Mv("m_fImpCycles", "m_iCycles", T::Truncate, 2), quiet, Mv("m_iImpBandSens", "m_iSensitivity")};
            x.ssf = s.ssf;
            // Relies on the sensitivity move being last in the shared list. A move added behind it
            // there would be overwritten here, and the plain index move would remain.
            x.ssf.back() = ssfSens;
            // The record's step arrays hold six steps, so steps 7 to 12 borrow the sweep fields:
            // potentials go to m_fSweepInitE and times to m_fSweepFinalE. The four blocks of six
            // must stay first and in this order, because the loop below finds them by position.
            x.step = Cat({Arr("m_fPotential", "m_fStepE", 6), Arr("m_fSweepInitE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), Arr("m_fSweepFinalE", "m_fStepTime", 6), {init, Mv("m_fSegments", "m_iNumberOfCycles", T::Truncate), si, quiet, sens}});
            x.istep = Cat({Arr("m_fPotential", "m_fStepI", 6), Arr("m_fSweepInitE", "m_fStepI", 6), Arr("m_fStepTime", "m_fStepTime", 6), Arr("m_fSweepFinalE", "m_fStepTime", 6), {Mv("m_fSegments", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
            // clang-format on
            // Steps 7..12 sit in the second halves of the dialogs' twelve-entry arrays.
            for (std::vector<RecordMove>* v : {&x.step, &x.istep}) {
                // Moves 6 to 11 and 18 to 23 are the borrowed blocks. For k = 0, move 6 pairs
                // m_fSweepInitE[0] with dialog entry 6 instead of 0, and move 18 does the same for
                // m_fSweepFinalE[0] and the step time. Without this shift, steps 7 to 12 would use
                // the dialog entries of steps 1 to 6.
                for (int k = 0; k < 6; ++k) {
                    (*v)[size_t(6 + k)].memberElement = 6 + k;
                    (*v)[size_t(18 + k)].memberElement = 6 + k;
                }
            }
            return x;
        }
    };
    static const Series28AMoves m = Make()();
    return m;
}

namespace {

std::vector<RecordDispatchRow> Rows() {
    // Lists taken from s are those of CParam28 unchanged; lists taken from m are specific to this
    // record. Using s.cp in place of m.cp, for instance, would drop the hold times and auxiliary
    // recording.
    const Series28Moves& s = Series28MoveLists();
    const Series28AMoves& m = Series28AMoveLists();
    // clang-format off
    return {
        {.ids = {Id::Cv},    .classes = {"CCv28A"},    .moves = m.cv},
        {.ids = {Id::Lsv},   .classes = {"CLsv28A"},   .moves = m.lsv},
        {.ids = {Id::Staircase},   .classes = {"CScv23A"},   .presets = kSelector1, .moves = s.scv},
        {.ids = {Id::Tafel}, .classes = {"CTafel23A"}, .presets = kSelector1, .moves = s.tafel},
        {.ids = {Id::Ca},    .classes = {"CCa28A"},    .moves = m.ca},
        {.ids = {Id::Cc},    .classes = {"CCc23A"},    .presets = kSelector1, .moves = s.cc},
        {.ids = {Id::Dpv},   .classes = {"CDpv23"},    .presets = kSelector1, .moves = s.dpv},
        {.ids = {Id::Npv},   .classes = {"CNpv23"},    .presets = kSelector1, .moves = s.npv},
        {.ids = {Id::Swv},   .classes = {"CSwv23"},    .presets = kSelector1, .moves = s.swv},
        {.ids = {Id::Acv},   .classes = {"CAcv23B"},   .presets = kSelector1, .moves = m.acv},
        {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23B"}, .presets = kSelector1, .moves = m.shacv},
        {.ids = {Id::AmperometricIt},    .classes = {"CIt28A"},    .moves = m.it},
        {.ids = {Id::Be},    .classes = {"CBe28A"},    .moves = m.be},
        {.ids = {Id::Hmv},   .classes = {"CHmv23"},    .presets = kSelector1, .moves = m.hmv},
        {.ids = {Id::Impedance},   .classes = {"CImp23A"},   .moves = m.imp},
        {.ids = {Id::Cp},    .classes = {"CCp23C"},    .moves = m.cp},
        {.ids = {Id::Psa},   .classes = {"CPsa23"},    .moves = m.psa},
        {.ids = {Id::ImpedanceTime},  .classes = {"CImpt23"},   .moves = m.impt},
        {.ids = {Id::Dpa},   .classes = {"CDpa23"},    .presets = kSelector1, .moves = s.dpa},
        {.ids = {Id::Tpa},   .classes = {"CTpa23"},    .presets = kSelector1, .moves = s.tpa},
        {.ids = {Id::Ddpa},  .classes = {"CDdpa23"},   .presets = kSelector1, .moves = s.ddpa},
        {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr23"},   .moves = s.cpcr},
        {.ids = {Id::Dnpv},  .classes = {"CDnpv23"},   .presets = kSelector1, .moves = s.dnpv},
        {.ids = {Id::Ocpt},  .classes = {"COcpt23a"},  .moves = s.ocpt},
        {.ids = {Id::SweepStep},   .classes = {"CSsf"},      .presets = kSelector1, .moves = m.ssf},
        {.ids = {Id::ImpedancePotential},  .classes = {"CImpE23"},   .moves = m.impe},
        {.ids = {Id::MultiStep},  .classes = {"CStep23B"},  .presets = kSelector1, .moves = m.step},
        {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs"},     .moves = m.istep},
    };
    // clang-format on
}

// ---- checks ----------------------------------------------------------------------------

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace SharedFieldChecks;
constexpr Role SI = Role::SampleInterval;

// The CV and LSV interval is put on a 0.001 grid, and neverZero keeps a small positive interval
// from ending up as 0. The point budget applies to the multi-step technique alone.
const std::vector<CheckStep> kPipeline = Pipeline<P>({
    .windows = {{.techs = Techs({Id::Cv, Id::Ca}), .rule = Window}},
    .cp = CpIntervals<P>,
    .sweep = {.techs = Techs({Id::Cv, Id::Lsv}), .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true},
    .runTime = Techs({Id::AmperometricIt}),
    .imp = ImpFrequencies<P>,
    .impt = ImptTimes<P>,
    .specialSteps = false,
    .tail = {{.techs = Techs({Id::SecondHarmonicAcv}), .rule = AcvFrequency<P>},
             {.techs = Techs({Id::MultiStep}), .rule = StepPointBudget<P>}},
});

}  // namespace

const RecordScale& Series28AScale() {
    static const RecordScale s = [] {
        static const float kTop[] = {0.2f, 0.1f, 0.04f};
        static const double kTopThresholds[] = {0.1001, 0.05001, 0.03001};
        RecordScale top = LiteralScale(kTop, kTopThresholds);
        const RecordScale rest = OneTwoFiveScale(2, 31, SnapRule::LeadingDigit);
        // Values and thresholds are extended from the same source in the same order, since a
        // position must mean the same entry in both.
        top.values.insert(top.values.end(), rest.values.begin(), rest.values.end());
        top.thresholds.insert(top.thresholds.end(), rest.thresholds.begin(), rest.thresholds.end());
        return top;
    }();
    return s;
}

// Rows() returns a new vector on each call, so it is passed through Once; the CParam28 version
// keeps its own static instead.
QEL_SERIES_POLICY(CParam28A, .rows = Once<Rows>(), .scale = &Series28AScale())

void CParam28A::SnapSensitivity() {
    // Must use the scale named in the policy above, or the stored index and value would disagree
    // with what the rest of the record handling reads.
    SnapToScale(Series28AScale(), m_iTechnique, false, m_iSensIndex, m_fSensitivity);
}

QEL_SERIES_RECORD_DEFINE(CParam28A, kPipeline, nullptr)
