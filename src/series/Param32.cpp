/*
 * Defines the dialogs and checks of the series 32 record, which edits one parameter set and can
 * copy it to eight channels. Rows() pairs techniques with a dialog and a list of moves, and a hook
 * replaces an invalid current channel before the dialog sees it. The moves bring the channel boxes
 * back, then CheckAndStore corrects the set and copies it to the ticked channels that are idle.
 * That order matters, as copying first would hand the channels uncorrected values.
 */
#include "series/Param32.h"

#include <cmath>

#include "app/Globals.h"
#include "techniques/TechniqueName.h"
#include "catalogue/TechniqueId.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam32;
using T = ParamConv;
using RecordRules::OntoGrid;
using RecordRules::Usable;

namespace Id = TechniqueId;

// A current channel outside 0..7 reaches the dialog as no channel at all.
void NoChannelOutsideEight(const RecordDispatchCtx& c) {
    // This changes the record itself, and the move for the field goes one way, so the -1 stays
    // after the dialog closes.
    P& p = c.Self<P>();
    if (p.m_iCurrentChannel < 0 || p.m_iCurrentChannel > 7) p.m_iCurrentChannel = -1;
}

RecordMove Count(const char* field, const char* member, float offset = 0) {
    RecordMove m = Mv(field, member, T::Truncate);
    m.offset = offset;
    return m;
}

// The channel boxes and the current channel; the i-t, LSV and OCPT dialogs name them shorter.
std::vector<RecordMove> WithChannels(std::vector<RecordMove> own, bool shortNames = false) {
    RecordMove current = Mv("m_iCurrentChannel", shortNames ? "m_iChannel" : "m_iCurrentChannel");
    // The dialog is told the current channel but its member is not read back, so it cannot change
    // the record's choice.
    current.dir = ParamDir::In;
    own.push_back(current);
    for (int k = 0; k < 8; ++k) {
        RecordMove apply =
            Mv("m_bAlsoApplyTo", shortNames ? "m_bApplyCh" : "m_bApplyToChannel", T::Plain, k, k);
        apply.dir = ParamDir::Back;  // the dialog starts the boxes itself
        own.push_back(apply);
    }
    return own;
}

const std::vector<RecordDispatchRow>& Rows() {
    struct Make : SeriesMoveNames {
        std::vector<RecordDispatchRow> operator()() const {
            const RecordMove hi = Mv("m_fHighE", "m_fHighELimit"), lo = Mv("m_fLowE", "m_fLowELimit");
            const RecordMove smpl = Mv("m_fSampleInterval", "m_fSmplIntv");
            // clang-format off
            static const std::vector<RecordMove> cv = WithChannels({init, high, low, rate, si, Count("m_fSweepSegments", "m_iSweepSegments", 0.01f), Count("m_fInitialScanPolarity", "m_iInitialScanPolarity"), sens});
            static const std::vector<RecordMove> lsv = WithChannels({init, fin, rate, si, sens}, true);
            static const std::vector<RecordMove> it = WithChannels({Mv("m_fInitE", "m_fChargeDischargeE"), run, si, sens}, true);
            // The first two step times double as the charge time, element 0, and the discharge
            // time, element 1.
            static const std::vector<RecordMove> cp = WithChannels({Mv("m_fChargingCurrent", "m_fChargingCurrent"), Mv("m_fDischargingCurrent", "m_fDischargingCurrent"), hi, Mv("m_fHighEHoldTime", "m_fHighEHoldTime"), lo, Mv("m_fLowEHoldTime", "m_fLowEHoldTime"), Mv("m_fStepTime", "m_fChargeTime", T::Plain, 0), Mv("m_fStepTime", "m_fDischargeTime", T::Plain, 1), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Count("m_fInitialScanPolarity", "m_iInitialPolarity"), Count("m_fSweepSegments", "m_iNumberOfSegments", 0.001f), Mv("m_iCurrentSwitchingPriority", "m_iCurrentSwitchingPriority")});
            static const std::vector<RecordMove> ocpt = WithChannels({run, si, hi, lo}, true);
            static const std::vector<RecordMove> step = WithChannels(Cat({Arr("m_fStepE", "m_fStepE", 12), Arr("m_fStepTime", "m_fStepTime", 12), {smpl, sens, Count("m_fSweepSegments", "m_iNoOfCycles")}}));
            // For this technique m_fStepE carries currents, and the segment field carries the
            // number of cycles, as it does in the list above.
            static const std::vector<RecordMove> istep = WithChannels(Cat({Arr("m_fStepE", "m_fStepI", 12), Arr("m_fStepTime", "m_fStepTime", 12), {smpl, hi, lo, Count("m_fSweepSegments", "m_iNoOfCycles")}}));
            constexpr RecordHook guard = NoChannelOutsideEight;
            constexpr const char* g = "NoChannelOutsideEight";
            return std::vector<RecordDispatchRow>{
                {.ids = {Id::Cv},       .classes = {"CCv32"},   .moves = cv,    .shown = guard, .shownName = g},
                {.ids = {Id::Lsv},      .classes = {"CLsv32"},  .moves = lsv,   .shown = guard, .shownName = g},
                {.ids = {Id::AmperometricIt},       .classes = {"CIt32"},   .moves = it,    .shown = guard, .shownName = g},
                {.ids = {Id::Cp, Id::CpChargeDischarge}, .classes = {"CCp32"},   .moves = cp,    .shown = guard, .shownName = g},
                {.ids = {Id::Ocpt},     .classes = {"COcpt32"}, .moves = ocpt,  .shown = guard, .shownName = g},
                {.ids = {Id::MultiStep},     .classes = {"CStep32"}, .moves = step,  .shown = guard, .shownName = g},
                {.ids = {Id::MultiCurrentStep},    .classes = {"CCpcs32"}, .moves = istep, .shown = guard, .shownName = g},
            };
            // clang-format on
        }
    };
    static const std::vector<RecordDispatchRow> rows = Make()();
    return rows;
}

// ---- checks ----------------------------------------------------------------------------

// One segment has no last segment to end in.
void OneSegmentNoFinalE(const CheckContext& c) {
    P& p = c.Self<P>();
    // Runs before CvFinalEWindow, which then finds the flag already cleared.
    if (p.m_fSweepSegments == 1) p.m_bEnableFinalE = 0;
}
// CV: the interval onto 0.1 mV, and at least 0.2 s per point (the tester's converter).
void CvPointTime(const CheckContext& c) {
    P& p = c.Self<P>();
    p.m_fSampleInterval = OntoGrid(p.m_fSampleInterval, 0.0001f, 0.1f);
    // For CV the interval is a potential, so dividing it by the rate gives seconds per point. At
    // 0.01 V/s an interval of 0.001 V takes 0.1 s, under the 0.2 s minimum, and becomes 0.002 V.
    // The Usable test keeps a bad rate out of the division.
    if (Usable(p.m_fScanRate) && p.m_fSampleInterval / p.m_fScanRate * 5 < 1)
        p.m_fSampleInterval = p.m_fScanRate / 5;
}
// CP: switching on time cannot hold a potential.
void TimePriority(const CheckContext& c) {
    P& p = c.Self<P>();
    // One hold time above zero is enough to clear both; under other priorities they are kept.
    if (p.m_iCurrentSwitchingPriority == 1 && (p.m_fHighEHoldTime > 0 || p.m_fLowEHoldTime > 0)) {
        c.Warn(1);
        p.m_fHighEHoldTime = p.m_fLowEHoldTime = 0;
    }
}
// STEP, ISTEP: steps of at least 1 s and five samples; one warning, the last code raised.
void BatterySteps(const CheckContext& c) {
    P& p = c.Self<P>();
    int code = 0;
    // The order of the two tests matters: a step under 1 s becomes 0 first, and a 0 skips the
    // sample test, so it is not stretched again. With an interval of 0.5 s, a step of 2 s has four
    // samples and becomes 2.5 s; one of 2.3 s has 4.6, over 4.5, and stays.
    for (float& t : p.m_fStepTime) {
        if (t > 0 && t < 1) {
            t = 0;
            code = 2;
        }
        // An interval that cannot divide leaves the step as it is.
        if (t > 0 && Usable(p.m_fSampleInterval) && t / p.m_fSampleInterval < 4.5) {
            t = 5 * p.m_fSampleInterval;
            code = 3;
        }
    }
    if (code > 0) c.Warn(code);
}

using namespace RecordSteps;
// The table below rounds the interval by technique: on a 0.001 grid for CV and LSV, on 0.2 for the
// rest. Masks written with ~ cover whatever they do not list, so a new technique falls under those
// rows unless its id is added.
constexpr Role SI = Role::SampleInterval;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                              .rule = RoundPotentials},
    {.techs = Techs({Id::Cv}),                                .rule = OneSegmentNoFinalE},
    {.techs = Techs({Id::Cv}),                                .rule = CvFinalEWindow},
    {.techs = Techs({Id::Cv}),                                .rule = CvPointTime},
    {.techs = Techs({Id::Cp, Id::CpChargeDischarge, Id::MultiCurrentStep, Id::Ocpt}),             .rule = SwapLimits},
    {.techs = Techs({Id::Cp, Id::CpChargeDischarge}),                          .rule = TimePriority},
    {.techs = Techs({Id::MultiStep, Id::MultiCurrentStep}),                       .rule = BatterySteps},
    {.techs = ~Techs({Id::Cv, Id::Cp, Id::CpChargeDischarge, Id::MultiCurrentStep, Id::MultiStep, Id::Ocpt}),  .rule = WindowFromInitAndFinal},
    {.techs = Techs({Id::Cv, Id::Lsv}),                           .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true},
    {.techs = ~Techs({Id::Cv, Id::Lsv}),                          .rule = Grid, .a = 0.2f, .b = 0.49f, .role = SI, .neverZero = true},
    {.techs = ~Techs({Id::Cv, Id::Lsv}),                          .rule = Grid, .a = 1.0f, .b = 0.1f, .role = Role::RunTime},
};
// clang-format on

// After the check the edited set goes into every ticked channel that is not running. A channel
// whose box did not come back as exactly 1 is not ticked.
void CheckAndStore(const RecordRef& r) {
    P& p = *static_cast<P*>(r.self);
    p.CheckParams();
    for (int ch = 0; ch < 8; ++ch) {
        // A ticked channel that is running is passed over without a message and keeps its earlier
        // set.
        if (p.m_bAlsoApplyTo[ch] == 1 && !g_bChannelRunning[ch]) p.StoreChannelParams(ch);
    }
}

}  // namespace

const RecordScale& Series32Scale() {
    static const RecordScale s = [] {
        // The two arrays pair up by position. Except for the last, a threshold lies a tenth of a
        // percent above the next smaller value, as 0.1001 over 0.1, so a stored 0.1 that is
        // slightly off through rounding stays on the same side.
        static const float kValues[] = {2.5f, 0.1f, 0.01f, 1e-3f, 1e-4f, 1e-5f, 1e-6f, 1e-7f, 1e-8f};
        static const double kThresholds[] = {0.1001,   0.01001, 0.001001, 0.0001001, 1.001e-5,
                                             1.001e-6, 1.001e-7, 1.001e-8, 1.001e-9};
        return LiteralScale(kValues, kThresholds);
    }();
    return s;
}

// No index-to-value step: only the snaps set value and index together.
const RecordPolicy& CParam32::Policy() {
    static const RecordPolicy policy = {.rows = Rows(), .check = CheckAndStore};
    return policy;
}

void CParam32::StoreChannelParams(int channel) {
    // Any other channel number would write outside the eight entries kept per field, so the call
    // then does nothing.
    if (channel < 0 || channel > 7) return;
    CTechniqueName name;
    name.m_nTechnique = m_iTechnique;
    // The technique number has to be set before this call, as the names are read from the object
    // right after it.
    name.LoadNames();
    m_sChannelText[channel].clear();
    m_sChannelShortName[channel] = name.m_strShortName;
    m_sChannelLongName[channel] = name.m_strLongName;
    m_iChannelTechnique[channel] = m_iTechnique;
    m_iChannelSensitivity[channel] = m_iSensitivity;
    m_iChannelSwitchingPriority[channel] = m_iCurrentSwitchingPriority;
    m_fChannelInitE[channel] = m_fInitE;
    m_fChannelFinalE[channel] = m_fFinalE;
    // Eight channels lie side by side within a step, so step 2 of channel 3 is element 19, with
    // both counted from 0. The step times further down use the same layout, and code reading
    // either array must follow it.
    for (int k = 0; k < 12; ++k) m_fChannelStepE[8 * k + channel] = m_fStepE[k];
    m_fChannelSampleInterval[channel] = m_fSampleInterval;
    m_fChannelRunTime[channel] = m_fRunTime;
    m_fChannelChargingCurrent[channel] = m_fChargingCurrent;
    m_fChannelDischargingCurrent[channel] = m_fDischargingCurrent;
    m_fChannelHighE[channel] = m_fHighE;
    m_fChannelLowE[channel] = m_fLowE;
    m_fChannelScanRate[channel] = m_fScanRate;
    m_fChannelHighEHoldTime[channel] = m_fHighEHoldTime;
    m_fChannelLowEHoldTime[channel] = m_fLowEHoldTime;
    for (int k = 0; k < 12; ++k) m_fChannelStepTime[8 * k + channel] = m_fStepTime[k];
    m_fChannelInitialPolarity[channel] = m_fInitialScanPolarity;
    m_fChannelSweepSegments[channel] = m_fSweepSegments;
}

// Both sensitivities snap to the same scale, so a change to its values or thresholds affects the
// two alike.
QEL_SERIES_TWO_SNAPS(CParam32, Series32Scale(), false, m_fSensitivityValue, Series32Scale(), m_fSensitivityValue2)
QEL_SERIES_WARNINGS(CParam32, SeriesText::kWarnings32)
QEL_SERIES_RECORD_DEFINE(CParam32, kPipeline, WarnOf<P>)
