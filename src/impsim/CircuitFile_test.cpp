/*
 * Checks the circuit file code by writing real files to a temporary folder and reading them back.
 * Round trips compare the bytes with stored goldens and the tables with the circuit that was
 * written. Other tests build or damage the bytes by hand at fixed offsets, so they depend on the
 * record layout: 180 bytes for a wire, 276 for an element and 216 for an old element. Message
 * boxes land in the scripted UI, where the tests read their text. The last test sends the same
 * extreme circuit through both ReadImpFile and TakeStoredCircuit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "impsim/ImpSimTesting.h"
#include "platform/BinaryFile.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

using namespace impsim;

namespace {

// Each test gets a fresh circuit and a folder named after the process id, so parallel processes do
// not share files. Members are destroyed in reverse order, so the circuit goes before the UI it
// reports to.
struct File : testing::Test {
    ScriptedUi ui;
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("impsim-" + std::to_string(::getpid()))).string();
    std::unique_ptr<CImpCircuit> c = std::make_unique<CImpCircuit>();
    File() { std::filesystem::create_directories(dir); }
    ~File() override { std::filesystem::remove_all(dir); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::vector<uint8_t> Bytes(const std::string& path) {
        std::vector<uint8_t> b;
        ReadWholeFile(path, b);
        return b;
    }
};

// Compares the whole arrays, unused slots included, so a reader that left stray data above the
// counts would fail even if the live records matched.
bool SameTables(const CImpCircuit& a, const CImpCircuit& b) {
    return a.m_nElementCount == b.m_nElementCount && a.m_nWireCount == b.m_nWireCount &&
           std::memcmp(a.m_elements, b.m_elements, sizeof a.m_elements) == 0 &&
           std::memcmp(a.m_wires, b.m_wires, sizeof a.m_wires) == 0;
}

// Copies in the byte order of the host. The caller must leave four bytes after the offset, as
// nothing here checks the size.
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
void PutF(std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(b.data() + at, &v, 4); }

}  // namespace

TEST_F(File, EmptyCircuitAndTheModelsRoundTrip) {
    c->m_strFileName = Path("empty.imp");
    ASSERT_EQ(c->WriteImpFile(), 1);
    const std::vector<uint8_t> b = Bytes(c->m_strFileName);
    // 11 bytes of tag, 4 of wire count, 4 of element word and two terminal records: 11 + 4 + 4 + 2
    // * 276 = 571.
    ASSERT_EQ(b.size(), 571u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 11), "QEL_imp_sim");
    int32_t word;
    // With no wires the element word directly follows the wire count, at 11 + 4 = 15. It reads
    // 1002 for format 1 and two elements.
    std::memcpy(&word, &b[15], 4);
    EXPECT_EQ(word, 1002);

    for (int model = 1; model <= 10; ++model) {
        SCOPED_TRACE(model);
        auto m = std::make_unique<CImpCircuit>();
        m->LoadModel(model);
        m->m_strFileName = Path("model.imp");
        ASSERT_EQ(m->WriteImpFile(), 1);
        // The stored golden holds the same bytes, so the layout never drifts.
        const std::string golden = impsim_test::TestData("models/model" + std::to_string(model) + ".imp");
        EXPECT_EQ(Bytes(m->m_strFileName), Bytes(golden));
        auto r = std::make_unique<CImpCircuit>();
        r->m_strFileName = golden;
        ASSERT_EQ(r->ReadImpFile(), 1);
        EXPECT_TRUE(SameTables(*m, *r));
        // The reader derives these values rather than taking them from the tables: m_fixedValues
        // mirrors the parameters, and a fixed parameter has both bounds equal to it.
        for (int i = 3; i <= r->m_nElementCount; ++i)
            for (int j = 0; j < r->m_elements[i].paramCount; ++j) {
                EXPECT_EQ(r->m_fixedValues[i][j], r->m_elements[i].param[j]);
                if (r->m_elements[i].fixed[j]) {
                    EXPECT_EQ(r->m_elements[i].lower[j], r->m_elements[i].param[j]);
                    EXPECT_EQ(r->m_elements[i].upper[j], r->m_elements[i].param[j]);
                }
            }
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(File, OldFormatElementsAreConverted) {
    // Two wires, then a Q marked fixed by "T" at byte 10 and an R, in 216-byte records.
    std::vector<uint8_t> b(11 + 4 + 2 * 180 + 4 + 4 * 216, 0);
    std::memcpy(b.data(), "QEL_imp_sim", 11);
    Put32(b, 11, 2);
    // A wire record starts with its two ends. Wire 1 runs from the right end of element 1 to the
    // left end of element 3, written -3; wire 2, 180 bytes on, from the right end of 4 to the left
    // end of 2.
    Put32(b, 15, 1);
    Put32(b, 19, -3);
    Put32(b, 15 + 180, 4);
    Put32(b, 19 + 180, -2);
    const size_t e0 = 15 + 2 * 180;
    Put32(b, e0, 4);  // format 0, four elements
    // Records are numbered from 1 and follow the 4-byte element word, so record 3 starts at 375 +
    // 4 + 2 * 216 = 811.
    auto rec = [&](int i) { return e0 + 4 + size_t(i - 1) * 216; };
    Put32(b, rec(1) + 12, 90);
    // The right link count sits at 132 and its list at 136. Slot 0 of the list is unused, so the
    // first link is at 140. The left side has the same shape at 48, 52 and 56.
    Put32(b, rec(1) + 132, 1);
    Put32(b, rec(1) + 140, -3);
    Put32(b, rec(2) + 12, 89);
    Put32(b, rec(2) + 48, 1);
    Put32(b, rec(2) + 56, 4);
    b[rec(3)] = 'Q';
    b[rec(3) + 10] = 'T';
    Put32(b, rec(3) + 12, 5);
    const float y0 = 2e-4f, n = 0.7f, r = 33;
    std::memcpy(&b[rec(3) + 24], &y0, 4);
    std::memcpy(&b[rec(3) + 28], &n, 4);
    b[rec(4)] = 'R';
    Put32(b, rec(4) + 12, 1);
    std::memcpy(&b[rec(4) + 24], &r, 4);
    c->m_strFileName = Path("old.imp");
    ASSERT_EQ(WriteFileAtomically(c->m_strFileName, b.data(), b.size()), 1);
    ASSERT_EQ(c->ReadImpFile(), 1);
    ASSERT_EQ(c->m_nElementCount, 4);
    const ImpElement& q = c->m_elements[3];
    EXPECT_STREQ(q.name, "Q");
    EXPECT_EQ(q.paramCount, 2);
    EXPECT_EQ(q.freeCount, 0);
    // The single old mark spreads to all five flags, although Q has two parameters.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(q.fixed[j], 1);
    EXPECT_EQ(q.param[0], y0);
    EXPECT_EQ(q.lower[0], y0);  // a fixed value's bounds close on it
    const ImpElement& res = c->m_elements[4];
    EXPECT_EQ(res.freeCount, 1);
    EXPECT_EQ(res.fixed[0], 0);
    // Slots past the one parameter of R count as fixed, so they add nothing to freeCount.
    for (int j = 1; j < 5; ++j) EXPECT_EQ(res.fixed[j], 1);
    EXPECT_EQ(res.param[0], 33);
}

// Each case makes one edit to a good file, then expects one error box and an unchanged circuit.
// Both circuits load model 5 while the file holds model 1, so a partial read would show up in the
// tables.
TEST_F(File, DamagedFilesAreRefusedAndChangeNothing) {
    auto model = std::make_unique<CImpCircuit>();
    model->LoadModel(1);
    model->m_strFileName = Path("good.imp");
    ASSERT_EQ(model->WriteImpFile(), 1);
    const std::vector<uint8_t> good = Bytes(model->m_strFileName);
    // The good file has six wires, so element records start at 15 + 6 * 180 + 4 = 1099. The link
    // count of element 3 is then at 1099 + 2 * 276 + 108 = 1759.
    const size_t W = 6, e0 = 15 + W * 180 + 4;  // element records start here
    auto element = [&](int i, size_t field) { return e0 + size_t(i - 1) * 276 + field; };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
    };
    // Word 2005 splits into format 2, which does not exist, and 1020 and 1001 into counts of 20
    // and 1. Connector -7 names an element past the last of six. 0x7FC00000 is a NaN and
    // 0x7F800000 is infinity. The last three are finite numbers that decode well and are refused
    // for their meaning.
    const Case cases[] = {
        {"first byte", [](auto& b) { b[0] = 'X'; }},
        {"word 2005", [&](auto& b) { Put32(b, 15 + W * 180, 2005); }},
        {"41 wires", [](auto& b) { Put32(b, 11, 41); }},
        {"20 elements", [&](auto& b) { Put32(b, 15 + W * 180, 1020); }},
        {"1 element", [&](auto& b) { Put32(b, 15 + W * 180, 1001); }},
        {"truncated", [](auto& b) { b = std::vector<uint8_t>(b.begin(), b.end() - 100); }},
        {"trailing bytes", [](auto& b) { b.push_back(0); }},
        {"link count 20", [&](auto& b) { Put32(b, element(3, 108), 20); }},
        {"connector -(E+1)", [&](auto& b) { Put32(b, element(3, 116), -7); }},
        {"wire end 7", [](auto& b) { Put32(b, 15 + 4, 7); }},
        {"route 20", [](auto& b) { Put32(b, 15 + 8, 20); }},
        {"kind 11", [&](auto& b) { Put32(b, element(4, 12), 11); }},
        {"NaN parameter", [&](auto& b) { Put32(b, element(4, 28), 0x7FC00000); }},
        {"infinite bound", [&](auto& b) { Put32(b, element(4, 60), 0x7F800000); }},
        {"R -1e30", [&](auto& b) { PutF(b, element(3, 28), -1e30f); }},
        {"W 1e30", [&](auto& b) { PutF(b, element(5, 28), 1e30f); }},
        {"negative C", [&](auto& b) { PutF(b, element(6, 28), -1e-6f); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> b = good;
        k.edit(b);
        const std::string path = Path("bad.imp");
        ASSERT_EQ(WriteFileAtomically(path, b.data(), b.size()), 1);
        auto before = std::make_unique<CImpCircuit>();
        before->LoadModel(5);
        c->LoadModel(5);
        c->m_strFileName = path;
        const size_t boxes = ui.boxes.size();
        EXPECT_EQ(c->ReadImpFile(), 0);
        // Exactly one more box: a refusal must not report twice.
        ASSERT_EQ(ui.boxes.size(), boxes + 1);
        EXPECT_EQ(ui.boxes.back().text, "It is not ImpSim file!");
        EXPECT_EQ(ui.boxes.back().caption, "ERROR");
        EXPECT_TRUE(SameTables(*c, *before));
    }
    c->m_strFileName = Path("missing.imp");
    EXPECT_EQ(c->ReadImpFile(), 0);
    EXPECT_EQ(ui.boxes.back().text, "This file is not exist!");

    // A file that cannot be written keeps the old one and says so.
    c->m_strFileName = Path("no-such-folder/x.imp");
    EXPECT_EQ(c->WriteImpFile(), 0);
    EXPECT_EQ(ui.boxes.back().text, "Can not open file for write.");
}

TEST_F(File, ChoosingAndNamingFiles) {
    ui.QueueFileOpen(FileAnswer{true, {"/data/cells/randles.imp"}, 1});
    EXPECT_EQ(c->ChooseImpFile(1), 1);
    EXPECT_EQ(c->m_strFileName, "/data/cells/randles.imp");
    ASSERT_EQ(ui.fileChoices.size(), 1u);
    EXPECT_EQ(ui.fileChoices[0].filters, "imp Files (*.imp)|*.imp||");
    EXPECT_EQ(ui.fileChoices[0].defaultExt, "imp");
    // An empty answer stands for a cancelled dialog, and the name chosen before must survive it.
    ui.QueueFileSave(FileAnswer{});
    EXPECT_EQ(c->ChooseImpFile(0), 0);
    EXPECT_EQ(c->m_strFileName, "/data/cells/randles.imp");

    std::string name;
    // The result 33 is the length of the full path, while the name stops at 20 characters.
    EXPECT_EQ(CImpCircuit::FileNameFromPath(name, "/d/a-rather-long-circuit-name.imp"), 33);
    EXPECT_EQ(name, "a-rather-long-circui");
    CImpCircuit::FileNameFromPath(name, "C:\\cells\\r.imp");
    EXPECT_EQ(name, "r.imp");
    // Without a separator the first character is dropped.
    CImpCircuit::FileNameFromPath(name, "xcell.imp");
    EXPECT_EQ(name, "cell.imp");
}

// Positions far off the page come onto it, both from a circuit file and from the circuit a
// data file carries, so the drawing's integer arithmetic cannot overflow; a negative resistance
// the dialog allows still loads, values no editor holds leave the circuit as it was.
TEST_F(File, ExtremePositionsComeOntoThePageAndUnmeantValuesAreRefused) {
    // The model keeps -5 as a resistance to show that a negative value alone is no reason to
    // refuse, while the positions go to the ends of the integer range.
    auto model = std::make_unique<CImpCircuit>();
    model->LoadModel(1);
    model->m_elements[3].param[0] = -5;
    model->m_elements[4].x = INT_MAX;
    model->m_elements[4].y = INT_MIN;
    model->m_elements[6].y = INT_MAX - 10;
    model->m_wires[2].pt[1] = {INT_MIN, INT_MAX};
    model->m_wires[3].pt[20] = {INT_MAX, INT_MAX};
    model->m_strFileName = Path("far.imp");
    ASSERT_EQ(model->WriteImpFile(), 1);
    // The stored form is bare records without tag or counts, packed from offset 0, so element i
    // starts at (i - 1) * kElementBytes.
    std::vector<uint8_t> elements(size_t(model->m_nElementCount) * kElementBytes),
        wires(size_t(model->m_nWireCount) * kWireBytes);
    for (int i = 1; i <= model->m_nElementCount; ++i)
        EncodeElement(model->m_elements[i], &elements[size_t(i - 1) * kElementBytes]);
    for (int i = 1; i <= model->m_nWireCount; ++i)
        EncodeWire(model->m_wires[i], &wires[size_t(i - 1) * kWireBytes]);

    for (bool fromDataFile : {false, true}) {
        SCOPED_TRACE(fromDataFile ? "data file" : "circuit file");
        // A new circuit for each route, so the second cannot pass on what the first one loaded.
        c = std::make_unique<CImpCircuit>();
        if (fromDataFile) {
            c->TakeStoredCircuit(elements.data(), model->m_nElementCount, wires.data(),
                                 model->m_nWireCount);
        } else {
            c->m_strFileName = model->m_strFileName;
            ASSERT_EQ(c->ReadImpFile(), 1);
        }
        ASSERT_EQ(c->m_nElementCount, 6);
        EXPECT_EQ(c->m_elements[3].param[0], -5);
        // Coordinates are clamped to 0..10000 one by one: INT_MAX becomes 10000 and INT_MIN
        // becomes 0.
        EXPECT_EQ(c->m_elements[4].x, 10000);
        EXPECT_EQ(c->m_elements[4].y, 0);
        EXPECT_EQ(c->m_elements[6].y, 10000);
        EXPECT_EQ(c->m_wires[2].pt[1].x, 0);
        EXPECT_EQ(c->m_wires[2].pt[1].y, 10000);
        EXPECT_EQ(c->m_wires[3].pt[20].x, 10000);
        RecordingDrawContext dc(800, 600);
        c->m_rcWindow = RECT{0, 0, 800, 600};
        c->m_nPendingMode = 0;
        c->Draw(dc);  // the sanitizers watch the arithmetic here
        EXPECT_TRUE(dc.HasText("R1"));
    }

    // -1e30 for a resistance: the circuit file is refused with its message, the stored circuit
    // is passed over; either way the circuit in the editor stays.
    float huge = -1e30f;
    // Element 3 starts at 2 * 276 = 552 and its first parameter lies 28 bytes in, so this
    // overwrites bytes 580 to 583.
    std::memcpy(&elements[2 * kElementBytes + 28], &huge, 4);
    c = std::make_unique<CImpCircuit>();
    c->LoadModel(2);
    auto before = std::make_unique<CImpCircuit>();
    before->LoadModel(2);
    c->TakeStoredCircuit(elements.data(), model->m_nElementCount, wires.data(), model->m_nWireCount);
    EXPECT_TRUE(SameTables(*c, *before));
    // TakeStoredCircuit clears the model when it accepts a circuit, so a model still at 2 shows
    // that it returned before changing anything.
    EXPECT_EQ(c->m_nModel, 2);
}
