/*
 * Sets up the dispatch rows, check pipeline and sensitivity scale of CParam22A, which the macros
 * near the end tie to the class. Rows() starts from the 23C rows and lays its edits over them. The
 * hooks in those rows correct switches and intervals around a technique's dialog, while the
 * pipeline steps repair windows, band limits and times. The functions here write to the record in
 * place, so a later step sees what an earlier one left. Snapping and dispatch share one scale, so
 * an index means the same in both.
 */
#include "series/Param22A.h"

#include <limits>

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SharedFieldChecks.h"

namespace {

using P = CParam22A;
using T = ParamConv;
using Series21::Field;
namespace Id = TechniqueId;

// Sweep rule S(a): automatic sensitivity needs at most ten points per second, the auxiliary
// channel a scan no faster than a, and then 1 mV per point.
void Sweep(P& p, double a) {
    // The negated test also clears the switch when the ratio is NaN, as with zero over zero. At 1
    // V/s and 0.001 V the ratio is 1000 and the switch goes off; 0.01 V/s gives about 10 and keeps
    // it.
    if (!(p.m_fScanRate / p.m_fSampleInterval <= 10.001)) p.m_bAutoSensitivityScale = 0;
    if (!(p.m_fScanRate <= a)) p.m_bAuxiliarySignalRecording = 0;
    // Comes after the scan-rate test, so a channel just switched off no longer widens the
    // interval. With the channel still on, 0.0005 becomes 0.001.
    if (p.m_bAuxiliarySignalRecording && !(p.m_fSampleInterval >= 0.001)) p.m_fSampleInterval = 0.001f;
}
void CvSweep(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.2500001);
}
void LsvSweep(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.25001);
}
constexpr RecordHook AuxBelow5ms = Series21::AuxBelow5ms<P>;
constexpr RecordHook ItAfter = Series21::ThenItSecondInterval<AuxBelow5ms>;

std::vector<RecordDispatchRow> Rows() {
    const Series21::Moves& s = Series21::CommonMoves();
    const Series21::Moves23C& m = Series21::CommonMoves23C();
    // Takes the list by value, so the shared 23C moves stay unchanged, and points the manual
    // sensitivity at element 1. An index of 7 chosen in the dialog lands in
    // m_iManualSensitivity[1] while element 0 keeps its value.
    const auto withManual1 = [](std::vector<RecordMove> v) {
        for (RecordMove& x : v) {
            if (std::string(x.field) == "m_iManualSensitivity") x.fieldElement = 1;
        }
        return v;
    };
    // clang-format off
    static const std::vector<RecordMove> imp = Cat({{s.init, Field("m_fHighFrequency"), Field("m_fLowFrequency"), s.amp, s.quiet}, Arr("m_fHighBandCycles", "m_fHighBandCycles", 5), {Field("m_fBandCycles", "m_fBandCycles", T::Plain, 0)}, SharedRecordRules::Els("m_fBandCycles", "m_iBandCycles", 5, 0, T::TruncatePlusTenth, 1), Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 11), Arr("m_iManualSensitivity", "m_iManualSens", 11), {s.bias}});
    static const std::vector<RecordMove> impt = withManual1(m.impt);
    static const std::vector<RecordMove> impe = withManual1(m.impe);
    const RowEdit edits[] = {
        {.id = Id::Cv,                 .before = CvSweep,     .after = CvSweep,     .beforeName = "CvSweep",     .afterName = "CvSweep"},
        {.id = Id::Lsv,                .before = LsvSweep,    .after = LsvSweep,    .beforeName = "LsvSweep",    .afterName = "LsvSweep"},
        {.id = Id::Ca,                 .before = AuxBelow5ms, .after = AuxBelow5ms, .beforeName = "AuxBelow5ms", .afterName = "AuxBelow5ms"},
        {.id = Id::AmperometricIt,     .before = AuxBelow5ms, .after = ItAfter,     .beforeName = "AuxBelow5ms", .afterName = "AuxBelow5ms, ItSecondInterval"},
        {.id = Id::Impedance,          .cls = "CImp22A", .moves = imp},
        {.id = Id::Cp,                 .before = SharedRecordRules::CpAuxBefore, .after = SharedRecordRules::CpAuxAfter, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfter"},
        {.id = Id::Psa,                .before = SharedRecordRules::PsaBefore, .beforeName = "PsaBefore"},
        {.id = Id::ImpedanceTime,      .moves = impt},
        {.id = Id::ImpedancePotential, .moves = impe},
    };
    // clang-format on
    return DerivedRows(Series21::Rows23C(), edits, {Id::Qcm, Id::Sampling});
}

// ---- checks ----------------------------------------------------------------------------

// CV: a point window opens towards Init E; then the polarity follows the window's order (up
// when Low lies below High, down after a swap), before Init E's place in it is looked at.
void CvWindowPolarity(const CheckContext& c) {
    P& p = c.Self<P>();
    if (p.m_fHighE == p.m_fLowE) {
        if (p.m_fHighE < p.m_fInitE) {
            p.m_fHighE = p.m_fInitE;
            p.m_fInitialScanPolarity = 0;
        }
        // If the branch above moved High, it now equals Init E and this test fails, so at most one
        // end moves. High and Low at 0.5 with Init E at 0 give Low 0.
        if (p.m_fHighE > p.m_fInitE) {
            p.m_fLowE = p.m_fInitE;
            p.m_fInitialScanPolarity = 1;
        }
    }
    if (p.m_fLowE < p.m_fHighE) p.m_fInitialScanPolarity = 1;
    // Must follow the test above: after the swap Low lies below High, and that test would set the
    // polarity back to 1. Low 0.8 and High -0.2 become -0.2 and 0.8 with polarity 0.
    if (p.m_fLowE > p.m_fHighE) {
        std::swap(p.m_fLowE, p.m_fHighE);
        p.m_fInitialScanPolarity = 0;
    }
}
// IMP: the band limits onto the decades up to 1 MHz.
void ImpBands(const CheckContext& c) {
    P& p = c.Self<P>();
    float& hi = p.m_fHighFrequency;
    if (hi < p.m_fLowFrequency) std::swap(hi, p.m_fLowFrequency);
    if (hi == p.m_fLowFrequency) hi = 10 * p.m_fLowFrequency;
    struct Band {
        double above, upTo;
        float becomes;
    };
    static const Band kHigh[] = {{101000, HUGE_VAL, 1e6f}, {10010, 100000, 100000},
                                 {1001, 10000, 10000},     {100.1, 1000, 1000},
                                 {10.01, 100, 100}};
    for (const Band& b : kHigh) {
        // The lower bound is exclusive and the top inclusive: 5000 becomes 10000, 250000 becomes
        // 1e6, and a value between two rows, such as 10005, stays. No break is needed, as a
        // snapped value lies above the tops of the rows that follow.
        if (hi > b.above && hi <= b.upTo) hi = b.becomes;
    }
    // The low limit alone takes the usual decades (a high limit above any value leaves it be).
    float above = std::numeric_limits<float>::max();
    SharedFieldChecks::ImpBandLimits(above, p.m_fLowFrequency);
}
// IMPT: long enough for the cycles below 10 Hz, in whole seconds, ten of them in a run.
void ImptTimes(const CheckContext& c) {
    P& p = c.Self<P>();
    float& si = p.m_fSampleInterval;
    if (!(p.m_fFrequency >= 10.01) && RecordRules::Usable(p.m_fFrequency) &&
        p.m_fBandCycles[0] / p.m_fFrequency > si)
        si = p.m_fBandCycles[0] / p.m_fFrequency;
    // Adding 0.4 before truncating turns 2.7 into 3 but 2.5 into 2. An interval of 0.4 becomes 0,
    // so the next line tests Usable before it divides.
    si = float(std::trunc(double(si) + 0.4));
    // Works on the rounded interval: 12 s with a run of 100 s gives about 8.3 intervals, so the
    // run time becomes 120 s.
    if (RecordRules::Usable(si) && !(p.m_fRunTime / si >= 10)) p.m_fRunTime = 10 * si;
    p.m_fRunTime = float(std::trunc(double(p.m_fRunTime) + 0.4));
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series21;

// clang-format off
const std::vector<CheckStep> kPipeline = Pipeline({
    {.techs = Techs({Id::Cv}), .rule = CvWindowPolarity},
    {.techs = Techs({Id::Cv}), .rule = CvFinalEWindow},
    {.techs = Techs({Id::Ca}), .rule = CaWindow},
}, {
    {.techs = Techs({Id::Cv, Id::Lsv}),    .rule = SharedFieldChecks::SweepInterval<P>},
    {.techs = Techs({Id::AmperometricIt}), .rule = SharedCheckSteps::RunTimeAndInterval},
    {.techs = Techs({Id::Impedance}),      .rule = ImpBands},
    {.techs = Techs({Id::ImpedanceTime}),  .rule = ImptTimes},
    SstepTimes(),
    {.techs = Techs({Id::Impedance}),      .rule = FtAmplitude},
});
// clang-format on

}  // namespace

const RecordScale& Series22AScale() {
    static const RecordScale s = [] {
        static const float kCharge[] = {1e-6f, 1e-7f, 1e-8f, 1e-9f};
        // The charge entries follow the decades in array order, so index 12 is 1e-6 and 13 is
        // 1e-7. Reordering kCharge would change what a stored index means.
        return WithCharge(SecondChannelScale(), Id::Cc, kCharge);
    }();
    return s;
}

QEL_SERIES_POLICY(CParam22A, .rows = Once<Rows>(), .scale = &Series22AScale())

void CParam22A::SnapSensitivity() {
    SnapToScale(Series22AScale(), m_iTechnique, true, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam22A, kPipeline, nullptr)
