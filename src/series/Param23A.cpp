/*
 * Builds the dispatch rows, checks and scale of CParam23A on top of the series-21 base. For
 * several techniques the move list itself carries the rules: an In hook stands after the shared
 * head moves and before the switches, and a Back hook closes the list. The hooks change the record
 * directly, so a switch they clear is already off when a later move reads it. Dispatch and
 * snapping use the same ladder scale.
 */
#include "series/Param23A.h"

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SharedFieldChecks.h"

namespace {

using P = CParam23A;
using Series21::Field;
namespace Id = TechniqueId;

using Series23A::HighResAbove;
using Series23A::Sweep;

void CvIn(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.5000001);
}
// For CV the converter limit is applied only here, not in CvIn. At 0.3 V/s the auxiliary channel
// may stay on while the high-resolution switch is cleared.
void CvBack(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.500001);
    HighResAbove(c.Self<P>(), 0.200001);
}
constexpr RecordHook LsvIn = Series23A::LsvIn<P>;
constexpr RecordHook LsvBack = Series23A::LsvBack<P>;
// The auxiliary channel needs 10 ms per point (5 ms under current control).
void AuxBelow10ms(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // The float nearest to 0.01 lies slightly below 0.01, so comparing with 0.01 itself would
    // refuse a 10 ms interval; 0.009999 lets it pass. The negated form clears the switch for NaN
    // too.
    if (!(p.m_fSampleInterval >= 0.009999)) p.m_bAuxiliarySignalRecording = 0;
}
constexpr RecordHook AuxBelow5ms = Series21::AuxBelow5ms<P>;

std::vector<RecordDispatchRow> Rows() {
    const Series21::Moves& s = Series21::CommonMoves();
    // clang-format off
    static const std::vector<RecordMove> cv = Cat({s.cvHead, {In(CvIn, "CvIn"), s.autoSens, s.aux, Field("m_bScanCompleteCycles"), s.hiRes, Back(CvBack, "CvBack")}});
    static const std::vector<RecordMove> lsv = Cat({s.lsvHead, {In(LsvIn, "LsvIn"), s.autoSens, s.aux, s.hiRes, Field("m_bOpenCircuitPotentialAsTheCenterPotential"), Back(LsvBack, "LsvBack")}});
    static const std::vector<RecordMove> ca = Cat({s.caHead, {In(AuxBelow10ms, "AuxBelow10ms"), s.aux, Back(AuxBelow10ms, "AuxBelow10ms")}});
    static const std::vector<RecordMove> it = Cat({s.itHead, {In(AuxBelow10ms, "AuxBelow10ms"), s.aux, Back(AuxBelow10ms, "AuxBelow10ms")}});
    static const std::vector<RecordMove> cp = Cat({s.cpHead, {In(AuxBelow5ms, "AuxBelow5ms"), s.aux, Back(AuxBelow5ms, "AuxBelow5ms")}});
    // PsaBefore has to stand ahead of the current move, so that the dialog receives the magnitude.
    // A stored -1e-5 is shown as 1e-5, and the record keeps 1e-5 even after Cancel.
    static const std::vector<RecordMove> psa = {Field("m_fDepositionE"), s.fin, Field("m_fDepositionTime"), s.quiet, In(SharedRecordRules::PsaBefore, "PsaBefore"), Field("m_fCathodicCurrent", "m_fStrippingCurrent")};
    const RowEdit edits[] = {
        {.id = Id::Cv,             .cls = "CCv23A",    .moves = cv},
        {.id = Id::Lsv,            .cls = "CLsv23A",   .moves = lsv},
        {.id = Id::Tafel,          .cls = "CTafel23A", .moves = s.tafelAuto},
        {.id = Id::Ca,             .cls = "CCa23A",    .moves = ca},
        {.id = Id::AmperometricIt, .cls = "CIt23A",    .moves = it,  .after = Series21::ItSecondInterval, .afterName = "ItSecondInterval"},
        {.id = Id::Cp,             .cls = "CCp23a",    .moves = cp},
        {.id = Id::Psa,            .moves = psa},
        {.id = Id::Ocpt,           .cls = "COcpt23a",  .moves = s.ocptInterval},
    };
    // clang-format on
    return DerivedRows(Series21::BaseRows(), edits, {Id::Qcm, Id::SquareWaveGenerator});
}

// The series-21 check with the sweep-interval ladder and the SSTEP widths.
// clang-format off
const std::vector<CheckStep> kPipeline = Series21::FirstPipeline({.techs = Techs({Id::Cv, Id::Lsv}), .rule = SharedFieldChecks::SweepInterval<P>}, {
    Series21::SstepTimes(),
    {.techs = Techs({Id::SecondHarmonicAcv}), .rule = Series21::AcvFrequency},
});
// clang-format on

}  // namespace

QEL_SERIES_POLICY(CParam23A, .rows = Once<Rows>(), .scale = &Series21::LadderScale())

void CParam23A::SnapSensitivity() {
    SnapToScale(Series21::LadderScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam23A, kPipeline, nullptr)
