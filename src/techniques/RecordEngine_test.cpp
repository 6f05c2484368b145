/*
 * Exercises the record engine on concrete records: field and dispatch dumps against golden text
 * files, scale generation and snapping, the rounding and window rules, interval doubling, and the
 * check pipeline. The rules reach a record through RefOf, so these tests set plain members, run a
 * rule and read the same members back. Scale values are compared exactly, rounded potentials and
 * times within float tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "techniques/Param23F.h"
#include "techniques/Param26DRecord.h"
#include "techniques/ParamDispatch.h"
#include "techniques/RecordRules.h"
#include "techniques/RecordScales.h"
#include "catalogue/TechniqueId.h"

namespace {

// A golden file that cannot be opened reads as an empty string, so the test fails at the
// comparison and not here.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(QEL_SOURCE_DIR) + "/testdata/records/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The dumps were taken from the record code before it moved onto the engine: the field
// table, the mirror column and the dispatch rows must describe exactly the same record.
TEST(RecordEngine, SelectedSeriesRecordsMatchTheirDumps) {
    CParam23F p;
    EXPECT_EQ(DumpRecordFields(RefOf(p)), Golden("CParam23F.fields"));
    CParam26D q;
    EXPECT_EQ(DumpRecordFields(RefOf(q)), Golden("CParam26D.fields"));
    const std::vector<std::string> classes = BuiltInParamDialogClassNames();
    EXPECT_EQ(DumpRecordDispatch(SelectedSeriesPolicy(), classes), Golden("CParam23F.dispatch"));
}

TEST(RecordEngine, ScaleGeneratorsGiveTheWrittenThresholds) {
    // With LeadingDigit a value's threshold sits just above the next smaller value: 0.1 is chosen
    // from 0.01001 up, because 0.01 comes next.
    const RecordScale dec = DecadeScale(1, 12, SnapRule::LeadingDigit);
    ASSERT_EQ(dec.values.size(), 12u);
    EXPECT_EQ(dec.values[0], 0.1f);
    EXPECT_EQ(dec.values[11], 1e-12f);
    EXPECT_EQ(dec.thresholds[0], 0.01001);
    EXPECT_EQ(dec.thresholds[11], 1.001e-13);

    const RecordScale list = OneTwoFiveScale(1, 34, SnapRule::LeadingDigit);
    ASSERT_EQ(list.values.size(), 34u);
    const float first[4] = {0.1f, 0.05f, 0.02f, 0.01f};
    const double th[4] = {0.05001, 0.02001, 0.01001, 0.005001};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(list.values[size_t(k)], first[k]) << k;
        EXPECT_EQ(list.thresholds[size_t(k)], th[k]) << k;
    }
    // Three values per decade make 33 steps from 0.1 down eleven decades, so the last index holds
    // 1e-12.
    EXPECT_EQ(list.values[33], 1e-12f);

    // Half puts the threshold just above half of the value itself, 5.001e-4 for 1e-3, wherever the
    // next value lies.
    const RecordScale half = DecadeScale(3, 10, SnapRule::Half);
    EXPECT_EQ(half.values[0], 1e-3f);
    EXPECT_EQ(half.thresholds[0], 5.001e-4);
    EXPECT_EQ(half.thresholds[1], 5.001e-5);
}

TEST(RecordEngine, SnapTakesTheFirstThresholdExceeded) {
    const RecordScale half = DecadeScale(3, 10, SnapRule::Half);
    const RecordScale list = OneTwoFiveScale(1, 34, SnapRule::LeadingDigit);
    struct Case {
        const RecordScale* s;
        float in;
        int index;
        float out;
    };
    // 5e-4 does not exceed 5.001e-4 and falls through to 1e-4, while 5.002e-4 snaps up to 1e-3.
    // Zero and negative input exceed no threshold, and the start index 7 shows that nothing was
    // written.
    const Case cases[] = {
        {&half, 5e-4f, 1, 1e-4f}, {&half, 5.002e-4f, 0, 1e-3f}, {&list, 0.0501f, 0, 0.1f},
        {&list, 0.05f, 1, 0.05f}, {&list, 0.0f, 7, 0.0f},       {&list, -1.0f, 7, -1.0f},
    };
    for (const Case& c : cases) {
        int index = 7;
        float v = c.in;
        SnapToScale(*c.s, 0, false, index, v);
        EXPECT_EQ(index, c.index) << c.in;
        EXPECT_EQ(v, c.out) << c.in;
    }
    // NaN compares false with every threshold, so the index must stay as it was here too.
    int index = 7;
    float v = std::numeric_limits<float>::quiet_NaN();
    SnapToScale(list, 0, false, index, v);
    EXPECT_EQ(index, 7);
    float out = 3;
    EXPECT_FALSE(ScaleValueOfIndex(list, 34, out));
    EXPECT_FALSE(ScaleValueOfIndex(list, -1, out));
    EXPECT_EQ(out, 3);
}

TEST(RecordEngine, RoundingTermsOnTheRoles) {
    struct Case {
        float in, r, out;
    };
    // -0.0005 is exactly half a step and goes away from zero; 0.0004999 is just under half and
    // goes to 0.
    const Case to[] = {
        {0.1236f, 0.001f, 0.124f}, {-0.0005f, 0.001f, -0.001f}, {0.0004999f, 0.001f, 0.0f}};
    for (const Case& c : to) EXPECT_FLOAT_EQ(RecordRules::ToStep(c.in, c.r), c.out) << c.in;
    const float widths[][2] = {
        {0.0123f, 0.012f}, {0.0126f, 0.0125f}, {2.345f, 2.34f}, {123.45f, 123.0f}};
    for (const auto& w : widths) EXPECT_FLOAT_EQ(RecordRules::PulseWidthChain(w[0]), w[1]) << w[0];

    CParam23F p;
    p.QuietTime = 2.05f;
    p.InitE = 0.1236f;
    RecordRules::RoundPotentials(RefOf(p));
    EXPECT_FLOAT_EQ(p.QuietTime, 2.0f);
    EXPECT_FLOAT_EQ(p.InitE, 0.124f);
    // Quiet times are mostly cut down, not rounded to nearest: 0.99 lands a hair under ten steps
    // of 0.1 and falls to 0.9.
    const float quiet[][2] = {{2.095f, 2.1f}, {0.99f, 0.9f}};
    for (const auto& q : quiet) {
        p.QuietTime = q[0];
        RecordRules::RoundPotentials(RefOf(p));
        EXPECT_FLOAT_EQ(p.QuietTime, q[1]) << q[0];
    }
}

TEST(RecordEngine, WindowRuleMovesTheLimitAndSetsThePolarity) {
    CParam23F p;
    p.InitE = 0.5f;
    p.HighE = 0.2f;
    p.LowE = -0.2f;
    p.InitPN = 1;
    RecordRules::WindowRule(RefOf(p));
    EXPECT_EQ(p.HighE, 0.5f);
    EXPECT_EQ(p.InitPN, 0);
    // The limits arrive inverted. They are swapped first, which leaves the start on the high
    // limit, and that alone gives polarity 0.
    p.HighE = -1;
    p.LowE = 1;
    p.InitE = 1;
    RecordRules::WindowRule(RefOf(p));
    EXPECT_EQ(p.LowE, -1);
    EXPECT_EQ(p.HighE, 1);
    EXPECT_EQ(p.InitPN, 0);
}

TEST(RecordEngine, DoublingStopsOnUnusableValuesAndAtItsCap) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[] = {0.0f, -1.0f, inf, nan};
    for (float s : bad) {
        float si = s;
        EXPECT_FALSE(RecordRules::DoubleWhileAbove(si, 10, [](float x) { return 100 / x; }));
    }
    // 1 / x stays above 1 through all 64 doublings, so only the cap ends the loop. Doubling is
    // exact in float, which allows the exact comparison.
    float si = 1e-30f;
    EXPECT_TRUE(RecordRules::DoubleWhileAbove(
        si, 1, [](float x) { return 1 / double(x); }, 64));
    EXPECT_EQ(si, 1e-30f * std::ldexp(1.0f, 64));
    // A sample count that is infinite gives no reason to double, so the value must not move.
    si = 0.001f;
    RecordRules::DoubleWhileAbove(si, 1, [&](float) { return double(inf); });
    EXPECT_EQ(si, 0.001f);
}

TEST(RecordEngine, PipelineRunsTheStepsOfTheTechniqueInOrder) {
    // The lambdas capture nothing and can reach the trace only because it is static; it is cleared
    // because a static outlives one run of the test.
    static std::string trace;
    trace.clear();
    const CheckStep steps[] = {
        {Techs({TechniqueId::Cv, TechniqueId::Lsv}), [](const CheckContext&) { trace += "a"; }},
        {~Techs({TechniqueId::Cv}), [](const CheckContext&) { trace += "b"; }},
        {kAnyTechnique, [](const CheckContext& c) { c.Warn(5); }},
    };
    CParam23F p;
    static int warned = 0;
    auto warn = [](const RecordRef&, int code) { warned = code; };
    // 100 and -3 belong to no listed set, yet they must match the complement of Cv and run step b.
    for (int id : {TechniqueId::Cv, TechniqueId::Lsv, TechniqueId::Pitt, 100, -3}) {
        p.TechniqueId = id;
        RunCheckPipeline(RefOf(p), steps, warn);
        trace += "|";
    }
    EXPECT_EQ(trace, "a|ab|b|b|b|");
    EXPECT_EQ(warned, 5);
}

}  // namespace
