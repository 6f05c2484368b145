#include "series/Param23.h"

#include "techniques/catalogue/TechniqueId.h"
#include "series/Series26Rules.h"

namespace {

using P = CParam23;
using T = ParamConv;
using Series21::Field;
using Series21::Polarity;
using Series21::Segments;
namespace Id = TechniqueId;

// Automatic sensitivity is of no use above 10 mV/s.
void AutoSensAt10mV(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fScanRate <= 0.010001)) p.m_bAutoSensitivityScale = 0;
}

const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const Series21::Moves& s = Series21::CommonMoves();
        const RecordMove init = Field("m_fInitE"), fin = Field("m_fFinalE");
        const RecordMove high = Field("m_fHighE"), low = Field("m_fLowE");
        const RecordMove quiet = Field("m_fQuietTime"), sens = Field("m_iSensitivity");
        const RecordMove si = Field("m_fSampleInterval"), rate = Field("m_fScanRate");
        const RecordMove autoSens = Field("m_bAutoSensitivityScale", "m_bAutoSens");
        // clang-format off
        static const std::vector<RecordMove> cv = {init, high, low, rate, Segments("m_iSweepSegments"), si, quiet, sens, Polarity("m_iInitialScanPolarity"), autoSens, Field("m_bScanCompleteCycles")};
        static const std::vector<RecordMove> lsv = {init, fin, rate, si, quiet, sens, autoSens};
        static const std::vector<RecordMove> scv = {init, fin, Field("m_fIncrE"), Field("m_fSamplingWidth"), Field("m_fStepPeriod"), quiet, sens};
        static const std::vector<RecordMove> ca = {init, high, low, Segments("m_iNumberOfSteps"), si, Field("m_fPulseWidth"), quiet, sens, Polarity("m_iInitialStepPolarity")};
        static const std::vector<RecordMove> it = {init, Field("m_fRunTime"), si, quiet, sens};
        static const std::vector<RecordMove> imp = Cat({std::vector<RecordMove>(s.imp.begin(), s.imp.begin() + 18), {Field("m_bZeroCorrection")}});
        static const std::vector<RecordMove> cp = {Field("m_fCathodicCurrent"), Field("m_fAnodicCurrent"), Field("m_fHighE", "m_fHighELimit"), Field("m_fLowE", "m_fLowELimit"), Field("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Field("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Polarity("m_iInitialPolarity"), Segments("m_iNumberOfSegments"), Field("m_fSampleInterval", "m_fDataStorageIntvl"), Field("m_iCurrentSwitchingPriority")};
        return std::vector<RecordDispatchRow>{
            {.ids = {Id::Cv},    .classes = {"CCv23"},     .moves = cv,      .before = AutoSensAt10mV, .after = AutoSensAt10mV, .beforeName = "AutoSensAt10mV", .afterName = "AutoSensAt10mV"},
            {.ids = {Id::Lsv},   .classes = {"CLsv23"},    .moves = lsv,     .before = AutoSensAt10mV, .after = AutoSensAt10mV, .beforeName = "AutoSensAt10mV", .afterName = "AutoSensAt10mV"},
            {.ids = {Id::Staircase},   .classes = {"CScv23"},    .moves = scv},
            {.ids = {Id::Tafel}, .classes = {"CTafel23"},  .moves = s.tafel},
            {.ids = {Id::Ca},    .classes = {"CCa23"},     .moves = ca},
            {.ids = {Id::Cc},    .classes = {"CCc23"},     .moves = s.cc},
            {.ids = {Id::Dpv},   .classes = {"CDpv23"},    .moves = s.dpv},
            {.ids = {Id::Npv},   .classes = {"CNpv23"},    .moves = s.npv},
            {.ids = {Id::Swv},   .classes = {"CSwv23"},    .moves = s.swv},
            {.ids = {Id::Acv},   .classes = {"CAcv23"},    .moves = s.acv},
            {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23"},  .moves = s.shacv},
            {.ids = {Id::AmperometricIt},    .classes = {"CIt23"},     .moves = it,      .after = Series21::ItSecondInterval, .afterName = "ItSecondInterval"},
            {.ids = {Id::Be},    .classes = {"CBe23"},     .moves = s.be},
            {.ids = {Id::Hmv},   .classes = {"CHmv23"},    .moves = s.hmv},
            {.ids = {Id::Impedance},   .classes = {"CImp23"},    .moves = imp},
            {.ids = {Id::Cp},    .classes = {"CCp23"},     .moves = cp},
            {.ids = {Id::Psa},   .classes = {"CPsa23"},    .moves = s.psa},
            {.ids = {Id::ImpedanceTime},  .classes = {"CImpt23"},   .moves = s.impt},
            {.ids = {Id::Dpa},   .classes = {"CDpa23"},    .moves = s.dpa},
            {.ids = {Id::Tpa},   .classes = {"CTpa23"},    .moves = s.tpa},
            {.ids = {Id::Ddpa},  .classes = {"CDdpa23"},   .moves = s.ddpa},
            {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr23"},   .moves = s.cpcr},
            {.ids = {Id::Dnpv},  .classes = {"CDnpv23"},   .moves = s.dnpv},
            {.ids = {Id::Ocpt},  .classes = {"COcpt23"},   .moves = s.ocpt},
            {.ids = {Id::SweepStep},   .classes = {"CSsf"},      .moves = s.ssf},
            {.ids = {Id::ImpedancePotential},  .classes = {"CImpE23"},   .moves = s.impe},
            {.ids = {Id::MultiStep},  .classes = {"CMps"},      .moves = s.step},
            {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs"},     .moves = s.istep},
        };
        // clang-format on
    }();
    return rows;
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series21;
constexpr Role SI = Role::SampleInterval;

// The series-21 check, with the A.C. frequency grid for both A.C. techniques and no
// frequency below 1 Hz.
// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                           .rule = RoundPotentials},
    {.techs = Techs({Id::Cv, Id::Ca}),                         .rule = Window},
    {.techs = Techs({Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep}),          .rule = SwapLimits},
    {.techs = Techs({Id::Cp}),                             .rule = CpIntervals},
    {.techs = ~Techs({Id::Cv, Id::Ca, Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep}), .rule = WindowFromInitAndFinal},
    {.techs = Techs({Id::Cv, Id::Lsv}),                        .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true},
    {.techs = Techs({Id::Staircase}),                            .rule = ScvIncrement},
    {.techs = Techs({Id::Ca, Id::Cc}),                         .rule = PulseWidthChain},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv}),            .rule = PulseGrids},
    {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv, Id::Hmv}),                .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({Id::AmperometricIt}),                             .rule = Series26Steps::RunTimeAndInterval},
    {.techs = Techs({Id::Be}),                             .rule = Series26Steps::GridField, .a = 0.01f, .b = 0.49f, .field = "m_fSampleInterval"},
    {.techs = Techs({Id::Be}),                             .rule = Series26Steps::GridField, .a = 1.0f, .b = 0.49f, .field = "m_fHoldTime"},
    {.techs = Techs({Id::Hmv}),                            .rule = Series26Steps::HmvAmplitude},
    {.techs = Techs({Id::Impedance}),                            .rule = ImpFrequencies},
    {.techs = Techs({Id::ImpedanceTime}),                           .rule = ImptTimes},
    {.techs = Techs({Id::Tpa}),                            .rule = Series26Steps::TpaIncrementAndDirection},
    {.techs = Techs({Id::Staircase}),                            .rule = ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),                       .rule = PulseTiming},
    {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv}),                     .rule = ClampBelow, .a = 1, .limit = 1, .role = Role::Frequency},
    {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv}),                     .rule = AcvFrequency},
    {.techs = Techs({Id::Dnpv}),                           .rule = DnpvTiming},
};
// clang-format on

}  // namespace

const RecordPolicy& CParam23::Policy() {
    static const RecordPolicy policy = {
        .rows = Rows(), .scale = &Series21::LadderScale(), .check = CheckOf<CParam23>};
    return policy;
}

void CParam23::SnapSensitivity() {
    SnapToScale(Series21::LadderScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam23, kPipeline, nullptr)
