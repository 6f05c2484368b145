#include "EngineLayouts.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "AnalogFrontEnd.h"
#include "Instrument.h"
#include "RunActivity.h"
#include "testing/ByteBench.h"

using emu::LogEntry;
using Bytes = std::vector<uint8_t>;

namespace {

// Frames after the handshake with model 0x23.
struct Bench : emu::ByteBench {
    using ByteBench::ByteBench;
    void Frame(int cmd, const std::vector<int>& words) { ByteBench::Frame(0x23, cmd, words); }
};

}  // namespace

TEST(EngineLayouts, CountsOfTheEngineCommands)
{
    struct C { int cmd, n; };
    const C cases[] = {{0, 1}, {1, 0}, {5, 2}, {6, 3}, {13, 37}, {14, 5}, {19, 37}, {25, 10}, {53, 13},
                       {69, 56}, {72, 37}, {76, 43}, {81, 152}, {98, 7}, {99, 21}, {100, 17}, {145, 1},
                       {36, -1}, {44, -1}, {146, -1}};
    for (const C& c : cases) EXPECT_EQ(emu::EngineLayouts::WordCount(c.cmd), c.n) << c.cmd;
    EXPECT_TRUE(emu::EngineLayouts::IsRunBlockCommand(13));
    EXPECT_FALSE(emu::EngineLayouts::IsRunBlockCommand(19));
}

TEST(EngineLayouts, RunBlockAndSineViewsJoinTheirWords)
{
    std::vector<uint16_t> w(37);
    for (size_t i = 0; i < 37; ++i) w[i] = uint16_t(100 + i);
    w[3] = 0x2345, w[4] = 0x0001;   // step A: low first
    w[5] = 0x0001, w[6] = 0x2345;   // step B: high first
    w[11] = 0x2345, w[12] = 0x0001;
    auto b = emu::RunBlock::Decode(w);
    EXPECT_EQ(b.initialCode, 100);
    EXPECT_EQ(b.stepA, 0x00012345u);
    EXPECT_EQ(b.stepB, 0x00012345u);
    EXPECT_EQ(b.timerDivider, 0x00012345u);
    EXPECT_EQ(b.segments, 124);
    EXPECT_EQ(b.tail[7], 135);
    EXPECT_EQ(b.last, 136);
    auto s = emu::SineSetup::Decode({6, 1, 0, 2, 3, 4, 5});
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.words[i], i);
}

TEST(EngineLayouts, RunActivityHoldsResumesAndStops)
{
    Bench b;
    emu::StreamScript script;
    script.generator = [](int n) -> std::optional<Bytes> { return Bytes{uint8_t(n)}; };
    emu::PlayStreamOnRunCommands(b.inst, script, {13});
    std::vector<int> block(37, 0);
    block[9] = 65536 - 50000;  // word 10, the reload: 500 us
    block[10] = 0;             // word 11, the timer mode
    b.Frame(13, block);
    Bytes got = b.Take(2600);
    EXPECT_EQ(got, (Bytes{0, 1, 2, 3, 4}));
    b.Send({19});
    EXPECT_TRUE(b.Take(10000).empty());
    b.Send({17});
    EXPECT_EQ(b.Take(1100), (Bytes{5, 6}));
    b.Send({18});
    b.Send({27});
    EXPECT_TRUE(b.Take(10000).empty());
    b.Send({27});  // nothing left to stop
    EXPECT_TRUE(b.Take(10000).empty());
    int controls = 0;
    for (auto& e : b.inst.Log().Entries()) controls += e.kind == LogEntry::Kind::Control;
    EXPECT_EQ(controls, 5);
}

TEST(EngineLayouts, RefusesTheNextHandshakesThenAccepts)
{
    Bench b;
    ASSERT_EQ(b.inst.ApplyFault("refuse-next=2"), 1);
    EXPECT_EQ(b.Send({0x55, 0x23}), (Bytes{0x55}));
    EXPECT_EQ(b.Send({0x55, 0x23}), (Bytes{0x55}));
    EXPECT_EQ(b.Send({0x55, 0x23}), (Bytes{0x55, 0xAA}));
}

TEST(EngineLayouts, FrontEndDecodesAndMeasuresTheCell)
{
    emu::Config c;
    c.cal = emu::Config::Cal::Ideal;
    Bench b(c);
    auto fe = emu::AnalogFrontEnd::Attach(b.inst);
    fe->openCircuitVolts = 0.2;
    fe->resistanceOhm = 1000;
    b.Frame(74, {1});
    b.Frame(3, {32768 + 3000});  // 0.3 V
    b.Frame(0, {3});              // 1e-3 A/V
    b.Frame(5, {32768, 1});
    auto p = fe->Decode();
    EXPECT_NEAR(p.mainVolts, 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(p.sensitivity, 1e-3);
    EXPECT_FALSE(p.cellOn);
    b.Frame(48, {});  // the open-circuit input; outside it the internal test path answers
    EXPECT_DOUBLE_EQ(b.inst.State().ChannelVolts(2), 0.2);
    EXPECT_DOUBLE_EQ(b.inst.State().ChannelVolts(1), 0.0);
    b.Frame(47, {});
    EXPECT_NEAR(b.inst.State().ChannelVolts(2), 0.3, 1e-9);
    EXPECT_NEAR(b.inst.State().ChannelVolts(1), 0.3 / 1000 / 1e-3, 1e-9);
    b.Frame(2, {});
    EXPECT_NEAR(b.inst.State().ChannelVolts(2), 0.3, 1e-9);
    EXPECT_NEAR(b.inst.State().ChannelVolts(1), 0.1, 1e-9);  // 0.1 mA through 1e-3 A/V
    b.Frame(48, {});
    b.Frame(47, {});
    EXPECT_EQ(fe->Raw().openCircuitBrackets, 2);
    EXPECT_EQ(b.inst.State().lastWords[0], (std::vector<uint16_t>{3}));
}

// The ramp's path through its window, `step` indexes a tick from index 0 (the window is
// relative to the start, as the run block sets it), and the vertices where it turned.
struct RampPath {
    std::vector<long> index;
    std::vector<long> turns;
};
RampPath Ramp(int direction, long low, long high, int ticks, int step = 1)
{
    RampPath p;
    long idx = 0;
    for (int k = 0; k < ticks; ++k) {
        const int before = direction;
        const long last = idx;
        idx += direction * step;
        emu::ReflectIntoWindow(idx, direction, low, high);
        if (direction != before) p.turns.push_back(last);
        p.index.push_back(idx);
    }
    return p;
}

TEST(EngineLayouts, TheRampTurnsOnlyAtTheLimitItIsHeadingFor)
{
    struct Case {
        const char* what;
        int direction;
        long low, high;  // steps from the start
        int ticks;
        std::vector<long> turns;
    };
    const Case cases[] = {
        // Init E inside: down to Low E, up to High E, down again.
        {"inside", -1, -300, 300, 1501, {-300, 300, -300}},
        // Init E above the window (0.5 V, window -0.5..-0.2 V): the first segment runs 1000
        // steps down through High E to Low E, then the span of 300 steps.
        {"above", -1, -1000, -700, 1301, {-1000, -700}},
        // Init E below the window, sweeping positive: through Low E up to High E first.
        {"below", 1, 500, 1100, 1701, {1100, 500}},
        // Init E on a limit: the sweep leaves it and turns at the other.
        {"on High E", -1, -600, 0, 1201, {-600, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RampPath p = Ramp(c.direction, c.low, c.high, c.ticks);
        EXPECT_EQ(p.turns, c.turns);
        // No jump anywhere: one step a tick, whichever way.
        long last = 0;
        for (long i : p.index) {
            EXPECT_EQ(std::labs(i - last), 1) << "at " << last;
            last = i;
        }
    }
    // Several steps a tick (the fast mode) reflect the overshoot at the vertex.
    const RampPath fast = Ramp(-1, -1000, -700, 110, 10);
    EXPECT_EQ(fast.index[99], -1000);
    EXPECT_EQ(fast.index[100], -990);
    EXPECT_EQ(fast.index[109], -900);
    // A start above the window moves one step on its first tick, not into the window.
    EXPECT_EQ(Ramp(-1, -1000, -700, 1).index[0], -1);
}
