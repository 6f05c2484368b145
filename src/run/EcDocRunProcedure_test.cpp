/*
 * Drives the document's run command from parameters to saved file and checks what each stage
 * leaves behind. Most tests set the next run's parameters, issue the command, let the messages be
 * pumped, and then compare the document, the engine as the run saw it, the recorded beeps and
 * boxes, and the files in the home folder. Hooks such as failNext and onRun shape the engine's
 * part of a run. Other tests skip the command and call the steps of RunProcedure directly: filling
 * the engine, taking its results back, rounding, and the accessory query. The last one also draws
 * the live impedance plot into a recording context.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/DisplayFields.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "run/RunCommands.h"
#include "testing/run/DocRunFixture.h"
#include "run/DocRunTexts.h"
#include "run/EcRun.h"
#include "catalogue/TechniqueId.h"
#include "platform/RecordingDrawContext.h"
#include "app/WordFields.h"

namespace {

class RunProcedureTest : public DocRunFixture {};

TEST_F(RunProcedureTest, MainRoadArmsThenRunsInTheRenderPassAndSavesAutomatically) {
    g_bAutoSave = 1;
    m_clock.SetNow({2024, 3, 15, 9, 30, 5});
    // Both flags start raised, so the zero checks after the run show that it cleared them and not
    // that they were simply unset.
    g_bStopRun = g_bPauseRun = 1;
    doc->Commands().Invoke(32793);
    // Armed only: the run waits for the render pass.
    EXPECT_EQ(runs, 0);
    // The document already counts as running and busy while the run is pending; m_bRunStarted is
    // what tells an armed run from a started one.
    EXPECT_EQ(doc->m_bRunning, 1);
    EXPECT_EQ(Modes().Is(Mode::Busy), 1);
    EXPECT_EQ(doc->m_bRunStarted, 0);
    PumpMessages();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(Modes().Is(Mode::Busy), 0);
    for (int f : {g_bStopRun, g_bPauseRun, g_bReverseScan, g_bZeroCurrent, g_bZeroTime,
                  g_bSkipWait, g_bReverseAllowed})
        EXPECT_EQ(f, 0);
    const EcParamBlock& s = doc->m_setup;
    EXPECT_EQ(s.PointCount, 100);
    // The six date fields are separate members, so they are gathered into an array and compared at
    // once with the fixed clock, in the order year, month, day, hour, minute, second.
    const int dt[6] = {s.DateTime1, s.DateTime2, s.DateTime3, s.DateTime4, s.DateTime5,
                       s.DateTime6};
    EXPECT_EQ(std::vector<int>(dt, dt + 6), (std::vector<int>{2024, 3, 15, 9, 30, 5}));
    EXPECT_EQ(doc->m_strDataName, "20240315_093005_CV");  // saved: named by its file
    EXPECT_EQ(doc->m_bDataSaved, 1);
    EXPECT_EQ(ui->beeps.size(), 1u);
    // The points form a ramp in which index i holds (i + 1) * 1e-6, so index 99 holds 100e-6. The
    // file check below reads index 41 of the same ramp: 42e-6, at an X of 42 * 0.001 = 0.042.
    EXPECT_FLOAT_EQ(doc->AcqY()[99], 100e-6f);
    const std::string file = Home() + "/20240315_093005_CV.bin";
    EXPECT_EQ(doc->m_strSavePath, file);
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(file, rec), 1);
    EXPECT_EQ(rec.m_data.PointCount, 100);
    // An ASSERT, because the next lines index the vector and a short record would be read past its
    // end. The stored array may be longer than the point count, hence GE and not EQ.
    ASSERT_GE(rec.m_rawY.size(), 100u);
    EXPECT_FLOAT_EQ(rec.m_rawY[41], 42e-6f);
    EXPECT_FLOAT_EQ(rec.m_rawX[41], 0.042f);

    // A second run in the same second keeps the first file.
    RunCommand();
    // The clock has not been moved, so the stamp comes out the same and the suffix _2 keeps the
    // two names apart.
    EXPECT_EQ(doc->m_strSavePath, Home() + "/20240315_093005_CV_2.bin");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(doc->m_strSavePath));
}

// The axis ranges the data shown before left (another technique's) are not saved beside a
// new run: its automatic save comes before any paint. A frozen axis keeps its range.
TEST_F(RunProcedureTest, TheRunsFileKeepsItsOwnAxisRanges) {
    struct Case {
        const char* name;
        int xFrozen, yFrozen;
    };
    const Case cases[] = {{"free", 0, 0}, {"X frozen", 1, 0}, {"Y frozen", 0, 1}, {"both frozen", 1, 1}};
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bAutoSave = 1;
        // Each case gets its own second, from 0 to 3, and so its own file stamp.
        m_clock.SetNow({2024, 3, 15, 9, 31, second++});
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        // These stale ranges lie well away from the run's ramp of small positive values. If one
        // were kept on a free axis, the containment checks below would fail: an X maximum of -4
        // cannot reach a point at 0.042.
        Disp::XMin(s) = -5, Disp::XMax(s) = -4, Disp::YMin(s) = 1, Disp::YMax(s) = 2;
        Disp::XFreeze(s) = c.xFrozen, Disp::YFreeze(s) = c.yFrozen;
        RunCommand();
        CDataFile rec;
        ASSERT_EQ(CurrentRecordReader().ReadRecord(doc->m_strSavePath, rec), 1);
        const EcParamBlock& f = rec.m_data;
        ASSERT_GE(rec.m_rawX.size(), 100u);
        ASSERT_GE(rec.m_rawY.size(), 100u);
        // The search stops at the 100 points of the run because the stored arrays may go on beyond
        // them, and values there would distort the extremes. The results are iterators into rec,
        // so rec must outlive their use below.
        const auto [x0, x1] = std::minmax_element(rec.m_rawX.begin(), rec.m_rawX.begin() + 100);
        const auto [y0, y1] = std::minmax_element(rec.m_rawY.begin(), rec.m_rawY.begin() + 100);
        // The run's own points lie inside a free axis's range, which is not much wider.
        if (c.xFrozen) {
            EXPECT_EQ(Disp::XMin(f), -5.0f);
            EXPECT_EQ(Disp::XMax(f), -4.0f);
        } else {
            EXPECT_LE(Disp::XMin(f), *x0);
            EXPECT_GE(Disp::XMax(f), *x1);
            // Containment alone would also accept a stale range merely stretched over the new
            // points. For X from 0.001 to 0.1 the span is 0.099, so the saved range must be
            // narrower than 0.198, while one stretched from -5 would be over 5 wide.
            EXPECT_LT(Disp::XMax(f) - Disp::XMin(f), 2 * (*x1 - *x0));
        }
        if (c.yFrozen) {
            EXPECT_EQ(Disp::YMin(f), 1.0f);
            EXPECT_EQ(Disp::YMax(f), 2.0f);
        } else {
            EXPECT_LE(Disp::YMin(f), *y0);
            EXPECT_GE(Disp::YMax(f), *y1);
            EXPECT_LT(Disp::YMax(f) - Disp::YMin(f), 2 * (*y1 - *y0));
        }
    }
}

TEST_F(RunProcedureTest, FailedRunLeavesTheDocumentAsItWas) {
    g_bAutoSave = 1;
    RunCommand();
    // A good run comes first to give the document a name, a path and data worth losing. All are
    // copied by value, so a later change in the document cannot change the expected values too.
    const std::string name = doc->m_strDataName, path = doc->m_strSavePath;
    const int count = doc->m_data.PointCount;
    const float y = doc->m_pDataY[10];
    failNext = 1;
    RunCommand();
    // The count of 2 shows that the failing run did reach the engine, so what follows tests the
    // handling of its result and not an early refusal.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(doc->m_bRunFailed, 1);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(Modes().Is(Mode::Busy), 0);
    EXPECT_EQ(doc->m_strDataName, name);
    EXPECT_EQ(doc->m_strSavePath, path);
    EXPECT_EQ(doc->m_data.PointCount, count);
    EXPECT_EQ(doc->m_pDataY[10], y);
    // Counting the files catches a failed run saved under a new name, which the unchanged path in
    // the document would not reveal.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(Home()))
        if (e.path().extension() == ".bin") ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(RunProcedureTest, BatchRunLeavesDataCopyNameAndBeepToTheBatch) {
    doc->m_bBatchRun = 1;
    const std::string name = doc->m_strDataName;
    // As the batch starts its runs: the menu's Run is greyed in its window meanwhile.
    OnControlRunexperiment(*doc);
    PumpMessages();
    EXPECT_EQ(doc->m_strDataName, name);
    EXPECT_TRUE(ui->beeps.empty());
    // The two parameter blocks differ here: the results have reached m_setup, which has 100
    // points, but they have not been copied into the data set's own block, m_data.
    EXPECT_NE(doc->m_data.PointCount, 100);
    EXPECT_FALSE(doc->m_strSavePath.empty());  // the save name is formed all the same
    EXPECT_EQ(doc->m_setup.PointCount, 100);
}

TEST_F(RunProcedureTest, MacroIncrementsReachTheEngine) {
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.InitE = 0.1f, s.ProbeE = 0.2f, s.InitE2 = 0.3f, s.StepE2 = 0.4f;
    RunCommand();
    EXPECT_FLOAT_EQ(captured->InitE, 0.1f);
    EXPECT_FLOAT_EQ(captured->ProbeE, 0.2f);
    // The increments are set after a first run that passed the plain values through, so the
    // differences below come from them alone.
    doc->m_fIncrInitE = 0.01f;
    doc->m_fIncrProbeE = 0.02f;
    doc->m_fIncrE2 = 0.05f;
    RunCommand();
    EXPECT_FLOAT_EQ(captured->InitE, 0.11f);
    // The probe potential moves by both increments, its own and that of Init E: 0.2 + 0.01 + 0.02
    // = 0.23. The two second-electrode values below share one increment: 0.3 + 0.05 and 0.4 +
    // 0.05.
    EXPECT_FLOAT_EQ(captured->ProbeE, 0.23f);
    EXPECT_FLOAT_EQ(captured->InitE2, 0.35f);
    EXPECT_FLOAT_EQ(captured->StepE2, 0.45f);
}

TEST_F(RunProcedureTest, OpenCircuitOptions) {
    // At the centre no measurement is made: Init E is 0.
    doc->NextRunParams(SetupWriter::TestBed).InitE = 0.3f;
    doc->NextRunParams(SetupWriter::TestBed).InitEAtCenter = 1;
    doc->m_bUseOcpAsInitE = 1;
    RunCommand();
    EXPECT_FLOAT_EQ(captured->InitE, 0.0f);
    // Without a link the measurement fails: a failed run, the potentials untouched.
    doc->NextRunParams(SetupWriter::TestBed).InitEAtCenter = 0;
    // Set again so that this part does not depend on what the first run left in the parameters.
    doc->NextRunParams(SetupWriter::TestBed).InitE = 0.3f;
    RunCommand();
    // Still 1 from the first command: the failed measurement ends the procedure before the
    // engine's run, unlike a run that fails in the engine, which is counted.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(doc->m_bRunFailed, 1);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(Modes().Is(Mode::Busy), 0);
    EXPECT_FLOAT_EQ(doc->m_setup.InitE, 0.3f);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "Link failed.");
}

TEST_F(RunProcedureTest, RoundingToWholeMillivolts) {
    struct Case {
        float in, out;
    } cases[] = {{0.4567f, 0.457f}, {-0.4563f, -0.456f}, {0.0005f, 0.001f},
                 {-0.0005f, -0.001f}, {0.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(RunProcedure::RoundToMillivolt(c.in), c.out, 1e-6f);
}

TEST_F(RunProcedureTest, AccessoryTable) {
    // Rows come in pairs on either side of a limit. Query 3 answers 1 at sensitivity index 8 but 0
    // at 7; query 4 answers 2 at 7 but 0 at 6, and 22 for technique 14. Query 6 answers 4 at both
    // 1 and 2, but beeps and shows a box at 1. The last two columns count the beeps and boxes of
    // that one call.
    struct Case {
        int technique, sens, query, code, sensAfter;
        size_t beeps, boxes;
    } cases[] = {
        {0, 13, 0, 0, 13, 0, 0},  {0, 12, 1, 0, 12, 1, 0},  {0, 11, 2, 0, 11, 0, 0},
        {5, 13, 1, 0, 13, 0, 0},  {5, 16, 1, 0, 16, 1, 0},  {0, 8, 3, 1, 8, 0, 0},
        {0, 7, 3, 0, 7, 0, 0},    {0, 7, 4, 2, 7, 0, 0},    {0, 6, 4, 0, 6, 0, 0},
        {14, 0, 4, 22, 0, 0, 0},  {5, 13, 5, 3, 4, 1, 1},   {0, 13, 5, 3, 13, 0, 0},
        {0, 1, 6, 4, 1, 1, 1},    {0, 2, 6, 4, 2, 0, 0},    {0, 5, 12, 10, 5, 0, 0},
        {0, 5, 7, 0, 5, 0, 0},    {0, 5, 11, 0, 5, 0, 0},   {0, 5, 13, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
        doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = c.sens;
        // Cleared for each row because the counts are per call. The parameters are also set anew,
        // as a query can change the sensitivity index.
        ui->beeps.clear();
        ui->boxes.clear();
        EXPECT_EQ(RunProcedure::ApplyOptionQuery(*doc, c.query), c.code) << c.query;
        EXPECT_EQ(doc->m_setup.SensitivityIndex, c.sensAfter);
        EXPECT_EQ(ui->beeps.size(), c.beeps) << c.technique << " " << c.query;
        EXPECT_EQ(ui->boxes.size(), c.boxes);
    }
    // Repeats the one row that changes the index, 13 to 4, for what the table does not hold: the
    // sensitivity value has to follow the index, here to 1e-5, and the box has its own text and
    // caption.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 5;
    doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = 13;
    ui->boxes.clear();
    RunProcedure::ApplyOptionQuery(*doc, 5);
    EXPECT_FLOAT_EQ(doc->m_setup.Sensitivity, 1e-5f);
    EXPECT_EQ(ui->boxes[0].text, DocRunText::kBoosterIntegrator);
    EXPECT_EQ(ui->boxes[0].caption, "Warning");
}

TEST_F(RunProcedureTest, AfterTheRun) {
    // Impedance: the zero correction is dropped when Amplitude changed, valid after the run.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    doc->NextRunParams(SetupWriter::TestBed).Amplitude = 0.01f;
    doc->m_bZeroCorrValid = 1;
    doc->m_fZeroCorrAmplitude = 0.005f;
    // Starts at a value the flag does not take, so the check also fails if the hook is not called.
    int validSeen = -1;
    // The flag has to be read during the run: it goes in as 0 and is 1 again afterwards, so the
    // end state alone would hide that the old correction was dropped.
    onRun = [&](CEcRun& e) { validSeen = e.ZeroCorrValid; };
    RunCommand();
    EXPECT_EQ(validSeen, 0);
    EXPECT_EQ(doc->m_bZeroCorrValid, 1);
    // The amplitude of the run is stored with the correction, which is what a later run's
    // amplitude is compared with.
    EXPECT_FLOAT_EQ(doc->m_fZeroCorrAmplitude, 0.01f);
    onRun = {};
    // The service value of the point interval marks point removal; the note is cleared.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 4;
    g_nTextPointInterval = 7561;
    doc->m_strNote = "note";
    doc->m_nGraphWordB = 3;
    RunCommand();
    EXPECT_EQ(doc->m_setup.ProcPointRemoving, 1);
    EXPECT_TRUE(doc->m_strNote.empty());
    EXPECT_EQ(doc->m_nGraphWordB, 0);
    EXPECT_EQ(Disp::ShownEnd(doc->m_setup), 100);
    // The acquisition arrays hold the whole buffers, beyond the points measured.
    onRun = [](CEcRun& e) { e.MainY[e.Capacity() - 1] = 7.0f; };
    RunCommand();
    // Engine and document each address their own last slot, so this holds only while both have the
    // same capacity. Copying just the 100 measured points would lose the value.
    EXPECT_FLOAT_EQ(doc->AcqY()[doc->Capacity() - 1], 7.0f);
    // "Once" compensation applies to one run.
    onRun = {};
    doc->m_bIrCompNextRun = 1;
    // With automatic compensation off, the one-run flag is the only request for it. The first run
    // therefore gets mode 1 and the manual 50, and the second gets 0 for both although the method
    // and resistance are not reset here.
    doc->m_bIrCompAuto = 0;
    doc->m_nIrCompMethod = 1;
    doc->m_fIrCompManualR = 50.0f;
    RunCommand();
    EXPECT_EQ(captured->IrCompMode, 1);
    EXPECT_FLOAT_EQ(captured->PositiveFeedbackR, 50.0f);
    EXPECT_EQ(doc->m_bIrCompNextRun, 0);
    RunCommand();
    EXPECT_EQ(captured->IrCompMode, 0);
    EXPECT_FLOAT_EQ(captured->PositiveFeedbackR, 0.0f);
}

TEST_F(RunProcedureTest, EngineInputsAndResultsTravelByName) {
    // Every field of the setup set gets a distinct value; the engine receives it under the
    // same name and the results come back.
    int k = 1;
    // Counting up gives neighbouring fields different values, so two rows swapped in the copy
    // would show; equal values would hide it.
    for (const ParamField& f : ParamFieldTable())
        if (f.inSetup) SetParamValue(doc->NextRunParams(SetupWriter::TestBed), f, k++);
    // The smallest capacity the buffers accept; without an argument they would take the global
    // data length.
    CEcRun e(CEcRun::kMinDataLength);
    RunProcedure::FillEngine(*doc, e);
    // A reference, not a copy: the checks after TakeRunResults read the values it has written back
    // through the same name.
    const EcParamBlock& s = doc->m_setup;
    EXPECT_EQ(e.TechniqueId, s.TechniqueId);
    EXPECT_EQ(e.Filter5, s.Filter5);
    EXPECT_EQ(e.PointsPerDecade0_0001, s.PointsPerDecade0_0001);
    EXPECT_EQ(e.Range8Words[2], s.Gain5);
    EXPECT_EQ(e.PositionerMode2, Disp::ProbeMode(s));
    EXPECT_FLOAT_EQ(e.SweepSegments2, s.SweepSegments2);
    EXPECT_FLOAT_EQ(e.TotalPoints, Disp::TotalDataPoints(s));
    // The engine's tables count from 0 and the setup's names from 1, so StepE[5] pairs with StepE6
    // and SegScanRate[0] with SweepRate1.
    EXPECT_FLOAT_EQ(e.StepE[5], s.StepE6);
    EXPECT_FLOAT_EQ(e.SegScanRate[0], s.SweepRate1);
    EXPECT_FLOAT_EQ(e.Cycles6, s.Cycles6);
    // The base tells the two tables apart and the last digit gives the entry: StepTime6 must come
    // back as 1005, and SweepFinalE1 as 2000.
    for (int i = 0; i < 6; ++i) {
        e.StepTime[i] = 1000.0f + float(i);
        e.SegFinalE[i] = 2000.0f + float(i);
    }
    e.OpenCircuitE = 0.25f;
    e.BeCharge = 3e-3f;
    e.PositiveFeedbackR = 77.0f;
    e.PreRunResult = 4e-6f;
    e.PointCount = 1234;
    RunProcedure::TakeRunResults(e, *doc);
    EXPECT_FLOAT_EQ(s.StepTime6, 1005.0f);
    EXPECT_FLOAT_EQ(s.SweepFinalE1, 2000.0f);
    EXPECT_FLOAT_EQ(s.CenterE, 0.25f);
    EXPECT_FLOAT_EQ(s.ElectrolysisResult, 3e-3f);
    EXPECT_FLOAT_EQ(Disp::PositiveFeedbackR(s), 77.0f);
    EXPECT_FLOAT_EQ(s.RunResultValue, 4e-6f);
    EXPECT_EQ(s.PointCount, 1234);
    EXPECT_EQ(s.RuCorr, 0.0f);
}

}  // namespace

// The live impedance plot shows Z as the data set's Nyquist and Bode plots will show it: per
// area under Current Density with a usable area, its titles in ohm cm^2; as measured else.
TEST_F(RunProcedureTest, TheLiveImpedancePlotShowsZInTheUnitOfTheDataSetsPlots) {
    // The factor is the area only when technique, density option and a positive area all agree.
    // Each of the other rows breaks one of these conditions and expects 1, including the areas 0
    // and -3.
    const struct {
        int technique, density;
        float area;
        float factor;
    } cases[] = {{TechniqueId::Impedance, 0, 0.5f, 1}, {TechniqueId::Impedance, 1, 0.5f, 0.5f},
                 {TechniqueId::Impedance, 1, 0.0f, 1}, {TechniqueId::Impedance, 1, -3.0f, 1},
                 {TechniqueId::Cv, 1, 0.5f, 1}};
    for (const auto& c : cases) {
        for (int bode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "technique " << c.technique << ", density "
                                            << c.density << ", area " << c.area << ", bode " << bode);
            EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
            s.TechniqueId = c.technique;
            s.CurrentDensity = c.density;
            Disp::ElectrodeArea(s) = c.area;
            Disp::DisplayForm(s) = 5;  // a form shown as measured: the live plot goes by its own
            CEcRun e(CEcRun::kMinDataLength);
            RunProcedure::FillEngine(*doc, e);
            EXPECT_FLOAT_EQ(e.LiveImpedanceFactor, c.factor);
            if (c.technique != TechniqueId::Impedance) {
                // The density option is on in this row, yet the drawer's own flag stays 0 after
                // FillEngine. The rest of the loop body draws impedance panels, so other
                // techniques stop here.
                EXPECT_EQ(e.Plot.m_bCurrentDensity, 0);
                continue;
            }
            // The plot is drawn without going through Run, so the test supplies the window size,
            // technique, frequency limits and panel ranges itself.
            e.DataLength = e.Capacity();
            e.ClientWidth = 800, e.ClientHeight = 600;
            e.Plot.m_iTechnique = c.technique;
            e.ImpedancePlotFlag = bode;
            e.LowFreq = 0.1f, e.HighFreq = 1e5f;
            e.PanelRanges[1] = e.PanelRanges[5] = 5;
            e.PanelRanges[3] = 400, e.PanelRanges[7] = 90;
            RecordingDrawContext rec(800, 600);
            e.InitLivePlot(rec);
            e.RedrawImpedancePlot(rec, 100, 200, -100);
            // The extremes of the run are of the values drawn.
            EXPECT_FLOAT_EQ(e.ImpPlotRange[0], 200 * c.factor);
            EXPECT_FLOAT_EQ(e.ImpPlotRange[2], -100 * c.factor);
            // The factor is applied before the logarithm. For Z = 200 - 100i the magnitude is
            // about 223.6; with a factor of 0.5 it is 111.8, whose logarithm is about 2.048
            // instead of 2.349.
            EXPECT_NEAR(e.ImpPlotRange[4], std::log10(std::hypot(200.0, 100.0) * c.factor), 1e-5);
            bool perAreaTitle = false;
            for (const std::string& t : rec.Texts())
                if (t.find("cm^2") != std::string::npos) perAreaTitle = true;
            // A factor other than 1 stands for a per-area plot here, so a new case with a usable
            // area of exactly 1 could not be told apart by this check.
            EXPECT_EQ(perAreaTitle, c.factor != 1) << ::testing::PrintToString(rec.Texts());
        }
    }
}
