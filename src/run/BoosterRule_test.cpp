// The current limit of the run procedure without the amplifier booster.
#include <cmath>

#include "app/DisplayFields.h"
#include "run/DocRunTexts.h"
#include "run/EcRun.h"
#include "run/RunProcedure.h"
#include "testing/run/DocRunFixture.h"
#include "catalogue/TechniqueId.h"

namespace {

class BoosterRuleTest : public DocRunFixture {};

// Each row sets a technique, an accessory code and two currents, applies the rule, then compares
// the warning and the currents left behind. The two currents are limited separately and keep their
// sign: 0.1 and 0.5 A become 0.1 and 0.25 A. Exactly 0.25 A passes without a warning, and NaN is
// replaced by 0 with one.
TEST_F(BoosterRuleTest, CurrentsBeyondAQuarterAmpereAreLimitedWithOneWarning)
{
    struct Case {
        int technique, accessory;
        float current, anodic;
        bool warned;
        float currentAfter, anodicAfter;
    };
    // clang-format off
    const Case cases[] = {
        {15, 0,  0.3f,  -0.1f,  true,  0.25f, -0.1f},
        {16, 0, -0.3f,   0.0f,  true, -0.25f,  0.0f},
        {21, 0,  0.1f,   0.5f,  true,  0.1f,   0.25f},
        {32, 0,  0.3f,   0.3f,  true,  0.25f,  0.25f},
        {45, 0,  0.3f,  -0.3f,  true,  0.25f, -0.25f},
        {15, 3,  0.3f,   0.3f,  false, 0.3f,   0.3f},   // the booster carries them
        {45, 3,  0.3f,   0.3f,  false, 0.3f,   0.3f},
        {46, 0,  0.3f,   0.3f,  false, 0.3f,   0.3f},   // the potentiostatic titration
        {15, 0,  0.25f, -0.25f, false, 0.25f, -0.25f},
        {15, 0,  NAN,    0.0f,  true,  0.0f,   0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
        doc->m_nAccessoryCode = c.accessory;
        Disp::InitialCurrent(doc->NextRunParams(SetupWriter::TestBed)) = c.current;
        Disp::FinalCurrent(doc->NextRunParams(SetupWriter::TestBed)) = c.anodic;
        // The document serves every row in turn, so a box left from the row before would spoil the
        // count.
        ui->boxes.clear();
        RunProcedure::ApplyBoosterRule(*doc);
        // A wrong count ends the test here, before boxes[0] could be read from an empty list.
        ASSERT_EQ(ui->boxes.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(ui->boxes[0].text, DocRunText::kBoosterCurrent);
            EXPECT_EQ(ui->boxes[0].caption, "Warning");
        }
        // The currents are read back from m_setup, so the rule has to change the document's own
        // parameters, not a copy.
        EXPECT_EQ(Disp::InitialCurrent(doc->m_setup), c.currentAfter);
        EXPECT_EQ(Disp::FinalCurrent(doc->m_setup), c.anodicAfter);
    }
}

TEST_F(BoosterRuleTest, EveryStepOfTheMultiCurrentTableIsLimited)
{
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = TechniqueId::MultiCurrentStep;
    doc->m_nAccessoryCode = 0;
    // With both single currents at zero, the warning below can come only from the step table.
    Disp::InitialCurrent(doc->NextRunParams(SetupWriter::TestBed)) =
        Disp::FinalCurrent(doc->NextRunParams(SetupWriter::TestBed)) = 0;
    doc->NextRunParams(SetupWriter::TestBed).StepE1 = 1e-3f;
    doc->NextRunParams(SetupWriter::TestBed).StepE2 = -2.0f;
    doc->NextRunParams(SetupWriter::TestBed).StepE12 = 1.0f;
    ui->boxes.clear();
    RunProcedure::ApplyBoosterRule(*doc);
    // Two steps pass the limit but one box is expected: the warning belongs to the call, not to
    // the step.
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(doc->m_setup.StepE1, 1e-3f);
    EXPECT_EQ(doc->m_setup.StepE2, -0.25f);
    EXPECT_EQ(doc->m_setup.StepE12, 0.25f);
    // Another technique's table holds potentials: left alone.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = TechniqueId::Cp;
    // 0.8 would come back as 0.25 if the rule limited the table under this technique too.
    doc->NextRunParams(SetupWriter::TestBed).StepE3 = 0.8f;
    RunProcedure::ApplyBoosterRule(*doc);
    EXPECT_EQ(doc->m_setup.StepE3, 0.8f);
}

TEST_F(BoosterRuleTest, TheRunProcedureHandsTheEngineTheLimitedCurrent)
{
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = TechniqueId::Cp;
    Disp::InitialCurrent(doc->NextRunParams(SetupWriter::TestBed)) = 0.5f;
    Disp::FinalCurrent(doc->NextRunParams(SetupWriter::TestBed)) = 0.1f;
    float seen = 0;
    // The hook notes the current the engine object holds when its run is called, so the limit must
    // be applied before that.
    onRun = [&](CEcRun& e) { seen = e.Current; };
    ui->boxes.clear();
    RunCommand();
    EXPECT_EQ(seen, 0.25f);
    int warnings = 0;
    // Counted by text, so that other boxes of the run do not matter.
    for (const auto& b : ui->boxes) warnings += b.text == DocRunText::kBoosterCurrent;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
