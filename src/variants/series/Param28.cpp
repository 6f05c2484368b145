/*
 * Connects the CParam28 record to its technique dialogs and corrects its settings afterwards.
 * AllMoves pairs record fields with dialog members for each technique, and Rows ties those lists
 * to technique ids and dialog classes. Policy hands the rows, the sensitivity scale and the check
 * to the shared dispatch code. The check runs the steps of kPipeline in order, picking them by
 * technique mask, and the rules change the record in place, so later rules see what earlier ones
 * left.
 */
#include "variants/series/Param28.h"

#include <algorithm>
#include <cmath>

#include "app/Globals.h"

namespace {

using P = CParam28;
using T = ParamConv;
using RecordRules::OntoGrid;
using RecordRules::Usable;

// Technique numbers as matched against m_iTechnique by Rows and the kPipeline masks. The values
// are fixed and have gaps (23 to 25, 28 and 30 have no name here), so a new name must not shift
// the others.
enum Id { CV = 0, LSV = 1, SCV = 2, TAFEL = 3, CA = 4, CC = 5, DPV = 6, NPV = 7, SWV = 8 };
enum { ACV = 9, SHACV = 10, IT = 11, BE = 12, HMV = 13, IMP = 14, CP = 15, PSA = 16 };
enum { IMPT = 17, DPA = 18, TPA = 19, DDPA = 20, CPCR = 21, DNPV = 22, OCPT = 26, SSF = 27 };
enum { STEP = 29, SSTEP = 31, ISTEP = 32 };

// ---- around the dialogs ------------------------------------------------------------------

// More than about ten points per second makes automatic sensitivity useless; auxiliary
// recording needs a slow scan and at least 1 mV per point.
void CvRules(const RecordDispatchCtx& c) {
    // At 0.1 V/s and 0.001 V the quotient is 100 and automatic sensitivity goes off; at 0.01 V/s
    // it is 10 and the setting stays. The odd last digits of the limits leave room for float
    // rounding at exactly 10 and 0.025. The interval is tested last because it matters only if
    // auxiliary recording survived the rate test.
    P& p = c.Self<P>();
    if (p.m_fScanRate / p.m_fSampleInterval > 10.001) p.m_bAutoSens = 0;
    if (p.m_fScanRate > 0.025001) p.m_bAuxRecord = 0;
    if (p.m_bAuxRecord && p.m_fSampleInterval < 0.001) p.m_fSampleInterval = 0.001f;
}
// The ratio test of CvRules without the auxiliary recording part, for LSV. A zero interval with a
// positive rate gives infinity and so also turns the setting off.
void AutoSensRule(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (p.m_fScanRate / p.m_fSampleInterval > 10.001) p.m_bAutoSens = 0;
}
// Runs before the PSA dialog and changes the record itself, so -5e-6 is shown and kept as 5e-6.
void StrippingCurrentMagnitude(const RecordDispatchCtx& c) {
    float& i = c.Self<P>().m_fCurrent[0];
    if (i < 0) i = -i;
}
// The i-t dialog's interval is also the second sample interval.
void ItSecondInterval(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    p.m_fStepSampleInterval = p.m_fSampleInterval;
}

// Wraps a hook as a list entry so that it can run between two field moves; dir names the direction
// it belongs to.
RecordMove Step(RecordHook h, const char* name, ParamDir dir) {
    RecordMove m;
    m.step = h;
    m.stepName = name;
    m.dir = dir;
    return m;
}

// ---- dispatch ------------------------------------------------------------------------------

struct Moves {
    std::vector<RecordMove> cv, lsv, scv, tafel, ca, cc, dpv, npv, swv, acv, shacv, it, be, cp, psa,
        dpa, tpa, ddpa, cpcr, dnpv, ocpt, ssf, step, istep;
};

// Built once on first use and kept for the life of the program, so Rows can draw on the lists at
// any time. Order within a list matters where a Step stands between moves, because the hook works
// on the fields moved before it.
const Moves& AllMoves() {
    static const Moves m = [] {
        Moves x;
        const RecordMove init = Mv("m_fInitE", "m_fInitE"), fin = Mv("m_fFinalE", "m_fFinalE");
        const RecordMove high = Mv("m_fHighE", "m_fHighE"), low = Mv("m_fLowE", "m_fLowE");
        const RecordMove quiet = Mv("m_fQuietTime", "m_fQuietTime");
        const RecordMove sens = Mv("m_iSensIndex", "m_iSensitivity");
        const RecordMove si = Mv("m_fSampleInterval", "m_fSampleInterval");
        const RecordMove rate = Mv("m_fScanRate", "m_fScanRate");
        const RecordMove incr = Mv("m_fIncrE", "m_fIncrE"),
                         amp = Mv("m_fAmplitude", "m_fAmplitude");
        const RecordMove width = Mv("m_fPulseWidth", "m_fPulseWidth");
        const RecordMove sampling = Mv("m_fSamplingWidth", "m_fSamplingWidth");
        const RecordMove period = Mv("m_fPulsePeriod", "m_fPulsePeriod");
        const RecordMove scales = Mv("m_iScales", "m_iScalesDuringRun", T::ScalesIndex);
        const RecordMove autoSens = Mv("m_bAutoSens", "m_bAutoSens");
        // Segment counts are floats in the record and integers in the dialog, hence Truncate. Also
        // ties m_fSegments to the same dialog value, so the two counts do not drift apart.
        const auto segs = [](const char* member) {
            return Also(Mv("m_fSweepSegments", member, T::Truncate), "m_fSegments");
        };
        const auto hi = [](const char* member) { return Mv("m_fHighE", member); };
        const auto lo = [](const char* member) { return Mv("m_fLowE", member); };
        // clang-format off
        x.cv = {init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fPolarity", "m_iInitialScanPolarity", T::Truncate), Step(CvRules, "CvRules", ParamDir::In), autoSens, Step(CvRules, "CvRules", ParamDir::Back), Mv("m_bCompleteCycles", "m_bScanCompleteCycles")};
        x.lsv = {init, fin, rate, si, quiet, sens, Step(AutoSensRule, "AutoSensRule", ParamDir::In), autoSens, Step(AutoSensRule, "AutoSensRule", ParamDir::Back), Mv("m_bOcpCenter", "m_bOcpAsCenterPotential")};
        // m_fPulsePeriod serves as the step period here, which is why ScvIncrement rounds it
        // together with the increment.
        x.scv = {init, fin, incr, segs("m_iSweepSegments"), sampling, Mv("m_fPulsePeriod", "m_fStepPeriod"), quiet, sens};
        x.tafel = {init, fin, segs("m_iSweepSegment"), Mv("m_fPreelecTime", "m_fHoldTimeAtFinalE"), rate, quiet, autoSens, sens};
        x.ca = {init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fPolarity", "m_iInitialStepPolarity", T::Truncate)};
        x.cc = {init, fin, segs("m_iNumberOfSteps"), si, width, quiet, sens};
        x.dpv = {init, fin, incr, amp, width, sampling, period, quiet, sens};
        x.npv = {init, fin, incr, width, sampling, period, quiet, sens};
        x.swv = {init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), quiet, sens};
        // The sample period also lives in m_fPulsePeriod, the field AcvFrequency raises for slow
        // frequencies.
        x.acv = {init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), Mv("m_fPulsePeriod", "m_fSamplePeriod"), quiet, sens, autoSens};
        x.shacv = {init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), Mv("m_fPulsePeriod", "m_fSamplePeriod"), quiet, sens};
        x.it = {init, Mv("m_fRunTime", "m_fRunTime"), si, quiet, scales, sens};
        x.be = {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval"), Mv("m_fEndCurrentRatio", "m_fEndCurrentRatio"), Mv("m_fPreelecE", "m_fPreelectrolysisE"), Mv("m_fPreelecTime", "m_fPreelectrolysisTime")};
        // Index 0 is the cathodic phase and index 1 the anodic one, for currents and times alike;
        // CpIntervals relies on m_fStepTime being filled this way. The potential limits share
        // m_fHighE and m_fLowE with the sweep techniques.
        x.cp = {Mv("m_fCurrent", "m_fCathodicCurrent", T::Plain, 0), Mv("m_fCurrent", "m_fAnodicCurrent", T::Plain, 1), hi("m_fHighELimit"), lo("m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fPolarity", "m_iInitialPolarity", T::Truncate), segs("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Mv("m_iCpPriority", "m_iCurrentSwitchingPriority")};
        x.psa = {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), Mv("m_fCurrent", "m_fStrippingCurrent", T::Plain, 0), si, quiet};
        x.dpa = {Mv("m_fInitE", "m_fInitialE"), Mv("m_fPotential", "m_fCleaningE", T::Plain, 0), Mv("m_fPotential", "m_fPulseE1", T::Plain, 1), Mv("m_fPotential", "m_fPulseE2", T::Plain, 2), Mv("m_fStepTime", "m_fCleaningTime", T::Plain, 0), Mv("m_fStepTime", "m_fPulseT1", T::Plain, 1), Mv("m_fStepTime", "m_fPulseT2", T::Plain, 2), segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning")};
        // The third potential sits at index 2, where TpaPolarity compares it with Final E.
        x.tpa = Cat({{Mv("m_fPotential", "m_fPotential1E", T::Plain, 0), Mv("m_fPotential", "m_fPotential2E", T::Plain, 1), Mv("m_fPotential", "m_fPotential3E", T::Plain, 2)}, Arr("m_fStepTime", "m_fDuration", 3), {incr, init, fin, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuit", "m_bOpenCircuit")}});
        // Indices 0 to 2 hold the first cleaning step and its two pulses, 3 to 5 the second group;
        // potentials and times use the same index.
        x.ddpa = {Mv("m_fPotential", "m_fCleaningE1", T::Plain, 0), Mv("m_fPotential", "m_fPulseE1", T::Plain, 1), Mv("m_fPotential", "m_fPulseE2", T::Plain, 2), Mv("m_fPotential", "m_fCleaningE2", T::Plain, 3), Mv("m_fPotential", "m_fPulseE3", T::Plain, 4), Mv("m_fPotential", "m_fPulseE4", T::Plain, 5), Mv("m_fStepTime", "m_fCleaningTime1", T::Plain, 0), Mv("m_fStepTime", "m_fPulseT1", T::Plain, 1), Mv("m_fStepTime", "m_fPulseT2", T::Plain, 2), Mv("m_fStepTime", "m_fCleaningTime2", T::Plain, 3), Mv("m_fStepTime", "m_fPulseT3", T::Plain, 4), Mv("m_fStepTime", "m_fPulseT4", T::Plain, 5), init, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning1", T::Plain, 0), Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning2", T::Plain, 1)};
        x.cpcr = {Mv("m_fCurrent", "m_fInitialCurrent", T::Plain, 0), Mv("m_fCurrent", "m_fFinalCurrent", T::Plain, 1), hi("m_fHighELimit"), lo("m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x.dnpv = {init, fin, incr, amp, width, Mv("m_fPulseWidth2", "m_f2ndPulseWidth"), sampling, period, quiet, sens, Mv("m_bOpenCircuit", "m_bOpenCircuitAtInitialE")};
        x.ocpt = {Mv("m_fRunTime", "m_fRunTime"), si, hi("m_fHighELimit"), lo("m_fLowELimit")};
        // Two intervals are needed, so m_fRunTime is borrowed for the step interval while
        // m_fSampleInterval keeps the sweep interval.
        x.ssf = Cat({Arr("m_fSweepInitE", "m_fSweepInitE", 6), Arr("m_fSweepFinalE", "m_fSweepFinalE", 6), Arr("m_fSweepScanRate", "m_fSweepScanRate", 6), Arr("m_fPotential", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, sens}});
        // Cycles go straight to m_fSegments, not through segs, so this list leaves
        // m_fSweepSegments alone.
        x.step = Cat({Arr("m_fPotential", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSegments", "m_iNumberOfCycles", T::Truncate), si, quiet, sens}});
        // The m_fPotential array carries step currents for this technique, so code that reads it
        // must look at the technique first.
        x.istep = Cat({Arr("m_fPotential", "m_fStepI", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Mv("m_fSegments", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), hi("m_fHighELimit"), lo("m_fLowELimit")}});
        // clang-format on
        return x;
    }();
    return m;
}

// One row per technique. Two rows carry a hook besides their moves: PSA makes its current positive
// before the dialog, and IT copies its interval to the second one afterwards.
const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const Moves& m = AllMoves();
        // clang-format off
        return std::vector<RecordDispatchRow>{
            {.ids = {CV},    .classes = {"CCv28"},    .moves = m.cv},
            {.ids = {LSV},   .classes = {"CLsv28"},   .moves = m.lsv},
            {.ids = {SCV},   .classes = {"CScv28"},   .moves = m.scv},
            {.ids = {TAFEL}, .classes = {"CTafel28"}, .moves = m.tafel},
            {.ids = {CA},    .classes = {"CCa28"},    .moves = m.ca},
            {.ids = {CC},    .classes = {"CCc28"},    .moves = m.cc},
            {.ids = {DPV},   .classes = {"CDpv28"},   .moves = m.dpv},
            {.ids = {NPV},   .classes = {"CNpv28"},   .moves = m.npv},
            {.ids = {SWV},   .classes = {"CSwv28"},   .moves = m.swv},
            {.ids = {ACV},   .classes = {"CAcv23"},   .moves = m.acv},
            {.ids = {SHACV}, .classes = {"CShacv23"}, .moves = m.shacv},
            {.ids = {IT},    .classes = {"CIt28"},    .moves = m.it, .after = ItSecondInterval, .afterName = "ItSecondInterval"},
            {.ids = {BE},    .classes = {"CBe28"},    .moves = m.be},
            {.ids = {CP},    .classes = {"CCp28"},    .moves = m.cp},
            {.ids = {PSA},   .classes = {"CPsa28"},   .moves = m.psa, .before = StrippingCurrentMagnitude, .beforeName = "StrippingCurrentMagnitude"},
            {.ids = {DPA},   .classes = {"CDpa28"},   .moves = m.dpa},
            {.ids = {TPA},   .classes = {"CTpa28"},   .moves = m.tpa},
            {.ids = {DDPA},  .classes = {"CDdpa28"},  .moves = m.ddpa},
            {.ids = {CPCR},  .classes = {"CCpcr28"},  .moves = m.cpcr},
            {.ids = {DNPV},  .classes = {"CDnpv28"},  .moves = m.dnpv},
            {.ids = {OCPT},  .classes = {"COcpt28"},  .moves = m.ocpt},
            {.ids = {SSF},   .classes = {"CSsf"},     .moves = m.ssf},
            {.ids = {STEP},  .classes = {"CMps28"},   .moves = m.step},
            {.ids = {ISTEP}, .classes = {"CCpcs"},    .moves = m.istep},
        };
        // clang-format on
    }();
    return rows;
}

// ---- checks ----------------------------------------------------------------------------

// CP: each phase at least two intervals long.
void CpIntervals(const CheckContext& c) {
    // The interval only shrinks, so fitting the second phase cannot spoil the first. With times
    // 0.01 and 0.004 and an interval of 0.008, the first pass gives 0.005 and the second 0.002.
    // Usable guards the division.
    P& p = c.Self<P>();
    for (int k : {0, 1}) {
        if (Usable(p.m_fSampleInterval) && p.m_fStepTime[k] / p.m_fSampleInterval < 2) {
            p.m_fSampleInterval = p.m_fStepTime[k] / 2;
        }
    }
}

// Gives the shared ladder the signature kPipeline needs; the interval is passed by reference and
// changed in place.
void SweepInterval(const CheckContext& c) {
    RecordRules::SweepIntervalLadder(c.Self<P>().m_fSampleInterval);
}

void ScvIncrement(const CheckContext& c) {
    P& p = c.Self<P>();
    // Leaves 0.1, 0.2 and 0.5 mV or whole millivolts: 0.0003 becomes 0.0002 and 0.0007 becomes
    // 0.0005. The first rounding puts the value on a 0.1 mV grid, so the bounds, which lie between
    // grid points, sort it reliably despite float error.
    float& e = p.m_fIncrE;
    e = OntoGrid(e, 0.0001f, 0.1f);
    if (e > 0.00011 && e < 0.00049) e = 0.0002f;
    if (e > 0.00051 && e < 0.00099) e = 0.0005f;
    if (e > 0.00101) e = OntoGrid(e, 0.001f, 0.1f);
    p.m_fPulsePeriod = OntoGrid(p.m_fPulsePeriod, 0.001f, 0.1f);
}

void PulseGrids(const CheckContext& c) {
    P& p = c.Self<P>();
    // Rounds the four fields whether or not the technique shows them. It stands before PulseTiming
    // and DnpvTiming in kPipeline, so those compare rounded times.
    for (float* f : {&p.m_fIncrE, &p.m_fPulseWidth, &p.m_fPulseWidth2, &p.m_fPulsePeriod})
        *f = OntoGrid(*f, 0.001f, 0.1f);
}

void HmvAmplitude(const CheckContext& c) {
    P& p = c.Self<P>();
    // Caps the modulation at the mean rate, so rate minus amplitude does not drop below zero: 500
    // on a rate of 400 becomes 400.
    if (p.m_fRotationRate < p.m_fAmplitude) p.m_fAmplitude = p.m_fRotationRate;
}

void BeGrids(const CheckContext& c) {
    P& p = c.Self<P>();
    p.m_fSampleInterval = OntoGrid(p.m_fSampleInterval, 0.01f, 0.49f);
    // Rounds to whole seconds with an exact half going down: 2.5 gives 2.99 and then 2, while 2.6
    // gives 3.09 and then 3.
    p.m_fPreelecTime = float(std::trunc(double(p.m_fPreelecTime) + double(0.49f)));
}

void ItRunTime(const CheckContext& c) {
    P& p = c.Self<P>();
    // Near one million a float can only step by 0.0625, so a grid of 0.001 means nothing for
    // longer runs and they are left as they are.
    if (p.m_fRunTime <= 1000000) p.m_fRunTime = OntoGrid(p.m_fRunTime, 0.001f, 0.1f);
    // Uses the rounded run time and keeps at least ten intervals in it: a run of 5 with an
    // interval of 1 gets 0.5.
    if (p.m_fSampleInterval > p.m_fRunTime / 10) p.m_fSampleInterval = p.m_fRunTime / 10;
}

void TpaPolarity(const CheckContext& c) {
    P& p = c.Self<P>();
    p.m_fIncrE = OntoGrid(p.m_fIncrE, 0.001f, 0.1f);
    // Polarity follows the direction from the third potential to Final E: 0.5 to -0.2 gives 0,
    // while a rising or level course gives 1. With a zero increment nothing moves and the stored
    // polarity stays, so the increment has to be rounded first.
    if (p.m_fIncrE != 0) p.m_fPolarity = p.m_fFinalE < p.m_fPotential[2] ? 0.0f : 1.0f;
}

// Impedance band limits onto the decades the instrument measures.
void ImpFrequencies(const CheckContext& c) {
    P& p = c.Self<P>();
    float& hi = p.m_fHighFreq;
    float& lo = p.m_fLowFreq;
    // Sorting comes first because the high limit is then moved up and the low one mostly down.
    // Limits entered as 50 and 3000 end as 10 and 10000. Equal limits are spread by a factor of
    // ten: 200 and 200 become 200 and 2000, then 100 and 10000.
    if (hi < lo) std::swap(hi, lo);
    if (hi == lo) hi = 10 * lo;
    // Also acts as a cap, since anything above 10100 becomes 100000. The slightly shifted bounds
    // leave values close to a decade, such as 1005, untouched.
    if (hi > 10100) {
        hi = 100000;
    } else if (hi > 1010 && hi < 10000) {
        hi = 10000;
    } else if (hi > 101 && hi < 1000) {
        hi = 1000;
    } else if (hi > 10.1 && hi < 100) {
        hi = 100;
    }
    // Values just under a decade go up to it, not down a whole one: 995 becomes 1000, whereas 900
    // becomes 100.
    if (lo > 990 && lo < 10000) {
        lo = 1000;
    } else if (lo > 99 && lo < 1000) {
        lo = 100;
    } else if (lo > 9.9 && lo < 100) {
        lo = 10;
    }
}

// IMPT: a sample interval long enough for the measuring cycles, a run of ten intervals.
void ImptTimes(const CheckContext& c) {
    P& p = c.Self<P>();
    float& si = p.m_fSampleInterval;
    // Below about 10 Hz the interval must hold m_fImpCycles[2] periods: 4 cycles at 0.5 Hz need 8
    // s. Faster signals get a flat minimum of 5 s.
    if (p.m_fFrequency > 10.01) {
        si = std::max(si, 5.0f);
    } else if (Usable(p.m_fFrequency)) {
        si = std::max(si, p.m_fImpCycles[2] / p.m_fFrequency);
    }
    // Adding 0.4 before cutting means a fraction must reach about 0.6 to round up. The run time is
    // stretched after this, from the whole interval: with 8 s a run of 50 becomes 80, which the
    // last line leaves unchanged.
    si = float(std::trunc(double(si) + 0.4));
    if (Usable(si) && p.m_fRunTime / si < 10) p.m_fRunTime = 10 * si;
    p.m_fRunTime = float(std::trunc(double(p.m_fRunTime) + 0.4));
}

// SSTEP: short steps dropped, ramps kept inside their steps, the cycles within the data.
void SpecialSteps(const CheckContext& c) {
    P& p = c.Self<P>();
    for (int i = 0; i < 6; ++i) {
        // Times under 10 ms are dropped before the ramps are looked at, so that a dropped step
        // also loses its ramp below.
        if (p.m_fStepTime[i] > 0 && p.m_fStepTime[i] < 0.009999) p.m_fStepTime[i] = 0;
        if (p.m_fSweepScanRate[i] > 0 && p.m_fSweepScanRate[i] < 0.004999)
            p.m_fSweepScanRate[i] = 0.005f;
    }
    int n = 0;
    for (int i = 1; i < 6; i += 2) {
        float& t = p.m_fStepTime[i];
        float& r = p.m_fSweepScanRate[i];
        if (t == 0) r = 0;
        // In this technique the odd entries of m_fSweepScanRate are ramp times, measured against
        // the step time of the same index. At least 5 ms of the step must remain after the ramp: t
        // = 0.1 with r = 0.098 leaves 0.002, so r becomes 0.095.
        if (t > 0 && t - r < 0.005) r = t - 0.005f;
        if (r > 0) ++n;
    }
    // n counts the ramps left at indices 1, 3 and 5, so cycles times ramps stays within
    // g_nDataLength. The test for n > 0 also prevents a division by zero.
    if (n > 0 && p.m_fSegments > g_nDataLength / n) p.m_fSegments = float(g_nDataLength / n);
}

void DnpvTiming(const CheckContext& c) {
    P& p = c.Self<P>();
    // Both pulses plus 10 ms must fit into the period. Widths of 0.1 and 0.1 need 0.21, so a
    // period of 0.2 turns each into about 0.067.
    if (p.m_fPulseWidth + p.m_fPulseWidth2 + 0.01 > p.m_fPulsePeriod) {
        p.m_fPulseWidth = p.m_fPulseWidth2 = p.m_fPulsePeriod / 3;
    }
    // Comes after the widths are settled. The sampling width only shrinks here, so the second test
    // cannot undo the first.
    if (p.m_fSamplingWidth >= p.m_fPulseWidth) p.m_fSamplingWidth = p.m_fPulseWidth / 2;
    if (p.m_fSamplingWidth >= p.m_fPulseWidth2) p.m_fSamplingWidth = p.m_fPulseWidth2 / 2;
}

// ACV: the frequency down onto 1, 2 or 5 times a power of ten; slow frequencies get a long
// sample period.
void AcvFrequency(const CheckContext& c) {
    P& p = c.Self<P>();
    float& f = p.m_fFrequency;
    // Infinity would stay above 10 however often it is divided, so non-finite values skip the
    // search. For finite floats, which end near 3.4e38, 64 rounds are more than enough.
    if (std::isfinite(f)) {
        double g = f;
        double decade = 1;
        for (int n = 0; n < 64 && g >= 10; ++n) {
            g /= 10;
            decade *= 10;
        }
        // 730 is taken apart into 7.3 and 100 and becomes 500; 40 becomes 20 and 15 becomes 10.
        // Frequencies below 1 match no branch and stay as entered.
        if (g >= 5 && g < 10) {
            f = float(5 * decade);
        } else if (g >= 2 && g < 5) {
            f = float(2 * decade);
        } else if (g >= 1 && g < 2) {
            f = float(decade);
        }
    }
    // Tests the frequency after it was lowered, so 3 Hz counts as slow because it has become 2.
    if (f < 2.1 && p.m_fPulsePeriod < 2) p.m_fPulsePeriod = 2;
}

using namespace RecordSteps;
using namespace SeriesSteps;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                        .rule = RoundPotentials},
    {.techs = Techs({CV, CA}),                      .rule = Window},
    {.techs = Techs({CP, CPCR, OCPT, ISTEP}),       .rule = SwapLimits},
    {.techs = Techs({CP}),                          .rule = CpIntervals},
    {.techs = ~Techs({CV, CA, CP, CPCR, OCPT, ISTEP}), .rule = WindowFromInitAndFinal},
    {.techs = Techs({CV, LSV}),                     .rule = SweepInterval},
    {.techs = Techs({SCV}),                         .rule = ScvIncrement},
    {.techs = Techs({CA, CC}),                      .rule = PulseWidthChain},
    {.techs = Techs({DPV, NPV, SWV, DNPV}),         .rule = PulseGrids},
    {.techs = Techs({ACV, SHACV, HMV}),             .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({HMV}),                         .rule = HmvAmplitude},
    {.techs = Techs({BE}),                          .rule = BeGrids},
    {.techs = Techs({IT}),                          .rule = ItRunTime},
    {.techs = Techs({TPA}),                         .rule = TpaPolarity},
    {.techs = Techs({IMP}),                         .rule = ImpFrequencies},
    {.techs = Techs({IMPT}),                        .rule = ImptTimes},
    {.techs = Techs({SSTEP}),                       .rule = SpecialSteps},
    {.techs = Techs({DPV, NPV}),                    .rule = PulseTiming},
    {.techs = Techs({DNPV}),                        .rule = DnpvTiming},
    {.techs = Techs({SCV}),                         .rule = ScvSampling},
    {.techs = Techs({ACV, SHACV}),                  .rule = AcvFrequency},
};
// clang-format on

}  // namespace

const RecordScale& Series28Scale() {
    static const float kValues[] = {0.2f,  1e-2f, 1e-3f, 1e-4f,  1e-5f, 1e-6f,
                                    1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f};
    static const double kThresholds[] = {0.05001,   0.005001,  5.001e-4, 5.001e-5,
                                         5.001e-6,  5.001e-7,  5.001e-8, 5.001e-9,
                                         5.001e-10, 5.001e-11, 5.001e-12};
    static const RecordScale s = LiteralScale(kValues, kThresholds);
    return s;
}

// Built on first call from other function-local statics, which avoids any dependence on
// initialisation order between source files.
const RecordPolicy& CParam28::Policy() {
    static const RecordPolicy policy = {
        .rows = Rows(), .scale = &Series28Scale(), .check = CheckOf<CParam28>};
    return policy;
}

// Uses the same scale as Policy, so the index shown in the dialog and the stored value refer to
// one table.
void CParam28::SnapSensitivity() {
    SnapToScale(Series28Scale(), m_iTechnique, false, m_iSensIndex, m_fSensitivity);
}

// Step order in kPipeline counts: potentials are rounded before the window rules, ScvIncrement
// precedes ScvSampling, and pulse grids precede pulse timing. A technique with its own window or
// limit rule must also be listed in the ~Techs row, or WindowFromInitAndFinal runs for it too. No
// warning function is passed, and the rules defined above correct silently.
QEL_SERIES_RECORD_DEFINE(CParam28, kPipeline, nullptr)
