/*
 * Builds the rows that tie record fields to dialog members, and supplies the rules that correct a
 * record's parameters in place. Fields are found by name or role at run time, so one rule can
 * serve records with different layouts. A field the record lacks is either skipped after a null
 * check or replaced by a zeroed scratch value through At and IntAt. The check rules take their
 * grids, limits and warning numbers from the CheckStep they run under, and the builders at the end
 * list them by technique, with grids ahead of the timing rules that use the gridded values.
 */
#include "series/SharedRecordRules.h"

#include <climits>
#include <cmath>
#include <iterator>
#include <utility>

#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "techniques/ParamDialog.h"
#include "techniques/TechniqueTexts.h"
#include "catalogue/TechniqueId.h"
#include "series/UnknownFieldNames.h"
#include "catalogue/TechniqueSets.h"

namespace SharedRecordRules {

// Takes the interval by value, so the caller's own variable stays as it was and only the result
// carries the corrected interval.
float SweepIntervalOntoLadder(float si) {
    RecordRules::SweepIntervalLadder(si);
    return si;
}

const RecordScale& TopMilliScale() {
    static const RecordScale s = DecadeScale(3, 10, SnapRule::Half);
    return s;
}

const RecordScale& LeadingDigitScale() {
    static const RecordScale s = DecadeScale(3, 10, SnapRule::LeadingDigit);
    return s;
}

// Extends the leading-digit scale with four charge values for Cc. The array is static, so it stays
// valid for as long as the scale does.
const RecordScale& LeadingDigitChargeScale() {
    static const float kCharge[] = {1e-6f, 1e-7f, 1e-8f, 1e-9f};
    static const RecordScale s = WithCharge(LeadingDigitScale(), TechniqueId::Cc, kCharge);
    return s;
}

// The shown list starts at 1e-1 and has twelve entries, so an index into it is not an index into
// the record's list, hence the conversion through the list. The list is static because the
// returned move may go on referring to it.
RecordMove SsfSensitivityOnTopMilliRecord() {
    static const float kShown[] = {1e-1f, 1e-2f, 1e-3f, 1e-4f,  1e-5f,  1e-6f,
                                   1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f};
    RecordMove m = Mv("m_iSensitivity", "m_iSensitivity", ParamConv::IndexThroughShownList);
    m.list = kShown;
    m.alsoCopyTo = "m_fSensitivity";
    return m;
}
RecordMove Count(const char* member) {
    return Also(Mv("m_fSweepSegments", member, ParamConv::Truncate), "m_fNoOfCycles");
}
RecordMove Scales() {
    return Mv("m_iScalesDuringRun", "m_iScalesDuringRun", ParamConv::ScalesIndex);
}

// Makes one row per table entry, then passes the rows with the caller's edits to DerivedRows. The
// moves must hold an entry for each id in the table, since they are fetched with at().
std::vector<RecordDispatchRow> Series25Rows(const MovesById& moves, std::span<const RowEdit> edits) {
    namespace Id = TechniqueId;
    // The dialogs that can switch lists show the ten 1e-3 A/V decades, so that their index is
    // the record's.
    static const RecordPreset kTopMilliList[] = {{.member = "m_iSensitivityList", .value = 0}};
    // An entry that names one class leaves the second pointer null. The flag marks the dialogs
    // that get the sensitivity list preset.
    struct Dialog {
        int id;
        const char* classes[2];
        bool lists;
    };
    // clang-format off
    static const Dialog kDialogs[] = {
        {Id::Cv,                {"CCv2500C", "CCv2502C"},   false},
        {Id::Lsv,               {"CLsv2500C", "CLsv2502C"}, false},
        {Id::Staircase,         {"CScv23C", "CScv24C"},     true},
        {Id::Tafel,             {"CTafel23C"},              true},
        {Id::Ca,                {"CCa23C", "CCa24C"},       true},
        {Id::Cc,                {"CCc23C"},                 true},
        {Id::Dpv,               {"CDpv23C", "CDpv24C"},     true},
        {Id::Npv,               {"CNpv23C", "CNpv24C"},     true},
        {Id::Swv,               {"CSwv23C", "CSwv24C"},     true},
        {Id::Acv,               {"CAcv23C"},                true},
        {Id::SecondHarmonicAcv, {"CShacv23C"},              true},
        {Id::AmperometricIt,    {"CIT25C", "CIT252C"},      true},
        {Id::Be,                {"CBe23C"},                 true},
        {Id::Hmv,               {"CHmv23C"},                true},
        {Id::Cp,                {"CCp23B"},                 false},
        {Id::Psa,               {"CPsa23B"},                false},
        {Id::Dpa,               {"CDpa23C", "CDpa26C"},     true},
        {Id::Tpa,               {"CTpa23C", "CTpa2602B"},   true},
        {Id::Ddpa,              {"CDdpa23C"},               true},
        {Id::CpCurrentRamp,     {"CCpcr23"},                false},
        {Id::Dnpv,              {"CDnpv23C"},               true},
        {Id::Ocpt,              {"COcpt23D"},               false},
        {Id::SweepStep,         {"CSsf"},                   false},
        {Id::MultiStep,         {"CStep23C"},               true},
        {Id::MultiCurrentStep,  {"CCpcs"},                  false},
        {Id::Ipad,              {"CIpad23C"},               true},
        {Id::Noise,             {"CEcn23C"},                true},
    };
    // clang-format on
    std::vector<RecordDispatchRow> rows;
    for (const Dialog& d : kDialogs) {
        RecordDispatchRow r{.ids = {d.id}, .classes = {d.classes[0], d.classes[1]}, .by = ClassBy::Variant,
                            .moves = moves.at(d.id)};
        // Rows without the flag get no preset, because their dialogs have no list to switch.
        if (d.lists) r.presets = kTopMilliList;
        rows.push_back(r);
    }
    return DerivedRows(rows, edits);
}

void InvalidTechnique(const RecordRef& rec) {
    // The technique is saturated to an int because converting a floating value outside the range
    // of int is undefined in C++.
    const int id = RecordRules::SaturateInt(rec.Get(Role::Technique));
    AfxMessageBox(
        Format(TechText::kInvalidTechnique, id) + "\n\n" + TechText::kReportTo + TechText::kContact,
        MB_OK | MB_ICONWARNING);
}

namespace {
// Clears the recording flag only if the record has both fields and the interval is strictly below
// the limit. A NaN interval compares false and leaves the flag alone.
void AuxBelow(const RecordRef& r, double limit) {
    const float* si = r.F(Role::SampleInterval);
    int* aux = r.I(Role::AuxRecording);
    if (si && aux && *si < limit) *aux = 0;
}
}  // namespace
// The limit sits just under 5 ms because 0.005 stored as a float is about 0.00499999989, which
// must still count as 5 ms.
void AuxAtLeast5ms(const RecordDispatchCtx& c) {
    AuxBelow(c.rec, 0.004999);
}
// This limit is slightly higher than the one in CpAuxAfter: an interval of 0.00049995 loses the
// flag here but would keep it there. Both let 0.5 ms through.
void CpAuxBefore(const RecordDispatchCtx& c) {
    AuxBelow(c.rec, 0.00049999);
}
void CpAuxAfter(const RecordDispatchCtx& c) {
    AuxBelow(c.rec, 0.0004999);
}
// One fast value is enough to clear the flag: m_fRunTime under 5 ms, or one of the six rates above
// 0.2. The 0.2001 limit leaves room for float rounding of 0.2, and an absent field doesn't count
// as fast.
void SsfAux(const RecordDispatchCtx& c) {
    const float* step = c.rec.F("m_fRunTime");
    bool fast = step && *step < 0.004999;
    for (int i = 0; i < 6; ++i) {
        const float* r = c.rec.F("m_fSweepScanRate", i);
        fast = fast || (r && *r > 0.2001);
    }
    if (fast) RecordRules::Set(c.rec, Role::AuxRecording, 0);
}
void PsaBefore(const RecordDispatchCtx& c) {
    float* i = c.rec.F("m_fCathodicCurrent");
    if (i && *i < 0) *i = -*i;
}

// Compares scan rate divided by sample interval, so a rate of 1 with an interval of 0.001 gives
// 1000. The ratio itself is still allowed; only a larger quotient clears the flag.
void ClearAutoSensAbove(const RecordRef& r, double ratio) {
    if (r.Get(Role::ScanRate) / r.Get(Role::SampleInterval) > ratio) RecordRules::Set(r, Role::AutoSens, 0);
}
void SwapAtMost25(const RecordRef& r) {
    if (r.Get(Role::ScanRate) > 25) RecordRules::Set(r, Role::ChannelSwap, 0);
}
// Maps mode 3 to 2 for the first variant, and ModeFromThreeButtons maps 2 back to 3. The two must
// change together. For the second variant the mode passes unchanged both ways.
void ModeToThreeButtons(const RecordDispatchCtx& c) {
    int* mode = c.rec.I("m_iSecmMode");
    if (mode && !c.second && *mode == 3) *mode = 2;
}
void ModeFromThreeButtons(const RecordDispatchCtx& c) {
    int* mode = c.rec.I("m_iSecmMode");
    if (mode && !c.second && *mode == 2) *mode = 3;
}
// The variants get different treatment: the first has its mode renumbered, the second has its
// frequency raised to at least 1000.
void PscBefore(const RecordDispatchCtx& c) {
    ModeToThreeButtons(c);
    float* f = c.rec.F(Role::Frequency);
    if (f && c.second && *f < 1000) *f = 1000;
}
// Returns 1 for models 2610 and 2620, 0 for 2600, and -1 both for another model and for a record
// without the field.
int ProbeModel(const RecordRef& rec) {
    const int* model = rec.I("m_iModel");
    if (!model) return -1;
    if (*model == 2610 || *model == 2620) return 1;
    return *model == 2600 ? 0 : -1;
}
// Returns a pointer into the dialog, so a write through it changes the dialog's own value. It is
// null without a dialog or member, and also for 1e-6 itself, which as a float lies just above the
// limit.
float* MinimumSampleIntervalMember(const RecordDispatchCtx& c) {
    float* si = c.dialog ? c.dialog->FloatMember("m_fSampleInterval") : nullptr;
    return si && *si < 9.9999e-07 ? si : nullptr;
}

// Works on its own copy of the list, so the same moves can also be used without the class
// restriction.
std::vector<RecordMove> Second(std::vector<RecordMove> v) {
    for (RecordMove& m : v) m.onlyClass = 1;
    return v;
}
RecordMove Back(RecordMove m) {
    m.dir = ParamDir::Back;
    return m;
}
// Pairs element first + k of the field with element memberFirst + k of the member. With n = 3,
// first = 0 and memberFirst = 1 the pairs are 0-1, 1-2 and 2-3.
std::vector<RecordMove> Els(const char* field, const char* member, int n, int memberFirst,
                            ParamConv conv, int first) {
    std::vector<RecordMove> v;
    for (int k = 0; k < n; ++k) v.push_back(Mv(field, member, conv, first + k, memberFirst + k));
    return v;
}
// The position of a name in the list is the element of the field it pairs with, so reordering the
// names changes which value goes where.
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

}  // namespace SharedRecordRules

namespace SharedCheckSteps {

void GridField(const CheckContext& c) {
    if (float* x = c.rec.F(c.step.field)) *x = RecordRules::OntoGrid(*x, c.step.a, c.step.b);
}

// Widens the increment until neither axis has more than 512 points, then warns if an axis is left
// with fewer than two. A distance of 2000 with an increment of 1 gives 2000, 1000, then 500
// points, ending at 4. Distances count by magnitude, so a negative direction works too.
void ProbeIncrementPoints(const CheckContext& c) {
    float* d = c.rec.F("m_fIncrDist");
    const float* xd = c.rec.F("m_fXDistance");
    const float* yd = c.rec.F("m_fYDistance");
    if (!d || !xd || !yd) return;
    const double x = std::fabs(*xd), y = std::fabs(*yd);
    using RecordRules::DoubleWhileAbove;
    DoubleWhileAbove(
        *d, 512, [x](float s) { return x / s; }, SharedRecordRules::kDoublingCap);
    // Starts from the increment the x axis has already settled on. It can only grow here, so the x
    // limit still holds afterwards.
    DoubleWhileAbove(
        *d, 512, [y](float s) { return y / s; }, SharedRecordRules::kDoublingCap);
    // A zero or broken increment makes no points to count.
    if (!RecordRules::Usable(*d)) return;
    // The step's warning number is for x and the next one for y, so the two texts must be
    // adjacent. Both can be raised in one call.
    if (x / *d < 2) c.Warn(c.step.warning);
    if (y / *d < 2) c.Warn(c.step.warning + 1);
}

void ZeroDistance(const CheckContext& c) {
    float* x = c.rec.F("m_fXDistance");
    if (!x || *x != 0) return;
    *x = 1;
    c.Warn(c.step.warning);
}

// Gives a writable reference even when the field is absent: the name is noted and a shared static
// is returned. That static is reset to 0 on each call, so writes to it are lost, and two absent
// fields refer to the same variable. Don't rely on it to hold a value across calls.
float& At(const CheckContext& c, const char* name, int element) {
    static float none;
    float* f = c.rec.F(name, element);
    if (!f) UnknownFieldNames::Note(name);
    none = 0;
    return f ? *f : none;
}
// Works like At for integer fields, with its own shared static.
int& IntAt(const CheckContext& c, const char* name) {
    static int none;
    int* i = c.rec.I(name);
    if (!i) UnknownFieldNames::Note(name);
    none = 0;
    return i ? *i : none;
}

namespace {
// The second electrode's flags: m_bE2On ... in some records, m_bElectrode2On ... in others.
int& E2Flag(const CheckContext& c, const char* shortName, const char* longName) {
    // Falls back to the long name when the short one is absent, so a record with neither has the
    // long name noted.
    return IntAt(c, c.rec.I(shortName) ? shortName : longName);
}
int& E2On(const CheckContext& c) {
    return E2Flag(c, "m_bE2On", "m_bElectrode2On");
}
int& E2Scan(const CheckContext& c) {
    return E2Flag(c, "m_bE2Scan", "m_bElectrode2Scan");
}
int& E2DiffScan(const CheckContext& c) {
    return E2Flag(c, "m_bE2DiffScan", "m_bElectrode2DiffScan");
}
}  // namespace

void ScvIncrement(const CheckContext& c) {
    using RecordRules::OntoGrid;
    float& e = At(c, "m_fIncrE");
    e = OntoGrid(e, 0.0001f, 0.1f);
    // The gaps between the ranges keep values already at 0.1, 0.5 or 1 mV from being moved by
    // rounding noise. So 0.3 mV becomes 0.2 mV and 0.7 mV becomes 0.5 mV, and neither result falls
    // into a later range.
    if (e > 0.00011 && e < 0.00049) e = 0.0002f;
    if (e > 0.00051 && e < 0.00099) e = 0.0005f;
    if (e > 0.00101) e = OntoGrid(e, 0.001f, 0.1f);
}

// The rate is the ceiling for the amplitude. A record without the rate reads as 0, which would
// pull a positive amplitude down to 0.
void HmvAmplitude(const CheckContext& c) {
    const float rate = At(c, "m_fRotationRate");
    float& amplitude = At(c, "m_fAmplitude");
    if (rate < amplitude) amplitude = rate;
}

void RunTimeAndInterval(const CheckContext& c) {
    float& run = At(c, "m_fRunTime");
    float& si = At(c, "m_fSampleInterval");
    // Above a million a float can't resolve milliseconds, as neighbouring values are at least 0.06
    // apart, so the grid is skipped. The run time is settled first because the interval is then
    // held to a tenth of it: a run of 5 allows at most 0.5.
    if (run <= 1000000) run = RecordRules::OntoGrid(run, 0.001f, 0.1f);
    if (si > run / 10) si = run / 10;
}

void TpaIncrementAndDirection(const CheckContext& c) {
    float& incr = At(c, "m_fIncrE");
    incr = RecordRules::OntoGrid(incr, 0.001f, 0.1f);
    // Tested after gridding, so an increment that the grid takes to zero also leaves the polarity
    // as it was. Equal potentials give 1.
    if (incr != 0) {
        RecordRules::Set(c.rec, Role::Polarity, At(c, "m_fFinalE") < At(c, "m_fStepE", 2) ? 0 : 1);
    }
}

void PulseThirds(const CheckContext& c) {
    float& period = At(c, "m_fPulsePeriod");
    float& width = At(c, "m_fPulseWidth");
    float& sampling = At(c, "m_fSamplingWidth");
    if (period < 2 * width) width = period / 2;
    sampling = width / 3;
    // Takes effect only for widths under 0.75 ms, where a third of the width would leave less than
    // 0.5 ms before sampling: 0.6 ms gives 0.1 ms instead of 0.2 ms.
    if (width - 0.0005 < sampling) sampling = width - 0.0005f;
    const double sum = double(width) + sampling + 0.0025;
    // Short pulses can lengthen the period again. A width of 2 ms in a 4 ms period needs about
    // 5.17 ms, so the period becomes that.
    if (period < sum) period = float(sum);
}


// Cleans all six step times and rates, but only the odd elements are fitted to their step and
// counted towards the cycle limit.
void SweepStepTimes(const CheckContext& c) {
    int sampled = 0;
    for (int i = 0; i < 6; ++i) {
        float& t = At(c, "m_fStepTime", i);
        float& r = At(c, "m_fSweepScanRate", i);
        if (t > 0 && t < 0.009999) t = 0;
        if (r > 0 && r < 0.004999) r = 0.005f;
        if (i % 2 == 0) continue;
        // Must follow the dropping of short times above, so that a step just set to zero loses its
        // rate and isn't counted.
        if (t == 0) r = 0;
        // Keeps the rate value at least 0.005 below the step time: with both at 0.02 the rate
        // becomes 0.015.
        if (t > 0 && t - r < 0.005) r = t - 0.005f;
        if (r > 0) ++sampled;
    }
    if (sampled == 0) return;
    float* cp = c.step.field ? c.rec.F(c.step.field) : c.rec.F(Role::Segments);
    if (!cp) return;
    float& cycles = *cp;
    // The step's count adds to the number of sampled steps. With 60000 data points, two sampled
    // steps and a count of 1, at most 20000 cycles remain. The early return above keeps the
    // divisor from being zero when the count is zero.
    const double cap = double(g_nDataLength) / (sampled + c.step.count);
    if (cycles > cap) cycles = float(RecordRules::SaturateInt(std::trunc(cap)));
}

void DnpvTiming(const CheckContext& c) {
    float* pp = c.rec.F(Role::PulsePeriod);
    if (!pp) return;
    float& period = *pp;
    float& w1 = At(c, "m_fPulseWidth");
    float& w2 = At(c, "m_f2ndPulseWidth");
    float& sampling = At(c, "m_fSamplingWidth");
    // If the pulses don't fit, both are replaced, even if just one was too long. Widths of 0.05
    // each in a period of 0.1 both become about 0.033.
    if (w1 + w2 + 0.01 > period) w1 = w2 = period / 3;
    if (sampling >= w1) sampling = w1 / 2;
    // Runs on the result of the line above, so the sampling may be halved twice: widths 0.02 and
    // 0.01 with a sampling of 0.03 give 0.01, then 0.005.
    if (sampling >= w2) sampling = w2 / 2;
}

// The step's field serves only as a switch here: its presence makes the auxiliary signal count,
// and its text isn't read.
void SweepIntervalLadder(const CheckContext& c) {
    RecordRules::SweepInterval(c.rec, c.warn, {.auxCounts = c.step.field != nullptr});
}

void StepBudget(const CheckContext& c) {
    float times[12];
    // Interleaves the two arrays, so element 0 of m_fStepTime is followed by element 0 of
    // m_fStepTime2, and so on to twelve times.
    for (int i = 0; i < 6; ++i) {
        times[2 * i] = At(c, "m_fStepTime", i);
        times[2 * i + 1] = At(c, "m_fStepTime2", i);
    }
    const RecordRules::StepBudgetLimits limits = {
        .fast = 0.002,
        .fastLinkDivisor = 6,
        .buffer = 262120,
        .slack = 1e-5,
        .offWhenTextInterval = c.step.limit != 0 ? int(c.step.limit) : INT_MIN,
        .warning = c.step.warning};
    RecordRules::StepBudget(c.rec, times, At(c, "m_fNoOfCycles"), limits, c.warn);
}

void SweepTwoChannels(const CheckContext& c) {
    int& e2 = E2On(c);
    int& scan = E2Scan(c);
    int& diff = E2DiffScan(c);
    float& rate = At(c, "m_fScanRate");
    // Auxiliary recording wins over the second electrode. Clearing the flags before the test below
    // means the rate isn't limited in that case.
    if (IntAt(c, "m_bAuxiliarySignalRecording")) e2 = scan = diff = 0;
    if ((e2 || scan || diff) && rate > 100) {
        rate = 100;
        c.Warn(c.step.warning);
    }
}

namespace {
void TimeTwoChannels(const CheckContext& c, int& other) {
    int& e2 = E2On(c);
    float& si = At(c, "m_fSampleInterval");
    if (IntAt(c, "m_bAuxiliarySignalRecording")) e2 = other = 0;
    // Written as a negated comparison so that a NaN interval is also replaced. The limit lies just
    // under 2e-5 so that the float value of 2e-5 passes without a warning.
    if ((e2 || other) && !(si >= 1.9999e-5)) {
        si = 2e-5f;
        c.Warn(c.step.warning);
    }
}
}  // namespace
void CaTwoChannels(const CheckContext& c) {
    TimeTwoChannels(c, E2Scan(c));
}
void ItTwoChannels(const CheckContext& c) {
    TimeTwoChannels(c, IntAt(c, "m_bI2On"));
}

void FrequencyTwoChannels(const CheckContext& c) {
    // The difference flag counts only for Swv. For other techniques the lookup is skipped, so a
    // record without that field doesn't get its name noted.
    const bool diff =
        RecordRules::SaturateInt(c.rec.Get(Role::Technique)) == TechniqueId::Swv && E2DiffScan(c);
    float& f = At(c, "m_fFrequency");
    if ((E2On(c) || E2Scan(c) || diff) && f > c.step.limit) {
        f = float(c.step.limit);
        c.Warn(c.step.warning);
    }
}

// The step may name the flag to test; otherwise m_bE2On is used. With the flag off nothing is
// limited. With it on, rates are held to 5 and m_fRunTime to at least 0.2 ms, without a warning.
void SsfSecondElectrode(const CheckContext& c) {
    if (!IntAt(c, c.step.field ? c.step.field : "m_bE2On")) return;
    for (int i = 0; i < 6; ++i) {
        float& r = At(c, "m_fSweepScanRate", i);
        if (r > 5) r = 5;
    }
    float& step = At(c, "m_fRunTime");
    if (step < 0.0002) step = 0.0002f;
}

// Orders the limits, then moves the upper one up and the lower one down to a decade: 30 to 250
// becomes 10 to 1000. The thresholds leave about one percent of slack, so 1005 stays as an upper
// limit and 995 becomes 1000 as a lower one.
void ImpDecades(const CheckContext& c) {
    float& lo = At(c, "m_fLowFrequency");
    float& hi = At(c, "m_fHighFrequency");
    if (hi < lo) std::swap(hi, lo);
    if (hi == lo) hi = 10 * lo;
    // Has no upper bound, so a limit above 100000 is brought down to it.
    if (hi > 10100) hi = 100000;
    if (hi > 1010 && hi < 10000) hi = 10000;
    if (hi > 101 && hi < 1000) hi = 1000;
    if (hi > 10.1 && hi < 100) hi = 100;
    if (lo > 990 && lo < 10000) lo = 1000;
    if (lo > 99 && lo < 1000) lo = 100;
    if (lo > 9.9 && lo < 100) lo = 10;
}

void AcvFrequencyDown125(const CheckContext& c) {
    float* fp = c.rec.F(Role::Frequency);
    float* period = c.rec.F(Role::PulsePeriod);
    if (!fp || !period) return;
    // An infinite frequency has no decade to come down to.
    if (std::isfinite(*fp)) {
        // The loop leaves the leading digits in f and the inverse of the decade in s. For 370
        // these are 3.7 and 0.01, so the result is 2 / 0.01 = 200. Frequencies below 1 match no
        // range and stay.
        float f = *fp, s = 1;
        while (f >= 10) {
            f /= 10;
            s /= 10;
        }
        if (f >= 5 && f < 10) *fp = 5 / s;
        if (f >= 2 && f < 5) *fp = 2 / s;
        if (f >= 1 && f < 2) *fp = 1 / s;
    }
    // Uses the stepped frequency: an entry of 3 has become 2 by now and so gets a period of at
    // least 2.
    if (*fp < 2.1 && *period < 2) *period = 2;
}

// Unlike RunTimeAndInterval, this leaves the sample interval alone.
void RunTimeOntoMs(const CheckContext& c) {
    float& run = At(c, "m_fRunTime");
    if (run <= 1000000) run = RecordRules::OntoGrid(run, 0.001f, 0.1f);
}

// Raises the interval to 5 for frequencies above 10, otherwise to the time the given cycles take:
// 3 cycles at 0.5 need 6.
void ImptFiveSeconds(const CheckContext& c, double cycles) {
    float& si = At(c, "m_fSampleInterval");
    const float f = At(c, "m_fFrequency");
    if (f > 10.01) {
        if (!(si >= 5)) si = 5;
    } else if (RecordRules::Usable(f)) {
        // A zero or broken frequency gives no cycle time.
        const double t = 1 / double(f) * cycles;
        if (t > si) si = float(t);
    }
    // Adding 0.4 before truncating rounds up only from a fraction of about 0.6: 6.7 becomes 7, but
    // 6.5 becomes 6.
    si = float(RecordRules::SaturateInt(std::trunc(double(si) + double(0.4f))));
}

void AuxTakesElectrode2(const CheckContext& c) {
    if (!IntAt(c, "m_bAuxiliarySignalRecording")) return;
    for (const char* flag : {"m_bElectrode2On", "m_bElectrode2Scan", "m_bElectrode2DiffScan"})
        IntAt(c, flag) = 0;
}
void AuxTakesI2(const CheckContext& c) {
    if (IntAt(c, "m_bAuxiliarySignalRecording")) IntAt(c, "m_bI2On") = 0;
}

// Keeps the parts in the order given and copies their steps, so the result doesn't depend on the
// source lists staying alive.
std::vector<CheckStep> JoinSteps(std::initializer_list<std::span<const CheckStep>> parts) {
    std::vector<CheckStep> steps;
    for (std::span<const CheckStep> p : parts) steps.insert(steps.end(), p.begin(), p.end());
    return steps;
}

// Sorts the techniques among the window rules: Cv and Ca have their own, Cp and the swap-only set
// just get their limits ordered, and the rest use the initial and final potentials. A technique
// given its own rule must also go into the excluded set of the last step.
std::vector<CheckStep> CpHoldWindows(TechniqueSet swapOnly, CheckRule cpHoldTimes) {
    namespace Id = TechniqueId;
    using namespace RecordSteps;
    // clang-format off
    return {
        {.techs = kAnyTechnique,                   .rule = RoundPotentials},
        {.techs = Techs({Id::Cv}),                 .rule = CvFinalEWindow},
        {.techs = Techs({Id::Ca}),                 .rule = CaWindow},
        {.techs = Techs({Id::Cp}) | swapOnly,      .rule = SwapLimits},
        {.techs = Techs({Id::Cp}),                 .rule = cpHoldTimes},
        {.techs = ~(Techs({Id::Cv, Id::Ca, Id::Cp}) | swapOnly), .rule = WindowFromInitAndFinal},
    };
    // clang-format on
}

// Only the Swv step carries its limit, as FrequencyTwoChannels reads it from the step; the other
// rules have theirs written in the code.
std::vector<CheckStep> TwoChannelLimits() {
    namespace Id = TechniqueId;
    // clang-format off
    return {
        {.techs = Techs({Id::Cv, Id::Lsv}),      .rule = SweepTwoChannels, .warning = 1},
        {.techs = Techs({Id::Ca}),               .rule = CaTwoChannels, .warning = 12},
        {.techs = Techs({Id::AmperometricIt}),   .rule = ItTwoChannels, .warning = 12},
        {.techs = Techs({Id::Swv}),              .rule = FrequencyTwoChannels, .limit = 25000, .warning = 13},
    };
    // clang-format on
}

// The increments, widths and periods go onto their grids before the pulse timing rules compare
// them, and the caller's budget step comes last. The steps keep the holdTime pointer, so pass a
// string that outlives them, such as a literal.
std::vector<CheckStep> TwoChannelGrids(const char* holdTime, int sweepStepCount, CheckStep stepBudget) {
    namespace Id = TechniqueId;
    using namespace RecordSteps;
    using SeriesSteps::kPulseGrids;
    // clang-format off
    return {
        {.techs = Techs({Id::Ca, Id::Cc}),                 .rule = PulseWidthChain},
        {.techs = TechniqueSets::kStaircaseIncrement,                  .rule = ScvIncrement},
        {.techs = TechniqueSets::kStepPeriodGrid,                  .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
        {.techs = kPulseGrids | Techs({Id::Acv, Id::SecondHarmonicAcv, Id::Hmv}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
        {.techs = kPulseGrids,                             .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
        {.techs = kPulseGrids,                             .rule = GridField, .a = 0.001f, .b = 0.1f, .field = "m_f2ndPulseWidth"},
        {.techs = kPulseGrids,                             .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
        {.techs = Techs({Id::Hmv}),                        .rule = HmvAmplitude},
        {.techs = Techs({Id::Be}),                         .rule = Grid, .a = 0.01f, .b = 0.49f, .role = Role::SampleInterval},
        {.techs = Techs({Id::Be}),                         .rule = GridField, .a = 1, .b = 0.49f, .field = holdTime},
        {.techs = Techs({Id::AmperometricIt, Id::Ocpt}),   .rule = RunTimeAndInterval},
        {.techs = Techs({Id::Tpa}),                        .rule = TpaIncrementAndDirection},
        {.techs = Techs({Id::SpecialStep}),                .rule = SweepStepTimes, .count = sweepStepCount},
        {.techs = Techs({Id::Dpv, Id::Npv}),               .rule = PulseTiming},
        {.techs = Techs({Id::Dnpv}),                       .rule = DnpvTiming},
        {.techs = TechniqueSets::kSamplingWithinPeriod,                  .rule = SeriesSteps::ScvSampling},
        stepBudget,
    };
    // clang-format on
}

}  // namespace SharedCheckSteps
