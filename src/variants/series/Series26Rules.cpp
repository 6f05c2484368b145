/*
 * Supplies the pieces from which a record's handling is assembled: builders that return
 * field-to-member moves, small hooks that adjust a record, and check steps that correct fields in
 * place and warn by code. Steps take such things as a field name, limits or a warning code from
 * their context, so one function can serve several tables. A field may be absent from a record;
 * the code then skips the work or reads 0 and drops what it writes. Later corrections in a step
 * read the results of earlier ones, so their order matters.
 */
#include "variants/series/Series26Rules.h"

#include <cmath>

#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "techniques/TechniqueTexts.h"

namespace Series26 {

// Rounds up to the next rung: 0.0003 falls in the band above 0.0002001 and becomes 0.0005.
// Intervals above 0.0009999 go to the 0.001 grid instead, and those at or below 5.001e-7 come back
// unchanged.
float SweepIntervalOntoLadder(float si) {
    if (si > 0.0009999) return RecordRules::OntoGrid(si, 0.001f, 0.49f);
    struct Band {
        double above, upTo;
        float becomes;
    };
    static const Band kBands[] = {
        {0.0005001, 0.0009999, 0.001f},  {0.0002001, 0.0005001, 0.0005f},
        {0.0001001, 0.0002001, 0.0002f}, {5.001e-5, 0.0001001, 0.0001f},
        {2.001e-5, 5.001e-5, 5e-5f},     {1.001e-5, 2.001e-5, 2e-5f},
        {5.001e-6, 1.001e-5, 1e-5f},     {2.001e-6, 5.001e-6, 5e-6f},
        {1.001e-6, 2.001e-6, 2e-6f},     {5.001e-7, 1.001e-6, 1e-6f},
    };
    // No break is needed: the rows run downwards and no new value falls in a lower band.
    for (const Band& b : kBands) {
        if (si > b.above && si <= b.upTo) si = b.becomes;
    }
    return si;
}

const RecordScale& TopMilliScale() {
    static const RecordScale s = DecadeScale(3, 10, SnapRule::Half);
    return s;
}

RecordMove SsfSensitivityOnTopMilliRecord() {
    static const float kShown[] = {1e-1f, 1e-2f, 1e-3f, 1e-4f,  1e-5f,  1e-6f,
                                   1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f};
    RecordMove m = Mv("m_iSensitivity", "m_iSensitivity", ParamConv::IndexThroughShownList);
    m.list = kShown;
    m.alsoCopyTo = "m_fSensitivity";
    return m;
}

void InvalidTechnique(const RecordRef& rec) {
    const int id = RecordRules::SaturateInt(rec.Get(Role::Technique));
    AfxMessageBox(
        Format(TechText::kInvalidTechnique, id) + "\n\n" + TechText::kReportTo + TechText::kContact,
        MB_OK);
}

namespace {
// Turns the flag off for intervals under the limit. The callers' limits sit just under the round
// value because 0.005f is slightly less than 0.005 and must still pass.
void AuxBelow(const RecordRef& r, double limit) {
    const float* si = r.F(Role::SampleInterval);
    int* aux = r.I(Role::AuxRecording);
    if (si && aux && *si < limit) *aux = 0;
}
}  // namespace
void AuxAtLeast5ms(const RecordDispatchCtx& c) {
    AuxBelow(c.rec, 0.004999);
}
void CpAuxBefore(const RecordDispatchCtx& c) {
    AuxBelow(c.rec, 0.00049999);
}
void CpAuxAfter(const RecordDispatchCtx& c) {
    AuxBelow(c.rec, 0.0004999);
}
void PsaBefore(const RecordDispatchCtx& c) {
    float* i = c.rec.F("m_fCathodicCurrent");
    if (i && *i < 0) *i = -*i;
}

std::vector<RecordMove> Second(std::vector<RecordMove> v) {
    for (RecordMove& m : v) m.onlyClass = 1;
    return v;
}
RecordMove Back(RecordMove m) {
    m.dir = ParamDir::Back;
    return m;
}
// With n 3, memberFirst 0 and first 6, this pairs elements 6, 7 and 8 of the field with elements
// 0, 1 and 2 of the member.
std::vector<RecordMove> Els(const char* field, const char* member, int n, int memberFirst,
                            ParamConv conv, int first) {
    std::vector<RecordMove> v;
    for (int k = 0; k < n; ++k) v.push_back(Mv(field, member, conv, first + k, memberFirst + k));
    return v;
}
std::vector<RecordMove> Spread(const char* field, std::initializer_list<const char*> members) {
    std::vector<RecordMove> v;
    int k = 0;
    for (const char* m : members) v.push_back(Mv(field, m, ParamConv::Plain, k++));
    return v;
}
std::vector<RecordMove> Same(std::initializer_list<const char*> names) {
    std::vector<RecordMove> v;
    for (const char* n : names) v.push_back(Mv(n, n));
    return v;
}

}  // namespace Series26

namespace Series26Steps {

void GridField(const CheckContext& c) {
    if (float* x = c.rec.F(c.step.field)) *x = RecordRules::OntoGrid(*x, c.step.a, c.step.b);
}

// Coarsens the increment, within the doubling cap, until neither distance needs more than 512
// points: 1000 at an increment of 1 becomes 500 at 2. The second call goes on from the first one's
// result. The two warnings use consecutive codes, x first.
void ProbeIncrementPoints(const CheckContext& c) {
    float* d = c.rec.F("m_fIncrDist");
    const float* xd = c.rec.F("m_fXDistance");
    const float* yd = c.rec.F("m_fYDistance");
    if (!d || !xd || !yd) return;
    const double x = std::fabs(*xd), y = std::fabs(*yd);
    using RecordRules::DoubleWhileAbove;
    DoubleWhileAbove(
        *d, 512, [x](float s) { return x / s; }, Series26::kDoublingCap);
    DoubleWhileAbove(
        *d, 512, [y](float s) { return y / s; }, Series26::kDoublingCap);
    // A zero or broken increment makes no points to count.
    if (!RecordRules::Usable(*d)) return;
    if (x / *d < 2) c.Warn(c.step.warning);
    if (y / *d < 2) c.Warn(c.step.warning + 1);
}

void ZeroDistance(const CheckContext& c) {
    float* x = c.rec.F("m_fXDistance");
    if (!x || *x != 0) return;
    *x = 1;
    c.Warn(c.step.warning);
}

namespace {
// Lets a step read and write an absent field without a test. The dummy is shared and goes back to
// 0 at each call, so nothing written to it lasts beyond the next lookup.
float& At(const CheckContext& c, const char* name, int element = 0) {
    static float none;
    float* f = c.rec.F(name, element);
    none = 0;
    return f ? *f : none;
}
}  // namespace

void ScvIncrement(const CheckContext& c) {
    using RecordRules::OntoGrid;
    float& e = At(c, "m_fIncrE");
    e = OntoGrid(e, 0.0001f, 0.1f);
    if (e > 0.00011 && e < 0.00049) e = 0.0002f;
    if (e > 0.00051 && e < 0.00099) e = 0.0005f;
    if (e > 0.00101) e = OntoGrid(e, 0.001f, 0.1f);
}

void HmvAmplitude(const CheckContext& c) {
    const float rate = At(c, "m_fRotationRate");
    float& amplitude = At(c, "m_fAmplitude");
    if (rate < amplitude) amplitude = rate;
}

void RunTimeAndInterval(const CheckContext& c) {
    float& run = At(c, "m_fRunTime");
    float& si = At(c, "m_fSampleInterval");
    if (run <= 1000000) run = RecordRules::OntoGrid(run, 0.001f, 0.1f);
    if (si > run / 10) si = run / 10;
}

void TpaIncrementAndDirection(const CheckContext& c) {
    float& incr = At(c, "m_fIncrE");
    incr = RecordRules::OntoGrid(incr, 0.001f, 0.1f);
    // Tested after the snap, so an increment that the grid brings to 0 leaves the polarity as it
    // was. Equal potentials give 1.
    if (incr != 0) {
        RecordRules::Set(c.rec, Role::Polarity, At(c, "m_fFinalE") < At(c, "m_fStepE", 2) ? 0 : 1);
    }
}

// Holds the width to half the period, samples a third of it, then lengthens the period if the
// parts do not fit. Period 0.003 and width 0.0015 give sampling 0.0005 and a period of 0.0045.
// Widths under 0.00075 sample the width less 0.0005 instead of a third.
void PulseThirds(const CheckContext& c) {
    float& period = At(c, "m_fPulsePeriod");
    float& width = At(c, "m_fPulseWidth");
    float& sampling = At(c, "m_fSamplingWidth");
    if (period < 2 * width) width = period / 2;
    sampling = width / 3;
    if (width - 0.0005 < sampling) sampling = width - 0.0005f;
    const double sum = double(width) + sampling + 0.0025;
    if (period < sum) period = float(sum);
}


namespace {
bool Flag(const CheckContext& c, const char* name) {
    const int* f = name ? c.rec.I(name) : nullptr;
    return f && *f;
}
}  // namespace

// Shows one box at most: code 24 raises the interval to 0.001, which leaves by the early return,
// and after 21 the interval no longer equals either value tested below. Those tests may use ==
// because the ladder has just stored these very literals.
void SweepIntervalLadder(const CheckContext& c) {
    float& si = At(c, "m_fSampleInterval");
    if ((Flag(c, "m_bAutoSens") || Flag(c, c.step.field)) && si < 0.001) {
        c.Warn(24);
        si = 0.001f;
    }
    if (Flag(c, "m_bSwapElectrode1And2") && !Flag(c, "m_bE2Scan") && !Flag(c, "m_bE2DiffScan") &&
        si < 0.001)
        si = 0.001f;
    if (si > 0.0009999) {
        si = Series26::SweepIntervalOntoLadder(si);
        return;
    }
    si = Series26::SweepIntervalOntoLadder(si);
    if (At(c, "m_fScanRate") > 0.0010001) {
        c.Warn(21);
        si = 0.001f;
    }
    const double window = double(At(c, "m_fHighE")) - double(At(c, "m_fLowE"));
    if (window > 6.5535 && si == 0.0005f) {
        c.Warn(22);
        si = 0.001f;
    }
    if (window > 6.5535 && si == 0.0001f) {
        c.Warn(23);
        si = 0.0002f;
    }
}

void SweepStepTimes(const CheckContext& c) {
    int sampled = 0;
    for (int i = 0; i < 6; ++i) {
        float& t = At(c, "m_fStepTime", i);
        float& r = At(c, "m_fSweepScanRate", i);
        if (t > 0 && t < 0.009999) t = 0;
        if (r > 0 && r < 0.004999) r = 0.005f;
        if (i % 2 == 0) continue;
        if (t == 0) r = 0;
        if (t > 0 && t - r < 0.005) r = t - 0.005f;
        if (r > 0) ++sampled;
    }
    if (sampled == 0) return;
    float& cycles = At(c, c.step.field ? c.step.field : "m_fNoOfCycles");
    const double cap = double(g_nDataLength) / (sampled + c.step.count);
    if (cycles > cap) cycles = float(RecordRules::SaturateInt(std::trunc(cap)));
}

// The second sampling test sees the result of the first: in a long enough period, widths 0.03 and
// 0.01 take a sampling of 0.04 to 0.015 and then to 0.005.
void DnpvTiming(const CheckContext& c) {
    float& period = At(c, "m_fPulsePeriod");
    float& w1 = At(c, "m_fPulseWidth");
    float& w2 = At(c, "m_f2ndPulseWidth");
    float& sampling = At(c, "m_fSamplingWidth");
    if (w1 + w2 + 0.01 > period) w1 = w2 = period / 3;
    if (sampling >= w1) sampling = w1 / 2;
    if (sampling >= w2) sampling = w2 / 2;
}

// Searches on a copy, so an interval that fits is left alone and one box covers both limits. With
// 100 s of steps, 10 cycles and a limit of 64000, 0.005 gives 200000 points and doubles to 0.02,
// which gives 50000. The second loop holds each single step to 65535 points.
void StepBudget(const CheckContext& c) {
    if (c.step.limit != 0 && g_nTextPointInterval == c.step.limit) return;
    float times[12];
    double total = 0;
    for (int i = 0; i < 6; ++i) {
        times[2 * i] = At(c, "m_fStepTime", i);
        times[2 * i + 1] = At(c, "m_fStepTime2", i);
    }
    for (float t : times) total += t;
    float& si = At(c, "m_fSampleInterval");
    double limit = g_nDataLength;
    double fast = 0.002;
    if (g_iBaud == 1) fast /= 6;
    if (si < fast - 1e-5) limit = 262120;
    float x = si;
    const double cycles = At(c, "m_fNoOfCycles");
    using RecordRules::DoubleWhileAbove;
    DoubleWhileAbove(
        x, limit, [&](float s) { return total / s * cycles; }, Series26::kDoublingCap);
    for (float t : times)
        DoubleWhileAbove(
            x, 65535, [t](float s) { return double(t) / s; }, Series26::kDoublingCap);
    if (si < x) {
        c.Warn(c.step.warning);
        si = x;
    }
}

}  // namespace Series26Steps
