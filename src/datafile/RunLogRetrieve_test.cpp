// File/Retrieve: the run log parse and the document commit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "testing/DocTestFixture.h"
#include "app/EcApp.h"
#include "platform/Ui.h"
#include "datafile/RunLogRetrieve.h"
#include "platform/BinaryFile.h"
#include "platform/BytesRead.h"
#include "platform/HostileFiles.h"
#include "run/RunLog.h"

namespace {
std::vector<uint8_t> Log(int id, const std::vector<float>& values, int version = 105,
                         std::function<void(RunLogHeader&)> edit = {}) {
    RunLogHeader h;
    h.SetInt(1, version);
    h.SetInt(2, 2024);
    h.SetInt(8, id);
    h.SetReal(80, 1e-6f);  // Sensitivity
    h.SetInt(38, 5);
    if (edit) edit(h);
    std::vector<uint8_t> b(RunLogHeader::kBytes + values.size() * 4);
    std::memcpy(b.data(), h.raw, RunLogHeader::kBytes);
    if (!values.empty()) std::memcpy(b.data() + RunLogHeader::kBytes, values.data(), values.size() * 4);
    return b;
}
RetrieveStatus Parse(const std::vector<uint8_t>& b, long capacity, RetrievedRun& out) {
    RunLogContents log;
    if (!RunLogFromBytes(b.data(), b.size(), &log)) return RetrieveStatus::NoPoints;
    return ParseRunLog(log, EcParamBlock{}, capacity, DataFileGate, out);
}
std::vector<float> Records(int n, int width) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < width; ++k) v.push_back(float(i) + 0.1f * float(k));
    return v;
}
}  // namespace

TEST(RunLogParse, StatusesAndWidths) {
    RetrievedRun r;
    EXPECT_EQ(Parse(Log(0, Records(5, 2), 104), 100, r), RetrieveStatus::NotThisVersion);
    EXPECT_EQ(Parse(Log(2, Records(5, 2)), 100, r), RetrieveStatus::Gated);
    EXPECT_EQ(Parse(Log(0, {}), 100, r), RetrieveStatus::NoPoints);
    // A partial last record is dropped.
    std::vector<float> v = Records(10, 2);
    v.push_back(99.0f);
    ASSERT_EQ(Parse(Log(0, v), 100, r), RetrieveStatus::Ok);
    EXPECT_EQ(r.n, 10);
    EXPECT_EQ(r.set.PointCount, 10);
    EXPECT_EQ(Disp::ShownEnd(r.set), 10);
    // CV with the auxiliary input: three values, the third packed at [n, 2n).
    ASSERT_EQ(Parse(Log(0, Records(6, 3), 105, [](RunLogHeader& h) { h.SetInt(21, 1); }), 100, r),
              RetrieveStatus::Ok);
    EXPECT_EQ(r.n, 6);
    EXPECT_EQ(Disp::SecondChannel(r.set), 1);
    EXPECT_FLOAT_EQ(r.y[6 + 2], 2.2f);
    EXPECT_FLOAT_EQ(r.x[6 + 2], r.x[2]);
    // Plain records beyond the capacity are cut there and said.
    ASSERT_EQ(Parse(Log(0, Records(30, 2)), 20, r), RetrieveStatus::Ok);
    EXPECT_EQ(r.n, 20);
    EXPECT_TRUE(r.overCapacity);
}

TEST(RunLogParse, AveragedTechniquesHalve) {
    RetrievedRun r;
    // OCPT, capacity 8, 9 records: the halving keeps X of records 1, 3, 5, 7 and the means.
    ASSERT_EQ(Parse(Log(26, Records(9, 2)), 8, r), RetrieveStatus::Ok);
    EXPECT_EQ(r.n, 4);
    EXPECT_FLOAT_EQ(r.x[0], 1.0f);
    EXPECT_FLOAT_EQ(r.x[3], 7.0f);
    EXPECT_FLOAT_EQ(r.y[0], 0.6f);  // (0.1 + 1.1) / 2
    // Three times the capacity: halved twice, everything fits.
    ASSERT_EQ(Parse(Log(26, Records(24, 2)), 8, r), RetrieveStatus::Ok);
    EXPECT_LE(r.n, 8);
    EXPECT_GE(r.n, 4);
    // BE: the charge of a group is its last record's.
    ASSERT_EQ(Parse(Log(12, Records(9, 3)), 16, r), RetrieveStatus::Ok);
    EXPECT_EQ(r.n, 4);
    EXPECT_FLOAT_EQ(r.y[4 + 0], 1.2f);  // record 1's third value
}

TEST(RunLogParse, ParametersFromTheHeader) {
    RetrievedRun r;
    auto edit = [](RunLogHeader& h) {
        h.SetReal(68, 0.25f);   // InitE
        h.SetReal(100, 0.7f);   // positive-feedback resistance -> PositiveFeedbackR
        h.SetReal(140, -0.3f);  // first segment's initial E
        h.SetInt(47, 7);        // RunCountWord
        h.SetReal(77, 3.0f);    // SweepSegments
        h.SetInt(38, 14);       // a charge scale of chronocoulometry
        h.SetReal(80, 1e-8f);
    };
    ASSERT_EQ(Parse(Log(5, Records(20, 2), 105, edit), 100, r), RetrieveStatus::Ok);
    EXPECT_FLOAT_EQ(r.set.InitE, 0.25f);
    EXPECT_FLOAT_EQ(Disp::PositiveFeedbackR(r.set), 0.7f);
    EXPECT_FLOAT_EQ(r.set.SweepInitE1, -0.3f);
    EXPECT_EQ(Disp::PointsPerStep(r.set), 7);
    EXPECT_EQ(r.set.SensitivityIndex, 14);
    EXPECT_EQ(r.set.DateTime1, 2024);
    EXPECT_EQ(r.shortName.empty(), false);
    // A logged count outside 1..n: n over the truncated segment count.
    ASSERT_EQ(Parse(Log(4, Records(20, 2), 105, [&](RunLogHeader& h) {
                        edit(h);
                        h.SetInt(47, 50);
                    }),
                    100, r),
              RetrieveStatus::Ok);
    EXPECT_EQ(Disp::PointsPerStep(r.set), 20 / 3);
    // A CV of three segments shows all three, as after its run.
    ASSERT_EQ(Parse(Log(0, Records(20, 2), 105, edit), 100, r), RetrieveStatus::Ok);
    EXPECT_EQ(Disp::LastShownSegment(r.set), 3);
}

// Retrieve is offered once runs are kept for it (Setup > System), as its rule says.
class RetrieveTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        g_bSaveRetrieve = 1;
    }
};

TEST_F(RetrieveTest, CommandOnTheDocument) {
    CEcDoc& d = NewDoc();
    ui->boxes.clear();
    OnFileRetrieve(d);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No experimental data retrieved."});
    // No run yet is news, not a failure.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Retrieve");
    const std::string path = RunLogPath();
    auto write = [&](const std::vector<uint8_t>& b) { WriteFileAtomically(path, b.data(), b.size()); };
    // Five unsaved points and Cancel: nothing changes.
    d.DataSetParams(DataSetWriter::TestBed).PointCount = 5;
    d.m_bDataSaved = 0;
    write(Log(0, Records(8, 2)));
    ui->boxes.clear();
    ui->QueueAnswer(IDCANCEL);
    const EcParamBlock before = d.m_setup;
    OnFileRetrieve(d);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Present data will be overridden!"});
    EXPECT_EQ(std::memcmp(&before, &d.m_setup, sizeof before), 0);
    // A gated id: error 30, unchanged.
    write(Log(2, Records(8, 2)));
    ui->boxes.clear();
    OnFileRetrieve(d);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Invalid technique for this model."});
    // Accepted.
    d.m_bDataSaved = 1;
    write(Log(0, Records(8, 2)));
    ui->boxes.clear();
    OnFileRetrieve(d);
    EXPECT_EQ(d.m_setup.PointCount, 8);
    EXPECT_EQ(d.AcqX()[3], 3.0f);
    EXPECT_EQ(d.m_bDataSaved, 0);
    EXPECT_EQ(d.m_strDataName, "Retrieved Data Unsaved");
    // A header alone: error 29, the data stay.
    write(Log(0, {}));
    ui->boxes.clear();
    OnFileRetrieve(d);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No experimental data retrieved."});
    EXPECT_EQ(d.m_setup.PointCount, 8);
}

// A link, a pipe, a device or a folder where the run log belongs: File/Retrieve answers at
// once, names the run log and what stands there (as a run does), and the document keeps its
// data. A link to a good run log is refused too: the run never writes through one.
TEST_F(RetrieveTest, SpecialFilesInPlaceOfTheRunLogAnswerAtOnce) {
    CEcDoc& d = NewDoc();
    d.m_bDataSaved = 1;
    const std::string path = RunLogPath();
    const std::vector<uint8_t> good = Log(0, Records(8, 2));
    WriteFileAtomically(path, good.data(), good.size());
    OnFileRetrieve(d);
    ASSERT_EQ(d.m_setup.PointCount, 8);
    const std::string elsewhere = path + ".elsewhere";
    WriteFileAtomically(elsewhere, Log(0, Records(5, 2)).data(), Log(0, Records(5, 2)).size());
    const std::string linked = "The run log " + path +
                               " cannot be read (a link stands at its name). No experimental data "
                               "retrieved.";
    HostileFiles files("log");
    std::vector<std::pair<std::string, std::string>> planted = {{"link to a run log", elsewhere}};
    for (const HostileFile& f : files.Files()) planted.push_back({f.what, f.path});
    for (const auto& [what, target] : planted) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(path);
        std::filesystem::create_symlink(target, path);
        ui->boxes.clear();
        const bool byItself = files.AnswersByItself([&] { OnFileRetrieve(d); });
        EXPECT_TRUE(byItself);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{linked});
        EXPECT_EQ(d.m_setup.PointCount, 8);
    }
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
    ui->boxes.clear();
    OnFileRetrieve(d);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"The run log " + path +
                                                    " cannot be read (a folder stands at its "
                                                    "name). No experimental data retrieved."});
    EXPECT_EQ(d.m_setup.PointCount, 8);
    std::filesystem::remove_all(path);
}

// An unattended start logs what it would have shown: a link at the run log as the warning it
// is, and no run to retrieve under the command's name, not as an error.
TEST_F(RetrieveTest, TheMacroLogSaysWhatRetrieveFound) {
    CEcDoc& d = NewDoc();
    const std::string path = RunLogPath(), macroLog = CEcApp::GetMacroLogPath();
    std::filesystem::remove(macroLog);
    SetMessageSink(CEcApp::LogMacroMessage);
    OnFileRetrieve(d);
    std::filesystem::create_symlink(path + ".elsewhere", path);
    OnFileRetrieve(d);
    SetMessageSink({});
    std::filesystem::remove(path);
    std::ifstream in(macroLog);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ', 11) + 1));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Retrieve: No experimental data retrieved.",
                         "Warning: The run log " + path +
                             " cannot be read (a link stands at its name). No experimental data "
                             "retrieved."}));
}

// A run log of a gigabyte (what a crash or a planted file can leave): the header is looked
// at first and only what the document can hold is read, so File/Retrieve and the start-up
// retrieve answer at once.
TEST_F(RetrieveTest, AGigabyteRunLogIsReadOnlyAsFarAsTheDocumentHolds) {
    CEcDoc& d = NewDoc();
    d.m_bDataSaved = 1;
    const std::string path = RunLogPath();
    const long capacity = d.m_nCapacity;
    struct Case {
        const char* what;
        std::vector<uint8_t> head;
        int points;  // after the retrieve
        std::vector<std::string> texts;
    } cases[] = {
        {"a CV log", Log(0, Records(8, 2)), int(capacity), {DataFileTexts::kTooManyPoints}},
        {"zeros", std::vector<uint8_t>(RunLogHeader::kBytes, 0), int(capacity), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WriteFileAtomically(path, c.head.data(), c.head.size()), 1);
        std::filesystem::resize_file(path, 1ull << 30);
        ui->boxes.clear();
        const long long before = BytesReadBy();
        OnFileRetrieve(d);
        EXPECT_LT(BytesReadBy() - before, kFarLessThanAGigabyte);
        EXPECT_EQ(ui->Texts(), c.texts);
        EXPECT_EQ(d.m_setup.PointCount, c.points);
        EXPECT_EQ(d.AcqX()[3], 3.0f);  // the first records, the rest of the gigabyte unread
    }
    std::filesystem::remove_all(path);
}
