/*
 * Supplies the moves and rows shared by the records that open the series-23C dialogs, and the
 * dispatch, checks and sensitivity snapping of CParam21B. Rows() takes Rows23C() as its base and
 * overrides single techniques with its own moves and hooks. The before hooks clear switches that
 * the dialog must already show as off, and the after hooks apply limits again to what was entered.
 * The checks in kPipeline work on the record without a dialog, correcting intervals, hold times
 * and frequencies in place.
 */
#include "series/Param21B.h"

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SharedFieldChecks.h"
#include "series/SeriesRecordTexts.h"

namespace Series21 {

// Most of these dialogs name their members after the selected series' record: the
// sensitivity index, the segment count, the pulse period and a step table of potentials then
// times; CC, Tafel and the impedance-time dialogs are the selected series' own.
const Moves23C& CommonMoves23C() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const Moves23C m = [] {
        using T = ParamConv;
        const Moves& s = CommonMoves();
        const RecordMove init = Field("m_fInitE"), fin = Field("m_fFinalE");
        const RecordMove incr = Field("m_fIncrE"), amp = Field("m_fAmplitude");
        // The first name is the record's field and the second the dialog's member; where one name
        // is given, it serves both sides.
        const RecordMove sens = Field("m_iSensitivity", "m_iSensitivityIndex");
        const RecordMove quiet = Field("m_fQuietTime"), freq = Field("m_fFrequency");
        const RecordMove period = Field("m_fStepPeriod", "m_fPulsePeriod");
        const RecordMove width = Field("m_fPulseWidth"), sampling = Field("m_fSamplingWidth");
        const RecordMove bias = Field("m_iBiasDCCurrent", "m_iBiasDcCurrent");
        const RecordMove scales = Field("m_iScales", "m_iScalesDuringRun", T::ScalesIndex);
        const RecordMove segs = Segments("m_iSegments");
        const RecordMove oc = Field("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit");
        // Takes element 0 of the ten manual sensitivities. The impedance-time and
        // impedance-potential dialogs call it m_iSensitivity, so their lists leave out sens: the
        // record's own m_iSensitivity is not exchanged there.
        const RecordMove manual = Field("m_iManualSensitivity", "m_iSensitivity", T::Plain, 0);
        // Moves n elements into the dialog's single step table, starting at slot first. Potentials
        // start at slot 0 and times at slot 6 even when fewer steps are used: with n = 3 the
        // potentials fill slots 0 to 2, the times slots 6 to 8, and slots 3 to 5 are not touched.
        const auto table = [](const char* field, int n, int first) {
            return SharedRecordRules::Els(field, "m_fStepTable", n, first);
        };
        Moves23C x;
        // clang-format off
        x.scv = {init, fin, incr, sampling, period, segs, quiet, sens};
        x.tafel = Cat({s.tafel, {Field("m_bAutoSensitivityScale", "m_bAutoSens"), Field("m_iSensitivity")}});
        x.cc = s.cc;
        x.dpv = {init, fin, incr, amp, width, sampling, period, quiet, sens};
        x.npv = {init, fin, incr, width, sampling, period, quiet, sens};
        x.swv = {init, fin, incr, amp, freq, quiet, sens};
        // Rows23C() uses this list for plain ACV too, so a change here reaches both dialogs.
        x.shacv = {init, fin, incr, amp, freq, period, quiet, bias, sens, Field("m_bAutoSensitivityScale", "m_bAutoSens")};
        x.hmv = {init, fin, incr, Field("m_fRotationRate"), Field("m_fFrequency", "m_iFrequency", T::Truncate), amp, Field("m_fNumberOfCycles", "m_iCycles", T::Truncate), quiet, sens};
        // Only the first band's cycle count is exchanged, the same element that ImptInterval
        // multiplies by the period.
        x.impt = {init, amp, freq, Field("m_fBandCycles", "m_iCycles", T::Truncate, 0), Field("m_fSampleInterval"), Field("m_fRunTime"), quiet, manual, bias};
        x.dpa = Cat({{init}, table("m_fStepE", 3, 0), table("m_fStepTime", 3, 6), {segs, quiet, scales, sens, oc}});
        x.tpa = Cat({table("m_fStepE", 3, 0), table("m_fStepTime", 3, 6), {incr, init, fin, segs, quiet, scales, sens, oc}});
        x.ddpa = Cat({table("m_fStepE", 6, 0), table("m_fStepTime", 6, 6), {init, segs, quiet, scales, sens, oc, Field("m_bOpenCircuitDuringCleaning2", "m_bOpenCircuit2")}});
        x.dnpv = {init, fin, incr, amp, width, Field("m_f2ndPulseWidth", "m_fPulseWidth2"), sampling, period, quiet, sens, oc};
        x.impe = {init, fin, incr, amp, freq, Field("m_fBandCycles", "m_iCycles", T::Truncate, 0), quiet, manual, bias};
        x.step = s.step12;
        x.ipad = Cat({table("m_fStepE", 6, 0), table("m_fStepTime", 6, 6), {Field("m_fNumberOfCycles", "m_iCycles", T::Truncate), quiet, scales, sens}});
        x.ecn = {Field("m_fSampleInterval", "m_fDataInterval"), Field("m_fRunTime"), quiet, sens, Field("m_iPotentialGain", "m_iSensitivityIndex2"), Field("m_iMeasurementMode", "m_iEcnMode")};
        x.psa = {Field("m_fDepositionE"), Field("m_fDepositionTime"), fin, Field("m_fCathodicCurrent", "m_fCurrent1"), quiet, Field("m_fSampleInterval", "m_fDataInterval")};
        // Rows23C() pairs CCpcr23 with s.cpcr instead; this list is the one the CParam21B row for
        // CCpcr26C takes.
        x.cpcr = {Field("m_fCathodicCurrent", "m_fCurrent1"), Field("m_fAnodicCurrent", "m_fCurrent2"), Field("m_fScanRate"), Field("m_fHighE"), Field("m_fLowE"), Field("m_fSampleInterval", "m_fDataInterval")};
        // The dialog's interval is the record's second one, so the record's m_fSampleInterval is
        // left alone here. The four elements of m_iGain go to four separate dialog members.
        x.smpl = {init, Field("m_fSampleInterval2", "m_fSampleInterval"), freq, Field("m_fPhase"), Field("m_iNumberOfPoints", "m_iPointCount"), amp, sens, Field("m_iGain", "m_iGain0", T::Plain, 0), Field("m_iGain", "m_iGain1", T::Plain, 1), Field("m_iGain", "m_iGain2", T::Plain, 2), Field("m_iGain", "m_iGain3", T::Plain, 3), Field("m_iChannel"), Field("m_bInternalDummyCell"), Field("m_bSimulation")};
        // clang-format on
        return x;
    }();
    return m;
}

// A full table with one row and one dialog class per technique. It carries no hooks or presets; a
// record that needs them adds them as edits, as Rows() does below.
std::vector<RecordDispatchRow> Rows23C() {
    namespace Id = TechniqueId;
    using T = ParamConv;
    const Moves& s = CommonMoves();
    const Moves23C& m = CommonMoves23C();
    // clang-format off
    static const std::vector<RecordMove> cv = Cat({s.cvFinalHead, {s.autoSens, s.aux, Field("m_bEnableFinalE")}});
    static const std::vector<RecordMove> lsv = Cat({s.lsvHead, {s.autoSens, s.aux, Field("m_bOpenCircuitPotentialAsTheCenterPotential")}});
    static const std::vector<RecordMove> ca = Cat({s.caHead, {s.aux}});
    static const std::vector<RecordMove> it = Cat({s.itHead, {s.aux}});
    // The six m_fBandCycles land in the dialog's m_iCycles from slot 4 on, that is in slots 4 to
    // 9. The high bands have a dialog array of their own. All ten manual sensitivities are
    // exchanged here, not just the first.
    static const std::vector<RecordMove> imp = Cat({{s.init, Field("m_fHighFrequency"), Field("m_fLowFrequency"), s.amp, s.quiet}, SharedRecordRules::Els("m_fBandCycles", "m_iCycles", 6, 4, T::Truncate), SharedRecordRules::Els("m_fHighBandCycles", "m_iHighBandCycles", 4, 1, T::Truncate, 1), Arr("m_iManualSensitivity", "m_iManualSens", 10), {Field("m_bFT", "m_bFt")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 10), {s.bias}});
    static const std::vector<RecordMove> cp = Cat({s.cpHead, {s.aux}});
    return {
        {.ids = {Id::Cv},                 .classes = {"CCv23C"},    .moves = cv},
        {.ids = {Id::Lsv},                .classes = {"CLsv23C"},   .moves = lsv},
        {.ids = {Id::Staircase},          .classes = {"CScv23C"},   .moves = m.scv},
        {.ids = {Id::Tafel},              .classes = {"CTafel23C"}, .moves = m.tafel},
        {.ids = {Id::Ca},                 .classes = {"CCa23C"},    .moves = ca},
        {.ids = {Id::Cc},                 .classes = {"CCc23C"},    .moves = m.cc},
        {.ids = {Id::Dpv},                .classes = {"CDpv23C"},   .moves = m.dpv},
        {.ids = {Id::Npv},                .classes = {"CNpv23C"},   .moves = m.npv},
        {.ids = {Id::Swv},                .classes = {"CSwv23C"},   .moves = m.swv},
        {.ids = {Id::Acv},                .classes = {"CAcv23C"},   .moves = m.shacv},
        {.ids = {Id::SecondHarmonicAcv},  .classes = {"CShacv23C"}, .moves = m.shacv},
        {.ids = {Id::AmperometricIt},     .classes = {"CIt23C"},    .moves = it},
        {.ids = {Id::Be},                 .classes = {"CBe23"},     .moves = s.be},
        {.ids = {Id::Hmv},                .classes = {"CHmv23C"},   .moves = m.hmv},
        {.ids = {Id::Impedance},          .classes = {"CImp23C"},   .moves = imp},
        {.ids = {Id::Cp},                 .classes = {"CCp23B"},    .moves = cp},
        {.ids = {Id::Psa},                .classes = {"CPsa23B"},   .moves = m.psa},
        {.ids = {Id::ImpedanceTime},      .classes = {"CImpt23C"},  .moves = m.impt},
        {.ids = {Id::Dpa},                .classes = {"CDpa23C"},   .moves = m.dpa},
        {.ids = {Id::Tpa},                .classes = {"CTpa23C"},   .moves = m.tpa},
        {.ids = {Id::Ddpa},               .classes = {"CDdpa23C"},  .moves = m.ddpa},
        {.ids = {Id::CpCurrentRamp},      .classes = {"CCpcr23"},   .moves = s.cpcr},
        {.ids = {Id::Dnpv},               .classes = {"CDnpv23C"},  .moves = m.dnpv},
        {.ids = {Id::Ocpt},               .classes = {"COcpt23a"},  .moves = s.ocptInterval},
        {.ids = {Id::SweepStep},          .classes = {"CSsf"},      .moves = s.ssf},
        {.ids = {Id::ImpedancePotential}, .classes = {"CImpe23C"},  .moves = m.impe},
        {.ids = {Id::MultiStep},          .classes = {"CStep23C"},  .moves = m.step},
        {.ids = {Id::Qcm},                .classes = {"CQcm"},      .moves = s.qcm},
        {.ids = {Id::SpecialStep},        .classes = {"CSstep"},    .moves = s.sstep},
        {.ids = {Id::MultiCurrentStep},   .classes = {"CCpcs"},     .moves = s.istep12},
        {.ids = {Id::Ipad},               .classes = {"CIpad23C"},  .moves = m.ipad},
        {.ids = {Id::SquareWaveGenerator}, .classes = {"CSwg"},     .moves = s.swg},
        {.ids = {Id::Noise},              .classes = {"CEcn23C"},   .moves = m.ecn},
        {.ids = {Id::Sampling},           .classes = {"CSmpl"},     .moves = m.smpl},
    };
    // clang-format on
}

}  // namespace Series21

namespace {

using P = CParam21B;
using T = ParamConv;
using Series21::Field;
using Series21::Polarity;
using Series21::Segments;
namespace Id = TechniqueId;

// The converter has no time for automatic sensitivity above ten points per second, nor for
// the auxiliary channel or the crystal balance on fast scans; QCM wins over the auxiliary
// channel. The thresholds differ by a hair between the rules, as the instrument has them.
void CvBefore(const RecordDispatchCtx& c) {
    // Rate over interval is the number of points per second: 0.3 V/s at 0.01 V gives 30, so
    // automatic sensitivity goes off. The negated form also clears the flag when the interval is
    // zero, whether the quotient is infinite or NaN.
    P& p = c.Self<P>();
    if (!(p.m_fScanRate / p.m_fSampleInterval <= 10.001)) p.m_bAutoSensitivityScale = 0;
    if (!(p.m_fScanRate <= 0.2500001)) p.m_bAuxiliarySignalRecording = 0;
    if (!(p.m_fScanRate <= 0.25001)) p.m_bQCMOn = 0;
}
// Stricter on QCM than CvBefore: at 0.250005 V/s QCM is still on when the dialog opens and goes
// off after it, together with the auxiliary channel. On slow scans the last line lets only one of
// the two stay.
void CvAfter(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fScanRate / p.m_fSampleInterval <= 10.001)) p.m_bAutoSensitivityScale = 0;
    if (!(p.m_fScanRate <= 0.2500001)) p.m_bAuxiliarySignalRecording = p.m_bQCMOn = 0;
    if (p.m_bQCMOn) p.m_bAuxiliarySignalRecording = 0;
}
void LsvBefore(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fScanRate / p.m_fSampleInterval <= 10.001)) p.m_bAutoSensitivityScale = 0;
    if (!(p.m_fScanRate <= 0.25001)) p.m_bAuxiliarySignalRecording = p.m_bQCMOn = 0;
}
// The two limits are swapped against CvBefore, so at 0.250005 V/s the auxiliary channel stays and
// QCM goes. Unlike CvAfter, nothing here sets one against the other: at 0.1 V/s both can remain
// on.
void LsvAfter(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fScanRate / p.m_fSampleInterval <= 10.001)) p.m_bAutoSensitivityScale = 0;
    if (!(p.m_fScanRate <= 0.25001)) p.m_bAuxiliarySignalRecording = 0;
    if (!(p.m_fScanRate <= 0.2500001)) p.m_bQCMOn = 0;
}
constexpr RecordHook Below5ms = Series21::Below5ms<P>;
constexpr RecordHook QcmBelow5ms = Series21::QcmBelow5ms<P>;
constexpr RecordHook CaAfter = Series21::Below5msQcmFirst<P>;
// Below5ms runs first and the second interval is set after it. The row's afterName spells out both
// steps in that order, so keep the text in line with the hook.
constexpr RecordHook ItAfter = Series21::ThenItSecondInterval<Below5ms>;
void CpBefore(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.00049999)) p.m_bAuxiliarySignalRecording = 0;
    if (!(p.m_fSampleInterval >= 0.0009999)) p.m_bQCMOn = 0;
}
// QCM needs about 5 ms here but only 1 ms in CpBefore. At 2 ms it is therefore still on in the
// dialog and goes off afterwards, while the auxiliary channel stays down to 0.5 ms.
void CpAfter(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.0004999)) p.m_bAuxiliarySignalRecording = 0;
    if (!(p.m_fSampleInterval >= 0.004999)) p.m_bQCMOn = 0;
    // For CP the auxiliary channel wins, the reverse of CvAfter: at 10 ms with both on, QCM is the
    // one cleared.
    if (p.m_bAuxiliarySignalRecording) p.m_bQCMOn = 0;
}
// The sweep-step auxiliary channel needs slow sweeps and at least 5 ms per step point.
void SsfAux(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    bool fast = p.m_fRunTime < 0.004999;
    // One rate above the limit is enough, and the whole array is looked at whatever number of
    // sweeps is in use. The limits sit slightly beyond 0.2 and 5 ms so that float rounding of
    // those exact settings does not turn the channel off.
    for (float r : p.m_fSweepScanRate) fast = fast || r > 0.2001;
    if (fast) p.m_bAuxiliarySignalRecording = 0;
}

std::vector<RecordDispatchRow> Rows() {
    const Series21::Moves& s = Series21::CommonMoves();
    // Used by the CC edit alone, which names no class, moves or hooks of its own.
    static const RecordPreset kListStyle3[] = {{"m_iSensitivityList", 3}};
    // clang-format off
    static const std::vector<RecordMove> cv = Cat({s.cvFinalHead, {s.autoSens, Field("m_bEnableFinalE"), s.aux, Field("m_bQCMOn")}});
    static const std::vector<RecordMove> lsv = Cat({s.lsvHead, {s.autoSens, s.aux, s.qcmOn, Field("m_bOpenCircuitPotentialAsTheCenterPotential")}});
    static const std::vector<RecordMove> ca = Cat({s.caHead, {s.aux, Field("m_bQCMOn")}});
    static const std::vector<RecordMove> acv = Cat({s.acv, {s.bias, s.qcmOn}});
    static const std::vector<RecordMove> it = Cat({s.itHead, {s.aux, s.qcmOn}});
    static const std::vector<RecordMove> be = {Field("m_fInitE", "m_fElectrolysisE"), Field("m_fSampleInterval", "m_fDataStorageInterval"), Field("m_fEndCurrentRatio"), s.run, Field("m_fPreelectrolysisE"), Field("m_fHoldTime", "m_fPreelectrolysisTime"), s.sens, s.autoSens};
    // The first four step times are spread over named dialog members: element 0 is the cathodic
    // time, 1 the anodic time, 2 the hold at high E and 3 the hold at low E. CpAuxHolds relies on
    // this order.
    static const std::vector<RecordMove> cp = Cat({{Field("m_fCathodicCurrent"), Field("m_fAnodicCurrent"), s.hi, s.lo}, SharedRecordRules::Spread("m_fStepTime", {"m_fCathodicTime", "m_fAnodicTime", "m_fHighEHoldTime", "m_fLowEHoldTime"}), {Polarity("m_iInitialPolarity"), Segments("m_iNumberOfSegments"), Field("m_fSampleInterval", "m_fDataStorageIntvl"), Field("m_iCurrentSwitchingPriority"), s.aux, s.qcmOn}});
    static const std::vector<RecordMove> ocpt = Cat({s.ocptInterval, {s.qcmOn}});
    static const std::vector<RecordMove> ssf = Cat({s.ssf, {Field("m_bAuxiliarySignalRecording", "m_bAuxRecording")}});
    const RowEdit edits[] = {
        {.id = Id::Cv,               .cls = "CCv21B",   .moves = cv,   .before = CvBefore,    .after = CvAfter,     .beforeName = "CvBefore",    .afterName = "CvAfter"},
        {.id = Id::Lsv,              .cls = "CLsv21B",  .moves = lsv,  .before = LsvBefore,   .after = LsvAfter,    .beforeName = "LsvBefore",   .afterName = "LsvAfter"},
        {.id = Id::Ca,               .cls = "CCa21B",   .moves = ca,   .before = Below5ms,    .after = CaAfter,     .beforeName = "Below5ms",    .afterName = "CaAfter"},
        {.id = Id::Cc,               .presets = kListStyle3},
        {.id = Id::Acv,              .cls = "CAcv21B",  .moves = acv},
        {.id = Id::AmperometricIt,   .cls = "CIt21B",   .moves = it,   .before = Below5ms,    .after = ItAfter,     .beforeName = "Below5ms",    .afterName = "Below5ms, ItSecondInterval"},
        {.id = Id::Be,               .cls = "CBe23C",   .moves = be},
        {.id = Id::Cp,               .cls = "CCp21B",   .moves = cp,   .before = CpBefore,    .after = CpAfter,     .beforeName = "CpBefore",    .afterName = "CpAfter"},
        {.id = Id::Psa,              .before = SharedRecordRules::PsaBefore, .beforeName = "PsaBefore"},
        {.id = Id::CpCurrentRamp,    .cls = "CCpcr26C", .moves = Series21::CommonMoves23C().cpcr},
        {.id = Id::Ocpt,             .cls = "COcpt21b", .moves = ocpt, .before = QcmBelow5ms, .after = QcmBelow5ms, .beforeName = "QcmBelow5ms", .afterName = "QcmBelow5ms"},
        {.id = Id::SweepStep,        .moves = ssf,      .before = SsfAux, .after = SsfAux, .beforeName = "SsfAux", .afterName = "SsfAux"},
        {.id = Id::Qcm,              .after = Series21::QcmOn, .afterName = "QcmOn"},
        {.id = Id::MultiCurrentStep, .cls = "CCpcs26C"},
    };
    // clang-format on
    return DerivedRows(Series21::Rows23C(), edits, {Id::SpecialStep, Id::SquareWaveGenerator});
}

// ---- checks ----------------------------------------------------------------------------

// CP: potential holds cannot be recorded with the auxiliary channel.
void CpAuxHolds(const CheckContext& c) {
    // Elements 2 and 3 are the high and low potential hold times, as the cp moves in Rows() assign
    // them; the cathodic and anodic times in 0 and 1 are kept.
    P& p = c.Self<P>();
    if (p.m_bAuxiliarySignalRecording) p.m_fStepTime[2] = p.m_fStepTime[3] = 0;
}
// The sweep interval: QCM, the auxiliary channel and automatic sensitivity need 1 mV.
void SweepInterval(const CheckContext& c) {
    P& p = c.Self<P>();
    // One of the three switches is enough. With QCM on, 0.0005 V raises warning 24 and becomes
    // 0.001 V. The float 0.001f lies a hair above the double 0.001, so a second pass does not warn
    // again. The ladder check comes last and therefore sees the raised interval.
    if ((p.m_bAutoSensitivityScale || p.m_bAuxiliarySignalRecording || p.m_bQCMOn) &&
        p.m_fSampleInterval < 0.001) {
        c.Warn(24);
        p.m_fSampleInterval = 0.001f;
    }
    RecordRules::SweepIntervalLadderChecks(c.rec, c.warn);
}
// IMP: the band limits are only put in order.
void ImpOrder(const CheckContext& c) {
    P& p = c.Self<P>();
    if (p.m_fHighFrequency < p.m_fLowFrequency) std::swap(p.m_fHighFrequency, p.m_fLowFrequency);
    // Runs after the swap, so only equal limits reach it: 100 and 100 Hz become 1000 and 100 Hz,
    // which leaves a decade to sweep.
    if (p.m_fHighFrequency == p.m_fLowFrequency) p.m_fHighFrequency = 10 * p.m_fLowFrequency;
}
// IMPT: at least 2 s, or the measuring cycles at a low frequency, in whole seconds.
void ImptInterval(const CheckContext& c) {
    P& p = c.Self<P>();
    float& si = p.m_fSampleInterval;
    // Above about 10 Hz the floor is a flat 2 s. At or below it, the floor is the time the first
    // band's cycles take: 10 cycles at 0.1 Hz need 100 s. Usable() is asked before the division,
    // and a frequency it rejects leaves the interval to the rounding alone.
    if (!(p.m_fFrequency <= 10.01)) {
        si = std::max(si, 2.0f);
    } else if (RecordRules::Usable(p.m_fFrequency)) {
        si = std::max(si, float(1.0 / p.m_fFrequency * p.m_fBandCycles[0]));
    }
    // Adding 0.4 before cutting off the fraction rounds up only from about six tenths: 2.5 s gives
    // 2.9 and ends as 2 s, 2.7 s gives 3.1 and ends as 3 s.
    si = float(std::trunc(double(si) + 0.4));
}
void StepPoints(const CheckContext& c) {
    P& p = c.Self<P>();
    SharedFieldChecks::StepBudgetWithBox(p.m_fSampleInterval, p.m_fStepTime, p.m_fSweepFinalE,
                                     p.m_fNumberOfCycles);
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series21;

// clang-format off
const std::vector<CheckStep> kPipeline = Pipeline({
    {.techs = Techs({Id::Cv}), .rule = CvFinalEWindow},
    {.techs = Techs({Id::Ca}), .rule = CaWindow},
}, {
    {.techs = Techs({Id::Cp}),                     .rule = CpAuxHolds},
    {.techs = Techs({Id::Cv, Id::Lsv}),            .rule = SweepInterval},
    {.techs = Techs({Id::AmperometricIt, Id::Ocpt}), .rule = SharedCheckSteps::RunTimeAndInterval},
    SstepTimes(),
    {.techs = Techs({Id::Impedance}),              .rule = ImpOrder},
    {.techs = Techs({Id::ImpedanceTime}),          .rule = ImptInterval},
    {.techs = Techs({Id::MultiStep}),              .rule = StepPoints},
});
// clang-format on

}  // namespace

QEL_SERIES_POLICY(CParam21B, .rows = Once<Rows>(), .scale = &SecondChannelScale())

void CParam21B::SnapSensitivity() {
    // Has to use the same scale as the policy above, or index and value would drift apart. This
    // scale goes in decades and rounds up: 0.03 becomes 0.1 at index 0, while 0.0100095 is close
    // enough to become 0.01 at index 1.
    SnapToScale(SecondChannelScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

// The codes passed to c.Warn, such as 24 in SweepInterval, are looked up in this table, so a new
// code needs its text there.
QEL_SERIES_WARNINGS(CParam21B, SeriesText::kWarnings21B)

QEL_SERIES_RECORD_DEFINE(CParam21B, kPipeline, WarnOf<P>)
