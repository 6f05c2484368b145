#pragma once
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "techniques/ParamCheckRules.h"
#include "techniques/RecordFields.h"
#include "catalogue/TechniqueSet.h"

// The rule library of the parameter records. Rules find their values by role, so one rule
// serves every record whatever it calls the field; a record's CheckParams is an ordered
// pipeline of {techniques, rule, constants, warning}. Arithmetic as in ParamRules: grid
// steps and tolerances are float constants widened to double, thresholds decimal doubles,
// results stored as float, every float -> int through SaturateInt.
using RecordWarn = void (*)(const RecordRef& rec, int code);

namespace RecordRules {

using ParamRules::OntoGrid;
using ParamRules::SaturateInt;
using ParamRules::Usable;

// x taken to a multiple of r, halves away from zero.
float ToStep(float x, float r);

// A whole number for a word field (the variant pointer word): saturated, NaN as 0.
inline long long SaturateWord(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return LLONG_MAX;
    if (v <= -9.2e18) return LLONG_MIN;
    return (long long)v;
}

// A role's value whatever the field's type (int fields hold polarity or counts in some
// records, floats in others); setting converts through SaturateInt for int fields and
// SaturateWord for word fields.
double Get(const RecordRef& r, Role role);
void Set(const RecordRef& r, Role role, double v);

// Potentials (init, high, low, final) to 1 mV; the quiet time down to 0.1 s with slack 0.1.
void RoundPotentials(const RecordRef& r);
// Low above high: the two change places. True when swapped.
bool SwapIfInverted(const RecordRef& r);
// The polarity from where the initial potential sits in the window (the window unchanged).
void PolarityFromWindow(const RecordRef& r);
// The CV/CA window rule: swap, then a limit on the wrong side of Init E moves to it and sets
// the polarity, then Init E on one limit sets the polarity.
void WindowRule(const RecordRef& r);
// The CV window with a final potential: one segment clears Enable Final E; a point window
// opens towards Init E; swap and polarity; then a final potential on the far end of the last
// segment drops that segment (at most one) and clears Enable Final E.
void CvFinalEWindow(const RecordRef& r);
// The CA window: swap and polarity, then a point window away from Init E opens towards it.
void CaWindow(const RecordRef& r);
// Techniques without a window: the limits from Init E and Final E, polarity up when rising.
void WindowFromInitAndFinal(const RecordRef& r);
// The CA/CC pulse-width chain: 0.1 ms, above 3 ms 0.5 ms, above 0.1 s 1 ms, above 1 s 10 ms,
// above 10 s 0.1 s, above 100 s whole seconds.
float PulseWidthChain(float w);

// The CV/LSV sample interval: above 0.0009999 V down to 1 mV with slack 0.49 (true);
// otherwise raised to the rung of the ladder 1e-6 ... 0.001 V whose band holds it (false).
bool SweepIntervalLadder(float& si);

// The sweep interval with its warnings: automatic sensitivity (and, with `auxCounts`,
// auxiliary recording) needs at least 1 mV (warning 24) ...
void SweepIntervalFloor(const RecordRef& r, RecordWarn warn, bool auxCounts);
// ... then the ladder; below 1 mV a scan faster than 1 mV/s needs 1 mV (21), and windows over
// 6.5535 V take neither 0.5 mV (22) nor 0.1 mV (23).
void SweepIntervalLadderChecks(const RecordRef& r, RecordWarn warn, bool singleWindow = true);

// The CV/LSV sample interval as a whole: the floor for automatic sensitivity, a swap of a
// single electrode needing 1 mV, then the ladder with its warnings. `singleWindow` compares
// the window width in single precision (the selected series), else in double.
struct SweepIntervalOptions {
    bool auxCounts = false;
    bool singleWindow = false;
};
void SweepInterval(const RecordRef& r, RecordWarn warn, SweepIntervalOptions o);

// IMP: the frequencies ordered, a point range opened by a decade (Low down, or High up); the
// galvanostatic mode (2) at most `galvanostaticMax`, the FT mode (0) at most 100 kHz, and an
// amplitude below 0.2 mV at most 100 kHz; each with its warning (-1: no such limit) and Low at
// most High / 10.
struct ImpLimits {
    double galvanostaticMax = 10000;
    int galvanostatic = -1;
    int ft = -1;
    int lowAmplitude = -1;
    bool equalRaisesHigh = false;
};
void ImpFrequencies(const RecordRef& r, RecordWarn warn, const ImpLimits& l);

// IMPT: above 1 kHz at least 2 s per point; below 10 Hz the interval holds the averaged
// cycles (the named field's element) plus half a second, in whole seconds; each with its box.
void ImptInterval(const RecordRef& r, const char* cyclesField, int cyclesElement);

// ACTB: the run's samples within the instrument's buffer when sampling fast, else within the
// data length; "Inform" boxes for a lengthened interval and for sampling below twice the
// frequency.
void AcAmperometryInterval(const RecordRef& r);

// PITT, GITT: the interval onto 0.1 s, doubled until the longest time fits 16 bits (counted
// in intervals, or in seconds as the selected series does), then each time onto the interval
// grid and at least ten intervals long.
void TimesOntoIntervalGrid(const RecordRef& r, std::span<float* const> times, bool inIntervals);

// STEP: all cycles' points within the data length (the instrument's buffer below the fast
// limit, which the fast link divides), and every step within 16 bits of intervals. The budget
// is off while the text export interval equals `offWhenTextInterval`.
struct StepBudgetLimits {
    double fast;               // s
    double fastLinkDivisor;
    double buffer;             // points
    double slack;              // the interval is fast below fast - slack
    int offWhenTextInterval;
    int warning;
};
void StepBudget(const RecordRef& r, std::span<const float> times, double cycles,
                const StepBudgetLimits& l, RecordWarn warn);

// Pulse timing: the width at most half the period, the sampling width below the width, and
// the period long enough for both plus 2.5 ms.
void PulseTiming(const RecordRef& r);

// A role's field onto grid a with slack b. With neverZero a positive value that the grid
// takes to 0 keeps one grid step instead: a zero interval would stop the run.
void GridRule(const RecordRef& r, Role role, float a, float b, bool neverZero);

// Doublings stop after this many steps whatever the values: 2^64 covers any float range.
inline constexpr int kDoublingCap = 64;

// Doubles si while count(si) exceeds limit, at most cap times; stops on a value that cannot
// be doubled or a count that is not a number. True when it doubled.
template <class Count>
bool DoubleWhileAbove(float& si, double limit, Count count, int cap = INT_MAX) {
    bool doubled = false;
    int n = 0;
    for (double q = count(si); n < cap && Usable(si) && std::isfinite(q) && q > limit;
         q = count(si), ++n) {
        si *= 2;
        doubled = true;
    }
    return doubled;
}

}  // namespace RecordRules

// ---- warnings ----------------------------------------------------------------------------

struct RecordWarning {
    int code;
    const char* text;
};

// The records' warning box: a beep, the code's text (empty for a code without one), caption
// "Warning", exclamation icon, OK only.
void ShowRecordWarning(std::span<const RecordWarning> table, int code);
// The same box without the beep.
void ShowRecordBox(const char* text);

// ---- check pipelines ----------------------------------------------------------------------

// The techniques a step applies to; the complement of a set ("every other technique") also
// takes unknown ids.
constexpr TechniqueSet kAnyTechnique = TechniqueSet::All();
constexpr TechniqueSet Techs(std::initializer_list<int> ids) {
    return TechniqueSet(ids);
}
bool InTechniqueSet(TechniqueSet s, int id);

struct CheckStep;

struct CheckContext {
    RecordRef rec;
    const CheckStep& step;
    RecordWarn warn;
    void Warn(int code) const {
        if (warn) warn(rec, code);
    }
    template <class R>
    R& Self() const {
        return *static_cast<R*>(rec.self);
    }
};
using CheckRule = void (*)(const CheckContext& c);

struct CheckStep {
    TechniqueSet techs;
    CheckRule rule;
    float a = 0, b = 0;           // grid constants
    double limit = 0;             // threshold
    int warning = -1;             // code the rule raises, -1 none
    Role role = Role::None;       // the field a library rule works on ...
    const char* field = nullptr;  // ... or by name
    int count = 1;                // elements of an array field
    bool neverZero = false;       // grid rules: a positive value never becomes 0
};

// Library rules for pipeline rows.
namespace RecordSteps {
void RoundPotentials(const CheckContext& c);       // potentials to 1 mV, quiet time to 0.1 s
void RoundElementsToMilli(const CheckContext& c);  // field's first `count` elements to 1 mV
void Window(const CheckContext& c);                // the CV/CA window rule
void CvFinalEWindow(const CheckContext& c);
void CaWindow(const CheckContext& c);
void WindowFromInitAndFinal(const CheckContext& c);
void SwapLimits(const CheckContext& c);
void Grid(const CheckContext& c);  // role onto grid a, slack b (neverZero)
void PulseWidthChain(const CheckContext& c);
void PulseTiming(const CheckContext& c);
void SweepLadder(const CheckContext& c);  // the sample interval onto the sweep ladder alone
}  // namespace RecordSteps

// Runs the steps whose technique set holds the record's technique, in order.
void RunCheckPipeline(const RecordRef& rec, std::span<const CheckStep> steps, RecordWarn warn);
