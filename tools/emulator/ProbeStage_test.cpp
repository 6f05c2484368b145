// The probe stage's frames at the byte level: the landed meanings of 63, 64 and 65 stay, a
// stepper move takes its time and stops at the stop byte, the fault spellings parse.
#include "ProbeStage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AnalogFrontEnd.h"
#include "ProbeTip.h"
#include "testing/ByteBench.h"

using Bytes = std::vector<uint8_t>;

constexpr double kPi = 3.141592653589793;

namespace {

struct Bench : emu::ByteBench {
    std::shared_ptr<emu::ProbeStage> stage;
    explicit Bench(emu::Config c = emu::Config()) : ByteBench(std::move(c)) { stage = emu::ProbeStage::Attach(inst); }
    Bytes Frame(int cmd, const std::vector<int>& words, uint64_t waitUs = 100000)
    {
        return ByteBench::Frame(0x23, cmd, words, waitUs);
    }
};

TEST(ProbeStage, OlderFramesOf63To65KeepTheirMeaning)
{
    emu::Config c;
    c.optionByte = 0x11;
    Bench b(c);
    EXPECT_EQ(b.Frame(63, {}), Bytes{0x11});      // the options query answers its byte
    b.Frame(64, {7, 9});                          // the gain relays: no piezo move
    b.Frame(65, {});
    for (const auto& p : b.stage->piezo) EXPECT_EQ(p.openMoves, 0);
    EXPECT_EQ(b.Frame(63, {3276}), Bytes{});      // a drive code: a move, no reply
    b.Frame(64, {7, 9, 62258});
    b.Frame(65, {32767});
    EXPECT_NEAR(b.stage->piezo[0].um, 0, 0.2);
    EXPECT_NEAR(b.stage->piezo[1].um, 10000, 0.2);
    EXPECT_NEAR(b.stage->piezo[2].um, (32767 * 10.0 / 65535 - 0.5) / 9 * 10000, 0.01);
}

TEST(ProbeStage, StepperMoveTakesItsTimeAndStopsAtTheStopByte)
{
    Bench b;
    // 100 µm forward at 100 µm/s, reporting the position: one second.
    Bytes r = b.Frame(133, {1, 34464, 1, 34464, 1, 1 + 4}, 500000);
    EXPECT_TRUE(r.empty());
    r = b.Take(600000);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], 0);
    EXPECT_NEAR(b.stage->StepperUm(0), 25100, 0.001);
    // Half way through a second move the stop byte leaves the stage there: the position only.
    b.Frame(133, {1, 34464, 1, 34464, 1, 1 + 4}, 500000);
    r = b.Send({27});
    EXPECT_EQ(r.size(), 4u);
    EXPECT_NEAR(b.stage->StepperUm(0), 25150, 1.0);
}

TEST(ProbeStage, FaultSpellings)
{
    emu::FaultPlan f;
    for (const char* ok : {"stepper-busy=2", "stepper-no-data", "stepper-limit=1", "stepper-failure",
                           "stepper-silent", "controller-absent", "controller-late=2500",
                           "calibration-erased", "piezo-off=6"})
        EXPECT_EQ(f.Apply(ok), 1) << ok;
    EXPECT_EQ(f.stepperBusyReplies, 2);
    EXPECT_EQ(f.controllerDelayUs, 2500000u);
    EXPECT_DOUBLE_EQ(f.piezoOffFraction, 0.06);
    for (const char* bad : {"stepper-limit=3", "stepper-busy", "controller-late=x"})
        EXPECT_EQ(f.Apply(bad), 0) << bad;
}

TEST(ProbeTip, FarFieldReadsTheBulkCurrentAndContactHolds)
{
    emu::Instrument inst;
    auto stage = emu::ProbeStage::Attach(inst);
    auto tip = emu::ProbeTip::Attach(inst, emu::AnalogFrontEnd::Attach(inst), stage);
    // 5 mm from the substrate the tip reads its current at infinite distance.
    tip->params.substrateZUm = stage->StepperUm(2) + 5000;
    EXPECT_NEAR(tip->TipCurrent(-1) / tip->FarCurrent(), 1.0, 0.001);
    tip->params.substrateZUm = stage->StepperUm(2) - 1;  // below the tip: held at contact
    EXPECT_TRUE(tip->ClampToContact(inst));
    EXPECT_NEAR(tip->Gap(), 0, 0.001);
    EXPECT_EQ(tip->contacts, 1);
}

// Far from any substrate a thin sheath lets the solution behind the tip's plane feed it:
// 4 n F D C* a times Lefrou's factor, +11 % at RG 2, +3.7 % at 5, nothing left at 1000.
TEST(ProbeTip, FarCurrentGainsTheBackDiffusionOfAThinSheath)
{
    emu::Instrument inst;
    auto stage = emu::ProbeStage::Attach(inst);
    auto tip = emu::ProbeTip::Attach(inst, emu::AnalogFrontEnd::Attach(inst), stage);
    const double disk = 4 * 96485.33212 * tip->cell.diffusion * tip->cell.oxidised * tip->params.radiusUm * 1e-4;
    const struct {
        double rg, gain;
    } cases[] = {{2, 1.1097}, {5, 1.0373}, {10, 1.0178}, {1000, 1.0002}};
    for (const auto& c : cases) {
        tip->params.rg = c.rg;
        EXPECT_NEAR(tip->FarCurrent() / disk, c.gain, 2e-4) << c.rg;
    }
}

// The tip's current over a substrate against the steady-state diffusion problem solved apart:
// a finite-volume solution of Laplace's equation in (r, z) for a disk of radius a in a glass
// sheath of radius RG a (back diffusion behind the sheath included), the substrate a plane at
// d = L a (no flux: insulator; bulk concentration: conductor), normalised by the same
// solution far from any substrate (a 0.01 a grid at the edges).
// Far from the substrate both curves tend to 1 (the earlier RG 10 fit gave 1.043 over an
// insulator at L = 10); at contact to the thin-layer currents (pi / 2) L / ln RG and pi / (4 L).
TEST(ProbeTip, ApproachCurvesFollowTheDiffusionProblem)
{
    emu::Instrument inst;
    auto stage = emu::ProbeStage::Attach(inst);
    auto tip = emu::ProbeTip::Attach(inst, emu::AnalogFrontEnd::Attach(inst), stage);
    auto ratio = [&](double L, double rg, bool conductor) {
        tip->params.rg = rg;
        tip->params.conductor = conductor;
        tip->params.substrateZUm = tip->TipZ() + L * tip->params.radiusUm;
        return tip->TipCurrent(-1) / tip->FarCurrent();
    };
    struct Case {
        double rg, L, insulator, conductor;
    };
    const Case solved[] = {
        {10, 0.1, 0.0648, 8.384}, {10, 0.3, 0.1829, 3.284}, {10, 1, 0.4926, 1.5641},
        {10, 3, 0.8302, 1.1454},  {10, 10, 0.9705, 1.0292}, {2, 0.3, 0.3724, 3.0148},
        {2, 1, 0.7176, 1.4414},   {2, 3, 0.9194, 1.0936},   {2, 10, 0.9803, 1.0207},
    };
    for (const Case& c : solved) {
        EXPECT_NEAR(ratio(c.L, c.rg, false) / c.insulator, 1.0, 0.035) << "RG " << c.rg << " L " << c.L;
        EXPECT_NEAR(ratio(c.L, c.rg, true) / c.conductor, 1.0, 0.025) << "RG " << c.rg << " L " << c.L;
    }
    // The conducting curve of Amphlett and Denuault (J. Phys. Chem. B 102 (1998) 9946) for
    // RG 10: 0.72627 + 0.76651 / L + 0.26015 exp(-1.41332 / L), over its range L 0.1 .. 10.
    for (double L : {0.1, 0.3, 1.0, 2.0, 5.0, 10.0}) {
        const double published = 0.72627 + 0.76651 / L + 0.26015 * std::exp(-1.41332 / L);
        EXPECT_NEAR(ratio(L, 10, true) / published, 1.0, 0.015) << L;
    }
    // Monotonic, on its own side of 1, and 1 far away; the thin-layer limits at contact.
    for (double rg : {1.5, 10.0, 100.0}) {
        double ins = 0, con = 1e9;
        for (double L = 0.05; L < 2000; L *= 1.3) {
            const double i = ratio(L, rg, false), c = ratio(L, rg, true);
            EXPECT_GT(i, ins) << rg << " " << L;
            EXPECT_LT(c, con) << rg << " " << L;
            EXPECT_LT(i, 1.0) << rg << " " << L;
            EXPECT_GT(c, 1.0) << rg << " " << L;
            ins = i, con = c;
        }
        EXPECT_NEAR(ratio(1000, rg, false), 1.0, 0.002) << rg;
        EXPECT_NEAR(ratio(1000, rg, true), 1.0, 0.002) << rg;
        if (rg < 10) continue;  // a thin sheath leaves the thin layer only nearer contact
        EXPECT_NEAR(ratio(0.01, rg, false) / (kPi / 2 * 0.01 / std::log(rg)), 1.0, 0.03) << rg;
        EXPECT_NEAR(ratio(0.01, rg, true) / (kPi / 4 / 0.01), 1.0, 0.03) << rg;
    }
    // Smaller sheaths let the solution in from behind: more current over an insulator.
    EXPECT_GT(ratio(1, 2, false), ratio(1, 10, false) + 0.15);
}

}  // namespace
