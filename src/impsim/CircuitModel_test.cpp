/*
 * Checks the circuit model through its fields and calls: the starting state, the history,
 * connector hits, link tidying and element defaults, plus the number formatting. The fixture
 * builds a fresh circuit for each of its tests, beside a scripted UI that records beeps. Placed
 * elements are numbered from 3, after the two terminals, which is why a lone resistor is read back
 * from slot 3.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "impsim/ImpSimTesting.h"
#include "platform/ScriptedUi.h"

using namespace impsim;
using impsim_test::Add;

namespace {
struct Model : testing::Test {
    // Declared before the circuit, so it exists while the constructor runs and outlives the
    // circuit.
    ScriptedUi ui;
    std::unique_ptr<CImpCircuit> c = std::make_unique<CImpCircuit>();
    // A state told apart by the value of its one resistor.
    void State(float r) {
        c->Reset();
        Add(*c, kResistor, {r});
        c->PushHistory();
    }
    float Value() const { return c->m_elements[3].param[0]; }
};
}  // namespace

TEST_F(Model, NewCircuit) {
    EXPECT_EQ(c->m_nElementCount, 2);
    EXPECT_EQ(c->m_nWireCount, 0);
    EXPECT_EQ(c->m_elements[1].x, 300);
    EXPECT_EQ(c->m_elements[1].y, 5000);
    EXPECT_EQ(c->m_elements[2].x, 9600);
    EXPECT_EQ(c->m_elements[2].y, 5000);
    EXPECT_EQ(c->m_nModel, 0);
    EXPECT_EQ(c->m_nHistoryLevel, 0);
    EXPECT_EQ(Modes().Is(Mode::CircuitFit), 0);
    EXPECT_EQ(g_bImpFitStop, 1);
    EXPECT_EQ(c->m_modelTitles[5], "Model  5 :  C | ( R ( C | R ) ) ");
    EXPECT_EQ(c->m_modelTitles[20], "Model  a l l  C i r c u i t s");
    EXPECT_EQ(c->m_f[1199], 1.0f);
    // Pushing the bare terminals does nothing.
    c->m_nHistoryLevel = 3;
    // A push that ran would set the level to 0, so the surviving 3 shows that nothing was saved.
    c->PushHistory();
    EXPECT_EQ(c->m_nHistoryLevel, 3);
}

TEST_F(Model, UndoAndRedo) {
    State(1);  // A
    State(2);  // B
    State(3);  // C
    c->StepHistory(1);
    EXPECT_EQ(Value(), 2);
    // Pushed from level 1, yet C is kept: a push shifts the levels and does not drop those stepped
    // over.
    State(4);  // D: the levels are now D, C, B, A
    c->StepHistory(1);
    EXPECT_EQ(Value(), 3);
    c->StepHistory(1);
    EXPECT_EQ(Value(), 2);
    c->StepHistory(0);
    EXPECT_EQ(Value(), 3);

    // 50 pushes, 49 Undos, then the next Undo only beeps; Redo at level 0 beeps.
    c->ClearHistory();
    for (int k = 0; k < 50; ++k) State(float(k));
    // Level L holds 49 - L after these pushes, so 49 steps back reach level 49 and the value 0.
    for (int k = 0; k < 49; ++k) c->StepHistory(1);
    EXPECT_EQ(c->m_nHistoryLevel, 49);
    EXPECT_EQ(Value(), 0);
    EXPECT_TRUE(ui.beeps.empty());
    c->StepHistory(1);
    EXPECT_EQ(ui.beeps.size(), 1u);
    EXPECT_EQ(c->m_nHistoryLevel, 49);
    for (int k = 0; k < 49; ++k) c->StepHistory(0);
    c->StepHistory(0);
    EXPECT_EQ(ui.beeps.size(), 2u);
    EXPECT_EQ(Value(), 49);
}

TEST_F(Model, ConnectorsAndCompleteness) {
    const int e = Add(*c, kResistor);
    c->m_elements[e].x = 3000;
    c->m_elements[e].y = 5000;
    struct Case {
        int x, y, right, left;
    };
    // clang-format off
    const Case cases[] = {
        {3350, 5000, e, 0},  // the right connector
        {3050, 5000, 0, e},  // the left connector
        {3201, 5100, e, 0},  // within 200 of both connectors: the right one
        {9500, 5000, 0, 2},  // the right terminal
        {400, 5000, 1, 0},   // the left terminal
        {3000, 5300, 0, 0},  // too high
    };
    // clang-format on
    for (const Case& k : cases) {
        // ConnectorsAt leaves an output untouched on a miss, so both start at 0.
        int right = 0, left = 0;
        c->ConnectorsAt(k.x, k.y, &right, &left);
        EXPECT_EQ(right, k.right) << k.x << "," << k.y;
        EXPECT_EQ(left, k.left) << k.x << "," << k.y;
    }
    c->Connect(1, -e);
    EXPECT_FALSE(c->CircuitTest());  // the right terminal has no wire
    // The second wire brings the wire count to 2 and gives terminal 2 its left link, the two
    // things still lacking.
    c->Connect(e, -2);
    EXPECT_TRUE(c->CircuitTest());
    EXPECT_TRUE(c->IsComplete());
}

TEST_F(Model, RepeatedLinksAndNewElements) {
    const int e = Add(*c, kResistor);
    ImpElement& r = c->m_elements[e];
    r.rightCount = 3;
    r.right[1] = r.right[2] = r.right[3] = 5;
    // One pass takes one entry out of the run of three, leaving 5, 5; the next pass leaves 5.
    c->RemoveRepeatedLinks();
    EXPECT_EQ(r.rightCount, 2);
    c->RemoveRepeatedLinks();
    EXPECT_EQ(r.rightCount, 1);
    EXPECT_EQ(r.right[1], 5);

    const int q = Add(*c, kCpe);
    const ImpElement& cpe = c->m_elements[q];
    EXPECT_EQ(cpe.param[0], 1e-4f);
    EXPECT_EQ(cpe.param[1], 0.5f);
    EXPECT_EQ(cpe.fixed[0], 0);
    EXPECT_EQ(cpe.fixed[1], 1);
    EXPECT_EQ(cpe.freeCount, 1);
    // Parameter 1 is fixed, so both bounds and m_fixedValues repeat its 0.5.
    EXPECT_EQ(cpe.lower[1], 0.5f);
    EXPECT_EQ(cpe.upper[1], 0.5f);
    EXPECT_EQ(c->m_fixedValues[q][1], 0.5f);
    EXPECT_STREQ(cpe.name, "Q");
}

TEST(CircuitText, ValuesIntegersAndExponents) {
    CImpCircuit c;
    EXPECT_STREQ(c.FormatValue(1e-21f), "0");
    EXPECT_STREQ(c.FormatValue(1e22f), "Great");
    EXPECT_STREQ(c.FormatValue(1000), "1000");
    EXPECT_STREQ(c.FormatValue(-2.5e-7f), "-2.5e-007");
    EXPECT_STREQ(c.FormatInt(-90001), "Great");
    EXPECT_STREQ(c.FormatInt(90000), "90000");
    struct Case {
        const char* in;
        const char* out;
        int length;
    };
    // For "7" the expected return is 2, one more than its length; "1e+005" becomes "1e5" and
    // returns 3, its new length.
    const Case cases[] = {{"", "", 1}, {"7", "7", 2}, {"1e+005", "1e5", 3}, {"1.5e-007", "1.5e-7", 6},
                          {"-2.5e-007", "-2.5e-7", 7}, {"100", "100", 3}};
    for (const Case& k : cases) {
        char text[32];
        // The text is shortened in place, so the literal needs a writable copy.
        std::strcpy(text, k.in);
        EXPECT_EQ(CImpCircuit::CompactExponent(text), k.length) << k.in;
        EXPECT_STREQ(text, k.out) << k.in;
    }
}
