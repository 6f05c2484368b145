/*
 * Supplies the series 31 record with its dialog moves for each technique, its sensitivity scale
 * and its own check rules. Rows() builds the move tables once, and Policy() hands them out with
 * the scale and the check. The pipeline takes three rules from here: two fit rates, intervals and
 * frequencies to the number of channels in use, and one fits the pulse period to the pulse. Rules
 * correct the record in place and report by a code, which must match the warning texts bound at
 * the end.
 */
#include "series/Param31.h"

#include <cmath>

#include "catalogue/TechniqueId.h"
#include "series/SeriesRecordTexts.h"
#include "series/ElectrodeSeries.h"
#include "series/SeriesMoveTables.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam31;
using T = ParamConv;
using RecordRules::Usable;

namespace Id = TechniqueId;

// The record has a separate field per electrode where the dialogs have arrays. Entry 0 stands for
// electrode 2, so electrode 5 is entry 3. These are plain strings, so renaming a field means
// changing them too.
const char* const kOn[] = {"m_bElectrode2On", "m_bElectrode3On", "m_bElectrode4On",
                           "m_bElectrode5On", "m_bElectrode6On", "m_bElectrode7On",
                           "m_bElectrode8On"};
const char* const kFollow[] = {"m_bElectrode2Scan", "m_bElectrode3Scan", "m_bElectrode4Scan"};
const char* const kSens[] = {"m_iSensitivity2", "m_iSensitivity3", "m_iSensitivity4"};
const char* const kCoupling[] = {"m_bElectrode5ACCoupling", "m_bElectrode6ACCoupling",
                                 "m_bElectrode7ACCoupling", "m_bElectrode8ACCoupling"};
const char* const kGain[] = {"m_bElectrode5Gain10", "m_bElectrode6Gain10", "m_bElectrode7Gain10",
                             "m_bElectrode8Gain10"};

// E1 On and On, AC Coupling and Gain 10 of electrodes 5..8: what even the OCPT dialog shows.
std::vector<RecordMove> OuterElectrodes() {
    std::vector<RecordMove> v = {Mv("m_bE1On", "m_bE1On")};
    for (int k = 0; k < 4; ++k) v.push_back(Mv(kOn[3 + k], "m_bElectrodeOn", T::Plain, 0, 3 + k));
    for (int k = 0; k < 4; ++k)
        v.push_back(Mv(kCoupling[k], "m_bElectrodeACCoupling", T::Plain, 0, k));
    for (int k = 0; k < 4; ++k) v.push_back(Mv(kGain[k], "m_bElectrodeGain10", T::Plain, 0, k));
    return v;
}

// The whole channel block, with the follow boxes of electrodes 2..4 under `follow`.
std::vector<RecordMove> Channels(std::vector<RecordMove> own, const char* follow) {
    // The caller's moves stay at the front and keep their indexes; the multi-step table below
    // relies on that.
    std::vector<RecordMove> v = Cat({own, OuterElectrodes()});
    for (int k = 0; k < 3; ++k) {
        v.push_back(Mv(kOn[k], "m_bElectrodeOn", T::Plain, 0, k));
        v.push_back(Mv(kSens[k], "m_iElectrodeSensitivity", T::Plain, 0, k));
        // Potentials sit one element further on in the record than in the dialog: electrode 2 uses
        // m_fStepE[1] and dialog element 0, electrode 4 uses m_fStepE[3] and element 2.
        v.push_back(Mv("m_fStepE", "m_fElectrodePotential", T::Plain, 1 + k, k));
        if (follow) v.push_back(Mv(kFollow[k], follow, T::Plain, 0, k));
    }
    v.push_back(Mv("m_iSensitivity", "m_iSensitivity"));
    v.push_back(Mv("m_bIndependentCell", "m_bIndependentCell"));
    return v;
}

struct Moves {
    std::vector<RecordMove> cv, lsv, ca, cc, dpv, npv, swv, acv, it, dpa, tpa, ocpt, ssf, step,
        ftacv;
};

const std::vector<RecordDispatchRow>& Rows() {
    struct Make : SeriesMoveNames {
        Moves operator()() const {
            Moves x;
            const RecordMove scanMode = Mv("m_iSimultaneous", "m_iScanMode"),
                             stepMode = Mv("m_iSimultaneous", "m_iStepMode");
            const char* scan = "m_bElectrodeScan";
            const char* step = "m_bElectrodeStep";
            // clang-format off
            x.cv = Channels({init, high, low, fin, rate, si, quiet, Mv("m_bEnableFinalE", "m_bEnableFinalE"), segs("m_iSweepSegments"), Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate), scanMode}, scan);
            x.lsv = Channels({init, fin, rate, si, quiet, scanMode}, scan);
            x.ca = Channels({init, high, low, si, width, quiet, segs("m_iNumberOfSteps"), Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate), stepMode}, step);
            x.cc = Channels({init, fin, si, width, quiet, segs("m_iNumberOfSteps"), scanMode}, step);
            x.dpv = Channels({init, fin, incr, amp, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, scanMode}, scan);
            x.npv = Channels({init, fin, incr, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, scanMode}, scan);
            x.swv = Channels({init, fin, incr, amp, freq, quiet, scanMode}, scan);
            // Both AC techniques share this list; their rows differ by kFirstHarmonic and
            // kSecondHarmonic.
            x.acv = Channels({init, fin, incr, amp, freq, Mv("m_fStepPeriod", "m_fSamplePeriod"), quiet, scanMode}, scan);
            x.it = Channels({init, si, Mv("m_fRunTime", "m_fSamplingTime"), quiet, scanMode, scales}, nullptr);
            x.dpa = Channels(Cat({ElectrodeDpa("m_fStepE"), {stepMode}}), step);
            x.tpa = Channels(Cat({ElectrodeTpaTables("m_fStepE"), {incr, init, fin, quiet, segs("m_iNumberOfCycles"), scales, scanMode}}), step);
            // Open circuit bypasses Channels and adds the outer electrodes alone, so the
            // potentials and sensitivities of electrodes 2 to 4 are not moved.
            x.ocpt = Cat({{Mv("m_fRunTime", "m_fRunTime"), si, Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}, OuterElectrodes()});
            x.ssf = Channels(Cat({{init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet}, SweepTable(), Arr("m_fStepE", "m_fStepE", 6, 8), Arr("m_fStepTime", "m_fStepTime", 6), {scanMode}}), "m_bElectrodeSsf");
            // Order matters: twelve step potentials and six step times come first, so the
            // m_fSweepFinalE moves have indexes 18 to 23, which the loop below changes by
            // position. A move put in front of them would make the loop alter the wrong entries.
            x.step = Channels(Cat({Arr("m_fStepE", "m_fStepE", 12, 8), Arr("m_fStepTime", "m_fStepTime", 6), Arr("m_fSweepFinalE", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fStepSI"), quiet, Mv("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate), scanMode}}), step);
            // ValueList ties a list index in the dialog to a plain number in the record: choosing
            // entry 2 for the total points stores 32768. For this technique m_fRunTime holds the
            // points per sine, not a time.
            x.ftacv = Channels({init, fin, freq, amp, quiet, Mv("m_fNumberOfCycles", "m_iSweepSegments", T::Truncate), scanMode, ValueList("m_fTotalDataPoints", "m_iTotalDataPoints", kFtacvTotalPoints), ValueList("m_fRunTime", "m_iDataPointsPerSine", kFtacvPointsPerSine)}, scan);
            // clang-format on
            // The step times 7..12 sit in the sweep table: elements 6..11 of the dialog's list.
            for (int k = 0; k < 6; ++k) x.step[size_t(12 + 6 + k)].memberElement = 6 + k;
            return x;
        }
    };
    static const Moves m = Make()();
    // clang-format off
    static const std::vector<RecordDispatchRow> rows = NamedRows("31", {{Id::Cv, m.cv}, {Id::Lsv, m.lsv}, {Id::Ca, m.ca}, {Id::Cc, m.cc}, {Id::Dpv, m.dpv}, {Id::Npv, m.npv}, {Id::Swv, m.swv},
                            {Id::Acv, m.acv, kFirstHarmonic}, {Id::SecondHarmonicAcv, m.acv, kSecondHarmonic}, {Id::AmperometricIt, m.it},
                            {Id::Dpa, m.dpa}, {Id::Tpa, m.tpa}, {Id::Ocpt, m.ocpt}, {Id::SweepStep, m.ssf}, {Id::MultiStep, m.step}, {Id::FtAcv, m.ftacv}});
    // clang-format on
    return rows;
}

const RecordScale& Series31Scale() {
    return EightChannelScale();
}

// Electrodes 3 and 4: their indexes to values, as the first two.
void ThirdAndFourthValues(const RecordRef& r) {
    P& p = *static_cast<P*>(r.self);
    ScaleValueOfIndex(Series31Scale(), p.m_iSensitivity3, p.m_fSensitivityValue3);
    ScaleValueOfIndex(Series31Scale(), p.m_iSensitivity4, p.m_fSensitivityValue4);
}

// ---- checks ----------------------------------------------------------------------------

int Channels(const P& p) {
    // A channel counts once even when both its On and follow boxes are set, since each bracket
    // yields 0 or 1. Electrodes 5 to 8 have no follow box and count by On alone.
    return (p.m_bE1On ? 1 : 0) + (p.m_bElectrode2On || p.m_bElectrode2Scan) +
           (p.m_bElectrode3On || p.m_bElectrode3Scan) + (p.m_bElectrode4On || p.m_bElectrode4Scan) +
           (p.m_bElectrode5On != 0) + (p.m_bElectrode6On != 0) + (p.m_bElectrode7On != 0) +
           (p.m_bElectrode8On != 0);
}

// AC voltammetry shared over n channels: at least `us` microseconds a point, ten points a
// period, with a tenth of slack.
void AcvBudget(const CheckContext& c, int n, double us) {
    P& p = c.Self<P>();
    float& f = p.m_fFrequency;
    // An infinite frequency is left as it is and raises no warning.
    if (!Usable(f) || !std::isfinite(1e6 / f)) return;
    const float period = float(1e6 / f);
    const float share = float(period / (10.0 * n));
    // Two channels at 10000 Hz with `us` at 20: the period is 100 microseconds, the share is 5,
    // and 5 / 1.1 is below 20. The frequency becomes 1e6 / 400 = 2500, then 2272.7 with the slack,
    // then 2272. Cutting the fraction only lowers it, so the result passes when checked again.
    if (share / 1.1 < us) {
        c.Warn(3);
        f = float(1e6 / (10.0 * n * us));
        f = float(f / 1.1);
        f = std::trunc(f);
    }
}

// The simultaneous budgets: scan rate, interval and frequency shared by the channels.
void Multichannel(const CheckContext& c) {
    P& p = c.Self<P>();
    // The count comes before the mode test because a record with no channel gets electrode 1
    // turned on, whichever mode is set.
    const int n = AtLeastE1(c, Channels(p), p.m_bE1On);
    // The value 0 means the channels run together; with other values they run in turn and no
    // budget applies.
    if (n <= 1 || p.m_iSimultaneous != 0) return;
    switch (p.m_iTechnique) {
        case Id::Cv:
            // The negated comparison also catches a NaN rate, which a plain greater-than would let
            // through. The small margin accepts a rate a hair over 12.5 without a warning.
            if (!(p.m_fScanRate <= 12.5001)) {
                c.Warn(0);
                p.m_fScanRate = 12.5f;
            }
            break;
        case Id::Ca:
        case Id::Cc:
        case Id::AmperometricIt:
            // Three channels at 2e-5 s leave under 1e-5 s each, so the interval rises to 3e-5 s.
            if (p.m_fSampleInterval / n < double(1e-5f)) {
                c.Warn(1);
                p.m_fSampleInterval = float(n * double(1e-5f));
            }
            break;
        case Id::Swv:
            ElectrodeSeries::SwvShare(c, p.m_fFrequency, n);
            break;
        case Id::Acv:
            AcvBudget(c, n, 20);
            break;
        case Id::SecondHarmonicAcv:
            AcvBudget(c, n, 40);
            break;
        default:
            break;
    }
}

// The period grows to fit the pulse; the width is kept.
void PeriodFitsPulse(const CheckContext& c) {
    P& p = c.Self<P>();
    if (p.m_fStepPeriod < 2 * double(p.m_fPulseWidth)) p.m_fStepPeriod = 2 * p.m_fPulseWidth;
    // The sampling width is cut before the sum is formed, so the sum uses the corrected figure.
    // With a width of 0.05 and sampling of 0.049, doubling gives 0.1 but the sum is 0.1015, and
    // the period grows to that.
    if (p.m_fSamplingWidth >= p.m_fPulseWidth) p.m_fSamplingWidth = p.m_fPulseWidth / 2;
    const double sum = double(p.m_fPulseWidth) + double(p.m_fSamplingWidth) + double(0.0025f);
    if (p.m_fStepPeriod < sum) p.m_fStepPeriod = float(sum);
}

// FT ACV: at most 276 Hz over the data sets, whatever the mode.
void FtacvShare(const CheckContext& c) {
    P& p = c.Self<P>();
    // The floor of 1 keeps the division below defined when no channel is on. Four sets at 100 Hz
    // make 400, over 276, so the frequency becomes 69; five sets would give 55.2, cut to 55.
    const int n = std::max(Channels(p), 1);
    if (double(p.m_fFrequency) * n > 276) {
        p.m_fFrequency = float(std::trunc(276.0 / n));
        c.Warn(13);
    }
}

const std::vector<CheckStep> kPipeline =
    ElectrodeSeries::Pipeline("m_fStepE", "m_fSpare2", Multichannel, PeriodFitsPulse, FtacvShare);

}  // namespace

// The two scale entries serve the first two sensitivities; electrodes 3 and 4 need the moreValues
// hook to turn their indexes into values.
const RecordPolicy& CParam31::Policy() {
    static const RecordPolicy policy = {.rows = Rows(),
                                        .scale = &Series31Scale(),
                                        .scale2 = &Series31Scale(),
                                        .check = CheckOf<CParam31>,
                                        .moreValues = ThirdAndFourthValues};
    return policy;
}

void CParam31::SnapSensitivity() {
    SnapToScale(Series31Scale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}
void CParam31::SnapSecondSensitivity() {
    SnapToScale(Series31Scale(), m_iTechnique, false, m_iSensitivity2, m_fSensitivityValue2);
}
void CParam31::SnapThirdSensitivity() {
    SnapToScale(Series31Scale(), m_iTechnique, false, m_iSensitivity3, m_fSensitivityValue3);
}
void CParam31::SnapFourthSensitivity() {
    SnapToScale(Series31Scale(), m_iTechnique, false, m_iSensitivity4, m_fSensitivityValue4);
}

QEL_SERIES_WARNINGS(CParam31, SeriesText::kWarnings31)

QEL_SERIES_RECORD_DEFINE(CParam31, kPipeline, WarnOf<P>)
