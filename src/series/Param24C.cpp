/*
 * Supplies the tables that drive the record: which fields go to which dialog members by technique,
 * which rules run around the dialogs, and which checks the values pass. Make builds the move
 * lists, Rows lays them over the rows of the 23C record, and the macros at the end tie rows,
 * scales and pipeline to the class. A move list is ordered: a step marked In stands before the
 * flags it may clear, a step marked Back after the moves whose results it reads. Techniques share
 * fields such as m_fStepE and m_fCycles, so an edit in one dialog can show up in another.
 */
#include "series/Param24C.h"

#include <climits>

#include "techniques/ParamDialog.h"
#include "techniques/SensitivitySnap.h"
#include "techniques/TechniqueTexts.h"
#include "catalogue/TechniqueId.h"
#include "series/Param23C.h"
#include "series/Param24.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam24C;
using T = ParamConv;
using namespace SharedRecordRules;

namespace Id = TechniqueId;

// ---- rules around the dialogs ----------------------------------------------------------

// Before the flags are shown: more than five points per second keeps automatic sensitivity
// off; auxiliary recording up to 0.25 V/s.
constexpr Series23C::SweepLimits kCvIn = {5.001, 0.2500001}, kLsvIn = {5.001, 0.25001};
// After OK the user may keep automatic sensitivity up to ten points per second.
constexpr Series23C::SweepLimits kBack = {10.001, 0.2500001};
// The high-resolution converter keeps up to 0.32 V/s with electrode 2 on: the dialog's
// Constant E, or the record's Scan and Diff Scan as they were before the dialog.
void HighResolutionBack(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // Constant E is read from the dialog because the move that stores it in m_bElectrode2On stands
    // later in the sweep lists; the record still holds the old choice here. Without a dialog only
    // the two record flags count.
    const int* constant = c.dialog ? c.dialog->IntMember("m_bE2ConstantE") : nullptr;
    const bool e2 = (constant && *constant) || p.m_bElectrode2Scan || p.m_bElectrode2DiffScan;
    // The limit sits a hair above 0.32 so that a float 0.32 passes: 0.32 V/s keeps the converter,
    // 0.4 V/s loses it. The negated comparison also clears the flag for a rate that is not a
    // number.
    if (e2 && !(p.m_fScanRate <= 0.3200001)) p.m_bHighResolutionADC = 0;
}
// i-t: with the second current the high-resolution converter needs 3.125 ms sampling.
void ItAfter(const RecordDispatchCtx& c) {
    AuxAtLeast5ms(c);
    P& p = c.Self<P>();
    // The i-t moves store the dialog's interval in m_fSampleInterval2 as well, so this tests what
    // the user has just entered. With i2 on, 2 ms clears the flag and 5 ms leaves it; with i2 off
    // the interval does not matter here.
    if (p.m_bI2On && !(p.m_fSampleInterval2 >= 0.003125)) p.m_bHighResolutionADC = 0;
}

// ---- moves -------------------------------------------------------------------------------

// The moves where this record's dialogs differ from the 23C record's.
struct Moves {
    std::vector<RecordMove> cv, lsv, scv, ca, dpv, npv, swv, it, imp, cp, impt, impe, ipad, ecn;
};

// The short names used in the lists, such as fin, si, quiet and sens, are inherited from
// SeriesMoveNames.
struct Make : SeriesMoveNames {
    Moves operator()() const {
        Moves x;
        // The plain On and Scan form of the second electrode, for the staircase and pulse
        // techniques. Its potential is element 1 of m_fStepE, the same element that IPAD uses as
        // its second potential.
        const std::vector<RecordMove> e2 = {Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bElectrode2Scan", "m_bE2Scan"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
        const std::vector<RecordMove> e2Mode = Series24C::Electrode2Modes();
        // The limit after OK is looser than the one before opening. At 8 mV/s and 1 mV the ratio
        // is 8: above 5.001, so the box opens cleared, but below 10.001, so a tick the user sets
        // again is kept.
        const RecordMove flagsBack = Step(Series23C::SweepFlagsOf<P, kBack>, "SweepFlagsBack", ParamDir::Back);
        // Has to stay ahead of e2Mode in the CV and LSV lists, since it judges Scan and Diff Scan
        // by their values from before the dialog.
        const RecordMove highResBack = Step(HighResolutionBack, "HighResolutionBack", ParamDir::Back);
        // Covers only the way into the dialog; on the way out the same rule runs as the .after
        // entry of the CA row, and inside ItAfter for i-t.
        const RecordMove timeAux = Step(AuxAtLeast5ms, "AuxAtLeast5ms", ParamDir::In);
        // The dialog lists the bands in the opposite direction to the record: its entry 0 is
        // record element 9, and its entry 5 is record element 0.
        const std::vector<RecordMove> points = Series23C::PointsPerDecade();
        // clang-format off
        x.cv = Cat({{init, high, low, fin, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate), Step(Series23C::SweepFlagsOf<P, kCvIn>, "CvFlagsIn", ParamDir::In), autoSens, aux, flagsBack, Mv("m_bEnableFinalE", "m_bEnableFinalE"), highResBack}, e2Mode});
        // The rate and interval moves come first, so flagsBack works on the values the user
        // returned. The In step precedes autoSens and aux, otherwise the dialog would open with
        // flags the rule has yet to clear.
        x.lsv = Cat({{init, fin, rate, si, quiet, sens, Step(Series23C::SweepFlagsOf<P, kLsvIn>, "LsvFlagsIn", ParamDir::In), autoSens, aux, flagsBack, highResBack, Mv("m_bOpenCircuitPotentialAsTheCenterPotential", "m_bOpenCircuitPotentialAsTheCenterPotential")}, e2Mode});
        x.scv = Cat({{init, fin, incr, segs("m_iSweepSegments"), sampling, Mv("m_fStepPeriod", "m_fStepPeriod"), quiet, sens}, e2});
        x.ca = Cat({{init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate), timeAux, aux}, Series24C::Electrode2Step()});
        x.dpv = Cat({{init, fin, incr, amp, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens}, e2});
        x.npv = Cat({{init, fin, incr, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens}, e2});
        x.swv = Cat({{init, fin, incr, amp, freq, quiet, sens}, e2});
        // Also writes the one interval of the dialog to both interval fields; ItAfter depends on
        // the second being current.
        x.it = Cat({{init, run, Also(si, "m_fSampleInterval2"), quiet, scales, sens, timeAux, aux}, Series24C::Electrode2Current()});
        x.imp = Cat({{init, Mv("m_fHighFrequency", "m_fHighFrequency"), Mv("m_fLowFrequency", "m_fLowFrequency"), amp, quiet}, Els("m_fCycles", "m_iCycles", 10, 0, T::Truncate), Arr("m_iManualSensitivity", "m_iManualSensitivity", 10), {Mv("m_bFT", "m_bFT")}, points, {Mv("m_iBiasDCCurrent", "m_iBiasDcCurrentDuringRun")}});
        x.cp = {Mv("m_fCathodicCurrent", "m_fCathodicCurrent"), Mv("m_fAnodicCurrent", "m_fAnodicCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), segs("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Mv("m_iCurrentSwitchingPriority", "m_iCurrentSwitchingPriority"), aux};
        // IMPT and IMPE both keep their cycle count in m_fCycles[4], which is also the fifth of
        // the ten counts the IMP dialog edits. A change in one of the three dialogs is therefore
        // seen in the others.
        x.impt = {init, amp, freq, Mv("m_fCycles", "m_iCycles", T::Truncate, 4), si, run, quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
        x.impe = {init, fin, incr, amp, freq, Mv("m_fCycles", "m_iCycles", T::Truncate, 4), quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
        // Spread hands the elements of an array to separately named members in list order, so
        // reordering the names would swap potentials or times.
        x.ipad = Cat({Spread("m_fStepE", {"m_fStartE", "m_fPeakE", "m_fReturnE", "m_fHoldE", "m_fOxdE", "m_fRedE"}), Spread("m_fStepTime", {"m_fStartHoldTime", "m_fForwardScanTime", "m_fReverseScanTime", "m_fHoldTime", "m_fOxdTime", "m_fRedTime"}), {Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), quiet, sens}});
        // Noise has no second channel sensitivity to set; the dialog's potential gain is kept in
        // m_iSensitivity2, which the electrode 2 dialogs use as an index.
        x.ecn = {si, run, quiet, sens, Mv("m_iSensitivity2", "m_iPotentialGain"), Mv("m_iMeasurementMode", "m_iMeasurementMode")};
        // clang-format on
        return x;
    }
};

// The 23C record's rows with this record's dialogs, moves and rules; no sonication.
std::vector<RecordDispatchRow> Rows() {
    // Edits without .moves, those of PSA and SSF, only attach a rule. Edits without .cls name no
    // dialog class of this record.
    const Moves& m = MovesOnce<Make>();
    // clang-format off
    const RowEdit edits[] = {
        {.id = Id::Cv,                 .cls = "CCv24C",  .moves = m.cv},
        {.id = Id::Lsv,                .cls = "CLsv24C", .moves = m.lsv},
        {.id = Id::Staircase,          .cls = "CScv24C", .moves = m.scv},
        {.id = Id::Ca,                 .cls = "CCa24C",  .moves = m.ca,   .beforeStore = MinimumSampleInterval<P>, .after = AuxAtLeast5ms, .beforeStoreName = "MinimumSampleInterval", .afterName = "AuxAtLeast5ms"},
        {.id = Id::Dpv,                .cls = "CDpv24C", .moves = m.dpv},
        {.id = Id::Npv,                .cls = "CNpv24C", .moves = m.npv},
        {.id = Id::Swv,                .cls = "CSwv24C", .moves = m.swv},
        {.id = Id::AmperometricIt,     .cls = "CIt24C",  .moves = m.it,   .beforeStore = MinimumSampleInterval<P>, .after = ItAfter, .beforeStoreName = "MinimumSampleInterval", .afterName = "ItAfter"},
        {.id = Id::Impedance,          .moves = m.imp},
        {.id = Id::Cp,                 .moves = m.cp,   .before = CpAuxBefore, .after = CpAuxAfter, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfter"},
        {.id = Id::Psa,                .before = PsaBefore, .beforeName = "PsaBefore"},
        {.id = Id::ImpedanceTime,      .moves = m.impt},
        {.id = Id::SweepStep,          .after = SsfAux, .afterName = "SsfAux"},
        {.id = Id::ImpedancePotential, .moves = m.impe},
        {.id = Id::Ipad,               .moves = m.ipad},
        {.id = Id::Noise,              .moves = m.ecn},
    };
    // clang-format on
    return DerivedRows(CParam23C::Policy().rows, edits, {Id::CpSonic});
}

// ---- checks ------------------------------------------------------------------------------

void ImptInterval(const CheckContext& c) {
    // Reads the same element that the IMPT dialog edits, so the index here and in the move list
    // must change together.
    SharedCheckSteps::ImptFiveSeconds(c, c.Self<P>().m_fCycles[4]);
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace SharedCheckSteps;

// clang-format off
const std::vector<CheckStep> kPipeline = Series23C::Pipeline({
    {.techs = Techs({Id::Cv}), .rule = CvFinalEWindow},
    {.techs = Techs({Id::Ca}), .rule = CaWindow},
}, {
    QEL_SERIES24_ELECTRODE2_STEPS,
}, {
    {.techs = Techs({Id::Cv, Id::Lsv}),   .rule = SweepLadder},
    {.techs = Techs({Id::ImpedanceTime}), .rule = ImptInterval},
    {.techs = Techs({Id::MultiStep}),     .rule = Series23C::StepBudget, .warning = 20},
});
// clang-format on

}  // namespace

namespace Series24C {

// The record's On flag stands for Constant E in these dialogs, which is why HighResolutionBack
// asks the dialog for m_bE2ConstantE.
std::vector<RecordMove> Electrode2Modes() {
    return {Mv("m_bElectrode2On", "m_bE2ConstantE"), Mv("m_bElectrode2Scan", "m_bE2Scan"),
            Mv("m_bElectrode2DiffScan", "m_bE2DiffScan"),
            Mv("m_fStepE", "m_fE2Potential", ParamConv::Plain, 1),
            Mv("m_fDifferentialE", "m_fDifferentialE"), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
}
// CA keeps its Step box in m_bElectrode2Scan, so a choice made here carries over to the Scan box
// of the sweep dialogs. Diff Scan is left as it was.
std::vector<RecordMove> Electrode2Step() {
    return {Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bElectrode2Scan", "m_bE2Step"),
            Mv("m_fStepE", "m_fE2Potential", ParamConv::Plain, 1),
            Mv("m_iSensitivity2", "m_iE2Sensitivity")};
}
// The second current has its own flag; the Scan and Diff Scan flags are not touched by i-t.
std::vector<RecordMove> Electrode2Current() {
    return {Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bI2On", "m_bI2On"),
            Mv("m_fStepE", "m_fE2Potential", ParamConv::Plain, 1),
            Mv("m_iSensitivity2", "m_iE2Sensitivity")};
}

}  // namespace Series24C

// The rows are built through Once, and the scales are passed by address, so the functions that
// return them must refer to objects that outlive the policy.
QEL_SERIES_POLICY(CParam24C, .rows = Once<Rows>(), .scale = &SelectedSeriesScale(), .scale2 = &SecondChannelScale())
QEL_SERIES_TWO_SNAPS(CParam24C, SelectedSeriesScale(), true, m_fSensitivityValue, SelectedSeriesScale(), m_fSensitivityValue2)
QEL_SERIES_WARNINGS(CParam24C, SeriesText::kWarnings24C)

QEL_SERIES_RECORD_DEFINE(CParam24C, kPipeline, WarnOf<P>)
