#include "series/Param23B.h"

#include "techniques/catalogue/TechniqueId.h"
#include "series/Param21B.h"
#include "series/Series26Rules.h"
#include "series/Series28Rules.h"

namespace {

using P = CParam23B;
using T = ParamConv;
using Series21::Field;
using Series21::Polarity;
using Series21::Segments;
using Series23A::HighResAbove;
using Series23A::Sweep;
namespace Id = TechniqueId;

void CvIn(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.500001);
}
void CvBack(const RecordDispatchCtx& c) {
    CvIn(c);
    HighResAbove(c.Self<P>(), 0.500001);
}
void LsvIn(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.025001);
}
void LsvBack(const RecordDispatchCtx& c) {
    LsvIn(c);
    HighResAbove(c.Self<P>(), 0.200001);
}
// The auxiliary channel needs 5 ms per point; the high-resolution converter 2 ms.
void AuxBelow5ms(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.004999)) p.m_bAuxiliarySignalRecording = 0;
}
void ItBack(const RecordDispatchCtx& c) {
    AuxBelow5ms(c);
    Series21::ItSecondInterval(c);
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval2 >= 0.001999)) p.m_bHighResolutionADC = 0;
}

const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const Series21::Moves& s = Series21::CommonMoves();
        const Series21::Moves23C& m = Series21::CommonMoves23C();
        const RecordMove init = Field("m_fInitE"), fin = Field("m_fFinalE");
        const RecordMove high = Field("m_fHighE"), low = Field("m_fLowE");
        const RecordMove quiet = Field("m_fQuietTime"), sens = Field("m_iSensitivity");
        const RecordMove si = Field("m_fSampleInterval"), rate = Field("m_fScanRate");
        const RecordMove autoSens = Field("m_bAutoSensitivityScale", "m_bAutoSens");
        const RecordMove aux = Field("m_bAuxiliarySignalRecording");
        const RecordMove hiRes = Field("m_bHighResolutionADC");
        const RecordMove bias = Field("m_iBiasDCCurrent", "m_iBiasDcCurrent");
        const RecordMove scales = Field("m_iScales", "m_iScalesDuringRun", T::ScalesIndex);
        const auto el = [](const char* field, int k, const char* member) {
            return Field(field, member, T::Plain, k);
        };
        const auto count = [](int k, const char* member) {
            return Field("m_fBandCycles", member, T::Truncate, k);
        };
        // clang-format off
        static const std::vector<RecordMove> cv = {init, high, low, rate, Segments("m_iSweepSegments"), si, quiet, sens, Polarity("m_iInitialScanPolarity"), In(CvIn, "CvIn"), autoSens, aux, Field("m_bScanCompleteCycles"), hiRes, Back(CvBack, "CvBack")};
        static const std::vector<RecordMove> lsv = {init, fin, rate, si, quiet, sens, In(LsvIn, "LsvIn"), autoSens, aux, hiRes, Field("m_bOpenCircuitPotentialAsTheCenterPotential"), Back(LsvBack, "LsvBack")};
        static const std::vector<RecordMove> tafel = Cat({s.tafel, {autoSens, sens}});
        static const std::vector<RecordMove> ca = {init, high, low, Segments("m_iNumberOfSteps"), si, Field("m_fPulseWidth"), quiet, sens, Polarity("m_iInitialStepPolarity"), In(AuxBelow5ms, "AuxBelow5ms"), aux, Back(AuxBelow5ms, "AuxBelow5ms")};
        static const std::vector<RecordMove> acv = Cat({s.acv, {bias}});
        static const std::vector<RecordMove> it = {init, Field("m_fRunTime"), si, quiet, scales, sens, In(AuxBelow5ms, "AuxBelow5ms"), aux, hiRes, Back(ItBack, "ItBack")};
        static const std::vector<RecordMove> imp = Cat({{init, Field("m_fHighFrequency"), Field("m_fLowFrequency"), Field("m_fAmplitude"), quiet, Field("m_fMeasuringTime"), count(1, "m_iCycles0_1"), count(2, "m_iCycles0_01"), count(3, "m_iCycles0_001"), count(4, "m_iCycles0_0001"), count(5, "m_iCycles0_00001")}, Arr("m_iManualSensitivity", "m_iManualSens", 10), {Field("m_bFT", "m_bFt")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 5), {bias}});
        static const std::vector<RecordMove> cp = {Field("m_fCathodicCurrent"), Field("m_fAnodicCurrent"), Field("m_fHighE", "m_fHighELimit"), Field("m_fLowE", "m_fLowELimit"), Field("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Field("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Polarity("m_iInitialPolarity"), Segments("m_iNumberOfSegments"), Field("m_fSampleInterval", "m_fDataStorageIntvl"), Field("m_iCurrentSwitchingPriority"), In(Series26::CpAuxBefore, "CpAuxBefore"), aux, Back(Series26::CpAuxAfter, "CpAuxAfter")};
        static const std::vector<RecordMove> impt = Cat({s.impt, {bias}});
        static const std::vector<RecordMove> impe = Cat({s.impe, {bias}});
        static const std::vector<RecordMove> ocpt = {Field("m_fRunTime"), si, Field("m_fHighE", "m_fHighELimit"), Field("m_fLowE", "m_fLowELimit")};
        static const std::vector<RecordMove> ipad = Cat({s.ipad, {scales}});
        static const std::vector<RecordMove> sonic = {el("m_fStepTime", 0, "m_fOnTimer"), el("m_fStepTime", 1, "m_fOffTimer"), el("m_fStepTime", 2, "m_fSonicationTimer"), Field("m_fCathodicCurrent", "m_fCurrent"), si, Field("m_fAmplitude", "m_fSonicationIntensity"), Field("m_fNumberOfCycles", "m_iCycles", T::Truncate), Field("m_iBiasDCCurrent", "m_iSonicationOnWhen")};
        return std::vector<RecordDispatchRow>{
            {.ids = {Id::Cv},    .classes = {"CCv23B"},    .moves = cv},
            {.ids = {Id::Lsv},   .classes = {"CLsv23B"},   .moves = lsv},
            {.ids = {Id::Staircase},   .classes = {"CScv23A"},   .moves = s.scv},
            {.ids = {Id::Tafel}, .classes = {"CTafel23A"}, .moves = tafel},
            {.ids = {Id::Ca},    .classes = {"CCa23B"},    .moves = ca},
            {.ids = {Id::Cc},    .classes = {"CCc23B"},    .moves = s.cc},
            {.ids = {Id::Dpv},   .classes = {"CDpv23"},    .moves = s.dpv},
            {.ids = {Id::Npv},   .classes = {"CNpv23"},    .moves = s.npv},
            {.ids = {Id::Swv},   .classes = {"CSwv23"},    .moves = s.swv},
            {.ids = {Id::Acv},   .classes = {"CAcv23B"},   .moves = acv},
            {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23B"}, .moves = acv},
            {.ids = {Id::AmperometricIt},    .classes = {"CIt23B"},    .moves = it},
            {.ids = {Id::Be},    .classes = {"CBe23"},     .moves = s.be},
            {.ids = {Id::Hmv},   .classes = {"CHmv23"},    .moves = s.hmv},
            {.ids = {Id::Impedance},   .classes = {"CImp23B"},   .moves = imp},
            {.ids = {Id::Cp},    .classes = {"CCp23B"},    .moves = cp},
            {.ids = {Id::Psa},   .classes = {"CPsa23B"},   .moves = m.psa,   .before = Series26::PsaBefore, .beforeName = "PsaBefore"},
            {.ids = {Id::ImpedanceTime},  .classes = {"CImpt23b"},  .moves = impt},
            {.ids = {Id::Dpa},   .classes = {"CDpa23"},    .moves = s.dpa},
            {.ids = {Id::Tpa},   .classes = {"CTpa23"},    .moves = s.tpa},
            {.ids = {Id::Ddpa},  .classes = {"CDdpa23"},   .moves = s.ddpa},
            {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr23"},   .moves = s.cpcr},
            {.ids = {Id::Dnpv},  .classes = {"CDnpv23"},   .moves = s.dnpv},
            {.ids = {Id::Ocpt},  .classes = {"COcpt23a"},  .moves = ocpt},
            {.ids = {Id::SweepStep},   .classes = {"CSsf"},      .moves = s.ssf},
            {.ids = {Id::ImpedancePotential},  .classes = {"CImpe23B"},  .moves = impe},
            {.ids = {Id::MultiStep},  .classes = {"CStep23B"},  .moves = s.step12},
            {.ids = {Id::SpecialStep}, .classes = {"CSstep"},    .moves = s.sstep},
            {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs"},     .moves = s.istep12},
            {.ids = {Id::Ipad},  .classes = {"CIpad"},     .moves = ipad},
            {.ids = {Id::SquareWaveGenerator},   .classes = {"CSwg"},      .moves = s.swg},
            {.ids = {Id::CpSonic}, .classes = {"CSonic23B"}, .moves = sonic},
        };
        // clang-format on
    }();
    return rows;
}

// ---- checks ----------------------------------------------------------------------------

// IMPT: long enough for the measuring cycles, in whole seconds; the run time stays.
void ImptInterval(const CheckContext& c) {
    P& p = c.Self<P>();
    float run = p.m_fRunTime;
    Series28Rules::ImptTiming(p.m_fSampleInterval, run, p.m_fFrequency, p.m_fBandCycles[0]);
}
// SONIC: sonication fits inside the phase it runs in (current off: the off timer; on: the
// on timer).
void SonicationTimer(const CheckContext& c) {
    P& p = c.Self<P>();
    float& sonication = p.m_fStepTime[2];
    if (p.m_iBiasDCCurrent == 0 && sonication > p.m_fStepTime[1]) sonication = p.m_fStepTime[1];
    if (p.m_iBiasDCCurrent == 1 && sonication > p.m_fStepTime[0]) sonication = p.m_fStepTime[0];
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series21;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                           .rule = RoundPotentials},
    {.techs = Techs({Id::Cv, Id::Ca}),                         .rule = Window},
    {.techs = Techs({Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep}),          .rule = SwapLimits},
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
    {.techs = Techs({Id::ImpedanceTime}),                           .rule = ImptInterval},
    {.techs = Techs({Id::Tpa}),                            .rule = Series26Steps::TpaIncrementAndDirection},
    {.techs = Techs({Id::SpecialStep}),                          .rule = Series26Steps::SweepStepTimes, .field = "m_fNumberOfCycles", .count = 0},
    {.techs = Techs({Id::CpSonic}),                          .rule = SonicationTimer},
    {.techs = Techs({Id::Staircase}),                            .rule = ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),                       .rule = PulseTiming},
    {.techs = Techs({Id::Impedance}),                            .rule = FtAmplitude},
    {.techs = Techs({Id::Dnpv}),                           .rule = DnpvTiming},
};
// clang-format on

}  // namespace

const RecordScale& Series23BScale() {
    static const RecordScale s = [] {
        static const float kCharge[] = {1e-6f, 5e-7f, 2e-7f, 1e-7f, 5e-8f,
                                        2e-8f, 1e-8f, 5e-9f, 2e-9f, 1e-9f};
        return WithCharge(Series21::LadderScale(), Id::Cc, kCharge);
    }();
    return s;
}

const RecordPolicy& CParam23B::Policy() {
    static const RecordPolicy policy = {
        .rows = Rows(), .scale = &Series23BScale(), .check = CheckOf<CParam23B>};
    return policy;
}

void CParam23B::SnapSensitivity() {
    SnapToScale(Series23BScale(), m_iTechnique, true, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam23B, kPipeline, nullptr)
