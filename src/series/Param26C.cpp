#include "series/Param26C.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>

#include "app/Globals.h"
#include "techniques/Param26DRecord.h"
#include "techniques/RecordScales.h"
#include "techniques/SensitivitySnap.h"
#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordTexts.h"

// The C record of the 26 series opens the D record's dialogs for most ids, so its rows are the
// D record's rows with a few classes, move lists and rules replaced; moves of fields this
// record does not have (the tilt ratios, the imaging reverse-scan speed) fall away.

namespace {

using P = CParam26C;
using T = ParamConv;
using namespace SharedRecordRules;

namespace Id = TechniqueId;

// ---- rules around the dialogs ----------------------------------------------------------

// Sweeps: the auxiliary channel only keeps up to 0.25 V/s, and then needs 1 mV sampling.
void AuxForSweeps(const RecordRef& r) {
    P& p = *static_cast<P*>(r.self);
    if (!(p.m_fScanRate <= 0.2500001)) p.m_bAuxiliarySignalRecording = 0;
    if (p.m_bAuxiliarySignalRecording && !(p.m_fSampleInterval >= 0.001)) p.m_fSampleInterval = 0.001f;
}
// Loaded before the flags, so the dialog shows the interval as it came and the flags after.
void CvFlags(const RecordDispatchCtx& c) {
    ClearAutoSensAbove(c.rec, 10.001);
    AuxForSweeps(c.rec);
}
void LsvFlags(const RecordDispatchCtx& c) {
    ClearAutoSensAbove(c.rec, c.second ? 5.001 : 10.001);
    AuxForSweeps(c.rec);
}
void CvAfter(const RecordDispatchCtx& c) {
    CvFlags(c);
    if (c.second) SwapAtMost25(c.rec);
}
// The second LSV layout keeps the user's automatic-sensitivity choice.
void LsvAfter(const RecordDispatchCtx& c) {
    if (c.second) {
        AuxForSweeps(c.rec);
        SwapAtMost25(c.rec);
    } else {
        CvFlags(c);
    }
}
// CP: the radio's choice only holds when sampling is slower than 0.5 ms.
void CpAuxAfterRadio(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval > 0.0004999))
        p.m_bAuxiliarySignalRecording = p.m_bAuxCurrentRecording = 0;
}

// ---- moves -------------------------------------------------------------------------------

RecordMove Flags(RecordHook h, const char* name) {
    return Step(h, name, ParamDir::In);
}
// The second CV and LSV layouts: the mode radio kept as three flags.
std::vector<RecordMove> E2Mode() {
    return Second({Mv("m_bE2On", "m_bE2ConstantE"), Mv("m_bE2Scan", "m_bE2Scan"),
                   Mv("m_bE2DiffScan", "m_bE2DiffScan"),
                   Mv("m_fStepE", "m_fE2Potential", T::Plain, 1),
                   Mv("m_fDifferentialE", "m_fDifferentialE"),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity")});
}
const std::vector<RecordMove> kSwap = Second({Mv("m_bSwapElectrode1And2", "m_bSwapElectrode1And2")});

// Another row's moves without those to the `drop` members, with `extra` put in before the
// first move to member `before` (or at the end).
std::vector<RecordMove> Edited(std::span<const RecordMove> from,
                               std::initializer_list<const char*> drop, const char* before,
                               std::vector<RecordMove> extra) {
    std::vector<RecordMove> out;
    bool placed = false;
    for (const RecordMove& m : from) {
        bool dropped = false;
        for (const char* d : drop) dropped = dropped || std::strcmp(m.member, d) == 0;
        if (dropped) continue;
        if (!placed && before && std::strcmp(m.member, before) == 0) {
            out.insert(out.end(), extra.begin(), extra.end());
            placed = true;
        }
        out.push_back(m);
    }
    if (!placed) out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

const RecordDispatchRow* Row26D(int id) {
    return FindDispatchRow(CParam26D::Policy().rows, id);
}
std::span<const RecordMove> Moves26D(int id) {
    const RecordDispatchRow* r = Row26D(id);
    return r ? r->moves : std::span<const RecordMove>();
}

// The moves this record's rows replace; every other row keeps the D record's.
const std::map<int, std::vector<RecordMove>>& OwnMoves() {
    static const std::map<int, std::vector<RecordMove>> m = [] {
        std::map<int, std::vector<RecordMove>> x;
        // clang-format off
        x[Id::Cv] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fFinalE", "m_fScanRate"}), {Count("m_iSweepSegments")}, Same({"m_fSampleInterval", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate)}, E2Mode(), {Flags(CvFlags, "CvFlags")}, Same({"m_bAutoSens"}), kSwap, Same({"m_bEnableFinalE", "m_bAuxiliarySignalRecording"})});
        x[Id::Lsv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity"}), {Flags(LsvFlags, "LsvFlags")}, Same({"m_bAutoSens", "m_bAuxiliarySignalRecording", "m_bOpenCircuitPotentialAsTheCenterPotential"}), E2Mode(), kSwap});
        x[Id::Ca] = Edited(Moves26D(Id::Ca), {}, "m_bAuxiliarySignalRecording", {Flags(AuxAtLeast5ms, "AuxAtLeast5ms")});
        x[Id::AmperometricIt] = Edited(Moves26D(Id::AmperometricIt), {}, "m_bAuxiliarySignalRecording", {Flags(AuxAtLeast5ms, "AuxAtLeast5ms")});
        x[Id::SweepStep] = Edited(Moves26D(Id::SweepStep), {}, "m_bAuxRecOn", {Flags(SsfAux, "SsfAux")});
        x[Id::Impedance] = Cat({{Mv("m_iImpedanceMode", "m_iMeasurementMode")}, Edited(Moves26D(Id::Impedance), {"m_iImpedanceMode", "m_iBiasDcCurrentDuringRun"}, nullptr, {Mv("m_iBiasDcCurrent", "m_iBiasDcCurrentDuringRun")})});
        x[Id::MultiStep] = Edited(Moves26D(Id::MultiStep), {"m_bAuxRecOn"}, nullptr, {});
        x[Id::ZProbe] = Edited(Moves26D(Id::ZProbe), {"m_fSampleInterval"}, "m_fRunTime", {Mv("m_fSampleInterval2", "m_fSampleInterval")});
        // clang-format on
        return x;
    }();
    return m;
}

// clang-format off
const RowEdit kEdits[] = {
    {.id = Id::Cv,   .cls = "CCv2600C", .after = CvAfter, .afterName = "CvAfter", .bothClasses = true, .cls2 = "CCv2602C"},
    {.id = Id::Lsv,  .after = LsvAfter, .afterName = "LsvAfter"},
    {.id = Id::Ca,   .beforeStore = MinimumSampleInterval<P>, .after = AuxAtLeast5ms, .beforeStoreName = "MinimumSampleInterval", .afterName = "AuxAtLeast5ms"},
    {.id = Id::AmperometricIt, .beforeStore = MinimumSampleInterval<P>, .after = AuxAtLeast5ms, .beforeStoreName = "MinimumSampleInterval", .afterName = "AuxAtLeast5ms"},
    {.id = Id::Cp,   .before = CpAuxBefore, .after = CpAuxAfterRadio, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfterRadio"},
    {.id = Id::Psa,  .before = PsaBefore, .beforeName = "PsaBefore"},
    {.id = Id::ProbeImage, .before = ModeToThreeButtons, .after = ModeFromThreeButtons, .beforeName = "ModeToThreeButtons", .afterName = "ModeFromThreeButtons"},
    {.id = Id::ProbeScan,  .before = PscBefore, .after = ModeFromThreeButtons, .beforeName = "PscBefore", .afterName = "ModeFromThreeButtons"},
    {.id = Id::SweepStep,  .after = SsfAux, .afterName = "SsfAux"},
    {.id = Id::Impedance,  .cls = "CImp22A", .bothClasses = true},
    {.id = Id::MultiStep,  .cls = "CStep23C", .bothClasses = true},
};
// clang-format on

// Moves whose field this record lacks fall away.
std::vector<RecordMove> OwnFieldsOnly(std::span<const RecordMove> moves) {
    std::vector<RecordMove> out;
    for (const RecordMove& m : moves) {
        if (m.step || !*m.field) {
            out.push_back(m);
            continue;
        }
        bool known = false;
        for (const RecordField& f : P::Fields()) known = known || std::strcmp(f.name, m.field) == 0;
        if (known) out.push_back(m);
    }
    return out;
}

const std::vector<RecordDispatchRow>& Rows() {
    static std::map<int, std::vector<RecordMove>> kept;
    static const std::vector<RecordDispatchRow> rows = [] {
        std::vector<RecordDispatchRow> out;
        for (RecordDispatchRow r : DerivedRows(CParam26D::Policy().rows, kEdits, {Id::Gitt, Id::Pitt})) {
            const int id = *r.ids.begin();
            if (r.by == ClassBy::Model) r.pick = ProbeModel;
            auto own = OwnMoves().find(id);
            kept[id] = OwnFieldsOnly(own != OwnMoves().end() ? std::span<const RecordMove>(own->second)
                                                              : r.moves);
            r.moves = kept[id];
            out.push_back(r);
        }
        return out;
    }();
    return rows;
}

// ---- checks ------------------------------------------------------------------------------

P& Self(const CheckContext& c) {
    return c.Self<P>();
}

// STEP: the second electrode cannot be sampled faster than 0.2 ms.
void StepSecondElectrodeFloor(const CheckContext& c) {
    P& p = Self(c);
    if ((p.m_bE2On || p.m_bE2Scan || p.m_bE2DiffScan) && !(p.m_fSampleInterval >= 0.0002))
        p.m_fSampleInterval = 0.0002f;
}
void ImpFrequencies(const CheckContext& c) {
    RecordRules::ImpFrequencies(
        c.rec, c.warn, {.galvanostaticMax = 1000, .galvanostatic = 15, .equalRaisesHigh = true});
}
// IMPT: above 10 Hz at least 2 s per point, below it the time of the averaged cycles; then
// whole seconds.
void ImptInterval(const CheckContext& c) {
    P& p = Self(c);
    float& si = p.m_fSampleInterval;
    if (!(p.m_fFrequency <= 10.01)) {
        if (!(si >= 2)) si = 2;
    } else if (RecordRules::Usable(p.m_fFrequency)) {
        // A zero or broken frequency gives no cycle time.
        const double t = double(p.m_fAvrgCycles[5]) / p.m_fFrequency;
        if (si < t) si = float(t);
    }
    si = float(std::trunc(double(si) + double(0.4f)));
}
// PSC: the Z scan of the 2620 has no constant-current modes.
void PscZMode(const CheckContext& c) {
    P& p = Self(c);
    if (p.m_iModel != 2620 || p.m_iScanDirection != 2) return;
    for (int mode : {2, 4}) {
        if (p.m_iSecmMode != mode) continue;
        p.m_iSecmMode = 0;
        c.Warn(c.step.warning);
    }
}
// SECM, PSC: which probe modes leave a second channel.
void ProbeSecondChannel(const CheckContext& c) {
    P& p = Self(c);
    const int mode = p.m_iSecmMode;
    if (mode == 1 && (p.m_bI2On || p.m_bE2On)) {
        c.Warn(10);
        p.m_bI2On = p.m_bE2On = 0;
    }
    const int code = mode == 2 || mode == 4 ? 11 : mode == 3 ? 14 : 0;
    if (code && p.m_bI2On) {
        c.Warn(code);
        p.m_bI2On = 0;
    }
}
// SECM, PSC: the positioner moves at most 3000 um/s.
void ProbeSpeed(const CheckContext& c) {
    P& p = Self(c);
    if (!(p.m_fPulseDuration <= 0 && p.m_fPulse2Duration <= 0)) return;
    const double d = p.m_fIncrDist;
    if (!std::isfinite(d)) return;
    if (RecordRules::DoubleWhileAbove(
            p.m_fIncrTime, c.step.limit, [d](float t) { return d / t; }, kDoublingCap))
        c.Warn(c.step.warning);
}

using namespace RecordSteps;
using namespace SharedCheckSteps;
constexpr TechniqueSet kSwapOnly = Techs({Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep});

// The windows, the two-channel limits and the record's own steps, the grids and timings, then
// the impedance and probe checks.
// clang-format off
const CheckStep kOwnChecks[] = {
    {.techs = Techs({Id::SweepStep}),                       .rule = SsfSecondElectrode},
    {.techs = Techs({Id::MultiStep}),                      .rule = StepSecondElectrodeFloor},
    {.techs = Techs({Id::Cv, Id::Lsv}),                   .rule = SweepLadder},
};
const CheckStep kImpedanceAndProbe[] = {
    {.techs = Techs({Id::Impedance}),                       .rule = ImpFrequencies, .warning = 15},
    {.techs = Techs({Id::ImpedanceTime}),                      .rule = ImptInterval},
    {.techs = Techs({Id::ProbeScan}),                       .rule = ZeroDistance, .warning = 4},
    {.techs = Techs({Id::ProbeScan}),                       .rule = PscZMode, .warning = 8},
    {.techs = Techs({Id::ProbeImage, Id::SurfacePatterning}),                 .rule = ProbeIncrementPoints, .warning = 2},
    {.techs = Techs({Id::ProbeImage, Id::ProbeScan}),                 .rule = ProbeSecondChannel},
    {.techs = Techs({Id::ProbeImage, Id::ProbeScan}),                 .rule = ProbeSpeed, .limit = 3000, .warning = 17},
};
// clang-format on
const std::vector<CheckStep> kPipeline = JoinSteps(
    {CpHoldWindows(kSwapOnly, CpAuxHoldTimes<P>), TwoChannelLimits(), kOwnChecks,
     TwoChannelGrids("m_fPreelectrolysisTime", 1, {.techs = Techs({Id::MultiStep}), .rule = StepBudget, .warning = 20}),
     kImpedanceAndProbe});

}  // namespace

QEL_SERIES_POLICY(CParam26C, .rows = Rows(), .noRow = InvalidTechnique,
                  .scale = &SelectedSeriesScale(), .scale2 = &SecondChannelScale())
QEL_SERIES_TWO_SNAPS(CParam26C, SelectedSeriesScale(), true, m_fSensitivity, SelectedSeriesScale(), m_fSensitivity2)
QEL_SERIES_WARNINGS(CParam26C, SeriesText::kWarnings26C)

QEL_SERIES_RECORD_DEFINE(CParam26C, kPipeline, WarnOf<P>)
