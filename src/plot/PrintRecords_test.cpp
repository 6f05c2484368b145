// File/Print Multiple Files: each file's page is the file's own plot, whatever the window
// that prints it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/Globals.h"
#include "app/WordFields.h"
#include "plot/EcView.h"
#include "plot/PlotScenes.h"
#include "plot/PanelSearchCache.h"
#include "plot/PrintRecords.h"
#include "testing/plot/ViewScenes.h"
#include "platform/PrintFailure.h"
#include "platform/RecordingDrawContext.h"
#include "testing/ShownDocFixture.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueCatalogue.h"
#include "catalogue/TechniqueId.h"
#include "datafile/DataFile.h"
#include "datafile/FileCommands.h"
#include "techniques/M2360.h"
#include "platform/HeadlessDialogHost.h"
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class PrintRecordsTest : public PlotDocFixture {
protected:
    void SetUp() override {
        PlotDocFixture::SetUp();
    }
    // A scene's document saved as a data file, in another form where `form` sets one.
    std::string SaveScene(const std::string& scene,
                          const std::function<void(CEcDoc&)>& form = {}) {
        std::unique_ptr<CEcDoc> doc = ViewSceneDocument(scene);
        EXPECT_TRUE(doc);
        if (form) form(*doc);
        const std::string path = Home() + "/" + scene + (form ? "-form" : "") + ".bin";
        doc->m_nSaveMode = 1;
        doc->m_strSavePath = path;
        EXPECT_EQ(SaveDataAs(*doc), 1) << scene;
        return path;
    }
    // Setup > Technique in the window of `d` with `technique` chosen and its parameters
    // cancelled: the technique of the next run.
    void ChooseTechnique(CEcDoc& d, int technique) {
        int row = 0;
        while (TechniqueCatalogue::OfferedAt(row) != technique) ++row;
        ui->QueueDialog("Electrochemical Techniques", [row](HeadlessDialogHost& h) {
            h.Select(CM2360::IDC_LIST, row);
            h.Press(IDOK);
        });
        ui->QueueDialogResult(
            std::string(TechniqueCatalogue::Row(technique).longName) + " Parameters", IDCANCEL);
        ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_SETUP_TECHNIQUE));
        ASSERT_EQ(d.m_setup.TechniqueId, technique);
    }
    // `file` opened in a window of its own, then `technique` chosen for the next run: the
    // window holds the file's data. Null (the test failed) when it does not.
    CEcDoc* Held(const std::string& file, int technique = TechniqueId::Ca) {
        CEcDoc& d = NewDoc();
        if (OnOpenDocument(d, file) != 1) {
            ADD_FAILURE() << file << " did not open";
            return nullptr;
        }
        ChooseTechnique(d, technique);
        if (HasFatalFailure()) return nullptr;
        if (!d.DataParamsWhole()) {
            ADD_FAILURE() << "the window does not hold the data of " << file;
            return nullptr;
        }
        return &d;
    }
    // The pages Print Multiple Files makes of `paths` from the window of `doc`.
    std::vector<std::string> PrintFrom(CEcDoc& doc, const std::vector<std::string>& paths) {
        ui->QueueFileOpen(FileAnswer{true, paths, 1});
        EXPECT_TRUE(doc.Commands().Invoke(AppIds::ID_FILE_PRINTMULTIPLEFILES));
        std::vector<std::string> pages;
        for (const auto& page : ui->printedPages) pages.push_back(DumpPrimitives(*page));
        return pages;
    }
};

}  // namespace

TEST_F(PrintRecordsTest, EachFilePrintsAsItDrawsAloneWhateverTheWindowShows) {
    const std::vector<std::string> files = {SaveScene("cv"), SaveScene("imp-nyquist")};

    // Alone: each file opened in a window of its own, printed from there.
    std::vector<std::string> alone;
    for (const std::string& file : files) {
        CEcDoc& own = NewDoc();
        ASSERT_EQ(OnOpenDocument(own, file), 1) << file;
        const std::vector<std::string> page = PrintFrom(own, {file});
        ASSERT_EQ(page.size(), 1u) << file;
        alone.push_back(page[0]);
    }
    EXPECT_NE(alone[0], alone[1]);
    // A new window that shows nothing of its own prints them so too.
    EXPECT_EQ(PrintFrom(NewDoc(), files), alone);

    struct Case {
        const char* what;
        std::function<void(CEcDoc&)> state;
    } cases[] = {
        {"parallel plot", [](CEcDoc& d) { d.m_nDisplayMode = 2; }},
        {"overlay plot", [](CEcDoc& d) { d.m_nDisplayMode = 1; }},
        {"Fourier spectrum",
         [](CEcDoc& d) {
             Disp::SpectrumDisplay(d.NextRunParams(SetupWriter::TestBed)) = 1;
         }},
        {"zoomed semilog plot",
         [](CEcDoc& d) {
             d.m_bSemilogPlot = 1;
             d.m_bZoomed = 1;
         }},
        {"X-Y plot", [](CEcDoc& d) { d.m_bXYPlot = 1; }},
    };
    for (const Case& c : cases) {
        // A window of other data (a Tafel data set) in the state of the case.
        CEcDoc& window = NewDoc();
        std::unique_ptr<CEcDoc> own = ViewSceneDocument("tafel");
        window.NextRunParams(SetupWriter::TestBed) = own->m_setup;
        window.DataSetParams(DataSetWriter::TestBed) = own->m_data;
        c.state(window);
        const int mode = window.m_nDisplayMode, spectrum = Disp::SpectrumDisplay(window.m_setup);
        const std::vector<std::string> pages = PrintFrom(window, files);
        ASSERT_EQ(pages.size(), 2u) << c.what;
        EXPECT_EQ(pages[0], alone[0]) << c.what << ": the CV";
        EXPECT_EQ(pages[1], alone[1]) << c.what << ": the Nyquist file";
        // The window keeps what it showed.
        EXPECT_EQ(window.m_nDisplayMode, mode) << c.what;
        EXPECT_EQ(Disp::SpectrumDisplay(window.m_setup), spectrum) << c.what;
    }
}

// A page of Print Multiple Files is the page File/Print makes in a window opened on the file,
// from a new window or one showing other data: the same axes (an impedance plane square, a
// Cottrell time axis from 0), texts and curve; an impedance file shown as the three-axis plot
// its own spectrum, not the printing window's stored values.
TEST_F(PrintRecordsTest, EachPageIsWhatFilePrintMakesOfTheFileAlone) {
    const auto threeAxis = [](CEcDoc& d) {
        Disp::DisplayForm(d.NextRunParams(SetupWriter::TestBed)) = ImpForm::Interactive3DGraphics;
        Disp::DisplayForm(d.DataSetParams(DataSetWriter::TestBed)) = ImpForm::Interactive3DGraphics;
    };
    const std::string cvWindowFile = SaveScene("cv");
    struct Case {
        const char* scene;
        std::function<void(CEcDoc&)> form;
    } cases[] = {{"imp-nyquist", {}}, {"ca-cottrell", {}}, {"cv", {}}, {"imp-nyquist", threeAxis}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.form ? " as the three-axis plot" : ""));
        const std::string file = SaveScene(c.scene, c.form);
        CEcDoc& own = NewDoc();
        ASSERT_EQ(OnOpenDocument(own, file), 1);
        {
            CEcView view(own);
            ASSERT_EQ(view.PrintPlot(true), 1);
        }
        ASSERT_TRUE(ui->printedPage);
        const std::string printed = DumpPrimitives(*ui->printedPage);
        for (const bool fromCvWindow : {false, true}) {
            CEcDoc& window = NewDoc();
            if (fromCvWindow) {
                ASSERT_EQ(OnOpenDocument(window, cvWindowFile), 1);
            }
            const std::vector<std::string> pages = PrintFrom(window, {file});
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0], printed) << (fromCvWindow ? "from a CV's window" : "from a new window");
        }
    }
}

// A file's panel of a parallel plot takes the axes of the window's own panel for the same
// data: the impedance plane square in both.
TEST_F(PrintRecordsTest, AParallelPanelOfAFileHasTheAxesOfTheWindowsOwnPanel) {
    const std::string file = SaveScene("imp-nyquist");
    CEcDoc& doc = NewDoc();
    ASSERT_EQ(OnOpenDocument(doc, file), 1);
    doc.m_strSeriesList = doc.m_strSeriesRest = file;
    doc.m_nSeriesFiles = 1;
    doc.m_nDisplayMode = 2;
    RecordingDrawContext page(1200, 600);
    CEcView(doc).OnDraw(page);
    // The axis labels of each half of the page, the page and panel titles left out.
    std::multiset<std::string> left, right;
    for (const auto& p : page.Primitives()) {
        if (p.kind != RecordingDrawContext::Kind::Text || p.text.find(".bin") != std::string::npos ||
            p.text == doc.m_strDataName || p.text == doc.m_strHeader)
            continue;
        (p.device[0].x < 600 ? left : right).insert(p.text);
    }
    EXPECT_GT(left.size(), 10u);
    EXPECT_EQ(left, right);
}

// Printing other files leaves the window that prints them as it was: a zoomed overlay of three
// files, a parallel plot or the plain data plot draws the same before and after, in both
// windows of the document, and Graphics/Replot Overlay still draws the overlay's files.
TEST_F(PrintRecordsTest, PrintingOtherFilesLeavesTheWindowAsItWas) {
    const std::string own = SaveScene("cv");
    const std::vector<std::string> shown = {SaveScene("cv-both-electrodes"), SaveScene("lsv"),
                                            SaveScene("tafel")};
    const std::vector<std::string> printed = {SaveScene("ca-3-steps"), SaveScene("imp-nyquist"),
                                              SaveScene("ocpt")};
    struct Case {
        const char* what;
        int command;  // the plot of the shown files the window is in (0: the data alone)
        bool zoomed;
    } cases[] = {
        {"zoomed overlay", AppIds::ID_GRAPHICS_OVERLAYPLOTS, true},
        {"overlay", AppIds::ID_GRAPHICS_OVERLAYPLOTS, false},
        {"parallel plot", AppIds::ID_GRAPHICS_PARALLELPLOTS, false},
        {"the data alone", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEcDoc& doc = NewDoc();
        ASSERT_EQ(OnOpenDocument(doc, own), 1);
        if (c.command) {
            ui->QueueFileOpen(FileAnswer{true, shown, 1});
            ASSERT_TRUE(doc.Commands().Invoke(c.command));
        }
        CEcView window(doc), newWindow(doc);  // Window/New Window: a second view of the document
        auto draw = [&](CEcView& view) {
            RecordingDrawContext page(1200, 800);
            view.OnDraw(page);
            view.OnDraw(page);  // a pass that only lays out the views draws nothing
            RecordingDrawContext again(1200, 800);
            view.OnDraw(again);
            return DumpPrimitives(again);
        };
        if (c.zoomed) {
            draw(window);
            doc.m_bZoomed = 1;
            window.m_fXMin = 0.1f, window.m_fXMax = 0.3f;
        }
        const std::string before = draw(window), beforeNew = draw(newWindow);
        const std::string list = doc.m_strSeriesList;
        const int files = doc.m_nSeriesFiles;

        ASSERT_EQ(PrintFrom(doc, printed).size(), printed.size());
        EXPECT_EQ(draw(window), before);
        EXPECT_EQ(draw(newWindow), beforeNew);
        EXPECT_EQ(doc.m_strSeriesList, list);
        EXPECT_EQ(doc.m_nSeriesFiles, files);
        if (c.command == AppIds::ID_GRAPHICS_OVERLAYPLOTS && !c.zoomed) {  // a replot unzooms
            ASSERT_TRUE(doc.Commands().Invoke(AppIds::ID_GRAPHICS_REPLOTOVERLAY));
            EXPECT_EQ(draw(window), before);
        }
        EXPECT_TRUE(ui->Texts().empty());
    }
}

namespace {
// Texts of a data set, tagged: the header, the axis captions (shown as custom titles) and
// three placed texts on points of the data.
void TagTexts(CEcDoc& d, const std::string& tag) {
    d.m_strHeader = d.m_strDataHeader = tag + " header";
    d.m_strGraphCaption1 = d.m_strDataGraphCaption1 = tag + " X";
    d.m_strGraphCaption2 = d.m_strDataGraphCaption2 = tag + " xu";
    d.m_strGraphCaption3 = d.m_strDataGraphCaption3 = tag + " Y";
    d.m_strGraphCaption4 = d.m_strDataGraphCaption4 = tag + " yu";
    for (EcParamBlock* b : {&d.NextRunParams(SetupWriter::TestBed), &d.DataSetParams(DataSetWriter::TestBed)})
        Disp::CustomXTitle(*b) = Disp::CustomYTitle(*b) = 1;
    d.m_nAnnotationCount = 3;
    for (int i = 0; i < 3; ++i) {
        DocDataSet::Annotation& a = d.m_annotations[i];
        const long k = d.m_setup.PointCount * (i + 1) / 4;
        a.words[0] = Disp::DisplayForm(d.m_setup);
        std::memcpy(&a.words[2], &d.AcqX()[k], 4);
        std::memcpy(&a.words[3], &d.AcqY()[k], 4);
        a.text = tag + " text " + std::to_string(i);
    }
}
std::string TextsOfDoc(const CEcDoc& d) {
    std::string t = d.m_strHeader + "|" + d.m_strNote + "|" + d.m_strGraphCaption1 +
                    d.m_strGraphCaption2 + d.m_strGraphCaption3 + d.m_strGraphCaption4 +
                    GraphPrefs().refElectrode + "|" + PlotStateOf(d).m_batchFileName;
    for (int i = 0; i < 50; ++i) t += "|" + d.m_annotations[i].text;
    return t + "|" + std::to_string(d.m_nAnnotationCount);
}
bool Shows(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
}  // namespace

// Each page of Print Multiple Files shows its file's own header, axis captions and placed
// texts, none of the printing window's, and the window's texts are as they were; printing
// held data (a technique chosen anew left them) names their file and leaves them too.
TEST_F(PrintRecordsTest, EachPageShowsItsFilesTextsAndTheWindowKeepsItsOwn) {
    std::vector<std::string> files;
    for (const char* scene : {"cv", "lsv"}) {
        std::unique_ptr<CEcDoc> doc = ViewSceneDocument(scene);
        TagTexts(*doc, scene);
        files.push_back(Home() + "/" + scene + ".bin");
        doc->m_nSaveMode = 1;
        doc->m_strSavePath = files.back();
        ASSERT_EQ(SaveDataAs(*doc), 1) << scene;
    }
    CEcDoc& window = NewDoc();
    ASSERT_EQ(OnOpenDocument(window, files[0]), 1);
    TagTexts(window, "window");
    const std::string before = TextsOfDoc(window);
    ui->QueueFileOpen(FileAnswer{true, files, 1});
    ASSERT_TRUE(window.Commands().Invoke(AppIds::ID_FILE_PRINTMULTIPLEFILES));
    ASSERT_EQ(ui->printedPages.size(), 2u);
    for (size_t page = 0; page < 2; ++page) {
        const std::string tag = page == 0 ? "cv" : "lsv";
        const std::vector<std::string> texts = ui->printedPages[page]->Texts();
        for (const std::string& text : {tag + " header", tag + " X / " + tag + " xu",
                                        tag + " text 0", tag + " text 1", tag + " text 2",
                                        "File: " + tag})
            EXPECT_TRUE(Shows(texts, text)) << tag << ": " << text;
        for (const std::string& text : texts)
            EXPECT_EQ(text.find("window"), std::string::npos) << text;
    }
    EXPECT_EQ(TextsOfDoc(window), before);

    ASSERT_NO_FATAL_FAILURE(ChooseTechnique(window, TechniqueId::Ca));
    ASSERT_TRUE(window.DataParamsWhole());
    const std::string held = TextsOfDoc(window);
    CEcView view(window);
    ui->printedPage.reset();
    ASSERT_EQ(view.PrintPlot(true), 1);
    ASSERT_TRUE(ui->printedPage);
    const std::vector<std::string> texts = ui->printedPage->Texts();
    EXPECT_TRUE(Shows(texts, "File: cv"));
    EXPECT_TRUE(Shows(texts, "window header"));
    EXPECT_EQ(TextsOfDoc(window), held);
}

// A job the printer or the file refused is reported with the reason the print host gives.
TEST_F(PrintRecordsTest, AFailedJobSaysWhy) {
    const std::vector<std::string> files = {SaveScene("cv"), SaveScene("ocpt")};
    ui->printResult = -1;
    LastPrintFailure() = "/home/lab/plots.pdf is not a plain file (a link, a folder or a device); "
                         "it was not replaced.";
    PrintFrom(NewDoc(), files);
    std::vector<std::string> expected = {
        "The files could not be printed.\nPlease check the printer or the output file.\n" +
        LastPrintFailure()};
    EXPECT_EQ(ui->Texts(), expected);
    EXPECT_EQ(ui->beeps.size(), 1u);
    LastPrintFailure().clear();
}

namespace {
// A listing without its "File: " line, which names the file written.
std::string ListingBody(const std::string& text) {
    const size_t at = text.find("File: ");
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find('\n', at));
}
}  // namespace

// Setup > Technique while data are shown leaves the data what they are: Save, Save As (data
// file and listing), Print and the Data Listing take them with their own technique and
// parameters, as the window shows them, whether the technique was changed back or not; the
// next run's technique is the one chosen.
TEST_F(PrintRecordsTest, DataShownBeforeATechniqueChangeAreSavedAndPrintedAsTheyAre) {
    g_bTextCvSelectedSegments = 0;
    g_bTextMemo = g_bTextParameters = g_bTextNumericData = g_bTextResults = 1;
    g_nTextPointInterval = 1;
    struct From {
        const char* scene;
        int technique;
    } froms[] = {{"cv", TechniqueId::Cv}, {"ca-cottrell", TechniqueId::Ca},
                 {"imp-nyquist", TechniqueId::Impedance}};
    const int tos[] = {TechniqueId::Cv, TechniqueId::Ca, TechniqueId::Impedance, TechniqueId::Lsv};
    auto enabled = [](CEcDoc& d, int id) {
        CommandState s;
        return d.Commands().QueryState(id, s) && s.enabled;
    };
    int n = 0;
    for (const From& from : froms) {
        const std::string file = SaveScene(from.scene);
        // What the file gives when it is opened in a window of its own.
        CEcDoc& alone = NewDoc();
        ASSERT_EQ(OnOpenDocument(alone, file), 1);
        ASSERT_EQ(alone.m_setup.TechniqueId, from.technique);
        const std::string listed = Home() + "/alone.txt";
        alone.m_strTextPath = listed;
        ASSERT_EQ(ListData(alone, 1), 1);
        const std::string savedText = Home() + "/alone-saved.txt";
        ui->QueueFileSave(FileAnswer{true, {savedText}, 1});
        ASSERT_TRUE(alone.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        const std::vector<std::string> page = PrintFrom(NewDoc(), {file});
        ASSERT_EQ(page.size(), 1u);
        // The file as a window of its own saves it again.
        alone.m_nSaveMode = 1;
        alone.m_strSavePath = Home() + "/alone.bin";
        ASSERT_EQ(SaveDataAs(alone), 1);
        CDataFile stored;
        ASSERT_EQ(DataFileDoc::ReadRecord(alone.m_strSavePath, stored, 0), 1);
        for (const int to : tos) {
            if (to == from.technique) continue;
            for (const bool back : {false, true}) {
                SCOPED_TRACE(std::string(from.scene) + " to technique " + std::to_string(to) +
                             (back ? " and back" : ""));
                CEcDoc& d = NewDoc();
                ASSERT_EQ(OnOpenDocument(d, file), 1);
                ASSERT_NO_FATAL_FAILURE(ChooseTechnique(d, to));
                if (back) {
                    ASSERT_NO_FATAL_FAILURE(ChooseTechnique(d, from.technique));
                }
                EXPECT_FALSE(d.HasNoData());
                for (const int id : {AppIds::ID_FILE_SAVE_AS, AppIds::ID_FILE_PRINT,
                                     AppIds::ID_VIEW_DATALISTING})
                    EXPECT_TRUE(enabled(d, id)) << id;

                // Print: the page of the file alone (the window has been laid out for the
                // technique chosen, as its paint after the dialog does).
                {
                    CEcView view(d);
                    ASSERT_EQ(view.PrintPlot(true), 1);
                }
                ASSERT_TRUE(ui->printedPage);
                EXPECT_TRUE(DumpPrimitives(*ui->printedPage) == page[0]) << "the printed page differs";
                // The window draws them so too, not the emptied setup set.
                RecordingDrawContext screen(1000, 700);
                CEcView(d).OnDraw(screen);
                EXPECT_TRUE(screen.HasText("Tech: " + stored.m_strTechShortName));
                // Save (a data file) and Save As a listing: the file's data and parameters.
                const std::string base = Home() + "/held" + std::to_string(++n);
                ui->boxes.clear();
                ui->QueueFileSave(FileAnswer{true, {base + ".bin"}, 1});
                ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_FILE_SAVE));
                ui->QueueFileSave(FileAnswer{true, {base + ".txt"}, 1});
                ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
                EXPECT_TRUE(ui->Texts().empty()) << ui->Texts().front();
                CDataFile saved;
                ASSERT_EQ(DataFileDoc::ReadRecord(base + ".bin", saved, 0), 1);
                for (const ParamField& f : ParamFieldTable()) {
                    if (!f.inData) continue;
                    EXPECT_EQ(GetParamValue(saved.m_data, f), GetParamValue(stored.m_data, f))
                        << f.name;
                }
                EXPECT_EQ(saved.m_rawX, stored.m_rawX);
                EXPECT_EQ(saved.m_rawY, stored.m_rawY);
                EXPECT_EQ(saved.m_strTechShortName, stored.m_strTechShortName);
                EXPECT_TRUE(ListingBody(FileText(base + ".txt")) == ListingBody(FileText(savedText)));
                // View/Data Listing, written as Convert to Text writes it.
                d.m_strTextPath = base + "-listing.txt";
                ASSERT_EQ(ListData(d, 1), 1);
                EXPECT_TRUE(ListingBody(FileText(base + "-listing.txt")) == ListingBody(FileText(listed)));
                // The next run's technique stays the one chosen.
                EXPECT_EQ(d.m_setup.TechniqueId, back ? from.technique : to);
            }
        }
    }
}

namespace {
// The vertices of the first curve a paint drew.
std::vector<POINT> CurvePoints(const RecordingDrawContext& dc) {
    std::vector<POINT> out;
    for (const auto& p : dc.Primitives())
        if (p.kind == RecordingDrawContext::Kind::Line && p.pen.color == g_crCurve[0])
            out.insert(out.end(), p.logical.begin(), p.logical.end());
    return out;
}
}  // namespace

// Data a technique chosen anew left behind are drawn with the axes their window's Graph
// Options inverted, as the file alone would be, and the mouse maps through the axes so drawn;
// Present Data shows them as they are instead of saying there are none.
TEST_F(PrintRecordsTest, HeldDataTakeTheWindowsAxesAndPresentDataShowsThem) {
    const std::string file = SaveScene("cv");
    for (const bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "X inverted" : "X as it is");
        CEcDoc& alone = NewDoc();
        ASSERT_EQ(OnOpenDocument(alone, file), 1);
        PlotStateOf(alone).m_graphView.xReversed = invert;
        CEcView aloneView(alone);
        RecordingDrawContext shown(1000, 700);
        aloneView.OnDraw(shown);
        ASSERT_FALSE(CurvePoints(shown).empty());

        CEcDoc* whole = Held(file);
        ASSERT_TRUE(whole);
        CEcDoc& d = *whole;
        PlotStateOf(d).m_graphView.xReversed = invert;
        CEcView view(d);
        RecordingDrawContext held(1000, 700);
        view.OnDraw(held);
        EXPECT_TRUE(CurvePoints(held) == CurvePoints(shown));
        EXPECT_EQ(view.IsXAxisReversed(d), aloneView.IsXAxisReversed(alone));
        EXPECT_EQ(view.IsYAxisReversed(d), aloneView.IsYAxisReversed(alone));

        const EcParamBlock before = d.m_data;
        ui->boxes.clear();
        ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_GRAPHICS_PRESENTDATAPLOT));
        EXPECT_TRUE(ui->Texts().empty()) << ui->Texts().front();
        EXPECT_EQ(d.m_data.PointCount, before.PointCount);
        EXPECT_EQ(d.m_data.TechniqueId, before.TechniqueId);
        // The window's display is the stored values again (a CV shows them as they are).
        for (long i = 0; i < d.m_data.PointCount; ++i)
            ASSERT_EQ(d.m_pDataY[size_t(i)], d.AcqY()[i]) << i;
        RecordingDrawContext again(1000, 700);
        view.OnDraw(again);
        EXPECT_TRUE(CurvePoints(again) == CurvePoints(shown));
    }
}

// Held data are drawn from the document's own arrays, kept from paint to paint: a change of
// the stored values, of the segments shown or of the per-area setting draws anew, never the
// last paint's curve.
TEST_F(PrintRecordsTest, HeldDataFollowEveryChangeOfWhatTheyAreDrawnFrom) {
    const std::string file = SaveScene("cv");
    CEcDoc* held = Held(file);
    ASSERT_TRUE(held);
    CEcDoc& d = *held;
    CEcView view(d);
    auto paint = [&view] {
        RecordingDrawContext dc(1000, 700);
        view.OnDraw(dc);
        return CurvePoints(dc);
    };
    const std::vector<POINT> first = paint();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(paint() == first) << "a repaint of the same data drew another curve";

    // The second half of the stored currents made flat (a writer moves the data's
    // generation): drawn anew.
    const long n = d.DataParams().PointCount;
    ASSERT_GT(n, 100);
    const std::vector<float> before(d.AcqY(), d.AcqY() + n);
    DocDataSet::StoredValues stored = DataSetOf(d).NewStoredValues();
    for (long i = n / 2; i < n; ++i) stored.y[i] = before[0];
    const std::vector<POINT> flat = paint();
    ASSERT_FALSE(flat.empty());
    EXPECT_FALSE(flat == first) << "the held page kept the curve of the values before";
    // Put back, they draw as at first.
    stored = DataSetOf(d).NewStoredValues();
    std::copy(before.begin(), before.end(), stored.y);
    EXPECT_TRUE(paint() == first);
}

// Held data are derived once and then read where they lie: repaints and resizes derive and
// search nothing anew, and each paint draws every primitive the page drew at that size at first, the same as
// the file opened on its own draws its curve.
TEST_F(PrintRecordsTest, HeldDataRepaintedAndResizedAreNotDerivedAgain) {
    const std::string file = SaveScene("cv");
    CEcDoc& alone = NewDoc();
    ASSERT_EQ(OnOpenDocument(alone, file), 1);
    CEcDoc* held = Held(file);
    ASSERT_TRUE(held);
    CEcDoc& d = *held;
    CEcView aloneView(alone), view(d);
    auto paint = [](CEcDoc&, CEcView& v, int height) {
        RecordingDrawContext dc(1000, height);
        v.OnDraw(dc);
        return std::make_pair(DumpPrimitives(dc), CurvePoints(dc));
    };
    const long derived = HeldRecordDerivations();
    std::vector<std::string> first;
    for (const int height : {700, 640, 580}) {
        const auto held = paint(d, view, height);
        ASSERT_FALSE(held.second.empty());
        EXPECT_TRUE(held.second == paint(alone, aloneView, height).second) << height;
        first.push_back(held.first);
    }
    EXPECT_EQ(HeldRecordDerivations(), derived + 1);
    // Nor are their peaks searched again: the window's paints keep their searches.
    const long searches = PanelSearchCache::Searches();
    for (int round = 0; round < 2; ++round)
        for (size_t k = 0; k < first.size(); ++k)
            EXPECT_EQ(paint(d, view, 700 - 60 * int(k)).first, first[k]) << "height " << 700 - 60 * k;
    EXPECT_EQ(HeldRecordDerivations(), derived + 1) << "a repaint derived the held data again";
    EXPECT_EQ(PanelSearchCache::Searches(), searches) << "a repaint searched the held data again";
}

// A page of other data than the window's (a further file printed, data a technique chosen anew
// left shown) is drawn from a document of its own: the settings of the process that the
// window's paint, its toolbars and the next run read stay as they were, also the one a file's
// parameters would set (Rotate during Run).
TEST_F(PrintRecordsTest, PagesOfOtherDataLeaveTheProcessSettingsAsTheyWere) {
    const std::string own = SaveScene("cv");
    // The further files were measured rotating.
    std::vector<std::string> files;
    for (const char* scene : {"ca-3-steps", "imp-nyquist"}) {
        std::unique_ptr<CEcDoc> doc = ViewSceneDocument(scene);
        EcParamBlock measured = doc->DataParams();
        measured.RdeRunOn = 1;
        doc->TakeDataParams(measured);
        files.push_back(Home() + "/" + scene + "-rotating.bin");
        doc->m_nSaveMode = 1;
        doc->m_strSavePath = files.back();
        ASSERT_EQ(SaveDataAs(*doc), 1) << scene;
    }
    auto settings = [] {
        return std::vector<int>{g_nCurrentTechnique,
                                Modes().Is(Mode::Simulation), g_bRotateRun};
    };

    // Print Multiple Files.
    CEcDoc& window = NewDoc();
    ASSERT_EQ(OnOpenDocument(window, own), 1);
    ASSERT_EQ(g_bRotateRun, 0);
    g_nCurrentTechnique = window.m_setup.TechniqueId;
    Modes().Leave(Mode::Simulation);
    const std::vector<int> printing = settings();
    ASSERT_EQ(PrintFrom(window, files).size(), files.size());
    EXPECT_EQ(settings(), printing);

    // Held data: a rotating CA the window showed before CV was chosen for the next run.
    CEcDoc& held = NewDoc();
    ASSERT_EQ(OnOpenDocument(held, files[0]), 1);
    ASSERT_EQ(g_bRotateRun, 1) << "the file holds the rotation";
    g_bRotateRun = 0;
    ASSERT_NO_FATAL_FAILURE(ChooseTechnique(held, TechniqueId::Cv));
    ASSERT_TRUE(held.DataParamsWhole());
    g_nCurrentTechnique = held.m_setup.TechniqueId;
    const std::vector<int> drawing = settings();
    CEcView view(held);
    RecordingDrawContext page(1000, 700);
    view.OnDraw(page);
    EXPECT_FALSE(CurvePoints(page).empty());
    EXPECT_EQ(settings(), drawing);
}
