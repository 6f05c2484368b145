/*
 * Takes a CEcDoc from creation to closing: the size and clearing of its arrays, its default setup,
 * the question asked on close, the zero tables, view updates and the command table. Documents come
 * from the fixture's NewDoc(), or are built directly where the result of Initialize() or the
 * document's lifetime matters. Boxes, beeps and answers go through the fixture's ui object, which
 * records them in order and replies from a queue. The data length setting and the zero file under
 * Home() have to be in place before a document is made, since creation reads them.
 */
#include <algorithm>
#include <fstream>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"
#include "platform/ViewSurface.h"

namespace {
using EcDocTest = DocFixture;

TEST_F(EcDocTest, DataLengthFollowsTheSettingAndStaysPerProcess) {
    struct Case {
        int setting, current, expected;
    } cases[] = {
        {0, 1, 131072}, {1, 1, 262144}, {7, 1, 16777216}, {8, 5000, 5000}, {-1, 5000, 5000}};
    // Settings 0 to 7 double the length at each step, 131072 << setting: 1 gives 262144 and 7
    // gives 16777216. Outside that range the current length is returned, which is why 8 and -1
    // both yield 5000.
    for (const Case& c : cases)
        EXPECT_EQ(DataLengthForSetting(c.setting, c.current), c.expected) << c.setting;

    g_nDataLengthSetting = 0;
    CEcDoc& first = NewDoc();
    EXPECT_EQ(first.Capacity(), 131072);
    EXPECT_EQ(g_nDataLength, 131072);

    // System Setup changes the length: only the next start applies it, so both documents
    // keep arrays of one size and a copy between them cannot overrun.
    g_nDataLengthSetting = 1;
    CEcDoc& second = NewDoc();
    EXPECT_EQ(second.Capacity(), 131072);
    EXPECT_EQ(g_nDataLength, 131072);
    // 131071 is the last valid index, so the copy has to cover the full capacity for the value to
    // arrive in m_pDataX.
    second.NewStoredValues().x[131071] = 4.0f;
    second.CopySetupToData();
    EXPECT_EQ(second.m_pDataX[131071], 4.0f);
    // The exact count holds only if counting starts from zero for this test.
    EXPECT_EQ(CEcDoc::DocumentsCreated(), 2);
}

TEST_F(EcDocTest, NewDocumentHoldsClearedArraysAndCvDefaults) {
    CEcDoc& doc = NewDoc();
    for (const float* a : std::initializer_list<const float*>{
             doc.AcqX(), doc.AcqY(), doc.m_pDataX.get(), doc.m_pDataY.get(), doc.m_pAuxX.get(),
             doc.m_pAuxY.get()}) {
        // Asserted rather than expected, because the next two lines read through the pointer. The
        // first and last elements stand for the whole array here; the next test counts every
        // element.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a[0], 0.0f);
        EXPECT_EQ(a[doc.Capacity() - 1], 0.0f);
    }
    EXPECT_EQ(doc.m_setup.InstrumentModel, 2304);
    EXPECT_EQ(doc.m_setup.TechniqueId, 0);
    EXPECT_EQ(doc.m_setup.FileVersion, 29);
    // The model letter is kept both in the document's data and in a global, and creation has to
    // set the two alike.
    EXPECT_EQ(doc.m_data.ModelLetter, 6);
    EXPECT_EQ(g_nModelLetter, 6);
    EXPECT_EQ(Disp::Segments(doc.m_setup), 2.0f);
    EXPECT_FLOAT_EQ(doc.m_setup.ScanRate, 0.1f);
    EXPECT_FLOAT_EQ(doc.m_setup.Sensitivity, 1e-6f);
    EXPECT_EQ(doc.m_setup.SensitivityIndex, 5);
    EXPECT_EQ(doc.m_setup.PointsPerDecade10M, 12);
    EXPECT_EQ(Disp::QcmF0(doc.m_setup), 8e6f);
    EXPECT_EQ(doc.m_strTechShortName, "CV");
    EXPECT_EQ(doc.m_strTechLongName, "Cyclic Voltammetry");
    EXPECT_EQ(doc.m_strDataName, "Empty");
    EXPECT_EQ(doc.m_strFitLabel, "old");
    EXPECT_EQ(doc.m_strCfgPath, Home() + "/" + Locations::ExecutableName() + ".cfg");
    EXPECT_EQ(doc.m_nCvSimMode, 1);
    EXPECT_EQ(doc.m_fSimTableC[13], 0.5f);
    EXPECT_EQ(doc.m_fSimTableD[1], 0.001f);
    EXPECT_EQ(doc.m_fSimTableE[9], 1e-5f);
    EXPECT_EQ(doc.m_nFileWord1, 2);
    EXPECT_EQ(doc.m_bDataSaved, 1);
    EXPECT_EQ(doc.m_bShowErrors, 1);
    EXPECT_EQ(g_nScalesDuringRun, 1);
    EXPECT_EQ(doc.m_bZeroFileFound, 0);  // no "impzero.bin"
    EXPECT_EQ(doc.m_circuitWires[40].head[0], 2);
}

// Every point of every array of a new document is zero, also where the memory was used
// before; an array a caller puts in the document's place goes back the way it was taken
// (the sanitizer build checks the pairing).
TEST_F(EcDocTest, ArraysAreClearedThroughoutAndGoBackAsTheyCame) {
    {
        // The inner scope destroys this document before the next one allocates, so the allocator
        // may hand back memory still full of 3.0. Without that, a missing clear could go unnoticed
        // on fresh zero pages.
        CEcDoc used;
        ASSERT_EQ(used.Initialize(), 1);
        const DocDataSet::StoredValues stored = used.NewStoredValues();
        for (float* a : {stored.x, stored.y, used.m_pDataX.get(), used.m_pDataY.get(),
                         used.m_pAuxX.get(), used.m_pAuxY.get()})
            std::fill(a, a + used.Capacity(), 3.0f);
        std::fill(used.m_pZeroTable1.get(), used.m_pZeroTable1.get() + CEcDoc::kZeroTableLength,
                  3.0f);
    }
    CEcDoc doc;
    ASSERT_EQ(doc.Initialize(), 1);
    const size_t n = size_t(doc.Capacity());
    for (const float* a : std::initializer_list<const float*>{
             doc.AcqX(), doc.AcqY(), doc.m_pDataX.get(), doc.m_pDataY.get(), doc.m_pAuxX.get(),
             doc.m_pAuxY.get()})
        EXPECT_EQ(std::count(a, a + n, 0.0f), long(n));
    for (const DocArray* a : {&doc.m_pZeroTable1, &doc.m_pZeroTable2, &doc.m_pZeroTable3,
                              &doc.m_pZeroTable4})
        EXPECT_EQ(std::count(a->get(), a->get() + CEcDoc::kZeroTableLength, 0.0f),
                  long(CEcDoc::kZeroTableLength));

    // This array comes from new[], while the one it replaces was the document's own allocation.
    // Each DocArray therefore has to carry the release that fits its origin.
    doc.m_pAuxX = std::unique_ptr<float[]>(new float[n]());
    // The two arguments have different origins on purpose: the first comes from new[], the second
    // from AllocateClearedArray(). One release routine shared by the pair would be wrong for one
    // of them.
    doc.TakeStoredArrays(std::unique_ptr<float[]>(new float[n]()), AllocateClearedArray(n));
    ASSERT_NE(doc.AcqY(), nullptr);
    // Writes the last element, so a replacement array shorter than n would show up as an overrun.
    doc.NewStoredValues().y[n - 1] = 1.0f;
}

TEST_F(EcDocTest, AllocationFailureIsReportedAndTheDocumentIsNotCreated) {
    // Armed before Initialize(), which reports the failure by returning 0. The document must then
    // look empty, with capacity 0 and null arrays, rather than half allocated.
    CEcDoc::FailAllocationForTests(3);
    CEcDoc doc;
    EXPECT_EQ(doc.Initialize(), 0);
    EXPECT_FALSE(doc.IsInitialized());
    EXPECT_EQ(doc.Capacity(), 0);
    EXPECT_EQ(doc.AcqX(), nullptr);
    EXPECT_EQ(doc.m_pZeroTable4, nullptr);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Not enough memory for data.");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    ASSERT_GE(ui->events.size(), 2u);
    EXPECT_EQ(ui->events[0], "beep");
}

TEST_F(EcDocTest, NewDocumentIsRefusedWhileTheCircuitEditorIsOpen) {
    CEcDoc& doc = NewDoc();
    EXPECT_EQ(doc.OnNewDocument(), 1);
    Modes().Enter(Mode::CircuitEditor);
    EXPECT_EQ(doc.OnNewDocument(), 0);
}

TEST_F(EcDocTest, ClosingWithUnsavedDataAsksAndOnlyYesCloses) {
    CEcDoc& doc = NewDoc();
    ui->boxes.clear();
    ui->events.clear();
    EXPECT_EQ(doc.OnCloseDocument(), 1);  // saved
    doc.m_bDataSaved = 0;
    // Zero turns the question off, so unsaved data closes silently; 1 makes the document ask.
    g_bOverrideWarning = 0;
    EXPECT_EQ(doc.OnCloseDocument(), 1);  // warning off
    EXPECT_TRUE(ui->boxes.empty());

    g_bOverrideWarning = 1;
    struct Case {
        int answer, closes;
    } cases[] = {{IDNO, 0}, {IDCANCEL, 0}, {IDYES, 1}};
    for (const Case& c : cases) {
        // The answer is queued first because the box is answered inside OnCloseDocument(). The
        // data stays unsaved through the loop, so each pass asks again, and the document remains
        // usable even after Yes.
        ui->QueueAnswer(c.answer);
        EXPECT_EQ(doc.OnCloseDocument(), c.closes) << c.answer;
    }
    ASSERT_EQ(ui->boxes.size(), 3u);
    EXPECT_EQ(ui->boxes[0].text, "Present data has not been saved! Close without saving?!");
    // A document with a name is named, so Exit's questions say which window each is about.
    doc.SetTitle("cv 0.5 V per s.bin");
    ui->QueueAnswer(IDNO);
    EXPECT_EQ(doc.OnCloseDocument(), 0);
    EXPECT_EQ(ui->boxes.back().text,
              "cv 0.5 V per s.bin\nPresent data has not been saved! Close without saving?!");
    EXPECT_EQ(ui->boxes[0].caption, "Are you sure??");
    // The second of the Yes, No and Cancel buttons is No, so pressing Enter by reflex keeps the
    // document open.
    EXPECT_EQ(ui->boxes[0].type, MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON2);
    EXPECT_EQ(ui->events[0], "beep");
}

TEST_F(EcDocTest, ZeroTablesTakeBothArraysOfAnImpedanceFile) {
    // Holds 200 points as two arrays end to end: values 0 to 199 belong to the third table and 200
    // to 399 to the fourth.
    std::vector<float> points(400);
    for (size_t i = 0; i < points.size(); ++i) points[i] = float(i);
    float t3[108] = {}, t4[108] = {};
    int stored = 0;
    // The tables take min(200, 108) points, yet the second array still begins at the file's point
    // count. Hence t4[0] is points[200], and t4[107] is points[307].
    ASSERT_EQ(FillZeroTables(14, 200, points, t3, t4, stored), 1);
    EXPECT_EQ(stored, 108);
    EXPECT_EQ(t3[0], 0.0f);
    EXPECT_EQ(t3[107], 107.0f);
    EXPECT_EQ(t4[0], 200.0f);
    EXPECT_EQ(t4[107], 307.0f);

    // Fewer points than the table: only those; another technique or a short buffer: nothing.
    float u3[108] = {}, u4[108] = {};
    // With 3 points the split falls after the third value: u3 receives 1, 2, 3 and u4 receives 4,
    // 5, 6. Entries from index 3 on keep their zeros.
    ASSERT_EQ(FillZeroTables(14, 3, std::vector<float>{1, 2, 3, 4, 5, 6}, u3, u4, stored), 1);
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(u4[2], 6.0f);
    EXPECT_EQ(u3[3], 0.0f);
    float v3[108] = {}, v4[108] = {};
    // The marker -1 shows that a refused call leaves the stored count alone, not merely the
    // tables.
    stored = -1;
    EXPECT_EQ(FillZeroTables(0, 200, points, v3, v4, stored), 0);
    EXPECT_EQ(FillZeroTables(14, 300, points, v3, v4, stored), 0);  // 600 values needed
    EXPECT_EQ(FillZeroTables(14, -5, points, v3, v4, stored), 0);
    EXPECT_EQ(stored, -1);
    EXPECT_EQ(v4[0], 0.0f);
}

TEST_F(EcDocTest, UnreadableZeroFileLeavesTablesClearedButMarksItFound) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // NewDoc() looks for the file.
    std::ofstream(Home() + "/impzero.bin") << "garbage";
    CEcDoc& doc = NewDoc();
    // Loaded does not mean that the tables hold data: the flag is 1 even though the contents were
    // rejected, so callers cannot take it as proof of valid values.
    EXPECT_EQ(doc.m_bZeroFileLoaded, 1);
    EXPECT_EQ(doc.m_bZeroFileFound, 1);
    for (int i = 0; i < CEcDoc::kZeroTableLength; ++i) {
        EXPECT_EQ(doc.m_pZeroTable3[i], 0.0f);
        EXPECT_EQ(doc.m_pZeroTable4[i], 0.0f);
    }
}

TEST_F(EcDocTest, UpdateAllViewsPostsOneCoalescedPassPerView) {
    CEcDoc& doc = NewDoc();
    OffscreenViewSurface a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&a);  // once only
    EXPECT_EQ(doc.Views().size(), 2u);
    doc.UpdateAllViews();
    doc.UpdateAllViews();
    EXPECT_EQ(a.PassCount(), 0);  // never synchronous
    // Runs the posted calls. The two updates above collapse into one pass for each view, so both
    // counts go from 0 to 1.
    DrainPostedCalls();
    EXPECT_EQ(a.PassCount(), 1);
    EXPECT_EQ(b.PassCount(), 1);
    // A removed view drops out of later updates: a reaches 2 while b stays at 1.
    doc.RemoveView(&b);
    doc.UpdateAllViews();
    DrainPostedCalls();
    EXPECT_EQ(a.PassCount(), 2);
    EXPECT_EQ(b.PassCount(), 1);
}

TEST_F(EcDocTest, CommandTableHoldsEveryDocumentCommand) {
    CEcDoc& doc = NewDoc();
    for (const DocCommandInfo& info : kDocCommands) {
        const CommandEntry* e = doc.Commands().Find(info.id);
        // Stops the test on a missing command, since the entry is dereferenced below.
        ASSERT_NE(e, nullptr) << info.id;
        EXPECT_EQ(e->menuPath, info.menuPath);
        // Every state rule of the table is bound.
        if (info.hasUpdate) {
            EXPECT_TRUE(bool(e->update)) << info.id;
        }
        // Every command the table marks as handled reaches a handler; File/Send... alone
        // stays greyed (no mail service).
        // The bars' own items are the main window's, which shows and hides its bars.
        const bool framesOwn = info.id == AppIds::ID_VIEW_TOOLBAR || info.id == AppIds::ID_VIEW_STATUS_BAR;
        // Send and the scanning probe's panel are not part of this program: greyed, they say so.
        const bool notBuilt = info.id == AppIds::ID_FILE_SEND_MAIL || info.id == AppIds::ID_CONTROL_SECMPROBE;
        if (info.hasHandler && !notBuilt && !framesOwn) {
            EXPECT_TRUE(bool(e->handler)) << info.id << " " << info.menuPath;
        }
    }
    const CommandEntry* run = doc.Commands().Find(AppIds::ID_CONTROL_RUNEXPERIMENT);
    EXPECT_EQ(run->menuPath, "&Control/&Run Experiment");
    EXPECT_EQ(run->prompt, "Run experiment\nRun");
    // A command nobody handles yet is disabled; one with a handler and no rule is enabled.
    for (const CommandEntry& e : doc.Commands().Entries()) {
        // Entries with a handler or a state rule are skipped; what remains must report itself
        // disabled.
        if (e.handler || e.update) continue;
        CommandState s;
        ASSERT_TRUE(doc.Commands().QueryState(e.id, s));
        EXPECT_FALSE(s.enabled) << e.id;
    }
    CommandState t;
    ASSERT_TRUE(doc.Commands().QueryState(AppIds::ID_VIEW_CLOCK, t));
    EXPECT_TRUE(t.enabled);
}
}  // namespace
