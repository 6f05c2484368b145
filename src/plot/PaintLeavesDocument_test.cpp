// A paint draws the document; it does not change it. Each plot kind is painted twice on a
// derived document, and the data set (both parameter sets, their texts and the six arrays),
// the plot state, the file selection and lists and the saved flags are as they were: the page
// takes the document read-only, and the axis limits it works out stay in the view. The one
// change a plot rule makes is named where it is allowed: a spectrum shown for one paint, which
// the pass ends after the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ActivityFlags.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "app/ProgramModes.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "impsim/ImpCircuit.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "catalogue/TechniqueId.h"
#include "testing/ShownDocFixture.h"
#include "testing/plot/CvRecord.h"
#include "testing/plot/MapRecordReader.h"
#include "testing/plot/ViewScenes.h"

namespace {

// Everything of the document a paint could write.
struct DocState {
    EcParamBlock setup{}, data{};
    std::vector<std::string> texts;
    std::vector<float> arrays[6];
    std::vector<int> plot;
    std::vector<std::string> lists;
    int seriesFiles = 0, saved = 0, modified = 0;
    float zeroCurrentE = 0;
    DerivationMessages messagesTold;
    // The circuit editor's page and a curve it left waiting, and the document's circuit copy.
    std::vector<int> circuit;

    static DocState Of(CEcDoc& d) {
        DocState s;
        s.setup = d.m_setup, s.data = d.m_data;
        s.texts = {d.m_strTechShortName, d.m_strTechLongName, d.m_strHeader, d.m_strNote,
                   d.m_strGraphCaption1, d.m_strGraphCaption2, d.m_strGraphCaption3,
                   d.m_strGraphCaption4, d.m_strDataTechShortName, d.m_strDataTechLongName,
                   d.m_strDataHeader, d.m_strDataNote, d.m_strDataGraphCaption1,
                   d.m_strDataGraphCaption2, d.m_strDataGraphCaption3, d.m_strDataGraphCaption4,
                   d.m_strDataGraphCaption5, d.m_strDataName, d.GetTitle()};
        const float* a[6] = {d.AcqX(),         d.AcqY(),        d.m_pDataX.get(),
                             d.m_pDataY.get(), d.m_pAuxX.get(), d.m_pAuxY.get()};
        for (int k = 0; k < 6; ++k)
            if (a[k]) s.arrays[k].assign(a[k], a[k] + d.m_nCapacity);
        s.plot = {d.m_nDisplayMode, d.m_bAutoRange, d.m_bZoomMode, d.m_bZoomed,
                  d.m_bXYPlot, d.m_bCalibrationShown, d.m_bStdAdditionShown,
                  d.m_bTimeDependenceShown, d.m_bPeakParamPlot, d.m_bSemilogPlot,
                  d.m_bSpecialPlot, d.m_b3DPlot, d.m_bVtkSourceMade, d.m_nGraphWordA,
                  d.m_nGraphWordB, d.m_nGraphWordC, d.m_nGraphWordD, d.m_nGraphWordE,
                  d.m_graphView.xReversed, d.m_graphView.yReversed, d.m_nMarkState1,
                  d.m_nMarkState2, d.m_nSimToolbarMode, d.m_bCvFitResult, d.DataParamsWhole()};
        s.lists = d.m_overlayFiles;
        s.lists.push_back("|");
        s.lists.insert(s.lists.end(), d.m_parallelFiles.begin(), d.m_parallelFiles.end());
        s.lists.insert(s.lists.end(), {"|", d.m_strSeriesList, d.m_strSeriesRest,
                                        d.m_strWorkPath, d.m_strWorkFolder});
        s.seriesFiles = d.m_nSeriesFiles;
        s.saved = d.m_bDataSaved, s.modified = d.IsModified();
        s.zeroCurrentE = d.m_fZeroCurrentE;
        s.messagesTold = d.m_derivationMessagesShown;
        const RECT page = d.m_circuit->m_rcWindow;
        s.circuit = {page.left, page.top, page.right, page.bottom, d.m_circuit->m_bPrinting,
                     d.m_circuit->m_nResultCurve, d.m_nCircuitElementCount,
                     d.m_nCircuitWireCount};
        for (const auto& e : d.m_circuitElements)
            s.circuit.insert(s.circuit.end(), std::begin(e.words), std::end(e.words));
        return s;
    }
};

// The fields of a parameter set that differ, by name, leaving out `allowed`.
std::vector<std::string> Differing(const EcParamBlock& a, const EcParamBlock& b,
                                   const std::set<std::string>& allowed) {
    std::vector<std::string> out;
    for (const ParamField& f : ParamFieldTable()) {
        if (allowed.count(f.name)) continue;
        const double x = GetParamValue(a, f), y = GetParamValue(b, f);
        if (!(x == y || (std::isnan(x) && std::isnan(y)))) out.push_back(f.name);
    }
    return out;
}

// What of the process a paint could write, by name: the size a run and a fit draw on, the
// active technique, the program's modes and the requests a pass takes up. (The marks of what a
// view last laid itself out for are the view's own.)
std::map<std::string, int> ProcessState() {
    return {{"view width", g_nViewWidth},
            {"view height", g_nViewHeight},
            {"active technique", g_nCurrentTechnique},
            {"simulation bar", Modes().Is(Mode::Simulation)},
            {"circuit editor", Modes().Is(Mode::CircuitEditor)},
            {"run", Modes().Is(Mode::Busy)},
            {"edit mechanism", g_bEditMechanismPending},
            {"clipboard copy", g_bCopyToClipboard},
            {"live plot repaint", g_bLivePlotRepaint},
            {"tool bar sync", g_bSyncToolbarOnPaint}};
}

}  // namespace

class PaintLeavesDocument : public PlotDocFixture {
protected:
    void SetUp() override {
        PlotDocFixture::SetUp();
        SetRecordReader(&reader);
        GraphPrefs().showResult = GraphPrefs().showHeader = GraphPrefs().showParams = 1;
        reader.files["/data/a.bin"] = CvRecord(-0.1f, 0.2f);
        reader.files["/data/b.bin"] = CvRecord(0.2f, 2.0f, 300);
    }
    void TearDown() override {
        SetRecordReader(nullptr);
        PlotDocFixture::TearDown();
    }
    // A CV of the document's own, per area (0.5 cm^2), derived as a command leaves it.
    CEcDoc& CvDoc() {
        CEcDoc& d = NewDoc();
        const CDataFile own = CvRecord(0.1f, 0.5f, 300);
        for (EcParamBlock* b :
             {&d.NextRunParams(SetupWriter::TestBed), &d.DataSetParams(DataSetWriter::TestBed)})
            *b = own.m_data;
        for (size_t i = 0; i < own.m_rawX.size(); ++i) {
            d.NewStoredValues().x[i] = own.m_rawX[i];
            d.NewStoredValues().y[i] = own.m_rawY[i];
        }
        d.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1;
        d.m_strDataName = "own data";
        d.m_strHeader = "own header";
        d.m_strSeriesList = "/data/a.bin|b.bin";
        d.m_strSeriesRest = d.m_strSeriesList;
        d.m_nSeriesFiles = 2;
        d.m_overlayFiles = {"/data/a.bin"};  // as a saved file lists them
        d.m_strWorkPath = "/data/earlier.bin";
        d.m_bDataSaved = 1;
        d.PrepareDisplayData();
        d.m_bAutoRange = 1;  // shown: the paint draws
        return d;
    }
    // Paints `d` twice in a view of its own; the second paint's primitive count.
    size_t Paint(CEcDoc& d) {
        CEcView view(d);
        size_t drawn = 0;
        for (int k = 0; k < 2; ++k) {
            RecordingDrawContext rec(900, 650);
            view.OnDraw(rec);
            drawn = rec.Primitives().size();
        }
        return drawn;
    }
    // Paints and compares; `setupAllowed` and `dataAllowed` name the fields the plot's own
    // rules may write.
    void Check(CEcDoc& d, const std::set<std::string>& setupAllowed,
               const std::set<std::string>& dataAllowed = {}) {
        const DocState before = DocState::Of(d);
        EXPECT_GT(Paint(d), 100u);  // it drew a plot
        const DocState after = DocState::Of(d);
        EXPECT_EQ(Differing(before.setup, after.setup, setupAllowed), std::vector<std::string>{});
        EXPECT_EQ(Differing(before.data, after.data, dataAllowed), std::vector<std::string>{});
        EXPECT_EQ(before.texts, after.texts);
        const char* names[6] = {"acquisition X", "acquisition Y", "data X",
                                "data Y",        "aux X",         "aux Y"};
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(before.arrays[k] == after.arrays[k]) << names[k];
        EXPECT_EQ(before.plot, after.plot);
        EXPECT_EQ(before.lists, after.lists);
        EXPECT_EQ(before.seriesFiles, after.seriesFiles);
        EXPECT_EQ(before.saved, after.saved);
        EXPECT_EQ(before.modified, after.modified);
        EXPECT_TRUE(before.zeroCurrentE == after.zeroCurrentE ||
                    (std::isnan(before.zeroCurrentE) && std::isnan(after.zeroCurrentE)));
        EXPECT_TRUE(before.messagesTold == after.messagesTold);
        EXPECT_EQ(before.circuit, after.circuit);
    }
    MapReader reader;
};

TEST_F(PaintLeavesDocument, EveryPlotKind) {
    struct Kind {
        const char* name;
        std::function<CEcDoc&()> make;
        std::set<std::string> setupAllowed, dataAllowed;
    };
    std::vector<std::unique_ptr<CEcDoc>> kept;
    const Kind kinds[] = {
        {"present", [&]() -> CEcDoc& { return CvDoc(); }, {}, {}},
        {"overlay",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             d.m_nDisplayMode = 1;
             return d;
         },
         {}, {}},
        {"overlay of 120 files, one unreadable",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             d.m_nDisplayMode = 1;
             for (int k = 0; k < 118; ++k) d.m_strSeriesList += "|a.bin";
             d.m_strSeriesList += "|missing.bin";
             d.m_strSeriesRest = d.m_strSeriesList;
             d.m_nSeriesFiles = 120;
             return d;
         },
         {}, {}},
        {"parallel, 120 files",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             d.m_nDisplayMode = 2;
             for (int k = 0; k < 118; ++k) d.m_strSeriesList += "|b.bin";
             d.m_strSeriesRest = d.m_strSeriesList;
             d.m_nSeriesFiles = 120;
             return d;
         },
         {}, {}},
        {"two quantities (Bode)",
         [&]() -> CEcDoc& {
             kept.push_back(ViewSceneDocument("imp-bode"));
             CEcDoc& d = *kept.back();
             EXPECT_EQ(d.m_nDisplayMode, 3);
             d.m_bAutoRange = 1;
             return d;
         },
         {}, {}},
        {"channels",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             d.m_nDisplayMode = 4;
             for (int k = 1; k <= 2; ++k) {
                 for (int i = 0; i < 80; ++i) {
                     d.m_channels[k].x.push_back(float(i) / 80);
                     d.m_channels[k].y.push_back(float(k * 2e-6 * std::cos(0.1 * i)));
                 }
             }
             const int shown[8] = {1, 1, 1, 0, 0, 0, 0, 0};
             std::copy(shown, shown + 8, d.m_bChannelShown);
             d.m_nChannelCount = 3;
             return d;
         },
         {}, {}},
        {"analysis plot overlaid",
         [&]() -> CEcDoc& {
             // An X-Y plot's points in the data arrays, as the plot's command leaves them.
             CEcDoc& d = CvDoc();
             for (int i = 0; i < 40; ++i) d.m_pDataX[i] = float(i), d.m_pDataY[i] = float(i * i);
             d.DataSetParams(DataSetWriter::TestBed).PointCount = 40;
             Disp::FirstShownPoint(d.DataSetParams(DataSetWriter::TestBed)) = 0,
             Disp::ShownEnd(d.DataSetParams(DataSetWriter::TestBed)) = 25;
             d.m_bXYPlot = 1;
             d.m_nDisplayMode = 1;
             return d;
         },
         {}, {}},
        {"analysis plot in panels",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             for (int i = 0; i < 40; ++i) d.m_pDataX[i] = float(i), d.m_pDataY[i] = float(i * i);
             d.DataSetParams(DataSetWriter::TestBed).PointCount = 40;
             d.m_bXYPlot = 1;
             d.m_nDisplayMode = 2;
             return d;
         },
         {}, {}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        Check(k.make(), k.setupAllowed, k.dataAllowed);
    }
}

// The result panels that analyse a form of their own (a Cottrell or Anson line, one sweep
// segment at a time, a square wave's passes) derive it in the view's work arrays: the data set,
// its shown stretch and its peak definition stay as the paint found them.
TEST_F(PaintLeavesDocument, ResultPanelsDeriveTheirFormsApart) {
    for (const char* scene : {"ca-3-steps", "ca-cottrell", "cc-anson", "cv", "cv-both-electrodes",
                              "be-charge", "impe-mott-schottky", "tafel"}) {
        SCOPED_TRACE(scene);
        std::unique_ptr<CEcDoc> d = ViewSceneDocument(scene);
        ASSERT_TRUE(d);
        d->m_bAutoRange = 1;
        Check(*d, {});
    }
}

// A spectrum the display holds, stored (Override Present Data: the setup set asks for it) or
// shown without being stored (the setup set no longer asks: the next derivation shows the
// measured values): every pass draws it and leaves both sets as they are.
TEST_F(PaintLeavesDocument, ASpectrumShownIsLeftAsItIs) {
    for (int stored : {1, 0}) {
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(stored) + " " + std::to_string(mode));
            CEcDoc& d = CvDoc();
            d.m_nDisplayMode = mode;
            Disp::SpectrumDisplay(d.NextRunParams(SetupWriter::TestBed)) = stored;
            Disp::SpectrumDisplay(d.DataSetParams(DataSetWriter::TestBed)) = 1;
            Check(d, {});
            EXPECT_EQ(Disp::SpectrumDisplay(d.m_setup), stored);
            EXPECT_EQ(Disp::SpectrumDisplay(d.m_data), 1);
        }
    }
}

// A pass that starts no work draws the window's document as it finds it and leaves the process
// as it was, whatever the window shows. The process is set up as another window left it (its
// size, its technique, the simulation bar on over a window without the circuit editor and off
// over one with it): the size a run draws on, the active technique and the simulation bar
// follow the run, the idle pass and the circuit commands, not the last window painted.
TEST_F(PaintLeavesDocument, EveryWindowStateLeavesDocumentAndProcess) {
    struct State {
        const char* name;
        std::function<CEcDoc&()> make;
    };
    std::vector<std::unique_ptr<CEcDoc>> kept;
    const State states[] = {
        {"data", [&]() -> CEcDoc& { return CvDoc(); }},
        {"held data",
         [&]() -> CEcDoc& {
             // A technique chosen anew over the data: the data keep their own parameters.
             CEcDoc& d = CvDoc();
             DataSetOf(d).TakeDataParams(d.m_data, true);
             d.NextRunParams(SetupWriter::TestBed).TechniqueId = TechniqueId::Ca;
             // Not the held data's own: their derivation for the page must not take its place.
             d.m_fZeroCurrentE = 0.321f;
             return d;
         }},
        {"held LSV data shown around their zero current",
         [&]() -> CEcDoc& {
             // The window's own derivation finds their zero-current potential; the page of
             // the held data derives them again and must leave what the window found.
             CEcDoc& d = CvDoc();
             for (EcParamBlock* b : {&d.NextRunParams(SetupWriter::TestBed),
                                     &d.DataSetParams(DataSetWriter::TestBed)}) {
                 b->TechniqueId = TechniqueId::Lsv;
                 Disp::Segments(*b) = 1;
                 Disp::FirstShownSegment(*b) = Disp::LastShownSegment(*b) = 1;
                 Disp::DataChoice(*b) = 1;
             }
             for (long i = 0; i < 300; ++i) d.NewStoredValues().y[i] -= 5e-7f;
             d.PrepareDisplayData();
             DataSetOf(d).TakeDataParams(d.m_data, true);
             d.NextRunParams(SetupWriter::TestBed).TechniqueId = TechniqueId::Ca;
             d.m_fZeroCurrentE = 0.321f;
             return d;
         }},
        {"a run's data not yet handed to the views",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             d.m_bAutoRange = 0;
             return d;
         }},
        {"overlay",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             d.m_nDisplayMode = 1;
             return d;
         }},
        {"simulated data",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             Disp::SimulatedData(d.NextRunParams(SetupWriter::TestBed)) = 1;
             Disp::SimulatedData(d.DataSetParams(DataSetWriter::TestBed)) = 1;
             d.m_bSimDimensionless = 1;
             return d;
         }},
        {"circuit editor",
         [&]() -> CEcDoc& {
             kept.push_back(ViewSceneDocument("imp-bode"));
             CEcDoc& d = *kept.back();
             d.m_bAutoRange = 1;
             d.m_nSimToolbarMode = 1;
             // The editor's page as its last pass of this size left it, and a simulated curve
             // the editor left waiting: the pass hands on its size and takes no curve.
             CImpCircuit& c = *d.m_circuit;
             c.m_rcWindow = RECT{0, 0, 900, 650};
             c.m_nPointCount = 20;
             for (int i = 0; i < 20; ++i) c.m_f[i] = float(i + 1), c.m_zRe[i] = c.m_zIm[i] = 1;
             c.m_nResultCurve = 1;
             return d;
         }},
        {"CV fit shown",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             d.m_bCvFitResult = 1;
             d.m_fCvFitError = 0.02f;
             return d;
         }},
        {"X-Y plot",
         [&]() -> CEcDoc& {
             CEcDoc& d = CvDoc();
             for (int i = 0; i < 40; ++i) d.m_pDataX[i] = float(i), d.m_pDataY[i] = float(i * i);
             d.DataSetParams(DataSetWriter::TestBed).SetWholeCurve(40);
             d.m_bXYPlot = 1;
             return d;
         }},
    };
    const int width = g_nViewWidth, height = g_nViewHeight, active = g_nCurrentTechnique;
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        CEcDoc& d = state.make();
        g_nViewWidth = 640, g_nViewHeight = 480;
        g_nCurrentTechnique = d.m_setup.TechniqueId == TechniqueId::Cv ? TechniqueId::Ca : TechniqueId::Cv;
        if (d.m_nSimToolbarMode)
            Modes().Leave(Mode::Simulation);
        else
            Modes().Enter(Mode::Simulation);
        const DocState before = DocState::Of(d);
        const std::map<std::string, int> process = ProcessState();
        CEcView view(d);
        for (int k = 0; k < 2; ++k) {
            RecordingDrawContext rec(900, 650);
            view.OnDraw(rec);
            EXPECT_FALSE(rec.Primitives().empty());
        }
        EXPECT_EQ(ProcessState(), process);
        const DocState after = DocState::Of(d);
        EXPECT_EQ(Differing(before.setup, after.setup, {}), std::vector<std::string>{});
        EXPECT_EQ(Differing(before.data, after.data, {}), std::vector<std::string>{});
        EXPECT_EQ(before.texts, after.texts);
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(before.arrays[k] == after.arrays[k]) << k;
        EXPECT_EQ(before.plot, after.plot);
        EXPECT_EQ(before.lists, after.lists);
        EXPECT_EQ(before.modified, after.modified);
        EXPECT_TRUE(before.zeroCurrentE == after.zeroCurrentE ||
                    (std::isnan(before.zeroCurrentE) && std::isnan(after.zeroCurrentE)));
        EXPECT_TRUE(before.messagesTold == after.messagesTold);
        EXPECT_EQ(before.circuit, after.circuit);
        Modes().Leave(Mode::Simulation);
    }
    g_nViewWidth = width, g_nViewHeight = height, g_nCurrentTechnique = active;
}
