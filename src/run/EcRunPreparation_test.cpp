// The preparation stages one by one: window, duration, fast sweeps, the potential split, the
// iR compensation, the settling wait and the step codes of CA and CC.
#include <cmath>

#include "testing/run/RunTestFixture.h"

namespace {

class PreparationTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        AttachAnsweringFake();
        r = NewEngine();
    }
    std::unique_ptr<CEcRun> r;
};

}  // namespace

TEST_F(PreparationTest, WindowAndInitialDirection) {
    struct Case {
        int id;
        float init, final_, high, low, initPN;
        float wantHigh, wantLow, wantPN;
    } cases[] = {
        {0, 0, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0},      // Low E above High E: swapped
        {0, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, -0.5f, 1},  // Init E = Low E: positive first
        {0, 0.5f, 0, 0.5f, -0.5f, 1, 0.5f, -0.5f, 0},   // Init E = High E: negative first
        {0, 0.3f, 0, 0.1f, 0.1f, 1, 0.3f, 0.1f, 0},     // High E = Low E: widened to Init E
        {0, 0.8f, 0, 0.5f, -0.5f, 1, 0.5f, -0.5f, 0},   // Init E above the window
        {1, 0.5f, 0.1f, 0, 0, 1, 0.5f, 0.1f, 0},        // LSV 0.5 -> 0.1
        {1, 0.1f, 0.5f, 0, 0, 0, 0.5f, 0.1f, 1},
        {26, 0.1f, 0.5f, 0.7f, -0.7f, 0, 0.7f, -0.7f, 0},  // OCPT: unchanged
    };
    for (const Case& c : cases) {
        r->TechniqueId = c.id;
        r->InitE = c.init;
        r->FinalE = c.final_;
        r->HighE = c.high;
        r->LowE = c.low;
        r->InitPN = c.initPN;
        r->PrepareWindow();
        EXPECT_EQ(r->HighE, c.wantHigh) << c.id << " " << c.init;
        EXPECT_EQ(r->LowE, c.wantLow) << c.id << " " << c.init;
        EXPECT_EQ(r->InitPN, c.wantPN) << c.id << " " << c.init;
    }
}

TEST_F(PreparationTest, ExpectedDuration) {
    struct Case {
        int id;
        float segments;
        int finalEOn;
        float initPN, want;
    } cases[] = {
        {0, 2, 0, 1, 15},    // 10 + (0.5 - 0) / 0.1
        {0, 3, 1, 1, 25},    // 20 + 5 - (0.5 - 0.5) / 0.1 (odd, positive: High E - Final E)
        {0, 2, 1, 1, 5},     // 10 + 5 - (0.5 - -0.5) / 0.1 (even, positive: Final E - Low E)
        {4, 4, 0, 1, 1},     // Pulse Width x S
        {26, 2, 0, 1, 400},  // Run Time
        {14, 2, 0, 1, 100},
    };
    for (const Case& c : cases) {
        r->TechniqueId = c.id;
        r->InitE = 0;
        r->HighE = 0.5f;
        r->LowE = -0.5f;
        r->FinalE = 0.5f;
        r->ScanRate = 0.1f;
        r->SweepSegments = c.segments;
        r->FinalEOn = c.finalEOn;
        r->InitPN = c.initPN;
        r->PulseWidth = 0.25f;
        r->RunTime = 400;
        r->RunDuration = -1;
        r->PrepareDuration();
        EXPECT_NEAR(r->RunDuration, c.want, 1e-3) << c.id << " S=" << c.segments;
    }
}

TEST_F(PreparationTest, FastSweepsStartOnWholeTensOfMillivolts) {
    struct Case {
        float rate, init, want;
    } cases[] = {{10000, 0.1234f, 0.12f}, {10000, -0.1234f, -0.12f}, {5000, 0.1234f, 0.1234f}};
    for (const Case& c : cases) {
        r->TechniqueId = 0;
        r->ScanRate = c.rate;
        r->InitE = c.init;
        r->PrepareFastSweep();
        EXPECT_NEAR(r->InitE, c.want, 1e-6) << c.rate << " " << c.init;
    }
}

TEST_F(PreparationTest, PotentialSplit) {
    const float L = 3.2767f;
    struct Case {
        int id;
        float init, high, low;
        float start, offset;
    } cases[] = {
        {0, 0, 0.5f, -0.5f, 0, 0},
        {0, 0, 3.5f, -1, -0.2233f, 0.2233f},              // top beyond +L
        {0, 0, 1, -3.5f, 0.2233f, -0.2233f},              // bottom beyond -L
        {0, 3.5f, 3, -1, L, 3.5f - L},                    // Init above the window and beyond +L
        {0, -3.5f, 1, -3, -L, -3.5f + L},                 // Init below the window and beyond -L
        {4, 3.5f, 3.4f, 0, 3.4f - (3.4f - L), 3.4f - L},  // CA clamps Init E to High E first
        {14, 12, 0, 0, 0, 10},  // impedance: the offset alone, within 10 V
        {17, -0.3f, 0, 0, 0, -0.3f},
    };
    for (const Case& c : cases) {
        r->TechniqueId = c.id;
        r->InitE = c.init;
        r->HighE = c.high;
        r->LowE = c.low;
        r->PotentialLimit = L;
        r->PreparePotentialSplit();
        EXPECT_NEAR(r->StartE, c.start, 1e-5) << c.id << " " << c.init;
        EXPECT_NEAR(r->OffsetE, c.offset, 1e-5) << c.id << " " << c.init;
    }
    // The LSV group chooses its own resolution by the span.
    r->TechniqueId = 1;
    r->InitE = -3.1f;
    r->HighE = 3.1f;
    r->LowE = -3.1f;
    r->PreparePotentialSplit();
    EXPECT_NEAR(r->PotentialLimit, 6.0f, 1e-6);
    EXPECT_NEAR(r->PotentialResolution, 0.0002f, 1e-9);
    EXPECT_NEAR(r->StartE, -3.1f, 1e-6);
    EXPECT_EQ(r->OffsetE, 0);
}

TEST_F(PreparationTest, StepCodesOfChronoamperometry) {
    struct Case {
        float high, low, initPN;
        float first, second;
    } cases[] = {
        {0.5f, -0.5f, 1, 0.5f, -0.5f},
        {0.5f, -0.5f, 0, -0.5f, 0.5f},  // negative first step: the codes exchanged
        {4, 1, 1, 3.2767f, 1 - (4 - 3.2767f)},
        {-1, -4, 1, -3.2767f + 4 - 1, -3.2767f},
    };
    for (const Case& c : cases) {
        r->HighE = c.high;
        r->LowE = c.low;
        r->InitPN = c.initPN;
        r->PotentialLimit = 3.2767f;
        r->PotentialResolution = 0.0001f;
        r->PrepareStepCodes();
        EXPECT_EQ(r->Reversed, int(c.initPN));
        EXPECT_EQ(r->Cmd13Word6[0], r->PotentialCode(c.first)) << c.high;
        EXPECT_EQ(r->Cmd13Word6[1], r->PotentialCode(c.second)) << c.high;
    }
}

TEST_F(PreparationTest, PositiveFeedbackAndActiveSensitivity) {
    // Not with automatic sensitivity: the resistance goes back to 0, with an "Info" box.
    r->IrCompMode = 1;
    r->AutoSensitivity = 1;
    r->PositiveFeedbackR = 100;
    r->Sensitivity = 1e-6f;
    r->SensitivityCode = 6;
    r->PrepareIrComp();
    EXPECT_EQ(r->PositiveFeedbackR, 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "No positive feedback iR Comp with automatic sensitivity.");
    EXPECT_EQ(ui->boxes[0].caption, "Info");
    EXPECT_EQ(r->ActiveSensitivity, 1e-6f);

    // The compensation voltage is capped at 10.
    r->AutoSensitivity = 0;
    r->PositiveFeedbackR = 1e6f;
    r->SensitivityCode = 3;
    r->PrepareIrComp();
    EXPECT_EQ(r->Cmd57Word, 65535);

    r->PositiveFeedbackR = 0;
    r->SensitivityCode = 1;
    r->Sensitivity = 0.1f;
    r->PrepareIrComp();
    EXPECT_NEAR(r->ActiveSensitivity, 0.1f / g_fSens1Scale, 1e-7);
    r->SensitivityCode = 0;
    r->AccessoryCode = 3;
    r->Sensitivity = 1;
    r->PrepareIrComp();
    EXPECT_EQ(r->ActiveSensitivity, 2);
}

TEST_F(PreparationTest, SettlingWaitByTheSlowerFilter) {
    struct Case {
        int f1, f2;
        uint32_t ms;
    } cases[] = {{6, 2, 100}, {3, 7, 1000}, {8, 1, 10000}, {5, 5, 0}};
    for (const Case& c : cases) {
        r->Filter1 = c.f1;
        r->Filter2 = c.f2;
        const uint32_t t0 = GetTickCount();
        r->SettlingWait();
        EXPECT_EQ(GetTickCount() - t0, c.ms) << c.f1 << " " << c.f2;
    }
}

TEST_F(PreparationTest, FiltersRangesAndFan) {
    // Accessory 2 is not used with automatic sensitivity.
    r->TechniqueId = 0;
    r->AccessoryCode = 2;
    r->AutoSensitivity = 1;
    r->FourElectrodeMode = 1;
    r->ScanRate = 1;
    r->PrepareFilters();
    EXPECT_EQ(r->AccessoryCode, 0);
    EXPECT_GE(r->GainStage, 4);  // four-electrode CV with automatic sensitivity
    EXPECT_EQ(r->Switch6Words[1], r->GainStage);

    struct Case {
        int id, accessory, autoSens;
        float sensitivity;
        int code;
    } cases[] = {{14, 0, 0, 0.001f, 3},
                 {14, 3, 0, 0.01f, 2},
                 {17, 0, 0, 0.001f, 3},
                 {3, 0, 1, 0.001f, 3},
                 {12, 3, 1, 0.01f, 2}};
    for (const Case& c : cases) {
        r = NewEngine();
        r->TechniqueId = c.id;
        r->AccessoryCode = c.accessory;
        r->AutoSensitivity = c.autoSens;
        r->SensitivityIndex = 8;
        r->Range8Words[0] = 1;
        r->PrepareFilters();
        EXPECT_EQ(r->Sensitivity, c.sensitivity) << c.id;
        EXPECT_EQ(r->SensitivityCode, c.code) << c.id;
        EXPECT_EQ(r->Range8Words[0], 0) << c.id;
    }

    // The fan: by "Fan On during Run", else by range and technique.
    struct Fan {
        int duringRun, id, sensIndex, autoSens;
        float current;
        int want;
    } fans[] = {
        {1, 0, 8, 0, 0, 1},      {0, 0, 1, 0, 0, 1},  // 1e-2 A/V: code 2
        {0, 0, 8, 0, 0, 0},      {0, 4, 8, 1, 0, 1},  // automatic sensitivity
        {0, 16, 8, 0, 0.03f, 1}, {0, 16, 8, 0, 0.01f, 0},
    };
    for (const Fan& f : fans) {
        r = NewEngine();
        g_bFanOnDuringRun = f.duringRun;
        r->TechniqueId = f.id;
        r->SensitivityIndex = f.sensIndex;
        r->AutoSensitivity = f.autoSens;
        r->Current = f.current;
        r->PrepareFilters();
        EXPECT_EQ(r->FanOn, f.want) << f.id << " " << f.sensIndex;
    }
}
