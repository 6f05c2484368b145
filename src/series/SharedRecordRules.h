#pragma once
#include <initializer_list>
#include <map>
#include <span>
#include <vector>

#include "techniques/RecordDispatch.h"
#include "techniques/RecordRules.h"
#include "techniques/RecordScales.h"
#include "series/SeriesRecord.h"

// Rules the records of the 25 and 26 series share. They find their fields by the names these
// records have in common.
namespace SharedRecordRules {

using RecordRules::kDoublingCap;

// A sweep interval onto the steps the converter offers: above 1 ms onto 1 ms (slack 0.49),
// below it onto the 1-2-5 ladder down to 1 us; smaller values stay.
float SweepIntervalOntoLadder(float si);

// The 1e-3 A/V decades down to 1e-12, each value snapping to the nearer decade (0.5001 x the
// entry), without charge entries.
const RecordScale& TopMilliScale();
// The ten 1e-3 A/V decades snapping up at the leading digit (the 25C and 25D records), and
// the same with the charge entries 1e-6 ... 1e-9 of chronocoulometry.
const RecordScale& LeadingDigitScale();
const RecordScale& LeadingDigitChargeScale();

// The sensitivity index of the sweep-step dialog, which lists 0.1 A/V down to 1e-12 A/V while
// the 1e-3 records count from 1e-3: the index moves through the values both ways.
RecordMove SsfSensitivityOnTopMilliRecord();
// The segment count of a dialog (`member`), also written back to m_fNoOfCycles.
RecordMove Count(const char* member);
// The scales-during-run list of a dialog.
RecordMove Scales();

// The invalid-technique message, then the sensitivity steps and the check run.
void InvalidTechnique(const RecordRef& rec);

// Rules around the dialogs, by field name. The auxiliary channel needs slow sampling: below
// 5 ms (CA, i-t), below 0.5 ms before and 0.4999 ms after the chronopotentiometry dialog.
void AuxAtLeast5ms(const RecordDispatchCtx& c);
void CpAuxBefore(const RecordDispatchCtx& c);
void CpAuxAfter(const RecordDispatchCtx& c);
// SSF: the auxiliary channel needs sweeps up to 0.2 V/s and step sampling of 5 ms or slower.
void SsfAux(const RecordDispatchCtx& c);
// PSA: the stripping current is shown as a magnitude.
void PsaBefore(const RecordDispatchCtx& c);

// More than `ratio` points per second makes automatic sensitivity useless: it is cleared.
void ClearAutoSensAbove(const RecordRef& r, double ratio);
// A swap of the two electrodes only keeps up with scans up to 25 V/s.
void SwapAtMost25(const RecordRef& r);
// The 2600 probe dialogs have three mode buttons: impedance (3) sits on the third (2). Only
// the first class of a probe row (model 2600) translates.
void ModeToThreeButtons(const RecordDispatchCtx& c);
void ModeFromThreeButtons(const RecordDispatchCtx& c);
// PSC: the mode translation, and the 2610/2620 scan frequency at least 1000 Hz.
void PscBefore(const RecordDispatchCtx& c);
// The probe rows' class: 2600 the first, 2610 and 2620 the second, any other model none.
int ProbeModel(const RecordRef& rec);
// The instrument samples no faster than once a microsecond: the dialog's interval is raised
// with the record's warning 26. The member is the dialog's interval when below 1 us, else null.
float* MinimumSampleIntervalMember(const RecordDispatchCtx& c);
template <class R>
void MinimumSampleInterval(const RecordDispatchCtx& c) {
    float* si = c.dialog ? MinimumSampleIntervalMember(c) : nullptr;
    if (!si) return;
    c.Self<R>().ShowWarning(26);
    *si = 1e-6f;
}

// A record's dialog moves by technique.
using MovesById = std::map<int, std::vector<RecordMove>>;
// The dialogs of the 25C and 25D records in their order: each technique's classes (the
// second layout's where there is one), the 1e-3 A/V list shown by the dialogs that switch
// lists, the moves from `moves`; the record's own rules and classes come from `edits`.
std::vector<RecordDispatchRow> Series25Rows(const MovesById& moves, std::span<const RowEdit> edits);

// Move builders of the dispatch tables.
// Moves of the second class of a row only (its second variant, or the 2610/2620 probes).
std::vector<RecordMove> Second(std::vector<RecordMove> v);
// A move that only comes back from the dialog.
RecordMove Back(RecordMove m);
// Field elements first.. with member elements memberFirst.., n of them.
std::vector<RecordMove> Els(const char* field, const char* member, int n, int memberFirst,
                            ParamConv conv = ParamConv::Plain, int first = 0);
// One field element each (from 0) into a list of members.
std::vector<RecordMove> Spread(const char* field, std::initializer_list<const char*> members);
// Fields moving to members of the same name.
std::vector<RecordMove> Same(std::initializer_list<const char*> names);

}  // namespace SharedRecordRules

namespace SharedCheckSteps {

// The record's field of that name; a scratch value, and the miss kept for the record tests,
// when the record has none.
float& At(const CheckContext& c, const char* name, int element = 0);
int& IntAt(const CheckContext& c, const char* name);
// The named field (step.field) onto grid a with slack b.
void GridField(const CheckContext& c);
// Probe imaging: at most 512 increments per axis (the increment doubles), then warnings
// step.warning and step.warning + 1 when X or Y has fewer than two points.
void ProbeIncrementPoints(const CheckContext& c);
// Probe scan curve: a zero distance becomes 1 um, with warning step.warning.
void ZeroDistance(const CheckContext& c);
// SCV: the increment onto the steps the staircase generator makes.
void ScvIncrement(const CheckContext& c);
// HMV: the modulation amplitude at most the rotation rate.
void HmvAmplitude(const CheckContext& c);
// i-t, OCPT: the run time onto 1 ms (up to 1e6 s), at least ten samples in a run.
void RunTimeAndInterval(const CheckContext& c);
// TPA: the increment onto 1 mV; with an increment, the direction follows where Final E lies
// from potential 3.
void TpaIncrementAndDirection(const CheckContext& c);
// DPV, NPV: sampling over the last third of the pulse, ending half a millisecond before it;
// the period long enough for both plus 2.5 ms.
void PulseThirds(const CheckContext& c);
// SSTEP: short steps vanish, sweeps within their step time, cycles within the data length.
// The divisor of the cycle cap is the count of sampled steps (step.count adds to it); the
// cycle count is step.field, m_fNoOfCycles when unnamed.
void SweepStepTimes(const CheckContext& c);
// DNPV: both pulses and 10 ms within the period, sampling within each pulse.
void DnpvTiming(const CheckContext& c);
// CV, LSV: the sweep interval with its warnings; a step.field (the auxiliary recording flag)
// needs 1 mV sampling like automatic sensitivity.
void SweepIntervalLadder(const CheckContext& c);
// STEP: the points of all cycles within the data length (the instrument's buffer when
// sampling fast), every step within 16 bits of intervals, warning step.warning. A text export
// interval equal to step.limit (when not 0) switches the budget off.
void StepBudget(const CheckContext& c);
// Two-channel limits, by field name. CV, LSV: the auxiliary channel takes the second
// electrode's input; two channels sweep at most 100 V/s (warning step.warning).
void SweepTwoChannels(const CheckContext& c);
// CA, i-t: the auxiliary channel takes the second channel's input (the follow box of CA, the
// second current of i-t); two channels sample at most every 20 us (warning step.warning).
void CaTwoChannels(const CheckContext& c);
void ItTwoChannels(const CheckContext& c);
// ACV, SWV: the frequency limit of two-channel runs (step.limit, warning step.warning); SWV
// counts the differential scan as a second channel too.
void FrequencyTwoChannels(const CheckContext& c);
// SSF: with electrode 2 (step.field names its flag, m_bE2On by default) the sweeps run at
// most 5 V/s and steps sample at most every 0.2 ms.
void SsfSecondElectrode(const CheckContext& c);
// IMP: the frequencies ordered (a point range opens a decade up), then onto decades.
void ImpDecades(const CheckContext& c);
// ACV, SHACV: the frequency down onto 1, 2, 5 x 10^n (below 1 Hz it stays); below 2.1 Hz the
// sample period is at least 2 s.
void AcvFrequencyDown125(const CheckContext& c);
// i-t: the run time onto 1 ms up to a million seconds.
void RunTimeOntoMs(const CheckContext& c);
// IMPT: at least 5 s per point above 10 Hz, else the time of `cycles` cycles; then whole
// seconds with 0.4 s slack.
void ImptFiveSeconds(const CheckContext& c, double cycles);
// Check lists joined in order.
std::vector<CheckStep> JoinSteps(std::initializer_list<std::span<const CheckStep>> parts);
// The windows of the records whose chronopotentiometry holds at its limits: potentials onto
// 1 mV, the CV and CA windows, the CP limits and those of `swapOnly` only put in order, the
// CP hold times (`cpHoldTimes`), every other technique's window from Init and Final E.
std::vector<CheckStep> CpHoldWindows(TechniqueSet swapOnly, CheckRule cpHoldTimes);
// CP: recording the auxiliary signal leaves no time to hold at the limits.
template <class R>
void CpAuxHoldTimes(const CheckContext& c) {
    R& p = c.Self<R>();
    if (!p.m_bAuxiliarySignalRecording) return;
    p.m_fStepTime[2] = 0;
    p.m_fStepTime[3] = 0;
}
// The two-channel limits of CV, LSV, CA, i-t and SWV (warnings 1, 12 and 13).
std::vector<CheckStep> TwoChannelLimits();
// The grids and timings of the 25C, 25D, 26C and 26D records: the pulse width chain, the
// staircase, pulse and HMV grids, the HMV amplitude, the electrolysis grids (its hold time in
// `holdTime`), the run time, TPA, the sweep-step times (`sweepStepCount` added to their
// divisor), the pulse timings, SCV sampling and the record's `stepBudget`.
std::vector<CheckStep> TwoChannelGrids(const char* holdTime, int sweepStepCount, CheckStep stepBudget);
// The auxiliary channel takes the second channel's input: electrode 2 in every mode (the
// 24 series' names), or the second current.
void AuxTakesElectrode2(const CheckContext& c);
void AuxTakesI2(const CheckContext& c);
}  // namespace SharedCheckSteps
