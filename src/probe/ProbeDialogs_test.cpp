// The probe parameter dialogs through the parameter dispatch.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/Param23F.h"
#include "techniques/ParamDispatch.h"
#include "probe/ProbeDialogs.h"

namespace {

// The scripted dialogs are queued under this title, which two of the tests share.
constexpr const char* kSecm = "Scanning Electrochemical Microscope Parameters";

class ProbeDialogsTest : public ::testing::Test {
protected:
    // Globals are reset before the classes are registered, so each test starts from the same
    // state. Registration therefore runs again for each test within one process.
    void SetUp() override
    {
        ResetGlobalsForTests();
        RegisterProbeDialogs();
    }
    void TearDown() override { ResetGlobalsForTests(); }
    // Stands in for the user: a queued callback is run when the dialog opens, so it has to be
    // queued before EditTechniqueParams is called.
    ScriptedUi ui;
};

TEST_F(ProbeDialogsTest, EveryClassIsRegisteredAndBuilds)
{
    for (const char* name : ProbeDialogClasses()) {
        ASSERT_TRUE(IsParamDialogRegistered(name)) << name;
        auto d = CreateParamDialog(name);
        ASSERT_TRUE(d) << name;
        HeadlessDialogHost host(*d);
        host.Init();
        // Both sensitivity lists carry the twelve decades, none selected on a fresh dialog.
        EXPECT_EQ(d->Ctl(321).items.size(), 12u) << name;
        EXPECT_EQ(d->Ctl(321).items.front(), "1.e-001") << name;
        EXPECT_EQ(d->Ctl(510).items.back(), "1.e-012") << name;
        EXPECT_EQ(d->GetCurSel(321), -1) << name;
    }
}

// X and Y are both entered as 1000000 and the first OK is refused. Only Y is then lowered to 100,
// so the second OK shows that X may keep 1000000. ControlMode is 3 while its button is the third,
// index 2, so the final check catches a mode lost between index and record.
TEST_F(ProbeDialogsTest, ImagingRangesAndTheImpedanceModeOnModel2600)
{
    CParam23F rec;
    rec.TechniqueId = 23;
    rec.InstrumentModel = 2600;
    rec.ControlMode = 3;
    rec.IncrDist = 10;
    rec.IncrTime = 0.1f;
    rec.QuietTime = 2;
    rec.Frequency = 1000;
    rec.Amplitude = 0.01f;
    rec.Delay = 0.1f;
    rec.SensitivityIndex = 5;
    rec.SensitivityIndex2 = 5;
    bool yRefused = false;
    ui.QueueDialog(kSecm, [&](HeadlessDialogHost& h) {
        Dialog& d = h.dialog();
        EXPECT_EQ(d.Ctl(205).check, 1);  // impedance: the third mode button
        h.SelectRadio(201, 0);
        h.SetText(1010, "1000000");
        h.SetText(1011, "1000000");
        h.Press(IDOK);
        // A refused OK leaves the dialog open, which lets the same callback correct the entry and
        // press again.
        yRefused = !h.Ended();
        h.SetText(1011, "100");
        h.Press(IDOK);
    });
    EXPECT_EQ(rec.EditTechniqueParams(), 1);
    EXPECT_TRUE(yRefused);
    EXPECT_FLOAT_EQ(rec.XDistance, 1000000);
    EXPECT_EQ(rec.ControlMode, 3);
}

TEST_F(ProbeDialogsTest, ModelPicksTheClass)
{
    CParam23F rec;
    rec.TechniqueId = 23;
    rec.InstrumentModel = 2610;
    bool second = false;
    ui.QueueDialog(kSecm, [&](HeadlessDialogHost& h) {
        second = h.dialog().FindControl(1710) != nullptr;  // the tilt ratios: the 2610/2620 class
        h.Press(IDCANCEL);
    });
    rec.EditTechniqueParams();
    EXPECT_TRUE(second);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // Nothing is queued for this second call. The call still returns 1, and the dialog count
    // staying at 1 shows that none was opened.
    rec.InstrumentModel = 2360;
    EXPECT_EQ(rec.EditTechniqueParams(), 1);
    EXPECT_EQ(ui.dialogs.size(), 1u);  // no dialog for a model without a probe
}

// Both rounds enter the same values and expect the same stored fields; SpcOutput alone tells them
// apart, 1 after button 1335 and 0 after OK.
TEST_F(ProbeDialogsTest, CreateNewPatternStoresLikeOk)
{
    for (int create : {1, 0}) {
        CParam23F rec;
        rec.TechniqueId = 34;
        rec.InstrumentModel = 2600;
        rec.IncrDist = 10;
        rec.SensitivityIndex = 3;
        rec.SensitivityIndex2 = 3;
        // Starts at 7, which neither button leaves behind, so the OK round proves that 0 is
        // written and not merely left over.
        rec.SpcOutput = 7;
        ui.QueueDialog("Surface Patterned Conditioning Parameters", [&](HeadlessDialogHost& h) {
            h.SelectRadio(201, 1);
            h.SelectRadio(203, 2);
            h.SetText(1010, "100");
            h.SetText(1011, "50");
            h.Press(create ? 1335 : IDOK);
        });
        EXPECT_EQ(rec.EditTechniqueParams(), 1) << create;
        EXPECT_FLOAT_EQ(rec.XDistance, 100) << create;
        EXPECT_EQ(rec.LongMove, 1) << create;
        EXPECT_EQ(rec.PositionerMode, 2) << create;
        EXPECT_EQ(rec.SpcOutput, create) << create;
    }
}

}  // namespace
