#include "series/Param21A.h"
#include "techniques/catalogue/TechniqueId.h"


namespace {

using P = CParam21A;
using T = ParamConv;
using Series21::Field;
using Series21::Polarity;
using Series21::Segments;

namespace Id = TechniqueId;

// The crystal balance, the auxiliary channel and the high-resolution converter share the
// converter time: fast scans or short intervals leave no room for them, and QCM (then the
// auxiliary channel) takes precedence over the converters after it.
void CvBefore(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fScanRate <= 0.010001)) p.m_bAutoSensitivityScale = 0;
    if (!(p.m_fScanRate <= 0.25001)) p.m_bQCMOn = 0;
}
void CvAfter(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fScanRate <= 0.010001)) p.m_bAutoSensitivityScale = 0;
    if (!(p.m_fScanRate <= 0.25001)) p.m_bQCMOn = p.m_bAuxiliarySignalRecording = 0;
    if (!(p.m_fScanRate <= 0.500001)) p.m_bHighResolutionADC = 0;
    if (p.m_bQCMOn) p.m_bAuxiliarySignalRecording = p.m_bHighResolutionADC = 0;
    if (p.m_bAuxiliarySignalRecording) p.m_bHighResolutionADC = 0;
}
void Below5ms(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.004999)) p.m_bQCMOn = p.m_bAuxiliarySignalRecording = 0;
}
void QcmBelow5ms(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.004999)) p.m_bQCMOn = 0;
}
void CaAfter(const RecordDispatchCtx& c) {
    Below5ms(c);
    P& p = c.Self<P>();
    if (p.m_bQCMOn) p.m_bAuxiliarySignalRecording = p.m_bHighResolutionADC = 0;
}
void CpAfter(const RecordDispatchCtx& c) {
    Below5ms(c);
    P& p = c.Self<P>();
    if (p.m_bQCMOn) p.m_bAuxiliarySignalRecording = 0;
}
void ItAfter(const RecordDispatchCtx& c) {
    Below5ms(c);
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.0019999)) p.m_bHighResolutionADC = 0;
    if (p.m_bQCMOn) p.m_bAuxiliarySignalRecording = p.m_bHighResolutionADC = 0;
    if (p.m_bAuxiliarySignalRecording) p.m_bHighResolutionADC = 0;
    Series21::ItSecondInterval(c);
}

const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const Series21::Moves& s = Series21::CommonMoves();
        const RecordMove init = Field("m_fInitE"), fin = Field("m_fFinalE");
        const RecordMove high = Field("m_fHighE"), low = Field("m_fLowE");
        const RecordMove quiet = Field("m_fQuietTime"), sens = Field("m_iSensitivity");
        const RecordMove si = Field("m_fSampleInterval"), rate = Field("m_fScanRate");
        const RecordMove autoSens = Field("m_bAutoSensitivityScale", "m_bAutoSens");
        const RecordMove qcm = Field("m_bQCMOn", "m_bQcmOn"), aux = Field("m_bAuxiliarySignalRecording");
        const RecordMove hiRes = Field("m_bHighResolutionADC");
        const RecordMove bias = Field("m_iBiasDCCurrent", "m_iBiasDcCurrent");
        // clang-format off
        static const std::vector<RecordMove> cv = {init, high, low, rate, Segments("m_iSweepSegments"), si, quiet, sens, Polarity("m_iInitialScanPolarity"), autoSens, Field("m_bQCMOn"), Field("m_bScanCompleteCycles"), aux, hiRes};
        static const std::vector<RecordMove> lsv = {init, fin, rate, si, quiet, sens, autoSens, qcm, aux, hiRes};
        static const std::vector<RecordMove> tafel = Cat({s.tafel, {sens, autoSens}});
        static const std::vector<RecordMove> ca = {init, high, low, Segments("m_iNumberOfSteps"), si, Field("m_fPulseWidth"), quiet, sens, Polarity("m_iInitialStepPolarity"), Field("m_bQCMOn"), aux};
        static const std::vector<RecordMove> acv = Cat({s.acv, {bias, qcm}});
        static const std::vector<RecordMove> shacv = Cat({s.acv, {bias}});
        static const std::vector<RecordMove> it = {init, Field("m_fRunTime"), si, quiet, Field("m_iScales", "m_iScalesDuringRun", T::ScalesIndex), sens, aux, hiRes, qcm};
        static const std::vector<RecordMove> be = Cat({s.be, {sens, autoSens}});
        static const std::vector<RecordMove> cp = {Field("m_fCathodicCurrent"), Field("m_fAnodicCurrent"), Field("m_fHighE", "m_fHighELimit"), Field("m_fLowE", "m_fLowELimit"), Field("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Field("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Polarity("m_iInitialPolarity"), Segments("m_iNumberOfSegments"), Field("m_fSampleInterval", "m_fDataStorageIntvl"), Field("m_iCurrentSwitchingPriority"), qcm, aux};
        static const std::vector<RecordMove> ocpt = {Field("m_fRunTime"), si, Field("m_fHighE", "m_fHighELimit"), Field("m_fLowE", "m_fLowELimit"), qcm};
        return std::vector<RecordDispatchRow>{
            {.ids = {Id::Cv},    .classes = {"CCv21A"},    .moves = cv,      .before = CvBefore,    .after = CvAfter,     .beforeName = "CvBefore",    .afterName = "CvAfter"},
            {.ids = {Id::Lsv},   .classes = {"CLsv21A"},   .moves = lsv,     .before = CvBefore,    .after = CvAfter,     .beforeName = "CvBefore",    .afterName = "CvAfter"},
            {.ids = {Id::Staircase},   .classes = {"CScv23A"},   .moves = s.scv},
            {.ids = {Id::Tafel}, .classes = {"CTafel23A"}, .moves = tafel},
            {.ids = {Id::Ca},    .classes = {"CCa21A"},    .moves = ca,      .before = Below5ms,    .after = CaAfter,     .beforeName = "Below5ms",    .afterName = "CaAfter"},
            {.ids = {Id::Cc},    .classes = {"CCc23A"},    .moves = s.cc},
            {.ids = {Id::Dpv},   .classes = {"CDpv23"},    .moves = s.dpv},
            {.ids = {Id::Npv},   .classes = {"CNpv23"},    .moves = s.npv},
            {.ids = {Id::Swv},   .classes = {"CSwv23"},    .moves = s.swv},
            {.ids = {Id::Acv},   .classes = {"CAcv21a"},   .moves = acv},
            {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23B"}, .moves = shacv},
            {.ids = {Id::AmperometricIt},    .classes = {"CIt21A"},    .moves = it,      .before = QcmBelow5ms, .after = ItAfter,     .beforeName = "QcmBelow5ms", .afterName = "ItAfter, ItSecondInterval"},
            {.ids = {Id::Be},    .classes = {"CBe21A"},    .moves = be},
            {.ids = {Id::Hmv},   .classes = {"CHmv23"},    .moves = s.hmv},
            {.ids = {Id::Impedance},   .classes = {"CImp23A"},   .moves = s.imp},
            {.ids = {Id::Cp},    .classes = {"CCp21A"},    .moves = cp,      .before = Below5ms,    .after = CpAfter,     .beforeName = "Below5ms",    .afterName = "CpAfter"},
            {.ids = {Id::Psa},   .classes = {"CPsa23"},    .moves = s.psa},
            {.ids = {Id::ImpedanceTime},  .classes = {"CImpt23"},   .moves = s.impt},
            {.ids = {Id::Dpa},   .classes = {"CDpa23"},    .moves = s.dpa},
            {.ids = {Id::Tpa},   .classes = {"CTpa23"},    .moves = s.tpa},
            {.ids = {Id::Ddpa},  .classes = {"CDdpa23"},   .moves = s.ddpa},
            {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr23"},   .moves = s.cpcr},
            {.ids = {Id::Dnpv},  .classes = {"CDnpv23"},   .moves = s.dnpv},
            {.ids = {Id::Ocpt},  .classes = {"COcpt21A"},  .moves = ocpt,    .before = QcmBelow5ms, .after = QcmBelow5ms, .beforeName = "QcmBelow5ms", .afterName = "QcmBelow5ms"},
            {.ids = {Id::SweepStep},   .classes = {"CSsf"},      .moves = s.ssf},
            {.ids = {Id::ImpedancePotential},  .classes = {"CImpE23"},   .moves = s.impe},
            {.ids = {Id::MultiStep},  .classes = {"CStep23B"},  .moves = s.step12},
            {.ids = {Id::Qcm},   .classes = {"CQcm"},      .moves = s.qcm,   .after = Series21::QcmOn, .afterName = "QcmOn"},
            {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs"},     .moves = s.istep12},
        };
        // clang-format on
    }();
    return rows;
}

const std::span<const CheckStep> kPipeline = Series21::Checks();

}  // namespace

const RecordPolicy& CParam21A::Policy() {
    static const RecordPolicy policy = {
        .rows = Rows(), .scale = &Series21::LadderScale(), .check = CheckOf<CParam21A>};
    return policy;
}

void CParam21A::SnapSensitivity() {
    SnapToScale(Series21::LadderScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam21A, kPipeline, nullptr)
