// Every way new values enter a document moves its data generation, so what is known by it (a
// kept peak search, a derivation message shown once, the file the window stands for) goes with
// the old values; showing the data, or a result shown without replacing the stored values,
// moves nothing. Values put beside the same data (another channel of the run) move it too,
// while the window goes on standing for its file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocProcSettings.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/plot/interact/ViewInputFixture.h"
#include "cvsim/CvSimCommands.h"
#include "datafile/FileCommands.h"

namespace {

class DataGenerationTest : public ViewInputFixture {
protected:
    // The sweeps shown here leave the view's last technique behind; the next test's first
    // paint must not take its document for a change of technique.
    void TearDown() override {
        ViewInputFixture::TearDown();
        ResetViewGlobalsForTests();
    }
    // A sweep of 101 points from 0 to 1 V, 1 uA rising by 2 uA per volt with every other point
    // 0.2 uA higher, standing for `path`.
    CEcDoc& Sweep(const std::string& path) {
        CEcDoc& d = SweepDoc(1, 101, [](int i) { return 0.01f * float(i); },
                             [](int i) { return 1e-6f + 2e-8f * float(i) + (i % 2) * 2e-7f; });
        d.SetPathName(path);
        return d;
    }
};

TEST_F(DataGenerationTest, EveryWriterOfNewValuesMovesTheGeneration) {
    const std::string file = Home() + "/sweep.bin";
    {
        CEcDoc& saved = Sweep("");
        for (int i = 0; i < 101; ++i) saved.NewStoredValues().y[size_t(i)] *= 2;
        saved.m_nSaveMode = 1;
        saved.m_strSavePath = file;
        ASSERT_EQ(SaveDataAs(saved), 1);
    }
    struct Writer {
        const char* what;
        bool moves;
        std::function<void(CEcDoc&)> write;
        bool keepsFile = false;  // the values go beside the same data
    } writers[] = {
        {"a file loaded", true, [&](CEcDoc& d) { ASSERT_EQ(OnOpenDocument(d, file), 1); }},
        {"smoothing into the stored values", true,
         [&](CEcDoc& d) {
             ui->QueueDialog("Smoothing", [](HeadlessDialogHost& h) {
                 h.SetCheck(172, 1);
                 h.Press(IDOK);
             });
             ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_DATAPROC_SMOOTH));
         }},
        {"a CV simulation", true,
         [&](CEcDoc& d) {
             // A reversible A + e = B from +0.3 V to -0.2 V and back at 0.1 V/s.
             EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
             s.TechniqueId = 0;
             s.InitE = s.HighE = 0.3f, s.LowE = -0.2f, s.InitPN = 0;
             s.ScanRate = 0.1f, Disp::Segments(s) = 2, s.SampleInterval = 0.001f;
             Disp::ElectrodeArea(s) = 1;
             d.m_nCvSimMode = 1;
             d.m_strMechanism = "A + e = B\r\n";
             d.m_fSimCapacitance = 0;
             d.m_fSimTableA[1] = 1e4f, d.m_fSimTableB[1] = 0;
             d.m_nSimSystem = 0, d.m_bSimEquilibrium = 0;
             d.m_bDataSaved = 1;
             Show(d);  // the simulation runs in the window's passes
             OnSimCvsimulate(d);
             DrainPostedCalls();
         }},
        {"the data set emptied to its defaults", true, [](CEcDoc& d) { d.SetDefaultParameters(); }},
        {"a point moved with the mouse", true,
         [&](CEcDoc& d) {
             Show(d);
             PlotStateOf(d).m_nMarkState2 = 1;
             ProcSettingsOf(d).m_bModifyOverride = 1;
             UnitPage(0, 1, 0, 5e-6f);
             const POINT p = At(0.5f, 2e-6f);
             Drag(p, {p.x, p.y + 750});
         }},
        {"a baseline drawn with the mouse", true,
         [&](CEcDoc& d) {
             Show(d);
             PlotStateOf(d).m_nMarkState1 = 1;
             ProcSettingsOf(d).m_bBaselineOverride = 1;
             UnitPage(0, 1, 0, 5e-6f);
             Drag(At(0.2f, 1e-6f), At(0.8f, 1e-6f));
         }},
        {"another channel of the run shown", true,
         [](CEcDoc& d) {
             CEcDoc::ChannelEntry& c = d.m_channels[1];
             c.TechniqueId = d.m_setup.TechniqueId;
             c.PointCount = 101;
             c.x.assign(101, 0.5f);
             c.y.assign(101, 3e-6f);
             d.OnChannelCh(2);
         },
         true},
        {"smoothing shown without replacing the stored values", false,
         [&](CEcDoc& d) {
             ui->QueueDialog("Smoothing", [](HeadlessDialogHost& h) {
                 h.SetCheck(172, 0);
                 h.Press(IDOK);
             });
             ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_DATAPROC_SMOOTH));
         }},
        {"the data shown and shown again", false,
         [&](CEcDoc& d) {
             Show(d);
             d.PrepareDisplayData();
             surface->RenderPass();
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        CEcDoc& d = Sweep(Home() + "/other.bin");
        ASSERT_EQ(d.GetPathName(), Home() + "/other.bin");
        const int before = d.DataGeneration();
        const float first = d.AcqY()[50];
        w.write(d);
        DrainPostedCalls();
        if (!w.moves) {
            EXPECT_EQ(d.DataGeneration(), before);
            EXPECT_EQ(d.GetPathName(), Home() + "/other.bin");
            EXPECT_EQ(d.AcqY()[50], first);  // the stored values are as they were
            continue;
        }
        EXPECT_NE(d.DataGeneration(), before);
        // The window stands for the file it now holds, or for none.
        if (w.keepsFile)
            EXPECT_EQ(d.GetPathName(), Home() + "/other.bin");
        else
            EXPECT_NE(d.GetPathName(), Home() + "/other.bin");
        if (std::string(w.what) != "the data set emptied to its defaults") {
            EXPECT_NE(d.AcqY()[50], first);  // the row wrote what it names
        }
    }
}

}  // namespace
