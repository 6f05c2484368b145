// Graphics/Graph Options: the dialog each technique gets, the rules applied after OK, the
// command's flow and the 3-D rule.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <typeinfo>

#include "app/AppIds.h"
#include "app/ConfigFile.h"
#include "app/DisplayFields.h"
#include "catalogue/TechniqueId.h"
#include "plot/interact/GraphOptionDialogs.h"
#include "plot/interact/GraphOptions.h"
#include "plot/interact/InteractCommands.h"
#include "plot/interact/InteractTable.h"
#include "testing/plot/interact/InteractTestFixture.h"
#include "testing/plot/StyleScenes.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/ProgramParts.h"

using namespace Interact;

class GraphOptionsTest : public InteractFixture {
protected:
    void Run(CEcDoc& d) { d.Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS); }
};

TEST_F(GraphOptionsTest, EachTechniqueGetsItsDialogAndItsField) {
    struct Case {
        const char* name;
        int technique, auxCurrent, auxVoltage;
        const std::type_info& dialog;
        size_t rows;
    };
    // clang-format off
    const Case cases[] = {
        {"CV",               0, 0, 0, typeid(COptionCV), 0},
        {"CV two currents",  0, 1, 0, typeid(COptCV2),   3},
        {"LSV",              1, 0, 0, typeid(COptCV2),   5},
        {"Tafel",            3, 0, 0, typeid(COptTafel), 3},
        {"CA",               4, 0, 0, typeid(COptionCC), 3},
        {"CC",               5, 0, 0, typeid(COptionCC), 2},
        {"BE",              12, 0, 0, typeid(COptionCC), 3},
        {"IMP",             14, 0, 0, typeid(COptionCC), 15},
        {"IMPT",            17, 0, 0, typeid(COptionCC), 17},
        {"OCPT",            26, 0, 0, typeid(COptionCC), 3},
        {"IMPE",            28, 0, 0, typeid(COptionCC), 19},
        {"13",              13, 0, 0, typeid(COptionGE), 0},
        {"47",              47, 0, 0, typeid(COptionGE), 0},
        {"6 with a voltage", 6, 0, 1, typeid(COptionCC), 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        CEcDoc& d = DocWith(c.technique);
        Disp::SecondChannel(d.NextRunParams(SetupWriter::TestBed)) = c.auxCurrent;
        Disp::AuxSignalRecording(d.NextRunParams(SetupWriter::TestBed)) = c.auxVoltage;
        d.m_nGraphWordB = 0;
        Disp::DataChoice(d.NextRunParams(SetupWriter::TestBed)) = 0;
        bool ran = false;
        Next(kCaptionGraphOptions, [&](HeadlessDialogHost& h) {
            ran = true;
            EXPECT_EQ(typeid(h.dialog()), c.dialog) << c.name;
            const auto& items = h.dialog().Ctl(kIdDataList).items;
            EXPECT_EQ(items.size(), c.rows) << c.name;
            if (c.rows > 1) h.Select(kIdDataList, 1);
            h.Press(IDOK);
        });
        Run(d);
        EXPECT_TRUE(ran) << c.name;
        if (c.rows <= 1) {
            EXPECT_EQ(d.m_nGraphWordB, 0) << c.name;
            continue;
        }
        // The CV family and the second current keep the choice in ChannelDisplay.
        const bool channel = c.technique <= 1;
        EXPECT_EQ(channel ? Disp::DataChoice(d.m_setup) : d.m_nGraphWordB, 1) << c.name;
        EXPECT_EQ(channel ? d.m_nGraphWordB : Disp::DataChoice(d.m_setup), 0) << c.name;
    }
}

TEST_F(GraphOptionsTest, SecondCurrentOfChronoamperometryClearsTheKind) {
    CEcDoc& d = DocWith(4);
    Disp::SecondChannel(d.NextRunParams(SetupWriter::TestBed)) = 1;
    d.m_nGraphWordB = 2;
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.Select(kIdDataList, 2);
        h.Press(IDOK);
    });
    Run(d);
    EXPECT_EQ(Disp::DataChoice(d.m_setup), 2);
    EXPECT_EQ(d.m_nGraphWordB, 0);
}

TEST_F(GraphOptionsTest, RulesAfterOk) {
    // Segments cut to the sweep count and put in order; LSV alone always shows 1 to 1.
    CEcDoc& cv = DocWith(0);
    Disp::Segments(cv.NextRunParams(SetupWriter::TestBed)) = 3;
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SetText(273, "5");
        h.SetText(274, "2");
        h.SetText(254, "0.8");  // X freeze from
        h.SetText(255, "-0.2");
        h.SetText(257, "2e-6");  // Y freeze from
        h.SetText(258, "-1e-6");
        h.Press(IDOK);
    });
    Run(cv);
    EXPECT_EQ(Disp::FirstShownSegment(cv.m_setup), 2);
    EXPECT_EQ(Disp::LastShownSegment(cv.m_setup), 3);
    EXPECT_FLOAT_EQ(Disp::XMin(cv.m_setup), -0.2f);
    EXPECT_FLOAT_EQ(Disp::XMax(cv.m_setup), 0.8f);
    EXPECT_FLOAT_EQ(Disp::YMin(cv.m_setup), -1e-6f);
    EXPECT_FLOAT_EQ(Disp::YMax(cv.m_data), 2e-6f);  // the data set shows it at once
    EXPECT_FLOAT_EQ(Disp::ElectrodeArea(cv.m_setup), 1.0f);

    CEcDoc& lsv = DocWith(1);
    Disp::ElectrodeArea(lsv.NextRunParams(SetupWriter::TestBed)) =
        std::nanf("");  // a damaged file's area is not taken back as it is: it is offered as 1
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().Ctl(273).text, "1");
        EXPECT_EQ(h.dialog().Ctl(520).text, "1");
        h.SetText(273, "3");
        h.SetText(274, "4");
        h.Press(IDOK);
        EXPECT_TRUE(h.Ended());
    });
    Run(lsv);
    EXPECT_EQ(Disp::FirstShownSegment(lsv.m_setup), 1);
    EXPECT_EQ(Disp::LastShownSegment(lsv.m_setup), 1);
    EXPECT_FLOAT_EQ(Disp::ElectrodeArea(lsv.m_setup), 1.0f);
    EXPECT_TRUE(ui->Texts().empty());
    ui->boxes.clear();

    // Areas typed as text that is no finite number, as zero or as a negative number are
    // refused with a word, with Current Density on or off, and the dialog stays open with
    // the area's field to mend; a small positive area is taken as typed.
    for (int density : {0, 1}) {
        SCOPED_TRACE(density ? "per area" : "as measured");
        CEcDoc& ca = DocWith(4);
        ca.NextRunParams(SetupWriter::TestBed).CurrentDensity = density;
        Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
            for (const char* bad : {"nan", "inf", "x", "0", "-0.05", "-1e30"}) {
                h.SetText(520, bad);
                h.Press(IDOK);
                EXPECT_FALSE(h.Ended()) << bad;
                EXPECT_EQ(h.dialog().FocusId(), 520) << bad;
            }
            h.SetText(520, "1e-9");
            h.Press(IDOK);
        });
        Run(ca);
        const std::string area = kAreaNotPositive;
        EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Enter a number.", "Enter a number.",
                                                         "Enter a number.", area, area, area}));
        EXPECT_FLOAT_EQ(Disp::ElectrodeArea(ca.m_setup), 1e-9f);
        ui->boxes.clear();
    }
}

TEST_F(GraphOptionsTest, SunIntensityZeroShowsOneAndCancelKeepsIt) {
    CEcDoc& d = DocWith(1);
    Disp::Intensity(d.NextRunParams(SetupWriter::TestBed)) = 0;
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().Ctl(1392).text, "1");
        h.Press(IDCANCEL);
    });
    Run(d);
    EXPECT_EQ(Disp::Intensity(d.m_setup), 0.0f);
}

TEST_F(GraphOptionsTest, FreezeChangeEndsTheZoomAndTheTwoPanelModeEnds) {
    CEcDoc& d = DocWith(0);
    d.m_bZoomed = 1;
    d.m_nDisplayMode = 3;
    Disp::XLongDivisions(d.NextRunParams(SetupWriter::TestBed)) =
        Disp::YLongDivisions(d.DataSetParams(DataSetWriter::TestBed)) = 5;
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SetCheck(253, 1);
        h.Press(IDOK);
    });
    Run(d);
    EXPECT_EQ(d.m_bZoomed, 0);
    EXPECT_EQ(d.m_nDisplayMode, 0);
    EXPECT_EQ(Disp::XLongDivisions(d.m_data), 0);
    EXPECT_EQ(Disp::YLongDivisions(d.m_data), 0);
    EXPECT_EQ(Disp::XFreeze(d.m_data), 1);
    EXPECT_TRUE(Redrawn());
}

TEST_F(GraphOptionsTest, CancelWritesNothingAndRedrawsNothing) {
    CEcDoc& d = DocWith(0);
    std::filesystem::remove(ConfigFilePath());
    d.m_strHeader = "kept";
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SetText(269, "changed");
        h.Press(IDCANCEL);
    });
    Run(d);
    EXPECT_EQ(d.m_strHeader, "kept");
    EXPECT_FALSE(std::filesystem::exists(ConfigFilePath()));
    EXPECT_FALSE(Redrawn());
}

TEST_F(GraphOptionsTest, SpecialPlotKeepsItsDisplayWhenOnlyTextsChange) {
    CEcDoc& d = DocWith(0);
    d.m_bSemilogPlot = 1;
    d.m_strDataGraphCaption1 = "semilog title";
    Disp::DisplayForm(d.NextRunParams(SetupWriter::TestBed)) =
        7;  // what the special plot left; a derivation would reset it
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SetText(269, "new header");
        h.SetText(260, "user title");
        h.Press(IDOK);
    });
    Run(d);
    EXPECT_EQ(d.m_strHeader, "new header");
    EXPECT_EQ(d.m_strDataHeader, "new header");
    EXPECT_EQ(d.m_strGraphCaption1, "user title");
    EXPECT_EQ(d.m_strDataGraphCaption1, "semilog title");
    EXPECT_EQ(Disp::DisplayForm(d.m_setup), 7);
    EXPECT_TRUE(std::filesystem::exists(ConfigFilePath()));
    EXPECT_TRUE(Redrawn());

    // The same with an empty shown range: error 37 instead of the redraw.
    CEcDoc& e = DocWith(0);
    e.m_bSemilogPlot = 1;
    Disp::ShownEnd(e.DataSetParams(DataSetWriter::TestBed)) = Disp::FirstShownPoint(e.m_data);
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) { h.Press(IDOK); });
    Run(e);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No data available."});
    ui->boxes.clear();
}

TEST_F(GraphOptionsTest, WithoutPointsTheSettingsAreStoredQuietly) {
    CEcDoc& d = NewDoc();
    d.AddView(&view);
    std::filesystem::remove(ConfigFilePath());
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SetCheck(245, 1);
        h.Press(IDOK);
    });
    Run(d);
    EXPECT_EQ(GraphPrefs().xGrid, 1);
    EXPECT_TRUE(std::filesystem::exists(ConfigFilePath()));
    EXPECT_FALSE(Redrawn());
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(GraphOptionsTest, TheThreeDPlotSourcesFollowTheKind) {
    CEcDoc& d = DocWith(14);
    int changes = 0, made = d.m_bVtkSourceMade;
    auto step = [&](int kind) {
        d.m_nGraphWordB = kind;
        ApplyGraphSettings(d);
        if (d.m_bVtkSourceMade != made) ++changes, made = d.m_bVtkSourceMade;
    };
    step(4);
    EXPECT_EQ(d.m_b3DPlot, 1);
    EXPECT_EQ(d.m_bVtkSourceMade, 1);
    step(4);
    step(0);
    EXPECT_EQ(d.m_b3DPlot, 0);
    EXPECT_EQ(d.m_bVtkSourceMade, 0);
    step(1);
    EXPECT_EQ(changes, 2);

    // Through the dialog: kind 4 with the Bode view and projections.
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.Select(kIdDataList, 4);
        h.SelectRadio(kIdNyquist, 1);
        h.SetCheck(1626, 1);
        h.Press(IDOK);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS);
    EXPECT_EQ(d.m_bVtkSourceMade, 1);
    EXPECT_EQ(d.m_iVtkZplotType, 1);
    EXPECT_EQ(d.m_bVtkProjectionsOnly, 1);
}

TEST_F(GraphOptionsTest, KindsWithoutARowAndTheSecondList) {
    // Tafel with a stored kind of 7: no row selected, OK keeps 7.
    CEcDoc& t = DocWith(3);
    t.m_nGraphWordB = 7;
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().Ctl(kIdDataList).sel, -1);
        h.Press(IDOK);
    });
    Run(t);
    EXPECT_EQ(t.m_nGraphWordB, 7);
    // CA at once: the kind stays, the empty Data 2 list stores -1.
    CEcDoc& ca = DocWith(4);
    ca.m_nGraphWordB = 2;
    ca.m_graphView.dataSelect2 = 1;
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) { h.Press(IDOK); });
    Run(ca);
    EXPECT_EQ(ca.m_nGraphWordB, 2);
    EXPECT_EQ(ca.m_graphView.dataSelect2, -1);
}

// Limits of the dialogs' edits, driven on the dialogs themselves.
TEST(GraphOptionDialogs, EditLimits) {
    ScriptedUi ui;
    struct Limit {
        const char* name;
        std::function<std::unique_ptr<GraphOptionDialog>()> make;
        int id;
        const char* text;
        bool accepted;
    };
    auto cv = [] { return std::make_unique<COptionCV>(); };
    auto cv2 = [] { return std::make_unique<COptCV2>(); };
    auto tafel = [] { return std::make_unique<COptTafel>(); };
    auto cc = [] { return std::make_unique<COptionCC>(); };
    auto ac = [] { return std::make_unique<COptionAC>(); };
    auto secm = [] { return std::make_unique<COptionSECM>(); };
    const std::string header120(120, 'h'), header121(121, 'h'), note256(256, 'n'),
        note257(257, 'n'), ref32(32, 'r'), ref33(33, 'r'), title60(60, 't'), title61(61, 't');
    // clang-format off
    const Limit limits[] = {
        {"scale 0.05",      cc,    263, "0.05",   false},
        {"scale 1.5",       cc,    264, "1.5",    false},
        {"scale 0.1",       cc,    263, "0.1",    true},
        {"scale 1",         cc,    264, "1",      true},
        {"header 120",      cc,    269, header120.c_str(), true},
        {"header 121",      cc,    269, header121.c_str(), true },
        {"note 256",        cc,    281, note256.c_str(),   true},
        {"note 257",        cc,    281, note257.c_str(),   true },
        {"reference 32",    cc,    484, ref32.c_str(),     true},
        {"reference 33",    cc,    484, ref33.c_str(),     true },
        {"title 60",        cc,    260, title60.c_str(),   true},
        {"title 61",        cc,    262, title61.c_str(),   true },
        {"unit 11",         cc,    498, "abcdefghijk",     true },
        {"CV from 0",       cv,    273, "0",       false},
        {"CV from 1000000", cv,    273, "1000000", true},
        {"CV to 100001",    cv,    274, "100001",  false},
        {"CV2 to 10000",    cv2,   274, "10000",   false},
        {"CV2 sun 0.09",    cv2,  1392, "0.09",    false},
        {"Tafel 1000",      tafel, 273, "1000",    false},
        {"Tafel 999",       tafel, 273, "999",     true},
        {"phase -361",      ac,    273, "-361",    false},
        {"phase -360",      ac,    273, "-360",    true},
        {"phase 360",       ac,    273, "360",     true},
        {"Z scale 0.2",     secm, 1611, "0.2",     false},
        {"delay 100001",    secm, 1261, "100001",  false},
    };
    // clang-format on
    for (const Limit& l : limits) {
        std::unique_ptr<GraphOptionDialog> d = l.make();
        d->m_fElectrodeArea = 1, d->g_fXScale = d->g_fYScale = 1;
        d->m_fSunIntensity = 1, d->m_fProbeZScale = 1;
        HeadlessDialogHost h(*d);
        h.Init();
        h.SetText(l.id, l.text);
        h.Press(IDOK);
        EXPECT_EQ(h.Ended(), l.accepted) << l.name;
        EXPECT_EQ(ui.boxes.empty(), l.accepted) << l.name;
        ui.boxes.clear();
    }
    // A text longer than its limit is cut as it is typed.
    COptionCC d;
    d.m_fElectrodeArea = 1, d.g_fXScale = d.g_fYScale = 1;
    HeadlessDialogHost h(d);
    h.Init();
    h.SetText(269, header121);
    h.Press(IDOK);
    EXPECT_EQ(d.m_strHeader, header120);
}

TEST(GraphOptionDialogs, CursorLockButtons) {
    ScriptedUi ui;
    COptionCC d;
    d.m_bCursorLock = 1;
    d.m_fElectrodeArea = 1, d.g_fXScale = d.g_fYScale = 1;
    HeadlessDialogHost h(d);
    h.Init();
    EXPECT_EQ(d.Ctl(kIdLock).check, 1);
    h.SelectRadio(kIdLock, 1);
    h.Press(IDOK);
    EXPECT_EQ(d.m_bCursorLock, 0);
}

TEST_F(GraphOptionsTest, FrozenYAndCurrentDensityReachTheDrawnCurve) {
    CEcDoc& d = DocWith(0);
    const float area = 0.0707f;
    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SetCheck(256, 1);  // Y freeze
        h.SetText(257, "-6e-5");
        h.SetText(258, "6e-5");
        h.SetCheck(530, 1);  // current density
        h.SetText(520, "0.0707");
        h.Press(IDOK);
    });
    Run(d);
    ASSERT_GT(Disp::ShownEnd(d.m_data), Disp::FirstShownPoint(d.m_data));
    // The shown currents are the recorded ones over the area.
    for (int i = Disp::FirstShownPoint(d.m_data); i < Disp::ShownEnd(d.m_data); i += 37)
        EXPECT_NEAR(d.m_pDataY[size_t(i)], d.AcqY()[size_t(i)] / area,
                    1e-5 * std::fabs(d.AcqY()[size_t(i)] / area) + 1e-12)
            << i;
    RecordingDrawContext rec(1200, 800, false);
    CEcView view(d);
    view.OnDraw(rec);
    // The paint keeps the frozen range and names the density.
    EXPECT_FLOAT_EQ(Disp::YMin(d.m_data), -6e-5f);
    EXPECT_FLOAT_EQ(Disp::YMax(d.m_data), 6e-5f);
    const std::string dump = DumpPrimitives(rec);
    EXPECT_NE(dump.find("Current Density"), std::string::npos);
    EXPECT_NE(dump.find("\"6.0\""), std::string::npos);
    EXPECT_NE(dump.find("\"-6.0\""), std::string::npos);
}

TEST_F(GraphOptionsTest, StyleScenesPutTheSettingsBack) {
    for (const PlotScene& s : StyleScenes()) {
        RecordingDrawContext rec(s.width, s.height, s.printer);
        EXPECT_EQ(DrawStyleScene(s.name, rec), 1) << s.name;
        EXPECT_FALSE(rec.Primitives().empty()) << s.name;
    }
    EXPECT_EQ(DrawStyleScene("none", *std::make_unique<RecordingDrawContext>(10, 10, false)), 0);
    EXPECT_EQ(g_crCurve[0], kDefaultCurveColors[0]);
    EXPECT_EQ(g_lfHeader, DefaultFontRecord(2));
    EXPECT_EQ(GraphPrefs().xGrid, 1);
}

// Graph Options over data a technique change left shown sets how they are shown in their own
// parameters, over the electrode areas a lab uses; the next run's setup set keeps its own, and
// the display the cursor reads is per area as the page draws it.
TEST_F(GraphOptionsTest, DataLeftByATechniqueChangeTakeCurrentDensityAndArea) {
    for (int tech : {TechniqueId::Cv, TechniqueId::Lsv, TechniqueId::Ca}) {
        for (const char* area : {"0.0001", "0.0707", "1000"}) {
            SCOPED_TRACE(testing::Message() << "technique " << tech << ", area " << area);
            CEcDoc& d = DocWith(tech);
            d.NextRunParams(SetupWriter::TestBed).TechniqueId =
                TechniqueId::Ocpt;  // the next run's
            d.SetDefaultParameters();
            ASSERT_TRUE(d.HoldsDataOfAnotherRun());
            ASSERT_EQ(d.DataParams().TechniqueId, tech);
            const int setupDensity = d.m_setup.CurrentDensity;
            const float setupArea = Disp::ElectrodeArea(d.m_setup);
            Next(kCaptionGraphOptions, [&](HeadlessDialogHost& h) {
                h.SetCheck(530, 1);
                h.SetText(520, area);
                h.Press(IDOK);
            });
            Run(d);
            const float a = std::stof(area);
            EXPECT_EQ(d.DataParams().CurrentDensity, 1);
            EXPECT_FLOAT_EQ(Disp::ElectrodeArea(d.DataParams()), a);
            EXPECT_EQ(d.m_setup.CurrentDensity, setupDensity);
            EXPECT_FLOAT_EQ(Disp::ElectrodeArea(d.m_setup), setupArea);
            if (tech == TechniqueId::Ca) continue;  // a Cottrell form shows the stored currents
            ASSERT_GT(Disp::ShownEnd(d.m_data), Disp::FirstShownPoint(d.m_data));
            for (int i = Disp::FirstShownPoint(d.m_data); i < Disp::ShownEnd(d.m_data); i += 29)
                EXPECT_NEAR(d.m_pDataY[size_t(i)], d.AcqY()[size_t(i)] / a,
                            1e-5 * std::fabs(d.AcqY()[size_t(i)] / a) + 1e-15)
                    << i;
        }
    }
}

// The Data list over data a technique change left shown is their own file's list, whatever
// technique comes next, and the row chosen there is how they are shown (and saved): the same
// row their file's own Graph Options would store.
TEST_F(GraphOptionsTest, DataLeftByATechniqueChangeOfferAndTakeTheirOwnDataList) {
    for (int tech : {TechniqueId::Lsv, TechniqueId::Ca, TechniqueId::Cc, TechniqueId::Tafel}) {
        for (int next : {TechniqueId::Ocpt, TechniqueId::Cv, TechniqueId::Impedance}) {
            SCOPED_TRACE(testing::Message() << "technique " << tech << ", then " << next);
            // What the file's own Graph Options offers and stores for its second row.
            CEcDoc& own = DocWith(tech);
            std::vector<std::string> ownRows;
            Next(kCaptionGraphOptions, [&](HeadlessDialogHost& h) {
                for (const auto& item : h.dialog().Ctl(kIdDataList).items) ownRows.push_back(item);
                if (ownRows.size() > 1) h.Select(kIdDataList, 1);
                h.Press(IDOK);
            });
            Run(own);
            ASSERT_GT(ownRows.size(), 1u);
            const int ownForm = own.m_nGraphWordB;
            const int ownChoice = Disp::DataChoice(own.m_setup);

            CEcDoc& d = DocWith(tech);
            d.NextRunParams(SetupWriter::TestBed).TechniqueId = next;
            d.SetDefaultParameters();
            ASSERT_TRUE(d.HoldsDataOfAnotherRun());
            const int setupForm = Disp::DisplayForm(d.m_setup);
            const int setupChoice = Disp::DataChoice(d.m_setup);
            std::vector<std::string> rows;
            Next(kCaptionGraphOptions, [&](HeadlessDialogHost& h) {
                for (const auto& item : h.dialog().Ctl(kIdDataList).items) rows.push_back(item);
                if (rows.size() > 1) h.Select(kIdDataList, 1);
                h.Press(IDOK);
            });
            Run(d);
            EXPECT_EQ(rows, ownRows);
            EXPECT_EQ(Disp::DisplayForm(d.DataParams()), ownForm);
            EXPECT_EQ(Disp::DataChoice(d.DataParams()), ownChoice);
            // The next run's setup set keeps its own.
            EXPECT_EQ(Disp::DisplayForm(d.m_setup), setupForm);
            EXPECT_EQ(Disp::DataChoice(d.m_setup), setupChoice);
        }
    }
}

// CV Time Display turned over in Graph Options puts the other quantity along X whatever else
// is on: in zoom mode too the display arrays hold the times or the potentials the setting
// now names, a zoom taken in the old quantity ends, and the result panel finds the peaks it
// found before, at the position the new axis shows.
TEST_F(GraphOptionsTest, CvTimeDisplayTurnedOverShowsAndSearchesTheNewAxis) {
    const int timeDisplay = GraphPrefs().cvTimeDisplay;
    GraphPrefs().showResult = GraphPrefs().showBaseline = 1;
    GraphPrefs().showParams = GraphPrefs().showHeader = 0;
    g_bReportPeakPotential = g_bReportPeakCurrent = g_bReportPeakArea = 1;
    // A CV of two 1000-point segments from 0.5 V down to -0.5 V and back at 0.1 V/s, a peak
    // on each.
    const auto cv = [this]() -> CEcDoc& {
        CEcDoc& d = NewDoc();
        constexpr long n = 2000;
        for (EcParamBlock* b : {&d.NextRunParams(SetupWriter::TestBed), &d.DataSetParams(DataSetWriter::TestBed)}) {
            b->TechniqueId = TechniqueId::Cv;
            b->SetWholeCurve(int32_t(n));
            b->InitE = b->HighE = 0.5f, b->LowE = -0.5f, b->InitPN = 0;
            b->SampleInterval = 0.001f, b->ScanRate = 0.1f;
            Disp::Segments(*b) = 2;
            Disp::FirstShownSegment(*b) = 1, Disp::LastShownSegment(*b) = 2, b->PeakShape = 0;
            b->Sensitivity = 1e-5f;
        }
        const DocDataSet::StoredValues stored = d.NewStoredValues();
        for (long i = 0; i < n; ++i) {
            const bool falling = i < 1000;
            const double e = falling ? 0.5 - 0.001 * double(i) : -0.5 + 0.001 * double(i - 1000);
            const double u = (e - (falling ? -0.1 : 0.0)) / 0.03;
            stored.x[i] = float(e);
            stored.y[i] = float(2e-7 * e + (falling ? 5e-6 : -4e-6) * std::exp(-u * u));
        }
        d.m_bAutoRange = 1;
        d.CopySetupToData();
        d.PrepareDisplayData();
        return d;
    };
    // The panel's heights and areas, and its position lines' names.
    const auto panel = [](CEcDoc& d, std::vector<std::string>& positions) {
        CEcView v(d);
        RecordingDrawContext first(1000, 700), rec(1000, 700);
        v.OnDraw(first);
        v.OnDraw(rec);
        std::vector<std::string> amounts;
        positions.clear();
        for (const std::string& t : rec.Texts()) {
            if (t.rfind("ip = ", 0) == 0 || t.rfind("Ap = ", 0) == 0) amounts.push_back(t);
            if (t.rfind("Ep = ", 0) == 0 || t.rfind("tp = ", 0) == 0) positions.push_back(t.substr(0, 5));
        }
        return amounts;
    };
    for (int from : {0, 1}) {
        for (bool zoomed : {false, true}) {
            for (bool perArea : {false, true}) {
                SCOPED_TRACE(std::string(from ? "time to potential" : "potential to time") +
                             (zoomed ? ", zoomed" : "") + (perArea ? ", per area" : ""));
                GraphPrefs().cvTimeDisplay = from;
                CEcDoc& d = Watch(cv());
                if (perArea) {
                    Next(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
                        h.SetCheck(530, 1);  // current density
                        h.SetText(520, "0.0707");
                        h.Press(IDOK);
                    });
                    Run(d);
                    ASSERT_EQ(d.m_data.CurrentDensity, 1);
                }
                std::vector<std::string> positions;
                const std::vector<std::string> before = panel(d, positions);
                ASSERT_FALSE(before.empty());
                if (zoomed) {
                    d.Commands().Invoke(AppIds::ID_GRAPHICS_ZOOMIN);
                    ASSERT_TRUE(d.m_bZoomMode);
                    d.m_bZoomed = 1;  // as a drag in zoom mode leaves it
                }
                Next(kCaptionGraphOptions, [from](HeadlessDialogHost& h) {
                    h.SetCheck(1528, from ? 0 : 1);
                    h.Press(IDOK);
                });
                Run(d);
                const bool byTime = from == 0;
                ASSERT_EQ(GraphPrefs().cvTimeDisplay, byTime ? 1 : 0);
                EXPECT_EQ(d.m_bZoomed, 0);
                const float step = d.m_data.SampleInterval / d.m_data.ScanRate;
                long wrong = -1;  // the first shown point whose X is not the new axis
                for (long i = Disp::FirstShownPoint(d.m_data); i < Disp::ShownEnd(d.m_data) && wrong < 0; ++i)
                    if (std::fabs(d.m_pDataX[size_t(i)] - (byTime ? step * float(i + 1) : d.AcqX()[size_t(i)])) > 1e-5f)
                        wrong = i;
                EXPECT_EQ(wrong, -1) << "X " << d.m_pDataX[size_t(std::max(wrong, 0L))];
                EXPECT_EQ(panel(d, positions), before);
                ASSERT_FALSE(positions.empty());
                for (const std::string& p : positions) EXPECT_EQ(p, byTime ? "tp = " : "Ep = ");
            }
        }
    }
    GraphPrefs().cvTimeDisplay = timeDisplay;
}
