// The other series' Cell Control dialogs: the potential codes at their extremes, each
// series' command sequence against the software instrument, the eight-channel byte frame,
// the capacitor rules and the channel selections; and their Step Functions dialog.
#include <gtest/gtest.h>

#include <memory>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "platform/TextFormat.h"
#include "positioners/CellVariants.h"
#include "series/CtrlStep29C.h"
#include "series/SeriesCalibration.h"
#include "catalogue/TechniqueId.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

// Fixture with the link opened onto a software instrument whose log shows what a dialog really
// sent. `ui` collects message boxes, beeps and prompts, so a test can check both sides of an
// action.
class CellBench : public InstrumentBench {
protected:
    CellBench() : InstrumentBench(true) {}
    void SetUp() override {
        InstrumentBench::SetUp();
        inst = std::make_shared<emu::Instrument>(SeriesConfig());
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs against
        // an unopened link.
        ASSERT_TRUE(OpenLinkOn(inst));
    }
    // Builds a fresh list from the log's frames on each call, so the result reflects everything
    // sent since the last Clear.
    std::vector<int> Commands() const {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) out.push_back(e.command);
        return out;
    }
    // at() throws for an index past the last frame instead of reading outside the log.
    std::vector<uint16_t> WordsOf(size_t k) const { return inst->Log().Frames().at(k).words; }
    // The prompt is ended by its button at once.
    void EndPromptAtOnce(const char* caption) {
        // Must be queued before the press that opens the prompt, because DoModal runs inside that
        // press and returns only when the prompt has ended.
        ui.QueueDialog(caption, [](HeadlessDialogHost& p) { p.Press(IDCANCEL); });
    }
    ScriptedUi ui;
};

TEST(CellCodes, FormulasSaturateAtTheExtremes) {
    struct Case {
        // A plain function pointer is enough: the lambdas capture nothing and convert to it, which
        // lets the three-argument Code29C sit beside the one-argument formulas.
        int (*code)(float);
        float e;
        int expected;
    } kCases[] = {
        {[](float e) { return CCellVariant::Code29C(e, 0, 1); }, 5, 65535},
        {[](float e) { return CCellVariant::Code29C(e, 0, 1); }, -5, 0},
        {[](float e) { return CCellVariant::Code29C(e, 0, 1); }, 0, 32768},
        {[](float e) { return CCellVariant::Code29C(e, 0, 1); }, 1, 39321},
        // A DAC that gives twice the volts needs half the counts; the offset shifts the code
        // as a potential of its own sign: 32768 + (E + offset) / K / gain.
        {[](float e) { return CCellVariant::Code29C(e, 0, 2); }, 1, 32768 + 3276},
        {[](float e) { return CCellVariant::Code29C(e, 0.5f, 1); }, 0, 32768 + 3276},
        {[](float e) { return CCellVariant::Code29C(e, 0, 0); }, 0, 32768},  // no gain: mid-scale
        {&CCellVariant::Code26, 3.276f, 65528},
        {&CCellVariant::Code26, -3.276f, 8},
        {&CCellVariant::Code26, 40, 65535},
        {&CCellVariant::Code26BE1, 10, 65535},
        {&CCellVariant::Code26BE1, -10, 0},
        {&CCellVariant::Code26BE2, 10, 0},
        {&CCellVariant::Code26BE2, -10, 65535},
        {&CCellVariant::Code32, 5, 65535},
        {&CCellVariant::Code32, -5, 1},
        {&CCellVariant::Code32, 0, 32768},
        {&CCellVariant::Code32, -1e9f, 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.code(c.e), c.expected) << c.e;
}

// Tries both limits and a value just beyond each on one entry per series. The limits must be
// accepted and the outer values refused with a message box.
TEST(CellRanges, EachSeriesRefusesPotentialsBeyondItsOwnLimits) {
    struct Case {
        std::unique_ptr<CCellVariant> dlg;
        int id;
        const char *lo, *hi, *below, *above;
    };
    Case kCases[] = {
        {std::make_unique<CCell29>(), 326, "-2", "2", "-2.1", "2.1"},
        {std::make_unique<CCell29C>(), 1330, "-5", "5", "-5.1", "5.1"},
        {std::make_unique<CCell32>(), 326, "-5", "5", "-5.1", "5.1"},
        {std::make_unique<CCell21>(), 1340, "1000000", "10000000", "999999", "10000001"},
        {std::make_unique<CCell24>(), 1341, "-10", "10", "-10.1", "10.1"},
        {std::make_unique<CCell26>(), 326, "-3.276", "3.276", "-3.3", "3.3"},
        {std::make_unique<CCell26B>(), 335, "1", "1000", "0", "1001"},
        {std::make_unique<CCell25>(), 334, "0", "20", "-1", "21"},
    };
    for (Case& c : kCases) {
        SCOPED_TRACE(c.dlg->m_row.name);
        for (const char* text : {c.lo, c.hi, c.below, c.above}) {
            ScriptedUi ui;
            HeadlessDialogHost h(*c.dlg);
            h.Init();
            // Gives each ranged entry its own minimum first, so that only the entry under test can
            // make UpdateData fail. Without this the drop count, which starts at 0, would be
            // refused for every text.
            for (const ControlDef& d : c.dlg->Controls())
                if (d.hasRange && d.order > 0) h.SetText(d.id, FormatDialogFloat(d.min));
            h.SetText(c.id, text);
            // Compares pointers, not characters. That works because `text` takes its values from
            // these very members.
            const bool inside = text == c.lo || text == c.hi;
            EXPECT_EQ(c.dlg->UpdateData(true), inside) << text;
            EXPECT_EQ(ui.boxes.empty(), inside) << text;
        }
    }
}

// Presses Cell On with both potentials enabled and compares the whole command order, the two
// potential codes and the switch words for the three two-potential paths.
TEST_F(CellBench, TwoPotentialSeriesSendTheirOwnSequences) {
    // With gain 2, the 29C code for E 2 at -1 V is 32768 - 3276.8 + 0.1, so 29491. E 1 expects
    // 39321, which holds for gain 1 and offset 0.
    g_afDacGain[1] = 2;
    g_fAdcOffset1 = 0.001f;  // the series' calibration is loaded already
    struct Case {
        std::unique_ptr<CCellVariant> dlg;
        std::vector<int> commands;
        int e1Code, e2Code;
    };
    // The 26B case expects the same code for +1 V on E 1 and -1 V on E 2 because its second output
    // is inverted. Its sequence is also the only one that ends with 74 after command 1.
    Case kCases[] = {
        {std::make_unique<CCell29C>(), {1, 5, 93, 92, 3, 91, 4, 94, 1}, 39321, 29491},
        {std::make_unique<CCell26>(), {94, 93, 3, 91, 4, 92, 1}, 32768 + 10000, 32768 - 10000},
        {std::make_unique<CCell26B>(), {93, 0, 9, 92, 74, 3, 91, 4, 94, 1, 74}, 32768 + 3276, 32768 + 3276},
    };
    for (Case& c : kCases) {
        SCOPED_TRACE(c.dlg->m_row.name);
        // Each case starts from an empty log; otherwise the frames of the series before it would
        // be compared too.
        inst->Log().Clear();
        CCellVariant& d = *c.dlg;
        d.m_bE1On = d.m_bE2On = 1, d.m_fE1 = 1, d.m_fE2 = -1, d.m_iCellOnTime = 3;
        // Both start at 0, under their limits, and a refused entry would stop Cell On before its
        // first command.
        d.m_iDrops = 1, d.m_fDropInterval = 1;
        HeadlessDialogHost h(d);
        h.Init();
        EndPromptAtOnce("Cell On Prompt");
        h.Press(352);
        EXPECT_TRUE(ui.boxes.empty());
        ASSERT_EQ(Commands(), c.commands);
        for (size_t k = 0; k < c.commands.size(); ++k) {
            const int cmd = c.commands[k];
            if (cmd == 3) {
                EXPECT_EQ(WordsOf(k), std::vector<uint16_t>{uint16_t(c.e1Code)});
            }
            if (cmd == 4) {
                EXPECT_EQ(WordsOf(k), std::vector<uint16_t>{uint16_t(c.e2Code)});
            }
            // Checks that each switch word goes out as 1. No frame with 0 follows at the end,
            // since only the members are cleared.
            if (cmd >= 91 && cmd <= 94) {
                EXPECT_EQ(WordsOf(k), std::vector<uint16_t>{1});
            }
        }
        // The members are unsigned and hold 0 or 1, so a zero sum means that all four were cleared
        // after the prompt.
        EXPECT_EQ(d.m_w91 + d.m_w92 + d.m_w93 + d.m_w94, 0u);
    }
}

// Before its first Cell On the two-potential cell reads its series' DAC and ADC records
// through the hardware test object, and its codes follow them.
TEST_F(CellBench, TheTwoPotentialCellLoadsItsSeriesCalibrationFirst) {
    std::vector<uint8_t>& mem = inst->Memory();
    // Six words stored from address 0, low byte first. The first lies 65 counts above mid-scale,
    // which is an offset of 65 * 5 / 32768, about 0.0099 V; the second gives the gain as 40960 /
    // 32768 = 1.25.
    const int dac[6] = {32768 + 65, 40960, 32768, 32768, 0, 32768};  // DAC1 gain 1.25
    for (int i = 0; i < 6; ++i) {
        mem[size_t(2 * i)] = uint8_t(dac[i] & 0xFF);
        mem[size_t(2 * i + 1)] = uint8_t(dac[i] >> 8);
    }
    // Turns volts into a code around 32768 on a 2.5 V scale and multiplies by 20000. For 0 V that
    // is 655360000, and even 2.01 V stays well within 32 bits.
    const auto sum = [](double volts) { return uint32_t((32768 + volts * 32768 / 2.5) * 20000); };
    const uint32_t adc[5] = {sum(0.01), sum(0), sum(0), sum(2.01), sum(1)};
    // The five sums start at address 32, four bytes each with the low byte first, so the second
    // one fills 36 to 39.
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k) mem[size_t(32 + 4 * i + k)] = uint8_t(adc[i] >> (8 * k));
    CCell29C d;
    d.m_bE1On = d.m_bE2On = 1, d.m_fE1 = 1, d.m_fE2 = -1, d.m_iCellOnTime = 3;
    d.m_iDrops = 1, d.m_fDropInterval = 1;
    HeadlessDialogHost h(d);
    h.Init();
    EndPromptAtOnce("Cell On Prompt");
    h.Press(352);
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_FALSE(Commands().empty());
    // The record is read with 112 before any cell command; a Cell On with the corrections already
    // in place would start with 1.
    EXPECT_EQ(Commands().front(), 112);
    EXPECT_FLOAT_EQ(g_afDacGain[0], 1.25f);
    EXPECT_FLOAT_EQ(g_afDacOffset[0], float(65 * 5.0 / 32768));
    EXPECT_NEAR(g_fAdcOffset1, 0.01, 1e-4);
    // Worked through, (6553.6 + 65) / 1.25 = 5294.88 counts above mid-scale, so the code is 38062
    // instead of the uncorrected 39321.
    EXPECT_EQ(d.m_wE1, unsigned(CCellVariant::Code29C(1, g_afDacOffset[0], g_afDacGain[0])));
}

TEST_F(CellBench, NothingToSendSendsNothingAndSaysWhy) {
    CCell26B d;
    d.m_iDrops = 1, d.m_fDropInterval = 1, d.m_iCellOnTime = 0;
    HeadlessDialogHost h(d);
    h.Init();
    // Returns without a box. The single box and beep counted below therefore belong to the second
    // press.
    h.Press(352);  // time 0
    h.SetText(351, "5");
    // The 26B dialog opens with E 1 on, so it has to be cleared to reach the case with no
    // potential enabled.
    h.SetCheck(1331, 0);
    h.Press(352);  // no potential on
    EXPECT_TRUE(Commands().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "No potential is enabled.");
    EXPECT_EQ(ui.boxes[0].caption, "Error");
    EXPECT_EQ(ui.beeps.size(), 1u);
    // The series whose cell on is not settled has no live button.
    CCell29 c29;
    HeadlessDialogHost h29(c29);
    h29.Init();
    EXPECT_FALSE(c29.Ctl(352).enabled);
    c29.m_iCellOnTime = 5;
    // Calls the handler directly, past the disabled button, to show that the handler itself sends
    // nothing either.
    c29.OnCellOn();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(CellBench, PurgeStirAndCollectOverBothPaths) {
    // CCell25 sends its actions through CInstCmd and CCell26B through its own port; both must
    // produce the same commands and words.
    std::unique_ptr<CCellVariant> kDialogs[] = {std::make_unique<CCell25>(), std::make_unique<CCell26B>()};
    for (auto& dlg : kDialogs) {
        SCOPED_TRACE(dlg->m_row.name);
        inst->Log().Clear();
        CCellVariant& d = *dlg;
        d.m_iPurgeTime = 10, d.m_iStirTime = 10, d.m_bStirAndPurge = 1, d.m_bStirActiveHigh = 1;
        d.m_iDrops = 1, d.m_fDropInterval = 1;
        HeadlessDialogHost h(d);
        h.Init();
        EXPECT_EQ(d.IsDlgButtonChecked(201), 1);  // Active High shown
        EndPromptAtOnce("Purge Prompt");
        h.Press(325);
        EndPromptAtOnce("Stir Prompt");
        h.Press(328);
        h.Press(337);  // one drop: one knock, no prompt
        // The first four come from Purge, the next four from Stir and the last from Collect. With
        // both actions tied together, the pressed one leads when switching on and again when
        // switching off.
        EXPECT_EQ(Commands(), (std::vector<int>{31, 33, 32, 34, 33, 31, 34, 32, 35}));
        // The stir level has to accompany the off command as well as the on command, whichever
        // path sent it.
        for (size_t k = 0; k < Commands().size(); ++k)
            if (Commands()[k] == 33 || Commands()[k] == 34) {
                EXPECT_EQ(WordsOf(k), std::vector<uint16_t>{1});
            }
        EXPECT_TRUE(ui.boxes.empty());
    }
}

// With no answer from the instrument, each press must end in one box and no prompt, on the
// CInstCmd path as well as on the own sender's.
TEST_F(CellBench, ASilentInstrumentIsReportedAndNothingMoreIsSent) {
    inst->Faults().silent = true;
    std::unique_ptr<CCellVariant> kDialogs[] = {std::make_unique<CCell21>(), std::make_unique<CCell26B>(),
                                                std::make_unique<CCell29C>()};
    for (auto& dlg : kDialogs) {
        SCOPED_TRACE(dlg->m_row.name);
        ui.boxes.clear();
        CCellVariant& d = *dlg;
        // E 1 is switched on so that the two-potential dialogs get as far as the link, not just to
        // the message that no potential is enabled.
        d.m_iCellOnTime = 5, d.m_iPurgeTime = 5, d.m_iDrops = 1, d.m_fDropInterval = 1, d.m_bE1On = 1;
        HeadlessDialogHost h(d);
        h.Init();
        for (int id : {352, 325, 337}) h.Press(id);  // cell on, purge, one drop
        // The two-potential cell's Cell On first loads its calibration; a load that does not
        // reach the instrument ends it without a word.
        ASSERT_EQ(ui.boxes.size(), d.m_row.name == std::string("CCell29C") ? 2u : 3u);
        for (const ScriptedUi::Box& b : ui.boxes) EXPECT_EQ(b.text, "Link Failed.");
        EXPECT_TRUE(ui.dialogs.empty());  // no prompt ran
    }
}

// Covers both automatic sets: the long one reacts to clicks, while the short one is applied as the
// dialog opens.
TEST_F(CellBench, CapacitorFollowsTheTechniqueWhenAutomatic) {
    CCell26B d;
    d.m_iTechnique = 43, d.m_bAutoStabCap = 1, d.m_iDrops = 1, d.m_fDropInterval = 1;
    HeadlessDialogHost h(d);
    h.Init();
    for (int id : {204, 203}) {
        // Index 1 selects Off and index 0 selects On. Either click leaves the capacitor on,
        // because the automatic choice for this technique overrides it.
        h.SelectRadio(203, id - 203);
        EXPECT_EQ(d.m_bStabCapOn, 1) << id;
    }
    h.SetCheck(332, 1);
    EXPECT_EQ(d.m_bStabCapOn, 1);
    EXPECT_EQ(d.IsDlgButtonChecked(203), 1);
    h.SetCheck(332, 0);  // by hand: Off holds
    h.SelectRadio(203, 1);
    EXPECT_EQ(d.m_bStabCapOn, 0);
    // The short set of the older series: opening applies it.
    for (int technique : {12, 43}) {
        // The dialog is given a capacitor that is already on, so a result of 0 proves that opening
        // worked the state out afresh. Technique 43 turns it on in the long set above but not in
        // this one.
        CCell21 c;
        c.m_iTechnique = technique, c.m_bAutoStabCap = 1, c.m_bStabCapOn = 1;
        c.m_iDrops = 1, c.m_fDropInterval = 1;
        HeadlessDialogHost hc(c);
        hc.Init();
        EXPECT_EQ(c.m_bStabCapOn, technique == TechniqueId::Be ? 1 : 0) << technique;
    }
}

// Runs the step dialog with potentials on either side of the fine range, then checks the
// resolution word, the prompt's texts, the level the instrument received and the stop at the end.
TEST_F(CellBench, StepTrainPicksItsResolutionAndStopsWithThePrompt) {
    struct Case {
        float start, e1, e2;
        int resolutionWord;  // 1: 0.1 mV steps, 0: 0.2 mV
    } kCases[] = {{0, 3.2767f, -3.2767f, 1}, {0, 3.3f, 0, 0}, {-3.3f, 0, 0, 0}};
    // 3.2767 V is 32767 steps of 0.1 mV and still takes the fine resolution; 3.3 V takes the
    // coarse one, whether it is a step or a negative start potential.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.e1);
        inst->Log().Clear();
        CCtrlStep29C d;
        d.m_iModel = 2500;
        d.m_fStartE = c.start, d.m_fStepE1 = c.e1, d.m_fStepE2 = c.e2;
        d.m_fDuration = 0, d.m_fStepTime1 = 1.5f, d.m_fStepTime2 = 2, d.m_nSegments = 1;
        HeadlessDialogHost h(d);
        h.Init();
        std::string steps, total;
        // The texts are copied out while the prompt is open, since they are checked only after the
        // press has returned.
        ui.QueueDialog("Step Prompt", [&](HeadlessDialogHost& p) {
            steps = p.dialog().GetDlgItemText(350), total = p.dialog().GetDlgItemText(353);
            p.Press(IDCANCEL);  // Stop
        });
        h.Press(361);
        EXPECT_EQ(steps, "1");
        EXPECT_EQ(total, "1.5");  // one step of step time 1
        ASSERT_FALSE(Commands().empty());
        EXPECT_EQ(Commands()[0], 74);
        EXPECT_EQ(WordsOf(0), std::vector<uint16_t>{uint16_t(c.resolutionWord)});
        // The tolerance equals one coarse step of 0.2 mV.
        EXPECT_NEAR(inst->State().steps.level[1], c.e1, 2e-4);
        bool stopped = false;
        // The stop is logged as a control byte, 27, and not as a command frame, so the search goes
        // through Entries().
        for (const emu::LogEntry& e : inst->Log().Entries())
            stopped |= e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
        EXPECT_TRUE(stopped);
    }
    // A silent instrument: the box, and no prompt.
    inst->Faults().silent = true;
    CCtrlStep29C d;
    d.m_fStepTime1 = d.m_fStepTime2 = 1, d.m_nSegments = 2;
    HeadlessDialogHost h(d);
    h.Init();
    // Forgets the prompts of the cases above, so the empty list at the end speaks for this press
    // alone.
    ui.dialogs.clear();
    h.Press(361);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Link Failed.");
    EXPECT_TRUE(ui.dialogs.empty());
}

// Records what goes out on the line; nothing comes back.
class CapturePort : public SerialPort {
public:
    // Keeps a pointer to the caller's vector without owning it, so the vector must outlive the
    // port.
    explicit CapturePort(std::vector<uint8_t>* out) : m_out(out) {}
    int Open(int, int) override { return m_open = true, 1; }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void Purge() override {}
    size_t BytesQueued() override { return 0; }
    int ReadByte() override { return -1; }
    // Returns 1 for success, not the number of bytes taken.
    int Write(const uint8_t* data, size_t n) override {
        m_out->insert(m_out->end(), data, data + n);
        return 1;
    }
    int SetBaud(int) override { return 1; }

private:
    std::vector<uint8_t>* m_out;
    bool m_open = false;
};

TEST(CellChannels, EightChannelFrameAndSelections) {
    VirtualClock clock{5000};
    SetClock(&clock);
    ResetLinkGlobals();
    std::vector<uint8_t> bytes;
    // The factory must be in place before ReplaceLinkPort asks it for a port. It holds `bytes` by
    // reference.
    SetSerialPortFactory([&bytes] { return std::make_unique<CapturePort>(&bytes); });
    SerialPort* port = ReplaceLinkPort();
    ASSERT_TRUE(port && port->Open(1, 115200));
    ScriptedUi ui;
    CCell32 d;
    // Channels count from 0, so 2 is the box labelled CH3 with id 1352. Code32 turns -5 V into 1,
    // which appears in the expected bytes as 1, 0.
    d.m_iChannel = 2, d.m_fPotential = -5, d.m_iCellOnTime = 4;
    HeadlessDialogHost h(d);
    h.Init();
    ui.QueueDialog("Cell On Prompt", [](HeadlessDialogHost& p) { p.Press(IDCANCEL); });
    h.Press(352);
    // 43, 7 with -5 V (code 1), 1 with word 0, 5, and 3 after the prompt; no handshake byte.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{43, 2, 0, 7, 2, 1, 1, 0, 1, 2, 1, 0, 0, 5, 2, 0, 3, 2, 0}));
    EXPECT_TRUE(ui.boxes.empty());

    EXPECT_EQ(d.IsDlgButtonChecked(1352), 1);  // the own channel is selected on opening
    h.SetCheck(1352, 0);                       // and stays so
    EXPECT_EQ(d.IsDlgButtonChecked(1352), 1);
    h.SetCheck(1358, 1);  // All
    for (int k = 0; k < 8; ++k) EXPECT_EQ(d.m_abApplyToChannel[k], 1);
    h.SetCheck(1355, 0);  // clearing one clears All
    EXPECT_EQ(d.m_bApplyToAll, 0);
    EXPECT_EQ(d.IsDlgButtonChecked(1358), 0);
    // With this box ticked again the count is back to eight, and All returns without being
    // clicked.
    h.SetCheck(1355, 1);
    EXPECT_EQ(d.m_bApplyToAll, 1);
    h.SetCheck(1358, 0);  // All off keeps only the own channel
    for (int k = 0; k < 8; ++k) EXPECT_EQ(d.m_abApplyToChannel[k], k == 2 ? 1 : 0);

    // Undoes the global setup while the locals still exist: the port and the factory refer to
    // `bytes`, and the clock in force is the local `clock`.
    CloseLinkPort();
    ResetLinkGlobals();
    SetSerialPortFactory({});
    SetClock(nullptr);
}

}  // namespace
