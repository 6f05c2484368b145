// The transducer records against the software instrument: the LVDT displacement recovered
// from the scripted core position, its drive table and V0 curve, a silent acknowledgement;
// hydrodynamic modulation's plateau against the Levich equation at the table's speeds and
// its wave's half-wave potential, and the rotator left running for the end sequence.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "run/RunDispatch.h"
#include "testing/loops/VoltammetryLoopFixture.h"
#include "AcTransducerStreams.h"

namespace {

using namespace closedform;

class TransducerLoopTest : public VoltammetryLoopFixture {
protected:
    std::unique_ptr<CEcRun> Lvdt(float runTime, float interval)
    {
        auto r = Engine(40);
        r->RunTime = runTime;
        r->Period = interval;
        return r;
    }
};

TEST_F(TransducerLoopTest, LvdtRecoversTheScriptedDisplacementAndKeepsV0AfterIt)
{
    Attach(ClosedFormCell());
    cell->transducer->displacement = [](double t) { return 40 * std::sin(2 * kPi * 0.2 * t) + 3 * t; };
    auto r = Lvdt(10, 0.1f);
    ASSERT_EQ(r->Run(dc), 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 100);
    // The drive table: one period of 4.9 V about mid-scale.
    const std::vector<uint16_t>& drive = cell->transducer->driveTable;
    ASSERT_EQ(drive.size(), 400u);
    EXPECT_EQ(drive[0], 32768);
    EXPECT_EQ(drive[100], 655);
    EXPECT_EQ(drive[300], 64880);
    const double d0 = cell->transducer->displacement(0.1);
    EXPECT_EQ(r->MainY[0], 0.0f);
    for (int i = 0; i < n; ++i) {
        const double t = 0.1 * (i + 1);
        EXPECT_NEAR(r->MainX[i], t, 1e-5);
        EXPECT_NEAR(r->MainY[i], cell->transducer->displacement(t) - d0, 0.1) << i;
        // The V0 curve follows the distance curve.
        EXPECT_FLOAT_EQ(r->MainX[n + i], r->MainX[i]);
        EXPECT_NEAR(r->MainY[n + i], 0.2 + cell->transducer->displacement(t) / 20120, 1e-5) << i;
    }
    const std::string status = LastText("time = +10.0s  distance = ");
    EXPECT_NE(status.find("um   V0 = +0.2"), std::string::npos) << status;
    // No end-of-run sequence: the record's own command 1 left the cell off.
    const std::vector<int> c = Commands();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back(), 3);
    EXPECT_EQ(ControlBytesAfter(3), (std::vector<int>{27, 27}));
}

TEST_F(TransducerLoopTest, LvdtSilentAcknowledgementFailsTheLinkOnce)
{
    Attach(ClosedFormCell());
    auto r = Lvdt(1, 0.1f);
    // An instrument that takes the drive table and never answers it.
    struct Swallow : emu::Activity {
        const char* Name() const override { return "swallow"; }
        bool TakeByte(emu::Instrument&, uint8_t, uint64_t) override { return true; }
    };
    inst->RegisterHandler(1, [](emu::Instrument& i, const emu::Instrument::Frame&) {
        i.StartActivity(std::make_unique<Swallow>());
    });
    const uint32_t start = GetTickCount();
    EXPECT_EQ(r->Run(dc), 0);
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_EQ(LinkFailedBoxes(), 1);
    EXPECT_EQ(r->PointCount, 0);
    EXPECT_NE(Commands().back(), 3);  // no start command
}

// The speeds the instrument was told, back from its table.
std::vector<double> Speeds(const std::vector<uint16_t>& table)
{
    std::vector<double> rpm;
    for (uint16_t c : table) rpm.push_back(emu::TransducerState::RpmOfCode(c));
    return rpm;
}

TEST_F(TransducerLoopTest, HmvPlateauFollowsLevichAtTheTableSpeedsAndTheWaveCentresOnTheFormalPotential)
{
    Attach(ClosedFormCell());
    auto r = Scan(13, 0.15f, -0.15f, 0.005f);
    r->RdeRate = 1600;
    r->Amplitude = 400;
    r->Frequency = 1;
    r->SweepSegments = 1;
    g_bRotatorOn = 0;
    ASSERT_EQ(r->Run(dc), 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 60);
    const std::vector<double> rpm = Speeds(cell->transducer->speedTable);
    ASSERT_EQ(rpm.size(), 200u);
    // 1600 rpm +- 400 rpm on the square root: 400 ... 3600 rpm.
    EXPECT_NEAR(*std::min_element(rpm.begin(), rpm.end()), 400, 8);
    EXPECT_NEAR(*std::max_element(rpm.begin(), rpm.end()), 3600, 8);
    EXPECT_NEAR(rpm[0], std::pow(40 + 20 * std::sin(2 * kPi / 200), 2), 2);
    // Levich: 0.620 n F A D^2/3 w^1/2 nu^-1/6 C, half the difference of the halves' means.
    auto levich = [](double r) {
        return 0.620 * kF * kArea * std::pow(1e-5, 2.0 / 3) * std::sqrt(2 * kPi * r / 60) * std::pow(0.01, -1.0 / 6) *
               1e-6;
    };
    double fast = 0, slow = 0;
    for (size_t j = 0; j < 100; ++j) fast += levich(rpm[j]) / 100;
    for (size_t j = 100; j < 200; ++j) slow += levich(rpm[j]) / 100;
    const double plateau = (fast - slow) / 2;
    EXPECT_NEAR(std::fabs(r->MainY[n - 1]), plateau, 0.03 * plateau);
    EXPECT_LT(std::fabs(r->MainY[0]), 0.01 * plateau);
    // Half-wave potential: where the wave passes half its plateau, interpolated.
    double e12 = NAN;
    for (int i = 1; i < n; ++i) {
        const double a = std::fabs(r->MainY[i - 1]) / plateau - 0.5, b = std::fabs(r->MainY[i]) / plateau - 0.5;
        if (a < 0 && b >= 0) e12 = r->MainX[i - 1] + (r->MainX[i] - r->MainX[i - 1]) * (-a) / (b - a);
    }
    EXPECT_NEAR(e12, 0.0, 0.005);
    // Status byte 0 throughout: no overflow text.
    EXPECT_EQ(LastText("Overflow!"), "");
    const std::vector<uint16_t> w = LastFrame(51);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 60);        // points
    EXPECT_EQ(w[17], 1);         // cycles
    EXPECT_EQ(w[21], 2494);      // 262: 5 ms table steps of 2 us conversions, in single precision
    // The rotator was left turning by the table; the end sequence stops it.
    const std::vector<int> c = Commands();
    const auto run = std::find(c.begin(), c.end(), 51);
    ASSERT_NE(run, c.end());
    EXPECT_NE(std::find(run, c.end(), 84), c.end());
    EXPECT_EQ(LastFrame(84), (std::vector<uint16_t>{0x8000}));
    EXPECT_EQ(g_bRotatorOn, 0);
}

}  // namespace
