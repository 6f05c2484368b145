// The multi-channel retrieve into a document: committed only after the gate and the question,
// and the retrieved set saved and read back through the data-file reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "app/DisplayFields.h"
#include "app/EcApp.h"
#include "app/EcParamBlock.h"
#include "datafile/DataFileFormat.h"
#include "platform/BinaryFile.h"
#include "testing/AppDocFixture.h"
#include "series/MultiChannelRetrieve.h"
#include "series/testing/MultiChannelLogWriter.h"
#include "datafile/FileCommands.h"

namespace {

// Technique 0, channels 1 and 3 interleaved, ten whole records and a cut one.
LogWriter TwoChannelLog(int technique = 0) {
    // The {1, 3} list means every whole record is three floats: x, channel 1, channel 3. Channel 2
    // is left out on purpose, so a test can check that its array stays empty.
    LogWriter log(technique, {1, 3}, 0);
    log.SetInt(1, 2026);        // start year
    log.SetInt(50, 6);          // channel 3's sensitivity index (header word 7)
    log.SetReal(76, 0.25f);     // Init E
    log.SetReal(87, 1e-3f);     // channel 2's sensitivity ...
    log.SetReal(129, 1e-5f);    // ... written again later: this one stands
    log.SetReal(133, -0.5f);    // step E 0
    log.SetReal(83, 3.0f);      // Segments
    for (int i = 0; i < 10; ++i) log.Record({0.01f * float(i), float(i), -2.0f * float(i)});
    // A lone x value and then Half leave an eleventh record without its channel values. Readers
    // have to stop at 10 points, not round up to 11.
    log.Record({9.0f});
    log.Half();
    return log;
}

// Each test puts a log at the run-state path with Write, prepares a document with Holding and
// calls RetrieveMultiChannel, which finds the log through that path. The scripted ui records the
// message boxes and supplies queued answers.
class MultiChannelRetrieve : public AppDocFixture {
protected:
    void Write(const LogWriter& log) { Write(log.bytes); }
    void Write(const std::vector<uint8_t>& b) {
        // ASSERT macros compile only in functions returning void, so both Write overloads return
        // nothing.
        ASSERT_EQ(WriteFileAtomically(AfxGetApp()->GetRunStateFilePath(), b.data(), b.size()), 1);
    }
    // A document holding unsaved data of its own.
    CEcDoc& Holding() {
        CEcDoc& d = NewDoc();
        // Technique 4 differs from the 0 that TwoChannelLog writes, so a technique taken from the
        // log cannot be mistaken for the document's own.
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = 4;
        d.SetDefaultParameters();
        for (int i = 0; i < 6; ++i)
            d.NewStoredValues().x[size_t(i)] = d.NewStoredValues().y[size_t(i)] = 7.0f;
        // Six points lie above the three that may be replaced silently. The count has to be set
        // before CopySetupToData, because the question depends on the count in the data set's
        // parameters.
        d.NextRunParams(SetupWriter::TestBed).PointCount = 6;
        d.CopySetupToData();
        d.m_strDataName = "Mine";
        d.m_bDataSaved = 0;
        return d;
    }
};

TEST_F(MultiChannelRetrieve, ARetrievedRunIsCommittedAndSurvivesSaveAndOpen) {
    CEcDoc& d = Holding();
    d.m_bDataSaved = 1;  // saved data are replaced without a question
    Write(TwoChannelLog());
    ui->boxes.clear();
    RetrieveMultiChannel(d);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(d.m_setup.TechniqueId, 0);
    // The global current technique has to follow the document's setup; the failure cases check
    // that it stays put when nothing is committed.
    EXPECT_EQ(g_nCurrentTechnique, 0);
    EXPECT_EQ(d.m_setup.PointCount, 10);
    EXPECT_EQ(d.m_setup.DateTime1, 2026);
    EXPECT_EQ(d.m_setup.SensitivityIndex3, 6);
    EXPECT_EQ(d.m_setup.InitE, 0.25f);
    EXPECT_EQ(d.m_setup.Sensitivity2, 1e-5f);
    // The log numbers its steps from 0 and the setup set from 1, so step E 0 lands in StepE1.
    EXPECT_EQ(d.m_setup.StepE1, -0.5f);
    EXPECT_EQ(Disp::LastShownSegment(d.m_setup), 3);
    EXPECT_EQ(d.m_data.PointCount, 10);
    EXPECT_FLOAT_EQ(d.AcqX()[9], 0.09f);
    EXPECT_EQ(d.AcqY()[9], 9.0f);
    // The size check must come first, and must be fatal, because the next line indexes element 9.
    // m_channels counts from 0, so [2] is channel 3 and its last value is -2 * 9 = -18.
    ASSERT_GE(d.m_channels[2].y.size(), 10u);
    EXPECT_EQ(d.m_channels[2].y[9], -18.0f);
    EXPECT_TRUE(d.m_channels[1].y.empty());
    EXPECT_EQ(d.m_strDataName, "Retrieved Data Unsaved");
    EXPECT_EQ(d.m_strTechShortName, "CV");
    // The flag was 1 before the call. Replacing the data clears it, since the retrieved run has
    // not been written to a data file yet.
    EXPECT_EQ(d.m_bDataSaved, 0);

    const std::string path = Home() + "/retrieved.bin";
    d.m_nSaveMode = 1;
    d.m_strSavePath = path;
    ASSERT_EQ(SaveDataAs(d), 1);
    CEcDoc& back = NewDoc();
    ASSERT_EQ(OnOpenDocument(back, path), 1);
    EXPECT_EQ(back.m_setup.TechniqueId, 0);
    EXPECT_EQ(back.m_setup.PointCount, 10);
    EXPECT_EQ(back.m_setup.InitE, 0.25f);
    EXPECT_EQ(back.m_setup.DateTime1, 2026);
    for (int i = 0; i < 10; ++i) {
        // Exact comparison is intended: x values such as 0.07f must come back from the file with
        // the same bits, so they are compared with the first document and not with a recomputed
        // decimal.
        EXPECT_EQ(back.AcqX()[size_t(i)], d.AcqX()[size_t(i)]) << i;
        EXPECT_EQ(back.AcqY()[size_t(i)], float(i)) << i;
    }
}

// Every failure leaves the document exactly as it was, with the message the case calls for.
TEST_F(MultiChannelRetrieve, FailuresChangeNothing) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> log;  // empty result: no log at all
        int answer;                                 // to the overwrite question, 0: none asked
        std::vector<std::string> texts;
    };
    // Keeps the first `size` bytes. A cut at 40 leaves header words 0 to 9, and 185 * 4 - 1 = 739
    // leaves the last header word one byte short.
    const auto cut = [](std::vector<uint8_t> b, size_t size) {
        b.resize(size);
        return b;
    };
    const std::string noData = "No experimental data retrieved.";
    // An empty text list means the log is turned down without any message, as both neighbours of
    // version 105 are. Texts are compared as a whole list, so an additional box fails a case too.
    const Case cases[] = {
        {"no log", [] { return std::vector<uint8_t>(); }, 0, {noData}},
        {"version 104", [] { auto l = TwoChannelLog(); l.SetInt(0, 104); return l.bytes; }, 0, {}},
        {"version 106", [] { auto l = TwoChannelLog(); l.SetInt(0, 106); return l.bytes; }, 0, {}},
        {"header cut after the technique", [&] { return cut(TwoChannelLog().bytes, 40); }, 0, {noData}},
        {"header cut one byte short", [&] { return cut(TwoChannelLog().bytes, 185 * 4 - 1); }, 0, {noData}},
        {"refused technique", [] { return TwoChannelLog(2).bytes; }, 0, {"Invalid technique for this model."}},
        {"no points", [] { return LogWriter(0, {1}, 0).bytes; }, 0, {noData}},
        {"cancel", [] { return TwoChannelLog().bytes; }, IDCANCEL, {"Present data will be overridden!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEcDoc& d = Holding();
        // The path is shared by all cases. Without the removal, "no log" could find a file left
        // there earlier.
        std::remove(AfxGetApp()->GetRunStateFilePath().c_str());
        const std::vector<uint8_t> bytes = c.log();
        if (!bytes.empty()) Write(bytes);
        // Both parameter blocks are copied by value before the call and compared byte for byte
        // afterwards, so a change to any field shows, not just to those named here.
        const EcParamBlock setup = d.m_setup, data = d.m_data;
        // Sixteen values reach past the six stored ones, which also catches a write beyond the
        // document's point count.
        const std::vector<float> x(d.AcqX(), d.AcqX() + 16);
        const int technique = g_nCurrentTechnique;
        ui->boxes.clear();
        if (c.answer) ui->QueueAnswer(c.answer);
        RetrieveMultiChannel(d);
        EXPECT_EQ(ui->Texts(), c.texts);
        EXPECT_EQ(std::memcmp(&setup, &d.m_setup, sizeof setup), 0);
        EXPECT_EQ(std::memcmp(&data, &d.m_data, sizeof data), 0);
        EXPECT_EQ(std::vector<float>(d.AcqX(), d.AcqX() + 16), x);
        EXPECT_EQ(g_nCurrentTechnique, technique);
        EXPECT_EQ(d.m_strDataName, "Mine");
        // Channel 3 is in the log but not in the held document, so a value here would mean that
        // points got through before the gate or the answer.
        EXPECT_TRUE(d.m_channels[2].y.empty());
    }
}

TEST_F(MultiChannelRetrieve, TheQuestionComesOnlyForMoreThanThreeUnsavedPoints) {
    for (int held : {3, 4}) {
        SCOPED_TRACE(held);
        CEcDoc& d = Holding();
        // Only the data set's count is changed; the setup still says 6. With 3 held no question
        // comes, which shows that the data set's count decides.
        d.DataSetParams(DataSetWriter::TestBed).PointCount = held;
        Write(TwoChannelLog());
        ui->boxes.clear();
        if (held > 3) ui->QueueAnswer(IDOK);
        RetrieveMultiChannel(d);
        EXPECT_EQ(ui->boxes.size(), held > 3 ? 1u : 0u);
        EXPECT_EQ(d.m_setup.PointCount, 10);
    }
}

TEST_F(MultiChannelRetrieve, ARunOrSimulationLeavesTheLogUnread) {
    Write(TwoChannelLog());
    CEcDoc& d = Holding();
    d.m_bRunning = 1;
    RetrieveMultiChannel(d);
    // Cleared before simulation mode is entered, so that each condition has to stop the retrieve
    // by itself.
    d.m_bRunning = 0;
    Modes().Enter(Mode::Simulation);
    RetrieveMultiChannel(d);
    Modes().Leave(Mode::Simulation);
    EXPECT_EQ(d.m_setup.TechniqueId, 4);
    EXPECT_EQ(d.m_strDataName, "Mine");
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(MultiChannelRetrieve, TheFirstStepCountOfTheStepTechniquesIsHalfTheRun) {
    ASSERT_TRUE(DataFileGate(5));
    CEcDoc& d = Holding();
    d.m_bDataSaved = 1;
    LogWriter log(5, {1}, 0);
    // Seven records give 7 / 2 = 3 in whole numbers. The count comes from the points read, since
    // this log never sets header word 64.
    for (int i = 0; i < 7; ++i) log.Record({float(i), float(i)});
    Write(log);
    RetrieveMultiChannel(d);
    EXPECT_EQ(d.m_setup.PointCount, 7);
    EXPECT_EQ(Disp::PointsPerStep(d.m_setup), 3);
}

// The header's fields land in the setup set by group and ordinal.
TEST(MultiChannelHeader, FieldsLandWhereTheLayoutPutsThem) {
    LogWriter log(27, {1, 8}, 1);
    log.SetInt(8, 1);       // polarographic flag
    log.SetInt(15, 0);      // mode word 43, overwritten by the channel flags' copy
    log.SetInt(31, 1);      // mode word 43 again
    log.SetInt(55, 3);      // channel 8's sensitivity index (header word 12)
    log.SetInt(64, 12);     // first-step point count
    log.SetReal(93, 1e-7f); // channel 8's sensitivity
    log.SetReal(156, 2.5f); // 2nd pulse width
    log.SetReal(174, 0.1f); // segment scan rate 5
    // The twelve lengths directly follow the header for this technique; without them ParseHeader
    // returns false.
    log.Ints({100, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    mclog::Header h;
    ASSERT_TRUE(mclog::ParseHeader(log.bytes.data(), log.bytes.size(), h));
    EcParamBlock s{};
    mclog::ApplyHeader(h, s);
    EXPECT_EQ(s.Polarographic, 1);
    EXPECT_EQ(s.Electrode2Scan, 1);
    EXPECT_EQ(s.Electrode1On, 1);
    EXPECT_EQ(s.SensitivityIndex, 0);
    // Channel 8's sensitivity index goes to Gain8, although channel 3's goes to SensitivityIndex3.
    EXPECT_EQ(s.Gain8, 3);
    EXPECT_EQ(Disp::PointsPerStep(s), 12);
    EXPECT_EQ(s.ChannelSequence, 1);
    EXPECT_EQ(s.Sensitivity8, 1e-7f);
    EXPECT_EQ(s.PulseWidth2, 2.5f);
    EXPECT_EQ(s.SweepRate6, 0.1f);
    EXPECT_EQ(s.IntTable1, 100);
    // Boundaries are running sums: 100, then 100 + 50 = 150, and the ten zero lengths repeat 150
    // up to entry 12.
    EXPECT_EQ(s.IntTable2, 150);
    EXPECT_EQ(s.IntTable3, 150);
    EXPECT_EQ(s.IntTable12, 150);
    EXPECT_EQ(Disp::DisplayForm(s), 14);
}

}  // namespace
