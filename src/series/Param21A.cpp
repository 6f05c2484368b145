/*
 * Builds the dispatch rows, the check pipeline and the sensitivity snapping of CParam21A. Rows()
 * lays this record's edits over the shared series-21 rows: an edit ties a technique to a dialog
 * class, to the moves that carry fields between record and dialog, and to hooks run around the
 * dialog. What a before hook clears stays cleared after Cancel, while the after hooks act on OK.
 * The hooks work on the same few switches, so the order of their tests decides which switch
 * survives.
 */
#include "series/Param21A.h"
#include "catalogue/TechniqueId.h"


namespace {

using P = CParam21A;
using Series21::Field;

namespace Id = TechniqueId;

// The crystal balance, the auxiliary channel and the high-resolution converter share the
// converter time: fast scans or short intervals leave no room for them, and QCM (then the
// auxiliary channel) takes precedence over the converters after it.
void CvBefore(const RecordDispatchCtx& c) {
    Series21::SweepFlags<P>(c, 0.25001);
}
// Serves LSV as well as CV. The speed limits come first, so a QCM flag already cleared for a fast
// scan cannot take the converter with it: at 0.3 V/s QCM and auxiliary recording go off and high
// resolution stays. At 0.1 V/s with all three on, only QCM is left. Written as a negated
// comparison, a limit also clears its flag when the rate is NaN.
void CvAfter(const RecordDispatchCtx& c) {
    CvBefore(c);
    P& p = c.Self<P>();
    if (!(p.m_fScanRate <= 0.25001)) p.m_bAuxiliarySignalRecording = 0;
    if (!(p.m_fScanRate <= 0.500001)) p.m_bHighResolutionADC = 0;
    if (p.m_bQCMOn) p.m_bAuxiliarySignalRecording = p.m_bHighResolutionADC = 0;
    if (p.m_bAuxiliarySignalRecording) p.m_bHighResolutionADC = 0;
}
constexpr RecordHook Below5ms = Series21::Below5ms<P>;
constexpr RecordHook QcmBelow5ms = Series21::QcmBelow5ms<P>;
constexpr RecordHook CpAfter = Series21::Below5msQcmFirst<P>;
// CpAfter has to run first, because it may clear QCM for a short interval and only a QCM that is
// still on costs the converter. CP stops at CpAfter and so can keep high resolution beside QCM.
void CaAfter(const RecordDispatchCtx& c) {
    CpAfter(c);
    P& p = c.Self<P>();
    if (p.m_bQCMOn) p.m_bHighResolutionADC = 0;
}
// At 3 ms Below5ms clears QCM and auxiliary recording, and the converter stays; at 1 ms the limit
// just under 2 ms takes the converter too.
void ItAfter(const RecordDispatchCtx& c) {
    Below5ms(c);
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.0019999)) p.m_bHighResolutionADC = 0;
    if (p.m_bQCMOn) p.m_bAuxiliarySignalRecording = p.m_bHighResolutionADC = 0;
    if (p.m_bAuxiliarySignalRecording) p.m_bHighResolutionADC = 0;
    Series21::ItSecondInterval(c);
}

std::vector<RecordDispatchRow> Rows() {
    const Series21::Moves& s = Series21::CommonMoves();
    // clang-format off
    static const std::vector<RecordMove> cv = Cat({s.cvHead, {s.autoSens, Field("m_bQCMOn"), Field("m_bScanCompleteCycles"), s.aux, s.hiRes}});
    static const std::vector<RecordMove> lsv = Cat({s.lsvHead, {s.autoSens, s.qcmOn, s.aux, s.hiRes}});
    static const std::vector<RecordMove> tafel = Cat({s.tafel, {s.sens, s.autoSens}});
    static const std::vector<RecordMove> ca = Cat({s.caHead, {Field("m_bQCMOn"), s.aux}});
    static const std::vector<RecordMove> acv = Cat({s.acv, {s.bias, s.qcmOn}});
    static const std::vector<RecordMove> shacv = Cat({s.acv, {s.bias}});
    static const std::vector<RecordMove> it = Cat({s.itHead, {s.aux, s.hiRes, s.qcmOn}});
    static const std::vector<RecordMove> be = Cat({s.be, {s.sens, s.autoSens}});
    static const std::vector<RecordMove> cp = Cat({s.cpHead, {s.qcmOn, s.aux}});
    static const std::vector<RecordMove> ocpt = Cat({s.ocptInterval, {s.qcmOn}});
    const RowEdit edits[] = {
        {.id = Id::Cv,                .cls = "CCv21A",    .moves = cv,    .before = CvBefore,    .after = CvAfter,     .beforeName = "CvBefore",    .afterName = "CvAfter"},
        {.id = Id::Lsv,               .cls = "CLsv21A",   .moves = lsv,   .before = CvBefore,    .after = CvAfter,     .beforeName = "CvBefore",    .afterName = "CvAfter"},
        {.id = Id::Tafel,             .cls = "CTafel23A", .moves = tafel},
        {.id = Id::Ca,                .cls = "CCa21A",    .moves = ca,    .before = Below5ms,    .after = CaAfter,     .beforeName = "Below5ms",    .afterName = "CaAfter"},
        {.id = Id::Acv,               .cls = "CAcv21a",   .moves = acv},
        {.id = Id::SecondHarmonicAcv, .cls = "CShacv23B", .moves = shacv},
        {.id = Id::AmperometricIt,    .cls = "CIt21A",    .moves = it,    .before = QcmBelow5ms, .after = ItAfter,     .beforeName = "QcmBelow5ms", .afterName = "ItAfter, ItSecondInterval"},
        {.id = Id::Be,                .cls = "CBe21A",    .moves = be},
        {.id = Id::Cp,                .cls = "CCp21A",    .moves = cp,    .before = Below5ms,    .after = CpAfter,     .beforeName = "Below5ms",    .afterName = "CpAfter"},
        {.id = Id::Ocpt,              .cls = "COcpt21A",  .moves = ocpt,  .before = QcmBelow5ms, .after = QcmBelow5ms, .beforeName = "QcmBelow5ms", .afterName = "QcmBelow5ms"},
        {.id = Id::MultiStep,         .cls = "CStep23B",  .moves = s.step12},
        {.id = Id::Qcm,               .after = Series21::QcmOn, .afterName = "QcmOn"},
        {.id = Id::MultiCurrentStep,  .moves = s.istep12},
    };
    // clang-format on
    return DerivedRows(Series21::BaseRows(), edits, {Id::SpecialStep, Id::Ipad, Id::SquareWaveGenerator});
}

const std::span<const CheckStep> kPipeline = Series21::Checks();

}  // namespace

QEL_SERIES_POLICY(CParam21A, .rows = Once<Rows>(), .scale = &Series21::LadderScale())

void CParam21A::SnapSensitivity() {
    // Index and value are handed over together so that they keep naming the same step. A value
    // below the ladder, such as 4e-13, or one that is zero or negative leaves both as they were.
    SnapToScale(Series21::LadderScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam21A, kPipeline, nullptr)
