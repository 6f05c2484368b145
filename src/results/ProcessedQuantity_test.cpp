#include "results/ProcessedQuantity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "results/PerArea.h"

namespace {

// One processing step as a command applies it to a data set: its flag and the chain.
enum class Step { Derivative, Derivative2, Integral, SemiIntegral, SemiDerivative, Square, Multiply };

void Apply(EcParamBlock& b, Step s) {
    const ProcessingChain before = ChainOf(b);
    ProcessingChain after = before;
    switch (s) {
    case Step::Derivative: b.ProcDerivative1 = 1, after = AfterCalculus(before, -2); break;
    case Step::Derivative2: b.ProcDerivative2 = 1, after = AfterCalculus(before, -4); break;
    case Step::Integral: b.ProcIntegration = 1, after = AfterCalculus(before, 2); break;
    case Step::SemiIntegral: b.ProcSemiIntegral = 1, after = AfterCalculus(before, 1); break;
    case Step::SemiDerivative: b.ProcSemiDerivative = 1, after = AfterCalculus(before, -1); break;
    case Step::Square: b.ProcYMath = 1, after = AfterMath(before, MathOp::Square); break;
    case Step::Multiply: b.ProcYMath = 1, after = AfterMath(before, MathOp::Multiplication); break;
    }
    RecordChain(b, after);
}

EcParamBlock Cv(bool perArea) {
    EcParamBlock b;
    b.TechniqueId = TechniqueId::Cv;
    b.CurrentDensity = perArea;
    Disp::ElectrodeArea(b) = 0.5f;
    return b;
}

}  // namespace

// Each chain of two and three steps, with Current Density off and on: the title and unit
// follow the net order of the chain, a math operation is named, and no name is made up.
TEST(ProcessedQuantity, ChainsOfStepsAreNamedByTheirNetOrder) {
    struct Case {
        std::vector<Step> steps;
        const char* title;
        const char* unit;
        const char* titleArea;
        const char* unitArea;
    };
    using S = Step;
    const Case cases[] = {
        {{S::Derivative, S::Derivative}, "2nd Derivative", "A/s^2", "2nd Derivative", "A/(cm^2 s^2)"},
        {{S::Integral, S::SemiDerivative}, "Semi Integral", "A s^1/2", "Semi Integral", "A s^1/2/cm^2"},
        {{S::SemiIntegral, S::SemiIntegral}, "Charge", "C", "Charge Density", "C/cm^2"},
        {{S::Integral, S::Integral}, "Unnamed Quantity", "C s", "Unnamed Quantity", "C s/cm^2"},
        {{S::Integral, S::Derivative}, "Current", "A", "Current Density", "A/cm^2"},
        {{S::Derivative, S::SemiDerivative}, "Unnamed Quantity", "A/s^3/2", "Unnamed Quantity", "A/(cm^2 s^3/2)"},
        {{S::Derivative, S::Square}, "Square of Derivative", "(A/s)^2", "Square of Derivative", "(A/s)^2"},
        {{S::Derivative, S::Multiply}, "Derivative after Multiplication", "A/s", "Derivative after Multiplication", "A/(cm^2 s)"},
        {{S::Derivative, S::Derivative, S::Derivative}, "3rd Derivative", "A/s^3", "3rd Derivative", "A/(cm^2 s^3)"},
        {{S::Derivative2, S::Integral, S::SemiIntegral}, "Semi Derivative", "A/s^1/2", "Semi Derivative", "A/(cm^2 s^1/2)"},
        {{S::SemiIntegral, S::SemiIntegral, S::SemiIntegral}, "Unnamed Quantity", "C s^1/2", "Unnamed Quantity", "C s^1/2/cm^2"},
        {{S::Integral, S::Integral, S::Derivative}, "Charge", "C", "Charge Density", "C/cm^2"},
        {{S::Square, S::Derivative, S::Derivative}, "Unnamed Quantity", "A^2/s^2", "Unnamed Quantity", "A^2/s^2"},
        {{S::Derivative, S::Square, S::Square}, "Unnamed Quantity", "", "Unnamed Quantity", ""},
    };
    for (const Case& c : cases) {
        for (const bool perArea : {false, true}) {
            EcParamBlock b = Cv(perArea);
            for (Step s : c.steps) Apply(b, s);
            const ShownQuantity shown = ShownQuantityOf(b);
            const AreaShown& area = shown.area;
            const QuantityName& q = shown.signal;
            EXPECT_EQ(q.title, perArea ? c.titleArea : c.title) << c.title << " area " << perArea;
            EXPECT_EQ(q.unit, perArea ? c.unitArea : c.unit) << c.title << " area " << perArea;
            // A squared value has no share of the area: it is shown as stored.
            EXPECT_EQ(area.PerArea(), perArea && !ChainOf(b).UnitChanged()) << c.title;
        }
    }
}

// The word keeps the chain through a copy of the block (a saved and reopened file holds the same
// words); a history cleared or rewritten without the word drops it, and the flags name the value
// as before.
TEST(ProcessedQuantity, TheRecordedChainIsReadOnlyWithTheFlagsItWasRecordedWith) {
    EcParamBlock b = Cv(false);
    Apply(b, Step::Derivative);
    Apply(b, Step::Derivative);
    const EcParamBlock reopened = b;
    EXPECT_EQ(ChainOf(reopened).halves, -4);
    EcParamBlock copy;
    CopyProcessingHistory(b, copy);
    EXPECT_EQ(ChainOf(copy), ChainOf(b));
    EXPECT_TRUE(SameProcessingHistory(copy, b));

    EcParamBlock cleared = b;
    ClearProcessingHistory(cleared);
    EXPECT_FALSE(ChainOf(cleared).Processed());
    // An older program added an integral's flag and kept the word: the flags name the value.
    EcParamBlock older = b;
    older.ProcIntegration = 1;
    EXPECT_EQ(ChainOf(older).halves, 0);  // a derivative with an integral: as titled before
    // A file from before the word: the flags alone, the highest derivative.
    EcParamBlock old = Cv(false);
    old.ProcDerivative2 = 1;
    EXPECT_EQ(ChainOf(old).halves, -4);
    old.ProcYMath = 1;
    EXPECT_EQ(ChainOf(old).op, MathOp::Unknown);
    EXPECT_EQ(SignalQuantity(old.TechniqueId, ChainOf(old), false).unit, "");
    // A spare word's other content is no chain.
    EcParamBlock junk = Cv(false);
    junk.*kChainWord = 12345;
    EXPECT_FALSE(ChainOf(junk).Processed());
}

TEST(ProcessedQuantity, EveryChainSurvivesItsWord) {
    const int flags[9] = {0, 1, 0, 0, 1, 0, 1, 0, 1};
    for (int halves = -63; halves <= 63; halves += 7)
        for (int op = -1; op <= int(MathOp::Unknown); ++op)
            for (int after : {-31, -3, 0, 5, 31})
                for (bool lost : {false, true}) {
                    const ProcessingChain c{halves, MathOp(op), after, lost};
                    ProcessingChain back;
                    ASSERT_TRUE(DecodeChain(EncodeChain(c, flags, true), flags, true, back));
                    EXPECT_EQ(back, c) << halves << " " << op << " " << after;
                    const int other[9] = {0, 1};
                    EXPECT_FALSE(DecodeChain(EncodeChain(c, flags, true), other, true, back));
                }
}

// Averaging and subtracting take two data sets of one quantity only.
TEST(ProcessedQuantity, SameQuantityComparesChainAndArea) {
    struct Case {
        std::vector<Step> a, b;
        bool areaA, areaB;
        float otherArea;
        bool same;
    };
    using S = Step;
    const Case cases[] = {
        {{}, {}, false, false, 0.5f, true},
        {{}, {S::Derivative}, false, false, 0.5f, false},
        {{S::Derivative, S::Derivative}, {S::Derivative2}, false, false, 0.5f, true},
        {{S::Integral}, {S::SemiIntegral, S::SemiIntegral}, false, false, 0.5f, true},
        {{}, {}, true, false, 0.5f, false},
        {{}, {}, true, true, 0.25f, false},
        {{}, {}, true, true, 0.5f, true},
        {{S::Derivative}, {S::Derivative, S::Multiply}, false, false, 0.5f, false},
    };
    for (const Case& c : cases) {
        EcParamBlock a = Cv(c.areaA), b = Cv(c.areaB);
        Disp::ElectrodeArea(b) = c.otherArea;
        for (Step s : c.a) Apply(a, s);
        for (Step s : c.b) Apply(b, s);
        EXPECT_EQ(SameQuantity(a, b), c.same) << QuantityWords(a) << " / " << QuantityWords(b);
    }
}

// An area of 0, below 0 or not a number never flips or scales the values; the shown values
// say the area was not used.
TEST(ProcessedQuantity, AnAreaThatCannotDivideIsIgnoredWithAWord) {
    for (const float area : {0.0f, -0.5f, NAN, INFINITY, 0.5f}) {
        EcParamBlock b = Cv(true);
        Disp::ElectrodeArea(b) = area;
        const AreaShown shown = ShownQuantityOf(b).area;
        const bool usable = area == 0.5f;
        EXPECT_EQ(shown.PerArea(), usable) << area;
        EXPECT_EQ(shown.areaIgnored, !usable) << area;
        EXPECT_EQ(shown.Shown(-1e-6f), usable ? -2e-6f : -1e-6f) << area;
        EXPECT_EQ(shown.SignalFactor(), usable ? 2.0f : 1.0f);
    }
}

// Per area with an area of 0.5 cm^2, every kind of shown quantity takes its unit and factor
// from the one entry: the signal (current, charge, power) divided, an impedance multiplied, a
// capacitance divided without being the signal, a form that shows the stored values as they are.
TEST(ProcessedQuantity, EachShownQuantityTakesItsAreaUnitFromTheOneEntry) {
    struct Case {
        const char* name;
        int technique, form;
        const char* unit;  // of the quantity the area acts on
        bool perArea, signalPerArea;
        float factor, signalFactor;
        const char* signalTitle;  // null: not a current or charge the title could name
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"CV current", TechniqueId::Cv, 0, "A/cm^2", true, true, 2.0f, 2.0f, "Current Density"},
        {"CC charge", TechniqueId::Cc, StepTimeForm::AgainstTime, "C/cm^2", true, true, 2.0f, 2.0f, "Charge Density"},
        {"CC Anson form", TechniqueId::Cc, StepTimeForm::AgainstRootTime, "C", false, false, 1.0f, 1.0f, "Charge"},
        {"LSV power", TechniqueId::Lsv, LsvForm::Power, "W/cm^2", true, true, 2.0f, 2.0f, "Current Density"},
        {"impedance Nyquist", TechniqueId::Impedance, ImpForm::Nyquist, "ohm cm^2", true, false, 0.5f, 1.0f, nullptr},
        {"impedance-time Cs", TechniqueId::ImpedanceTime, FixedFreqForm::Cs, "F/cm^2", true, false, 2.0f, 1.0f, nullptr},
        {"open circuit potential", TechniqueId::Ocpt, 0, "", false, false, 1.0f, 1.0f, "Potential"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EcParamBlock b = Cv(true);
        b.TechniqueId = c.technique;
        Disp::DisplayForm(b) = c.form;
        const ShownQuantity q = ShownQuantityOf(b);
        EXPECT_EQ(q.area.unit, c.unit) << c.name;
        EXPECT_EQ(q.area.PerArea(), c.perArea) << c.name;
        EXPECT_EQ(q.area.SignalPerArea(), c.signalPerArea) << c.name;
        EXPECT_EQ(q.area.Factor(), c.factor) << c.name;
        EXPECT_EQ(q.area.SignalFactor(), c.signalFactor) << c.name;
        if (c.signalTitle) {
            EXPECT_EQ(q.signal.title, c.signalTitle) << c.name;
        }
        // A peak's or a line's unit follows the signal alone.
        EXPECT_EQ(q.area.SignalUnit("A"), c.signalPerArea ? "A/cm^2" : "A") << c.name;
        // Current Density off: every quantity as stored.
        b.CurrentDensity = 0;
        EXPECT_FALSE(ShownQuantityOf(b).area.PerArea()) << c.name;
    }
    EXPECT_EQ(UnitPerArea("A s^1/2"), "A s^1/2/cm^2");
    EXPECT_EQ(UnitPerArea("A/(s V)"), "A/(cm^2 s V)");
    EXPECT_EQ(UnitTimesArea("ohm"), "ohm cm^2");
    EXPECT_EQ(UnitPerArea(""), "");
}
