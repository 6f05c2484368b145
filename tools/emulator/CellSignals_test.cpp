#include "CellSignals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AnalogFrontEnd.h"
#include "DcStreams.h"
#include "Instrument.h"
#include "RunActivity.h"

using Bytes = std::vector<uint8_t>;

namespace {

struct Bench {
    std::shared_ptr<emu::Instrument> inst = std::make_shared<emu::Instrument>();
    std::shared_ptr<emu::AnalogFrontEnd> fe = emu::AnalogFrontEnd::Attach(*inst);
    std::shared_ptr<emu::CellSignals> cell = emu::AttachCellSignals(*inst, fe);
    uint64_t now = 1000;
    Bytes Take(uint64_t advanceUs) {
        now += advanceUs;
        inst->Advance(now);
        return inst->TakeDue(now);
    }
    Bytes Frame(int cmd, const std::vector<int>& words) {
        Bytes hs = {0x55, 0x23};
        inst->Receive(hs.data(), hs.size(), now);
        Take(0);
        Bytes f = {uint8_t(cmd & 0xFF), uint8_t(cmd >> 8), uint8_t(words.size()),
                   uint8_t(words.size() >> 8)};
        for (int w : words) {
            f.push_back(uint8_t(w & 0xFF));
            f.push_back(uint8_t((w >> 8) & 0xFF));
        }
        inst->Receive(f.data(), f.size(), now);
        return Take(0);
    }
    static uint32_t Sum(const Bytes& b) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4 && k < b.size(); ++k) v |= uint32_t(b[k]) << (8 * k);
        return v;
    }
};

// The same bench with the diffusion cell behind the converters.
struct CellBench : Bench {
    std::shared_ptr<emu::EmulatedCell> model = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    // The electrode's potential on converter channel 2 (V), as the open-circuit measurement
    // reads it.
    double Potential() {
        Frame(7, {2, 100});
        const double off = inst->AdcOffset(0, true), fs = inst->AdcFullScale(0, true);
        return ((Sum(Take(2000)) / 100.0 - 32768) * 10 / 32768 - off) / fs;
    }
};

}  // namespace

TEST(CellSignals, IdentityVariants) {
    Bench b;
    Bytes normal = b.Frame(62, {});
    ASSERT_EQ(normal.size(), 26u);
    EXPECT_EQ(std::string(normal.begin(), normal.begin() + 16), "EMULATED-INST-01");
    b.cell->identity = emu::CellSignals::Identity::Empty;
    Bytes empty = b.Frame(62, {});
    ASSERT_EQ(empty.size(), 26u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(empty[size_t(k)], 0);
    b.cell->identity = emu::CellSignals::Identity::Silent;
    EXPECT_TRUE(b.Frame(62, {}).empty());
    EXPECT_TRUE(b.Take(2000000).empty());
}

TEST(CellSignals, ConnectionReadingFollowsTheAppliedPotential) {
    Bench b;
    b.Frame(74, {1});            // 0.1 mV resolution
    b.Frame(3, {32768 + 3000});  // 0.3 V on the main output
    b.Frame(12, {1000});
    Bytes r = b.Take(2000);
    ASSERT_EQ(r.size(), 4u);
    const double off = b.inst->AdcOffset(0, true), fs = b.inst->AdcFullScale(0, true);
    auto volts = [&](uint32_t sum) { return ((sum / 1000.0 - 32768) * 10 / 32768 - off) / fs; };
    EXPECT_NEAR(volts(Bench::Sum(r)), 0.3, 1e-3);
    ASSERT_EQ(b.inst->ApplyFault("electrode-disconnected"), 1);
    b.Frame(12, {1000});
    EXPECT_NEAR(volts(Bench::Sum(b.Take(2000))), 0.8, 1e-3);
}

TEST(CellSignals, CurrentProfileOnTheCurrentChannel) {
    Bench b;
    b.cell->current = [](double t) { return t < 1 ? 1e-6 : 3e-6; };
    b.Frame(0, {6});  // 1e-6 A/V
    b.Frame(7, {1, 100});
    const double off = b.inst->AdcOffset(0, true), fs = b.inst->AdcFullScale(0, true);
    auto volts = [&](uint32_t sum) { return ((sum / 100.0 - 32768) * 10 / 32768 - off) / fs; };
    EXPECT_NEAR(volts(Bench::Sum(b.Take(1000))), 1.0, 1e-3);
    b.Take(1000000);
    b.Frame(7, {1, 100});
    EXPECT_NEAR(volts(Bench::Sum(b.Take(1000))), 3.0, 1e-3);
}

TEST(CellSignals, TriggeredRunBlockWaitsForTheTrigger) {
    for (int release : {0, 17}) {
        Bench b;
        emu::StreamScript s;
        s.items = {{1000, {7, 8}}};
        emu::PlayStreamOnRunCommands(*b.inst, s, {13});
        std::vector<int> block(37, 0);
        block[27] = 2;  // trigger word
        block[21] = 1;
        b.Frame(13, block);
        EXPECT_TRUE(b.Take(500000).empty());
        if (release == 0) {
            b.inst->Trigger();
        } else {
            Bytes resume = {17};
            b.inst->Receive(resume.data(), 1, b.now);
        }
        EXPECT_EQ(b.Take(5000), (Bytes{7, 8})) << release;
    }
}

// Nothing reads the cell while it holds -0.3 V for 1 s, nor when it is switched off: the hold
// still reduces O at the diffusion limit, and 0.1 s later the electrode reads the Nernst
// potential of C_O(0, tau + s) / C* = 1 - (2 / pi) atan sqrt(tau / s), not the rest potential.
TEST(CellSignals, UnreadHoldStillStepsTheCell)
{
    CellBench b;
    b.Frame(74, {1});            // 0.1 mV per code
    b.Frame(3, {32768 - 3000});  // -0.3 V
    b.Take(500000);              // half a second at open circuit first
    b.Frame(2, {});
    b.Take(1000000);
    b.Frame(1, {});
    b.Take(100000);
    b.Frame(48, {});  // the open-circuit reading's bracket, as the host opens it
    const double c = 1 - 2 / 3.14159265358979 * std::atan(std::sqrt(1.0 / 0.1));
    const double rtf = 8.314462618 * 298.15 / 96485.33212;
    EXPECT_NEAR(b.Potential(), rtf * std::log(c / (1 - c)), 0.002);
}

// A run leaves its diffusion layer in the cell, as an unstirred solution keeps it; the reset
// brings the solution as first poured.
TEST(CellSignals, ResetBringsAFreshCell) {
    // The current 0.2 s after switching the cell on at -0.3 V (the couple reduced at its
    // diffusion limit), read through the cell model.
    auto reduce = [](CellBench& b) {
        b.Frame(74, {1});
        b.Frame(3, {32768 - 3000});
        b.Frame(2, {});
        b.Take(200000);
        const double amps = b.model->CurrentNow();
        b.Frame(1, {});
        b.Take(1000000);
        return amps;
    };
    CellBench fresh;
    const double first = reduce(fresh);
    EXPECT_GT(first, 1e-6);
    const double again = reduce(fresh);
    EXPECT_LT(again, 0.9 * first);  // the layer the first run depleted is still there
    fresh.inst->Reset();
    // The new cell's time goes on from the instrument's.
    EXPECT_NEAR(fresh.model->Model().Time(), double(fresh.now) / 1e6, 1e-6);
    EXPECT_NEAR(reduce(fresh), first, 1e-4 * first);
}

// A paced stream works a reading out when it begins: a stop in the middle of a slow reading
// leaves the cell where it stood at the stop. A cell left ahead of the instrument's clock
// would not move in the next run until the clock caught up, its first readings those of the
// old potential.
TEST(CellSignals, StopMidReadingLeavesTheCellAtTheStop)
{
    const struct {
        const char* name;
        int command;
    } streams[] = {{"sweep", 13}, {"steps", 16}, {"open circuit", 26}, {"bulk electrolysis", 27}};
    for (const auto& s : streams) {
        for (bool cellOn : {true, false}) {
            CellBench b;
            b.Frame(74, {1});
            b.Frame(3, {32768 + 2500});
            if (cellOn) b.Frame(2, {});
            // A reading a second: ten ticks of 0.1 ms times 1000.
            std::vector<int> block(37, 0);
            block[7] = 4;                       // sensitivity
            block[9] = 55536, block[10] = 2;    // timer reload and mode (with divider)
            block[11] = 1000;                   // divider
            block[15] = 100;                    // readings
            block[17] = block[18] = 50;         // segment words
            block[19] = 3, block[20] = 10;      // transfer mode, ticks a reading
            block[24] = 2;                      // segments
            b.Frame(s.command, block);
            b.Take(2500000);
            const Bytes stop = {27};
            b.inst->Receive(stop.data(), stop.size(), b.now);
            b.Take(0);
            EXPECT_LE(b.model->Model().Time(), double(b.now) / 1e6 + 1e-9) << s.name << (cellOn ? ", cell on" : ", cell off");
        }
    }
}
