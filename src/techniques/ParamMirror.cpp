#include "app/EcDoc.h"
#include "app/Globals.h"
#include "techniques/Param23F.h"

namespace {

using P = CParam23F;
using B = EcParamBlock;

enum class Dir { Both, In };

// Where a record value lives: a setup-set field, a document member or a process-wide
// setting. The second-electrode difference values are copied both ways, so that a record
// written back unchanged leaves the setup set unchanged.
struct Mirror {
    int P::*ri = nullptr;
    float P::*rf = nullptr;
    int32_t B::*bi = nullptr;
    float B::*bf = nullptr;
    int CEcDoc::*di = nullptr;
    int* gi = nullptr;
    Dir dir = Dir::Both;
};

Mirror BI(int P::*r, int32_t B::*b, Dir d = Dir::Both) {
    return {r, nullptr, b, nullptr, nullptr, nullptr, d};
}
Mirror BF(float P::*r, float B::*b, Dir d = Dir::Both) {
    return {nullptr, r, nullptr, b, nullptr, nullptr, d};
}
Mirror DI(int P::*r, int CEcDoc::*m, Dir d = Dir::Both) {
    return {r, nullptr, nullptr, nullptr, m, nullptr, d};
}
Mirror GI(int P::*r, int* g, Dir d = Dir::Both) {
    return {r, nullptr, nullptr, nullptr, nullptr, g, d};
}

#define QEL_I(name) BI(&P::name, &B::name)
#define QEL_F(name) BF(&P::name, &B::name)

const std::vector<Mirror>& Mirrors() {
    static const std::vector<Mirror> table = {
        DI(&P::AltDialogs, &CEcDoc::m_bAltDialogs, Dir::In),
        QEL_I(SecondElectrodeOn),
        QEL_I(SecondCurrentOn),
        QEL_I(SecondChannelData),
        QEL_I(Electrode2Scan),
        QEL_I(Electrode2DiffScan),
        QEL_I(ProbeEOn),
        GI(&P::ExternalTrigger, &g_bExternalTrigger),
        QEL_I(AutoSensitivity),
        QEL_I(InitEAtCenter),
        GI(&P::ReturnToOrigin, &g_bReturnToOrigin, Dir::In),
        GI(&P::ProbeOptionFlag, &g_bProbeOption, Dir::In),
        BI(&P::ChannelSwap, &B::ChannelSwap, Dir::In),
        DI(&P::PacMode, &CEcDoc::m_nPacMode),
        QEL_I(FinalEOn),
        QEL_I(AuxInputOn),
        QEL_I(FullCycle),
        DI(&P::IntDummyCell, &CEcDoc::m_bIntDummyCell),
        DI(&P::SimulationOn, &CEcDoc::m_bSimulationOn),
        QEL_I(PointsPerDecade1),
        QEL_I(PointsPerDecade0_1),
        QEL_I(PointsPerDecade0_01),
        QEL_I(PointsPerDecade0_001),
        QEL_I(PointsPerDecade0_0001),
        QEL_I(PointsPerDecade10),
        QEL_I(PointsPerDecade100),
        QEL_I(PointsPerDecade1k),
        QEL_I(PointsPerDecade10k),
        QEL_I(PointsPerDecade100k),
        QEL_I(PointsPerDecade1M),
        QEL_I(PointsPerDecade10M),
        BI(&P::InstrumentModel, &B::InstrumentModel, Dir::In),
        GI(&P::ScalesDuringRun, &g_nScalesDuringRun),
        QEL_I(NoiseMode),
        QEL_I(BiasMode),
        QEL_I(LongMove),
        QEL_I(ControlMode),
        QEL_I(HeaderWord2),
        BI(&P::ScanDirection, &B::ScanDirection, Dir::In),
        BI(&P::EndCurrentMode, &B::EndCurrentMode, Dir::In),
        QEL_I(PositionerMode),
        QEL_I(RevScanSpeed),
        QEL_I(RunCountWord),
        QEL_I(SensitivityIndex3),
        QEL_I(SensitivityIndex4),
        QEL_I(Gain5),
        QEL_I(Gain6),
        QEL_I(ChannelDisplay),
        QEL_I(ImpMode),
        BI(&P::TechniqueId, &B::TechniqueId, Dir::In),
        QEL_I(SensitivityIndex),
        QEL_I(SensitivityIndex2),
        QEL_F(InitE),
        QEL_F(FinalE),
        QEL_F(HighE),
        QEL_F(LowE),
        QEL_F(E2d),
        QEL_F(ScanRate),
        QEL_F(IncrE),
        QEL_F(InitPN),
        QEL_F(SweepSegments),
        QEL_F(SweepSegments2),
        QEL_F(SampleInterval),
        QEL_F(SampleInterval2),
        QEL_F(Sensitivity),
        QEL_F(Sensitivity2),
        QEL_F(QuietTime),
        QEL_F(PulseWidth),
        QEL_F(PulseWidth2),
        QEL_F(SampleWidth),
        QEL_F(RunTime),
        QEL_F(Period),
        QEL_F(Amplitude),
        QEL_F(Frequency),
        QEL_F(Phase),
        QEL_F(EndCurrentRatio),
        QEL_F(PreelectrolysisE),
        QEL_F(PreelectrolysisTime),
        QEL_F(LowFreq),
        QEL_F(HighFreq),
        QEL_F(FreqWord),
        QEL_F(MeasTime),
        QEL_F(Cycles10M),
        QEL_F(Cycles1M),
        QEL_F(Cycles100K),
        QEL_F(Cycles10K),
        QEL_F(Cycles1K),
        QEL_F(Cycles100),
        QEL_F(Cycles1),
        QEL_F(Cycles2),
        QEL_F(Cycles3),
        QEL_F(Cycles4),
        QEL_F(Cycles5),
        QEL_F(Cycles6),
        QEL_F(DepositionE),
        QEL_F(DepositionTime),
        QEL_F(Current),
        QEL_F(AnodicCurrent),
        QEL_F(RdeRate),
        QEL_F(StepE1),
        QEL_F(StepE2),
        QEL_F(StepE3),
        QEL_F(StepE4),
        QEL_F(StepE5),
        QEL_F(StepE6),
        QEL_F(StepTime1),
        QEL_F(StepTime2),
        QEL_F(StepTime3),
        QEL_F(StepTime4),
        QEL_F(StepTime5),
        QEL_F(StepTime6),
        QEL_F(SweepInitE1),
        QEL_F(SweepInitE2),
        QEL_F(SweepInitE3),
        QEL_F(SweepInitE4),
        QEL_F(SweepInitE5),
        QEL_F(SweepInitE6),
        QEL_F(SweepFinalE1),
        QEL_F(SweepFinalE2),
        QEL_F(SweepFinalE3),
        QEL_F(SweepFinalE4),
        QEL_F(SweepFinalE5),
        QEL_F(SweepFinalE6),
        QEL_F(SweepRate1),
        QEL_F(SweepRate2),
        QEL_F(SweepRate3),
        QEL_F(SweepRate4),
        QEL_F(SweepRate5),
        QEL_F(SweepRate6),
        QEL_F(ProbeE),
        BF(&P::ProbeEOnValue, &B::ProbeEOnValue, Dir::In),
        QEL_F(SubtE),
        QEL_F(SubtEOnValue),
        QEL_F(PulseE),
        QEL_F(PulseE2),
        QEL_F(PulseT),
        QEL_F(PulseT2),
        QEL_F(Delay),
        QEL_F(IncrDist),
        QEL_F(IncrTime),
        QEL_F(XDistance),
        QEL_F(YDistance),
        QEL_F(MaxIncr),
        BF(&P::WithdrawDist, &B::WithdrawDist, Dir::In),
        BF(&P::EndCurrentLevel, &B::EndCurrentLevel, Dir::In),
        BF(&P::CurrentMax, &B::CurrentMax, Dir::In),
        QEL_F(TotalPoints),
        QEL_F(G3Word1),
        QEL_I(SetupFlagA),
        QEL_I(SetupFlagB),
        DI(&P::ZeroFileLoaded, &CEcDoc::m_bZeroFileLoaded),
        QEL_I(CurrentSwitchingPolarity),
    };
    return table;
}

#undef QEL_I
#undef QEL_F

}  // namespace

void LoadParamRecord(const CEcDoc& doc, CParam23F& rec) {
    const EcParamBlock& s = doc.m_setup;
    for (const Mirror& m : Mirrors()) {
        if (m.ri && m.bi) rec.*m.ri = s.*m.bi;
        if (m.rf && m.bf) rec.*m.rf = s.*m.bf;
        if (m.ri && m.di) rec.*m.ri = doc.*m.di;
        if (m.ri && m.gi) rec.*m.ri = *m.gi;
    }
    for (int e = 0; e < 12; ++e) rec.ImpSensitivity[e] = doc.m_nImpSensitivity[e];
}

void StoreParamRecord(const CParam23F& rec, CEcDoc& doc) {
    EcParamBlock& s = doc.m_setup;
    for (const Mirror& m : Mirrors()) {
        if (m.dir == Dir::In) continue;
        if (m.ri && m.bi) s.*m.bi = rec.*m.ri;
        if (m.rf && m.bf) s.*m.bf = rec.*m.rf;
        if (m.ri && m.di) doc.*m.di = rec.*m.ri;
        if (m.ri && m.gi) *m.gi = rec.*m.ri;
    }
    for (int e = 0; e < 12; ++e) doc.m_nImpSensitivity[e] = rec.ImpSensitivity[e];
}
