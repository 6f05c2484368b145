/*
 * Checks the field table against the struct, then the defaults and the copies that are driven by
 * it. Most checks start from blocks built by looping over the table, plant values that the code
 * under test should keep or replace, and compare field by field afterwards. The expected
 * exceptions are spelled out by name, so a changed flag in the field list shows up as a failing
 * field. The line frequency and the rotation flag are globals that some tests write, and the
 * fixture resets them around each test.
 */
#include "app/EcParamBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/Globals.h"

namespace {

class ParamBlockTest : public ::testing::Test {
protected:
    // The reset runs on both sides, so a test neither inherits a changed g_nLineFrequency or
    // g_bRotateRun nor passes one on.
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }

    // A set the way a new document holds it before SetDefaultParameters: the table's
    // defaults for the fields only the constructor sets.
    static EcParamBlock ConstructedSet() {
        EcParamBlock b{};
        // Fields that the defaults reset stay 0 here, so a nonzero value found in the setup set
        // later must have been written by the code under test.
        for (const ParamField& f : ParamFieldTable())
            if (!f.resetByDefaults) SetParamValue(b, f, f.defaultValue);
        return b;
    }

    // Every field a different value, so a copy that moves a wrong field shows.
    static void FillDistinct(EcParamBlock& b, double base) {
        int k = 0;
        // With base 1000 the third field gets 1002. Bases 1000 and 5000 give two sets without a
        // common value as long as the table has fewer than 4000 fields, and whole numbers this
        // small are exact in a float.
        for (const ParamField& f : ParamFieldTable()) SetParamValue(b, f, base + k++);
    }
};

// Stops at the end of the list, so a start position from a failed IndexOf gives an empty result
// and a failed comparison, not a read past the end.
std::vector<std::string> Names(const std::vector<const ParamField*>& fields, size_t from,
                               size_t n) {
    std::vector<std::string> out;
    for (size_t i = from; i < from + n && i < fields.size(); ++i) out.push_back(fields[i]->name);
    return out;
}

// Returns the list's size when the name is absent.
size_t IndexOf(const std::vector<const ParamField*>& fields, const char* name) {
    for (size_t i = 0; i < fields.size(); ++i)
        if (std::strcmp(fields[i]->name, name) == 0) return i;
    return fields.size();
}

TEST_F(ParamBlockTest, FieldTableDescribesBothSets) {
    const auto& all = ParamFieldTable();
    // Holds only if each member takes four bytes, there is no padding and no member lacks a table
    // entry. CopyField depends on that width.
    EXPECT_EQ(sizeof(EcParamBlock), 4 * all.size());
    std::set<std::string> names;
    std::set<size_t> offsets;
    std::vector<std::string> setupOnly, dataOnly;
    int group1Setup = 0, group1Data = 0;
    for (const ParamField& f : all) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_TRUE(offsets.insert(f.offset).second) << f.name;
        // Compares addresses: the lookup must return this very element and not an equal one.
        EXPECT_EQ(FindParamField(f.name), &f);
        if (f.inSetup && !f.inData) setupOnly.push_back(f.name);
        if (f.inData && !f.inSetup) dataOnly.push_back(f.name);
        // The bools add 0 or 1, which counts how many group 1 fields each set has.
        if (f.group == 1) group1Setup += f.inSetup, group1Data += f.inData;
        // A position of -1 must go together with absence from the set, in both directions.
        EXPECT_EQ(f.setupOrder >= 0, f.inSetup) << f.name;
        EXPECT_EQ(f.dataOrder >= 0, f.inData) << f.name;
    }
    EXPECT_EQ(FindParamField("NoSuchField"), nullptr);
    EXPECT_EQ(setupOnly,
              (std::vector<std::string>{"InstrumentModel", "RevScanSpeed", "SpecialAnalysisWord",
                                        "PeakWordSetup", "ChannelSequence", "SensitivitySetup",
                                        "RunValueSetup"}));
    EXPECT_EQ(dataOnly, (std::vector<std::string>{"IrCompAuto", "RdeRunOn", "IrCompMethod"}));
    EXPECT_LE(group1Setup, kParamGroup1Positions);
    EXPECT_LE(group1Data, kParamGroup1Positions);
    // Both sides equal the shared fields plus 10: the setup set adds 7 of its own and the data set
    // adds 3.
    EXPECT_EQ(SetupParamFields().size() + 3, DataParamFields().size() + 7);
}

// Each place is located by its first field and compared as a short run, so fields added elsewhere
// in the list don't disturb the test.
TEST_F(ParamBlockTest, DataSetKeepsItsOwnOrderInThreePlaces) {
    const auto& s = SetupParamFields();
    const auto& d = DataParamFields();
    EXPECT_EQ(Names(s, IndexOf(s, "SourceExperiment"), 4),
              (std::vector<std::string>{"SourceExperiment", "SourceIntDummy", "SourceSimulation",
                                        "SourceFit"}));
    EXPECT_EQ(Names(d, IndexOf(d, "SourceExperiment"), 4),
              (std::vector<std::string>{"SourceExperiment", "SourceSimulation", "SourceFit",
                                        "SourceIntDummy"}));
    // The data-only fields sit between shared ones, so they shift the positions of the data fields
    // behind them.
    EXPECT_EQ(Names(d, IndexOf(d, "QuietEOn"), 4),
              (std::vector<std::string>{"QuietEOn", "IrCompAuto", "RdeRunOn", "PrecondOn"}));
    EXPECT_EQ(Names(s, IndexOf(s, "Amplitude"), 4),
              (std::vector<std::string>{"Amplitude", "SampleWidth", "RunTime", "Period"}));
    EXPECT_EQ(Names(d, IndexOf(d, "SampleWidth"), 4),
              (std::vector<std::string>{"SampleWidth", "RunTime", "Period", "Amplitude"}));
    EXPECT_EQ(Names(d, IndexOf(d, "HeaderWord7"), 2),
              (std::vector<std::string>{"HeaderWord7", "IrCompMethod"}));
    // Would fail if the positions were numbered before the fields were moved.
    for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i]->dataOrder, int(i));
}

// No technique is set here, so the table's own default TechniqueId selects the CV overrides.
TEST_F(ParamBlockTest, NewDocumentHoldsCyclicVoltammetryDefaults) {
    EcParamBlock setup = ConstructedSet(), data = ConstructedSet();
    TechniqueDocWords words;
    SetDefaultParameterSets(setup, data, 0, words);
    for (const EcParamBlock* b : {&setup, &data}) {
        EXPECT_FLOAT_EQ(Disp::Segments(*b), 2);
        EXPECT_FLOAT_EQ(b->ScanRate, 0.1f);
        EXPECT_FLOAT_EQ(b->IncrE, 0.004f);
        EXPECT_FLOAT_EQ(b->Sensitivity, 1e-6f);
        EXPECT_EQ(b->SensitivityIndex, 5);
        EXPECT_FLOAT_EQ(b->QuietTime, 2);
    }
    EXPECT_FLOAT_EQ(setup.SampleInterval, 0.001f);
    EXPECT_EQ(setup.PeakShape, 1);
    EXPECT_EQ(words.m_nGraphWordA, 1);
    EXPECT_EQ(words.m_nGraphWordD, 1);
    // Stays 0 because only the LSV overrides write this word.
    EXPECT_EQ(words.m_nGraphWordB, 0);
    EXPECT_FLOAT_EQ(setup.StepTime2, 0.1f);
    EXPECT_FLOAT_EQ(setup.SweepRate6, 0.1f);
    EXPECT_EQ(setup.HeaderWord5, 7);
    // This 12 comes from ConstructedSet, not from the reset, which leaves the field alone. The 1
    // on the next line is the plain default that the impedance overrides replace.
    EXPECT_EQ(setup.PointsPerDecade10M, 12);
    EXPECT_EQ(setup.PointsPerDecade1M, 1);
    EXPECT_EQ(setup.PointsPerDecade1, 0);
}

TEST_F(ParamBlockTest, TechniqueOverrides) {
    struct Case {
        int technique;
        const char* field;
        double value;
    };
    // Techniques are given as plain numbers, so a changed TechniqueId constant would make its rows
    // fail. The RunTime rows check values that the code writes through Disp::RunDuration.
    const Case cases[] = {
        {1, "PeakShape", 1},
        {3, "ScanRate", 0.01},
        {4, "SweepSegments2", 2},
        {5, "SampleInterval", 0.00025},
        {5, "SampleInterval2", 0.00025},
        {12, "SampleInterval", 1},
        {12, "AutoSensitivity", 1},
        {12, "RunTime", 40000},
        {14, "LowFreq", 1},
        {14, "HighFreq", 100000},
        {14, "Amplitude", 0.005},
        {14, "FreqWord", 10},
        {14, "MeasTime", 1},
        {14, "BiasMode", 2},
        {14, "Cycles10M", 1},
        {14, "Cycles6", 1},
        {14, "PointsPerDecade1M", 12},
        {14, "PointsPerDecade0_0001", 12},
        {17, "SampleInterval", 1},
        {17, "SampleInterval2", 1},
        {17, "Frequency", 1000},
        {17, "RunTime", 1500},
        {17, "Cycles1", 1},
        {17, "BiasMode", 2},
        {26, "LowE", -1},
        {26, "HighE", 1},
        {26, "SampleInterval", 0.1},
        {26, "QuietTime", 0},
        {28, "IncrE", 0.05},
        {28, "Cycles1", 5},
        {28, "Frequency", 1000},
        {2, "ScanRate", 0.1},  // not offered: plain defaults
    };
    for (const Case& c : cases) {
        // Fresh sets for each row keep one technique's overrides from leaking into the next.
        EcParamBlock setup = ConstructedSet(), data = ConstructedSet();
        setup.TechniqueId = c.technique;
        TechniqueDocWords words;
        SetDefaultParameterSets(setup, data, 0, words);
        const ParamField* f = FindParamField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        // The expected value is narrowed to float first, because 0.00025 and 0.1 have no exact
        // binary form and the float fields hold rounded ones.
        EXPECT_FLOAT_EQ(float(GetParamValue(setup, *f)), float(c.value))
            << "technique " << c.technique << " " << c.field;
    }

    // Impedance: all twelve cycle bands 1, every points-per-decade field 12 (the highest one
    // from the constructor), and the other bands keep their stored values elsewhere.
    EcParamBlock setup = ConstructedSet(), data = ConstructedSet();
    setup.TechniqueId = 14;
    TechniqueDocWords words;
    SetDefaultParameterSets(setup, data, 0, words);
    for (const ParamField& f : ParamFieldTable()) {
        const std::string n = f.name;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        if (n.rfind("Cycles", 0) == 0) {
            EXPECT_FLOAT_EQ(GetParamValue(setup, f), 1) << n;
        }
        if (n.rfind("PointsPerDecade", 0) == 0) {
            EXPECT_EQ(GetParamValue(setup, f), 12) << n;
            // The 12 reaches the data set only if the refresh runs after the overrides.
            EXPECT_EQ(GetParamValue(data, f), 12) << n;
        }
    }

    // Bulk electrolysis switches the stabilizing capacitor on; the graph words stay off.
    setup.TechniqueId = 12;
    // Each technique gets a new struct because the overrides never clear a word, and one set
    // earlier would still be 1.
    TechniqueDocWords be;
    SetDefaultParameterSets(setup, data, 0, be);
    EXPECT_EQ(be.m_bStabCapOn, 1);
    EXPECT_EQ(be.m_nGraphWordA, 0);
    TechniqueDocWords lsv;
    setup.TechniqueId = 1;
    SetDefaultParameterSets(setup, data, 0, lsv);
    EXPECT_EQ(lsv.m_nGraphWordB, 1);
}

TEST_F(ParamBlockTest, LineFrequencyChoosesSampleWidthAndIncrTime) {
    for (auto [hz, width, incr] :
         {std::tuple{60, 0.0167f, 0.0333333f}, std::tuple{50, 0.02f, 0.04f}}) {
        // Must be set before the defaults run, as they read the global at that moment. 60 has its
        // own branch, while 50 takes the general one.
        g_nLineFrequency = hz;
        EcParamBlock setup = ConstructedSet(), data = ConstructedSet();
        TechniqueDocWords words;
        SetDefaultParameterSets(setup, data, 0, words);
        EXPECT_FLOAT_EQ(setup.SampleWidth, width) << hz;
        EXPECT_FLOAT_EQ(setup.IncrTime, incr) << hz;
        // The data set must show the same values, which proves that the refresh comes after the
        // frequency choice.
        EXPECT_FLOAT_EQ(data.SampleWidth, width) << hz;
        EXPECT_FLOAT_EQ(data.IncrTime, incr) << hz;
    }
}

TEST_F(ParamBlockTest, DefaultsLeaveWhatThePartKeeps) {
    EcParamBlock setup = ConstructedSet(), data = ConstructedSet();
    // Setup fields the defaults must not touch.
    setup.Polarographic = 1;
    Disp::RunDisplaySwitch(setup) = 1;
    setup.SensitivityIndex3 = 4;
    setup.DateTime1 = 2024;
    Disp::PeakChoice2(setup) = 9;
    setup.PeakWordSetup = 33;
    setup.PointsPerDecade10M = 7;
    setup.RunResultValue = 5;
    // Survives because the technique is still CV. The impedance overrides would put 1 here.
    setup.LowFreq = 3;
    Disp::PeakSearchRange(setup) = 0.7f;
    Disp::ElectrodeArea(setup) = 2.5f;
    Disp::QcmF0(setup) = 1e6f;
    setup.AuxAxisMaxY2 = 4;
    // Setup fields the defaults reset.
    setup.Electrode3On = 1;
    setup.StepE5 = 3;
    setup.IntTable3 = 4;
    setup.Filter5 = 6;
    setup.Phase = 45;
    setup.RevScanSpeed = 3;
    Disp::XFreeze(setup) = Disp::YFreeze(setup) = Disp::ZFreeze(setup) = 1;  // held for the last technique
    // Data fields that are not refreshed, and those set directly.
    data.StrippingMode = 1;
    // Differs from the setup set's technique on purpose: the overrides follow setup.TechniqueId,
    // so this must neither select the impedance values nor be overwritten.
    data.TechniqueId = 14;
    data.BiasMode = 2;
    data.SweepSegments2 = 9;
    data.SampleInterval = 0.5f;
    data.StepE1 = 2;
    Disp::XMin(data) = -3;
    Disp::PeakSearchRange(data) = 0.9f;
    data.Filter3 = 4;
    // The setup set holds 6 and this holds 5. The setup value is reset to 0 before the refresh, so
    // both must end at 0.
    data.Filter5 = 5;
    Disp::SecondPartPointCount(data) = 77;
    data.Phase = 30;
    data.WithdrawDist = 1;
    data.CurrentMax = 1;
    Disp::TotalDataPoints(data) = 9;

    TechniqueDocWords words;
    // The 2 is the IR compensation method, which must arrive in data.IrCompMethod.
    SetDefaultParameterSets(setup, data, 2, words);

    EXPECT_EQ(setup.Polarographic, 1);
    EXPECT_EQ(Disp::RunDisplaySwitch(setup), 1);
    EXPECT_EQ(setup.SensitivityIndex3, 4);
    EXPECT_EQ(setup.DateTime1, 2024);
    EXPECT_EQ(Disp::PeakChoice2(setup), 9);
    EXPECT_EQ(setup.PeakWordSetup, 33);
    EXPECT_EQ(setup.PointsPerDecade10M, 7);
    EXPECT_FLOAT_EQ(setup.RunResultValue, 5);
    EXPECT_FLOAT_EQ(setup.LowFreq, 3);
    EXPECT_FLOAT_EQ(Disp::PeakSearchRange(setup), 0.7f);
    EXPECT_FLOAT_EQ(Disp::ElectrodeArea(setup), 2.5f);
    EXPECT_FLOAT_EQ(Disp::QcmF0(setup), 1e6f);
    EXPECT_FLOAT_EQ(setup.AuxAxisMaxY2, 4);

    EXPECT_EQ(setup.Electrode3On, 0);
    EXPECT_FLOAT_EQ(setup.StepE5, 0);
    EXPECT_EQ(setup.IntTable3, 0);
    EXPECT_EQ(setup.Filter5, 0);
    EXPECT_FLOAT_EQ(setup.Phase, 0);
    EXPECT_EQ(setup.RevScanSpeed, 0);
    // The three flags were set to 1 above, so a flag left standing would make the sum nonzero.
    EXPECT_EQ(Disp::XFreeze(setup) + Disp::YFreeze(setup) + Disp::ZFreeze(setup), 0);

    EXPECT_EQ(data.StrippingMode, 1);
    EXPECT_EQ(data.TechniqueId, 14);
    EXPECT_EQ(data.BiasMode, 2);
    // The CV overrides put 2 in the setup set's field, so the 9 shows that this field isn't
    // refreshed.
    EXPECT_FLOAT_EQ(data.SweepSegments2, 9);
    EXPECT_FLOAT_EQ(data.SampleInterval, 0.5f);
    EXPECT_FLOAT_EQ(data.StepE1, 2);
    EXPECT_FLOAT_EQ(Disp::XMin(data), -3);
    EXPECT_FLOAT_EQ(Disp::PeakSearchRange(data), 0.9f);
    // Refreshed from the setup set.
    EXPECT_EQ(data.Filter3, setup.Filter3);
    EXPECT_EQ(data.Filter5, setup.Filter5);
    EXPECT_EQ(Disp::SecondPartPointCount(data), 0);
    // The reset left this field alone in the setup set, yet the refresh still copies it: the two
    // flags are independent.
    EXPECT_FLOAT_EQ(data.LowFreq, 3);
    EXPECT_EQ(data.PointsPerDecade10M, 7);
    EXPECT_EQ(data.IrCompMethod, 2);
    // Set directly.
    EXPECT_FLOAT_EQ(data.Phase, 0);
    // The values checked from here on are constants, so they don't depend on what either set held
    // before.
    EXPECT_FLOAT_EQ(data.WithdrawDist, 50);
    EXPECT_FLOAT_EQ(data.EndCurrentLevel, 0);
    EXPECT_FLOAT_EQ(data.CurrentMax, 0.01f);
    EXPECT_FLOAT_EQ(Disp::TotalDataPoints(data), 1);
}

TEST_F(ParamBlockTest, SetupToDataCopiesEverySharedFieldButThree) {
    EcParamBlock setup{}, data{};
    FillDistinct(setup, 1000);
    FillDistinct(data, 5000);
    setup.HighEHoldTime = 3;
    g_bRotateRun = 1;
    // Taken before the copy, to show that the three excepted fields keep the data set's old
    // values.
    const EcParamBlock before = data;
    CopySetupBlockToData(setup, data, 0, 2);

    EXPECT_FLOAT_EQ(data.HighEHoldTime, 3);
    EXPECT_FLOAT_EQ(setup.HighEHoldTime, 3);
    for (const ParamField& f : ParamFieldTable()) {
        const std::string n = f.name;
        // Setup-only fields have no counterpart to compare. Data-only fields pass through both
        // branches unchecked and are tested after the loop.
        if (!f.inData) continue;
        if (n == "PointCount2" || n == "RunResultValue" || n == "FileVersion") {
            EXPECT_EQ(GetParamValue(data, f), GetParamValue(before, f)) << n;
        } else if (f.inSetup) {
            EXPECT_EQ(GetParamValue(data, f), GetParamValue(setup, f)) << n;
        }
    }
    // FillDistinct had put a value of 5000 or more here, so the 0 must come from the argument.
    EXPECT_EQ(data.IrCompAuto, 0);
    EXPECT_EQ(data.RdeRunOn, 1);
    EXPECT_EQ(data.IrCompMethod, 2);
}

TEST_F(ParamBlockTest, RoundTripChangesOnlyPointCount2AndRunResultValue) {
    EcParamBlock setup{}, data{};
    FillDistinct(setup, 1000);
    FillDistinct(data, 5000);
    const EcParamBlock setupBefore = setup, dataBefore = data;
    g_bRotateRun = 1;
    int irCompAuto = 1, irCompMethod = 3;
    CopySetupBlockToData(setup, data, irCompAuto, irCompMethod);
    // Clearing the global and both variables between the copies means the 1, 3 and 1 expected at
    // the end can only have come back out of the data set.
    g_bRotateRun = 0;
    irCompAuto = irCompMethod = 0;
    CopyDataBlockToSetup(data, setup, irCompAuto, irCompMethod);

    for (const ParamField& f : ParamFieldTable()) {
        const std::string n = f.name;
        if (n == "PointCount2" || n == "RunResultValue") {
            // The first copy leaves these two alone in the data set, so the second one carries the
            // data set's original values into the setup set.
            EXPECT_EQ(GetParamValue(setup, f), GetParamValue(dataBefore, f)) << n;
        } else {
            // This also covers FileVersion, which neither copy moves, and the setup-only fields.
            EXPECT_EQ(GetParamValue(setup, f), GetParamValue(setupBefore, f)) << n;
        }
    }
    EXPECT_EQ(irCompAuto, 1);
    EXPECT_EQ(irCompMethod, 3);
    EXPECT_EQ(g_bRotateRun, 1);
}

TEST_F(ParamBlockTest, SetParamValueTruncatesAndRejectsUnrepresentableInts) {
    EcParamBlock b{};
    const ParamField& count = *FindParamField("PointCount");
    // The same field is reused, so 1e12 meets a stored -2. The expected 0 shows that an
    // unrepresentable value overwrites the old one and isn't ignored.
    for (auto [in, out] :
         {std::pair{2.9, 2}, std::pair{-2.9, -2}, std::pair{1e12, 0}, std::pair{std::nan(""), 0}}) {
        SetParamValue(b, count, in);
        EXPECT_EQ(b.PointCount, out) << in;
    }
}

}  // namespace
