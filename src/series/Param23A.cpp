#include "series/Param23A.h"

#include "techniques/catalogue/TechniqueId.h"
#include "series/Series26Rules.h"
#include "series/Series28Rules.h"

namespace {

using P = CParam23A;
using T = ParamConv;
using Series21::Field;
using Series21::Polarity;
using Series21::Segments;
namespace Id = TechniqueId;

using Series23A::HighResAbove;
using Series23A::Sweep;

void CvIn(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.5000001);
}
void CvBack(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.500001);
    HighResAbove(c.Self<P>(), 0.200001);
}
void LsvIn(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.025001);
}
void LsvBack(const RecordDispatchCtx& c) {
    LsvIn(c);
    HighResAbove(c.Self<P>(), 0.200001);
}
// The auxiliary channel needs 10 ms per point (5 ms under current control).
void AuxBelow10ms(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.009999)) p.m_bAuxiliarySignalRecording = 0;
}
void AuxBelow5ms(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.004999)) p.m_bAuxiliarySignalRecording = 0;
}

const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const Series21::Moves& s = Series21::CommonMoves();
        const RecordMove init = Field("m_fInitE"), fin = Field("m_fFinalE");
        const RecordMove high = Field("m_fHighE"), low = Field("m_fLowE");
        const RecordMove quiet = Field("m_fQuietTime"), sens = Field("m_iSensitivity");
        const RecordMove si = Field("m_fSampleInterval"), rate = Field("m_fScanRate");
        const RecordMove autoSens = Field("m_bAutoSensitivityScale", "m_bAutoSens");
        const RecordMove aux = Field("m_bAuxiliarySignalRecording");
        const RecordMove hiRes = Field("m_bHighResolutionADC");
        const RecordMove scales = Field("m_iScales", "m_iScalesDuringRun", T::ScalesIndex);
        // clang-format off
        static const std::vector<RecordMove> cv = {init, high, low, rate, Segments("m_iSweepSegments"), si, quiet, sens, Polarity("m_iInitialScanPolarity"), In(CvIn, "CvIn"), autoSens, aux, Field("m_bScanCompleteCycles"), hiRes, Back(CvBack, "CvBack")};
        static const std::vector<RecordMove> lsv = {init, fin, rate, si, quiet, sens, In(LsvIn, "LsvIn"), autoSens, aux, hiRes, Field("m_bOpenCircuitPotentialAsTheCenterPotential"), Back(LsvBack, "LsvBack")};
        static const std::vector<RecordMove> tafel = Cat({s.tafel, {autoSens, sens}});
        static const std::vector<RecordMove> ca = {init, high, low, Segments("m_iNumberOfSteps"), si, Field("m_fPulseWidth"), quiet, sens, Polarity("m_iInitialStepPolarity"), In(AuxBelow10ms, "AuxBelow10ms"), aux, Back(AuxBelow10ms, "AuxBelow10ms")};
        static const std::vector<RecordMove> it = {init, Field("m_fRunTime"), si, quiet, scales, sens, In(AuxBelow10ms, "AuxBelow10ms"), aux, Back(AuxBelow10ms, "AuxBelow10ms")};
        static const std::vector<RecordMove> cp = {Field("m_fCathodicCurrent"), Field("m_fAnodicCurrent"), Field("m_fHighE", "m_fHighELimit"), Field("m_fLowE", "m_fLowELimit"), Field("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Field("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Polarity("m_iInitialPolarity"), Segments("m_iNumberOfSegments"), Field("m_fSampleInterval", "m_fDataStorageIntvl"), Field("m_iCurrentSwitchingPriority"), In(AuxBelow5ms, "AuxBelow5ms"), aux, Back(AuxBelow5ms, "AuxBelow5ms")};
        static const std::vector<RecordMove> psa = {Field("m_fDepositionE"), fin, Field("m_fDepositionTime"), quiet, In(Series26::PsaBefore, "PsaBefore"), Field("m_fCathodicCurrent", "m_fStrippingCurrent")};
        static const std::vector<RecordMove> ocpt = {Field("m_fRunTime"), si, Field("m_fHighE", "m_fHighELimit"), Field("m_fLowE", "m_fLowELimit")};
        return std::vector<RecordDispatchRow>{
            {.ids = {Id::Cv},    .classes = {"CCv23A"},    .moves = cv},
            {.ids = {Id::Lsv},   .classes = {"CLsv23A"},   .moves = lsv},
            {.ids = {Id::Staircase},   .classes = {"CScv23A"},   .moves = s.scv},
            {.ids = {Id::Tafel}, .classes = {"CTafel23A"}, .moves = tafel},
            {.ids = {Id::Ca},    .classes = {"CCa23A"},    .moves = ca},
            {.ids = {Id::Cc},    .classes = {"CCc23A"},    .moves = s.cc},
            {.ids = {Id::Dpv},   .classes = {"CDpv23"},    .moves = s.dpv},
            {.ids = {Id::Npv},   .classes = {"CNpv23"},    .moves = s.npv},
            {.ids = {Id::Swv},   .classes = {"CSwv23"},    .moves = s.swv},
            {.ids = {Id::Acv},   .classes = {"CAcv23"},    .moves = s.acv},
            {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23"},  .moves = s.shacv},
            {.ids = {Id::AmperometricIt},    .classes = {"CIt23A"},    .moves = it,      .after = Series21::ItSecondInterval, .afterName = "ItSecondInterval"},
            {.ids = {Id::Be},    .classes = {"CBe23"},     .moves = s.be},
            {.ids = {Id::Hmv},   .classes = {"CHmv23"},    .moves = s.hmv},
            {.ids = {Id::Impedance},   .classes = {"CImp23A"},   .moves = s.imp},
            {.ids = {Id::Cp},    .classes = {"CCp23a"},    .moves = cp},
            {.ids = {Id::Psa},   .classes = {"CPsa23"},    .moves = psa},
            {.ids = {Id::ImpedanceTime},  .classes = {"CImpt23"},   .moves = s.impt},
            {.ids = {Id::Dpa},   .classes = {"CDpa23"},    .moves = s.dpa},
            {.ids = {Id::Tpa},   .classes = {"CTpa23"},    .moves = s.tpa},
            {.ids = {Id::Ddpa},  .classes = {"CDdpa23"},   .moves = s.ddpa},
            {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr23"},   .moves = s.cpcr},
            {.ids = {Id::Dnpv},  .classes = {"CDnpv23"},   .moves = s.dnpv},
            {.ids = {Id::Ocpt},  .classes = {"COcpt23a"},  .moves = ocpt},
            {.ids = {Id::SweepStep},   .classes = {"CSsf"},      .moves = s.ssf},
            {.ids = {Id::ImpedancePotential},  .classes = {"CImpE23"},   .moves = s.impe},
            {.ids = {Id::MultiStep},  .classes = {"CMps"},      .moves = s.step},
            {.ids = {Id::SpecialStep}, .classes = {"CSstep"},    .moves = s.sstep},
            {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs"},     .moves = s.istep},
            {.ids = {Id::Ipad},  .classes = {"CIpad"},     .moves = s.ipad},
        };
        // clang-format on
    }();
    return rows;
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series21;

// The series-21 check with the sweep-interval ladder and the SSTEP widths.
// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                           .rule = RoundPotentials},
    {.techs = Techs({Id::Cv, Id::Ca}),                         .rule = Window},
    {.techs = Techs({Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep}),          .rule = SwapLimits},
    {.techs = Techs({Id::Cp}),                             .rule = CpIntervals},
    {.techs = ~Techs({Id::Cv, Id::Ca, Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep}), .rule = WindowFromInitAndFinal},
    {.techs = Techs({Id::Cv, Id::Lsv}),                        .rule = Series28Rules::SweepInterval<P>},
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
    {.techs = Techs({Id::SpecialStep}),                          .rule = Series26Steps::SweepStepTimes, .field = "m_fNumberOfCycles", .count = 0},
    {.techs = Techs({Id::Staircase}),                            .rule = ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),                       .rule = PulseTiming},
    {.techs = Techs({Id::SecondHarmonicAcv}),                          .rule = AcvFrequency},
    {.techs = Techs({Id::Dnpv}),                           .rule = DnpvTiming},
};
// clang-format on

}  // namespace

const RecordPolicy& CParam23A::Policy() {
    static const RecordPolicy policy = {
        .rows = Rows(), .scale = &Series21::LadderScale(), .check = CheckOf<CParam23A>};
    return policy;
}

void CParam23A::SnapSensitivity() {
    SnapToScale(Series21::LadderScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam23A, kPipeline, nullptr)
