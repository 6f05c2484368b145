// Where Current Density meets the further files of an overlay: each curve is derived, read out
// and labelled in its own unit from its own electrode area, and the plot names the files its
// title does not describe.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataRecord.h"
#include "datafile/RecordReader.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "plot/interact/Readout.h"
#include "results/PerArea.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "testing/DocTestFixture.h"
#include "testing/plot/ViewScenes.h"
#include "datafile/FileCommands.h"

namespace {

// A text matches when part stands anywhere in it, with letter case significant; an empty list of
// texts gives false.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// The test body sets the global applyToOverlay again and again, so the fixture holds its value and
// puts it back for the tests that follow. GoogleTest runs TearDown after a failed ASSERT too, so
// leaving the body early still restores it.
class PerAreaCurvesTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetViewGlobalsForTests();
        SetRecordReader(nullptr);
        // Read after the resets above, so TearDown puts back the value that stood when the test
        // body began.
        applyBefore = GraphPrefs().applyToOverlay;
    }
    void TearDown() override {
        GraphPrefs().applyToOverlay = applyBefore;
        DocFixture::TearDown();
    }
    // A scene's document with its own Current Density and area, display form and Data choice.
    static std::unique_ptr<CEcDoc> Scene(const char* scene, int density, float area, int form,
                                         int choice) {
        std::unique_ptr<CEcDoc> d = ViewSceneDocument(scene);
        EcParamBlock& s = DataSetOf(*d).NextRunParams(SetupWriter::TestBed);
        s.CurrentDensity = density, Disp::ElectrodeArea(s) = area;
        // A form below kFirstForm or a negative choice leaves the scene's own setting in place.
        if (form >= kFirstForm) Disp::DisplayForm(s) = form;
        if (choice >= 0) Disp::DataChoice(s) = choice;
        // The copy and the preparation come after the edits, so the values they produce already
        // follow the new density, area, form and choice.
        d->CopySetupToData();
        d->PrepareDisplayData();
        return d;
    }
    int applyBefore = 0;
};

// Goes through 4 techniques, 5 area pairs and both states of density and apply, 80 combinations in
// all. In each, one decision, whether the file's values are per its own area, must show alike in
// the derived value, the read-out and the file's label on the plot.
TEST_F(PerAreaCurvesTest, OverlaidFilesByTheirOwnAreaUnderCurrentDensityAndApplyToOverlay) {
    struct Technique {
        const char* name;
        const char* scene;
        int form, choice;
        bool impedance;
        const char* densityTitle;  // a text of the Y title when the document's values are per area
    } techniques[] = {
        {"CV", "cv", -1, -1, false, "Current Density"},
        {"CA", "ca-cottrell", 0, -1, false, "Current Density"},
        {"impedance", "imp-nyquist", 0, -1, true, "ohm cm^2"},
        {"LSV solar", "lsv", -1, 2, false, "Current Density"},
    };
    // With areas 1.0 and 0.2 a stored current of 2 A must come out as 10 A/cm^2, while the
    // document's area would leave it at 2, so taking the wrong area shows. A file area of 0 or NaN
    // cannot divide, and that file keeps its stored values. With the document's area at 0 only the
    // file can be per area.
    struct Areas {
        const char* name;
        float doc, file;
    } areas[] = {{"equal", 0.5f, 0.5f}, {"different", 1.0f, 0.2f}, {"file 0", 1.0f, 0.0f},
                 {"document 0", 0.0f, 0.2f}, {"file NaN", 1.0f, NAN}};
    // One path serves all cases: it is saved anew for each area pair and then read by the four
    // density and apply combinations.
    const std::string file = Home() + "/overlaid.bin";
    for (const Technique& t : techniques) {
        for (const Areas& a : areas) {
            // The overlaid file was saved with Current Density off.
            {
                std::unique_ptr<CEcDoc> saved = Scene(t.scene, 0, a.file, t.form, t.choice);
                saved->m_nSaveMode = 1;
                saved->m_strSavePath = file;
                ASSERT_EQ(SaveDataAs(*saved), 1) << t.name;
            }
            for (int density : {0, 1}) {
                for (int apply : {0, 1}) {
                    const std::string what = std::string(t.name) + ", areas " + a.name +
                                             ", density " + std::to_string(density) +
                                             ", apply " + std::to_string(apply);
                    GraphPrefs().applyToOverlay = apply;
                    std::unique_ptr<CEcDoc> doc = Scene(t.scene, density, a.doc, t.form, t.choice);
                    const bool fileDivides = std::isfinite(a.file) && a.file != 0;
                    const bool hostPerArea = density && a.doc != 0;
                    // The density saved in the file has no say here: the document's setting, the
                    // preference and a usable file area must all hold together.
                    const bool filePerArea = density && apply && fileDivides;

                    // The value: the file's stored values over (an impedance: times) its own
                    // area, or as stored.
                    DataRecord r;
                    ASSERT_EQ(DataFileRecordReader().ReadRecord(file, r.m_file), 1) << what;
                    doc->m_nDisplayMode = 1;
                    doc->PrepareRecordDisplayData(r);
                    const long n = r.Params().PointCount;
                    // A point a little into the shown range; the check below bounds k before it is
                    // used as an index.
                    const long k = Disp::FirstShownPoint(r.Params()) + 3;
                    ASSERT_LT(k, long(r.m_y.size())) << what;
                    const std::vector<float>& raw = r.m_file.m_rawY;
                    if (t.impedance) {
                        const float z = filePerArea ? raw[size_t(k)] * a.file : raw[size_t(k)];
                        // An impedance record holds n real parts followed by n imaginary parts, so
                        // the imaginary part of point k is at n + k. The Nyquist form draws it
                        // negated, hence the sign in the second expectation.
                        const float zz = filePerArea ? raw[size_t(n + k)] * a.file : raw[size_t(n + k)];
                        EXPECT_FLOAT_EQ(r.m_x[size_t(k)], z) << what;
                        EXPECT_FLOAT_EQ(r.m_y[size_t(k)], -zz) << what;
                    } else {
                        const float i = filePerArea ? raw[size_t(k)] / a.file : raw[size_t(k)];
                        EXPECT_FLOAT_EQ(r.m_y[size_t(k)], i) << what;
                    }
                    // A current divided by an area of 0 or NaN would not be finite.
                    EXPECT_TRUE(std::isfinite(r.m_y[size_t(k)])) << what;

                    // The read-out of a point of that curve gives the curve's unit.
                    const std::string perAreaUnit = t.impedance ? "ohm cm^2" : "A/cm^2";
                    CEcView view(*doc);
                    ReadoutPoint p;
                    p.x = r.m_x[size_t(k)], p.y = r.m_y[size_t(k)];
                    // Without the file's own parameters ReadoutText falls back to the document's,
                    // and the unit would follow the wrong area.
                    p.curve = &r.Params();
                    p.place = OverlayOn(DataSetOf(*doc).m_setup);
                    const std::string readout = ReadoutText(view, *doc, p);
                    EXPECT_EQ(readout.find(perAreaUnit) != std::string::npos, filePerArea)
                        << what << ": " << readout;

                    // The title is the document's curve's; the overlaid file is named with its
                    // unit where that differs.
                    doc->m_strSeriesList = doc->m_strSeriesRest = file;
                    doc->m_nSeriesFiles = 1;
                    doc->m_nDisplayMode = 1;
                    view.m_bResultOption = 1;
                    RecordingDrawContext rec(800, 600);
                    view.OnDraw(rec);
                    const std::vector<std::string> texts = rec.Texts();
                    std::vector<std::string> titles;
                    // The file's label can itself hold a per-area unit, as with a document area of
                    // 0, so texts naming the file are left out before the title is checked.
                    for (const std::string& text : texts)
                        if (text.find("overlaid.bin") == std::string::npos) titles.push_back(text);
                    EXPECT_EQ(Contains(titles, t.densityTitle), hostPerArea) << what;
                    const std::string fileUnit =
                        t.impedance ? (filePerArea ? "ohm cm^2" : "ohm")
                                    : (filePerArea ? "A/cm^2" : "A");
                    // The label is due only where the two units differ. With areas 1.0 and 0.2 and
                    // density on, apply 1 puts both curves per area and no label is drawn; apply 0
                    // leaves the file in A under a per-area title, so it must read "overlaid.bin
                    // in A".
                    EXPECT_EQ(Contains(texts, "overlaid.bin in " + fileUnit),
                              filePerArea != hostPerArea)
                        << what;
                    EXPECT_FALSE(Contains(texts, "inf")) << what;
                    // The solar cell's short-circuit current is a density only when the
                    // document's currents are.
                    if (t.choice == 2) {
                        // Leaves the overlay mode and derives the document's display data again
                        // before the results panel is drawn.
                        doc->m_nDisplayMode = 0;
                        doc->PrepareDisplayData();
                        RecordingDrawContext panel(1000, 700);
                        view.m_nLineHeight = 100, view.m_fLineIndex = 0;
                        view.DrawResultPanel(panel);
                        const std::vector<std::string> notes = panel.Texts();
                        // These notes follow hostPerArea alone: neither the overlaid file's area
                        // nor the apply preference may change them.
                        EXPECT_EQ(Contains(notes, "Jsc (A/cm^2) = "), hostPerArea) << what;
                        EXPECT_EQ(Contains(notes, "Isc (A) = "), !hostPerArea) << what;
                        EXPECT_EQ(Contains(notes, "Pwr Max (W/cm^2) = "), hostPerArea) << what;
                        EXPECT_FALSE(Contains(notes, "inf")) << what;
                    }
                }
            }
        }
    }
}
