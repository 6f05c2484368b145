/*
 * Supplies the CParam29 record with its dialog moves, its value checks and its sensitivity ladder.
 * Rows() pairs each technique with the list of fields exchanged between record and dialog, and the
 * policy line joins those rows to the ladder. kPipeline selects check steps by technique:
 * potentials are rounded and windowed first, then intervals, increments and pulse times go onto
 * their grids. PulseRelations is listed last because it compares widths and periods that the grids
 * may have changed.
 */
#include "series/Param29.h"
#include "series/Param29A.h"
#include "catalogue/TechniqueId.h"
#include "series/SeriesMoveTables.h"
#include "series/SeriesRecordMoves.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam29;

namespace Id = TechniqueId;

// DNPV is not among the shared two-channel lists, so it is added here and filled as the second
// member of the aggregate that Make returns.
struct Moves : TwoChannelMoves {
    std::vector<RecordMove> dnpv;
};

const std::vector<RecordDispatchRow>& Rows() {
    struct Make : SeriesMoveNames {
        Moves operator()() const {
            // The dialog calls this value a pulse period, while the record keeps it in
            // m_fStepPeriod.
            const RecordMove period = Mv("m_fStepPeriod", "m_fPulsePeriod");
            // clang-format off
            return {TwoChannelSeriesMoves({.caFollow = "m_bE2Step", .samplingWidth = true, .ocptInterval = true}),
                    /* dnpv */ Cat({{init, fin, incr, amp, width, Mv("m_f2ndPulseWidth", "m_f2ndPulseWidth"), sampling, period, quiet, sens}, SecondElectrode("m_bE2Scan")})};
            // clang-format on
        }
    };
    // Built on the first call and before rows, whose initializer reads these lists.
    static const Moves m = Make()();
    // clang-format off
    static const std::vector<RecordDispatchRow> rows = NamedRows("29", {Variants({Id::Cv, m.cv}), Variants({Id::Lsv, m.lsv}), Variants({Id::Ca, m.ca}), {Id::Cc, m.cc},
                            Variants({Id::Dpv, m.dpv}), Variants({Id::Npv, m.npv}), Variants({Id::Swv, m.swv}),
                            Variants({Id::AmperometricIt, m.it, {}, nullptr, Series29A::ItSecondInterval<P>, "ItSecondInterval"}), {Id::Dpa, m.dpa}, {Id::Tpa, m.tpa},
                            {Id::Ddpa, m.ddpa}, Variants({Id::Dnpv, m.dnpv}), {Id::Ocpt, m.ocpt}}, "29", "2902");
    // clang-format on
    return rows;
}

// DPV/NPV: the period grows to twice the width; the sampling ends 0.1 ms before the pulse.
void PulseRelations(const CheckContext& c) {
    // The steps depend on their order, since the sampling limits use the width. With width 0.05
    // and period 0.05, the period becomes 0.1; a sampling width of 0.05 is then halved to 0.025.
    P& p = c.Self<P>();
    if (p.m_fStepPeriod < 2 * p.m_fPulseWidth) p.m_fStepPeriod = 2 * p.m_fPulseWidth;
    if (p.m_fSamplingWidth >= p.m_fPulseWidth) p.m_fSamplingWidth = p.m_fPulseWidth / 2;
    // Catches a sampling width just below the pulse width, which the halving above leaves alone:
    // 0.04995 against a width of 0.05 becomes 0.0499.
    if (p.m_fSamplingWidth > p.m_fPulseWidth - 0.0001) {
        p.m_fSamplingWidth = float(double(p.m_fPulseWidth) - double(0.0001f));
    }
}

using namespace RecordSteps;
using namespace SeriesSteps;
constexpr Role SI = Role::SampleInterval;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                 .rule = RoundPotentials},
    {.techs = kAnyTechnique,                 .rule = RoundElementsToMilli, .field = "m_fStepE", .count = 6},
    {.techs = Techs({Id::Cv, Id::Ca}),               .rule = Window},
    {.techs = Techs({Id::Ocpt}),                 .rule = SwapLimits},
    {.techs = ~Techs({Id::Cv, Id::Ca, Id::Ocpt}),        .rule = WindowFromInitAndFinal},
    {.techs = Techs({Id::Cv, Id::Lsv}),              .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true},
    {.techs = Techs({Id::Ca, Id::Cc}),               .rule = PulseWidthChain},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),        .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),        .rule = Grid, .a = 0.0001f, .b = 0.1f, .role = Role::PulseWidth},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),        .rule = Grid, .a = 0.0001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({Id::Tpa}),                  .rule = TpaIncrement, .field = "m_fSpare2"},
    {.techs = TechniqueSets::kSamplingWithinPeriod,                  .rule = ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),             .rule = PulseRelations},
};
// clang-format on

}  // namespace

const RecordScale& Series29Scale() {
    // Ten decades starting at exponent 3. Being static, the scale keeps a fixed address for the
    // policy to point to.
    static const RecordScale s = DecadeScale(3, 10, SnapRule::Half);
    return s;
}

QEL_SERIES_POLICY(CParam29, .rows = Rows(), .scale = &Series29Scale(), .scale2 = &Series29Scale())
QEL_SERIES_TWO_SNAPS(CParam29, Series29Scale(), false, m_fSensitivityValue, Series29Scale(), m_fSensitivityValue2)

QEL_SERIES_RECORD_DEFINE(CParam29, kPipeline, nullptr)
