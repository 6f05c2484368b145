/*
 * Describes the base series-25 record by tables: dialog moves by technique, dispatch rows made
 * from them, and an ordered list of checks. Rows builds the moves first and the rows from them,
 * both kept for the life of the program, and the policy hands them to the record together with one
 * sensitivity scale for both channels. In the pipeline the two-channel limits come before the
 * grids, so a pulse width or period they have raised still passes through the grid and timing
 * steps.
 */
#include "series/Param25.h"

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesMoveTables.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecordMoves.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam25;

namespace Id = TechniqueId;

// Makes the second interval a copy of the first. The pipeline below has no interval grid for i-t,
// so none of its Grid rows pulls the two apart afterwards.
void ItSecondInterval(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    p.m_fSampleInterval2 = p.m_fSampleInterval;
}

// The inherited lists come first when this is initialised with braces, then be and psa; a new
// member must be added to the return statement in Rows at the same position.
struct Moves : TwoChannelMoves {
    std::vector<RecordMove> be, psa;
};

const std::vector<RecordDispatchRow>& Rows() {
    struct Make : SeriesMoveNames {
        Moves operator()() const {
            // The trigger box is handed in as the tail of the amperometric list rather than edited
            // into the shared table.
            const RecordMove trigger = Mv("m_bExternalTriggerStart", "m_bExternalTriggerStart");
            // clang-format off
            return {TwoChannelSeriesMoves({.amperometricEnd = {trigger}}),
                    /* be */ {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval"), Mv("m_fEndCurrentRatio", "m_fEndCurrentRatio"), Mv("m_fPreelectrolysisE", "m_fPreelectrolysisE"), Mv("m_fHoldTime", "m_fPreelectrolysisTime"), sens},
                    /* psa */ {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), si, quiet}};
            // clang-format on
        }
    };
    // Must precede the rows, which are made from these lists. Both are static, so the reference
    // returned stays valid and later calls build nothing.
    static const Moves m = Make()();
    // clang-format off
    static const std::vector<RecordDispatchRow> rows = NamedRows("25", {Variants({Id::Cv, m.cv}), Variants({Id::Lsv, m.lsv}), Variants({Id::Ca, m.ca, {}, "CCa25"}), {Id::Cc, m.cc},
                            Variants({Id::Dpv, m.dpv}), Variants({Id::Npv, m.npv}), Variants({Id::Swv, m.swv}),
                            Variants({Id::AmperometricIt, m.it, {}, nullptr, ItSecondInterval, "ItSecondInterval"}), {Id::Be, m.be}, {Id::Psa, m.psa},
                            {Id::Dpa, m.dpa}, {Id::Tpa, m.tpa}, {Id::Ddpa, m.ddpa}, {Id::Ocpt, m.ocpt, {}, "COcpt23"}}, "2500", "2502");
    // clang-format on
    return rows;
}

// Either flag is enough; a second current alone, m_bI2On, does not count.
bool TwoChannels(const P& p) {
    return p.m_bElectrode2On || p.m_bElectrode2Scan;
}
// DPV, NPV: two channels need pulses of at least 0.1 s, in periods of at least 0.2 s.
void TwoChannelPulse(const CheckContext& c) {
    P& p = c.Self<P>();
    // The bound lies just under 0.1 so that rounding in a float does not trigger the warning. A
    // width of 0.05 s goes on; 0.1 s returns with nothing changed.
    if (!TwoChannels(p) || !(p.m_fPulseWidth < 0.09999)) return;
    c.Warn(c.step.warning);
    p.m_fPulseWidth = 0.1f;
    // A longer period is kept: width 0.05 s with period 0.1 s becomes 0.1 s in 0.2 s, while a
    // period of 0.5 s stays.
    if (!(p.m_fStepPeriod >= 0.2)) p.m_fStepPeriod = 0.2f;
}
// SWV: two channels run at most 20 Hz.
void TwoChannelFrequency(const CheckContext& c) {
    P& p = c.Self<P>();
    // The limit comes from the pipeline row, 20 there: 25 Hz warns and becomes 20, exactly 20 Hz
    // passes.
    if (!TwoChannels(p) || !(p.m_fFrequency > c.step.limit)) return;
    c.Warn(c.step.warning);
    p.m_fFrequency = float(c.step.limit);
}

using namespace RecordSteps;
using namespace SeriesSteps;
constexpr Role SI = Role::SampleInterval;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,              .rule = RoundPotentials},
    {.techs = kAnyTechnique,              .rule = RoundElementsToMilli, .field = "m_fStepE", .count = 6},
    {.techs = Techs({Id::Dpv, Id::Npv}),          .rule = TwoChannelPulse, .warning = 0},
    {.techs = Techs({Id::Swv}),               .rule = TwoChannelFrequency, .limit = 20, .warning = 1},
    {.techs = Techs({Id::Cv, Id::Ca}),            .rule = Window},
    {.techs = Techs({Id::Ocpt}),              .rule = SwapLimits},
    {.techs = ~Techs({Id::Cv, Id::Ca, Id::Ocpt}),     .rule = WindowFromInitAndFinal},
    {.techs = Techs({Id::Cv, Id::Lsv, Id::Psa}),      .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true},
    {.techs = Techs({Id::Ca, Id::Cc}),            .rule = PulseWidthChain},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),     .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),     .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),     .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({Id::Be}),                .rule = Grid, .a = 0.1f, .b = 0.49f, .role = SI},
    {.techs = Techs({Id::Be}),                .rule = SharedCheckSteps::GridField, .a = 1, .b = 0.49f, .field = "m_fHoldTime"},
    {.techs = Techs({Id::Tpa}),               .rule = TpaIncrement, .field = "m_fSpare"},
    {.techs = Techs({Id::Dpv, Id::Npv}),          .rule = PulseTiming},
    {.techs = TechniqueSets::kSamplingWithinPeriod,               .rule = ScvSampling},
};
// clang-format on

}  // namespace

// 1, 0.5, 0.2 x 10^-n from 1e-3 down to 5e-11 A/V; a value snaps up to the entry at or above it.
const RecordScale& Series25Scale() {
    // Three entries a decade make 23 in all: index 0 is 1e-3, index 3 is 1e-4, index 21 is 1e-10
    // and index 22 is 5e-11. A value of 3e-5 snaps to 5e-5, index 4.
    static const RecordScale s = OneTwoFiveScale(3, 23, SnapRule::LeadingDigit);
    return s;
}

// Policy and snaps name the same scale for both channels, so the value taken from an index leads
// back to that index.
QEL_SERIES_POLICY(CParam25, .rows = Rows(), .scale = &Series25Scale(), .scale2 = &Series25Scale())
QEL_SERIES_TWO_SNAPS(CParam25, Series25Scale(), false, m_fSensitivityValue, Series25Scale(), m_fSensitivityValue2)
QEL_SERIES_WARNINGS(CParam25, SeriesText::kWarnings25)

QEL_SERIES_RECORD_DEFINE(CParam25, kPipeline, WarnOf<P>)
