/*
 * Drives CParam23F::EditTechniqueParams without a screen and checks what the dialog showed, what
 * came back and what the record holds afterwards. A test fills a record, queues a scripted answer
 * under the dialog's caption and then makes the call, so the script has to be in place before the
 * edit starts. A return of 1 stands for OK or for no dialog at all, and 0 for Cancel. Classes that
 * a test adds to the dialog registry are removed again at its end, because the registry is not
 * part of the fixture.
 */
#include "techniques/ParamDispatch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/Globals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/Cv2600d.h"
#include "techniques/Imp23F.h"
#include "techniques/Impe23C.h"
#include "techniques/Impt23C.h"

namespace {

// Fixes the process-wide data length for the duration of one test and puts the former value back,
// so results do not depend on which tests ran earlier.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dataLength = g_nDataLength;
        g_nDataLength = 0x20000;
    }
    void TearDown() override { g_nDataLength = m_dataLength; }
    // Presses OK after an optional look at the dialog.
    void QueueOk(const char* caption, std::function<void(HeadlessDialogHost&)> look = {}) {
        // The callback runs later, inside EditTechniqueParams, when QueueOk has already returned;
        // look is therefore captured by value. An empty look tests false, and the dialog just gets
        // its OK.
        ui.QueueDialog(caption, [look](HeadlessDialogHost& host) {
            if (look) look(host);
            host.Press(IDOK);
        });
    }
    // A record for technique 0 with automatic sensitivity on. Scan rate and sample interval are
    // left to the test, because the automatic-sensitivity rule is tried with different rates.
    static CParam23F Cv() {
        CParam23F p;
        p.TechniqueId = 0;
        p.InitE = 0;
        p.HighE = 0.5f;
        p.LowE = -0.5f;
        p.SensitivityIndex = 5;
        p.AutoSensitivity = 1;
        return p;
    }
    ScriptedUi ui;
    int m_dataLength = 0;
};

// At 0.1 the automatic flag is cleared, at 0.01 it survives, with the same sample interval in both
// cases.
TEST_F(DispatchTest, CvAutoSensitivityRuleAndSegments) {
    CParam23F p = Cv();
    p.ScanRate = 0.1f;
    p.SampleInterval2 = 0.001f;
    QueueOk("Cyclic Voltammetry Parameters", [](HeadlessDialogHost& host) {
        EXPECT_EQ(host.dialog().IsDlgButtonChecked(523), 0);  // cleared before showing
        // Ticking the box again does not help: the record still ends with 0, so the rule also
        // holds after OK.
        host.SetCheck(523, 1);
        host.SetText(128, "3");
    });
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.AutoSensitivity, 0);
    // One edit box feeds both segment counts.
    EXPECT_EQ(p.SweepSegments2, 3);
    EXPECT_EQ(p.SweepSegments, 3);
    // Index 5 gives 10^-6, one decade further than its own number.
    EXPECT_EQ(p.Sensitivity, 1e-6f);

    // A fresh record, so the cleared flag and the three segments of the first case do not carry
    // over.
    p = Cv();
    p.ScanRate = 0.01f;
    p.SampleInterval2 = 0.001f;
    QueueOk("Cyclic Voltammetry Parameters");
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.AutoSensitivity, 1);
}

// QuietTime serves as the marker: had the checks run after Cancel, 0.25 would have been rounded.
TEST_F(DispatchTest, CancelReturnsZeroAndRunsNoChecks) {
    CParam23F p = Cv();
    p.QuietTime = 0.25f;  // the checks would make it 0.2
    ui.QueueDialogResult("Cyclic Voltammetry Parameters", IDCANCEL);
    EXPECT_EQ(p.EditTechniqueParams(), 0);
    EXPECT_EQ(p.QuietTime, 0.25f);
}

TEST_F(DispatchTest, IntegerMembersTruncateOnTheWayIn) {
    CParam23F p;
    p.TechniqueId = 14;
    p.Cycles2 = 2.95f;
    p.Cycles3 = 2.85f;
    p.ImpMode = 0;
    p.SensitivityIndex = 16;  // no decade for it: the value stays
    p.Sensitivity = 3e-7f;
    QueueOk("A.C. Impedance Parameters", [](HeadlessDialogHost& host) {
        EXPECT_EQ(host.dialog().GetDlgItemText(466), "3");
        EXPECT_EQ(host.dialog().GetDlgItemText(467), "2");
    });
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    // OK stores the integer that was shown, so the fraction is gone from the record even though
    // nobody touched the box.
    EXPECT_EQ(p.Cycles2, 3);
    EXPECT_EQ(p.Cycles3, 2);
    EXPECT_EQ(p.Sensitivity, 3e-7f);

    p = CParam23F();
    p.TechniqueId = 17;
    p.Cycles1 = 2.95f;
    p.Frequency = 100;
    p.SampleInterval2 = 5;
    p.RunTime = 100;
    QueueOk("Impedance - Time Parameters",
            [](HeadlessDialogHost& host) { EXPECT_EQ(host.dialog().GetDlgItemText(465), "2"); });
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.Cycles1, 2);
}

// Index 13 is the place in the dialog's list as well as the index whose value is stored.
TEST_F(DispatchTest, ChargeScaleIndexGivesItsDecade) {
    CParam23F p;
    p.TechniqueId = 5;
    p.SensitivityIndex = 13;
    p.SweepSegments2 = 1;
    QueueOk("Chronocoulometry Parameters", [](HeadlessDialogHost& host) {
        EXPECT_EQ(host.dialog().GetCurSel(321), 13);
        host.SetText(138, "0.001");
    });
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.Sensitivity, 1e-7f);
}

// An unknown id is reported once and then treated like OK, so the caller still gets 1 and a
// checked record.
TEST_F(DispatchTest, IdsWithoutDialog) {
    CParam23F p;
    p.TechniqueId = 30;
    p.QuietTime = 0.25f;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    // An assertion that stops the test, because the next lines read boxes[0].
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "Invalid technique ID = 30.\n\nPlease report this error to the QEL developers.");
    EXPECT_EQ(ui.boxes[0].type, MB_OK);
    EXPECT_TRUE(ui.beeps.empty());
    EXPECT_EQ(p.QuietTime, 0.2f);  // the tail ran
    EXPECT_TRUE(ui.dialogs.empty());

    // No dialog is queued for these ids; the id is streamed out so that a failure names it.
    for (int id : {-1, 31, 35, 36, 43, 47}) {
        CParam23F q;
        q.TechniqueId = id;
        EXPECT_EQ(q.EditTechniqueParams(), 1) << id;
    }
}

TEST_F(DispatchTest, ProbeModelsAndUnregisteredClasses) {
    // A model without a probe dialog goes straight to the tail.
    CParam23F p;
    p.TechniqueId = 23;
    p.InstrumentModel = 2304;
    p.IncrDist = 1;
    p.IncrTime = 1;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_TRUE(ui.dialogs.empty());

    // An unregistered class counts as a dialog that could not be created: OK, values kept,
    // the case's own adjustments and the tail still run.
    ASSERT_FALSE(IsParamDialogRegistered("CPsa23B"));
    p = CParam23F();
    p.TechniqueId = 16;
    p.Current = -1e-6f;
    p.SensitivityIndex = 2;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    // The sign changed although no dialog was made, which shows that the case's own adjustment
    // ran.
    EXPECT_EQ(p.Current, 1e-6f);
    EXPECT_EQ(p.Sensitivity, 1e-3f);

    p = CParam23F();
    p.TechniqueId = 29;  // STEP exchanges SweepSegments itself, not SweepSegments2
    p.SweepSegments2 = 7;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.SweepSegments, 2);
}

// A class of another subsystem registers with its own binding rows.
struct TestProbeDialog : Dialog {
    TestProbeDialog() : Dialog(1, "Probe Test") {}
    int m_iControlMode = 0;
    float m_fCurrent = 0;
    // Starts outside the three option states 0, 1 and 2, so a binding that never ran cannot pass
    // for one that did.
    int m_iOption = -1;
};

// The record's ControlMode 3 is shown as 2 and is 3 again after an untouched OK: the adjustment
// before the dialog is undone after it.
TEST_F(DispatchTest, RegisteredClassWithCaseAdjustments) {
    ParamDialogClass cls;
    cls.create = [] { return std::unique_ptr<Dialog>(new TestProbeDialog()); };
    cls.bindings = {BindParam(&TestProbeDialog::m_iControlMode, &CParam23F::ControlMode)};
    RegisterParamDialogClass("CSecm26C", cls);
    int shown = -1;
    ui.QueueDialog("Probe Test", [&](HeadlessDialogHost& host) {
        shown = static_cast<TestProbeDialog&>(host.dialog()).m_iControlMode;
        host.Press(IDOK);
    });
    CParam23F p;
    p.TechniqueId = 23;
    p.InstrumentModel = 2600;
    p.ControlMode = 3;
    p.IncrDist = 1;
    p.IncrTime = 1;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(p.ControlMode, 3);
    // The registration would outlive this test and change what later tests see for the same class
    // name.
    UnregisterParamDialogClass("CSecm26C");

    // The channel option of CP: three states from two flags, and back.
    ParamDialogClass cp;
    cp.create = [] { return std::unique_ptr<Dialog>(new TestProbeDialog()); };
    ParamBinding option =
        BindParam(&TestProbeDialog::m_iOption, &CParam23F::AuxInputOn, ParamConv::CpChannelOption);
    cp.bindings = {option};
    RegisterParamDialogClass("CCp26C", cp);
    ui.QueueDialog("Probe Test", [&](HeadlessDialogHost& host) {
        auto& d = static_cast<TestProbeDialog&>(host.dialog());
        shown = d.m_iOption;
        // Both flags were on and the second-channel flag won, giving 2. Choosing 1 must now set
        // the first flag and also clear the second.
        d.m_iOption = 1;
        host.Press(IDOK);
    });
    p = CParam23F();
    p.TechniqueId = 15;
    p.AuxInputOn = 1;
    p.SecondChannelData = 1;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(p.AuxInputOn, 1);
    EXPECT_EQ(p.SecondChannelData, 0);
    UnregisterParamDialogClass("CCp26C");
}

// IMPT and IMPE share the 10K - 100K Hz band's manual sensitivity with IMP, in one coding.
TEST_F(DispatchTest, ImpedanceSensitivityCodingIsShared) {
    // One record passes through the three dialogs in turn, so each part starts from the code the
    // part before it left: 4, then 6, then 6 again.
    CParam23F p;
    p.TechniqueId = 17;
    p.Frequency = 100;
    p.SampleInterval2 = 5;
    p.RunTime = 100;
    QueueOk("Impedance - Time Parameters", [](HeadlessDialogHost& host) {
        EXPECT_EQ(host.dialog().GetCurSel(321), 0);  // automatic
        host.Select(321, 3);                         // "1.e-003"
    });
    ASSERT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.ImpSensitivity[2], 4);

    p.TechniqueId = 14;
    p.ImpMode = 0;
    QueueOk("A.C. Impedance Parameters", [&](HeadlessDialogHost& host) {
        EXPECT_EQ(host.dialog().IsDlgButtonChecked(CImp23F::kIdAutomatic), 0);
        // Queued from inside the outer dialog's script and before the button press, since the
        // press is what opens the inner dialog.
        ui.QueueDialog("Manual Sensitivity Setting", [](HeadlessDialogHost& sns) {
            const Dialog& d = sns.dialog();
            EXPECT_EQ(d.Controls().empty(), false);
            EXPECT_EQ(sns.dialog().Ctl(509).items[size_t(sns.dialog().GetCurSel(509))], "1.e-003");
            // The two lists are offset: code 6 means 10^-5 and is entry 6 here, but entry 5 in the
            // list that begins with automatic.
            sns.Select(509, 6);  // "1.e-005" in the band list
            sns.Press(IDOK);
        });
        host.Press(CImp23F::kIdManual);
    });
    ASSERT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.ImpSensitivity[2], 6);

    p.TechniqueId = 28;
    p.IncrE = 0.01f;
    p.Frequency = 100;
    QueueOk("Impedance - Potential Parameters", [](HeadlessDialogHost& host) {
        // Compares the text and not the index, because the same code sits at different places in
        // the two lists.
        EXPECT_EQ(host.dialog().Ctl(321).items[size_t(host.dialog().GetCurSel(321))], "1.e-005");
    });
    ASSERT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.ImpSensitivity[2], 6);

    // 1 A/V is not on their list: shown as "1.e-001", kept when left untouched.
    p.ImpSensitivity[2] = 1;
    // Codes 1 and 2 share entry 1. Converting the entry back would give 2, so the untouched entry
    // has to return the code it came from.
    QueueOk("Impedance - Potential Parameters",
            [](HeadlessDialogHost& host) { EXPECT_EQ(host.dialog().GetCurSel(321), 1); });
    ASSERT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.ImpSensitivity[2], 1);
}

}  // namespace
