// Counts a data file stores, through File/Convert to Text: a count no array can hold is
// refused with the reader's message, and one larger than the data present lists only what
// is there.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "platform/BinaryFile.h"
#include "testing/DocTestFixture.h"

namespace fs = std::filesystem;

namespace {

class StoredCountsTest : public DocFixture {
protected:
    static void Fill(CEcDoc& doc, int n) {
        doc.NextRunParams(SetupWriter::TestBed).PointCount = n;
        Disp::FirstShownPoint(doc.NextRunParams(SetupWriter::TestBed)) = 0;
        Disp::ShownEnd(doc.NextRunParams(SetupWriter::TestBed)) = n;
        for (int i = 0; i < n; ++i) {
            doc.NewStoredValues().x[size_t(i)] = 0.5f - 0.01f * float(i);
            // A peak and a trough in every 100 points: every segment has a result to head.
            const float u = float(i % 100 - 30) / 8, v = float(i % 100 - 70) / 8;
            doc.NewStoredValues().y[size_t(i)] = 1e-6f * (std::exp(-u * u) - std::exp(-v * v));
        }
    }
    // A CV of `n` points over a window of 200 points a segment, saved as `name`.
    std::string SavedCv(const std::string& name, float segments, int n = 400) {
        CEcDoc& d = NewDoc();
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
        d.SetDefaultParameters();
        d.NextRunParams(SetupWriter::TestBed).HighE = 1.0f;
        d.NextRunParams(SetupWriter::TestBed).LowE = -1.0f;
        d.NextRunParams(SetupWriter::TestBed).InitE = 0.0f;
        d.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.01f;
        Fill(d, n);
        Disp::Segments(d.NextRunParams(SetupWriter::TestBed)) = segments;
        d.CopySetupToData();  // the data's parameters, as a run leaves them
        const std::string path = Home() + "/" + name;
        d.m_nSaveMode = 1;
        d.m_strSavePath = path;
        EXPECT_EQ(SaveDataAs(d), 1);
        return path;
    }
    std::string Text(const std::string& path) {
        std::vector<uint8_t> b;
        ReadWholeFile(path, b, 64 << 20);
        return std::string(b.begin(), b.end());
    }
    // The results' segment headings ("Segment 1:"), not the parameter line "Segment = n".
    static int SegmentHeadings(const std::string& text) {
        int n = 0;
        for (int k = 1; k <= 9; ++k) n += Count(text, "\r\nSegment " + std::to_string(k) + ":");
        return n;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(StoredCountsTest, SegmentCountsBeyondTheArraysAreRefusedAndOthersListWhatIsThere) {
    g_bTextResults = 1;
    g_bTextCvSelectedSegments = 0;
    const std::string refused = SavedCv("billion.bin", 1e9f);
    const std::string many = SavedCv("many.bin", 16e6f);
    const std::string two = SavedCv("two.bin", 2, 300);

    CEcDoc& d = NewDoc();
    ui->boxes.clear();
    ui->QueueFileOpen(FileAnswer{true, {refused, many, two}, 1});
    // A walk over the stored counts would go on and on; the minute only guards a hang.
    const auto start = std::chrono::steady_clock::now();
    OnFileConverttotext(d);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

    // The refusal names the file and the field at fault.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                               "Not a proper data file.\n" + refused +
                               "\n\nIts Segments is 1e+09, which no arrays can hold (at most "
                               "16777216 points): the file is damaged."});
    EXPECT_FALSE(fs::exists(Home() + "/billion.txt"));
    for (const auto& e : fs::directory_iterator(Home()))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();

    // 400 points hold segments 1 (100 points from Init E), 2 (200) and 3 (the last 100): a
    // stored count of sixteen million lists those three, as a count of 2 lists the two of
    // its 300 points.
    const std::string text = Text(Home() + "/many.txt");
    EXPECT_LT(text.size(), 64u * 1024u);
    EXPECT_EQ(SegmentHeadings(text), 3);
    EXPECT_NE(text.find("Segment 3:"), std::string::npos);
    EXPECT_EQ(SegmentHeadings(Text(Home() + "/two.txt")), 2);
}

}  // namespace
