#pragma once
#include "series/SeriesRecord.h"
#include "series/SeriesRecordMoves.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM21_FIELDS(X) \
    QEL_SERIES21_LAYOUT(X, QEL_SERIES21_SWITCHES(X, QEL_PARAM21_OWN(X), 9, , 4, 0), 15, \
        QEL_SERIES21_FIRST(X, 1, QEL_SERIES21_BANDS(X, m_fSpare1), m_iSpare4, m_iSpare5, m_iSpare6, \
                           QEL_SERIES_SPARE_TAIL(X, m_fSpare2, m_fSpare3)))
#define QEL_PARAM21_OWN(X) \
    X(m_bQCMOn,                      I, 1, None,           "", 0) \
    X(m_bScanCompleteCycles,         I, 1, None,           "", 0) \
    X(m_iSpare3,                     I, 2, None,           "", 0)

// The layout of the 21, 22 and 23 series: the switches they start with, the record's own
// switches, the technique with the default `sens` of its sensitivity index, the record's floats
// and tail.
#define QEL_SERIES21_LAYOUT(X, SWITCHES, sens, FLOATS) \
    QEL_SERIES21_HEAD(X) \
    SWITCHES \
    QEL_SERIES21_TECHNIQUE(X, sens) \
    FLOATS

// The switches of most of these records: a spare and FT, the record's own `OWN`, `manual`
// manual sensitivities, what follows them (`AFTER`), `points` points per decade with their
// defaults last.
#define QEL_SERIES21_SWITCHES(X, OWN, manual, AFTER, points, ...) \
    X(m_iSpare2,                     I, 1,      None,      "", 0) \
    X(m_bFT,                         I, 1,      None,      "", 0) \
    OWN \
    X(m_iManualSensitivity,          I, manual, None,      "", 0) \
    AFTER \
    X(m_iPointsPerDecade,            I, points, None,      "", __VA_ARGS__)

#define QEL_SERIES21_BIAS(X, bias) \
    X(m_iBiasDCCurrent,              I, 1,      None,      "", bias)

// The two unused floats (`spare`) and the five band cycle counts of most of these records.
#define QEL_SERIES21_BANDS(X, spare) \
    X(spare,                         F, 2, None,           "", 10, 1) \
    X(m_fBandCycles,                 F, 5, None,           "", 10, 5, 2, 1, 1)

// The floats of the first records of these series, the model between the spare ints the record
// names and the record's tail; `cycles` is the default of the two cycle counts, `BANDS` the
// impedance entries between the limits and the deposition block. The sensitivity value starts
// at 2.0 although index 15 means 1e-6: the series' constructors leave it so, and the first edit
// or snap replaces it.
#define QEL_SERIES21_FIRST(X, cycles, BANDS, spare4, spare1, spare3, TAIL) \
    QEL_SERIES_POTENTIALS(X) \
    QEL_SERIES_SWEEP(X, cycles, 2.0) \
    X(m_fSensitivityValue2,          F, 1, None,           "", 0) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,               F, 1, None,           "", 1) \
    X(m_fHighFrequency,              F, 1, None,           "", 10000) \
    BANDS \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,               F, 1, None,           "", 0) \
    QEL_SERIES21_MODEL(X, spare4, spare1, spare3) \
    TAIL
// clang-format on

// Parameter record of instrument series 21 (QCM and automatic sensitivity switches).
class CParam21 {
    QEL_SERIES_RECORD(CParam21, QEL_PARAM21_FIELDS)

    void SnapSensitivity();
};

// What the records of the 21, 22 and 23 series share: their fields carry the same names, so
// the moves of the series-23 dialogs, the sensitivity ladder and the check rules serve all.
namespace Series21 {

// The moves of the dialogs several records open, by technique; the heads of the sweep, step,
// time and CP dialogs that the records end with their own switches; the switches by name.
struct Moves : SeriesMoveNames {
    std::vector<RecordMove> scv, tafel, cc, dpv, npv, swv, acv, shacv, be, hmv, imp, psa, impt, dpa,
        tpa, ddpa, cpcr, dnpv, ocpt, ssf, impe, step, istep, istep12, step12, qcm, sstep, ipad, swg;
    std::vector<RecordMove> cvHead, cvFinalHead, lsvHead, caHead, itHead, cpHead, tafelAuto,
        ocptInterval;
    RecordMove hiRes, qcmOn, hi, lo;
};
const Moves& CommonMoves();

// The rows of the series-23 dialogs, one for each technique a record of the 21, 22 and 23
// series opens them for; a record lists its differences (DerivedRows) and drops the
// techniques it lacks.
std::vector<RecordDispatchRow> BaseRows();

// Named moves the records compose their own rows from.
RecordMove Field(const char* field, const char* member = nullptr,
                 ParamConv conv = ParamConv::Plain, int element = 0);
// Sweep segments into an int member, stored back into the cycle count as well.
RecordMove Segments(const char* member);
// A list index held as a float.
RecordMove Polarity(const char* member);

// 0.1 ... 1e-12 A/V in 1-2-5 steps (34 entries); a value snaps up unless it lies within a
// thousandth of the entry below.
const RecordScale& LadderScale();

// Around the dialogs.
void ItSecondInterval(const RecordDispatchCtx& c);  // the i-t interval is also the second one
void QcmOn(const RecordDispatchCtx& c);             // the QCM technique switches QCM on

// Automatic sensitivity is of no use above 10 mV/s; the crystal balance keeps up with `qcm`.
template <class R>
void AutoSensAt10mV(const RecordDispatchCtx& c) {
    R& p = c.Self<R>();
    if (!(p.m_fScanRate <= 0.010001)) p.m_bAutoSensitivityScale = 0;
}
template <class R>
void SweepFlags(const RecordDispatchCtx& c, double qcm) {
    AutoSensAt10mV<R>(c);
    R& p = c.Self<R>();
    if (!(p.m_fScanRate <= qcm)) p.m_bQCMOn = 0;
}

// The crystal balance, the auxiliary channel or both need 5 ms per point.
template <class R>
void QcmBelow5ms(const RecordDispatchCtx& c) {
    R& p = c.Self<R>();
    if (!(p.m_fSampleInterval >= 0.004999)) p.m_bQCMOn = 0;
}
template <class R>
void AuxBelow5ms(const RecordDispatchCtx& c) {
    R& p = c.Self<R>();
    if (!(p.m_fSampleInterval >= 0.004999)) p.m_bAuxiliarySignalRecording = 0;
}
template <class R>
void Below5ms(const RecordDispatchCtx& c) {
    QcmBelow5ms<R>(c);
    AuxBelow5ms<R>(c);
}
// Both need 5 ms per point, and the crystal balance keeps the channel from the auxiliary one.
template <class R>
void Below5msQcmFirst(const RecordDispatchCtx& c) {
    Below5ms<R>(c);
    R& p = c.Self<R>();
    if (p.m_bQCMOn) p.m_bAuxiliarySignalRecording = 0;
}
// The i-t rule `first`, then the i-t interval as the second one.
template <RecordHook first>
void ThenItSecondInterval(const RecordDispatchCtx& c) {
    first(c);
    ItSecondInterval(c);
}

// Checks by field name.
void ImpFrequencies(const CheckContext& c);
void ImptTimes(const CheckContext& c);
void DnpvTiming(const CheckContext& c);
void AcvFrequency(const CheckContext& c);
void CpIntervals(const CheckContext& c);
void ScvIncrement(const CheckContext& c);
void PulseGrids(const CheckContext& c);
void FtAmplitude(const CheckContext& c);  // the Fourier mode takes at most 2.25 V

// The check of the 21, 22 and 23 series: the rounding, then the record's window rules, the
// rules every record of these series runs, and the record's own rules last.
std::vector<CheckStep> Pipeline(std::initializer_list<CheckStep> windows,
                                std::initializer_list<CheckStep> own);

// The check of the 21, 21A, 23 and 23A records: the CV and CA windows, CP's intervals, the
// record's sweep interval rule `sweep`, i-t's run time, the impedance limits and times, and the
// record's own rules last.
std::vector<CheckStep> FirstPipeline(CheckStep sweep, std::initializer_list<CheckStep> own);
// CV and LSV: the sample interval onto the 1 ms grid, never zero.
CheckStep SweepGrid();
// SSTEP: the sweep-step times, with the cycles in m_fNumberOfCycles.
CheckStep SstepTimes();

// The check of the 21 and 21A records.
std::span<const CheckStep> Checks();

}  // namespace Series21
