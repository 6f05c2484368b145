/*
 * Derives the dispatch rows of CParam23 from the series-21 base rows and gives the record its
 * checks and scale. CV and LSV run the same automatic-sensitivity hook before and after the
 * dialog, so values that arrive and values just entered meet one rule. In the pipeline the A.C.
 * frequency is raised to at least 1 before AcvFrequency handles it, and that order has to stay.
 * Dispatch and snapping both read the plain ladder scale.
 */
#include "series/Param23.h"

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"

namespace {

using P = CParam23;
using Series21::Field;
namespace Id = TechniqueId;

constexpr RecordHook AutoSensAt10mV = Series21::AutoSensAt10mV<P>;

std::vector<RecordDispatchRow> Rows() {
    const Series21::Moves& s = Series21::CommonMoves();
    // clang-format off
    static const std::vector<RecordMove> scv = {s.init, s.fin, s.incr, s.sampling, Field("m_fStepPeriod"), s.quiet, s.sens};
    // Keeps the first 18 shared impedance moves and puts the zero correction after them. The
    // shared list must hold at least 18 entries, and inserting or reordering moves near its front
    // changes which ones this dialog gets.
    static const std::vector<RecordMove> imp = Cat({std::vector<RecordMove>(s.imp.begin(), s.imp.begin() + 18), {Field("m_bZeroCorrection")}});
    const RowEdit edits[] = {
        {.id = Id::Cv,             .before = AutoSensAt10mV, .after = AutoSensAt10mV, .beforeName = "AutoSensAt10mV", .afterName = "AutoSensAt10mV"},
        {.id = Id::Lsv,            .before = AutoSensAt10mV, .after = AutoSensAt10mV, .beforeName = "AutoSensAt10mV", .afterName = "AutoSensAt10mV"},
        {.id = Id::Staircase,      .cls = "CScv23", .moves = scv},
        {.id = Id::Cc,             .cls = "CCc23"},
        {.id = Id::AmperometricIt, .after = Series21::ItSecondInterval, .afterName = "ItSecondInterval"},
        {.id = Id::Impedance,      .cls = "CImp23", .moves = imp},
    };
    // clang-format on
    return DerivedRows(Series21::BaseRows(), edits, {Id::Qcm, Id::SpecialStep, Id::Ipad, Id::SquareWaveGenerator});
}

// The series-21 check, with the A.C. frequency grid for both A.C. techniques and no
// frequency below 1 Hz.
// clang-format off
const std::vector<CheckStep> kPipeline = Series21::FirstPipeline(Series21::SweepGrid(), {
    {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv}), .rule = SeriesSteps::ClampBelow, .a = 1, .limit = 1, .role = Role::Frequency},
    {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv}), .rule = Series21::AcvFrequency},
});
// clang-format on

}  // namespace

QEL_SERIES_POLICY(CParam23, .rows = Once<Rows>(), .scale = &Series21::LadderScale())

void CParam23::SnapSensitivity() {
    SnapToScale(Series21::LadderScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam23, kPipeline, nullptr)
