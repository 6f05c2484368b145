// The engine-side helpers of the impedance measurement on a port that answers every
// handshake and nothing else: acquisition timing, output range, record refusals, the reply
// reader and the stored layout.
#include <gtest/gtest.h>

#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "link/CalibrationGlobals.h"
#include "run/EcRun.h"
#include "testing/run/RunTestFixture.h"

namespace {

class ImpEngineTest : public RunFixture {
protected:
    std::unique_ptr<CEcRun> Engine() {
        port = AttachAnsweringFake();
        auto r = NewEngine();
        r->LinkOK = 1;
        return r;
    }
    FakeSerialPort* port = nullptr;
};

TEST_F(ImpEngineTest, AcquisitionTimingByDivisor) {
    auto r = Engine();
    r->RunWordA = 2048;
    const struct {
        float divisor;
        int delay, sum;
    } cases[] = {{1000, 13, 19}, {10000, 137, 3}, {100000, 255, 3}};
    for (const auto& c : cases) {
        r->TransferMode = 13;
        ImpedanceOf(*r).m_fSampleDivisor = c.divisor;
        SetImpAcquisitionTiming(*r);
        EXPECT_EQ(r->RunTailWords[1], c.delay) << c.divisor;
        EXPECT_EQ(r->RunWordE, c.sum) << c.divisor;
    }
    // Other sampling modes are left alone.
    r->TransferMode = 23;
    r->RunWordE = 7;
    ImpedanceOf(*r).m_fSampleDivisor = 1000;
    SetImpAcquisitionTiming(*r);
    EXPECT_EQ(r->RunWordE, 7);
}

TEST_F(ImpEngineTest, OutputRangeLeavesTheCalibrationAlone) {
    auto r = Engine();
    g_fDacScale[1] = 1.2f;
    SetAcAmplitudeRange(*r, 0.05f);
    EXPECT_EQ(r->OutputRangeIndex, 3);
    EXPECT_FLOAT_EQ(r->PotentialResolution, 0.1f / 32768);
    EXPECT_EQ(g_fDacScale[1], 1.2f);
    ASSERT_GE(frameBytes.size(), 2u);  // command 74 with the index
    EXPECT_EQ(frameBytes[frameBytes.size() - 2], 3);
}

TEST_F(ImpEngineTest, WaveformsAreNotReadWithoutATimerOrConversions) {
    auto r = Engine();
    r->RunWordA = 2048;
    ImpedanceOf(*r).m_freq = 1000;
    r->RunWordE = 4;
    // No timer set for this frequency yet.
    EXPECT_EQ(ReadImpWaveforms(*r, dc, 100), 0);
    SetImpSineFrequency(*r);
    EXPECT_EQ(ImpedanceOf(*r).ImpTimerFrequency, ImpedanceOf(*r).m_freq);
    EXPECT_GT(ImpedanceOf(*r).m_iComp, 0);
    // A conversion count of 0 per sum.
    r->RunWordE = 2;
    EXPECT_EQ(ReadImpWaveforms(*r, dc, 100), 0);
    // A new frequency needs its own timer.
    r->RunWordE = 4;
    ImpedanceOf(*r).m_freq = 2000;
    EXPECT_EQ(ReadImpWaveforms(*r, dc, 100), 0);
}

TEST_F(ImpEngineTest, SilentReplyIsALostLink) {
    auto r = Engine();
    EXPECT_EQ(r->ReadReplyWord(), 0.0f);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_EQ(r->ReadStatus, CEcRun::ReadTimedOut);

    auto q = Engine();
    port->Feed({0x34, 0x12});
    EXPECT_EQ(q->ReadReplyWord(), float(0x1234));
    EXPECT_EQ(q->m_iReply[0], 0x34);
    EXPECT_EQ(q->m_iReply[1], 0x12);
    EXPECT_EQ(q->LinkLost, 0);

    // The pre-run check gives up on a silent instrument and keeps nothing.
    auto c = Engine();
    c->ImpCheckValue = 0;
    EXPECT_EQ(ImpPreRunCheck(*c, dc), 0);
    EXPECT_EQ(c->ImpCheckValue, 0.0f);
    EXPECT_EQ(c->ImpZeroState2, 0);
}

TEST_F(ImpEngineTest, StoredLayoutHowEverTheLoopEnded) {
    auto r = NewEngine();
    const int d = r->DataLength;
    for (int m : {0, 1, 7, d / 2}) {
        for (int i = 0; i < d; ++i) r->MainX[i] = r->MainY[i] = -1;
        for (int i = 0; i < m; ++i) {
            r->MainX[i] = float(i + 1);
            r->MainY[i] = float(10 * (i + 1));
            r->MainY[d / 2 + i] = float(-(i + 1));
        }
        r->PointCount = m;
        imp::EndLayout(*r);
        for (int i = 0; i < m; ++i) {
            ASSERT_EQ(r->MainX[m + i], float(i + 1)) << m;
            ASSERT_EQ(r->MainY[m + i], float(-(i + 1))) << m;
            ASSERT_EQ(r->MainY[i], float(10 * (i + 1))) << m;
        }
        for (int i = 2 * m; i < d; ++i) {
            ASSERT_EQ(r->MainX[i], 0.0f) << m << " " << i;
            ASSERT_EQ(r->MainY[i], 0.0f) << m << " " << i;
        }
    }
}

}  // namespace
