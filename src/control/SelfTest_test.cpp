/*
 * Checks the self test in two layers. The first fills a CSelftest by hand and compares the text
 * WriteReport makes, with no instrument involved, so limits and layouts can be pinned to exact
 * values. The second runs CTest23F::RunSelfTest against the software instrument, where Run queues
 * an answer for the report dialog and hands back the text it showed. Those tests then compare the
 * frames the instrument logged, the boxes and beeps the user would meet, and the calibration
 * globals the run shares with the rest of the program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CellSignals.h"
#include "DcStreams.h"
#include "control/CalibrationBlock.h"
#include "control/SelfTestProgress.h"
#include "control/Selftest.h"
#include "control/Test23F.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/control/ServiceBench.h"

namespace {

// Ends each line in CR LF, the last one included, exactly as CSelftest::AppendLine does, so whole
// reports can be compared with ==.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// ---- the report writer ----

// A report whose values all pass.
void Passing(CSelftest& r)
{
    // The report divides this by 100, so 312 is printed as 3.12.
    r.m_fRomVersion = 312;
    r.m_iRomYear = 2012, r.m_iRomMonth = 3, r.m_iRomDay = 15;
    // A ratio of 1 is an error of 0 %. The fields start at 0, which would read as -100 % and fail,
    // so a passing report has to set them all.
    for (float& s : r.m_fSens) s = 1;
    for (int k = 0; k < 3; ++k) r.m_fGain[k] = r.m_fEGain[k] = 1;
}

TEST(SelftestReport, BriefLayoutListsOnlyFailures)
{
    CSelftest r;
    Passing(r);
    r.WriteReport();
    EXPECT_EQ(r.m_strReport,
              Lines({"Digital circuitry test results:", "    ROM version: 3.12", "    ROM revision date: 15-Mar-2012", "",
                     "Potential offset test OK.", "", "Channel 1 offset test OK.", "", "Sensitivity test OK.", "",
                     "Gain stages test OK.", "", "Potential gain stages test OK.", "", "Analog circuitry test OK."}));
    EXPECT_TRUE(r.m_bAnalogOk);

    CSelftest bad;
    Passing(bad);
    // Month 13 has no name, so the date line drops the month and its dash together: "15-2012".
    bad.m_iRomMonth = 13;
    bad.m_fEOffset = -0.0123f;
    bad.m_fOffset[1] = 0.01f;   // the limit itself passes here
    bad.m_fSens[3] = 1.05f;     // 1e-4 A/V: limit 2 %
    // (1.0999 - 1) * 100 is 9.99 %, just under the 10 % allowed here, so this range must stay out
    // of the report even though its error is larger than the 5 % that fails at 1e-4 A/V.
    bad.m_fSens[0] = 1.0999f;   // 1e-1 A/V: limit 10 %
    // -4.00 % is beyond the 3 % gain limit: the magnitude is judged, while the sign is kept in the
    // text.
    bad.m_fEGain[2] = 0.96f;
    bad.WriteReport();
    EXPECT_EQ(bad.m_strReport,
              Lines({"Digital circuitry test results:", "    ROM version: 3.12", "    ROM revision date: 15-2012", "",
                     "E offset (V) = -0.0123", "", "Channel 1 offset test OK.", "",
                     "Sensitivity (1e-4A/V) error = 5.00%", "", "Gain stages test OK.", "",
                     "3rd potential gain stage error = -4.00%", "", "Analog circuitry test error! See details above."}));
    EXPECT_FALSE(bad.m_bAnalogOk);
}

TEST(SelftestReport, DetailedLayoutListsEveryValueAndFailsAtTheLimit)
{
    CSelftest r;
    Passing(r);
    r.m_bDetailed = 1;
    // The same 0.01 V that passes in the brief layout is out of range here, because the detailed
    // layout asks for strictly less than the limit.
    r.m_fOffset[1] = 0.01f;
    r.m_fOffset[6] = -0.002f;
    // 20 % is over the 10 % limit at 1e-6 A/V. Sensitivity lines carry no "Out of range!" mark, so
    // this value shows as a number and in the final verdict.
    r.m_fSens[5] = 1.2f;
    // 1 % is inside the 3 % limit, so the mark is empty and the line ends in the four spaces that
    // precede it.
    r.m_fGain[1] = 1.01f;
    r.WriteReport();
    EXPECT_EQ(r.m_strReport,
              Lines({"Digital circuitry test results:", "    ROM version: 3.12", "    ROM revision date: 15-Mar-2012", "",
                     "    E1 offset (V) = 0.0000    ", "", "Channel 1 Offset:",
                     "    i1 offset (1e-1A/V) = 0.0100    Out of range!", "    i1 offset (1e-2A/V) = 0.0000    ",
                     "    i1 offset (1e-3A/V) = 0.0000    ", "    i1 offset (1e-4A/V) = 0.0000    ",
                     "    i1 offset (1e-5A/V) = 0.0000    ", "    i1 offset (1e-6A/V) = -0.0020    ", "",
                     "Channel 1 Sensitivity Scale:", "Sensitivity (1e-1A/V) error = 0.00%",
                     "Sensitivity (1e-2A/V) error = 0.00%", "Sensitivity (1e-3A/V) error = 0.00%",
                     "Sensitivity (1e-4A/V) error = 0.00%", "Sensitivity (1e-5A/V) error = 0.00%",
                     "Sensitivity (1e-6A/V) error = 20.00%", "", "Current 1 Gain:",
                     "    1st gain stage error = 0.00%    ", "    2nd gain stage error = 1.00%    ",
                     "    3rd gain stage error = 0.00%    ", "", "Potential Gain:",
                     "    1st E gain stage error = 0.00%    ", "    2nd E gain stage error = 0.00%    ",
                     "    3rd E gain stage error = 0.00%    ", "", "Analog circuitry test error! See details above."}));
}

TEST(SelftestReport, OptionsAddTheirLinesAndTheSecondChannelCountsFromTenthAmps)
{
    CSelftest r;
    Passing(r);
    r.m_bHasChannel2 = 1;
    r.m_bHasGalvanostat = 1;
    // Index 8 is 6 * 1 + 2: channel 1 takes 1 to 6, channel 2 starts at 7. The printed exponent is
    // the index within the channel plus one, here 3.
    r.m_fOffset[8] = 0.02f;  // channel 2, index 2: 1e-3 A/V
    // The magnitude is halved before it is judged: 1.9 / 2 = 0.95 lies within 0.9 to 1.1. The
    // error verdict expected below therefore comes from the channel 2 offset alone.
    r.m_fGalvReading = -1.9f;
    r.WriteReport();
    EXPECT_NE(r.m_strReport.find("Channel 1 offset test OK.\r\n\r\ni2 offset (1e-3A/V) = 0.0200\r\n\r\n"),
              std::string::npos)
        << r.m_strReport;
    EXPECT_NE(r.m_strReport.find("Galvanostat test OK.\r\n\r\nAnalog circuitry test error!"), std::string::npos);
    // 2.3 / 2 = 1.15 is above 1.1.
    r.m_fGalvReading = 2.3f;
    r.m_fOffset[8] = 0;
    // WriteReport clears this flag but does not set it back, so an object that is reported twice
    // needs it raised by hand.
    r.m_bAnalogOk = 1;
    r.WriteReport();
    EXPECT_NE(r.m_strReport.find("Channel 2 offset test OK."), std::string::npos);
    EXPECT_NE(r.m_strReport.find("Galvanostat reading = 2.3000    Out of range!"), std::string::npos);
}

// ---- the self test against the software instrument ----

class SelfTest : public ServiceBench {
protected:
    // Runs the self test and returns the report shown ("" when none was).
    std::string Run(CTest23F& t)
    {
        std::string shown;
        // The answer has to be queued before the run, since the report dialog opens inside
        // RunSelfTest. The text is taken before OK is pressed; if no dialog opens, shown stays
        // empty.
        ui->QueueDialog("Hardware Test Results", [&shown](HeadlessDialogHost& host) {
            shown = host.dialog().GetDlgItemText(CSelftest::kIdReport);
            host.Press(IDOK);
        });
        t.RunSelfTest();
        return shown;
    }
    std::string Run()
    {
        CTest23F t;
        return Run(t);
    }
    const std::string kRomLines = "Digital circuitry test results:\r\n    ROM version: 7.86\r\n"
                                  "    ROM revision date: 8-Nov-2024\r\n\r\n";
};

// The part's E1 code: 0.1 mV steps on range 1, full scale / 32768 on ranges 2 and 3.
std::string E1(float volts, double step = 0.0001)
{
    // Code 32768 is 0 V, so E1(2) is 2 / 0.0001 + 32768 = 52768. The tiny term added before
    // truncation keeps a quotient that lands a hair under a whole number from losing a step.
    return "3:" + std::to_string(int(std::trunc(double(volts) / step + 32768 + 0.00001)));
}

// The test takes seconds on the instrument: a window says which stage it is at from its first
// command, and goes before the report is shown.
TEST_F(SelfTest, AWindowShowsTheStagesWhileTheTestMeasures)
{
    ui->events.clear();
    ASSERT_FALSE(Run().empty());
    std::vector<std::string> windows;
    // "modeless:" is searched anywhere in the event, so it also catches "closemodeless:"; a dialog
    // event has to start with its word. One opening is expected in spite of the many stages,
    // because Stage shows the window once.
    for (const std::string& e : ui->events)
        if (e.find("modeless:") != std::string::npos || e.rfind("dialog:", 0) == 0) windows.push_back(e);
    EXPECT_EQ(windows, (std::vector<std::string>{"modeless:Hardware Test", "closemodeless:Hardware Test",
                                                 "dialog:Hardware Test Results"}));
}

TEST_F(SelfTest, CalibratedInstrumentPassesWithTheBriefReportAndOneBeep)
{
    const std::string report = Run();
    EXPECT_EQ(report, kRomLines + Lines({"Potential offset test OK.", "", "Channel 1 offset test OK.", "",
                                         "Sensitivity test OK.", "", "Gain stages test OK.", "",
                                         "Potential gain stages test OK.", "", "Analog circuitry test OK."}));
    EXPECT_EQ(ui->beeps.size(), 1u);
    EXPECT_TRUE(ui->boxes.empty());

    // The commands, written from the test's steps: range, calibration load, converters,
    // DACs to zero, options; rest state; identity; offsets; sensitivities; gain stages;
    // clean-up.
    const emu::TrueConstants& t = inst->Settings().truth;
    // Volts per code on ranges 2 and 3. They come from the instrument's own true DAC scales, so
    // the expected codes follow its settings instead of being fixed numbers.
    const double step2 = float(t.dacScale[0]) * 0.65535f / 32768, step3 = float(t.dacScale[1]) * 0.1f / 32768;
    std::vector<std::string> want = {
        "74:1", "112:84,4", "112:0,2", "112:0,76", "9:1,1",
        "3:32768", "4:32768", "5:32768,0", "11:32768", "57:0", "63:",
        "6:0,0,2", "126:0,2", "3:32768", "4:32768", "0:0", "8:0,0,0", "123:0,0,0", "121:0", "122:0,0,0", "1:",
        "62:",
        "93:1", "92:1"};
    // Six channel 1 offsets: select the range with command 0, then read with 7:1,50000.
    for (int k = 1; k <= 6; ++k) {
        want.push_back("0:" + std::to_string(k));
        want.push_back("7:1,50000");
    }
    for (const char* s : {"0:1", "93:0", "92:0", "7:2,50000", "6:2,0,2"}) want.push_back(s);
    // Two levels, each followed by a read of its own.
    auto pair = [&](const std::string& a, const std::string& b) {
        for (const std::string& s : {a, std::string("7:1,50000"), b, std::string("7:1,50000")}) want.push_back(s);
    };
    // Sensitivities run from 1e-6 A/V down to 1e-1. The span between the two levels grows with the
    // range: 8 mV, 80 mV, 0.8 V, 2 V, then 3 V twice. The 74 command changes the DAC range as the
    // span needs it, 3, 2, then 1.
    want.push_back("0:6"), want.push_back("74:3");
    pair(E1(-0.0081f, step3), E1(-0.0001f, step3));
    want.push_back("0:5"), want.push_back("74:2");
    pair(E1(0.0001f, step2), E1(0.0801f, step2));
    want.push_back("0:4"), want.push_back("74:1");
    pair(E1(0.0001f), E1(0.8001f));
    want.push_back("0:3");
    pair(E1(0), E1(2));
    want.push_back("0:2");
    pair(E1(0), E1(3));
    want.push_back("0:1"), want.push_back("8:0,1,1");
    pair(E1(0), E1(3));
    want.push_back("0:3");
    // One stage at a time is switched on, with the same pattern in commands 8 and 123. The levels
    // are 0.25 V apart for the first two stages and 0.5 V apart for the third.
    for (const char* unit : {"1,0,0", "0,1,0", "0,0,1"}) {
        want.push_back(std::string("8:") + unit);
        want.push_back(std::string("123:") + unit);
        for (const std::string& s : {E1(0.001f), std::string("7:5,50000"),
                                     E1(std::string(unit) == "0,0,1" ? 0.501f : 0.251f), std::string("7:5,50000")})
            want.push_back(s);
    }
    for (const char* s : {"8:0,0,0", "123:0,0,0", "3:32768", "4:32768", "0:1", "8:0,0,0", "10:1"}) want.push_back(s);
    // The whole list is compared, so an added, missing or reordered frame fails the test.
    EXPECT_EQ(FrameTexts(), want);
}

TEST_F(SelfTest, EmulatedCellStandsAsideWhileTheCellIsOff)
{
    // Both objects are held in locals so that they live through the run.
    auto signals = emu::AttachCellSignals(*inst, fe);
    auto cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    EXPECT_NE(Run().find("Analog circuitry test OK."), std::string::npos);
}

TEST_F(SelfTest, FaultsShowInTheReportOrStopTheTest)
{
    // The 1e-4 A/V range reads 5 % high.
    inst->Settings().truth.range[3] = 1.05;
    // Index 3 is the 1e-4 A/V range, where 5 % exceeds the 2 % limit.
    const std::string report = Run();
    EXPECT_NE(report.find("Sensitivity (1e-4A/V) error = 5.00%\r\n\r\nGain stages test OK."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Analog circuitry test error! See details above.\r\n"), std::string::npos);
    // A failing report beeps twice, a passing one once.
    ASSERT_EQ(ui->beeps.size(), 2u);

    // An amplifier booster attached: its message and nothing measured.
    Start(emu::Config());
    inst->Settings().optionByte = 3;
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Turn off and disconnect Amp Booster before hardware test."});
    // Command 7 is the read, so its absence shows that nothing was measured.
    for (const emu::LogEntry& e : inst->Log().Frames()) EXPECT_NE(e.command, 7);
    EXPECT_TRUE(ui->dialogs.empty());

    // A line that goes silent midway: one box, no report.
    Start(emu::Config());
    // In the frame list of the calibrated run, 24 frames come before the offsets, 12 belong to the
    // six offsets and 3 follow, which makes 39; the fortieth is 7:2,50000.
    inst->Faults().dropAfterFrames = 39;  // lost just before the potential offset is read
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Link failed."});
}

TEST_F(SelfTest, FirstSensitivityPairOutOfRangeIsMeasuredAgainSmaller)
{
    inst->Settings().truth.range[5] = 1.2;  // -0.0081 V reads 9.72 V at 1e-6 A/V
    CTest23F t;
    t.m_bDetailedReport = 1;
    const std::string report = Run(t);
    EXPECT_NE(report.find("Sensitivity (1e-6A/V) error = 20.0"), std::string::npos) << report;
    const emu::TrueConstants& truth = inst->Settings().truth;
    const double step3 = float(truth.dacScale[1]) * 0.1f / 32768;
    const std::vector<std::string> frames = FrameTexts();
    std::vector<std::string> e1;
    // Collects the E1 writes made between the switch to DAC range 3 and the selection of the next
    // sensitivity, 0:5. That stretch holds the 1e-6 A/V measurement and its repetition.
    for (size_t k = 0; k < frames.size(); ++k)
        if (frames[k] == "74:3")
            for (size_t j = k + 1; j < frames.size() && frames[j] != "0:5"; ++j)
                if (frames[j].rfind("3:", 0) == 0) e1.push_back(frames[j]);
    // The second pair keeps the 8 mV span but centres it on zero, so the largest level falls from
    // 8.1 mV to 4 mV; at a ratio of 1.2 the reading falls from 9.72 V to 4.8 V.
    EXPECT_EQ(e1, (std::vector<std::string>{E1(-0.0081f, step3), E1(-0.0001f, step3), E1(-0.004f, step3),
                                            E1(0.004f, step3)}));
}

TEST_F(SelfTest, OptionalCircuitsAreMeasuredWhenPresent)
{
    emu::Config cfg;
    cfg.galvanostat = cfg.secondChannel = true;
    Start(cfg);
    CTest23F t;
    // The instrument having the circuits is not enough here: the test object's own two flags are
    // set as well.
    t.m_iGalvanostat = t.m_iSecondChannel = 1;
    const std::string report = Run(t);
    EXPECT_NE(report.find("Channel 2 offset test OK.\r\n\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Galvanostat test OK.\r\n\r\nAnalog circuitry test OK."), std::string::npos);
    std::vector<std::string> frames = FrameTexts();
    // One channel 2 read for each of the six ranges. Neither 7:3 nor 41: occurs in the plain
    // instrument's frame list, so both mark the optional measurements.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "7:3,50000"), 6);
    EXPECT_NE(std::find(frames.begin(), frames.end(), "41:"), frames.end());
}

TEST_F(SelfTest, QuietModeShowsNothingWhileEveryValuePasses)
{
    CTest23F t;
    t.m_bQuietPass = 1;
    // Called directly and not through Run, which would queue an answer for a report that must not
    // open.
    t.RunSelfTest();
    EXPECT_TRUE(ui->dialogs.empty());
    EXPECT_EQ(t.m_bQuietPass, 1);

    inst->Settings().truth.range[3] = 1.05;
    EXPECT_NE(Run(t), "");
    // A failing value shows the report and also ends quiet mode, so the flag does not survive the
    // run.
    EXPECT_EQ(t.m_bQuietPass, 0);
}

TEST_F(SelfTest, KeepsTheLoadedMultiSineTable)
{
    // A stored table that is not the neutral one: gain word 1 at 1.005, phase word 1 at 0.03 degrees.
    std::vector<uint8_t>& m = inst->Memory();
    // Words are stored low byte first: 30150 is 198 + 117 * 256, and 30150 / 30000 is the gain
    // 1.005.
    m[30] = 30150 & 0xFF, m[31] = 30150 >> 8;
    // 32768 stands for zero phase and a count for 0.001 degrees, so 30 counts more are 0.03
    // degrees.
    m[54] = (32768 + 30) & 0xFF, m[55] = (32768 + 30) >> 8;
    CTest23F loader;
    loader.LoadCalibration();
    float gain[12], phase[12];
    std::copy(g_fFtGain, g_fFtGain + 12, gain);
    std::copy(g_fFtPhase, g_fFtPhase + 12, phase);
    // Without these two checks a table that had loaded as neutral would let the comparison below
    // pass even if the self test had reset it.
    ASSERT_NE(gain[1], 1.0f);
    ASSERT_NE(phase[1], 0.0f);
    Run();
    for (int k = 0; k < 12; ++k) {
        // Exact equality is meant: the values must come back unchanged, not merely close.
        EXPECT_EQ(g_fFtGain[k], gain[k]);
        EXPECT_EQ(g_fFtPhase[k], phase[k]);
    }
}

}  // namespace

