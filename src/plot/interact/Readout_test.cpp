#include <gtest/gtest.h>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/DocCommands.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/DisplayFormNames.h"
#include <cmath>
#include "plot/interact/Readout.h"
#include "testing/plot/interact/ViewInputFixture.h"

class ReadoutTest : public ViewInputFixture {};

TEST_F(ReadoutTest, MovingOverTheCvPlotWritesTheReadoutAtTheLowerLeft) {
    CEcDoc& d = DocWith(0);
    Disp::AuxSignalRecording(DataSetOf(d).DataSetParams(DataSetWriter::TestBed)) =
        Disp::QcmFlag(DataSetOf(d).DataSetParams(DataSetWriter::TestBed)) = 0;
    Show(d);
    // The middle of the plot is 0.25 V, 1.5 uA whichever way the axes run.
    UnitPage(0, 0.5f, 0, 3e-6f);
    const size_t mark = Mark();
    Move({5750, 5750});
    ASSERT_EQ(TextsSince(mark), std::vector<std::string>{"E=0.2500V  i=1.500e-6A  "});
    const auto& text = Rec().Primitives().back();
    EXPECT_EQ(text.logical[0].x, 100);
    EXPECT_EQ(text.logical[0].y, cv->m_nReadoutY);
    EXPECT_EQ(cv->m_nReadoutLen, 24);
    EXPECT_EQ(surface->Cursor(), ViewCursor::Shape(CursorKind::Cross));
    EXPECT_TRUE(surface->HasCapture());
    // Leaving the plot fills the read-out with the background and lets the mouse go.
    Move({9800, 5750});
    const auto& fill = Rec().Primitives().back();
    EXPECT_EQ(fill.kind, RecordingDrawContext::Kind::FillRect);
    EXPECT_EQ(fill.color, g_crBackground);
    EXPECT_EQ(cv->m_nReadoutLen, 0);
    EXPECT_FALSE(surface->HasCapture());
    EXPECT_EQ(surface->Cursor(), ViewCursor::Shape(CursorKind::Arrow));
}

// A read-out shorter than the last (A after A/cm^2, free or locked) is written on a cleared
// line: no end of the last one is left standing after it; one as long or longer is written
// over the last.
TEST_F(ReadoutTest, AShorterReadoutLeavesNoTailOfTheLastOne) {
    CEcDoc& d = DocWith(0);
    DocDataSet& set = DataSetOf(d);
    Disp::AuxSignalRecording(set.DataSetParams(DataSetWriter::TestBed)) =
        Disp::QcmFlag(set.DataSetParams(DataSetWriter::TestBed)) = 0;
    Disp::ElectrodeArea(set.DataSetParams(DataSetWriter::TestBed)) = 0.07f;
    Show(d);
    UnitPage();  // the paint's frame: the locked cursor's points lie within it
    for (const int lock : {0, 1}) {
        SCOPED_TRACE(lock ? "locked" : "free");
        GraphPrefs().cursorLock = lock;
        struct Step {
            int density;
            bool cleared;  // the line is filled with the background before the text
        } steps[] = {{1, false}, {1, false}, {0, true}, {0, false}, {1, false}};
        Move({9900, 5750});  // off the plot: the line starts empty
        for (int warm = 0; warm < 2; ++warm) Move({5750, 5750 + warm});  // the lock's first moves
        int at = 5760;
        for (const Step& step : steps) {
            set.DataSetParams(DataSetWriter::TestBed).CurrentDensity = step.density;
            const size_t mark = Mark();
            Move({5750, at += 10});
            bool filled = false, written = false;
            for (size_t k = mark; k < Rec().Primitives().size(); ++k) {
                const auto& p = Rec().Primitives()[k];
                if (p.kind == RecordingDrawContext::Kind::FillRect && p.color == g_crBackground &&
                    !written)
                    filled = true;
                if (p.kind == RecordingDrawContext::Kind::Text) written = true;
            }
            ASSERT_TRUE(written);
            EXPECT_EQ(filled, step.cleared) << step.density;
        }
    }
    GraphPrefs().cursorLock = 0;
    set.DataSetParams(DataSetWriter::TestBed).CurrentDensity = 0;
}

TEST_F(ReadoutTest, CursorShapesAndAxisBands) {
    CEcDoc& d = DocWith(0);
    Show(d);
    UnitPage(0, 1, 0, 1);
    struct Case {
        POINT p;
        int zoom, lock;
        ViewCursor cursor;
        int xHot, yHot;
    } cases[] = {
        {{1800, 5000}, 0, 0, ViewCursor::Shape(CursorKind::SizeNS), 0, 1},
        {{1400, 5000}, 0, 0, ViewCursor::Shape(CursorKind::Arrow), 0, 0},
        {{5000, 1700}, 0, 0, ViewCursor::Shape(CursorKind::SizeWE), 1, 0},
        {{1800, 5000}, 1, 0, ViewCursor::Shape(CursorKind::Arrow), 0, 0},  // bands off in a mode
        {{5000, 5000}, 1, 0, ViewCursor::Shape(CursorKind::UpArrow), 0, 0},
        {{5000, 5000}, 0, 1, ViewCursor::None(), 0, 0},
    };
    for (const Case& c : cases) {
        PlotStateOf(d).m_bZoomMode = c.zoom;
        GraphPrefs().cursorLock = c.lock;
        Move(c.p);
        EXPECT_EQ(surface->Cursor(), c.cursor) << c.p.x << "," << c.p.y;
        EXPECT_EQ(cv->m_bXAxisHot, c.xHot);
        EXPECT_EQ(cv->m_bYAxisHot, c.yHot);
    }
    GraphPrefs().cursorLock = 0;
}

TEST_F(ReadoutTest, CursorLockSnapsFromTheThirdMove) {
    CEcDoc& d = DocWith(0);
    DocDataSet& set = DataSetOf(d);
    Show(d);
    UnitPage();
    GraphPrefs().cursorLock = 1;
    const size_t mark = Mark();
    Move({5000, 5000});
    Move({5010, 5000});
    EXPECT_TRUE(TextsSince(mark).empty());
    EXPECT_EQ(InvertedLinesSince(mark), 0u);
    Move({5020, 5000});
    EXPECT_EQ(cv->m_bCrossShown, 1);
    EXPECT_EQ(InvertedLinesSince(mark), 2u);  // the two arms
    // The crosshair stands on a data point of the displayed range.
    bool onPoint = false;
    for (int i = Disp::FirstShownPoint(set.m_data); i < Disp::ShownEnd(set.m_data); ++i)
        onPoint = onPoint || (cv->m_ptLast.x == cv->DataToLogicalX(set.m_pDataX[i]) &&
                              cv->m_ptLast.y == cv->DataToLogicalY(set.m_pDataY[i]));
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(TextsSince(mark).size(), 1u);
    // The next move removes it and draws it again; leaving removes it.
    Move({5500, 5000});
    EXPECT_EQ(InvertedLinesSince(mark), 6u);
    Move({9900, 5000});
    EXPECT_EQ(InvertedLinesSince(mark), 8u);
    EXPECT_EQ(cv->m_bCrossShown, 0);
    GraphPrefs().cursorLock = 0;
}

TEST_F(ReadoutTest, TextsByTechniquePlotKindPanelAndChannels) {
    CEcDoc& d = DocWith(0);
    DocDataSet& set = DataSetOf(d);
    Show(d);
    struct Case {
        int technique, kind, panel;
        float x, y;
        std::string text;
    } cases[] = {
        {0, 0, 0, 0.25f, 1.5e-6f, "E=0.2500V  i=1.500e-6A  "},
        {3, 0, 0, 0.1f, -5.0f, "E=0.1000V  log(i/A)=-5.0000  "},
        {4, 0, 0, 0.5f, 2e-6f, "t=5.000e-1s  i=2.000e-6A  "},
        {4, 9, 0, 0.5f, 2e-6f, ""},
        // A Nyquist plot draws -Z'' upward: the text names Z'' with its own sign.
        {14, 0, 0, 150.0f, 99.0f, "Z'=150.00 Ohm  Z\"=-99.00 Ohm  "},
        {14, 0, 0, 150.0f, 100000.0f, "Z'=1.500e+002 Ohm  Z\"=-1.000e+005 Ohm  "},
        {14, 1, 2, 2.0f, 45.0f, "Log Freq=2.000, 1.00e+002Hz, Phase=45.0 deg   "},
        {14, 1, 0, 2.0f, 45.0f, ""},
        {14, 14, 0, 2.0f, 45.0f, ""},
        {17, 0, 0, 10.0f, 5.2f, "t=10s  y=5.200 or 1.5849e+005Ohm   "},
        {17, 0, 0, 10.0f, 5.19f, Format("t=10s  y=5.190 or %.2fOhm   ", std::pow(10.0, double(5.19f)))},
        {26, 1, 0, 3.0f, 0.5f, "dE/dt=5.000e-1  t=3.000e+0s  "},
        {13, 0, 0, 0.25f, 1.5e-6f, "E=0.2500V  i=1.500e-6A  "},
    };
    for (const Case& c : cases) {
        set.DataSetParams(DataSetWriter::TestBed).TechniqueId = c.technique;
        Disp::DisplayForm(set.DataSetParams(DataSetWriter::TestBed)) = c.kind;
        Disp::DataChoice(set.DataSetParams(DataSetWriter::TestBed)) = c.kind;
        Disp::AuxSignalRecording(set.DataSetParams(DataSetWriter::TestBed)) =
            Disp::QcmFlag(set.DataSetParams(DataSetWriter::TestBed)) =
                Disp::SecondChannel(set.DataSetParams(DataSetWriter::TestBed)) = 0;
        ReadoutPoint p;
        p.x = c.x, p.y = c.y, p.panel = c.panel;
        EXPECT_EQ(ReadoutText(*cv, d, p), c.text) << c.technique << "/" << c.kind;
    }
    // Channels of a CV: the QCM signal replaces the voltage; with the cursor lock a Nyquist
    // plot names the snapped point's frequency.
    set.DataSetParams(DataSetWriter::TestBed).TechniqueId = 0,
    Disp::DataChoice(set.DataSetParams(DataSetWriter::TestBed)) = 2;
    Disp::AuxSignalRecording(set.DataSetParams(DataSetWriter::TestBed)) =
        Disp::QcmFlag(set.DataSetParams(DataSetWriter::TestBed)) = 1;
    EXPECT_EQ(ReadoutText(*cv, d, {0.25f, 12.5f, 0, 0, false}), "E=0.2500V  dF=12.50Hz  ");
    Disp::QcmFlag(set.DataSetParams(DataSetWriter::TestBed)) = 0;
    EXPECT_EQ(ReadoutText(*cv, d, {0.25f, 0.5f, 0, 0, false}), "E=0.2500V  V=0.5000V  ");
    set.DataSetParams(DataSetWriter::TestBed).TechniqueId = 14,
    Disp::DisplayForm(set.DataSetParams(DataSetWriter::TestBed)) = 0,
    Disp::AuxSignalRecording(set.DataSetParams(DataSetWriter::TestBed)) = 0;
    GraphPrefs().cursorLock = 1;
    EXPECT_EQ(ReadoutText(*cv, d, {150.0f, 99.0f, 1000.0f, 0, true}),
              "Freq=1.000e+003Hz  Z\"=-9.900e+1 Ohm  Z'=1.500e+2 Ohm  ");
    GraphPrefs().cursorLock = 0;
    PlotStateOf(d).m_bXYPlot = 1;
    EXPECT_EQ(ReadoutText(*cv, d, {150.0f, 99.0f, 0, 0, false}), "X=1.500e+2  Y=9.900e+1  ");
}

// In current-density mode the derivation divides the shown currents (and the charges of
// chronocoulometry) by the electrode area; the read-out names the unit they are in.
TEST_F(ReadoutTest, CurrentDensityUnitsWhereTheValuesAreDivided) {
    CEcDoc& d = DocWith(0);
    DocDataSet& set = DataSetOf(d);
    Show(d);
    struct Case {
        int technique, kind;
        float area;
        int qcm;
        std::string text;
    } cases[] = {
        {0, 0, 0.07f, 0, "E=0.2500V  i=1.500e-6A/cm^2  "},
        {1, 3, 0.07f, 0, "E=0.2500V  P=1.5000e-006W/cm^2  "},
        {3, 0, 0.07f, 0, "E=0.2500V  log(i/(A/cm^2))=0.0000  "},
        {4, 0, 0.07f, 0, "t=2.500e-1s  i=1.500e-6A/cm^2  "},
        {4, 1, 0.07f, 0, "x=2.500e-1  i=1.500e-6A  "},  // Cottrell: the stored currents
        {5, 0, 0.07f, 0, "t=2.500e-1s  Q=1.500e-6C/cm^2  "},
        {5, 1, 0.07f, 0, "x=2.500e-1  Q=1.500e-6C  "},  // Anson: the stored charges
        {0, 0, 0.0f, 0, "E=0.2500V  i=1.500e-6A  "},    // an area that cannot divide
        {0, 0, 0.07f, 1, "E=0.2500V  i=1.500e-006A/cm^2  "},
        {0, 1, 0.07f, 1, "E=0.2500V  Q=1.500e-006C  "},  // summed from the stored current
        {12, 0, 0.07f, 0, "t=0.25s  Q=1.500e-6C  "},    // bulk electrolysis is never divided
    };
    for (const Case& c : cases) {
        set.DataSetParams(DataSetWriter::TestBed).TechniqueId = c.technique;
        Disp::DisplayForm(set.DataSetParams(DataSetWriter::TestBed)) = c.kind;
        Disp::DataChoice(set.DataSetParams(DataSetWriter::TestBed)) = c.kind;
        Disp::AuxSignalRecording(set.DataSetParams(DataSetWriter::TestBed)) =
            Disp::SecondChannel(set.DataSetParams(DataSetWriter::TestBed)) = 0;
        Disp::QcmFlag(set.DataSetParams(DataSetWriter::TestBed)) = c.qcm;
        set.DataSetParams(DataSetWriter::TestBed).CurrentDensity = 1;
        Disp::ElectrodeArea(set.DataSetParams(DataSetWriter::TestBed)) = c.area;
        const float y = c.technique == TechniqueId::Tafel ? 0.0f : 1.5e-6f;
        EXPECT_EQ(ReadoutText(*cv, d, {0.25f, y, 0, 0, false}), c.text) << c.technique << "/" << c.kind;
    }
    set.DataSetParams(DataSetWriter::TestBed).CurrentDensity = 0,
    Disp::QcmFlag(set.DataSetParams(DataSetWriter::TestBed)) = 0;
}

// Processed data are read in the unit the plot's title and the listing give them.
TEST_F(ReadoutTest, ProcessedDataAreReadInTheirOwnUnit) {
    CEcDoc& d = DocWith(0);
    DocDataSet& set = DataSetOf(d);
    Show(d);
    struct Case {
        int technique, density;
        void (*set)(EcParamBlock&);
        std::string text;
    } cases[] = {
        {0, 0, [](EcParamBlock& b) { b.ProcDerivative1 = 1; }, "E=0.2500V  i=1.500e-6A/s  "},
        {0, 1, [](EcParamBlock& b) { b.ProcDerivative1 = 1; }, "E=0.2500V  i=1.500e-6A/(cm^2 s)  "},
        {4, 1, [](EcParamBlock& b) { b.ProcIntegration = 1; }, "t=2.500e-1s  i=1.500e-6C/cm^2  "},
        {5, 0, [](EcParamBlock& b) { b.ProcSemiIntegral = 1; }, "t=2.500e-1s  Q=1.500e-6C s^1/2  "},
        {0, 1, [](EcParamBlock& b) { Disp::SmoothingHistory(b) = 1; },
         "E=0.2500V  i=1.500e-6A/cm^2  "},
        // An open-circuit record's signal is the potential: its derivative reads in V/s.
        {TechniqueId::Ocpt, 0, [](EcParamBlock& b) { b.ProcDerivative1 = 1; },
         "t=2.500e-1s  E=1.500e-006V/s  "},
        {TechniqueId::Ocpt, 1, [](EcParamBlock&) {}, "t=2.500e-1s  E=0.0000V  "},
    };
    for (const Case& c : cases) {
        EcParamBlock& b = set.DataSetParams(DataSetWriter::TestBed);
        b.TechniqueId = c.technique;
        Disp::DisplayForm(b) = Disp::DataChoice(b) = 0;
        Disp::AuxSignalRecording(b) = Disp::SecondChannel(b) = Disp::QcmFlag(b) = 0;
        b.CurrentDensity = c.density;
        Disp::ElectrodeArea(b) = 0.07f;
        Disp::SmoothingHistory(b) = b.ProcDerivative1 = b.ProcIntegration = b.ProcSemiIntegral = 0;
        c.set(b);
        EXPECT_EQ(ReadoutText(*cv, d, {0.25f, 1.5e-6f, 0, 0, false}), c.text) << c.text;
    }
    EcParamBlock& b = set.DataSetParams(DataSetWriter::TestBed);
    b.CurrentDensity = Disp::SmoothingHistory(b) = b.ProcDerivative1 = b.ProcIntegration =
        b.ProcSemiIntegral = 0;
}

// Every read-out whose Y value is a measured potential (open circuit, potentiometric stripping,
// the chronopotentiometries, current steps, titration, noise), raw and processed: a processed
// potential reads in the processed quantity's unit (a derivative in V/s, an integral in V s),
// a raw one in volts; a potential that is not the measured signal (the Tafel form with log(i)
// on X) keeps its volts.
TEST_F(ReadoutTest, MeasuredPotentialsReadInTheirProcessedUnit) {
    CEcDoc& d = DocWith(0);
    Show(d);
    enum Step { Raw, Derivative, Integral };
    struct Case {
        int technique, kind, mode;
        Step step;
        std::string text;
    } cases[] = {
        {TechniqueId::Ocpt, 0, 0, Raw, "t=2.500e-1s  E=1.5000V  "},
        {TechniqueId::Ocpt, 0, 0, Derivative, "t=2.500e-1s  E=1.500e+000V/s  "},
        {TechniqueId::Ocpt, 0, 0, Integral, "t=2.500e-1s  E=1.500e+000V s  "},
        {TechniqueId::Psa, 0, 0, Raw, "t=2.500e-1s  E=1.5000V  "},
        {TechniqueId::Psa, 0, 0, Derivative, "t=2.500e-1s  E=1.500e+000V/s  "},
        {TechniqueId::Cp, 0, 0, Raw, "t=2.500e-1s  E=1.5000V  "},
        {TechniqueId::Cp, 0, 0, Derivative, "t=2.500e-1s  E=1.500e+000V/s  "},
        {TechniqueId::Cp, 0, 0, Integral, "t=2.500e-1s  E=1.500e+000V s  "},
        {TechniqueId::Cp, 5, 0, Raw, "t=0.25s  E=1.5000V  "},
        {TechniqueId::Cp, 5, 0, Derivative, "t=0.25s  E=1.500e+000V/s  "},
        {TechniqueId::Cp, 3, 0, Derivative, "Capacity=2.500e-1mAh  E=1.500e+000V/s  "},
        {TechniqueId::CpCurrentRamp, 0, 0, Raw, "t=2.500e-1s  E=1.5000V  "},
        {TechniqueId::CpCurrentRamp, 0, 0, Derivative, "t=2.500e-1s  E=1.500e+000V/s  "},
        {TechniqueId::CpChargeDischarge, 0, 0, Derivative, "t=2.500e-1s  E=1.500e+000V/s  "},
        {TechniqueId::Gitt, 0, 0, Derivative, "t=2.500e-1s  E=1.500e+000V/s  "},
        {TechniqueId::MultiCurrentStep, 0, 0, Raw, "t=2.500e-1s  E=1.5000V  "},
        {TechniqueId::MultiCurrentStep, 0, 0, Derivative, "t=2.500e-1s  E=1.500e+000V/s  "},
        {TechniqueId::Pitt, 1, 0, Raw, "t=0.25s  E=1.5000V  "},
        {TechniqueId::Pitt, 1, 0, Derivative, "t=0.25s  E=1.500e+000V/s  "},
        {TechniqueId::Noise, 0, 1, Raw, "t=0.25s  E=1.500e+0V  "},
        {TechniqueId::Noise, 0, 1, Derivative, "t=0.25s  E=1.500e+0V/s  "},
        {TechniqueId::Tafel, 1, 0, Derivative, "log(i/A)=0.2500  E=1.5000V  "},
    };
    for (const Case& c : cases) {
        EcParamBlock& b = DataSetOf(d).DataSetParams(DataSetWriter::TestBed);
        b.TechniqueId = c.technique;
        Disp::DisplayForm(b) = c.kind;
        Disp::DataChoice(b) = 0;
        Disp::AuxSignalRecording(b) = Disp::QcmFlag(b) = Disp::SecondChannel(b) = 0;
        Disp::ProbeMode(b) = Disp::MeasurementMode(b) = c.mode;
        b.SampleInterval = 0.001f;
        b.CurrentDensity = 0;
        b.ProcDerivative1 = c.step == Derivative;
        b.ProcIntegration = c.step == Integral;
        EXPECT_EQ(ReadoutText(*cv, d, {0.25f, 1.5f, 0, 0, false}), c.text)
            << c.technique << "/" << c.kind << "/" << int(c.step);
    }
    EcParamBlock& b = DataSetOf(d).DataSetParams(DataSetWriter::TestBed);
    b.ProcDerivative1 = b.ProcIntegration = 0;
}

// A spectrum from DataProc/Fourier Spectrum with "Override Present Data" is shown as it
// stands: moving over it reads plain X and Y, not the technique's potential and current.
TEST_F(ReadoutTest, MovingOverAFourierSpectrumReadsXAndY) {
    CEcDoc& d = DocWith(4);
    DocDataSet& set = DataSetOf(d);
    Next("Fourier Spectrum", [](HeadlessDialogHost& h) {
        h.SetCheck(172, 1);  // Override Present Data
        h.Press(IDOK);
    });
    ASSERT_TRUE(CommandsOf(d).Commands().Invoke(AppIds::ID_DATAPROC_FOURIERSPECTRUM));
    ASSERT_EQ(Disp::SpectrumDisplay(set.m_setup), 1);
    Show(d);
    UnitPage(0, 300, 0, 4e-3f);
    size_t mark = Mark();
    Move({5750, 5750});
    EXPECT_EQ(TextsSince(mark), std::vector<std::string>{"X=1.500e+2  Y=2.000e-3  "});
    // The measured data again (a new derivation without the spectrum): the technique's text.
    Disp::SpectrumDisplay(set.NextRunParams(SetupWriter::TestBed)) =
        Disp::SpectrumDisplay(set.DataSetParams(DataSetWriter::TestBed)) = 0;
    Disp::DisplayForm(set.DataSetParams(DataSetWriter::TestBed)) = 0;
    mark = Mark();
    Move({5750, 5760});
    ASSERT_EQ(TextsSince(mark).size(), 1u);
    EXPECT_EQ(TextsSince(mark)[0].rfind("t=1.500e+2s  i=", 0), 0u) << TextsSince(mark)[0];
}

// The techniques this build keeps behind the gate have read-out rows of their own, chosen by
// the plot kind, the channel flags, the panel and the technique's mode words.
TEST_F(ReadoutTest, GatedTechniquesReadTheirOwnQuantities) {
    CEcDoc& d = DocWith(0);
    DocPlotState& plot = PlotStateOf(d);
    Show(d);
    enum Flag { None = 0, V = 1, Q = 2, A = 4, Fine = 8, NoIncr = 16, Panels = 32, Data2 = 64 };
    struct Case {
        int technique, kind, flags, panel, mode;
        std::string text;
    } cases[] = {
        {9, 2, None, 0, 0, "E=0.2500V  Phase=2.0 Degree  "},
        {9, 3, None, 0, 0, "E=0.2500V  Cap=2.000e+0F  "},
        {9, 5, Q, 0, 0, "E=0.2500V  dF=2.00Hz  "},
        {9, 7, Q | Panels, 2, 0, "t=0.25s  dF=2.00Hz  "},
        {11, 0, None, 0, 0, "t=0.250s  i=2.000e+0A  "},
        {11, 0, Fine, 0, 0, "t=2.50000e-001s  i=2.000e+0A  "},
        {11, 1, None, 0, 0, "t=0.25s  Q=2.000e+0C  "},
        {11, 1, Q, 0, 0, "t=0.25s  Q=2.000e+000C  "},
        {11, 4, Q | Panels, 2, 0, "t=0.25s  dF=2.00Hz  "},
        {11, 1, V, 0, 0, "t=0.25s  V=2.0000V  "},
        {11, 2, A, 0, 0, "t=0.250s  i=2.000e+0A  "},
        {11, 3, None, 0, 0, ""},
        {15, 0, None, 0, 0, "t=2.500e-1s  E=2.0000V  "},
        {15, 3, None, 0, 0, "Capacity=2.500e-1mAh  E=2.0000V  "},
        {15, 6, None, 0, 0, "t=0.25s  i=2.000e+000A  "},
        {15, 6, V, 0, 0, "t=0.25s  V=2.0000V  "},
        {15, 8, Q | Panels, 2, 0, "t=0.25s  dF=2.0000Hz  "},
        {15, 11, A | Panels, 1, 0, "t=0.25s  E=2.0000V  "},
        {16, 1, None, 0, 0, "dE/dt=2.000e+0  t=2.500e-1s  "},
        {18, 0, None, 0, 0, "t=0.25s  i=2.000e+0A  "},
        {33, 0, None, 0, 0, "t=0.25s  i=2.000e+0A  "},
        {19, 0, NoIncr, 0, 0, "t=0.25s  i=2.000e+0A  "},
        {19, 0, None, 0, 0, "E=0.2500V  i=2.000e+0A  "},
        {45, 0, None, 0, 0, "t=2.500e-1s  E=2.0000V  "},
        {44, 0, None, 0, 0, "t=0.250s  i=2.000e+0A  "},
        {24, 0, None, 0, 0, "d=0.2500um  i=2.000e+0A  "},
        {25, 0, None, 0, 3, "dist=0.2500um  y=2.000e+0  "},
        {25, 0, None, 0, 4, "dist=0.2500um  Height=2.000e+0um  "},
        {25, 1, None, 0, 4, "dist=0.2500um  i=2.000e+0A  "},
        {25, 0, None, 0, 1, "dist=0.2500um  E=2.000e+0V  "},
        {27, 0, None, 0, 0, "E=0.2500V  i=2.000e+0A  "},
        {27, 13, None, 0, 0, "t=2.500e-1s  i=2.000e+0A  "},
        {27, 13, V | Data2, 0, 0, "t=2.500e-1s  V=2.000e+0V  "},
        {29, 0, None, 0, 0, "t=0.250s  i=2.000e+0A  "},
        {29, 0, Fine, 0, 0, "t=2.500e-001s  i=2.000e+0A  "},
        {29, 1, V, 0, 0, "t=0.25s  V=2.0000V  "},
        {30, 1, None, 0, 0, "t=0.25s  dM=2.000e+000g  "},
        {32, 2, None, 0, 0, "E=0.2500V  dE/dt=2.0s/V    "},
        {37, 1, None, 0, 0, "log Freq=0.25  Log i=2.000e+0  "},
        {37, 0, None, 0, 1, "t=0.25s  E=2.000e+0V  "},
        {37, 5, None, 0, 2, "log Freq=0.25  Log Z=2.000e+0  "},
        {40, 0, None, 0, 0, "Time=0.2s  Distance=2.00um  "},
        {46, 3, None, 0, 0, "t=0.25s  Log i/A =2.0   "},
        {2, 0, None, 0, 0, "E=0.2500V  i=2.000e+0A  "},
    };
    for (const Case& c : cases) {
        EcParamBlock& b = DataSetOf(d).DataSetParams(DataSetWriter::TestBed);
        b.TechniqueId = c.technique;
        Disp::DisplayForm(b) = c.kind;
        Disp::DataChoice(b) = 0;
        Disp::AuxSignalRecording(b) = c.flags & V ? 1 : 0;
        Disp::QcmFlag(b) = c.flags & Q ? 1 : 0;
        Disp::SecondChannel(b) = c.flags & A ? 1 : 0;
        b.SampleInterval = c.flags & Fine ? 1e-5f : 0.001f;
        b.IncrE = c.flags & NoIncr ? 0.0f : 0.004f;
        Disp::ProbeMode(b) = Disp::MeasurementMode(b) = c.mode;
        b.CurrentDensity = 0;
        plot.m_nDisplayMode = c.flags & Panels ? 3 : 0;
        plot.m_graphView.dataSelect2 = c.flags & Data2 ? 1 : 0;
        EXPECT_EQ(ReadoutText(*cv, d, {0.25f, 2.0f, 0, c.panel, false}), c.text)
            << c.technique << "/" << c.kind << "/" << c.flags;
    }
    // The surface interrogation's runs: each a sweep or steps.
    plot.m_nDisplayMode = 0;
    EcParamBlock& b = DataSetOf(d).DataSetParams(DataSetWriter::TestBed);
    b.TechniqueId = 39, Disp::AuxSignalRecording(b) = Disp::QcmFlag(b) = Disp::SecondChannel(b) = 0;
    Disp::DisplayForm(b) = 0, b.ScanDirection = 0;
    EXPECT_EQ(ReadoutText(*cv, d, {0.25f, 2.0f, 0, 0, false}), "E=0.250V  i=2.000e+0A  ");
    Disp::DisplayForm(b) = 1, Disp::DataChoice(b) = 1;
    EXPECT_EQ(ReadoutText(*cv, d, {0.25f, 2.0f, 0, 0, false}), "t=0.250s  i=2.000e+0A  ");
}

// Every impedance view, with Current Density on and off, the cursor free and locked: the
// read-out gives the unit its axis titles give (ohm cm^2 where the form shows the impedance
// times the area) and, on a snapped point, the frequency in Hz. The 3-D plot has no read-out.
TEST_F(ReadoutTest, ImpedanceReadoutsGiveTheAxisUnitsAndTheFrequency) {
    CEcDoc& d = DocWith(0);
    DocDataSet& set = DataSetOf(d);
    Show(d);
    EcParamBlock& b = set.DataSetParams(DataSetWriter::TestBed);
    b.TechniqueId = TechniqueId::Impedance;
    Disp::AuxSignalRecording(b) = Disp::QcmFlag(b) = Disp::SecondChannel(b) = 0;
    Disp::ElectrodeArea(b) = 0.07f;
    const std::string hz = "Freq=1.000e+003Hz  ";
    struct Case {
        int form, panel;
        float x, y;
        std::string free;       // density off; "%U" stands for the impedance unit
        bool perArea;           // the form shows the impedance times the area
        bool namesFrequency;    // the text gives the frequency itself (a log Freq axis)
    } cases[] = {
        {0, 0, 150.0f, 99.0f, "Z'=150.00 %U  Z\"=-99.00 %U  ", true, false},
        {1, 1, 2.0f, 1.5f, "Log Freq=2.000 or 1.00e+002Hz, Log Z=1.500 or 31.62%U   ", true, true},
        {1, 2, 2.0f, 45.0f, "Log Freq=2.000, 1.00e+002Hz, Phase=45.0 deg   ", true, true},
        {2, 0, 2.0f, 1.5f, "Log Freq=2.000 or 1.00e+002Hz, Log Z=1.500 or 31.62%U   ", true, true},
        {3, 0, 2.0f, 45.0f, "Log Freq=2.000, 1.00e+002Hz, Phase=45.0 deg   ", false, true},
        {5, 0, 2.0f, 1.5f, "Log Freq=2.000, 1.00e+002Hz, Log Z=1.5  31.623%U    ", false, true},
        {6, 0, 2.0f, -1.5f, "Log Freq=2.000, 1.00e+002Hz, Log Y=-1.5  0.032 Mho    ", false, true},
        {7, 0, 150.0f, 99.0f, "Y'=1.500e+2  Y\"=9.900e+1  ", false, false},
        {8, 0, 150.0f, 99.0f, "1/Sqrt(w)=1.500e+2  Z=9.900e+1 %U  ", false, false},
        {9, 0, 150.0f, 99.0f, "wZ\"=1.500e+2  Z'=9.900e+1 %U  ", false, false},
        {10, 0, 150.0f, 99.0f, "Z\"/w=1.500e+2  Z'=9.900e+1 %U  ", false, false},
        {11, 0, 150.0f, 99.0f, "Sqrt(w)=1.500e+2  cot(Phase)=9.900e+1  ", false, false},
        {12, 0, 150.0f, 99.0f, "1/wZ'=1.500e+2  -1/wZ\"=9.900e+1  ", false, false},
        {13, 0, 150.0f, 99.0f, "Y'/w=1.500e+2  Y\"/w=9.900e+1  ", false, false},
        {14, 0, 150.0f, 99.0f, "", false, false},
    };
    auto unit = [](std::string text, const std::string& u) {
        for (size_t at = text.find("%U"); at != std::string::npos; at = text.find("%U"))
            text.replace(at, 2, u);
        return text;
    };
    for (const Case& c : cases) {
        for (const int density : {0, 1}) {
            for (const int lock : {0, 1}) {
                SCOPED_TRACE("form " + std::to_string(c.form) + " panel " + std::to_string(c.panel) +
                             (density ? " per area" : "") + (lock ? " locked" : " free"));
                Disp::DisplayForm(b) = c.form;
                b.CurrentDensity = density;
                GraphPrefs().cursorLock = lock;
                ReadoutPoint p;
                p.x = c.x, p.y = c.y, p.panel = c.panel;
                p.frequency = 1000.0f, p.snapped = lock != 0;
                std::string want = unit(c.free, density && c.perArea ? "ohm cm^2" : "Ohm");
                if (lock && c.form == ImpForm::Nyquist)
                    want = hz + unit("Z\"=-9.900e+1 %U  Z'=1.500e+2 %U  ",
                                     density ? "ohm cm^2" : "Ohm");
                else if (lock && !c.namesFrequency && !want.empty())
                    want = hz + want;
                EXPECT_EQ(ReadoutText(*cv, d, p), want);
            }
        }
    }
    GraphPrefs().cursorLock = 0;
    b.CurrentDensity = 0;
}
