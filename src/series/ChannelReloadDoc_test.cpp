// The per-channel reload into a document: only the logs there, the gate before any change.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/Globals.h"
#include "platform/Locations.h"
#include "testing/AppDocFixture.h"
#include "series/ChannelLogReload.h"

namespace {

// Builds a log image in memory: a zeroed 344-byte header, then a pair of 4-byte floats, x and y,
// for each record. Three records give 344 + 3 * 8 = 368 bytes. Header fields not set here stay
// zero.
std::vector<uint8_t> ChannelLog(int technique, float firstX, int records) {
    std::vector<uint8_t> b(344, 0);
    const auto put = [&](size_t at, const void* p) { std::memcpy(b.data() + at, p, 4); };
    const int32_t year = 2026, rom = 321;
    put(8, &year);
    put(32, &rom);
    put(84, &technique);
    const float initE = 0.25f, interval = 0.5f;
    put(140, &initE);             // row 0
    // Parameter row r sits at byte 140 + 4 * r, so row 14 starts at 196.
    put(140 + 14 * 4, &interval);  // row 14
    for (int r = 0; r < records; ++r) {
        // With firstX 100, record 5 holds x = 105 and y = 10, the pair that the first test looks
        // up.
        const float xy[2] = {firstX + float(r), 2.0f * float(r)};
        const size_t at = b.size();
        b.resize(at + sizeof xy);
        std::memcpy(b.data() + at, xy, sizeof xy);
    }
    return b;
}

// The number in the name counts from 1, so file 2 fills m_channels[1]. The stream is a temporary
// that closes at the end of the statement, so the reload finds the bytes already written out.
void Write(int channel, const std::vector<uint8_t>& bytes) {
    std::ofstream(Locations::ProgramStem() + "_" + std::to_string(channel) + ".tmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ChannelReload : public AppDocFixture {};

TEST_F(ChannelReload, OnlyTheLogsThereAreReadAndChannelOneIsShown) {
    CEcDoc& doc = NewDoc();
    doc.m_channels[0].TechniqueId = 4;
    // Seeds the fourth channel with values that must survive the refusal of file 4.
    doc.m_channels[3].x = {7, 7, 7};
    doc.m_channels[3].PointCount = 3;
    doc.m_channels[3].TechniqueId = 1;
    Write(2, ChannelLog(0, 100, 6));
    Write(5, ChannelLog(1, 200, 4));
    auto refused = ChannelLog(43, 300, 4);
    Write(4, refused);
    // Starts away from 1, so the check after the call shows that the reload itself moved the shown
    // channel.
    g_nChannel = 3;
    ReloadChannelFiles(doc);
    EXPECT_EQ(g_nChannel, 1);
    EXPECT_EQ(doc.m_channels[0].TechniqueId, 4);  // no "_1.tmp": kept
    const CEcDoc::ChannelEntry& two = doc.m_channels[1];
    EXPECT_EQ(two.PointCount, 6);
    EXPECT_EQ(two.x[5], 105.0f);
    EXPECT_EQ(two.y[5], 10.0f);
    EXPECT_EQ(two.DateTime[0], 2026);
    EXPECT_EQ(two.InitE, 0.25f);
    EXPECT_EQ(two.SampleInterval, 0.5f);
    EXPECT_EQ(doc.m_strChannelText[0][1], "Retrieved Data Unsaved");
    EXPECT_FALSE(doc.m_strChannelText[1][1].empty());
    EXPECT_EQ(doc.m_channels[4].PointCount, 4);
    EXPECT_EQ(doc.m_channels[4].x[0], 200.0f);
    EXPECT_EQ(doc.m_nRomVersion, 321);
    EXPECT_EQ(doc.m_setup.SourceExperiment, 1);
    // The refused channel keeps everything it had, and says so once.
    EXPECT_EQ(doc.m_channels[3].TechniqueId, 1);
    EXPECT_EQ(doc.m_channels[3].PointCount, 3);
    EXPECT_EQ(doc.m_channels[3].x, (std::vector<float>{7, 7, 7}));
    int refusals = 0;
    for (const auto& b : ui->boxes) refusals += b.text == "Invalid technique for this model.";
    EXPECT_EQ(refusals, 1);
}

TEST_F(ChannelReload, ADamagedLogChangesNothing) {
    CEcDoc& doc = NewDoc();
    doc.m_channels[1].TechniqueId = 2;
    auto bad = ChannelLog(0, 1, 3);
    // Overwrites the first four header bytes, which ChannelLog leaves zero. The reload then has to
    // drop the whole log, and unlike a refused technique it does so without a message box.
    const int32_t L = 199;
    std::memcpy(bad.data(), &L, 4);
    Write(2, bad);
    ReloadChannelFiles(doc);
    EXPECT_EQ(doc.m_channels[1].TechniqueId, 2);
    EXPECT_EQ(doc.m_channels[1].PointCount, 0);
    EXPECT_TRUE(ui->boxes.empty());
}

// Every parameter row lands in the field of its role: row r carries r + 0.5.
TEST_F(ChannelReload, EachParameterRowFillsItsField) {
    CEcDoc& doc = NewDoc();
    auto log = ChannelLog(0, 1, 2);
    // Rows 0 to 37 end at byte 140 + 38 * 4 = 292, still inside the header. Halves are exact in a
    // float, so plain equality is enough below.
    for (int r = 0; r < 38; ++r) {
        const float v = float(r) + 0.5f;
        std::memcpy(log.data() + 140 + 4 * r, &v, 4);
    }
    Write(1, log);
    ReloadChannelFiles(doc);
    using E = CEcDoc::ChannelEntry;
    const E& e = doc.m_channels[0];
    const struct {
        int row;
        float E::*field;
    } kScalars[] = {  // clang-format off
        {0, &E::InitE},            {1, &E::FinalE},           {14, &E::SampleInterval},
        {15, &E::HoldSampleInterval}, {16, &E::PulseSampleInterval}, {17, &E::Current},
        {18, &E::AnodicCurrent},   {19, &E::HighE},           {20, &E::LowE},
        {21, &E::ScanRate},        {22, &E::HighEHoldTime},   {23, &E::LowEHoldTime},
        {36, &E::InitPN},          {37, &E::SweepSegments}};  // clang-format on
    for (const auto& s : kScalars) EXPECT_EQ(e.*s.field, float(s.row) + 0.5f) << "row " << s.row;
    // Four blocks of six rows start at 2, 8, 24 and 30. With the 14 single rows above they cover
    // all 38, so a block read from the wrong place shows up as a wrong number.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e.StepE[i], float(2 + i) + 0.5f);
        EXPECT_EQ(e.SweepInitE[i], float(8 + i) + 0.5f);
        EXPECT_EQ(e.StepTime[i], float(24 + i) + 0.5f);
        EXPECT_EQ(e.SweepFinalE[i], float(30 + i) + 0.5f);
    }
}

}  // namespace
