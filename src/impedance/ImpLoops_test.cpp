// The impedance loops through the run sequence against the software instrument with a
// Randles cell, on virtual time; every impedance is compared with the circuit's closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

#include "RandlesCell.h"
#include "app/Globals.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpRunState.h"
#include "run/RunPlans.h"
#include "testing/run/DcLoopFixture.h"

namespace {

struct Randles {
    double rs = 100, rct = 1000, cdl = 1e-6;
    double slope = 0, flatBand = 0;  // 1/C^2 = slope (E - flatBand) when slope > 0
    std::complex<double> Z(double f, double e = 0) const {
        const double c = slope > 0 ? 1 / std::sqrt(slope * (e - flatBand)) : cdl;
        const std::complex<double> jwc(0, 2 * M_PI * f * c);
        return rs + 1.0 / (jwc + 1.0 / rct);
    }
};

class ImpLoopTest : public DcLoopFixture {
protected:
    void AttachCell(const Randles& c) {
        Attach();
        emu::RandlesParams p;
        p.rs = c.rs;
        p.rct = c.rct;
        p.cdl = c.cdl;
        p.slope = c.slope;
        p.flatBand = c.flatBand;
        cell->UseRandles(p);
    }
    std::unique_ptr<CEcRun> Scan(int mode, float high, float low, int ppd) {
        auto r = Engine(14);
        r->ImpMode = mode;
        r->HighFreq = high;
        r->LowFreq = low;
        r->Amplitude = 0.005f;
        r->InitE = 0;
        for (int32_t* p :
             {&r->PointsPerDecade10M, &r->PointsPerDecade1M, &r->PointsPerDecade100k,
              &r->PointsPerDecade10k, &r->PointsPerDecade1k, &r->PointsPerDecade100,
              &r->PointsPerDecade10, &r->PointsPerDecade1, &r->PointsPerDecade0_1,
              &r->PointsPerDecade0_01, &r->PointsPerDecade0_001, &r->PointsPerDecade0_0001})
            *p = ppd;
        return r;
    }
    // |Z - Z(f_p)| within 1 % of |Z(f_p)|; each part within 1 % where it is at least 1 % of |Z|.
    static void ExpectImpedance(std::complex<double> want, float zr, float zi,
                                const std::string& where) {
        const std::complex<double> got(zr, zi);
        EXPECT_LE(std::abs(got - want), 0.01 * std::abs(want))
            << where << " got " << got << " want " << want;
        if (std::fabs(want.real()) >= 0.01 * std::abs(want)) {
            EXPECT_NEAR(zr, want.real(), 0.01 * std::fabs(want.real())) << where;
        }
        if (std::fabs(want.imag()) >= 0.01 * std::abs(want)) {
            EXPECT_NEAR(zi, want.imag(), 0.01 * std::fabs(want.imag())) << where;
        }
    }
    std::vector<std::vector<uint16_t>> Frames(int command) const {
        std::vector<std::vector<uint16_t>> out;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command)
                out.push_back(e.words);
        return out;
    }
    std::vector<uint64_t> FrameTimesUs(int command) const {
        std::vector<uint64_t> out;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command)
                out.push_back(e.timeUs);
        return out;
    }
};

TEST_F(ImpLoopTest, SingleFrequencyScanMatchesTheCircuit) {
    const Randles c;
    AttachCell(c);
    g_bSaveRetrieve = 1;
    auto r = Scan(1, 100000, 0.1f, 12);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 73);
    EXPECT_TRUE(ui->boxes.empty());
    int32_t ppd[kImpBands];
    std::fill(ppd, ppd + kImpBands, 12);
    const std::vector<float> asked = ImpFrequencyList(100000, 0.1f, ppd);
    ASSERT_EQ(asked.size(), 73u);
    for (int i = 0; i < 73; ++i) {
        // The stored X is the frequency the synthesiser produced for the one asked.
        EXPECT_EQ(r->MainX[i], ComputeSine(asked[i], 0.005f).produced) << i;
        ExpectImpedance(c.Z(r->MainX[i]), r->MainY[i], r->MainY[73 + i],
                        "point " + std::to_string(i));
    }
    // Spot values of the closed form at f_p.
    const struct {
        int i;
        float f, zr, zi;
    } spots[] = {{24, 999.868f, 124.711f, -155.243f},
                 {36, 99.9868f, 817.010f, -450.451f},
                 {48, 9.99868f, 1096.07f, -62.5766f}};
    for (const auto& s : spots) {
        EXPECT_NEAR(r->MainX[s.i], s.f, 0.001);
        EXPECT_NEAR(r->MainY[s.i], s.zr, 0.01 * std::fabs(s.zr));
        EXPECT_NEAR(r->MainY[73 + s.i], s.zi, 0.01 * std::fabs(s.zi));
    }
    // X duplicated beside Z'' and the rest cleared.
    const int d = r->DataLength;
    for (int i = 0; i < 73; ++i) EXPECT_EQ(r->MainX[73 + i], r->MainX[i]);
    for (int i = 146; i < d; i += 997) {
        EXPECT_EQ(r->MainX[i], 0.0f);
        EXPECT_EQ(r->MainY[i], 0.0f);
    }
    EXPECT_EQ(RunLogRecordBytes(), 12 * 73);
    EXPECT_EQ(r->Frequency, ComputeSine(asked.back(), 0.005f).produced);
    EXPECT_NEAR(r->Frequency, 0.0999868, 1e-6);
    // The live plot's panels span the scan.
    EXPECT_NEAR(r->PanelRanges[0], -1, 1e-6);
    EXPECT_NEAR(r->PanelRanges[1], 5, 1e-6);
    // Above 10 kHz the run first reads the zero-correction record.
    EXPECT_EQ(LastFrame(112), (std::vector<uint16_t>{128, 16}));
    // The synthesiser is parked at the end.
    EXPECT_EQ(LastFrame(98)[5], 0);
    g_bSaveRetrieve = 0;
}

// The remaining time shown during a frequency scan is the scan's, not one point's: from the
// first text on it stays near the time the scan still takes, down to its last point.
TEST_F(ImpLoopTest, RemainingTimeFollowsTheWholeScan) {
    AttachCell(Randles());
    auto r = Scan(1, 10000, 1, 4);
    struct Shown {
        uint32_t tick;
        float seconds;
    };
    std::vector<Shown> shown;
    size_t seen = 0;
    uint32_t looked = 0;
    SetPumpHook([&] {
        // A look every 50 ms of the run's clock is close enough and keeps the pump fast.
        if (clock.TickCount() - looked < 50) return;
        looked = clock.TickCount();
        const std::vector<std::string> t = dc.Texts();
        if (t.size() < seen) seen = 0;
        for (; seen < t.size(); ++seen)
            if (t[seen].find("s remaining") != std::string::npos)
                shown.push_back({clock.TickCount(), std::stof(t[seen])});
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    const uint32_t end = clock.TickCount();
    ASSERT_EQ(r->PointCount, 17);
    ASSERT_GE(shown.size(), 10u);
    // This instrument sends its records faster than a serial line would: the first texts
    // overstate the time, the measured points correct the rest.
    const double total = (end - shown.front().tick) / 1000.0;
    EXPECT_GE(shown.front().seconds, 0.5 * total);
    for (const Shown& s : shown) {
        const double left = (end - s.tick) / 1000.0;
        if (left > 0.8 * total) continue;
        EXPECT_NEAR(s.seconds, left, 0.2 * total + 0.5) << left << " s before the end";
    }
}

TEST_F(ImpLoopTest, FirstRecordWords) {
    AttachCell(Randles());
    auto r = Scan(1, 1000, 1000, 12);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 1);
    const auto sine = Frames(128);
    const auto acq = Frames(53);
    ASSERT_FALSE(sine.empty());
    ASSERT_FALSE(acq.empty());
    EXPECT_EQ(sine[0], (std::vector<uint16_t>{0, 0, 1, 5368, 0, 289, 0}));
    // 1 kHz: 11 periods over 537 timer steps, the first count that holds them whole.
    EXPECT_EQ(acq[0], (std::vector<uint16_t>{2048, 1, 4, 1, 0, 64999, 0, 0, 0, 0, 0, 0, 23}));
    // No record went out asking for fewer than one conversion.
    for (const auto& w : acq) EXPECT_GE(w[2], 3);
}

TEST_F(ImpLoopTest, GalvanostaticAndFtModesMeetTheSameBound) {
    const Randles c;
    for (int mode : {2, 0}) {
        AttachCell(c);
        auto r = mode == 2 ? Scan(2, 10000, 1, 6) : Scan(0, 100000, 1, 6);
        ASSERT_EQ(r->Run(dc), 1) << mode;
        ASSERT_EQ(r->PointCount, mode == 2 ? 25 : 31) << mode;
        const int m = r->PointCount;
        for (int i = 0; i < m; ++i)
            ExpectImpedance(c.Z(r->MainX[i]), r->MainY[i], r->MainY[m + i],
                            "mode " + std::to_string(mode) + " point " + std::to_string(i));
        if (mode == 2) {
            EXPECT_GT(FrameCount(58), 0);
            EXPECT_EQ(FrameCount(53), 0);
            EXPECT_GT(FrameCount(41), 0);
        }
    }
}

TEST_F(ImpLoopTest, ImpedanceAgainstTime) {
    const Randles c;
    AttachCell(c);
    auto r = Engine(17);
    r->Frequency = 1000;
    r->Amplitude = 0.005f;
    r->SampleInterval2 = 2;
    r->RunTime = 20;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 10);
    const float fp = ComputeSine(1000, 0.005f).produced;
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(r->MainX[i], 2.0 * i, 0.01) << i;
        ExpectImpedance(c.Z(fp), r->MainY[i], r->MainY[10 + i], "point " + std::to_string(i));
    }
    EXPECT_EQ(r->Frequency, 1000.0f);
    // The first acquisition of each point keeps the 2 s grid.
    std::vector<uint64_t> starts;
    uint64_t lastSine = 0;
    for (const emu::LogEntry& e : inst->Log().Entries()) {
        if (e.kind != emu::LogEntry::Kind::Frame) continue;
        if (e.command == 128) lastSine = e.timeUs;
        if (e.command == 53 && (starts.empty() || lastSine > starts.back()))
            starts.push_back(e.timeUs);
    }
    ASSERT_EQ(starts.size(), 10u);
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_NEAR(double(starts[k] - starts[k - 1]) / 1e6, 2.0, 0.02) << k;
}

TEST_F(ImpLoopTest, ImpedanceAgainstPotentialGivesTheFlatBand) {
    Randles c;
    c.rct = 1e9;
    c.slope = 2e12;
    c.flatBand = -0.5;
    AttachCell(c);
    auto r = Engine(28);
    r->Frequency = 1000;
    r->Amplitude = 0.005f;
    r->InitE = 0;
    r->FinalE = 0.5f;
    r->IncrE = 0.05f;
    r->HighE = 0.5f;
    r->LowE = 0;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 11);
    const float fp = ComputeSine(1000, 0.005f).produced;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < 11; ++i) {
        const double e = r->MainX[i];
        EXPECT_NEAR(e, 0.05 * i, 1e-6);
        ExpectImpedance(c.Z(fp, e), r->MainY[i], r->MainY[11 + i], "point " + std::to_string(i));
        const double cs = -1 / (2 * M_PI * fp * r->MainY[11 + i]);
        const double y = 1 / (cs * cs);
        sx += e;
        sy += y;
        sxx += e * e;
        sxy += e * y;
    }
    const double slope = (11 * sxy - sx * sy) / (11 * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / 11;
    EXPECT_NEAR(-intercept / slope, -0.5, 0.005);
}

TEST_F(ImpLoopTest, RangingFromStepThreeOnASmallResistance) {
    Randles c;
    c.rs = 100;
    c.rct = 1e-3;  // effectively 100 ohm
    c.cdl = 1e-12;
    AttachCell(c);
    auto r = Scan(1, 1000, 1000, 12);
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(FrameCount(53), 3);
    EXPECT_EQ(ImpedanceOf(*r).ImpGainStep, 5);
    EXPECT_EQ(LastFrame(120)[0], 51);

    // A manual range stays put even when the record clips.
    AttachCell(c);
    auto m = Scan(1, 1000, 1000, 12);
    m->ImpRangeTable[4] = 4;
    ASSERT_EQ(m->Run(dc), 1);
    EXPECT_EQ(FrameCount(53), 1);
    for (const auto& w : Frames(120)) EXPECT_EQ(w[0], 34);  // step 3
}

TEST_F(ImpLoopTest, StopAfterFivePointsKeepsThem) {
    AttachCell(Randles());
    auto r = Scan(1, 100000, 1, 12);
    g_bSaveRetrieve = 1;
    CEcRun* engine = r.get();
    SetPumpHook([engine] {
        if (engine->PointCount == 5) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->PointCount, 5);
    EXPECT_EQ(r->Stopped, 1);
    for (int i = 0; i < 5; ++i) EXPECT_NE(r->MainY[5 + i], 0.0f);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(r->MainY[i], 0.0f);
    const auto stops = ControlBytes();
    EXPECT_GE(std::count(stops.begin(), stops.end(), 27), 2);
    EXPECT_EQ(RunLogRecordBytes(), 12 * 5);
    g_bSaveRetrieve = 0;
}

TEST_F(ImpLoopTest, SilenceInARecordEndsTheRunOnce) {
    AttachCell(Randles());
    auto r = Scan(1, 100000, 1, 12);
    CEcRun* engine = r.get();
    auto instrument = inst;
    SetPumpHook([engine, instrument] {
        if (engine->PointCount == 3 && instrument->Log().Entries().size() > 0)
            instrument->Faults().silent = true;
    });
    EXPECT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->PointCount, 3);
    EXPECT_EQ(LinkFailedBoxes(), 1);
}

TEST_F(ImpLoopTest, MissingSecondArraysRefuseBeforeAnyCommand) {
    AttachCell(Randles());
    CEcRun::s_testFailBuffers = 1u << CEcRun::BufSecondX;
    auto r = Scan(1, 100000, 1, 12);
    EXPECT_EQ(r->Run(dc), 0);
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0], "Not enough memory for data.");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ImpLoopTest, NothingToMeasureIsRefused) {
    AttachCell(Randles());
    auto r = Scan(1, 100000, 1, 0);
    EXPECT_EQ(r->Run(dc), 0);
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0], "No frequency to measure.");
    EXPECT_EQ(FrameCount(53), 0);

    AttachCell(Randles());
    auto t = Engine(17);
    t->Frequency = 0;
    EXPECT_EQ(t->Run(dc), 0);
    EXPECT_EQ(FrameCount(53), 0);
}

TEST_F(ImpLoopTest, PreRunCheckReadsTheZeroCorrectionRecord) {
    AttachCell(Randles());
    auto r = NewEngine();
    r->Port.m_nModel = r->InstrumentModel;
    ASSERT_TRUE(r->Port.Handshake());
    r->LinkOK = 1;
    r->ImpCheckValue = 5;
    ASSERT_EQ(ImpPreRunCheck(*r, dc), 1);
    EXPECT_EQ(r->ImpCheckValue, 0.0f);

    const float stored[4] = {100000, 0.005f, 1.25f, -0.75f};
    std::memcpy(inst->Memory().data() + 128, stored, sizeof stored);
    ASSERT_EQ(ImpPreRunCheck(*r, dc), 1);
    EXPECT_EQ(r->ImpCheckValue, 1.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ImpedanceOf(*r).ImpZeroValues[k], stored[k]);
    EXPECT_EQ(g_fImpCheckRef1, 100000.0f);
    EXPECT_EQ(g_fImpCheckResult2, -0.75f);
    EXPECT_EQ(r->ImpZeroState2, 0);
    EXPECT_EQ(FrameCount(111), 0);
    EXPECT_EQ(LastFrame(112), (std::vector<uint16_t>{128, 16}));
}

}  // namespace

namespace {

TEST_F(ImpLoopTest, DcCurrentIsCompensatedBeforeTheRecord) {
    // 0.3 V from equilibrium drives 0.27 mA through 1.1 kohm: the current converter would sit
    // far off centre without the bias.
    const Randles c;
    AttachCell(c);
    auto r = Scan(1, 1000, 100, 2);
    r->InitE = 0.3f;
    r->BiasMode = 4;  // "On"
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 3);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_GT(FrameCount(7), 0);
    // The bias is the DC current times the range resistance of the step in force: the
    // current converter's input returns to zero.
    const double range = std::pow(10.0, ImpGainStagesOf(ImpedanceOf(*r).ImpGainStep).range);
    EXPECT_NEAR(ImpedanceOf(*r).m_bias, 0.3 / 1100 * range, 0.02 * 0.3 / 1100 * range);
    for (int i = 0; i < 3; ++i)
        ExpectImpedance(c.Z(r->MainX[i]), r->MainY[i], r->MainY[3 + i],
                        "point " + std::to_string(i));
    // The records after the bias sit inside the converter's range.
    const ImpRunState& z = ImpedanceOf(*r);
    EXPECT_LT(std::max(std::fabs(z.m_fWaveMax), std::fabs(z.m_fWaveMin)), 9.0f);
}

}  // namespace

namespace {

TEST_F(ImpLoopTest, PotentialStepsDownAndALargeAmplitudeIsNoted) {
    const Randles c;
    AttachCell(c);
    auto r = Engine(28);
    r->Frequency = 1000;
    r->Amplitude = 1.0f;  // more than the synthesiser's 0.707 V rms
    r->InitE = 0.5f;
    r->FinalE = 0;
    r->IncrE = 0.15f;  // does not divide the span
    r->HighE = 0.5f;
    r->LowE = 0;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 4);
    const float expected[4] = {0.5f, 0.35f, 0.2f, 0.05f};
    const float fp = ComputeSine(1000, 1.0f).produced;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r->MainX[i], expected[i], 1e-6) << i;
        ExpectImpedance(c.Z(fp), r->MainY[i], r->MainY[4 + i], "point " + std::to_string(i));
    }
    EXPECT_EQ(LastText("Amplitude limited"), "Amplitude limited to 0.707 V rms");
}

}  // namespace
