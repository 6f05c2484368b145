// CV runs through the run sequence against the software instrument with its emulated cell,
// on virtual time: the plan's frame on the wire, the stored points against the instrument's
// own sampling potentials, the voltammogram's electrochemistry, Stop and Reverse.
#include <algorithm>
#include <cmath>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "run/RunDispatch.h"
#include "testing/run/RunTestFixture.h"

using emu::LogEntry;

namespace {

class RunCvTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ClearRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
        inst = AttachEmulator();
        fe = emu::AnalogFrontEnd::Attach(*inst);
        signals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    }
    void TearDown() override
    {
        ClearRunLoops();
        RunFixture::TearDown();
    }

    std::unique_ptr<CEcRun> Engine(float rate = 0.1f)
    {
        auto r = NewEngine();
        r->TechniqueId = 0;
        r->InitE = 0.3f;
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        r->FinalE = 0;
        r->ScanRate = rate;
        r->SweepSegments = r->SweepSegments2 = 2;
        r->QuietTime = 0;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        r->SampleInterval = r->SampleInterval2 = 0.001f;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;  // "Cathodic Positive"
        return r;
    }

    std::vector<uint16_t> LastFrame(int command) const
    {
        std::vector<uint16_t> w;
        for (const LogEntry& e : inst->Log().Entries())
            if (e.kind == LogEntry::Kind::Frame && e.command == command) w = e.words;
        return w;
    }
    std::vector<int> ControlBytes() const
    {
        std::vector<int> out;
        for (const LogEntry& e : inst->Log().Entries())
            if (e.kind == LogEntry::Kind::Control) out.push_back(e.byte);
        return out;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> signals;
    std::shared_ptr<emu::EmulatedCell> cell;
};

// The top of a peak by a least-squares parabola over 8 points either side of the largest
// (a flat top spans a few converter codes, so the largest point alone wanders by millivolts).
double PeakTop(const CEcRun& r, int from, int to, double sign, double* at)
{
    int best = from;
    for (int k = from; k < to; ++k)
        if (sign * r.MainY[k] > sign * r.MainY[best]) best = k;
    const int w = 8;
    double su2 = 0, su4 = 0, sy = 0, suy = 0, su2y = 0;
    for (int u = -w; u <= w; ++u) {
        const double y = sign * r.MainY[std::clamp(best + u, from, to - 1)];
        su2 += u * u;
        su4 += double(u) * u * u * u;
        sy += y;
        suy += u * y;
        su2y += u * u * y;
    }
    const double n = 2 * w + 1;
    const double c = (n * su2y - su2 * sy) / (n * su4 - su2 * su2), b = suy / su2, a = (sy - c * su2) / n;
    const double u = c < 0 ? std::clamp(-b / (2 * c), -double(w), double(w)) : 0;
    *at = r.MainX[best] + u * (r.MainX[std::min(best + 1, to - 1)] - r.MainX[std::max(best - 1, from)]) / 2;
    return sign * (a + b * u + c * u * u);
}

}  // namespace

TEST_F(RunCvTest, ReversibleCoupleGivesTheTheoreticalVoltammogram)
{
    int solution = 0;
    for (float rate : {0.1f, 1.0f}) {
        inst->Log().Clear();
        cell->Samples().clear();
        // Each rate in a fresh solution: a voltammogram leaves reduced form near the electrode,
        // which diffuses back while the cell is off and is oxidised when the next run starts.
        cell->SelectModel(++solution, emu::CellParams(), double(inst->Now()) / 1e6);
        auto r = Engine(rate);
        ASSERT_EQ(r->Run(dc), 1);
        ASSERT_EQ(r->PointCount, 1200) << rate;
        EXPECT_EQ(r->SegmentsDone, 1);  // the last point lies just before the second vertex
        EXPECT_EQ(r->SweepSegments, 2);
        // The frame of command 13: 37 words, mode and points by position.
        std::vector<uint16_t> w = LastFrame(13);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[19], rate < 0.5f ? 4 : 3);  // sampling mode
        EXPECT_EQ(w[15], 1200);                // points, low word
        EXPECT_EQ(w[17], 600);                 // first segment in millivolts
        // Every stored potential is where the instrument sampled.
        ASSERT_GE(cell->Samples().size(), 1200u);
        for (int k = 0; k < 1200; ++k)
            ASSERT_NEAR(cell->Samples()[size_t(k)].applied, r->MainX[k], 0.0001 + 1e-6) << k;
        // Peaks: cathodic above the charging baseline of the first 100 mV.
        double base = 0;
        for (int k = 0; k < 100; ++k) base += r->MainY[k];
        base /= 100;
        double epc = 0, epa = 0;
        const double ipc = PeakTop(*r, 0, 600, 1, &epc) - base;
        PeakTop(*r, 600, 1200, -1, &epa);
        const double F = 96485.33212, R = 8.314462618, T = 298.15;
        const double theory = 0.4463 * F * 0.0707 * 1e-6 * std::sqrt(F * rate * 1e-5 / (R * T));
        EXPECT_GT(epa - epc, 0.0565) << rate;  // 57 mV within the 1 mV point spacing
        EXPECT_LT(epa - epc, 0.063) << rate;
        EXPECT_NEAR((epa + epc) / 2, 0.0, 0.002) << rate;
        EXPECT_NEAR(ipc / theory, 1.0, 0.03) << rate << " " << ipc << " " << epc << " " << epa;
        // The natural end: the stop pair.
        std::vector<int> control = ControlBytes();
        ASSERT_GE(control.size(), 2u);
        EXPECT_EQ(control[control.size() - 1], 27);
        EXPECT_EQ(control[control.size() - 2], 27);
    }
}

TEST_F(RunCvTest, StopInTheSecondSegmentKeepsThePointsAndLowersTheSegments)
{
    auto r = Engine();
    r->SweepSegments = r->SweepSegments2 = 3;
    int polls = 0;
    SetPumpHook([&] {
        if (r->PointCount >= 700 && ++polls == 1) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->SweepSegments, 2);
    EXPECT_GE(r->PointCount, 700);
    EXPECT_LT(r->PointCount, 710);
    EXPECT_EQ(r->Stopped, 1);
}

TEST_F(RunCvTest, ReverseTurnsTheSweepWhereItIs)
{
    auto r = Engine();
    bool sent = false;
    SetPumpHook([&] {
        if (!sent && r->PointCount >= 200) {
            g_bReverseScan = 1;
            sent = true;
        }
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->Reversed, 1);
    // After the turn the potentials climb again; the instrument followed (one step apart).
    int turn = 0;
    for (int k = 201; k < r->PointCount; ++k)
        if (r->MainX[k] > r->MainX[k - 1]) {
            turn = k;
            break;
        }
    EXPECT_GT(turn, 200);
    EXPECT_LT(turn, 215);
    for (int k = 0; k < r->PointCount; ++k)
        ASSERT_NEAR(cell->Samples()[size_t(k)].applied, r->MainX[k], 0.0011) << k;
}

TEST_F(RunCvTest, LinearSweepRunsOnTheSweepLoopWithItsOwnStatus)
{
    for (int vsEoc : {0, 1}) {
        inst->Log().Clear();
        auto r = Engine();
        r->TechniqueId = 1;
        r->InitE = 0.3f;
        r->FinalE = -0.3f;
        r->InitEAtCenter = vsEoc;
        r->SweepSegments = r->SweepSegments2 = 1;
        ASSERT_EQ(r->Run(dc), 1);
        EXPECT_EQ(r->PointCount, 600) << vsEoc;
        std::string status;
        for (const std::string& t : dc.Texts())
            if (t.rfind("E = ", 0) == 0 || t.rfind("Eoc = ", 0) == 0) status = t;
        EXPECT_EQ(status.rfind(vsEoc ? "Eoc = " : "E = ", 0), 0u) << status;
    }
}

TEST_F(RunCvTest, SilentFastSetUpEndsTheRunAsALostLink)
{
    // The fast set-up is taken but never acknowledged.
    inst->RegisterHandler(14, [](emu::Instrument& i, const emu::Instrument::Frame& f) { i.State().lastWords[14] = f.words; });
    auto r = Engine(300);
    const uint32_t before = clock.TickCount();
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->PointCount, 0);
    EXPECT_EQ(r->LinkLost, 1);
    int boxes = 0;
    for (const std::string& t : ui->Texts()) boxes += t == "Link failed.";
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(LastFrame(14).size(), 5u);
    EXPECT_TRUE(LastFrame(13).empty());  // the run command was never sent
    EXPECT_LT(clock.TickCount() - before, 8000u);
}

// The potential stored with each point is the one the instrument sampled it at, for every
// step from a tenth of a millivolt to 10 mV, at the rates of each sampling mode from the
// slowest to the fast buffered ones: a step the instrument cannot take becomes the one it
// takes, and the run says which by its sample interval. Each point's potential lies within the
// span its readings swept, its step is the instrument's, and the count is the plan's.
TEST_F(RunCvTest, StoredPotentialsFollowTheInstrumentsRampAtEveryStep)
{
    struct Case {
        float rate;
        int autoSens;
    };
    // Modes 6, 4, 14, 3, 1 (averaged and not) and 0.
    const Case kCases[] = {{0.001f, 0}, {0.05f, 0}, {0.05f, 1}, {0.5f, 0}, {5, 0}, {10, 0}, {50, 0}, {400, 0}};
    const float kSteps[] = {0.0001f, 0.0002f, 0.0005f, 0.001f, 0.002f, 0.01f};
    for (const Case& c : kCases) {
        for (float step : kSteps) {
            SCOPED_TRACE(testing::Message() << c.rate << " V/s, " << step * 1000 << " mV, auto " << c.autoSens);
            inst->Log().Clear();
            cell->Samples().clear();
            auto r = Engine(c.rate);
            r->HighE = r->InitE = 0.02f;
            r->LowE = -0.02f;
            r->SampleInterval = r->SampleInterval2 = step;
            r->AutoSensitivity = c.autoSens;
            ASSERT_EQ(r->Run(dc), 1);
            const double si = r->SampleInterval;
            EXPECT_GE(si, step - 1e-7);  // never finer than asked
            const int n = r->PointCount;
            ASSERT_EQ(n, int(std::lround(0.08 / si))) << si;
            const std::vector<emu::CellSample>& s = cell->Samples();
            ASSERT_GE(s.size(), size_t(n));
            const size_t f = s.size() / size_t(n);  // readings a point
            ASSERT_GE(f, 1u);
            for (int k = 0; k + 1 < n; ++k) {
                const double from = s[size_t(k) * f].applied, to = s[size_t(k + 1) * f].applied;
                const double lo = std::min(from, to), hi = std::max(from, to);
                ASSERT_GE(r->MainX[k], lo - 0.0001 - si) << k;
                ASSERT_LE(r->MainX[k], hi + 0.0001 + si) << k;
                const bool turning = std::fabs(r->MainX[k]) > 0.02 - 2 * si - 1e-6 ||
                                     std::fabs(r->MainX[k + 1]) > 0.02 - 2 * si - 1e-6;
                if (!turning) {
                    ASSERT_NEAR(std::fabs(r->MainX[k + 1] - r->MainX[k]), hi - lo, 1e-5) << k;
                }
            }
        }
    }
}

// The start's handshake that the instrument's answer misses (a loaded machine holds the answer
// past the window) is tried again, as a command's is: one or two missed tries and the run
// starts; an instrument that misses all three is a failed link, and nothing is run.
TEST_F(RunCvTest, AStartWhoseHandshakeIsMissedTriesAgain)
{
    for (int missed : {1, 2, 3}) {
        SCOPED_TRACE(missed);
        inst->Log().Clear();
        ASSERT_EQ(inst->ApplyFault("refuse-next=" + std::to_string(missed)), 1);
        auto r = Engine(1.0f);
        const int ran = r->Run(dc);
        inst->ClearFaults();
        if (missed < 3) {
            EXPECT_EQ(ran, 1);
            EXPECT_EQ(r->PointCount, 1200);
        } else {
            EXPECT_EQ(ran, 0);
            EXPECT_EQ(r->PointCount, 0);
            EXPECT_TRUE(LastFrame(13).empty());
        }
    }
}
