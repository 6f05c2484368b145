/*
 * Builds the CParam24B dialog rows from those of CParam24C, replacing what differs and dropping
 * the noise measurement. CV and LSV carry their flag rules as steps inside the move lists, so
 * position matters: a step towards the dialog stands before the flags it corrects, a step back
 * after them. CA, i-t, CP and PSA use rules on the row instead. The first channel's scale has
 * extra charge entries, while the second channel uses the plain ladder. The checks are the 23C
 * pipeline with the series-24 rules on the second electrode added.
 */
#include "series/Param24B.h"

#include <cmath>

#include "techniques/ParamDialog.h"
#include "catalogue/TechniqueId.h"
#include "series/Param21.h"
#include "series/Param23C.h"
#include "series/Param24.h"
#include "series/Param24C.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam24B;
using T = ParamConv;

namespace Id = TechniqueId;

// 0.1 ... 1e-12 A/V in 1-2-5 steps; chronocoulometry adds entries 15 to 24 again as C/V.
RecordScale WithChargeEntries(RecordScale s) {
    // The values have to be copied out before s is moved from. The end iterator is exclusive, so
    // this takes ten values, from 1e-6 at 15 to 1e-9 at 24, and the scale must have at least 25
    // entries.
    const std::vector<float> charge(s.values.begin() + 15, s.values.begin() + 25);
    return WithCharge(std::move(s), Id::Cc, charge);
}
RecordScale FirstScale() {
    // The parameter is taken by value, so a copy of the ladder is extended. The ladder itself also
    // serves the second channel and has to stay without charge entries.
    return WithChargeEntries(Series21::LadderScale());
}

// ---- rules around the dialogs ----------------------------------------------------------

// Before the flags are shown: more than five points per second keeps automatic sensitivity
// off; auxiliary recording up to 0.5 V/s (CV) or 25 mV/s (LSV).
constexpr Series23C::SweepLimits kCvIn = {5.001, 0.500001}, kLsvIn = {5.001, 0.025001};
// After OK the user may keep automatic sensitivity up to ten points per second.
constexpr Series23C::SweepLimits kBack = {10.001, 0.500001};
// The high-resolution converter keeps up to 0.5 V/s, and to 0.32 V/s with electrode 2 on in
// any mode the dialog returned.
void HighResolutionBack(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // In the move lists this step follows the move of m_bHighResolutionADC, so it corrects the
    // flag just taken from the dialog. A rate of NaN clears it as well.
    if (!(p.m_fScanRate <= 0.500001)) p.m_bHighResolutionADC = 0;
    bool e2 = false;
    for (const char* m : {"m_bE2ConstantE", "m_bE2Scan", "m_bE2DiffScan"}) {
        // The modes are read from the dialog because the electrode 2 moves stand after this step
        // in both lists, so the record may still hold the earlier choice. A missing dialog or
        // member counts as off.
        const int* f = c.dialog ? c.dialog->IntMember(m) : nullptr;
        e2 = e2 || (f && *f);
    }
    // At 0.4 V/s, for example, the converter stays available with all three modes off and is
    // switched off as soon as one of them is on.
    if (e2 && !(p.m_fScanRate <= 0.3200001)) p.m_bHighResolutionADC = 0;
}
// i-t: the high-resolution converter needs 2 ms sampling, 3.125 ms with the second current.
void ItAfter(const RecordDispatchCtx& c) {
    SharedRecordRules::AuxAtLeast5ms(c);
    P& p = c.Self<P>();
    // At 2.5 ms the converter may stay on with one current but goes off when m_bI2On is set. The
    // rule has to run after the dialog, once the record holds the new interval and the new
    // m_bI2On.
    if (!(p.m_fSampleInterval >= 0.001999) || (p.m_bI2On && !(p.m_fSampleInterval >= 0.003125)))
        p.m_bHighResolutionADC = 0;
}

// ---- moves -------------------------------------------------------------------------------

// The moves where this record's dialogs differ from the 24C record's.
struct Moves {
    // A technique without a list here keeps the 24C record's moves even when its dialog class is
    // replaced, so that class must have the members those moves name.
    std::vector<RecordMove> cv, lsv, ca, it, be, imp, impt, tpa, ssf, impe;
};

struct Make : SeriesMoveNames {
    Moves operator()() const {
        Moves x;
        const RecordMove highRes = Mv("m_bHighResolutionADC", "m_bHighResolutionADC");
        const std::vector<RecordMove> e2Mode = Series24C::Electrode2Modes();
        // The limits on the way back are wider than on the way in. At eight points per second
        // automatic sensitivity is shown as off, and the user's choice to turn it on survives OK,
        // but the next opening clears it again. LSV does the same with auxiliary recording between
        // 25 mV/s and 0.5 V/s.
        const RecordMove flagsBack = Step(Series23C::SweepFlagsOf<P, kBack>, "SweepFlagsBack", ParamDir::Back);
        const RecordMove highResBack = Step(HighResolutionBack, "HighResolutionBack", ParamDir::Back);
        // clang-format off
        x.cv = Cat({{init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate), Step(Series23C::SweepFlagsOf<P, kCvIn>, "CvFlagsIn", ParamDir::In), autoSens, aux, flagsBack, highRes, Mv("m_bScanCompleteCycles", "m_bScanCompleteCycles"), highResBack}, e2Mode});
        x.lsv = Cat({{init, fin, rate, si, quiet, sens, Step(Series23C::SweepFlagsOf<P, kLsvIn>, "LsvFlagsIn", ParamDir::In), autoSens, aux, flagsBack, highRes, highResBack, Mv("m_bOpenCircuitPotentialAsTheCenterPotential", "m_bOpenCircuitPotentialAsTheCenterPotential")}, e2Mode});
        x.ca = Cat({{init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate), aux}, Series24C::Electrode2Step()});
        x.it = Cat({{init, run, Also(si, "m_fSampleInterval2"), quiet, scales, sens, aux, highRes}, Series24C::Electrode2Current()});
        // Electrolysis borrows general fields: the initial potential is its electrolysis
        // potential, and the hold time its preelectrolysis time. Values left by another technique
        // therefore appear here.
        x.be = {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval"), Mv("m_fEndCurrentRatio", "m_fEndCurrentRatio"), Mv("m_fPreelectrolysisE", "m_fPreelectrolysisE"), Mv("m_fHoldTime", "m_fPreelectrolysisTime")};
        // There is one more band than in the 24A dialog: five cycle counts and points-per-decade
        // entries instead of four, and ten manual sensitivities instead of nine. The counts must
        // not exceed the arrays on either side.
        x.imp = Cat({{init, Mv("m_fHighFrequency", "m_fHighFrequency"), Mv("m_fLowFrequency", "m_fLowFrequency"), amp, quiet, Mv("m_fMeasuringTime", "m_fMeasuringTime")}, SharedRecordRules::Els("m_fBandCycles", "m_iCycles", 5, 0, T::Truncate, 1), Arr("m_iManualSensitivity", "m_iManualSensitivity", 10), {Mv("m_bFT", "m_bFT")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 5), {bias}});
        x.impt = {init, amp, freq, Mv("m_fBandCycles", "m_iCycles", T::Truncate), si, run, quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
        x.tpa = Cat({Arr("m_fStepE", "m_fPotentialE", 3), Arr("m_fStepTime", "m_fDuration", 3), {incr, init, fin, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit")}});
        x.ssf = Cat({Arr("m_fSweepInitE", "m_fSweepInitE", 6), Arr("m_fSweepFinalE", "m_fSweepFinalE", 6), Arr("m_fSweepScanRate", "m_fSweepScanRate", 6), Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, sens}});
        x.impe = {init, fin, incr, amp, freq, Mv("m_fBandCycles", "m_iCycles", T::Truncate), quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
        // clang-format on
        return x;
    }
};

// The 24C record's rows with this record's dialogs, moves and rules; no noise measurement.
std::vector<RecordDispatchRow> Rows() {
    // Each edit is matched to a 24C row by technique and names just what changes. PSA and the
    // sweep-step row give no class and keep the inherited one; CP changes its class and rules but
    // not its moves.
    const Moves& m = MovesOnce<Make>();
    using SharedRecordRules::AuxAtLeast5ms;
    using SharedRecordRules::CpAuxAfter;
    using SharedRecordRules::CpAuxBefore;
    using SharedRecordRules::PsaBefore;
    // clang-format off
    const RowEdit edits[] = {
        {.id = Id::Cv,                 .cls = "CCv24B",    .moves = m.cv},
        {.id = Id::Lsv,                .cls = "CLsv24B",   .moves = m.lsv},
        {.id = Id::Staircase,          .cls = "CScv24B"},
        {.id = Id::Tafel,              .cls = "CTafel23A"},
        {.id = Id::Ca,                 .cls = "CCa24B",    .moves = m.ca,   .before = AuxAtLeast5ms, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .afterName = "AuxAtLeast5ms"},
        {.id = Id::Cc,                 .cls = "CCc23B"},
        {.id = Id::Dpv,                .cls = "CDpv24B"},
        {.id = Id::Npv,                .cls = "CNpv24B"},
        {.id = Id::Swv,                .cls = "CSwv24B"},
        {.id = Id::Acv,                .cls = "CAcv23B"},
        {.id = Id::SecondHarmonicAcv,  .cls = "CShacv23B"},
        {.id = Id::AmperometricIt,     .cls = "CIt24B",    .moves = m.it,   .before = AuxAtLeast5ms, .after = ItAfter, .beforeName = "AuxAtLeast5ms", .afterName = "ItAfter"},
        {.id = Id::Be,                 .cls = "CBe23",     .moves = m.be},
        {.id = Id::Hmv,                .cls = "CHmv23"},
        {.id = Id::Impedance,          .cls = "CImp23B",   .moves = m.imp},
        {.id = Id::Cp,                 .cls = "CCp23B",    .before = CpAuxBefore, .after = CpAuxAfter, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfter"},
        {.id = Id::Psa,                .before = PsaBefore, .beforeName = "PsaBefore"},
        {.id = Id::ImpedanceTime,      .cls = "CImpt23b",  .moves = m.impt},
        {.id = Id::Dpa,                .cls = "CDpa23"},
        {.id = Id::Tpa,                .cls = "CTpa23",    .moves = m.tpa},
        {.id = Id::Ddpa,               .cls = "CDdpa23"},
        {.id = Id::Dnpv,               .cls = "CDnpv23"},
        {.id = Id::SweepStep,          .moves = m.ssf},
        {.id = Id::ImpedancePotential, .cls = "CImpe23B",  .moves = m.impe},
        {.id = Id::MultiStep,          .cls = "CStep23B"},
        {.id = Id::Ipad,               .cls = "CIpad"},
    };
    // clang-format on
    return DerivedRows(CParam24C::Policy().rows, edits, {Id::Noise});
}

// ---- checks ------------------------------------------------------------------------------

void ImptInterval(const CheckContext& c) {
    // A pipeline rule receives nothing but the context, so this wrapper supplies the cycle count.
    // It passes the first band's entry, the field that the impedance-time dialog edits as
    // m_iCycles.
    SharedCheckSteps::ImptFiveSeconds(c, c.Self<P>().m_fBandCycles[0]);
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace SharedCheckSteps;

// clang-format off
const std::vector<CheckStep> kPipeline = Series23C::Pipeline({{.techs = Techs({Id::Cv, Id::Ca}), .rule = Window}}, {
    QEL_SERIES24_ELECTRODE2_STEPS,
}, {
    {.techs = Techs({Id::Cv, Id::Lsv}),   .rule = SweepLadder},
    {.techs = Techs({Id::ImpedanceTime}), .rule = ImptInterval},
});
// clang-format on

}  // namespace

// The policy and the snap below both use Once<FirstScale>, so a position and its value come from
// the same list, charge entries included. The second channel stays on the plain ladder, where
// those extra positions do not exist.
QEL_SERIES_POLICY(CParam24B, .rows = Once<Rows>(), .scale = &Once<FirstScale>(), .scale2 = &Series21::LadderScale())
QEL_SERIES_TWO_SNAPS(CParam24B, Once<FirstScale>(), true, m_fSensitivityValue, Series21::LadderScale(), m_fSensitivityValue2)

QEL_SERIES_RECORD_DEFINE(CParam24B, kPipeline, nullptr)
