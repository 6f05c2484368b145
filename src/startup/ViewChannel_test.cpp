/*
 * Tests how a document shows one of its stored channels and how its view commands answer. A test
 * fills a ChannelEntry, shows it through a command or a direct call, and then checks the
 * acquisition arrays, the setup, the data set and the texts that the channel should have replaced.
 * Redraws are posted, so tests that count them call DrainPostedCalls first. The fixture's scripted
 * ui records message boxes, dialogs and help calls, which stand in for a user. Other tests cover
 * the sensitivity table, the data information dialog, the clock texts and the channel selector.
 */
#include "app/AppIds.h"
#include "app/ClockDlg.h"
#include "app/DisplayFields.h"
#include "plot/PlotCommands.h"
#include "run/RunCommands.h"
#include "testing/DocTestFixture.h"
#include "datafile/DataInfo.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ViewSurface.h"
#include "plot/EquationHelp.h"

namespace {
// Gives each test a new document with an offscreen view attached, so that redraws can be counted
// as passes.
class ViewChannelTest : public DocFixture {
protected:
    // The boxes are cleared last, so that a test counts only messages it causes itself and not
    // those from making the document.
    void SetUp() override {
        DocFixture::SetUp();
        doc = &NewDoc();
        doc->AddView(&view);
        ui->boxes.clear();
    }
    // The view is a member of the fixture, so it is detached before the base class tears down and
    // the document cannot keep a pointer to it.
    void TearDown() override {
        doc->RemoveView(&view);
        DocFixture::TearDown();
    }
    // Takes the channel number from 1 as the user sees it, while the array counts from 0:
    // Channel(3) is m_channels[2].
    CEcDoc::ChannelEntry& Channel(int n) { return doc->m_channels[n - 1]; }
    CEcDoc* doc = nullptr;
    OffscreenViewSurface view;
};

TEST_F(ViewChannelTest, ChannelCommandEndsTheAllChannelsViewAndShowsTheChannel) {
    CEcDoc::ChannelEntry& c = Channel(3);
    c.TechniqueId = 1;
    c.PointCount = 3;
    c.SecondPartPointCount = 2;
    c.SensitivityIndex = 4;
    c.GraphWordB = 2;
    c.ScanRate = 0.05f;
    c.StepTime[5] = 7.0f;
    // Five points, because the two counts add up: 3 in the first part and 2 in the second. A copy
    // that used PointCount alone would miss the values checked at index 4.
    c.x = {1, 2, 3, 4, 5};
    c.y = {10, 20, 30, 40, 50};
    c.aux = {0, 0, 0, 9, 9};
    doc->m_strChannelText[0][2] = "channel three";
    doc->m_strChannelText[1][2] = "LSV";
    doc->m_strChannelText[7][2] = "caption five";
    // Both zoom flags start set, so that the zeros checked below prove that the channel command
    // cleared them.
    doc->m_bZoomMode = doc->m_bZoomed = 1;

    ASSERT_EQ(doc->Commands().Invoke(AppIds::ID_CHANNEL_ALLCH), 1);
    EXPECT_EQ(doc->m_nDisplayMode, 4);
    EXPECT_EQ(g_bAllChannels, 1);
    // The channel command ids are consecutive, so the first id plus 2 is channel 3.
    ASSERT_EQ(doc->Commands().Invoke(AppIds::ID_CHANNEL_CH1 + 2), 1);

    EXPECT_EQ(g_bAllChannels, 0);
    EXPECT_EQ(doc->m_nDisplayMode, 0);
    EXPECT_EQ(g_nChannel, 3);
    EXPECT_EQ(doc->GetTitle(), "channel three");
    EXPECT_EQ(host.idlePasses, 1);
    EXPECT_EQ(doc->AcqX()[4], 5.0f);
    EXPECT_EQ(doc->AcqY()[4], 50.0f);
    EXPECT_EQ(doc->m_pAuxX[3], 9.0f);
    EXPECT_EQ(doc->m_pDataY[2], 30.0f);  // copied into the data set
    EXPECT_EQ(doc->m_setup.TechniqueId, 1);
    EXPECT_EQ(doc->m_setup.PointCount, 3);
    EXPECT_EQ(Disp::SecondPartPointCount(doc->m_setup), 2);
    EXPECT_EQ(doc->m_setup.StepTime6, 7.0f);
    EXPECT_EQ(doc->m_data.ScanRate, 0.05f);
    EXPECT_EQ(doc->m_strDataName, "channel three");
    EXPECT_EQ(doc->m_strTechShortName, "LSV");
    EXPECT_EQ(GraphPrefs().refElectrode, "caption five");
    EXPECT_EQ(Disp::DisplayForm(doc->m_setup), 2);
    EXPECT_EQ(doc->m_nGraphWordB, 2);
    EXPECT_EQ(doc->m_bZoomMode, 0);
    EXPECT_EQ(doc->m_bZoomed, 0);
    // Index 4 of the sensitivity list stands for 1e-4. Both the setup and the data set must get
    // it.
    EXPECT_FLOAT_EQ(doc->m_setup.Sensitivity, 1e-4f);
    EXPECT_FLOAT_EQ(doc->m_data.Sensitivity, 1e-4f);
    DrainPostedCalls();
    EXPECT_EQ(view.PassCount(), 1);
}

TEST_F(ViewChannelTest, CopiesStayInsideTheArraysAndTheStoredPoints) {
    // A marker value: if it is still there after the call, a channel without points has copied
    // nothing.
    doc->NewStoredValues().x[0] = -1.0f;
    // Counts 0: no points, parameters still loaded and the view redrawn.
    Channel(1).SensitivityIndex = 0;
    doc->OnChannelCh(1);
    EXPECT_EQ(doc->AcqX()[0], -1.0f);
    EXPECT_FLOAT_EQ(doc->m_setup.Sensitivity, 2.5f);
    DrainPostedCalls();
    EXPECT_EQ(view.PassCount(), 1);

    // Counts beyond the stored points or the capacity, negative counts: bounded.
    CEcDoc::ChannelEntry& c = Channel(2);
    // Both counts claim the full capacity, together twice what the arrays hold, while only two
    // points are stored. The copy has to stop at the two.
    c.PointCount = doc->Capacity();
    c.SecondPartPointCount = doc->Capacity();
    c.x = {7, 8};
    doc->OnChannelCh(2);
    EXPECT_EQ(doc->AcqX()[1], 8.0f);
    EXPECT_EQ(doc->AcqX()[2], 0.0f);
    // A plain sum of the counts would be -4 and would copy nothing. The 3 expected in the first
    // slot shows that a negative first count does not cancel the one point of the second part.
    c.PointCount = -5;
    c.SecondPartPointCount = 1;
    c.x = {3};
    doc->OnChannelCh(2);
    EXPECT_EQ(doc->AcqX()[0], 3.0f);
    // An unknown channel number is ignored, so the current channel stays 2 from the calls before.
    doc->OnChannelCh(9);  // no such channel
    EXPECT_EQ(g_nChannel, 2);
}

// A channel's third array (the quartz crystal's resistance beside a CA current) lands where
// the display is derived from, whether the Channel command shows the channel or the
// channel's data are made the present data for their automatic save.
TEST_F(ViewChannelTest, ThirdArrayReachesTheDisplayOnBothRoads) {
    g_bAutoSave = 0;
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road == 0 ? "Channel command" : "channel save");
        // Emptied on each round, so that the second road cannot pass on values left by the first.
        std::fill(doc->m_pAuxX.get(), doc->m_pAuxX.get() + 8, 0.0f);
        std::fill(doc->m_pAuxY.get(), doc->m_pAuxY.get() + 8, 0.0f);
        Disp::QcmFlag(doc->NextRunParams(SetupWriter::TestBed)) = 1;
        CEcDoc::ChannelEntry& c = Channel(4);
        c.TechniqueId = 4;
        c.PointCount = 3;
        c.SecondPartPointCount = 0;
        c.GraphWordB = 6;  // CA: the resistance alone
        c.x = {0.1f, 0.2f, 0.3f};
        c.y = {1e-6f, 2e-6f, 3e-6f};
        c.aux = {510.0f, 520.0f, 530.0f};
        if (road == 0) {
            doc->OnChannelCh(4);
        } else {
            // Takes the channel index from 0, so 3 here is the same channel as the 4 passed to
            // OnChannelCh. On this road the test itself copies the setup to the data and prepares
            // the display.
            SaveChannelData(*doc, 3);
            doc->CopySetupToData();
            doc->PrepareDisplayData();
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(doc->m_pDataY[i], c.aux[size_t(i)]) << i;
    }
}

TEST_F(ViewChannelTest, SensitivityTableAndParameterIndexBounds) {
    struct Case {
        // Indexes outside 0 to 8 fall back to 0.001, the same value as index 3, as the cases 9 and
        // -1 show.
        int index;
        double sensitivity;
    } cases[] = {{0, 2.5}, {1, 0.1}, {3, 0.001}, {6, 1e-6}, {8, 1e-8}, {9, 0.001}, {-1, 0.001}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ChannelSensitivity(c.index), c.sensitivity);
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 3;
    // The valid indexes are 0 to 7. One step past either end must leave the setup alone, so the
    // technique set above is still 3.
    doc->LoadChannelParams(8);
    doc->LoadChannelParams(-1);
    EXPECT_EQ(doc->m_setup.TechniqueId, 3);
}

TEST_F(ViewChannelTest, ViewCommandsSayWhyTheyWaitDuringARunOrInTheCircuitEditor) {
    struct Case {
        bool running, editor;
        Mode says;
    } cases[] = {{true, false, Mode::DocumentRun}, {false, true, Mode::CircuitEditor}};
    // Each round sets both states, so the second case is not refused because of the run left over
    // from the first.
    for (const Case& c : cases) {
        doc->m_bRunning = c.running;
        if (c.editor)
            Modes().Enter(Mode::CircuitEditor);
        else
            Modes().Leave(Mode::CircuitEditor);
        for (int id : {AppIds::ID_VIEW_DATAINFORMATION, AppIds::ID_VIEW_EQUATIONS,
                       AppIds::ID_VIEW_CLOCK}) {
            // Counted before the command, so that the checks show exactly one new box for each
            // refusal.
            const size_t boxes = ui->boxes.size();
            EXPECT_EQ(doc->Commands().Invoke(id), 0) << id;
            ASSERT_EQ(ui->boxes.size(), boxes + 1) << id;
            EXPECT_EQ(ui->boxes.back().text, ModeReason(c.says)) << id;
        }
    }
    EXPECT_TRUE(ui->dialogs.empty());
    EXPECT_TRUE(ui->helpCalls.empty());
    doc->OnViewProbeStatus();  // toggles in every state
    EXPECT_EQ(doc->m_bProbeStatus, 1);

    // With the run and the editor both ended, the equations command must open help, on the topic
    // of the technique now set.
    doc->m_bRunning = 0;
    Modes().Leave(Mode::CircuitEditor);
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    OnViewEquations(*doc);
    ASSERT_EQ(ui->helpCalls.size(), 1u);
    EXPECT_EQ(ui->helpCalls[0].second, CEquationHelp::TopicOf(14));
}

TEST_F(ViewChannelTest, DataInformationShowsTheDataSetDescriptors) {
    doc->m_strDataName = "sample";
    doc->NextRunParams(SetupWriter::TestBed).ProcYMath = 1;
    doc->NextRunParams(SetupWriter::TestBed).DateTime1 = 2026;
    std::string shownName;
    int yMath = 0, year = 0;
    // The script must be queued before the command opens the dialog. It copies what it needs into
    // locals, as the dialog may be gone when the checks run.
    ui->QueueDialog("Data Information", [&](HeadlessDialogHost& h) {
        auto& info = static_cast<CDataInfo&>(h.dialog());
        shownName = info.m_strDataName;
        yMath = info.m_nProc[17];
        year = info.DateTime[0];
        // An edit confirmed with OK is the hardest case for a dialog that should only show: the
        // document must still keep its own name.
        info.m_strDataName = "edited";
        h.Press(IDOK);
    });
    doc->Call(&CEcDoc::OnViewDatainformation);
    EXPECT_EQ(shownName, "sample");
    EXPECT_EQ(yMath, 1);
    EXPECT_EQ(year, 2026);
    EXPECT_EQ(doc->m_strDataName, "sample");  // nothing comes back
}

TEST_F(ViewChannelTest, ClockDialogTexts) {
    LocalDateTime t;
    t.year = 2025;
    t.month = 1;
    t.day = 1;
    t.hour = 9;
    t.minute = 5;
    t.second = 3;
    // The day has no leading zero, but the parts of the time are padded to two digits.
    EXPECT_EQ(ClockDateText(t), "1-Jan-2025");
    EXPECT_EQ(ClockTimeText(t), "09 : 05 : 03");
    // With month 13 the month name is left out, and only day and year remain.
    t.month = 13;  // a broken clock never indexes past the table
    EXPECT_EQ(ClockDateText(t), "1-2025");
}

TEST_F(ViewChannelTest, ChannelSelectorAndItsMisuseMessage) {
    doc->SelectChannelByIndex(2);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text,
              "CEcDoc::OnChannel() somehow called when not model 3200 battery tester");
    EXPECT_EQ(ui->boxes[0].type, MB_OK);
    // Index 8 stands for all channels and is accepted without a message; 9 is ignored. The box
    // count therefore stays at the one from index 2.
    doc->SelectChannelByIndex(8);
    EXPECT_EQ(g_bAllChannels, 1);
    doc->SelectChannelByIndex(9);
    EXPECT_EQ(ui->boxes.size(), 1u);
}
}  // namespace
