/*
 * Checks the path from recorded arrays to what is drawn: the display arrays, the shown range, the
 * plot mode, the messages and the axis limits. A typical test sets parameters, calls Sync, fills
 * the recorded arrays through ax() and ay(), runs PrepareDisplayData and then reads dx(), dy(),
 * First() and End(). Signals of n points lie one after the other in the same array, so index n + i
 * is point i of the second signal. The axis tests write the display arrays themselves and read the
 * limits back from the setup set, and the smoothing tests call ApplySmoothing directly. Expected
 * values are worked out by hand from small inputs, with zeros placed where a logarithm or a
 * division needs a substitute value.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "results/testing/DeriveFixture.h"
#include "app/DisplayFields.h"
#include "catalogue/DisplayFormNames.h"
#include "results/Smoothing.h"

namespace {

class FrameTest : public DeriveFixture {};

// With no points both ends of the range clamp to 0, so the range is empty and its end does not lie
// before its start.
TEST_F(FrameTest, EmptyDataSetShowsNothing) {
    Technique(0, 0);
    doc.PrepareDisplayData();
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(End(), 0);
}

// The spectrum flag has to win over the data choice. Choice 4 would put logarithms on X, so an
// exact copy of both arrays proves that no later branch touched them.
TEST_F(FrameTest, SpectrumFlagCopiesAndStops) {
    Technique(1, 10);
    Disp::SpectrumDisplay(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) =
        4;  // would take logs and write X if a branch ran
    doc.NextRunParams(SetupWriter::TestBed).HighE = 0.5f,
    doc.NextRunParams(SetupWriter::TestBed).LowE = -0.5f,
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f;
    Sync();
    for (int i = 0; i < 10; ++i) ax()[i] = float(i), ay()[i] = float(i * i) - 3.0f;
    doc.PrepareDisplayData();
    EXPECT_EQ(First(), 0);
    // For 10 points the end is 10 / 2 + 1 = 6: the constant term at index 0 and the bins 1 to 5.
    EXPECT_EQ(End(), 6);  // up to half the sampling frequency; every bin is copied
    EXPECT_EQ(std::memcmp(dx(), ax(), 10 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(dy(), ay(), 10 * sizeof(float)), 0);
}

TEST_F(FrameTest, CvTimeDisplayStartsAtOneSampleTime) {
    Technique(0, 4);
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f;
    doc.NextRunParams(SetupWriter::TestBed).ScanRate = 0.1f;
    doc.NextRunParams(SetupWriter::TestBed).HighE = 1,
    doc.NextRunParams(SetupWriter::TestBed).LowE = -1,
    Disp::LastShownSegment(doc.NextRunParams(SetupWriter::TestBed)) = 9;
    Sync();
    GraphPrefs().cvTimeDisplay = 1;
    doc.PrepareDisplayData();
    // One point is 0.001 V at 0.1 V/s, which is 0.01 s. The first point is taken after one such
    // interval, so the axis reads 0.01, 0.02, 0.03, 0.04 and has no zero.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(dx()[i], 0.01f * float(i + 1)) << i;
}

TEST_F(FrameTest, SecondSignalTimeAxisOnlyForSweeps) {
    // A chronoamperometry data set with an auxiliary voltage keeps its recorded times.
    Technique(4, 3);
    Disp::AuxSignalRecording(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.5f,
    doc.NextRunParams(SetupWriter::TestBed).ScanRate = 0.1f;
    Sync();
    // Six slots hold two signals of three points. Times starting at 100 cannot be confused with a
    // computed axis, which would advance by 0.5 / 0.1 = 5 s a point.
    for (int i = 0; i < 6; ++i) ax()[i] = 100.0f + float(i), ay()[i] = float(i);
    GraphPrefs().cvTimeDisplay = 1;
    doc.PrepareDisplayData();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dx()[i], 100.0f + float(i)) << i;
}

TEST_F(FrameTest, QcmMassFactor) {
    // The negative sign turns a falling frequency into a growing mass: a change of -10 gives about
    // +1.4148e-8. The tolerance of 1e-13 is below a hundredth of a percent of the factor.
    EXPECT_NEAR(Disp::QcmMassFactor(8e6f), -1.4148e-9, 1e-13);
}

// With four points a signal, choice 1 shows the second signal, so the range is [4, 8). The three
// ids must reach the same result through the plain branch, without an id being used as an index or
// being refused.
TEST_F(FrameTest, OddIdsTakeThePlainBranchAndId30SkipsTheSecondSignal) {
    for (int id : {47, -1, 7}) {
        Technique(id, 4);
        Disp::SecondChannel(doc.NextRunParams(SetupWriter::TestBed)) = 1;
        Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) = 1;
        Sync();
        doc.PrepareDisplayData();
        EXPECT_EQ(First(), 4) << id;
        EXPECT_EQ(End(), 8) << id;
    }
    Technique(30, 4);
    Disp::QcmFlag(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    Sync();
    // The display arrays are preset to -1, a value the recorded 7 cannot produce, so an untouched
    // slot can be told from a copied one.
    for (int i = 0; i < 8; ++i) ax()[i] = ay()[i] = 7.0f, dx()[i] = dy()[i] = -1.0f;
    doc.PrepareDisplayData();
    EXPECT_EQ(dy()[4], -1.0f);  // the second half was not copied
}

class TafelTest : public DeriveFixture {
protected:
    // Five points with the potential on X in steps of 0.1 and a current on Y. The form is the only
    // thing the tests vary here.
    void Fill(int form) {
        Technique(3, 5);
        doc.NextRunParams(SetupWriter::TestBed).InitE = 0,
        doc.NextRunParams(SetupWriter::TestBed).HighE = 1,
        doc.NextRunParams(SetupWriter::TestBed).LowE = -1;
        doc.NextRunParams(SetupWriter::TestBed).InitPN = 1,
        doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f;
        Disp::DisplayForm(doc.NextRunParams(SetupWriter::TestBed)) = form;
        Sync();
        // The zero exercises the substitute for log10(0), the negative values show that the
        // magnitude is taken before the logarithm, and the powers of ten give whole-number
        // results.
        const float y[5] = {0.0f, 1e-3f, -1e-4f, 2.0f, -5e-7f};
        for (int i = 0; i < 5; ++i) ax()[i] = 0.1f * float(i), ay()[i] = y[i];
    }
};

TEST_F(TafelTest, Forms) {
    Fill(0);
    doc.PrepareDisplayData();
    // A zero current has no logarithm and is drawn at -15. The next two points give log10(1e-3) =
    // -3 and log10(|-1e-4|) = -4.
    EXPECT_FLOAT_EQ(dy()[0], -15.0f);
    EXPECT_FLOAT_EQ(dy()[1], -3.0f);
    EXPECT_FLOAT_EQ(dy()[2], -4.0f);
    EXPECT_FLOAT_EQ(dx()[3], 0.3f);
    // Form 1 exchanges the axes: the potential moves to Y and the logarithm of the current to X,
    // with the same -15 for zero.
    Fill(1);
    doc.PrepareDisplayData();
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(dy()[i], 0.1f * float(i)) << i;
    EXPECT_FLOAT_EQ(dx()[0], -15.0f);
    EXPECT_NEAR(dx()[4], std::log10(5e-7), 1e-6);
}

// Form 2 keeps the current linear, so the area is visible as a plain factor: 1e-3 / 0.5 = 2e-3.
// Index 6 is point 1 of the second signal, which is no current per area and stays 1.
TEST_F(TafelTest, DensityDividesTheFirstSignalOnly) {
    Fill(2);
    doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1,
    Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 0.5f;
    Disp::SecondChannel(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    Sync();
    for (int i = 5; i < 10; ++i) ay()[i] = 1.0f;
    doc.PrepareDisplayData();
    EXPECT_FLOAT_EQ(dy()[1], 2e-3f);
    EXPECT_FLOAT_EQ(dy()[6], 1.0f);
}

// A sweep from 0 V up to 0.5 V, then between 0.5 V and -0.5 V, at 1 mV a point. The first segment
// is 500 points long and each later one 1000, so the borders lie at 500, 1500 and 2500 within 3001
// points.
class SegmentTest : public DeriveFixture {
protected:
    void SetUp() override {
        DeriveFixture::SetUp();
        Allocate(8192);
        Technique(0, 3001);
        doc.NextRunParams(SetupWriter::TestBed).InitE = 0,
        doc.NextRunParams(SetupWriter::TestBed).HighE = 0.5f,
        doc.NextRunParams(SetupWriter::TestBed).LowE = -0.5f;
        doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f,
        doc.NextRunParams(SetupWriter::TestBed).InitPN = 1;
        Sync();
    }
    // Selects segments a to b and returns the range as [first, end), read from the setup set,
    // where the selection writes it.
    std::pair<int, int> Range(int a, int b) {
        doc.SelectSegmentRange(a, b);
        return {Disp::FirstShownPoint(doc.m_setup), Disp::ShownEnd(doc.m_setup)};
    }
};

// The table covers the clamping of the choice as well. Segments 1 to 5 would end at 500 + 4 * 1000
// = 4500 and stop at the 3001 points, a first segment of 0 or -2 counts as 1, and a last segment
// below the first is raised to it, so 3 to 1 shows segment 3 alone.
TEST_F(SegmentTest, RangesOfTheSegmentChoice) {
    struct Case {
        int a, b, first, end;
    } cases[] = {
        // Segment 1 ends where segment 2 begins: 0.5 V at 1 mV is 499.99997 points, the
        // 500th of them is the first segment's.
        {1, 1, 0, 500}, {2, 2, 500, 1500}, {2, 3, 500, 2500}, {1, 5, 0, 3001},
        {0, 1, 0, 500}, {-2, 1, 0, 500},   {3, 1, 1500, 2500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Range(c.a, c.b), std::make_pair(c.first, c.end)) << c.a << ".." << c.b;
    }
    // The flag is set on the data set's parameters only, so the selection has to read it there and
    // not from the setup set. Segment 2 then gives the whole run instead of [500, 1500).
    Disp::ScanReversed(doc.DataSetParams(DataSetWriter::TestBed)) = 1;  // the run was reversed
    EXPECT_EQ(Range(2, 2), std::make_pair(0, 3001));
}

TEST_F(SegmentTest, ZeroSampleIntervalOrInvertedWindowStaysWithinTheStore) {
    // Segment lengths are potential differences divided by this interval, so 0 makes them
    // infinite. Only the order 0 <= first <= end <= capacity is asserted, because no particular
    // range is meaningful here.
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0;
    Sync();
    const auto r = Range(3, 4);
    EXPECT_GE(r.first, 0);
    EXPECT_LE(r.first, r.second);
    EXPECT_LE(r.second, doc.m_nCapacity);
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f;
    // The first segment runs from 0 V up to the high limit, so a limit of -2 V makes its length
    // negative. A range computed from it must still not start before 0 or end before its start.
    doc.NextRunParams(SetupWriter::TestBed).HighE = -2;  // below Init E with a positive start
    Disp::SecondChannel(doc.NextRunParams(SetupWriter::TestBed)) = 1,
    Disp::AuxSignalRecording(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    // The whole set is copied first and the choice written afterwards, so the data set holds
    // choice 1 together with the odd window. The other order would overwrite the choice.
    doc.DataSetParams(DataSetWriter::TestBed) = doc.m_setup;
    Disp::DataChoice(doc.DataSetParams(DataSetWriter::TestBed)) = 1;
    const auto r2 = Range(1, 2);
    EXPECT_GE(r2.first, 0);
    EXPECT_LE(r2.first, r2.second);
    EXPECT_LE(r2.second, doc.m_nCapacity);
}

// Steps count from 1 and hold 100 points each. Step 1 is [0, 100), while steps 3 to 4 would be
// [200, 400) and are cut at the 250 recorded points.
TEST_F(SegmentTest, StepRanges) {
    Technique(4, 250);
    Disp::PointsPerStep(doc.NextRunParams(SetupWriter::TestBed)) = 100;
    doc.SelectStepSegmentRange(1, 1);
    EXPECT_EQ(Disp::FirstShownPoint(doc.m_setup), 0);
    EXPECT_EQ(Disp::ShownEnd(doc.m_setup), 100);
    doc.SelectStepSegmentRange(3, 4);
    EXPECT_EQ(Disp::FirstShownPoint(doc.m_setup), 200);
    EXPECT_EQ(Disp::ShownEnd(doc.m_setup), 250);
}

// Each signal has 100 points. Segment 1 takes 0.05 / 0.001 = 50 of them, so segment 2 starts at 50
// and is cut at 100. For the second signal the range moves up by 100, which gives [150, 200).
TEST_F(SegmentTest, SecondSignalChoices) {
    Technique(0, 100);
    doc.NextRunParams(SetupWriter::TestBed).InitE = 0,
    doc.NextRunParams(SetupWriter::TestBed).HighE = 0.05f,
    doc.NextRunParams(SetupWriter::TestBed).LowE = -0.05f;
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f,
    doc.NextRunParams(SetupWriter::TestBed).InitPN = 1;
    Disp::SecondChannel(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    Disp::FirstShownSegment(doc.NextRunParams(SetupWriter::TestBed)) = 2,
    Disp::LastShownSegment(doc.NextRunParams(SetupWriter::TestBed)) = 2;
    Sync();
    doc.PrepareDisplayData();
    EXPECT_EQ(First(), 150);
    EXPECT_EQ(End(), 200);
    // Choice 2 shows both signals, so the segment choice no longer narrows the range and it covers
    // all 2 * 100 points.
    Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) = 2;
    doc.m_nDisplayMode = 1;
    doc.PrepareDisplayData();
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(End(), 200);
    // The mode goes back to 0 so that the 3 expected below can only come from the derivation,
    // which sets it for choice 2 with an auxiliary signal.
    doc.m_nDisplayMode = 0;
    // The signal flags are changed in both the setup set and the data set, since the two would
    // otherwise disagree on which second signal the data hold.
    Disp::SecondChannel(doc.NextRunParams(SetupWriter::TestBed)) = 0,
    Disp::SecondChannel(doc.DataSetParams(DataSetWriter::TestBed)) = 0;
    Disp::AuxSignalRecording(doc.NextRunParams(SetupWriter::TestBed)) = 1,
    Disp::AuxSignalRecording(doc.DataSetParams(DataSetWriter::TestBed)) = 1;
    doc.PrepareDisplayData();
    EXPECT_EQ(doc.m_nDisplayMode, 3);
}

TEST_F(SegmentTest, QcmChoices) {
    Technique(0, 4);
    Disp::QcmFlag(doc.NextRunParams(SetupWriter::TestBed)) = 1,
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f,
    doc.NextRunParams(SetupWriter::TestBed).ScanRate = 0.1f;
    doc.NextRunParams(SetupWriter::TestBed).HighE = 1,
    doc.NextRunParams(SetupWriter::TestBed).LowE = -1,
    Disp::LastShownSegment(doc.NextRunParams(SetupWriter::TestBed)) = 5;
    // The first four values are the current and the next four the frequency change. A further
    // array holds 50 and up, so each expected value tells which source it came from.
    for (int i = 0; i < 4; ++i) ax()[i] = 0.001f * float(i), ay()[i] = 1e-6f, ay()[4 + i] = -10.0f;
    for (int i = 0; i < 4; ++i) doc.m_pAuxX[size_t(i)] = 50.0f + float(i);
    // The factor is computed rather than written out, so the table checks which choices convert to
    // mass and leaves the factor itself to its own test.
    const float f = Disp::QcmMassFactor(8e6f);
    // For each choice the table gives the first value of each half and the plot mode. 1e-8 is a
    // charge: 1e-6 A over one sample time of 0.001 / 0.1 = 0.01 s, already counted at the first
    // point. A second half of -10 * f is the mass. Choices 8 and 9 bring in the further array, in
    // opposite halves.
    struct Case {
        int choice;
        float y0, y4;
        int mode;
    } cases[] = {
        {1, 1e-8f, -10.0f, 0}, {3, 1e-6f, -10.0f * f, 0}, {5, 1e-8f, -10.0f, 3},
        {6, 1e-6f, -10.0f * f, 3}, {7, 1e-8f, -10.0f * f, 3}, {8, 50.0f, -10.0f, 0},
        {9, -10.0f, 50.0f, 3},
    };
    for (const Case& c : cases) {
        // Without this reset a mode of 3 left by one choice would carry over and hide a choice
        // that fails to set its own.
        doc.m_nDisplayMode = 0;
        Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) = c.choice;
        Sync();
        doc.PrepareDisplayData();
        EXPECT_FLOAT_EQ(dy()[0], c.y0) << c.choice;
        EXPECT_FLOAT_EQ(dy()[4], c.y4) << c.choice;
        EXPECT_EQ(doc.m_nDisplayMode, c.mode) << c.choice;
    }
    // Still the state of the last case, choice 9: the rest of the first half follows the frequency
    // change too, not just its first point.
    EXPECT_FLOAT_EQ(dy()[1], -10.0f);
}

class LsvTest : public DeriveFixture {
protected:
    // A straight line through zero current at e0, from -0.1 V to 0.1 V in 1 mV steps. The default
    // 0.0126 V falls between the points at 0.012 and 0.013, so the crossing is not itself a
    // recorded point.
    void Sweep(int choice, float e0 = 0.0126f) {
        Technique(1, 201);
        doc.NextRunParams(SetupWriter::TestBed).InitE = -0.1f,
        doc.NextRunParams(SetupWriter::TestBed).HighE = 0.1f,
        doc.NextRunParams(SetupWriter::TestBed).LowE = -0.1f;
        doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f,
        doc.NextRunParams(SetupWriter::TestBed).InitPN = 1;
        Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) = choice;
        Sync();
        for (int i = 0; i < 201; ++i) {
            ax()[i] = -0.1f + 0.001f * float(i);
            ay()[i] = (ax()[i] - e0) * 1e-3f;
        }
    }
};

TEST_F(LsvTest, ZeroCurrentWindow) {
    Sweep(1);
    doc.PrepareDisplayData();
    // 0.0126 V is rounded to whole millivolts. The window then reaches 15 mV to either side, from
    // 0.013 - 0.015 = -0.002 to 0.013 + 0.015 = 0.028.
    EXPECT_FLOAT_EQ(doc.m_fZeroCurrentE, 0.013f);
    // The window begins at about the 98th recorded point, yet the shown range starts at 0: its
    // points are moved to the front of the display arrays, and the data set's point count becomes
    // the length of the window. Code that uses a shown index on the recorded arrays here would
    // read other points.
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(End(), doc.m_data.PointCount);
    EXPECT_EQ(Disp::ShownEnd(doc.m_setup), doc.m_data.PointCount);
    // The tolerance of 1.5 mV lets the border fall one 1 mV point to either side.
    EXPECT_NEAR(dx()[0], -0.002f, 1.5e-3);
    EXPECT_NEAR(dx()[End() - 1], 0.028f, 1.5e-3);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(LsvTest, PotentialOfZeroCurrentIsRoundedAwayFromZero) {
    // Rounding works on the magnitude. Adding 0.5 and truncating would turn 12.6 mV into 13 but
    // -12.6 mV into -12, which the second pair rules out. The third shows that 12.4 mV goes to the
    // nearer 12.
    const float cases[][2] = {{0.0126f, 0.013f}, {-0.0126f, -0.013f}, {0.0124f, 0.012f}};
    for (const auto& c : cases) {
        Sweep(1, c[0]);
        // Apart from the point set below, the currents are exactly -1 or 1, so that point is the
        // only one with zero current and its potential is the unrounded result.
        for (int i = 0; i < 201; ++i) ay()[i] = ax()[i] < c[0] ? -1.0f : 1.0f;
        ax()[100] = c[0];  // the crossing point itself
        ay()[100] = 0;
        doc.PrepareDisplayData();
        EXPECT_FLOAT_EQ(doc.m_fZeroCurrentE, c[1]) << c[0];
    }
}

// The crossing at 0.095 V would need a window up to about 0.110 V, past the 0.1 V limit. The
// derivation tells it once, puts the data set's choice back to 0 and shows the ordinary segment,
// while the setup set keeps the 1 that was chosen.
TEST_F(LsvTest, WindowBeyondTheVertexIsRefused) {
    Sweep(1, 0.095f);
    doc.PrepareDisplayData();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Invalid potential window.");
    EXPECT_EQ(Disp::DataChoice(doc.m_data), 0);
    EXPECT_EQ(Disp::DataChoice(doc.m_setup), 1);
    EXPECT_EQ(End(), 200);  // segment 1: 0.2 V at 1 mV a point
}

// The same line recorded from 0.1 V downwards. The window keeps the recorded order, so it starts
// at its high end, 0.028 V, and finishes at -0.002 V.
TEST_F(LsvTest, NegativeSweepWindow) {
    Sweep(1);
    for (int i = 0; i < 201; ++i) {
        ax()[i] = 0.1f - 0.001f * float(i);
        ay()[i] = (ax()[i] - 0.0126f) * 1e-3f;
    }
    doc.PrepareDisplayData();
    // An assertion that stops the test, because the lines below index with End() - 1. The 30 mV
    // window holds about 30 points at 1 mV each.
    ASSERT_GT(End(), 20);
    EXPECT_GT(dx()[0], dx()[1]);
    EXPECT_NEAR(dx()[0], 0.028f, 1.5e-3);
    EXPECT_NEAR(dx()[End() - 1], -0.002f, 1.5e-3);
}

TEST_F(LsvTest, NoZeroCrossingShowsOneBoxOverManyPaints) {
    Sweep(1);
    // The current runs from 1e-6 up to 1.2e-6 and has no zero or change of sign, so the search
    // must fail on every pass.
    for (int i = 0; i < 201; ++i) ay()[i] = 1e-6f + 1e-9f * float(i);
    for (int paint = 0; paint < 50; ++paint) {
        // A scope for each turn makes every pass a paint of its own, so the single box expected
        // below depends on a memory that outlives one paint.
        PaintScope scope;
        doc.PrepareDisplayData();
        EXPECT_EQ(End(), 200);
        EXPECT_FLOAT_EQ(dy()[7], doc.AcqY()[7]);  // read, not taken to write
    }
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Potential at zero current not found.");
    // Choosing something else and then the window again is a new choice: one more box.
    Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) = 0;
    // This pass is needed: the derivation has to see choice 0 once. If the choice went to 0 and
    // back without it, the inputs would look unchanged and the message would stay silent.
    doc.PrepareDisplayData();
    Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    doc.PrepareDisplayData();
    EXPECT_EQ(ui->boxes.size(), 2u);
}

// The message is told again when anything the window is found from changes, and only then.
TEST_F(LsvTest, NoZeroCrossingIsToldAgainForOtherInputsOnly) {
    // Each case changes one input and states how many further boxes that may bring. None of the
    // changes creates a zero crossing, so the message applies every time and only the memory
    // decides whether it is told.
    struct Case {
        const char* change;
        std::function<void()> apply;
        size_t moreBoxes;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"the values", [&] { ay()[3] = 2e-6f; }, 1},
        {"the last segment",
         [&] { Disp::LastShownSegment(doc.NextRunParams(SetupWriter::TestBed)) = 2; }, 1},
        {"the high limit", [&] { doc.NextRunParams(SetupWriter::TestBed).HighE = 0.2f; }, 1},
        {"the low limit", [&] { doc.NextRunParams(SetupWriter::TestBed).LowE = -0.2f; }, 1},
        {"the point count", [&] { doc.NextRunParams(SetupWriter::TestBed).PointCount = 150; }, 1},
    };
    for (const Case& c : cases) {
        Sweep(1);
        for (int i = 0; i < 201; ++i) ay()[i] = 1e-6f + 1e-9f * float(i);
        doc.PrepareDisplayData();
        // Counted after a first derivation, so a box shown for the fresh sweep is not charged to
        // the change. The first case also shows that Sync alone does not count as a change.
        const size_t before = ui->boxes.size();
        c.apply();
        Sync();
        doc.PrepareDisplayData();
        // Derived twice on purpose: the first pass may tell the message, the second has the same
        // inputs and must add nothing.
        doc.PrepareDisplayData();
        EXPECT_EQ(ui->boxes.size(), before + c.moreBoxes) << c.change;
    }
}

// Choices 3 and 4 are turned into forms 10 and 11 in the data set. Choice 3 draws potential times
// current. Choice 4 draws the potential against the logarithm of the current, where a zero current
// is placed at -15 on X.
TEST_F(LsvTest, PowerAndLogForms) {
    Sweep(3);
    doc.PrepareDisplayData();
    EXPECT_FLOAT_EQ(dy()[0], ax()[0] * ay()[0]);
    EXPECT_EQ(Disp::DisplayForm(doc.m_data), 10);
    Sweep(4);
    ay()[5] = 0;
    doc.PrepareDisplayData();
    EXPECT_FLOAT_EQ(dx()[5], -15.0f);
    EXPECT_FLOAT_EQ(dy()[5], ax()[5]);
    EXPECT_EQ(Disp::DisplayForm(doc.m_data), 11);
}

class CaTest : public DeriveFixture {
protected:
    // Two signals of n points, with times that start again for the second one. They begin at 0.01
    // and not at 0, which keeps 1 / sqrt(t) finite. The array must hold 2 * n points, so n may not
    // exceed 2048 here.
    void Steps(int n, int pps, float steps, int form) {
        Allocate(4096);
        Technique(4, n);
        Disp::PointsPerStep(doc.NextRunParams(SetupWriter::TestBed)) = pps;
        Disp::Segments(doc.NextRunParams(SetupWriter::TestBed)) = steps;
        Disp::DisplayForm(doc.NextRunParams(SetupWriter::TestBed)) = form;
        Sync();
        for (int i = 0; i < 2 * n; ++i) ax()[i] = 0.01f * float(i % n + 1), ay()[i] = 1e-6f;
    }
};

TEST_F(CaTest, CottrellForm) {
    Steps(1000, 500, 2, 1);
    doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1,
    Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 0.5f;
    Sync();
    doc.PrepareDisplayData();
    EXPECT_EQ(End(), 1000);
    EXPECT_FLOAT_EQ(dx()[9], 1.0f / std::sqrt(0.1f));
    // The first step ends at index 499, at 5 s. Index 600 is at 6.01 s, so its X is 1 / sqrt(1.01)
    // - 1 / sqrt(6.01), about 0.995 - 0.408 = 0.587. Using the plain 1 / sqrt(t) in the second
    // step would give 0.408.
    const float tau = ax()[499];
    EXPECT_FLOAT_EQ(dx()[600], 1.0f / std::sqrt(ax()[600] - tau) - 1.0f / std::sqrt(ax()[600]));
    // An area of 0.5 would give 2e-6 if the density setting were applied in this form.
    EXPECT_FLOAT_EQ(dy()[3], 1e-6f);  // raw current, no density
    // With one step the shown range ends after its 500 points, although 1000 are recorded.
    Steps(1000, 500, 1, 1);
    doc.PrepareDisplayData();
    EXPECT_EQ(End(), 500);
}

// With 0 points a step there is no index at which a first step ends, so a second one cannot be set
// off from it. All 100 points count as the first step, and the last, at 1 s, gets X = 1.
TEST_F(CaTest, NoStepStructureHasNoSecondStep) {
    Steps(100, 0, 2, 1);
    doc.PrepareDisplayData();
    EXPECT_EQ(End(), 100);
    EXPECT_FLOAT_EQ(dx()[99], 1.0f / std::sqrt(ax()[99]));
}

TEST_F(CaTest, LogFormAndSecondSignal) {
    Steps(10, 10, 1, 2);
    ay()[2] = 0;
    doc.PrepareDisplayData();
    EXPECT_FLOAT_EQ(dy()[0], -6.0f);
    EXPECT_FLOAT_EQ(dy()[2], -15.0f);
    // Filled again because a zero was written above. The auxiliary signal now takes the range [10,
    // 20), and its 0.25 stays as recorded: the logarithm belongs to the current alone.
    Steps(10, 10, 1, 2);
    Disp::AuxSignalRecording(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    Sync();
    ay()[12] = 0.25f;
    doc.PrepareDisplayData();
    EXPECT_EQ(First(), 10);
    EXPECT_EQ(End(), 20);
    EXPECT_FLOAT_EQ(dy()[12], 0.25f);
}

TEST_F(CaTest, AnsonAndBulkAndOpenCircuit) {
    Steps(20, 10, 2, 1);
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 5;
    Sync();
    for (int i = 0; i < 20; ++i) ay()[i] = float(i);
    doc.PrepareDisplayData();
    // In the second step the charge is counted from the last point of the first: index 9 holds 9,
    // so index 10 shows 10 - 9 = 1. X in the first step is the square root of the time.
    EXPECT_FLOAT_EQ(dy()[10], 10.0f - 9.0f);
    EXPECT_FLOAT_EQ(dx()[4], std::sqrt(ax()[4]));

    Technique(12, 4);
    Disp::DisplayForm(doc.NextRunParams(SetupWriter::TestBed)) = 2;
    Sync();
    // This form takes the logarithm of the second signal, whose values start at index 4, and
    // writes it from index 0. Zero is drawn at -12 here, not at the -15 of the other logarithms.
    ay()[4] = 0, ay()[5] = 1e-3f;
    doc.PrepareDisplayData();
    EXPECT_FLOAT_EQ(dy()[0], -12.0f);
    EXPECT_FLOAT_EQ(dy()[1], -3.0f);

    Technique(26, 50);
    Disp::DisplayForm(doc.NextRunParams(SetupWriter::TestBed)) = 2,
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.1f;
    Sync();
    // A constant potential has a derivative of 0, and its reciprocal is replaced by 1e12. X
    // becomes the potential, which is 0.25 at every point.
    for (int i = 0; i < 50; ++i) ay()[i] = 0.25f;
    doc.PrepareDisplayData();
    EXPECT_FLOAT_EQ(dy()[25], 1e12f);
    EXPECT_FLOAT_EQ(dx()[25], 0.25f);
    // Six points: the derivative leaves the potential; dt/dE is its absolute reciprocal.
    Technique(26, 6);
    Disp::DisplayForm(doc.NextRunParams(SetupWriter::TestBed)) = 2;
    Sync();
    doc.PrepareDisplayData();
    // The value is 1 / 0.25 = 4, the reciprocal of the potential itself. A limit of 1e12 here
    // would mean that the derivative was computed after all.
    EXPECT_FLOAT_EQ(dy()[3], 4.0f);
    // Forms 3..6 without a crystal: nothing changes.
    Disp::DisplayForm(doc.NextRunParams(SetupWriter::TestBed)) = 5;
    doc.PrepareDisplayData();
    EXPECT_EQ(End(), 6);
    EXPECT_EQ(doc.m_nDisplayMode, 0);
}

class ImpedanceTest : public DeriveFixture {
protected:
    // A spectrum of n equal points: the frequency 100 on X, the real part 200 in the first n
    // values of Y and the imaginary part -1000 in the next n.
    void Spectrum(int id, int form, int n = 3) {
        Technique(id, n);
        Disp::DisplayForm(doc.NextRunParams(SetupWriter::TestBed)) = form;
        doc.NextRunParams(SetupWriter::TestBed).Frequency = 100;
        Sync();
        for (int i = 0; i < n; ++i) {
            ax()[i] = 100.0f;
            ay()[i] = 200.0f;
            ay()[n + i] = -1000.0f;
        }
    }
};

TEST_F(ImpedanceTest, AcForms) {
    Spectrum(14, 0);
    doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1,
    Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 0.5f,
    Disp::FittedData(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    Sync();
    // The fitted curve follows the 2 * 3 measured values: its real part from index 6, its
    // imaginary part from index 9.
    for (int i = 0; i < 3; ++i) ay()[6 + i] = 10.0f, ay()[9 + i] = -20.0f;
    doc.PrepareDisplayData();
    // With an area of 0.5 the measured point is 200 * 0.5 = 100 against 1000 * 0.5 = 500, with the
    // imaginary part's sign reversed. The fitted points are packed in behind the three measured
    // ones, from index 3.
    EXPECT_FLOAT_EQ(dx()[0], 100.0f);
    EXPECT_FLOAT_EQ(dy()[0], 500.0f);
    EXPECT_FLOAT_EQ(dx()[3], 5.0f);  // the fitted curve in the data's unit, ohm cm^2
    EXPECT_FLOAT_EQ(dy()[3], 10.0f);
    EXPECT_EQ(End(), 6);

    Spectrum(14, 1);
    // Indexes 1 and 4 are the real and imaginary part of the same point, so its impedance is 0 and
    // the logarithm of its magnitude is drawn at -10.
    ay()[1] = 0, ay()[4] = 0;
    doc.PrepareDisplayData();
    EXPECT_EQ(End(), 3);
    EXPECT_EQ(doc.m_nDisplayMode, 3);
    EXPECT_FLOAT_EQ(dx()[3], dx()[0]);
    EXPECT_FLOAT_EQ(dx()[0], 2.0f);
    // The second half holds the phase in degrees, with the imaginary part's sign reversed:
    // atan(1000 / 200) is about 78.69. Its X repeats the logarithm of the frequency, log10(100) =
    // 2.
    EXPECT_NEAR(dy()[3], std::atan2(1000.0, 200.0) * 180 / M_PI, 1e-4);
    EXPECT_FLOAT_EQ(dy()[1], -10.0f);

    Spectrum(14, 11);
    ay()[4] = 0;
    doc.PrepareDisplayData();
    // This form divides the real part by the imaginary part, 200 / -1000 = -0.2, and puts 1e20
    // where the divisor is 0.
    EXPECT_FLOAT_EQ(dy()[1], 1e20f);
    EXPECT_FLOAT_EQ(dy()[0], -0.2f);
}

// A fit that matches the data exactly is drawn exactly over it in every 2-D form, in ohm or
// ohm cm^2 as the data: each quantity of the fit stands beside the same quantity of the data
// (a two-quantity form's fitted pair from 2n on), and the Bode form's shown range is the
// measured points, its two panels each drawing the fitted curve of their own quantity.
TEST_F(ImpedanceTest, AFittedCurveLiesOverTheDataInEveryFormAndUnit) {
    const int n = 5;
    for (int density : {0, 1})
        for (int form : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
            SCOPED_TRACE(testing::Message() << "form " << form << ", density " << density);
            Spectrum(14, form, n);
            doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = density;
            Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 0.25f;
            Disp::FittedData(doc.NextRunParams(SetupWriter::TestBed)) = 1;
            Sync();
            float* x = ax();
            float* y = ay();
            for (int i = 0; i < n; ++i) {
                // Each frequency is a quarter of the one before, from 10000 down to about 39.
                // Measured and fitted values are written in one statement, so they are bit for bit
                // the same. The parts stay away from 0, which keeps the substitute values out of
                // the comparison.
                x[i] = x[2 * n + i] = 1e4f / float(1 << (2 * i));
                y[i] = y[2 * n + i] = 20.0f + 30.0f * float(i);
                y[n + i] = y[3 * n + i] = -5.0f - 40.0f * float(i);
            }
            doc.PrepareDisplayData();
            const bool pair =
                form == ImpForm::Bode || form == ImpForm::LogZParts || form == ImpForm::Warburg;
            // For n = 5 the range ends at 5 for the Bode form, at 20 for the other forms with two
            // quantities and at 10 for the rest.
            EXPECT_EQ(End(), form == ImpForm::Bode ? n : pair ? 4 * n : 2 * n);
            // The distance from a measured value to its fitted counterpart: one block of n for a
            // single quantity, two blocks where the data already fill two.
            const int fitAt = pair ? 2 * n : n;
            for (int i = 0; i < (pair ? 2 * n : n); ++i) {
                EXPECT_FLOAT_EQ(dx()[fitAt + i], dx()[i]) << i;
                EXPECT_FLOAT_EQ(dy()[fitAt + i], dy()[i]) << i;
            }
            // The unit: Nyquist's real part per area when the data are.
            if (form == ImpForm::Nyquist) {
                // Index n is the first fitted point: 20 ohm times the area of 0.25 gives 5.
                EXPECT_FLOAT_EQ(dx()[n], density ? 5.0f : 20.0f);
            }
        }
}

TEST_F(ImpedanceTest, FixedFrequencyForms) {
    // At 100 Hz an imaginary part of -1000 is a capacitance of 1 / (2 * pi * 100 * 1000), about
    // 1.59e-6. Forms 3 and 4 give the two parts with their signs, and form 2 the magnitude, about
    // 1019.8.
    struct Case {
        int id, form;
        float y;
    } cases[] = {
        {17, 14, float(1 / (2 * M_PI * 100 * 1000))},
        {28, 14, float(1 / (2 * M_PI * 100 * 1000))},
        {17, 3, 200.0f},
        {28, 4, -1000.0f},
        {28, 2, std::sqrt(200.0f * 200.0f + 1e6f)},
    };
    for (const Case& c : cases) {
        Spectrum(c.id, c.form);
        doc.PrepareDisplayData();
        // The tolerance is relative, since the expected values range from about 1e-6 to 1000.
        EXPECT_NEAR(dy()[0], c.y, std::fabs(c.y) * 1e-5) << c.id << "/" << c.form;
    }
    // Zero impedance: the floors of each technique.
    for (auto [id, form, y] : {std::tuple{17, 0, -3.0f}, std::tuple{28, 0, -20.0f},
                               std::tuple{17, 7, -20.0f}, std::tuple{28, 12, -20.0f},
                               std::tuple{17, 6, -6.0f}}) {
        Spectrum(id, form);
        // Both parts of the first point are cleared. The substitute depends on the technique as
        // well as the form: form 0 gives -3 for id 17 but -20 for id 28, so the two cannot share
        // one constant.
        ay()[0] = 0, ay()[3] = 0;
        doc.PrepareDisplayData();
        EXPECT_FLOAT_EQ(dy()[0], y) << id << "/" << form;
    }
    Spectrum(28, 17);
    doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1,
    Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 0.5f;
    Sync();
    doc.PrepareDisplayData();
    // The capacitance is per area, so it is divided by 0.5 before it is squared. Leaving the area
    // out would make the result four times too large.
    const double cs = 1 / (2 * M_PI * 100 * 1000) / 0.5;
    EXPECT_NEAR(dy()[0], 1 / (cs * cs), 1 / (cs * cs) * 1e-5);
}

class AutoRangeTest : public DeriveFixture {
protected:
    // Writes the display arrays directly, without a derivation, so the axis rules are tested on
    // exactly these numbers.
    void Values(std::vector<float> x, std::vector<float> y) {
        for (size_t i = 0; i < x.size(); ++i) dx()[i] = x[i], dy()[i] = y[i];
    }
    // The order is X low, X high, Y low, Y high, and the tests use these positions as plain
    // indexes. The values come from the setup set, where AutoRangeAxes leaves its result.
    std::array<float, 4> Limits() const {
        const EcParamBlock& s = doc.m_setup;
        return {Disp::XMin(s), Disp::XMax(s), Disp::YMin(s), Disp::YMax(s)};
    }
};

TEST_F(AutoRangeTest, FlatAndEmptyRanges) {
    Values({2e-6f}, {0});
    // First and end are both 0, yet the limits come from the point at index 0. A single value v
    // gets 1 % to either side, 1.98e-6 to 2.02e-6, and a Y of 0, which has no percentage, gets
    // 1e-8.
    doc.AutoRangeAxes(0, 0, doc, doc);
    auto l = Limits();
    EXPECT_FLOAT_EQ(l[0], 1.98e-6f);
    EXPECT_FLOAT_EQ(l[1], 2.02e-6f);
    EXPECT_FLOAT_EQ(l[2], -1e-8f);
    EXPECT_FLOAT_EQ(l[3], 1e-8f);
    Values({0, 0, 0}, {-5, -5, -5});
    doc.AutoRangeAxes(0, 3, doc, doc);
    l = Limits();
    // An X of 0 is widened by 0.01, far more than the 1e-8 used for Y. The constant -5 gets its 1
    // % in the right order, with -5.05 as the low limit.
    EXPECT_FLOAT_EQ(l[0], -0.01f);
    EXPECT_FLOAT_EQ(l[1], 0.01f);
    EXPECT_FLOAT_EQ(l[2], -5.05f);
    EXPECT_FLOAT_EQ(l[3], -4.95f);
    Disp::XFreeze(doc.NextRunParams(SetupWriter::TestBed)) = 1;  // X frozen at 1..1
    Disp::XMin(doc.NextRunParams(SetupWriter::TestBed)) =
        Disp::XMax(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    // Freezing keeps the search from changing X, but equal limits would leave an axis without
    // length, so they are still spread by 1 %.
    doc.AutoRangeAxes(0, 3, doc, doc);
    EXPECT_FLOAT_EQ(Limits()[0], 0.99f);
    EXPECT_FLOAT_EQ(Limits()[1], 1.01f);
}

// A trace flat to a ten-thousandth of its value (a steady potential smoothed after the run)
// would have its axis labelled with one number at both ends: it gets 1 % of its value either
// side. A trace that varies by more keeps its extremes.
TEST_F(AutoRangeTest, ANearlyFlatTraceGetsAVisibleSpan) {
    // The third case varies by 5e-6 in 0.1, which is below a ten-thousandth, and is widened to
    // 0.099 and 0.101. The fourth varies by 0.001 in 0.3, about 0.3 %, and keeps its extremes.
    struct Case {
        const char* name;
        std::vector<float> y;
        float lo, hi;
    } cases[] = {
        {"steady potential, smoothed", {0.3f, 0.30000001f, 0.29999998f, 0.3f}, 0.297f, 0.303f},
        {"steady negative potential", {-0.25f, -0.2500001f, -0.25f}, -0.2525f, -0.2475f},
        {"ten-thousandth of a volt in a tenth", {0.1f, 0.100005f, 0.1f}, 0.099f, 0.101f},
        {"a real drift of a millivolt", {0.3f, 0.3005f, 0.301f}, 0.3f, 0.301f},
        {"flat at zero", {0, 0, 0}, -1e-8f, 1e-8f},
    };
    for (const Case& c : cases) {
        std::vector<float> x;
        for (size_t i = 0; i < c.y.size(); ++i) x.push_back(float(i));
        Values(x, c.y);
        doc.AutoRangeAxes(0, int(c.y.size()), doc, doc);
        const float tolerance = 5e-5f * std::fabs(c.lo) + 1e-12f;
        EXPECT_NEAR(Limits()[2], c.lo, tolerance) << c.name;
        EXPECT_NEAR(Limits()[3], c.hi, tolerance) << c.name;
    }
}

// A curve running along its own lowest or highest value would lie on the frame the limits
// become: it is kept a tenth of its span inside. Curves with a point in between, and lines
// from one limit to the other, keep their extremes as limits.
TEST_F(AutoRangeTest, ACurveAlongItsLimitsIsKeptOffTheFrame) {
    // The first curve spans 2e-11, so each limit moves out by 2e-12. The third touches only its
    // upper limit for more than one point, yet both limits move by 0.4. The last two have no
    // neighbouring points with the same value and stay as they are.
    struct Case {
        const char* name;
        std::vector<float> y;
        float lo, hi;
    } cases[] = {
        {"charging current turning at the vertex", {-1e-11f, -1e-11f, -1e-11f, 1e-11f, 1e-11f},
         -1.2e-11f, 1.2e-11f},
        {"steps between two potentials", {0.2f, 0.2f, 0.5f, 0.5f, 0.2f}, 0.17f, 0.53f},
        {"along the upper limit only", {0, 4, 4, 4, 0}, -0.4f, 4.4f},
        {"a point in between", {-1e-11f, -1e-11f, 0, 1e-11f, 1e-11f}, -1e-11f, 1e-11f},
        {"a line from one limit to the other", {0, 300}, 0, 300},
        {"up and down again", {0, 300, 0, 300}, 0, 300},
    };
    for (const Case& c : cases) {
        std::vector<float> x;
        for (size_t i = 0; i < c.y.size(); ++i) x.push_back(float(i));
        Values(x, c.y);
        doc.AutoRangeAxes(0, int(c.y.size()), doc, doc);
        EXPECT_FLOAT_EQ(Limits()[2], c.lo) << c.name;
        EXPECT_FLOAT_EQ(Limits()[3], c.hi) << c.name;
    }
}

TEST_F(AutoRangeTest, TechniqueRulesAndNonFiniteValues) {
    // A non-finite value is left out of its own axis: X runs over 1, 2 and 3, and Y over 4, 5 and
    // 6.
    Values({1, 2, NAN, 3}, {4, INFINITY, 5, 6});
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 4;
    Disp::DisplayForm(doc.DataSetParams(DataSetWriter::TestBed)) = 1;
    doc.AutoRangeAxes(0, 4, doc, doc);
    auto l = Limits();
    // The smallest X is 1, but this technique and form start the axis at 0.
    EXPECT_EQ(l[0], 0.0f);
    EXPECT_EQ(l[1], 3.0f);
    EXPECT_EQ(l[2], 4.0f);
    EXPECT_EQ(l[3], 6.0f);

    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    doc.DataSetParams(DataSetWriter::TestBed).TechniqueId = 14,
    Disp::DisplayForm(doc.DataSetParams(DataSetWriter::TestBed)) = 0;
    // X reaches 500 and Y only 300. This plot uses the same limits on both axes, so both become 0
    // to 500.
    Values({10, 500}, {0, 300});
    doc.AutoRangeAxes(0, 2, doc, doc);
    l = Limits();
    EXPECT_EQ(l[0], 0.0f);
    EXPECT_EQ(l[1], 500.0f);
    EXPECT_EQ(l[2], 0.0f);
    EXPECT_EQ(l[3], 500.0f);

    doc.m_bStdAdditionShown = 1;
    doc.m_fStdAddExtent = 2.5f;
    doc.AutoRangeAxes(0, 2, doc, doc);
    // While the standard addition is shown, X must reach left to the negative extent, and this
    // takes the place of the lower limit of 0.
    EXPECT_EQ(Limits()[0], -2.5f);

    Values({NAN}, {NAN});
    doc.m_bStdAdditionShown = 0;
    doc.DataSetParams(DataSetWriter::TestBed).TechniqueId = 0;
    Disp::XMin(doc.NextRunParams(SetupWriter::TestBed)) = -1,
    Disp::XMax(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    // No finite value is found, so the limits set just before have to survive. A search that
    // stored its starting values would leave unusable ones.
    doc.AutoRangeAxes(0, 1, doc, doc);
    EXPECT_EQ(Limits()[0], -1.0f);
    doc.AutoRangeAxes(-5, 100000, doc, doc);  // clamped to the stored points
}

// Ranges longer than a few points: the extremes anywhere (at the start, inside a run of points,
// in the last few), non-finite values wherever they are ignored, and of +0 and -0 the first
// one kept.
TEST_F(AutoRangeTest, ExtremesAnywhereInALongRange) {
    constexpr int n = 29;
    // The positions are the two ends and points on both sides of 8, 16 and 24. Position 14 must
    // not be added: 28 - 14 is 14 again, and the highest X would overwrite the lowest.
    for (int at : {0, 5, 7, 8, 13, 15, 16, 23, 24, 28}) {
        for (const float infinity : {INFINITY, NAN}) {
            SCOPED_TRACE(at);
            std::vector<float> x(n, 0), y(n, 2.0f);
            for (int i = 0; i < n; ++i) x[size_t(i)] = 1.0f + 0.01f * float(i);
            x[size_t(at)] = -3.0f;
            x[size_t(n - 1 - at)] = 7.0f;
            // Counts on from the position under test and wraps round at the end, so the five
            // special values stay on different points. For position 28, k = 3 lands on index 2.
            auto Y = [&](int k) -> float& { return y[size_t((at + k) % n)]; };
            Y(0) = NAN, Y(3) = infinity, Y(6) = -infinity, Y(9) = 9.0f, Y(12) = -1.0f;
            Values(x, y);
            doc.AutoRangeAxes(0, n, doc, doc);
            EXPECT_EQ(Limits(), (std::array<float, 4>{-3.0f, 7.0f, -1.0f, 9.0f}));
        }
    }
    // The zeros at 3 and 17 are the lowest Y among positive values, the highest among
    // negative ones.
    for (const float others : {5.0f, -5.0f}) {
        for (const float first : {0.0f, -0.0f}) {
            std::vector<float> x(n, 1.0f), y(n, others);
            x[0] = 0.0f;
            y[3] = first, y[17] = -first;
            y[10] = others / 2;  // a point in between: the limits stay on the extremes
            Values(x, y);
            doc.AutoRangeAxes(0, n, doc, doc);
            // Among positive values the zero is the low Y limit at index 2, among negative ones
            // the high limit at index 3.
            const float zero = Limits()[others > 0 ? 2 : 3];
            EXPECT_EQ(zero, 0.0f);
            // The sign bit is compared because 0.0f == -0.0f is true, so the check above cannot
            // tell which zero was kept.
            EXPECT_EQ(std::signbit(zero), std::signbit(first)) << others;
        }
    }
}

class SmoothingTest : public DeriveFixture {};

TEST_F(SmoothingTest, RangesPerSegmentAndStep) {
    // Each range is smoothed on its own: a step between ranges stays sharp.
    Technique(4, 400);
    Disp::PointsPerStep(doc.NextRunParams(SetupWriter::TestBed)) = 200,
    Disp::Segments(doc.NextRunParams(SetupWriter::TestBed)) = 2;
    Sync();
    // The jump falls exactly between the two steps of 200 points. Values of exactly 0 and 1 on its
    // sides mean that no point from the other step was used.
    for (int i = 0; i < 400; ++i) ay()[i] = i < 200 ? 0.0f : 1.0f;
    doc.m_bSmoothOverride = 0;
    ApplySmoothing(doc);
    EXPECT_FLOAT_EQ(dy()[199], 0.0f);
    EXPECT_FLOAT_EQ(dy()[200], 1.0f);
    // The history counts only smoothing that changed the recorded data, so without the override it
    // stays 0.
    EXPECT_EQ(Disp::SmoothingHistory(doc.m_setup), 0);
    // One range over the step blurs it.
    Disp::PointsPerStep(doc.NextRunParams(SetupWriter::TestBed)) = 400,
    Disp::Segments(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    ApplySmoothing(doc);
    EXPECT_GT(dy()[199], 0.0f);
    EXPECT_FLOAT_EQ(ay()[199], 0.0f);  // acquisition kept without Override Present Data
    // With the override the smoothed curve is written back to the recorded array, which cannot be
    // undone from these arrays, and the history records it.
    doc.m_bSmoothOverride = 1;
    ApplySmoothing(doc);
    EXPECT_GT(ay()[199], 0.0f);
    EXPECT_EQ(Disp::SmoothingHistory(doc.m_setup), 1);
}

TEST_F(SmoothingTest, CvSegmentsAndSecondChannel) {
    Technique(0, 150);
    doc.NextRunParams(SetupWriter::TestBed).InitE = 0,
    doc.NextRunParams(SetupWriter::TestBed).HighE = 0.05f,
    doc.NextRunParams(SetupWriter::TestBed).LowE = -0.05f;
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f,
    doc.NextRunParams(SetupWriter::TestBed).InitPN = 1,
    Disp::Segments(doc.NextRunParams(SetupWriter::TestBed)) = 3;
    Disp::SecondChannel(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    Sync();
    // A jump at every segment end and inside the second channel's segments.
    for (int i = 0; i < 300; ++i) ay()[i] = float((i % 150) / 50 % 2);
    for (int i = 0; i < 300; ++i) ay()[i] += (i % 150) == 100 ? 0 : 0;
    ApplySmoothing(doc);
    EXPECT_FLOAT_EQ(dy()[49], 0.0f);
    EXPECT_FLOAT_EQ(dy()[50], 1.0f);
    // Indexes 199 and 200 are points 49 and 50 of the second signal. Its borders are the first
    // signal's moved up by 150, and they must stay sharp as well.
    EXPECT_FLOAT_EQ(dy()[199], 0.0f);
    EXPECT_FLOAT_EQ(dy()[200], 1.0f);
}

TEST_F(SmoothingTest, ClampScanRate) {
    struct Case {
        int id;
        // For ids 0 and 1 the rate is held between 1e-6 and 10000, so a later division by it
        // cannot meet 0. For id 4 a rate of 0 is left alone.
        float rate, expect;
    } cases[] = {{0, 0, 1e-6f}, {1, 20000, 10000}, {4, 0, 0}, {0, 5, 5}};
    for (const Case& c : cases) {
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = c.id;
        doc.NextRunParams(SetupWriter::TestBed).ScanRate = c.rate;
        doc.ClampScanRate();
        EXPECT_FLOAT_EQ(doc.m_setup.ScanRate, c.expect);
    }
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    doc.NextRunParams(SetupWriter::TestBed).ScanRate = NAN;
    doc.ClampScanRate();
    // NaN passes through unchanged, because it compares false with both limits. It needs isnan,
    // since NaN is not equal even to itself.
    EXPECT_TRUE(std::isnan(doc.m_setup.ScanRate));
}

TEST_F(SmoothingTest, ApproachRoutines) {
    // Insulating formula at v = 1 (the current far from the substrate).
    const float l = FindApproachDistance(1.0f);
    const double fi = 1 / (0.292 + 1.5151 / l + 0.6553 * std::exp(-2.4035 / l));
    EXPECT_NEAR(fi, 1.0, 2e-3);
    const float half = FindApproachDistance(0.5f);
    EXPECT_NEAR(1 / (0.292 + 1.5151 / half + 0.6553 * std::exp(-2.4035 / half)), 0.5, 1e-4);
    // The sign selects the formula: a negative argument uses the conducting one, solved for its
    // magnitude, 2.
    const float two = FindApproachDistance(-2.0f);
    EXPECT_NEAR(0.68 + 0.78377 / two + 0.3315 * std::exp(-1.0672 / two), 2.0, 1e-3);
    double roots[4], res[4];
    // The arguments a, b, c, d stand for a / L + b * exp(-c / L) = d. With b = 0 this is 2 / L =
    // 4, so L = 0.5 exactly.
    EXPECT_EQ(SolveApproachEquation(2, 0, 1, 4, roots, res), 2);
    EXPECT_DOUBLE_EQ(roots[0], 0.5);
    EXPECT_EQ(SolveApproachEquation(1, 1, 1, 2, roots, res), 4);
    // With the exponential present there is no simple closed form, so the root, about 0.543, is
    // put back into the left side, which must give 2.
    EXPECT_NEAR(1 / roots[0] + std::exp(-1 / roots[0]), 2, 1e-9);
}

}  // namespace
