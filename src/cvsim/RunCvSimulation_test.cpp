// Sim/CV Simulate end to end on a document with a view: the request, the render pass that
// runs the simulation, Stop, Pause, Reverse and resizes on the way, refusals, and the result
// that lands as "Sim Unsaved".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/AppIds.h"
#include "app/DataStatus.h"
#include "app/DisplayFields.h"
#include "app/ToolBarQEL.h"
#include "app/WordFields.h"
#include "catalogue/TechniqueId.h"
#include "testing/DocTestFixture.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimEngine.h"
#include "cvsim/CvSimLiveTexts.h"
#include "cvsim/CvSimTestInputs.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "platform/HeadlessDialogHost.h"
#include "plot/EcView.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "run/RunFlags.h"
#include "cvsim/CvSimCommands.h"
#include "datafile/FileCommands.h"

namespace {

using Kind = RecordingDrawContext::Kind;

class RunCvSimulationTest : public DocFixture {
protected:
    void TearDown() override {
        SetPumpHook({});
        CvKernel::FailAllocationForTests(false);
        view.reset();
        DocFixture::TearDown();
    }
    // A CV document with preset "E", "A + e = B": ko 1e4 cm/s, Eo 0, 1 mM A, D 1e-5 cm2/s,
    // 1 cm2, no double layer, +0.3 V to -0.2 V and back at 0.1 V/s in 1 mV steps, profiles
    // on, shown in a view.
    CEcDoc& ReversibleE() {
        CEcDoc& doc = NewDoc();
        EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.InitE = s.HighE = 0.3f;
        s.LowE = -0.2f;
        s.InitPN = 0;
        s.ScanRate = 0.1f;
        Disp::Segments(s) = 2;
        s.SampleInterval = 0.001f;
        Disp::ElectrodeArea(s) = 1;
        doc.m_nCvSimMode = 1;
        doc.m_strMechanism = "A + e = B\r\n";
        doc.m_fSimCapacitance = 0;
        doc.m_fSimTableA[1] = 1e4f;
        doc.m_fSimTableB[1] = 0;
        doc.m_nSimSystem = 0;
        doc.m_bSimEquilibrium = 0;
        doc.m_bSimShowProfile = 1;
        doc.m_strDataName = "measured.bin";
        view = std::make_unique<CEcView>(doc);
        view->Attach(surface);
        DrainPostedCalls();  // the view's first passes (new technique, new data)
        surface.Recording().Clear();
        return doc;
    }
    // Sim/CV Simulate, then the passes the event loop runs.
    void Simulate(CEcDoc& doc) {
        OnSimCvsimulate(doc);
        DrainPostedCalls();
    }
    std::vector<std::string> StatusTexts() const {
        std::vector<std::string> out;
        for (const std::string& t : const_cast<OffscreenViewSurface&>(surface).Recording().Texts())
            if (t.rfind("Seg = ", 0) == 0) out.push_back(t);
        return out;
    }
    OffscreenViewSurface surface{640, 480};
    std::unique_ptr<CEcView> view;
};

double LargestCurrent(const CEcDoc& doc) {
    double peak = 0;
    for (int i = 0; i < doc.m_setup.PointCount; ++i)
        peak = std::max(peak, std::fabs(double(doc.m_pDataY[size_t(i)])));
    return peak;
}

}  // namespace

TEST_F(RunCvSimulationTest, RequestRunsInTheNextPassAndLandsAsSimUnsaved) {
    CEcDoc& doc = ReversibleE();
    Disp::SmoothingHistory(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    doc.DataSetParams(DataSetWriter::TestBed).SourceExperiment = 1;
    ShowDataStatus(doc, "Run ended early.");

    OnSimCvsimulate(doc);
    // The handler only asks: nothing is drawn until the event loop runs the pass.
    EXPECT_EQ(doc.m_bSimulating, 1);
    EXPECT_EQ(doc.m_bSimStarted, 0);
    EXPECT_TRUE(surface.Recording().Primitives().empty());
    m_clock.SetNow({2026, 12, 13, 5, 6, 7});
    DrainPostedCalls();

    const EcParamBlock& d = doc.m_data;
    EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
    EXPECT_EQ(Disp::SimulatedData(d), 1);
    EXPECT_EQ(d.SourceExperiment + d.SourceIntDummy + Disp::FittedData(d), 0);
    EXPECT_EQ(Disp::SmoothingHistory(d), 0);
    EXPECT_EQ(d.PointCount, 1000);  // 500 mV down and back in 1 mV steps
    // segments 1 .. 2 shown
    EXPECT_EQ(Disp::FirstShownSegment(d), 1);
    EXPECT_EQ(Disp::LastShownSegment(d), 2);
    EXPECT_EQ(d.PeakShape, 1);
    EXPECT_EQ(Disp::FirstShownPoint(d), 0);
    EXPECT_EQ(Disp::ShownEnd(d), 1000);
    EXPECT_FLOAT_EQ(doc.m_fitError, 1e38f);
    EXPECT_EQ(doc.m_fitResult, 0);
    EXPECT_EQ(doc.m_bSimulating + doc.m_bRunning + Modes().Is(Mode::Busy), 0);
    EXPECT_EQ(g_bStopRun + g_bPauseRun + g_bReverseScan + g_bSkipWait + g_bZeroCurrent + g_bZeroTime, 0);
    EXPECT_EQ(ui->beeps.size(), 1u);
    EXPECT_EQ(doc.m_nDisplayMode, 0);
    EXPECT_EQ(d.DateTime1, 2026);
    EXPECT_EQ(d.DateTime2, 12);
    EXPECT_EQ(d.DateTime3, 13);
    EXPECT_EQ(d.DateTime4 * 10000 + d.DateTime5 * 100 + d.DateTime6, 50607);

    // ip = 0.4463 F A C sqrt(F v D / RT) for a reversible one-electron wave at 25 deg C.
    const double F = 96485.3, RT = 8.31451 * 298.15;
    const double ip = 0.4463 * F * 1.0 * 1e-6 * std::sqrt(F * 0.1 * 1e-5 / RT);
    EXPECT_NEAR(LargestCurrent(doc), ip, 0.01 * ip);
    EXPECT_EQ(StatusTexts().size(), 1000u);
    // The word on the status bar was about the data the simulation replaced.
    ClearStaleDataStatus(doc);
    EXPECT_EQ(frame.statusPanes.at(0), BarTexts::kIdlePrompt);
    ForgetDataStatus();
}

// The fresh mechanism's ko = 0 lets no electron cross: the values stay as they are, and the
// user is told why the plot holds no wave; a couple with a rate says nothing.
// After a run with iR compensation the setup holds the held test's values for the next run;
// a simulation used none of them, and neither its data set nor its file says it did.
TEST_F(RunCvSimulationTest, ASimulationAfterAnIrRunCarriesNoCompensation) {
    struct Case {
        const char* name;
        int autoComp, method;
        float compR, leftR;
    };
    const Case cases[] = {{"no compensation", 0, 0, 0, 0},
                          {"held positive feedback", 1, 1, 25, 3},
                          {"current interrupt", 0, 2, 12.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEcDoc& doc = ReversibleE();
        doc.m_bIrCompAuto = c.autoComp, doc.m_nIrCompMethod = c.method;
        Disp::PositiveFeedbackR(doc.NextRunParams(SetupWriter::TestBed)) = c.compR;
        Disp::UncompensatedR(doc.NextRunParams(SetupWriter::TestBed)) = c.leftR;
        Simulate(doc);
        ASSERT_EQ(Disp::SimulatedData(doc.m_data), 1);
        for (const EcParamBlock* b : std::initializer_list<const EcParamBlock*>{&doc.m_data, &doc.DataParams()}) {
            EXPECT_EQ(Disp::PositiveFeedbackR(*b), 0.0f);
            EXPECT_EQ(Disp::UncompensatedR(*b), 0.0f);
            EXPECT_EQ(b->IrCompMethod, 0);
            EXPECT_EQ(b->IrCompAuto, 0);
        }
        // The next run still has them.
        EXPECT_EQ(Disp::PositiveFeedbackR(doc.m_setup), c.compR);
        EXPECT_EQ(Disp::UncompensatedR(doc.m_setup), c.leftR);
        EXPECT_EQ(doc.m_nIrCompMethod, c.method);
        EXPECT_EQ(doc.m_bIrCompAuto, c.autoComp);
        // Its plot has no "Comp R" line.
        surface.Recording().Clear();
        doc.UpdateAllViews();
        DrainPostedCalls();
        for (const std::string& t : surface.Recording().Texts()) EXPECT_EQ(t.find("Comp R"), std::string::npos) << t;
    }
}

TEST_F(RunCvSimulationTest, AnElectronTransferWithoutRateSaysWhyNothingFlows) {
    struct Case {
        float ko;
        size_t boxes;
    } cases[] = {{0.0f, 1}, {1e4f, 0}};
    for (const Case& c : cases) {
        CEcDoc& doc = ReversibleE();
        doc.m_fSimTableA[1] = c.ko;
        ui->boxes.clear();
        Simulate(doc);
        EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
        ASSERT_EQ(ui->Texts().size(), c.boxes) << c.ko;
        EXPECT_EQ(doc.m_fSimTableA[1], c.ko);
        if (c.boxes) {
            EXPECT_EQ(ui->Texts()[0], CvSimLiveText::kNoTransferRate);
            EXPECT_EQ(ui->boxes[0].caption, "Inform");
            EXPECT_EQ(LargestCurrent(doc), 0.0);  // no double layer either: nothing flows
        } else {
            EXPECT_GT(LargestCurrent(doc), 1e-5);
        }
    }
}

// A mechanism whose couple has no rate leaves the charging current alone: two flat levels
// that change sign at the vertex. Once the window draws the stored result (the pass after the
// run, a tab switched back), the curve lies inside the plot's frame, not along it, per area
// or not, whatever the area; a wave keeps its extremes as the axis limits.
TEST_F(RunCvSimulationTest, TheChargingCurrentAloneIsDrawnInsideTheFrame) {
    for (float ko : {0.0f, 1e4f}) {
        for (int density : {0, 1}) {
            for (float area : {1.0f, 0.0314f, 0.0f}) {
                SCOPED_TRACE(testing::Message() << "ko " << ko << ", density " << density
                                                << ", area " << area);
                CEcDoc& doc = ReversibleE();
                doc.m_fSimTableA[1] = ko;
                doc.m_fSimCapacitance = 20;  // uF: 2 uA at 0.1 V/s on 1 cm^2
                doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = density;
                Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = area;
                Simulate(doc);
                ASSERT_EQ(doc.m_strDataName, "Sim Unsaved");
                float lo = INFINITY, hi = -INFINITY;
                for (long i = Disp::FirstShownPoint(doc.m_data); i < Disp::ShownEnd(doc.m_data);
                     ++i)
                    lo = std::min(lo, doc.m_pDataY[size_t(i)]), hi = std::max(hi, doc.m_pDataY[size_t(i)]);
                ASSERT_LT(lo, 0.0f);
                ASSERT_GT(hi, 0.0f);
                for (int pass = 0; pass < 2; ++pass) {
                    RecordingDrawContext page(640, 480);
                    view->OnDraw(page);
                    if (ko == 0) {
                        EXPECT_LT(view->m_fYMin, lo - 0.05f * (hi - lo)) << pass;
                        EXPECT_GT(view->m_fYMax, hi + 0.05f * (hi - lo)) << pass;
                    } else {
                        EXPECT_LE(view->m_fYMin, lo) << pass;
                        EXPECT_GE(view->m_fYMax, hi) << pass;
                        EXPECT_GT(view->m_fYMin, lo - 0.2f * (hi - lo)) << pass;
                    }
                }
            }
        }
    }
}

// Sim/CV Simulate on a window that shows a saved, fitted measurement: the window's title and
// data name say "Sim Unsaved", the file can be opened again, the fit's constants, window and
// curve go with the data they were fitted to, and CV Fitting does not fit the simulation to
// itself.
TEST_F(RunCvSimulationTest, ASimulationOnAMeasuredWindowSaysSoAndForgetsTheFit) {
    CEcDoc& doc = ReversibleE();
    const std::string path = Home() + "/measured.bin";
    doc.SetTitle("measured.bin");
    doc.SetPathName(path);
    doc.DataSetParams(DataSetWriter::TestBed).SourceExperiment =
        doc.NextRunParams(SetupWriter::TestBed).SourceExperiment = 1;
    doc.NextRunParams(SetupWriter::TestBed).PointCount =
        doc.DataSetParams(DataSetWriter::TestBed).PointCount = 100;
    for (size_t i = 0; i < 200; ++i)
        doc.m_pDataX[i] = doc.NewStoredValues().x[i] = 0.3f - 0.001f * float(i % 100);
    doc.m_fitResult = 1;
    doc.m_fitError = doc.m_cvFitError = 2e-3f;
    doc.m_fitKfKo[0] = 0.07f;
    doc.m_nSimMechCount2 = 1;
    const std::string line = "A+e=B";
    std::copy(line.begin(), line.end(), doc.m_nSimMatrix);
    Disp::FittedData(doc.DataSetParams(DataSetWriter::TestBed)) =
        Disp::FittedData(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    doc.Call(&DocCvSimSettings::PublishCvFitResults);
    doc.UpdateAllViews();
    DrainPostedCalls();
    auto fitTexts = [&] {
        int n = 0;
        for (const std::string& t : surface.Recording().Texts())
            if (t.rfind("Ko1", 0) == 0 || t.rfind("FitError", 0) == 0) ++n;
        return n;
    };
    ASSERT_GT(fitTexts(), 0);

    Simulate(doc);
    surface.Recording().Clear();
    doc.UpdateAllViews();
    DrainPostedCalls();
    EXPECT_EQ(doc.GetTitle(), "Sim Unsaved");
    EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.m_bDataSaved, 0);
    EXPECT_EQ(doc.m_bCvFitResult, 0);
    EXPECT_EQ(Disp::FittedData(doc.m_data), 0);
    EXPECT_EQ(fitTexts(), 0);
    EXPECT_FALSE(surface.Recording().Texts().empty());

    ui->boxes.clear();
    OnSimCvfitting(doc);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text,
              "This window holds an unsaved simulation, not measured data.\n"
              "Save it first to fit the mechanism to it, or open the measured CV.");
    EXPECT_EQ(doc.m_cvFit->m_bFitRequest, 0);
    EXPECT_EQ(doc.m_fitResult, 0);
}

// The fit's window labels and report go with the present data plot of the data set they were
// fitted to, not onto an overlay or parallel page.
TEST_F(RunCvSimulationTest, FitReportStaysWithThePresentDataPlot) {
    CEcDoc& doc = ReversibleE();
    Simulate(doc);
    doc.m_fitResult = 1;
    doc.m_fitError = doc.m_cvFitError = 2e-3f;
    doc.m_nSimMechCount2 = 1;
    const std::string line = "A+e=B";
    std::copy(line.begin(), line.end(), doc.m_nSimMatrix);
    doc.Call(&DocCvSimSettings::PublishCvFitResults);
    CCvFitEngine& fit = *doc.m_cvFit;  // as a fit of this data leaves it
    fit.m_nReactions = 1;
    std::copy(line.begin(), line.end(), fit.m_reactionText);
    fit.m_bestError = 2e-3;
    for (int mode : {0, 1, 0}) {
        doc.m_nDisplayMode = mode;
        surface.Recording().Clear();
        doc.UpdateAllViews();
        DrainPostedCalls();
        int report = 0;
        for (const std::string& t : surface.Recording().Texts())
            if (t.rfind("FitError", 0) == 0) ++report;
        EXPECT_EQ(report, mode == 0 ? 1 : 0) << mode;
        EXPECT_FALSE(surface.Recording().Texts().empty());
    }
}

TEST_F(RunCvSimulationTest, ElectrodeAreaScalesTheCurrent) {
    CEcDoc& doc = ReversibleE();
    Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 0.0314f;  // a 2 mm disc
    Simulate(doc);
    const double F = 96485.3, RT = 8.31451 * 298.15;
    const double ip = 0.4463 * F * 0.0314 * 1e-6 * std::sqrt(F * 0.1 * 1e-5 / RT);
    EXPECT_NEAR(LargestCurrent(doc), ip, 0.01 * ip);
}

TEST_F(RunCvSimulationTest, StoredCurveIsTheKernelsOwnWithTheDialogsResistance) {
    double peakWithout = 0;
    for (float ru : {0.0f, 500.0f}) {
        CEcDoc& doc = ReversibleE();
        doc.m_fSimResistance = ru;  // "Resistance (ohm)" of Simulation Variables
        Simulate(doc);

        CvKernelInputs in;
        ReversibleEInputs(in);
        in.m_resistance = ru;
        in.m_bCathodicPositive = g_bCathodicPositive;
        in.m_nDataLength = doc.m_nCapacity;
        CvKernel reference;
        CvKernelHooks undisturbed;
        ASSERT_EQ(reference.RunWaveform(in, undisturbed), 1);
        ASSERT_EQ(reference.m_nPoints, doc.m_setup.PointCount);
        for (int i = 0; i < reference.m_nPoints; ++i) {
            ASSERT_EQ(reference.m_potential[size_t(i)], doc.m_pDataX[size_t(i)]) << i;
            ASSERT_EQ(reference.m_current[size_t(i)], doc.m_pDataY[size_t(i)]) << i;
        }
        // 500 ohm against a peak of about 0.27 mA: a lower, later peak.
        if (ru == 0) peakWithout = LargestCurrent(doc);
        else EXPECT_LT(LargestCurrent(doc), 0.97 * peakWithout);
    }
}

TEST_F(RunCvSimulationTest, StopPauseAndReverseFromTheControlMenu) {
    struct Case {
        const char* name;
        std::function<void(CEcDoc&, int check)> act;  // at each stop check
        int points;
        float segments;
        int reversed;
    };
    auto invoke = [](CEcDoc& doc, int id) { doc.Commands().Invoke(id); };
    const Case cases[] = {
        {"stop at the 138th check", [&](CEcDoc& d, int k) {
             if (k == 138) invoke(d, AppIds::ID_CONTROL_STOPRUN);
         }, 137, 1, 0},
        {"pause, then stop", [&](CEcDoc& d, int k) {
             if (k == 50) invoke(d, AppIds::ID_CONTROL_PAUSERESUME);
             if (k == 60) invoke(d, AppIds::ID_CONTROL_STOPRUN);
         }, 49, 1, 0},
        {"pause, reverse, resume: the reverse is dropped", [&](CEcDoc& d, int k) {
             if (k == 50) invoke(d, AppIds::ID_CONTROL_PAUSERESUME);
             if (k == 55) g_bReverseAllowed = 1;
             if (k == 60) invoke(d, AppIds::ID_CONTROL_REVERSESCAN);
             if (k == 70) invoke(d, AppIds::ID_CONTROL_PAUSERESUME);
         }, 1000, 2, 0},
        {"reverse while it is allowed turns the sweep", [&](CEcDoc& d, int k) {
             g_bReverseAllowed = 1;
             if (k == 100) invoke(d, AppIds::ID_CONTROL_REVERSESCAN);
         }, 200, 2, 1},
        {"reverse while it is not allowed does nothing", [&](CEcDoc& d, int k) {
             g_bReverseAllowed = 0;
             if (k == 100) invoke(d, AppIds::ID_CONTROL_REVERSESCAN);
         }, 1000, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEcDoc& doc = ReversibleE();
        int checks = 0;
        SetPumpHook([&] {
            if (doc.m_bRunning) c.act(doc, ++checks);
        });
        Simulate(doc);
        SetPumpHook({});
        EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
        EXPECT_EQ(doc.m_data.PointCount, c.points);
        EXPECT_FLOAT_EQ(Disp::Segments(doc.m_data), c.segments);
        EXPECT_EQ(Disp::ScanReversed(doc.m_setup), c.reversed);
        EXPECT_EQ(g_bStopRun + g_bPauseRun + g_bReverseScan, 0);
        if (c.reversed) {
            // The turn keeps the potential of its step; the next step goes back up.
            const float* E = doc.m_pDataX.get();
            EXPECT_NEAR(E[98], 0.3 - 0.099, 1e-6);
            EXPECT_NEAR(E[99], 0.3 - 0.100, 1e-6);
            EXPECT_NEAR(E[100], 0.3 - 0.099, 1e-6);
            const std::vector<std::string> status = StatusTexts();
            EXPECT_EQ(status[99].rfind("Seg = 2  E = +0.200V", 0), 0u) << status[99];
        }
        g_bReverseAllowed = 0;
    }
}

// A stopped simulation reports the segments it ran; the user's Sweep Segments stay for the
// next one, and the dialog shows them.
TEST_F(RunCvSimulationTest, AStopLeavesSweepSegmentsForTheNextSimulation) {
    CEcDoc& doc = ReversibleE();
    int checks = 0;
    SetPumpHook([&] {
        if (doc.m_bRunning && ++checks == 100) doc.Commands().Invoke(AppIds::ID_CONTROL_STOPRUN);
    });
    Simulate(doc);
    SetPumpHook({});
    EXPECT_FLOAT_EQ(Disp::Segments(doc.m_data), 1);
    EXPECT_FLOAT_EQ(doc.m_setup.SweepSegments2, 2);
    float shown = 0;
    ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
        shown = static_cast<CSimDlg&>(h.dialog()).m_sweepSegments;
        h.Press(IDOK);
    });
    RecordingDrawContext dc;
    doc.EditCvSimulation(dc, doc, doc);
    EXPECT_FLOAT_EQ(shown, 2);
    Simulate(doc);
    EXPECT_EQ(doc.m_data.PointCount, 1000);
    EXPECT_FLOAT_EQ(Disp::Segments(doc.m_data), 2);
}

TEST_F(RunCvSimulationTest, ResizeDuringTheRunRedrawsAxesAndPointsAtTheNewSize) {
    CEcDoc& doc = ReversibleE();
    int checks = 0;
    SetPumpHook([&] {
        if (doc.m_bRunning && ++checks == 305) surface.Resize(800, 600);
    });
    Simulate(doc);
    EXPECT_EQ(doc.m_data.PointCount, 1000);
    EXPECT_EQ(g_bLivePlotRepaint, 0);

    const auto& prims = surface.Recording().Primitives();
    // The redraw: the whole page cleared at 800 x 600.
    size_t clear = prims.size();
    for (size_t k = 0; k < prims.size(); ++k) {
        const auto& p = prims[k];
        if (p.kind == Kind::Rectangle && p.mapping.viewportExt.cx == 800 &&
            p.mapping.viewportExt.cy == -600 && p.logical[0].x == 0 && p.logical[1].x == 10000) {
            clear = k;
            break;
        }
    }
    ASSERT_LT(clear, prims.size());
    // Then the voltammogram's points again in the new left panel (360 x 540 at (40, 570)),
    // before the next status line; the profile curves wait for the next profile step.
    const COLORREF volt = g_crCurve[0], speciesA = g_crCurve[1];
    size_t replotted = 0, curvesBeforeStatus = 0, k = clear + 1;
    auto isStatus = [&](size_t j) {
        return prims[j].kind == Kind::Text && prims[j].text.rfind("Seg = ", 0) == 0;
    };
    for (; k < prims.size() && !isStatus(k); ++k) {
        const auto& p = prims[k];
        if ((p.kind == Kind::Line || p.kind == Kind::Polyline) && p.pen.color == volt) {
            EXPECT_EQ(p.mapping.viewportOrg.x, 40);
            EXPECT_EQ(p.mapping.viewportOrg.y, 570);
            EXPECT_EQ(p.mapping.viewportExt.cx, 360);
            replotted += p.logical.size();
        }
        if (p.pen.color == speciesA && p.kind == Kind::Line) ++curvesBeforeStatus;
    }
    EXPECT_GT(replotted, 10u);
    EXPECT_EQ(curvesBeforeStatus, 0u);
    // Axes of both panels were drawn anew: texts of the profile axes follow the clear.
    bool profileAxes = false;
    for (size_t j = clear; j < prims.size(); ++j)
        if (prims[j].kind == Kind::Text && prims[j].mapping.viewportOrg.x == 440) profileAxes = true;
    EXPECT_TRUE(profileAxes);
    size_t curvesAfter = 0;
    for (size_t j = k; j < prims.size(); ++j)
        if (prims[j].pen.color == speciesA && prims[j].kind == Kind::Line &&
            prims[j].mapping.viewportOrg.x == 440)
            ++curvesAfter;
    EXPECT_GT(curvesAfter, 0u);
}

TEST_F(RunCvSimulationTest, RefusedRunsKeepTheDataSet) {
    struct Case {
        const char* name;
        int technique;
        float highE, lowE, finalE;
        int system;
        bool noMemory;
        const char* message;  // nullptr: no box
    };
    const Case cases[] = {
        {"narrow CV window", 0, 0.3f, 0.291f, 0.0f, 0, false,
         "High E and Low E should be at least 0.010V apart.\n\nThe simulation takes its potentials "
         "from Sim > Mechanism, Exp Param (the same values as Setup > Parameters)."},
        {"LSV with Final E = Init E", 1, 0.3f, -0.2f, 0.3f, 0, false,
         "Init E and Final E should be at least 0.010V apart.\n\nThe simulation takes its potentials "
         "from Sim > Mechanism, Exp Param (the same values as Setup > Parameters)."},
        {"unknown system", 0, 0.3f, -0.2f, 0.0f, 2, false, nullptr},
        {"no memory", 0, 0.3f, -0.2f, 0.0f, 0, true, "Not enough memory for data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEcDoc& doc = ReversibleE();
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
        doc.NextRunParams(SetupWriter::TestBed).HighE = c.highE;
        doc.NextRunParams(SetupWriter::TestBed).LowE = c.lowE;
        doc.NextRunParams(SetupWriter::TestBed).FinalE = c.finalE;
        doc.m_nSimSystem = c.system;
        doc.NextRunParams(SetupWriter::TestBed).PointCount =
            doc.DataSetParams(DataSetWriter::TestBed).PointCount = 7;
        doc.NewStoredValues().y[3] = 0.25f;
        doc.m_nDisplayMode = 3;
        CvKernel::FailAllocationForTests(c.noMemory);
        ui->boxes.clear();
        ui->beeps.clear();
        doc.m_bSimulating = 1;  // the request, as the command makes it
        doc.m_bSimStarted = 0;
        doc.UpdateAllViews();
        DrainPostedCalls();
        CvKernel::FailAllocationForTests(false);
        EXPECT_EQ(doc.m_strDataName, "measured.bin");
        EXPECT_EQ(doc.m_data.PointCount, 7);
        EXPECT_EQ(doc.AcqY()[3], 0.25f);
        EXPECT_EQ(doc.m_nDisplayMode, 0);
        EXPECT_EQ(doc.m_bRunning + doc.m_bSimulating + Modes().Is(Mode::Busy), 0);
        if (c.message) {
            ASSERT_EQ(ui->boxes.size(), 1u);
            EXPECT_EQ(ui->boxes[0].text, c.message);
            EXPECT_EQ(ui->boxes[0].caption, "Error");
            EXPECT_EQ(ui->boxes[0].type & 0xF0, MB_ICONERROR);
        } else {
            EXPECT_TRUE(ui->boxes.empty());
        }
        // The window checks beep before their box.
        EXPECT_EQ(ui->beeps.size(), c.highE - c.lowE < 0.01f || c.technique == TechniqueId::Lsv ? 1u : 0u);
    }
}

TEST_F(RunCvSimulationTest, DelayAfterEachStep) {
    struct Case {
        float delayUs;
        uint32_t elapsedMs;  // over the 1000 steps
    };
    const Case cases[] = {{999, 0}, {1500, 1000}, {120000, 120000}};
    for (const Case& c : cases) {
        CEcDoc& doc = ReversibleE();
        doc.m_delayLoop = c.delayUs;
        const uint32_t start = GetTickCount();
        Simulate(doc);
        EXPECT_EQ(GetTickCount() - start, c.elapsedMs) << c.delayUs;
    }
}

TEST_F(RunCvSimulationTest, LongDelayEndsAtStopWithinASlice) {
    CEcDoc& doc = ReversibleE();
    doc.m_delayLoop = 10e6f;  // 10 s after each step
    const uint32_t start = GetTickCount();
    SetPumpHook([&] {
        if (GetTickCount() - start >= 200) doc.Commands().Invoke(AppIds::ID_CONTROL_STOPRUN);
    });
    Simulate(doc);
    EXPECT_LE(GetTickCount() - start, 250u);
    EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
    EXPECT_EQ(doc.m_data.PointCount, 1);
}

TEST_F(RunCvSimulationTest, SimulatedDataSetSurvivesSaveAndOpen) {
    CEcDoc& doc = ReversibleE();
    Simulate(doc);
    ASSERT_EQ(doc.m_data.PointCount, 1000);
    const std::string path = Home() + "/sim.bin";
    doc.m_nSaveMode = 1;
    doc.m_strSavePath = path;
    ASSERT_EQ(SaveDataAs(doc), 1);

    CEcDoc& back = NewDoc();
    ASSERT_EQ(OnOpenDocument(back, path), 1);
    EXPECT_EQ(back.m_data.PointCount, 1000);
    EXPECT_EQ(Disp::SimulatedData(back.m_data), 1);
    for (size_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(back.AcqX()[i], doc.AcqX()[i]) << i;
        ASSERT_EQ(back.AcqY()[i], doc.AcqY()[i]) << i;
    }
}
