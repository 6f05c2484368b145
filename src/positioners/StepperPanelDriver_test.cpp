// The stepper panels' driver side against the software instrument's driver controller: the
// DAC, gain, offset and waveform words, the coefficients stored and read back, a store that
// holds nothing, the guided calibration buttons, and the waveform table download with the
// link's speed afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "PositionerStepperDriver.h"
#include "ProbeStage.h"
#include "app/Globals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/StepperDriver.h"
#include "positioners/StepperPanel.h"
#include "probe/ProbeGlobals.h"
#include "testing/positioners/EmulatedProbeLink.h"

namespace {

TEST(StepperDriverWords, DacGainOffsetAndWaveformWords) {
    struct Case { int got, want; };
    // clang-format off
    const Case cases[] = {
        {stepper::DacWord(5.0f), 65535}, {stepper::DacWord(2.5f), 32767}, {stepper::DacWord(0), 0},
        {stepper::OffsetWord(-0.1f), 64225}, {stepper::OffsetWord(0.1f), 1310},
        {stepper::GainWord(1.1f), 36044},
        {stepper::WaveformWord(3.375f), 44236}, {stepper::WaveformWord(1.75f), 22937},
        {stepper::WaveformWord(3.0f), 39321}, {stepper::WaveformWord(1.5f), 19660},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_NEAR(stepper::OffsetOf(64225), -0.10002, 1e-5);
    EXPECT_FLOAT_EQ(stepper::OffsetOf(32768), 2.5f);
}

TEST(StepperDriverWords, WaveformTablesFollowTheirClosedForms) {
    const int n = 16000;
    const double a = 4.7, c = 2.5, pi = 3.14159265358979;
    const std::vector<int> sine = stepper::WaveformTable(0, n, 4.7f, 2.5f, 0);
    ASSERT_EQ(sine.size(), size_t(n));
    EXPECT_EQ(sine[0], 32768);
    for (int i : {0, 1000, 4000, 7777, 12000, 15999})
        EXPECT_NEAR(sine[size_t(i)], (std::sin(2 * pi * i / n) * a / 2 + c) * 65536 / 5, 1.5) << i;
    // Phase modulation by 0.02 periods shifts the sine by at most that much.
    const std::vector<int> pm = stepper::WaveformTable(1, n, 4.7f, 2.5f, 0.02f);
    for (int i : {1000, 2000, 9000}) {
        const double ph = double(i) / n + 0.02 * std::sin(2 * pi * i / (n / 4));
        EXPECT_NEAR(pm[size_t(i)], (std::sin(2 * pi * ph) * a / 2 + c) * 65536 / 5, 1.5) << i;
    }
    // Triangle: up a quarter, down a half, up a quarter, about the centre.
    const std::vector<int> tri = stepper::WaveformTable(2, n, 4.7f, 2.5f, 0);
    ASSERT_EQ(tri.size(), size_t(n));
    EXPECT_NEAR(tri[2000], (c + 0.5 * a / 2) * 65536 / 5, 1.5);
    EXPECT_NEAR(tri[4000], (c + a / 2) * 65536 / 5, 1.5);
    EXPECT_NEAR(tri[8000], c * 65536 / 5, 1.5);
    EXPECT_NEAR(tri[12000], (c - a / 2) * 65536 / 5, 1.5);
}

template <class Panel>
struct DriverBench : EmulatedProbeLink {
    DriverBench() {
        driver = emu::StepperDriverModel::Attach(*inst);
        OpenLink();
        host.Init();
    }
    std::vector<uint16_t> Coefficients() const {
        return emu::StepperDriverModel::Words(*inst, emu::StepperDriverModel::kCoefficientsAt, 24);
    }
    std::shared_ptr<emu::StepperDriverModel> driver;
    Panel panel{2600};
    HeadlessDialogHost host{panel};
};

TEST(StepperPanelDriver, CoefficientsAreStoredCheckedAndReadBack) {
    DriverBench<CStepper> b;
    // Nothing stored yet: code 5, and the reply's rest does not linger on the line.
    b.host.Press(1510);
    EXPECT_EQ(b.ui.Texts(), std::vector<std::string>{"No DAC calibration data is stored."});
    EXPECT_EQ(b.panel.m_link.m_port.BytesAvailable(), 0);

    // The bounds are inclusive: 1.1 and -0.1 go, 1.1001 and 0.1001 are refused unsent.
    struct Refused { int id; const char* text; int code; const char* back; };
    const Refused refused[] = {{1502, "1.1001", 3, "1"}, {352, "0.1001", 4, "0"}};
    for (const Refused& r : refused) {
        b.ui.boxes.clear();
        b.inst->Log().Clear();
        b.host.SetText(r.id, r.text);
        b.host.Press(1511);
        EXPECT_TRUE(b.inst->Log().Frames().empty()) << r.code;
        ASSERT_EQ(b.ui.Texts().size(), 1u);
        b.host.SetText(r.id, r.back);
    }
    b.ui.boxes.clear();
    b.host.SetText(1501, "1.1");
    b.host.SetText(1509, "-0.1");
    b.host.Press(1511);
    EXPECT_EQ(b.ui.Texts(), std::vector<std::string>{"DAC gain and offset coefficients saved successfully."});
    const std::vector<uint16_t> words = b.Coefficients();
    ASSERT_EQ(words.size(), 24u);
    EXPECT_EQ(words[0], 36044);  // gain, offset, factor of DAC1
    EXPECT_EQ(words[1], 64225);
    EXPECT_EQ(words[2], 32768);
    EXPECT_EQ(words[4], 0);      // DAC2 offset 0

    b.host.SetText(1501, "1");
    b.host.Press(1510);
    EXPECT_EQ(b.panel.GetDlgItemText(1501), "1.099976");
    EXPECT_EQ(b.panel.GetDlgItemText(1509), "-0.10002");
}

TEST(StepperPanelDriver, CalibrationButtonsTurnReadingsIntoCoefficientsAndLevels) {
    {
        DriverBench<CStepper> b;
        b.host.SetText(1540, "7.7");
        b.host.SetText(1542, "3.6");
        b.host.Press(1545);  // DAC7: gain 4 / (7.7 - 3.6)
        EXPECT_EQ(b.Coefficients()[18], 31968);
        b.panel.CheckRadioButton(208, 1215, 210);
        b.host.Press(1548);  // DAC3 at 4.5 V
        EXPECT_EQ(b.driver->dacs[2], 58981);
        EXPECT_EQ(b.driver->dacs[0], 32767);
    }
    {
        DriverBench<CStepper2> b;
        b.panel.CheckRadioButton(206, 207, 207);
        b.host.Press(1773);  // DAC8 "High": nominal reading 4.0, the level 4 V sent, 1.5 V shown
        EXPECT_EQ(b.driver->dacs[7], 52428);
        EXPECT_FLOAT_EQ(b.panel.m_fCal[0], 4.0f);
        EXPECT_FLOAT_EQ(b.panel.m_fDac[7], 1.5f);
        EXPECT_TRUE(b.ui.boxes.empty()) << b.ui.Texts().front();
    }
}

// While a move runs the 6 V panel's DAC7/DAC8 "High" still puts its nominal reading in and its
// level shown at the group's default, and only its Set step refuses; every other calibration
// button refuses before it changes anything.
TEST(StepperPanelDriver, HighOfDac78TakesItsReadingBeforeTheMoveRefusesItsSet) {
    DriverBench<CStepper2> b;
    b.panel.CheckRadioButton(206, 207, 206);
    b.host.SetText(1774, "3.95");  // 7/8 High
    b.host.SetText(1776, "0.95");  // 7/8 Low
    b.host.SetText(1019, "1000");  // 5 s at 200 um/s
    int polls = 0;
    SetPumpHook([&] {
        if (++polls == 10) b.host.Press(1773);
        if (polls == 11) b.host.Press(1775);
        if (polls == 20) b.host.Press(1376);
    });
    b.inst->Log().Clear();
    b.host.Press(1025);
    SetPumpHook({});
    const std::string busy = "Motor is moving, execution of command is prohibited.";
    EXPECT_EQ(b.ui.Texts(), (std::vector<std::string>{busy, busy}));
    for (const emu::LogEntry& e : b.inst->Log().Frames()) EXPECT_NE(e.command, 140);  // no DAC was set
    EXPECT_FLOAT_EQ(b.panel.m_fCal[0], 4.0f);   // "High" put its reading in
    EXPECT_EQ(b.panel.GetDlgItemText(1774), "4");
    EXPECT_FLOAT_EQ(b.panel.m_fCal[1], 0.95f);  // "Low" changed nothing
    EXPECT_FLOAT_EQ(b.panel.m_fDac[6], 3.0f);   // shown at the defaults, unsent
    EXPECT_FLOAT_EQ(b.panel.m_fDac[7], 1.5f);

    // Idle, "High" sends its level: DAC7 at 2 V.
    b.ui.boxes.clear();
    b.host.Press(1773);
    EXPECT_EQ(b.driver->dacs[6], 26214);
    EXPECT_TRUE(b.ui.boxes.empty()) << b.ui.Texts().front();
}

TEST(StepperPanelDriver, TheFirstTwoDacsCarryMnemonics) {
    CStepper eight;
    CStepper2 six{2600};
    for (const Dialog* d : {static_cast<const Dialog*>(&eight), static_cast<const Dialog*>(&six)}) {
        ASSERT_NE(d->FindControl(1493), nullptr);
        EXPECT_EQ(d->FindControl(1493)->label, "&DAC1:");
        EXPECT_EQ(d->FindControl(1494)->label, "DAC&2:");
        EXPECT_EQ(d->FindControl(1495)->label, "DAC3:");
        EXPECT_EQ(d->FindControl(1500)->label, "DAC8:");
    }
}

TEST(StepperPanelDriver, TheWaveformTableGoesWholeAndTheLinkKeepsItsRate) {
    struct Case { int type; bool sixVolt; int bytes; uint16_t close7, close8; };
    // clang-format off
    const Case cases[] = {
        {0, false, 32004, 44236, 22937},
        {1, true, 20004, 39321, 19660},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto check = [&](auto& b) {
            g_dStepperScale = StepperScaleForType(c.type, g_dStepperScale);
            b.host.Press(1465);
            EXPECT_EQ(b.driver->tableBytes, c.bytes);
            EXPECT_EQ(b.driver->tableLineSpeed, 115200);
            const int n = (c.bytes - 4) / 2;
            const std::vector<uint16_t> w =
                emu::StepperDriverModel::Words(*b.inst, emu::StepperDriverModel::kTableAt, n + 2);
            ASSERT_EQ(w.size(), size_t(n + 2));
            EXPECT_EQ(w[0], 32768u - (c.sixVolt ? 3277u : 0u));  // the centre, span / 2
            EXPECT_EQ(w[size_t(n)], c.close7);
            EXPECT_EQ(w[size_t(n) + 1], c.close8);
            EXPECT_EQ(b.ui.Texts(), std::vector<std::string>{"Waveform table generated successfully."});
            // Not the slow 19200 the controller's own tools leave behind: the configured rate.
            EXPECT_EQ(b.inst->LineSpeed(), 115200);
        };
        if (c.sixVolt) {
            DriverBench<CStepper2> b;
            check(b);
        } else {
            DriverBench<CStepper> b;
            check(b);
        }
    }

    // A controller that never says ready: the store's box, and the rate is back all the same.
    DriverBench<CStepper> b;
    b.inst->Faults().noReadyByte = true;
    b.host.Press(1465);
    EXPECT_EQ(b.ui.Texts(), std::vector<std::string>{"Error 5."});
    EXPECT_EQ(b.inst->LineSpeed(), 115200);
}

}  // namespace
