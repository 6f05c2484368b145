// The positioner panels' shared parts against the software instrument: the framed sender,
// the calibration store exchange and its read-back, and the reply-code tables.
#include <gtest/gtest.h>

#include <memory>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/CalibrationStore.h"
#include "positioners/PanelLink.h"
#include "positioners/PanelSlider.h"
#include "positioners/PositionerErrors.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

// After is a plain function of its three arguments, so this needs neither an instrument nor a
// dialog.
TEST(PanelSlider, NotificationsMoveTheSliderWithinItsRange) {
    using namespace panel_slider;
    // The thumb value counts only for kThumbPosition; the last row passes 3000 with kEndScroll to
    // show that it is ignored.
    struct Case {
        int pos, code, thumb, expect;
    };
    // clang-format off
    const Case cases[] = {
        {10000, kLineLeft,      0,     9750},   // a line step is 250, a hundredth of 25000
        {10000, kLineRight,     0,     10250},
        {100,   kLineLeft,      0,     0},      // the ends hold
        {24900, kLineRight,     0,     25000},
        {10000, kThumbPosition, 3000,  3000},   // the thumb, not the old position
        {10000, kThumbPosition, -5,    0},
        {10000, kThumbPosition, 30000, 25000},
        {10000, kEndScroll,     3000,  10000},  // the end of a scroll moves nothing
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(After(c.pos, c.code, c.thumb), c.expect) << c.pos << " " << c.code;
}

// Gives each test a fresh software instrument with an open link, and a scripted UI that records
// boxes and beeps instead of showing them.
class PanelBench : public InstrumentBench {
protected:
    void SetUp() override {
        InstrumentBench::SetUp();
        inst = std::make_shared<emu::Instrument>();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // link.
        ASSERT_TRUE(OpenLinkOn(inst));
    }
    ScriptedUi ui;
};

// The two calls report success differently: storing returns 0, reading returns 1 for a record
// found and 0 for an empty one.
TEST_F(PanelBench, StoredRecordReadsBackAndAnEmptyOneSaysSo) {
    PanelLink link;
    CalibrationStoreRequest req;
    // Address and byte count, the same 244 and 8 that the read below passes.
    req.words = {244, 8};
    req.data = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(StoreCalibrationRecord(link, req), 0);
    EXPECT_TRUE(ui.boxes.empty());
    std::vector<uint8_t> back;
    EXPECT_EQ(ReadCalibrationRecord(link, 244, 8, back), 1);
    EXPECT_EQ(back, req.data);
    // Eight bytes of 0xFF, at 300 to 307, are what the reader takes for an empty record.
    for (int k = 0; k < 8; ++k) inst->Memory()[size_t(300 + k)] = 0xFF;
    back.clear();
    EXPECT_EQ(ReadCalibrationRecord(link, 300, 8, back), 0);
    EXPECT_TRUE(back.empty());
}

// With verify set, the store reads the record back from req.address, which therefore repeats the
// first of the words.
TEST_F(PanelBench, AVerifiedStoreComparesTheRecordItReadsBack) {
    PanelLink link;
    CalibrationStoreRequest req;
    req.words = {244, 8};
    req.data = {1, 2, 3, 4, 5, 6, 7, 8};
    req.verify = true;
    req.address = 244;
    EXPECT_EQ(StoreCalibrationRecord(link, req), 0);
    EXPECT_TRUE(ui.boxes.empty());
    // An instrument whose memory keeps something else: the store did not complete.
    inst->RegisterHandler(112, [](emu::Instrument& i, const emu::Instrument::Frame& f) {
        // Answers a read with as many zeros as its second word asks for, here 8. The length is
        // right and only the content differs, so the comparison itself must fail.
        i.Reply(std::vector<uint8_t>(f.words.size() > 1 ? f.words[1] : 0, 0));
    });
    // Zeros against 1 to 8 give 6, the number after the five exchange steps tested below.
    EXPECT_EQ(StoreCalibrationRecord(link, req), 6);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Error 6."});
}

// The return value is the number of the step that failed, and the box carries the same number.
TEST_F(PanelBench, AFailedStepShowsItsOneBoxAndSendsNoData) {
    const struct {
        const char* fault;
        int step;
    } kCases[] = {{"wrong-echo=1", 1}, {"wrong-echo=2", 2}, {"wrong-echo=3", 3},
                  {"wrong-echo=4", 4}, {"no-ready", 5}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fault);
        ui.boxes.clear();
        inst->ClearFaults();
        // Apply must accept the fault, or the case would run against a healthy instrument.
        ASSERT_EQ(inst->Faults().Apply(c.fault), 1);
        // 0xEE differs from the data 7, 8, 9, so a byte written in spite of the failure would
        // show.
        for (int k = 0; k < 3; ++k) inst->Memory()[size_t(400 + k)] = 0xEE;
        PanelLink link;
        CalibrationStoreRequest req;
        req.words = {400, 3};
        req.data = {7, 8, 9};
        EXPECT_EQ(StoreCalibrationRecord(link, req), c.step);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Error " + std::to_string(c.step) + ".");
        EXPECT_EQ(ui.boxes[0].caption, "Information");
        EXPECT_TRUE(ui.beeps.empty());
        EXPECT_EQ(inst->Memory()[400], 0xEE);
        // Let the instrument give up on the abandoned exchange before the next case.
        Sleep(20000);
        // The fault has to go before the handshake, or it could disturb that too. A new link is
        // used, and its result is not checked.
        inst->ClearFaults();
        PanelLink drain;
        drain.Handshake();
    }
}

// A failed handshake returns -1, apart from the step numbers 1 to 6, because no step was begun.
TEST_F(PanelBench, SilentLinkSendsNothingAndShowsNoStoreBox) {
    inst->Faults().silent = true;
    PanelLink link;
    CalibrationStoreRequest req;
    req.words = {16, 8};
    req.data.assign(8, 0);
    EXPECT_EQ(StoreCalibrationRecord(link, req), -1);
    EXPECT_EQ(link.m_bLinkOk, 0);
    EXPECT_TRUE(ui.boxes.empty());
}

// Both refusals come from the table alone; the read afterwards shows that the same link still
// works.
TEST_F(PanelBench, CommandTableGuardsTheFrame) {
    static constexpr PanelCommandRow kTable[] = {{109, 1}, {112, 2}};
    PanelLink link(kTable);
    EXPECT_FALSE(link.Send(109, {1, 2}));  // wrong count: nothing goes out
    // 77 has no row at all, so it is refused whatever its word count.
    EXPECT_FALSE(link.Send(77, {}));
    EXPECT_EQ(link.m_bLinkOk, 0);  // no handshake was made for either
    std::vector<uint8_t> out;
    // The read uses command 112 with two words, which matches its row and leads to the first
    // handshake of this link.
    EXPECT_EQ(ReadCalibrationRecord(link, 0, 4, out), 1);
    EXPECT_EQ(link.m_bLinkOk, 1);
}

// The rows cover texts a panel has itself, texts it takes from a shared table, and codes with no
// text.
TEST(PositionerErrors, TablesAndTheirGaps) {
    using K = PositionerPanelKind;
    // Code 22 is an ADC fault on one panel and a moving motor on another, so a code means nothing
    // without its panel.
    const struct {
        K panel;
        int code;
        const char* text;
    } kCases[] = {
        {K::Probe262C, 22, "X ADS1256 does not work properly."},
        {K::Probe26C, 22, "Motor is moving. Please stop the motor before execute new action."},
        {K::Probe26C, 25, ""},
        {K::Probe26B, 2, "Not a valid Command."},
        {K::Probe262C, 6, ""},
        {K::Mptest26B, 13, "Piezo can not be controlled Properly. Please check if high power supply is turned on and the sensor plug is connected."},
        {K::Mptest26B, 14, ""},
        {K::Probe262C, 4, "Stepper motor does not respond.\nPlease check if the stepper motor is powered and connected properly.\nIf so, you may need to reset the motor. "},
        {K::Stepper, 12, ""},
        {K::Stepper, 15, ""},
        {K::Stepper2, 15, "Improper adjusting factor."},
        {K::Probe, 5, "There is an error in calibration.\nforward limit hit."},
        {K::Zaber, 3, "Change maximum extention limit is not allowed."},
        {K::CloseLp, 2, "Closed loop controller does not exist."},
        {K::CloseLp, 0, ""},
        {K::CloseLp, -1, ""},
    };
    // Contents are compared, not pointers, and a gap must give an empty string rather than null.
    for (const auto& c : kCases)
        EXPECT_STREQ(ErrorTextIn(PositionerErrorTable(c.panel), c.code), c.text)
            << int(c.panel) << " " << c.code;
}

// Code 6 has no text for this panel, yet it still beeps and opens a box, with empty text.
TEST(PositionerErrors, EveryCodeBeepsAndShowsAnErrorBox) {
    ScriptedUi ui;
    ShowPositionerError(PositionerPanelKind::Probe26B, 6);
    ShowPositionerError(PositionerPanelKind::Probe26B, 1);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.beeps.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "");
    EXPECT_EQ(ui.boxes[0].caption, "Error");
    EXPECT_EQ(ui.boxes[1].text, "Link failed.");
}

}  // namespace
