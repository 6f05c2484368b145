// Data lines and side sections of the techniques this build does not offer, from records
// whose values have closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "export/ListData.h"
#include "export/ListFixtures.h"
#include "platform/ScriptedUi.h"

using namespace ListFixtures;

namespace {

std::vector<std::string> ScreenLines(CListData& l) {
    const std::string text = l.BuildScreenListing();
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// Four points: X = 0.5 i, the four Y blocks 1e-6 (i + 1), 1, 1 and 2.
std::unique_ptr<CListData> FourBlocks(int id) {
    auto l = Base(id, 4);
    l->m_bMemo = l->m_bParams = l->m_bResults = 0;
    l->m_bScreen = 1;
    l->m_pY.assign(16, 0.0f);
    for (int i = 0; i < 4; ++i) {
        l->m_pX[size_t(i)] = 0.5f * float(i);
        l->m_pY[size_t(i)] = 1e-6f * float(i + 1);
        l->m_pY[size_t(4 + i)] = 1.0f;
        l->m_pY[size_t(8 + i)] = 1.0f;
        l->m_pY[size_t(12 + i)] = 2.0f;
    }
    return l;
}

}  // namespace

TEST(ListOther, CaptionAndFirstDataLinePerLayout) {
    ScriptedUi ui;
    const struct {
        const char* name;
        int id;
        std::function<void(CListData&)> edit;
        const char* caption;
        const char* line;  // point 1
    } cases[] = {
        {"pulse", 2, [](CListData&) {}, "Potential/V,  Current/A", "0.500,  2.000e-6"},
        {"pulse, second WE", 7, [](CListData& l) { l.m_bSecondWE = 1; }, "Potential/V,  i1/A,  i2/A", "0.500,  2.000e-6,  1.000e+0"},
        {"differential", 8, [](CListData&) {}, "Potential/V,  Diff(i/A),  For(i/A),  Rev(i/A)", "0.500,  2.000e-6,  1.000e+0,  1.000e+0"},
        {"differential, second WE", 8, [](CListData& l) { l.m_bSecondWE = 1; }, "Potential/V,  i1/A,  i2/A", "0.500,  2.000e-6,  2.000e+0"},
        // In-phase A = 1 and out-of-phase B = 1: phase 45 degrees, |i| = sqrt 2.
        {"AC in phase at 45 deg", 9, [](CListData& l) { l.m_iHarmonic = 1, l.m_fPhase = 45; }, "Potential/V,  Total(i/A),  In-phase(i/A),  Out-of-phase(i/A),  45.0_deg(i/A)", "0.500,  2.000e-6,  1.000e+0,  1.000e+0,  1.414e+0"},
        {"AC phase", 10, [](CListData& l) { l.m_iHarmonic = 2; }, "Potential/V,  Total(i/A),  In-phase(i/A),  Out-of-phase(i/A),  Phase(deg)", "0.500,  2.000e-6,  1.000e+0,  1.000e+0,  -4.500e+1"},
        // 2 / (0.05 x 2/pi x 2 pi x 100) = 0.2 / 2 ... = 0.1; 0.05 x 2/pi / 2 = 0.01592.
        {"AC capacitance", 9, [](CListData& l) { l.m_iHarmonic = 3; }, "Potential/V,  Total(i/A),  In-phase(i/A),  Out-of-phase(i/A),  Capacitance(F)", "0.500,  2.000e-6,  1.000e+0,  1.000e+0,  1.000e-1"},
        {"AC resistance with QCM", 9, [](CListData& l) { l.m_iHarmonic = 4, l.m_bQcmFreq = 1; }, "Potential/V,  Total(i/A),  In-phase(i/A),  Out-of-phase(i/A),  QCM/Hz,  Resistance(Ohm)", "0.500,  2.000e-6,  1.000e+0,  1.000e+0,  2.000e+0,  1.592e-2"},
        // Charge over points 0 and 1 at 1 ms: 3e-6 x 1e-3.
        {"chronocoulometry charge", 11, [](CListData& l) { l.m_bCharge = 1; }, "Time/sec,  Current/A,  Charge/C", "5.000e-1,  2.000e-6,  3.000e-9"},
        {"current step with QCM", 32, [](CListData& l) { l.m_bQcmFreq = 1; }, "Time/sec,  Potential/V,  Charge/C,  Frequency/Hz", "5.000e-1,  2.000e-6,  3.000e-9,  1.000e+0"},
        {"three currents", 18, [](CListData& l) { l.m_bThreeCurrent = 1; }, "Time/s,  Diff(i/A),  For(i/A),  Rev(i/A)", "0.500,  -1.000e+0,  2.000e-6,  1.000e+0"},
        {"four currents", 20, [](CListData& l) { l.m_bFourCurrent = 1; }, "Time/s,  i1/A,  i2/A,  i3/A,  i4/A", "0.500,  2.000e-6,  1.000e+0,  1.000e+0,  2.000e+0"},
        {"step potential", 19, [](CListData& l) { l.m_fIncrE = 0.01f; }, "Potential/V,  Current/A", "5.000e-1,  2.000e-6"},
        {"probe impedance", 25, [](CListData& l) { l.m_iProbeMode = 3; }, "time/s,  Z'/ohm,  Z\"/ohm,  Z/ohm,  Phase/deg", "5.000e-1,  2.000e-6,  1.000e+0,  1.000e+0,  90.0"},
        {"probe height", 25, [](CListData& l) { l.m_iProbeMode = 2; }, "Distance/um,  Height/um", "0.500,  2.000e-6"},
        {"QCM alone", 30, [](CListData& l) { l.m_bQcmFreq = 1; }, "Time/sec,  dF/Hz", "0.500,  0.00"},
        // Channels 1 and 3 enabled; a separator closes the line.
        {"multichannel", 31, [](CListData& l) { l.m_fSweepRate[1] = 1, l.m_fSweepRate[5] = 1; }, "Time/sec,  i1/A,  i3/A", "0.500,  2.000e-6,  1.000e+0,  "},
        {"open circuit both", 37, [](CListData& l) { l.m_iOcMode = 2; }, "Time/sec,  Current/A,  Voltage/V", "5.000e-1,  2.000e-6,  1.000e+0"},
        {"distance", 40, [](CListData&) {}, "Time/s,  Distance/um,  Voltage/V", "0.500,  0.0,  1.000000,  "},
        {"current and potential", 46, [](CListData&) {}, "Time/sec,  Current/A,  Potential/V", "0.500,  2.000e-6,  1.0000,  "},
        // One sine of 10 points at 100 Hz: 1 ms per line.
        {"FT voltammetry time", 41, [](CListData& l) { l.m_bTime = 1, l.m_fRunTime = 10; }, "Potential/V,  Current/A,  Time/s", "0.500,  2.000e-6,  2.000e-3"},
        {"default", 36, [](CListData&) {}, "Time/sec,  Potential/V", "0.500,  2.000e-6"},
    };
    for (const auto& c : cases) {
        auto l = FourBlocks(c.id);
        c.edit(*l);
        EXPECT_EQ(l->CaptionLine(), c.caption) << c.name;
        const auto lines = ScreenLines(*l);
        ASSERT_GE(lines.size(), 2u) << c.name;
        if (c.id != 41) {  // 41 adds its harmonic sections
            EXPECT_EQ(lines.size(), 4u) << c.name;
        }
        EXPECT_EQ(lines[1], c.line) << c.name;
    }
}

TEST(ListOther, StepPairsAndPointPairs) {
    ScriptedUi ui;
    // Steps of 3 and 2 points (dt 0.5 s), repeated: pairs end at points 4, 9, 14, ...
    auto make = [](float first, int interval, int removed) {
        auto l = FourBlocks(29);
        l->m_nPoints = 12;
        l->m_pX.resize(12), l->m_pY.assign(12, 0.0f);
        for (int i = 0; i < 12; ++i) l->m_pX[size_t(i)] = 0.5f * float(i), l->m_pY[size_t(i)] = float(i);
        for (float& t : l->m_fStepT) t = 0;
        l->m_fStepT[0] = first, l->m_fStepT[1] = 1.0f;
        l->m_iTextInt = interval;
        l->m_bProc[11] = removed;
        return l;
    };
    EXPECT_EQ(make(1.5f, 1234, 0)->CaptionLine(), "Time/sec,  Current 1/A,  Curren 2/A");
    EXPECT_EQ(ScreenLines(*make(1.5f, 1234, 0)), (std::vector<std::string>{"2.000e+0,  2.000e+0,  4.000e+0",
                                                                         "4.500e+0,  7.000e+0,  9.000e+0"}));
    // No step longer than one point: nothing, and no endless walk.
    EXPECT_TRUE(ScreenLines(*make(0.5f, 1234, 0)).empty());
    // After point removal: one line per pair of points.
    const auto pairs = ScreenLines(*make(1.5f, 1, 1));
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[5], "5.500e+0,  1.000e+1,  1.100e+1");
}

TEST(ListOther, SubstrateThenProbe) {
    ScriptedUi ui;
    auto l = FourBlocks(39);
    l->m_nPoints = 2, l->m_nHoldPoints = 2, l->m_bMemo = 1;
    l->m_pX.resize(4), l->m_pY.resize(4);
    const auto lines = ScreenLines(*l);
    const std::vector<std::string> tail{"Potential/V,  i/A", "", "Substrate:", "0.000,  1.000e-6",
                                        "0.500,  2.000e-6", "Probe:", "Potential/V,  i/A",
                                        "1.000,  3.000e-6", "1.500,  4.000e-6"};
    ASSERT_GE(lines.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - long(tail.size()), lines.end()), tail);
}

// Caption and rows have the same fields for every technique and every set of channel and
// column flags (a closing separator adds no field).
TEST(ListOther, CaptionAndRowsAgreeForEveryFlagSet) {
    ScriptedUi ui;
    for (int id = 2; id <= 46; ++id) {
        if (id == 23 || id == 34) continue;  // image listings
        if (id == 27) continue;              // its caption names the sweep and the step forms
        for (int bits = 0; bits < (1 << 9); ++bits) {
            auto l = FourBlocks(id);
            l->m_bCharge = bits & 1, l->m_bTime = bits >> 1 & 1, l->m_bSecondWE = bits >> 2 & 1;
            l->m_bExtVoltage = bits >> 3 & 1, l->m_bQcmFreq = bits >> 4 & 1, l->m_bQcmRes = bits >> 5 & 1;
            l->m_b3ColImp = bits >> 6 & 1, l->m_iHarmonic = bits >> 7 & 1 ? 1 : 3;
            l->m_bThreeCurrent = l->m_bFourCurrent = bits >> 8 & 1;
            l->m_iProbeMode = bits >> 8 & 1 ? 3 : 0;
            if (bits & 32) l->m_pWork1.assign(4, 50.0f);
            const std::string caption = l->CaptionLine();
            std::string row = ScreenLines(*l).at(0);
            if (row.size() >= 3 && row.compare(row.size() - 3, 3, ",  ") == 0) row.resize(row.size() - 3);
            auto fields = [](const std::string& s) { return std::count(s.begin(), s.end(), ',') + 1; };
            EXPECT_EQ(fields(row), fields(caption)) << id << " " << bits << " " << caption << " | " << row;
        }
    }
}

namespace {

// A charge-discharge test at 1 s per point, -1 A down to 1 V and 2 A up to 2 V: five
// discharge points from 1.5 V in steps of -0.125 V, the end below 1 V at point 5, four
// charge points from 1.25 V in steps of 0.25 V, the end above 2 V at point 10, one more
// discharge point and the last point, which ends that half-cycle.
std::unique_ptr<CListData> Battery() {
    auto l = Base(43, 13);
    l->m_bMemo = l->m_bParams = l->m_bResults = 0;
    l->m_bScreen = 1, l->m_bBattery = 1;
    l->m_fSampleInterval = 1, l->m_fCurrent1 = 1, l->m_fCurrent2 = 2;
    l->m_fLowE = 1, l->m_fHighE = 2, l->m_fInitPN = 0, l->m_fSegments = 3;
    const float e[13] = {1.5f, 1.375f, 1.25f, 1.125f, 1.0f, 0.875f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 1.875f, 1.75f};
    for (int i = 0; i < 13; ++i) l->m_pX[size_t(i)] = float(i), l->m_pY[size_t(i)] = e[i];
    return l;
}

}  // namespace

TEST(ListBattery, LinesSummariesAndCycles) {
    ScriptedUi ui;
    auto l = Battery();
    EXPECT_EQ(l->CaptionLine(), "Time/sec,  Potential/V,  Step,  Cycle,  Current/A,  ChargeCapacity(Ah),  "
                                "DischargeCapacity(Ah),  ChargeEnergy(Wh),  DischargeEnergy(Wh),  dV/dt(V/s)");
    const auto lines = ScreenLines(*l);
    ASSERT_EQ(lines.size(), 23u);
    // Ah = I t / 3600, Wh = I E t / 3600.
    EXPECT_EQ(lines[0], "1.000,  1.5000,  1,  1,  -1.000e+0,  0.0000e+0,  -2.7778e-4,  0.0000e+0,  -4.1667e-4,  0.0000");
    EXPECT_EQ(lines[5], "6.000,  1.2500,  2,  2,  2.000e+0,  5.5556e-4,  0.0000e+0,  6.9444e-4,  0.0000e+0,  0.1250");
    EXPECT_EQ(lines[9], "10.000,  1.8750,  3,  2,  -1.000e+0,  2.2222e-3,  -2.7778e-4,  3.6111e-3,  -5.2083e-4,  0.2500");
    EXPECT_EQ(lines[12], "Summary:");
    // dV/dt between the half-cycle ends: (0.875 - 1.5) / 5, (2.25 - 0.875) / 4, (1.75 - 2.25) / 1.
    EXPECT_EQ(lines[14], "5.000,  0.8750,  1,  1,  -1.000e+0,  0.0000e+0,  -1.3889e-3,  0.0000e+0,  -1.7361e-3,  -0.1250,  -8.0000");
    EXPECT_EQ(lines[15], "9.000,  2.2500,  2,  2,  2.000e+0,  2.2222e-3,  0.0000e+0,  3.6111e-3,  0.0000e+0,  0.3438,  2.9091");
    EXPECT_EQ(lines[16], "10.000,  1.7500,  3,  2,  -1.000e+0,  2.2222e-3,  -2.7778e-4,  3.6111e-3,  -5.2083e-4,  -0.5000,  -2.0000");
    EXPECT_EQ(lines[20], "Cycle, Charge Capacity (Ah), Discharge Capacity (Ah), Chrg_Q/Dis_Q, Charge Energy (Wh), "
                         "Discharge Energy (Wh), Chrg_Wh/Dis_Wh, Chrg_E(V), Dis_E(V) ");
    // A quotient with a zero input is left empty.
    EXPECT_EQ(lines[21], "1,  0.0000e+0,  -1.3889e-3,  ,  0.0000e+0,  -1.7361e-3,  ,  ,  0.8750");
    EXPECT_EQ(lines[22], "2,  2.2222e-3,  -2.7778e-4,  8.0000,  3.6111e-3,  -5.2083e-4,  6.9333,  2.2500,  1.7500");
}

TEST(ListBattery, HoldCurrents) {
    ScriptedUi ui;
    // Two points held at Low E (2 s at 1 s per point) with 0.5 A and 0.25 A.
    auto make = [](int battery) {
        auto l = Battery();
        l->m_bCpHold = 1, l->m_fHoldTime2 = 2, l->m_nHoldPoints = 2;
        l->m_pY.resize(15);
        l->m_pY[13] = 0.5f, l->m_pY[14] = -0.25f;
        l->m_bBattery = battery;
        l->m_bQcmFreq = 1 - battery, l->m_fSegments = battery ? 3.0f : 1.0f;
        return l;
    };
    auto lines = ScreenLines(*make(1));
    EXPECT_EQ(lines[5], "6.000,  1.0000,  1,  1,  -5.000e-1,  0.0000e+0,  -1.5278e-3,  0.0000e+0,  -1.8750e-3,  0.0000");
    EXPECT_EQ(lines[6], "7.000,  1.0000,  1,  1,  -2.500e-1,  0.0000e+0,  -1.5972e-3,  0.0000e+0,  -1.9444e-3,  0.0000");
    // Without the battery option: the plain lines, then the hold-time section.
    auto l = make(0);
    EXPECT_EQ(l->CaptionLine(), "Time/sec,  Potential/V,  Charge/C,  Frequency/Hz");
    lines = ScreenLines(*make(0));
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[1], "1.000e+0,  1.375e+0,  -2.000e+0,  -2.500e-1");  // -1 A for 2 s
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 13, lines.end()),
              (std::vector<std::string>{"", "Hold Time/sec, Current/A", "0.000,  5.000e-1,  ", "1.000,  -2.500e-1,  "}));
}

TEST(ListProbeImages, GridLinesAndMatrix) {
    ScriptedUi ui;
    // A 2 x 2 grid of 0.5 um: Z' = 3 and Z'' = 4 at the origin, so |Z| = 5 at 53.1 deg.
    auto l = Base(23, 0);
    l->m_bScreen = 1, l->m_bParams = l->m_bResults = 0;
    l->m_iProbeMode = 3, l->m_fIncrDist = 0.5f, l->m_fXDist = -1.0f, l->m_nLines = 2;
    l->m_pImageA.assign(1024, 0.0f), l->m_pImageB.assign(1024, 0.0f);
    l->m_pImageA[0] = 3, l->m_pImageB[0] = 4, l->m_pImageA[1] = 2, l->m_pImageA[512] = 7;
    auto lines = ScreenLines(*l);
    std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"X/um,  Y/um,  Z'/ohm,  Z\"/ohm,  Z/ohm,  Phase/deg", " ",
                                              "0.0000,  0.0000,  3.000e+0,  4.000e+0,  5.000e+0,  53.1",
                                              "0.5000,  0.0000,  2.000e+0,  0.000e+0,  2.000e+0,  0.0",
                                              "0.0000,  0.5000,  7.000e+0,  0.000e+0,  7.000e+0,  0.0",
                                              "0.5000,  0.5000,  0.000e+0,  0.000e+0,  0.000e+0,  0.0"}));
    // The matrix of a file: rows are points along a line, columns the lines; TABs.
    l->m_bScreen = 0, l->m_bExcel3D = 1, l->m_bSecondWE = 1, l->m_iProbeMode = 0;
    l->m_strTextFile = ::testing::TempDir() + "qel-probe-matrix.txt";
    ASSERT_EQ(l->WriteTextFile(), 1);
    std::ifstream in(l->m_strTextFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string want = "\t0.0000\t0.5000\r\n0.0000\t3.000e+0\t7.000e+0\r\n0.5000\t2.000e+0\t0.000e+0\r\n"
                             "\r\nChannel 2:\r\n\r\n\t0.0000\t0.5000\r\n0.0000\t4.000e+0\t0.000e+0\r\n"
                             "0.5000\t0.000e+0\t0.000e+0\r\n";
    ASSERT_GE(text.size(), want.size());
    EXPECT_EQ(text.substr(text.size() - want.size()), want);
}

TEST(ListOther, HarmonicSections) {
    ScriptedUi ui;
    // 64 points, 4 per sine, X = 0.01 i: a DC current of 1 uA under an AC square wave of
    // 0.5 uA (+, +, -, -): its absolute AC value is 0.5 uA, its DC value 1 uA. Sampled four
    // times per period the wave is a pure first harmonic (bins 16 and 48 only), so after the
    // baseline removal the band around bin 16 passes all of it.
    auto l = Base(41, 64);
    l->m_bMemo = l->m_bParams = l->m_bResults = 0, l->m_bScreen = 1;
    l->m_fRunTime = 4, l->m_fTotalPoints = 64;
    for (int i = 0; i < 64; ++i)
        l->m_pX[size_t(i)] = 0.01f * float(i), l->m_pY[size_t(i)] = 1e-6f + (i % 4 < 2 ? 5e-7f : -5e-7f);
    const auto lines = ScreenLines(*l);
    auto section = [&](const std::string& title) {
        auto at = std::find(lines.begin(), lines.end(), title);
        EXPECT_NE(at, lines.end()) << title;
        EXPECT_EQ(*(at - 1), "");
        EXPECT_EQ(*(at + 1), "");
        return at + 2;
    };
    EXPECT_EQ(*section("Absolute ACV data: E/V, i/A"), "0.015,  5.000e-7");
    EXPECT_EQ(*section("DC Voltammetry data: E/V, i/A"), "0.015,  1.000e-6");
    EXPECT_EQ(*section("First harmonic ACV data: E/V, i/A"), "0.015,  5.000e-7");
    // Blocks of 2 equal points from here on, 32 lines per section.
    auto second = section("Second harmonic ACV data: E/V, i/A");
    EXPECT_EQ(*second, "0.005,  0.000e+0");
    EXPECT_EQ(section("Third harmonic ACV data: E/V, i/A") - second, 32 + 4);
}

TEST(ListOther, SweepAndStepSegments) {
    ScriptedUi ui;
    // A sweep (points 0-4, 0.1 V/s), a step to 0.3 V (5-9, 0.5 s per point) and a sweep at
    // 0.05 V/s (10-14), 1 mA throughout: a sweep point adds 1 mV / (0.1 V/s) = 10 ms and
    // 10 uC, a step point 0.5 s and 0.5 mC.
    auto l = FourBlocks(27);
    l->m_nPoints = 15, l->m_bMemo = 1, l->m_bSegSeparator = 1, l->m_bTime = 1, l->m_bCharge = 1;
    l->m_pX.resize(15), l->m_pY.assign(15, 1e-3f);
    for (int i = 0; i < 15; ++i) l->m_pX[size_t(i)] = 0.1f * float(i);
    l->m_iSsfSeg[0] = 5, l->m_iSsfSeg[1] = 10, l->m_iSsfSeg[2] = 15;
    l->m_fSweepRate[0] = 0.1f, l->m_fSweepRate[1] = 0.05f, l->m_fStepE[0] = 0.3f, l->m_fRunTime = 0.5f;
    const auto lines = ScreenLines(*l);
    auto at = std::find(lines.begin(), lines.end(), "Potential/V,  Time/sec,  i/A,  Q1/C");
    ASSERT_NE(at, lines.end());
    const std::vector<std::string> want{
        "", "Segment 1:", "0.000e+0,  1.000e-2,  1.000e-3,  1.000e-5", "1.000e-1,  2.000e-2,  1.000e-3,  2.000e-5",
        "2.000e-1,  3.000e-2,  1.000e-3,  3.000e-5", "3.000e-1,  4.000e-2,  1.000e-3,  4.000e-5",
        "4.000e-1,  5.000e-2,  1.000e-3,  5.000e-5", "", "Segment 2:",
        "3.000e-1,  5.500e-1,  1.000e-3,  5.500e-4", "3.000e-1,  1.050e+0,  1.000e-3,  1.050e-3",
        "3.000e-1,  1.550e+0,  1.000e-3,  1.550e-3", "3.000e-1,  2.050e+0,  1.000e-3,  2.050e-3",
        "3.000e-1,  2.550e+0,  1.000e-3,  2.550e-3", "", "Segment 3:",
        // The segment number follows the point after the line, so the first point of the
        // new sweep still counts as a step point.
        "3.000e-1,  3.050e+0,  1.000e-3,  3.050e-3", "1.100e+0,  3.070e+0,  1.000e-3,  3.070e-3"};
    ASSERT_GE(lines.end() - at, long(want.size()) + 1);
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + long(want.size())), want);

    const struct {
        std::function<void(CListData&)> edit;
        const char* caption;
    } captions[] = {
        {[](CListData&) {}, "Potential/V,  i/A__or__Time/sec,  i/A"},
        {[](CListData& l) { l.m_bCharge = 1; }, "Potential/V,  i/A  or  Time/sec,  i/A,  Charge/C"},
        {[](CListData& l) { l.m_bSecondWE = l.m_bExtVoltage = 1; }, "Potential/V,  i1/A,  i2/A__or__Time/sec,  i1/A,  i2/A"},
        {[](CListData& l) { l.m_bExtVoltage = l.m_bCharge = 1; }, "Potential/V,  Current/A,  Voltage/V__or__Time/sec,  Current/A,  Voltage/V,  Charge/C"},
        {[](CListData& l) { l.m_bExtVoltage = l.m_bTime = 1; }, "Potential/V,  Time/sec,  i/A,  Voltage/V"},
    };
    for (const auto& c : captions) {
        auto r = FourBlocks(27);
        c.edit(*r);
        EXPECT_EQ(r->CaptionLine(), c.caption);
    }
}
