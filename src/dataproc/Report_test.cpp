// Data File Report, Time Dependence and Combine over stored files of known peaks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <sstream>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"
#include "dataproc/testing/AnalysisFixtures.h"
#include "app/NoteMarks.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/FileStamp.h"
#include "dataproc/ReportDialogs.h"
#include "datafile/DataFileTable.h"
#include "export/ExportTable.h"
#include "platform/BinaryFile.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/TextFormat.h"

using namespace AppIds;
using namespace AnalysisText;
using namespace ReportText;

namespace {

// Path of a checked-in text in the source tree, not the build tree. ExpectGolden writes to this
// same path in its update mode, so an update changes the checked-in files directly.
std::string Golden(const std::string& name) {
    return std::string(QEL_SOURCE_DIR) + "/testdata/dataproc/analysis/" + name;
}

// An unreadable file gives an empty string, so a report that was not written looks like an empty
// one and shows up as a failed text comparison. The bytes are kept as stored: lines still end in
// CR LF and the text is Windows-1252, not UTF-8.
std::string ReadText(const std::string& path) {
    std::vector<uint8_t> b;
    if (!ReadWholeFile(path, b)) return "";
    return std::string(b.begin(), b.end());
}

// The numbers of one report line after its ":  ".
std::vector<double> LineValues(const std::string& report, const std::string& fileName) {
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        // The first line that contains the name is the one read, so callers must pass a name that
        // no earlier line of the report holds. A leading folder part, such as "/data.old/c.bin",
        // makes the match narrower.
        const size_t at = line.find(fileName);
        if (at == std::string::npos) continue;
        std::istringstream values(line.substr(line.find(":  ") + 3));
        std::vector<double> out;
        // Extraction stops at the first word that is not a number, so the result holds just the
        // values before a "no peak" or a run mark. A row "4.0000e-006     no peak" gives one
        // value, and the CR at its end counts as white space.
        double v;
        while (values >> v) out.push_back(v);
        return out;
    }
    // No line for the file gives an empty vector, which callers catch by asserting the size or by
    // at(0), which throws.
    return {};
}

// Three cyclic sweeps whose falling sweep holds a peak at -0.25 V and a smaller one at
// +0.25 V (found first, being earlier in the sweep), and whose rising sweep holds a
// negative peak at 0 V; heights grow with the file number; dates out of order.
constexpr double kLow[3] = {4e-6, 6e-6, 8e-6}, kHigh[3] = {1e-6, 1.5e-6, 2e-6}, kBack[3] = {-3e-6, -2e-6, -1e-6};
// File 1 is dated 10:00, file 2 09:00 and file 3 09:30. In time order they are 2, 3, 1, at 0, 1800
// and 3600 seconds after the earliest, which is what the time series tests expect.
constexpr int kHour[3] = {10, 9, 9}, kMinute[3] = {0, 0, 30};

// Fixture that stores three cyclic sweeps, one single sweep and one file of technique 3 in m_dir,
// then lets tests drive the dialogs through scripted callbacks. A callback runs while the command
// is being invoked, so answers and inner windows must be queued before the button that needs them
// is pressed. m_shown receives the text of the last report window.
class ReportTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // The settings outlive a dialog, since an accepted dialog leaves its fields in them for
        // the next one. Without this reset a test would start from whatever the test before it had
        // accepted.
        ReportSettings() = {};
        TimeDepSettings() = {};
        g_bCathodicPositive = 1;
        m_dir = Home() + "/stored-analysis-fixtures";
        std::filesystem::create_directories(m_dir);
        for (int k = 0; k < 3; ++k) {
            SweepFixture f;
            f.date[3] = kHour[k], f.date[4] = kMinute[k];
            // In file 1 the falling sweep has 4e-6 A at -0.25 V and 1e-6 A at +0.25 V. The ratio
            // between the two heights makes it plain which of them a window picked.
            f.down = {{-0.25, kLow[k], 0.03}, {0.25, kHigh[k], 0.03}};
            f.up = {{0.0, kBack[k], 0.03}};
            ASSERT_TRUE(WriteSweepFile(Path(k), f));
        }
        SweepFixture lsv;
        lsv.technique = 1;
        lsv.down = {{-0.25, 5e-6, 0.03}};
        ASSERT_TRUE(WriteSweepFile(m_dir + "/lsv.bin", lsv));
        // This file holds the same peak as the single sweep above, so its absence from a report
        // comes from its technique and not from a lack of a peak.
        SweepFixture tafel;
        tafel.technique = 3;
        tafel.down = {{-0.25, 5e-6, 0.03}};
        ASSERT_TRUE(WriteSweepFile(m_dir + "/tafel.bin", tafel));
    }
    std::string Path(int k) const { return m_dir + "/cv" + std::to_string(k + 1) + ".bin"; }
    std::vector<std::string> All() const {
        // The skipped file stands in the middle of the selection, so the files after it show that
        // skipping one does not end the loop or shift the rows.
        return {Path(0), Path(1), m_dir + "/tafel.bin", Path(2), m_dir + "/lsv.bin"};
    }
    // The report text the "Analytical Report" window showed, with the folder of the
    // fixtures named "DIR" so that it compares with a checked-in text.
    void QueueReportWindow() {
        // Must be called before Report is pressed, because the window opens inside that press. The
        // text is copied while the window is still open, and IDOK then lets the report command go
        // on.
        ui->QueueDialog(ExportTexts::kReportCaption, [this](HeadlessDialogHost& h) {
            m_shown = h.dialog().GetDlgItemText(ExportIds::IDC_LISTING);
            h.Press(IDOK);
        });
    }
    // The text with the home folder named "HOME". The column titles of a Data File Report
    // stand past the longest file name, which holds the home folder: they move with it.
    std::string Portable(std::string text) const {
        // Each round searches again from the start, which ends because the replacement "HOME" does
        // not itself hold the home path.
        for (size_t at; (at = text.find(Home())) != std::string::npos;) text.replace(at, Home().size(), "HOME");
        // How many characters each path loses by the replacement. With a home path of 30
        // characters this is 26, so a title line set for the longest path would stand 26 columns
        // too far right in the portable text.
        const long shift = long(Home().size()) - 4;
        // The title line is recognised by its 32 leading blanks. It is shortened only when it has
        // at least 32 + shift of them, so 32 always remain: with a shift of 26 it needs 58 blanks
        // and loses 26. A text without such a line passes unchanged.
        const size_t titles = text.find("\r\n" + std::string(32, ' '));
        if (titles != std::string::npos && shift > 0 &&
            text.compare(titles + 2, size_t(32 + shift), std::string(size_t(32 + shift), ' ')) == 0)
            text.erase(titles + 2, size_t(shift));
        return text;
    }
    void ExpectGolden(const std::string& written, const std::string& name) {
        const std::string made = Portable(written);
        // With QEL_UPDATE_FIXTURES set, even to an empty value, the expected file is rewritten
        // first and the comparison below then reads what was just written. Such a run shows
        // nothing about correctness; the changed files have to be read by a person.
        if (getenv("QEL_UPDATE_FIXTURES")) WriteFileAtomically(Golden(name), made.data(), made.size());
        EXPECT_EQ(made, ReadText(Golden(name))) << name;
    }
    bool HasBox(const std::string& text, const std::string& caption) const {
        for (const auto& b : ui->boxes)
            if (b.text == text && b.caption == caption) return true;
        return false;
    }
    std::string m_dir, m_shown;
};

// Only differences of two stamps are compared, so the starting point of the scale is left open.
// The cases cover the step from a leap and a common year into the next, and the end of February in
// both: 28 February to 1 March is 172800 s in 2024 but 86400 s in 2023.
TEST(FileStamp, CalendarSecondsAcrossYearEnds) {
    struct Case {
        int a[6], b[6];
        int64_t seconds;
    };
    // clang-format off
    const Case cases[] = {
        {{2024, 12, 31, 12, 0, 0}, {2025, 1, 1, 12, 0, 0}, 86400},
        {{2025, 12, 31, 12, 0, 0}, {2026, 1, 1, 12, 0, 0}, 86400},
        {{2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}, 2 * 86400},
        {{2023, 2, 28, 0, 0, 0}, {2023, 3, 1, 0, 0, 0}, 86400},
        {{2026, 3, 14, 9, 0, 0}, {2026, 3, 14, 10, 0, 1}, 3601},
        {{2026, 13, 5, 0, 0, 0}, {2026, 1, 5, 0, 0, 0}, 0},  // a month outside 1..12 is January
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(FileStamp(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]) -
                      FileStamp(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]),
                  c.seconds);
}

// Checks which part of a record is searched for peaks, by technique, shown segment and sample
// interval. The expected direction is 1 for the second sweep of a cycle and 0 in the other rows.
TEST(FileSearchRange, OneSweepOfACycleInsideTheRecord) {
    struct Case {
        int technique, segment;
        float interval;
        int start, end;
        float dir;
    };
    // clang-format off
    const Case cases[] = {
        // 1 V / 1 mV in single precision is 999.99994: the first sweep ends before its last point.
        {0, 1, 0.001f, 0, 999, 0},
        {0, 2, 0.001f, 1000, 2000, 1},  // the second sweep runs the other way
        {0, 0, 0.001f, 0, 999, 0},      // below 1 counts as the first
        {0, -5, 0.001f, 0, 999, 0},
        {0, 3, 0.001f, 2000, 2000, 0},  // past the record: clamped, nothing to search
        {0, 1, 0.0f, 0, 2000, 0},       // no sample interval: the whole record
        {1, 2, 0.001f, 0, 2000, 0},     // not a cycle: the whole record
    };
    // clang-format on
    for (const Case& c : cases) {
        SweepFixture f;
        // The record is built as a cycle in each case and its technique is changed afterwards. The
        // points therefore stay the same, and the last row tests the decision on TechniqueId
        // alone.
        f.technique = 0;
        CDataFile r = SweepRecord(f);
        r.m_data.TechniqueId = c.technique;
        Disp::FirstShownSegment(r.m_data) = c.segment;
        r.m_data.SampleInterval = c.interval;
        // 2000 is the limit that both ends are held to: a third segment starts at or beyond it and
        // comes back as 2000 to 2000, while a record that is not divided comes back as 0 to 2000.
        const SearchRange got = FileSearchRange(r.m_data, 2000);
        EXPECT_EQ(got.start, c.start) << c.technique << " " << c.segment;
        EXPECT_EQ(got.end, c.end) << c.technique << " " << c.segment;
        EXPECT_EQ(got.peakDir, c.dir) << c.technique << " " << c.segment;
    }
}

TEST_F(ReportTest, CurrentReportListsFirstPeakInEachWindowAsMagnitude) {
    // Species 1 spans both falling peaks: the first found (+0.25 V, the smaller) wins.
    // Species 2 is given From above To; species 3 overlaps species 1.
    ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
        h.SetText(kIdNumSpecies, "3");
        const char* names[3] = {"Both", "Upper", "Lower"};
        // The windows in volts are -0.4 to 0.4, 0.4 down to 0.1, and -0.4 to -0.1. Reading the
        // second one without ordering its bounds would leave it empty, so its values also show
        // that the bounds may come in either order.
        const char* from[3] = {"-0.4", "0.4", "-0.4"};
        const char* to[3] = {"0.4", "0.1", "-0.1"};
        for (int k = 0; k < 3; ++k) {
            h.SetText(kIdSpecies[k], names[k]);
            h.SetText(kIdEpFrom[k], from[k]);
            h.SetText(kIdEpTo[k], to[k]);
            h.SetText(kIdSlopes[k], "0");  // not checked for "Current"
        }
        h.SelectRadio(kIdConcRadio, 1);
        // A name without folder or extension: the report is expected as "current.txt" in the data
        // folder, which is set to m_dir before the command runs.
        h.SetText(kIdReportName, "current");
        h.SetText(kIdNote, "three sweeps");
        // The file chooser and the report window both open during the press of Report, so both
        // answers are queued first. The dialog has ended by the time Press returns.
        ui->QueueFileOpen(FileAnswer{true, All()});
        QueueReportWindow();
        h.Press(kIdReportButton);
        EXPECT_TRUE(h.Ended());
    });
    CEcDoc& d = NewDoc();
    g_strDataFolder = m_dir;
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
    EXPECT_TRUE(ui->boxes.empty());
    const std::string written = ReadText(m_dir + "/current.txt");
    EXPECT_EQ(EncodeWindows1252(m_shown), written);  // the window shows what the file holds
    for (int k = 0; k < 3; ++k) {
        const std::vector<double> v = LineValues(written, "cv" + std::to_string(k + 1) + ".bin");
        ASSERT_EQ(v.size(), 3u) << k;
        // For file 1 the three values should be near 1e-6, 1e-6 and 4e-6. The 2 % allowance covers
        // the difference between a measured height and the height the sweep was built with.
        EXPECT_NEAR(v[0], kHigh[k], 0.02 * kHigh[k]);
        EXPECT_NEAR(v[1], kHigh[k], 0.02 * kHigh[k]);
        EXPECT_NEAR(v[2], kLow[k], 0.02 * kLow[k]);
    }
    EXPECT_EQ(written.find("tafel.bin"), std::string::npos);
    // The single sweep's peak serves species 1 and 3; species 2 has none.
    EXPECT_NE(written.find("lsv.bin:  5.0000e-006     no peak         5.0000e-006"), std::string::npos);
    ExpectGolden(written, "report-current.txt");
    EXPECT_EQ(ReportSettings().speciesCount, 3);  // Report ends the dialog as OK
    EXPECT_EQ(ReportSettings().reportType, 1);
}

// File names of any length: every value stands in its species' column, as far past its
// title's start as the values of the shortest name.
TEST_F(ReportTest, ValuesStayInTheirColumnsWhateverTheFileNamesLength) {
    // The three files have paths of very different length, which would push the values out of line
    // if the column width were fixed or taken from the first file.
    const std::string longer =
        m_dir + "/a folder whose name runs well past the report's first column";
    std::filesystem::create_directories(longer);
    std::filesystem::copy_file(Path(1), longer + "/cv2.bin");
    // The copy goes directly under /tmp to get a path shorter than those in the fixture folder.
    // The process id in its name keeps test processes running at the same time from using each
    // other's file, and the test removes it after the report.
    std::filesystem::copy_file(Path(2), "/tmp/cv3-" + std::to_string(getpid()) + ".bin",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string shortest = "/tmp/cv3-" + std::to_string(getpid()) + ".bin";
    ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
        h.SetText(kIdNumSpecies, "2");
        h.SetText(kIdSpecies[0], "Lower"), h.SetText(kIdSpecies[1], "Upper");
        h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
        h.SetText(kIdEpFrom[1], "0.1"), h.SetText(kIdEpTo[1], "0.4");
        h.SelectRadio(kIdConcRadio, 1);
        h.SetText(kIdReportName, m_dir + "/columns.txt");
        // The shortest path comes first and the longest last, so the titles can be placed
        // correctly only once all the files are known.
        ui->QueueFileOpen(FileAnswer{true, {shortest, Path(0), longer + "/cv2.bin"}});
        QueueReportWindow();
        h.Press(kIdReportButton);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
    std::filesystem::remove(shortest);
    std::istringstream in(ReadText(m_dir + "/columns.txt"));
    std::vector<std::string> rows;
    size_t lower = 0, upper = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The title line gives the columns that the rows are measured against. Their positions are
        // taken from the report itself, since they depend on the length of the temporary folder's
        // path.
        if (line.find("Lower") != std::string::npos)
            lower = line.find("Lower"), upper = line.find("Upper");
        if (line.find(".bin") != std::string::npos && line.find(":  ") != std::string::npos)
            rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 3u) << ReadText(m_dir + "/columns.txt");
    // The first title must start no further left than the end of the longest path; subtracting 1
    // turns "at least" into the "greater than" of the assertion.
    ASSERT_GT(lower, (longer + "/cv2.bin").size() - 1);
    for (const std::string& row : rows) {
        // "Name:  " then the values: each three characters past its title's start.
        EXPECT_EQ(row.find("e-006"), lower + 3 + 6) << row;
        // A value such as "6.0000e-006" has six characters before its exponent, hence the 6. Each
        // value is padded to 16 characters, so the search for the second one starts 16 past the
        // first, and it must line up with its own title in the same way.
        EXPECT_EQ(row.find("e-006", lower + 3 + 16), upper + 3 + 6) << row;
    }
}

// Concentration is (height - intercept) / slope. File 1 gives 4e-6 / 2e-6 = 2 for Pb and (1e-6 -
// 5e-7) / 5e-7 = 1 for Cd; files 2 and 3 give 3 and 2, then 4 and 3. The report type is not chosen
// here, since the reset settings start on the concentration report.
TEST_F(ReportTest, ConcentrationReportThroughTheCalibrationLines) {
    ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
        h.SetText(kIdNumSpecies, "2");
        h.SetText(kIdSpecies[0], "Pb"), h.SetText(kIdSpecies[1], "Cd");
        h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
        h.SetText(kIdEpFrom[1], "0.1"), h.SetText(kIdEpTo[1], "0.4");
        h.SetText(kIdSlopes[0], "2e-06"), h.SetText(kIdIntercepts[0], "0");
        h.SetText(kIdSlopes[1], "5e-07"), h.SetText(kIdIntercepts[1], "5e-07");
        h.SetText(kIdConcUnit, "mM");
        h.SetText(kIdHeader, "Lead and cadmium");
        h.SetText(kIdReportName, m_dir + "/conc.txt");  // typed with its extension
        ui->QueueFileOpen(FileAnswer{true, {Path(0), Path(1), Path(2)}});
        QueueReportWindow();
        h.Press(kIdReportButton);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
    const std::string written = ReadText(m_dir + "/conc.txt");
    // A typed ".txt" must be kept as it is and not get a second extension.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/conc.txt.txt"));
    for (int k = 0; k < 3; ++k) {
        const std::vector<double> v = LineValues(written, "cv" + std::to_string(k + 1) + ".bin");
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0], kLow[k] / 2e-6, 0.02 * kLow[k] / 2e-6);
        // The intercept is half of the smallest height, so dropping it would raise each Cd result
        // by 1, far outside the allowance of 0.05.
        EXPECT_NEAR(v[1], (kHigh[k] - 5e-7) / 5e-7, 0.05);
    }
    EXPECT_NE(written.find("\r\n\r\nSlope 1 = 2.0000e-006\r\nIntercept 1 = 0.0000e+000\r\nSlope 2 = 5.0000e-007\r\n"
                           "Intercept 2 = 5.0000e-007\r\nConcentration Unit: mM\r\n"),
              std::string::npos);
    ExpectGolden(written, "report-conc.txt");
}

// A species whose window holds no peak has no result, in either report type: no figure
// taken from the calibration line at a height of 0. A file whose run marked its readings
// carries the marks after its values.
TEST_F(ReportTest, SpeciesWithoutAPeakAndMarkedRunsSayWhatTheyAre) {
    SweepFixture flat;  // a sweep with no peak at all
    ASSERT_TRUE(WriteSweepFile(m_dir + "/flat.bin", flat));
    struct Marked {
        const char* name;
        std::string note;
    };
    const std::string bad = Format(NoteMarks::kBadFormat, 2, "17, 230");
    // The marks are carried in the note of the stored file, here behind other text or behind each
    // other. The last note only resembles a mark: its bracket holds typed words, so it must leave
    // the row unmarked.
    const Marked marked[] = {
        {"bad.bin", "Pt disk " + bad},
        {"saturated.bin", std::string("Pt disk ") + NoteMarks::kOverflow},
        {"both.bin", std::string(NoteMarks::kOverflow) + " " + bad},
        {"typed.bin", "[Bad readings: typed by a user]"},
    };
    for (const Marked& m : marked) {
        SweepFixture f;
        f.down = {{-0.25, 4e-6, 0.03}};
        CDataFile r = SweepRecord(f);
        r.m_strNote = m.note;
        ASSERT_TRUE(WriteRecord(m_dir + "/" + m.name, r));
    }
    // Gives the rest of a row after ":  ", including the CR that getline leaves at the end. The
    // slash in front and the blank or colon behind make it match a whole file name, so a name that
    // merely ends in the same letters is not taken.
    auto row = [](const std::string& report, const std::string& name) {
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);)
            if (line.find("/" + name + " ") != std::string::npos ||
                line.find("/" + name + ":") != std::string::npos)
                return line.substr(line.find(":  ") + 3);
        return std::string("(no row)");
    };
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
            h.SetText(kIdNumSpecies, "2");
            h.SetText(kIdSpecies[0], "Pb"), h.SetText(kIdSpecies[1], "Cd");
            h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
            h.SetText(kIdEpFrom[1], "0.1"), h.SetText(kIdEpTo[1], "0.4");
            h.SetText(kIdSlopes[0], "2e-06"), h.SetText(kIdIntercepts[0], "1e-07");
            h.SetText(kIdSlopes[1], "5e-07"), h.SetText(kIdIntercepts[1], "0");
            h.SelectRadio(kIdConcRadio, type);
            // Each report type writes its own file. With one name for both, the second round would
            // meet the first round's report and be asked about it.
            h.SetText(kIdReportName, m_dir + "/nopeak" + std::to_string(type) + ".txt");
            std::vector<std::string> files = {m_dir + "/flat.bin", Path(0)};
            for (const Marked& m : marked) files.push_back(m_dir + "/" + m.name);
            ui->QueueFileOpen(FileAnswer{true, files});
            QueueReportWindow();
            h.Press(kIdReportButton);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
        const std::string written = ReadText(m_dir + "/nopeak" + std::to_string(type) + ".txt");
        const std::string noPeak = PadChars("no peak", 16);
        // Both columns hold "no peak" padded to 16 characters. Taking a missing peak as height 0
        // would have printed (0 - 1e-7) / 2e-6 = -0.05 for Pb in the concentration report.
        EXPECT_EQ(row(written, "flat.bin"), noPeak + noPeak + "\r") << written;
        // A measured file: both species have their figure, and no mark.
        const std::string cv1 = row(written, "cv1.bin");
        EXPECT_EQ(cv1.find("no peak"), std::string::npos) << cv1;
        EXPECT_EQ(LineValues(written, "cv1.bin").size(), 2u) << cv1;
        // One peak at -0.25 V: Pb measured, Cd without a result; then the run's marks.
        const double value = type == 0 ? (4e-6 - 1e-7) / 2e-6 : 4e-6;
        const std::string measured = row(written, "bad.bin");
        const std::vector<double> v = LineValues(written, "bad.bin");
        ASSERT_EQ(v.size(), 1u) << measured;
        EXPECT_NEAR(v[0], value, 0.02 * value);
        // Skipping 16 characters leaves out the Pb value, so the exact comparison covers the Cd
        // column, the mark and the line end. With both marks the overflow comes first, two blanks
        // apart from the other.
        EXPECT_EQ(measured.substr(16), noPeak + "Bad readings!\r");
        EXPECT_EQ(row(written, "saturated.bin").substr(16), noPeak + "Overflow!\r");
        EXPECT_EQ(row(written, "both.bin").substr(16), noPeak + "Overflow!  Bad readings!\r");
        EXPECT_EQ(row(written, "typed.bin").substr(16), noPeak + "\r");
    }
}

TEST_F(ReportTest, ReportChecksAndQuestionsStopBeforeAnyFile) {
    struct Case {
        const char* slope2;
        const char* to1;
        int type;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"0", "-0.4", 0, "Slope can not be zero or negative."},     // species 2 is checked first
        {"1", "-0.4", 0, "Ep From and Ep To can not be the same."},
    };
    // clang-format on
    for (const Case& c : cases) {
        ui->boxes.clear();
        ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
            h.SetText(kIdNumSpecies, "2");
            // In the first case both the slope and the window are wrong, and the slope must be the
            // one reported. The third slope of -1 lies beyond the species count of 2, so it must
            // not cause a message.
            h.SetText(kIdSlopes[0], "1"), h.SetText(kIdSlopes[1], c.slope2), h.SetText(kIdSlopes[2], "-1");
            h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], c.to1);
            h.SetText(kIdEpFrom[1], "0.1"), h.SetText(kIdEpTo[1], "0.4");
            h.SelectRadio(kIdConcRadio, c.type);
            h.Press(kIdReportButton);
            // A refused check leaves the dialog open for correction, and Cancel has to be pressed
            // to end it. No file answer is queued, since the checks come before the chooser.
            EXPECT_FALSE(h.Ended());
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, c.message);
        EXPECT_EQ(ui->boxes[0].caption, kReportError);
        // The mask 0xF0 picks the icon bits out of the message box type, so the buttons do not
        // matter to this comparison.
        EXPECT_EQ(ui->boxes[0].type & 0xF0, MB_ICONWARNING);
    }
    EXPECT_EQ(ReportSettings().speciesCount, 1);  // Cancel keeps the remembered settings

    // An existing report answered No ends; an empty name answered Yes writes "temp.txt" in
    // the data folder.
    CEcDoc& d = NewDoc();
    g_strDataFolder = m_dir;
    // The content "x" is the witness: if No were ignored, the report would replace it.
    WriteFileAtomically(m_dir + "/old.txt", "x", 1);
    ui->boxes.clear();
    ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 1);
        h.SetText(kIdEpFrom[0], "-0.4");
        h.SetText(kIdReportName, "old");
        // One dialog is taken through both questions. No leaves it open, then the name is emptied
        // and Yes continues with the report, so the boxes come in the order of the two answers.
        ui->QueueAnswer(IDNO);
        h.Press(kIdReportButton);
        EXPECT_FALSE(h.Ended());
        h.SetText(kIdReportName, "");
        ui->QueueAnswer(IDYES);
        ui->QueueFileOpen(FileAnswer{true, {Path(0)}});
        QueueReportWindow();
        h.Press(kIdReportButton);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].text, kReportExists);
    EXPECT_EQ(ui->boxes[1].text, kNoReportName);
    EXPECT_EQ(ui->boxes[1].caption, kWarning);
    EXPECT_EQ(ReadText(m_dir + "/old.txt"), "x");
    EXPECT_NE(ReadText(m_dir + "/temp.txt").find("cv1.bin"), std::string::npos);

    // A selection of no files: message 3.
    ui->boxes.clear();
    ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 1);
        h.SetText(kIdReportName, "none");
        // The chooser is accepted but returns no file, which is a different case from cancelling
        // it: here a message is expected before the dialog goes on.
        ui->QueueFileOpen(FileAnswer{true, {}});
        h.Press(kIdReportButton);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "No data file selected.");
}

// A bar in a name must not be taken for a separator in the list of files, and the dot in the
// folder "data.old" must not be taken for the start of an extension.
TEST_F(ReportTest, NamesWithDotsAndBarsAreTakenWhole) {
    const std::string folder = m_dir + "/data.old";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(Path(0), folder + "/a|b.bin");
    std::filesystem::copy_file(Path(1), folder + "/c.bin");
    ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 1);
        h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
        h.SetText(kIdReportName, "bars");
        ui->QueueFileOpen(FileAnswer{true, {folder + "/a|b.bin", folder + "/c.bin"}});
        QueueReportWindow();
        h.Press(kIdReportButton);
    });
    CEcDoc& d = NewDoc();
    g_strDataFolder = m_dir;
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
    // The data folder follows the chosen files, yet the report is read from m_dir: its path was
    // settled from the folder in force before the files were selected.
    EXPECT_EQ(g_strDataFolder, folder);
    const std::string written = ReadText(m_dir + "/bars.txt");
    EXPECT_NEAR(LineValues(written, "/data.old/a|b.bin").at(0), kLow[0], 0.02 * kLow[0]);
    EXPECT_NEAR(LineValues(written, "/data.old/c.bin").at(0), kLow[1], 0.02 * kLow[1]);
}

TEST_F(ReportTest, SettingsFilesRoundTripAndRefuseDamage) {
    // A fresh dialog writes 180 and 116 bytes.
    const std::string rep = m_dir + "/fresh.rep", td = m_dir + "/fresh.td";
    // Both dialogs are saved with untouched default fields, so the sizes below also depend on
    // those defaults. The save answer is queued before Save is pressed, and Cancel closes each
    // dialog without accepting it.
    ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
        ui->QueueFileSave(FileAnswer{true, {rep}});
        h.Press(kIdSave);
        h.Press(IDCANCEL);
    });
    ui->QueueDialog(kTimeDepCaption, [&](HeadlessDialogHost& h) {
        ui->QueueFileSave(FileAnswer{true, {td}});
        h.Press(kIdSave);
        h.Press(IDCANCEL);
    });
    CEcDoc& d = NewDoc();
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_DATAFILEREPORT));
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_TIMEDEPENDENCE));
    EXPECT_EQ(std::filesystem::file_size(rep), 180u);
    EXPECT_EQ(std::filesystem::file_size(td), 116u);
}

TEST_F(ReportTest, TimeSeriesInTimeOrderWithSignedHeights) {
    // The rising sweep's negative peak, followed through files dated 10:00, 09:00, 09:30.
    SweepFixture none;  // a file without a peak in the window adds no point
    none.firstShownSegment = 2;
    // Dated 08:00, earlier than the others. If this file wrongly added a point, it would become
    // time 0 and move the rest by an hour or more.
    none.date[3] = 8;
    ASSERT_TRUE(WriteSweepFile(m_dir + "/empty.bin", none));
    for (int k = 0; k < 3; ++k) {
        SweepFixture f;
        f.date[3] = kHour[k], f.date[4] = kMinute[k];
        f.up = {{0.0, kBack[k], 0.03}};
        // Showing the second segment first makes the search run over the rising sweep, where the
        // negative peak lies. The files written here replace the three that SetUp stored under the
        // same names.
        f.firstShownSegment = 2;
        ASSERT_TRUE(WriteSweepFile(Path(k), f));
    }
    ui->QueueDialog(kTimeDepCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 1);
        // The bounds are given from high to low and must still take in the peak at 0 V.
        h.SetText(kIdEpFrom[0], "0.1"), h.SetText(kIdEpTo[0], "-0.1");
        h.SetText(kIdReportName, m_dir + "/series");
        ui->QueueFileOpen(FileAnswer{true, {Path(0), m_dir + "/empty.bin", Path(1), Path(2)}});
        QueueReportWindow();
        h.Press(kIdReportButton);
    });
    CEcDoc& d = NewDoc();
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_TIMEDEPENDENCE));
    EXPECT_FALSE(d.m_bTimeDependenceShown);  // a report leaves the document alone
    const std::string written = ReadText(m_dir + "/series.txt");
    ASSERT_EQ(written.rfind("Time Dependence\r\n\r\nTime (s)        Current/A\r\n", 0), 0u) << written;
    std::istringstream in(written.substr(written.find("A\r\n") + 3));
    // Sorted: 09:00 (file 2), 09:30 (file 3), 10:00 (file 1).
    const int order[3] = {1, 2, 0};
    // Seconds after the earliest file: 09:00 is 0, 09:30 is 1800 and 10:00 is 3600. The values
    // beside them should be near -2e-6, -1e-6 and -3e-6 A, with their sign kept, unlike in the
    // Data File Report.
    const double times[3] = {0, 1800, 3600};
    for (int i = 0; i < 3; ++i) {
        double t = 0, v = 0;
        ASSERT_TRUE(in >> t >> v);
        EXPECT_EQ(t, times[i]);
        EXPECT_NEAR(v, kBack[order[i]], 0.02 * std::fabs(kBack[order[i]]));
    }
    ExpectGolden(written, "time-dependence-current.txt");

    // Plot in "Conc.": the same series through the line, as the document's X-Y plot.
    ui->QueueDialog(kTimeDepCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 0);
        // The negative slope is refused before any file is chosen, so the queued file answer is
        // still there for the second press. The window is not typed again, because the report
        // accepted above left it in the settings.
        h.SetText(kIdSlopes[0], "-1e-06"), h.SetText(kIdIntercepts[0], "0");
        ui->QueueFileOpen(FileAnswer{true, {Path(0), Path(1), Path(2)}});
        h.Press(kIdPlot);
        EXPECT_EQ(ui->boxes.back().text, "Slope can not be zero or negative.");
        EXPECT_EQ(ui->boxes.back().caption, kTimeDepError);
        h.SetText(kIdSlopes[0], "1e-06");
        h.Press(kIdPlot);
    });
    // Set beforehand so that the test can see the new plot clear it; a fit belonging to an earlier
    // plot must not remain with these points.
    d.m_bXYPlotFit = 1;
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_TIMEDEPENDENCE));
    EXPECT_TRUE(d.m_bXYPlot && d.m_bTimeDependenceShown);
    EXPECT_FALSE(d.m_bXYPlotFit);
    ASSERT_EQ(d.m_data.PointCount, 3);
    EXPECT_EQ(Disp::ShownEnd(d.m_data), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.m_pDataX[i], float(times[i]));
        // Through a slope of 1e-6 the heights become about -2, -1 and -3. Negative results stay as
        // they are.
        EXPECT_NEAR(d.m_pDataY[i], kBack[order[i]] / 1e-6, 0.02 * std::fabs(kBack[order[i]] / 1e-6));
    }
    EXPECT_EQ(d.m_strGraphCaption1, "Time");
    EXPECT_EQ(d.m_strGraphCaption2, "sec");
    EXPECT_EQ(d.m_strGraphCaption3, "Concentration");
    EXPECT_EQ(TimeDepSettings().slope, 1e-6f);  // remembered with the header and note
}

// The time series sorts its points by their files' dates: each point keeps the marks of its
// own file's run.
TEST_F(ReportTest, TimeSeriesPointsKeepTheirRunsMarksInTimeOrder) {
    // The files are given as 10:00, 09:00, 09:30 and sorted to 09:00, 09:30, 10:00. If the marks
    // were not moved together with times and values, the clean point would carry another run's
    // mark.
    struct File {
        int hour, minute;
        std::string note;
    } files[] = {
        {10, 0, Format(NoteMarks::kBadFormat, 1, "12")},
        {9, 0, "clean"},
        {9, 30, NoteMarks::kOverflow},
    };
    std::vector<std::string> paths;
    for (const File& f : files) {
        SweepFixture s;
        s.date[3] = f.hour, s.date[4] = f.minute;
        s.down = {{-0.25, 4e-6, 0.03}};
        CDataFile r = SweepRecord(s);
        r.m_strNote = f.note;
        paths.push_back(m_dir + "/t" + std::to_string(paths.size()) + ".bin");
        ASSERT_TRUE(WriteRecord(paths.back(), r));
    }
    ui->QueueDialog(kTimeDepCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 1);
        h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
        h.SetText(kIdReportName, m_dir + "/marked");
        ui->QueueFileOpen(FileAnswer{true, paths});
        QueueReportWindow();
        h.Press(kIdReportButton);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_TIMEDEPENDENCE));
    const std::string written = ReadText(m_dir + "/marked.txt");
    std::istringstream in(written.substr(written.find("A\r\n") + 3));
    // 09:00 clean, 09:30 saturated, 10:00 with a bad reading.
    const char* marks[3] = {"", "Overflow!", "Bad readings!"};
    for (int i = 0; i < 3; ++i) {
        std::string line;
        ASSERT_TRUE(std::getline(in, line)) << written;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Time and value take 16 characters each, so a mark starts at 32. The min keeps substr
        // from throwing on a line that is shorter than that, and gives an empty mark.
        EXPECT_EQ(line.substr(std::min<size_t>(line.size(), 32)), marks[i]) << line;
        EXPECT_EQ(line.substr(0, 16), PadChars(Format("%.4e", 1800.0 * i), 16)) << line;
    }
}

TEST_F(ReportTest, TimeSeriesStopsAtItsCapacity) {
    std::vector<std::string> files;
    SweepFixture f;
    f.technique = 1;
    f.down = {{-0.25, 5e-6, 0.03}};
    CDataFile record = SweepRecord(f);
    for (int i = 0; i < CTimeDep::kMaxPoints + 1; ++i) {
        // File i is dated i seconds after the first: i = 1023 gives minute 17 and second 3. Each
        // point's time in the series is therefore its own index.
        record.m_data.DateTime6 = i % 60, record.m_data.DateTime5 = i / 60;
        files.push_back(m_dir + "/many" + std::to_string(i) + ".bin");
        ASSERT_TRUE(WriteRecord(files.back(), record));
    }
    ui->QueueDialog(kTimeDepCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 1);
        h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
        ui->QueueFileOpen(FileAnswer{true, files});
        h.Press(kIdPlot);
    });
    CEcDoc& d = NewDoc();
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_TIMEDEPENDENCE));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Exceeds maximum allow points.");
    // There is one file more than the series can hold. The message is shown once, and the 1023
    // points already measured are still plotted, the last of them at 1022 s.
    EXPECT_EQ(d.m_data.PointCount, CTimeDep::kMaxPoints);
    EXPECT_EQ(d.m_pDataX[CTimeDep::kMaxPoints - 1], float(CTimeDep::kMaxPoints - 1));
    EXPECT_EQ(d.m_strGraphCaption3, "Peak Current");
    EXPECT_EQ(d.m_strGraphCaption4, "A");
}

// Adds numbered sweep files and a scripted run of Combine to the report fixture. Output goes to
// the base name plus ".bin", beside the inputs, so each test must choose its own base name.
class CombineTest : public ReportTest {
protected:
    // Two falling sweeps 0.5 -> -0.5 V at 0.1 V/s, 60 s apart, currents 1 and 2 uA flat.
    void WriteLsvPair(const std::string& base) {
        for (int k = 0; k < 2; ++k) {
            SweepFixture f;
            f.technique = 1;
            f.date[4] = k;
            f.down = {{0.0, 0.0, 1.0}};
            CDataFile r = SweepRecord(f);
            // The built sweep supplies the potentials and the header; its currents are then made
            // constant, so each point shows which file it came from and the mean of a file is
            // known exactly.
            for (float& y : r.m_rawY) y = float(k + 1) * 1e-6f;
            ASSERT_TRUE(WriteRecord(base + std::to_string(k + 1) + ".bin", r));
        }
    }
    // Runs Combine in a dialog of its own and then cancels. The optional callback runs just before
    // the press, which is the place to queue an answer to the question about replacing a file.
    void Combine(const std::string& base, int files, int onePoint, std::function<void()> before = {}) {
        ui->QueueDialog(kTimeDepCaption, [&](HeadlessDialogHost& h) {
            h.SetText(kIdBaseName, base);
            h.SetText(kIdCombineFiles, std::to_string(files));
            h.SetCheck(kIdOnePoint, onePoint);
            if (before) before();
            h.Press(kIdCombine);
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_TIMEDEPENDENCE));
    }
    static bool ReadBack(const std::string& path, CDataFile& out) {
        std::vector<uint8_t> b;
        if (!ReadWholeFile(path, b)) return false;
        DataReadOptions open;
        // The combined file has technique 11, which Combine itself refuses as an input with the
        // gated technique message. Reading without the gate lets the test inspect the output.
        open.gate = nullptr;
        return ReadDataFile(b.data(), b.size(), out, open) == DataFileStatus::Ok;
    }
};

TEST_F(CombineTest, SweepsBecomeOneTimeBasedFile) {
    const std::string base = m_dir + "/run";
    WriteLsvPair(base);
    // The probe wants four names among run0 .. run3: run0 is probed, never combined, and
    // run3 holds no point, so it adds none.
    std::filesystem::copy_file(base + "1.bin", base + "0.bin");
    SweepFixture f;
    f.technique = 1;
    CDataFile empty = SweepRecord(f);
    // The count and both arrays are emptied together, so the stored record agrees with itself and
    // is a valid file without points.
    empty.m_data.PointCount = 0, empty.m_rawX.clear(), empty.m_rawY.clear();
    ASSERT_TRUE(WriteRecord(base + "3.bin", empty));
    Combine(base + ".bin", 3, 0);  // the chooser's extension is cut off
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes[0].text;
    CDataFile out;
    ASSERT_TRUE(ReadBack(base + ".bin", out));
    EXPECT_EQ(out.m_data.TechniqueId, 11);
    EXPECT_FLOAT_EQ(out.m_data.SampleInterval, 0.01f);  // 0.001 V / 0.1 V/s
    EXPECT_EQ(out.m_bStoreX, 1);
    // Each sweep covers 1 V in steps of 1 mV, so it gives 1000 points and the pair 2000. The empty
    // third file adds none.
    ASSERT_EQ(out.m_data.PointCount, 2000);
    EXPECT_EQ(out.m_data.DateTime5, 0);  // dated as the first file
    // The first, second and last point of each sweep are checked. The second sweep starts at 60 s,
    // the difference of the file dates, and not where the first ended at 9.99 s.
    for (int i : {0, 1, 999}) {
        EXPECT_NEAR(out.m_rawX[size_t(i)], 0.01 * i, 1e-4);
        EXPECT_NEAR(out.m_rawX[size_t(1000 + i)], 60 + 0.01 * i, 1e-4);
        EXPECT_EQ(out.m_rawY[size_t(i)], 1e-6f);
        EXPECT_EQ(out.m_rawY[size_t(1000 + i)], 2e-6f);
    }
    EXPECT_NEAR(Disp::RunDuration(out.m_data), 60 + 9.99, 1e-3);
    EXPECT_EQ(TimeDepSettings().baseName, "");  // Cancel: nothing remembered

    // One point per file: (time, mean); an existing output is only replaced after the question.
    ui->boxes.clear();
    // Cancel must leave the 2000 points of the earlier output in place; OK replaces them with one
    // point per file, at 0 s and 60 s.
    Combine(base, 3, 1, [&] { ui->QueueAnswer(IDCANCEL); });
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "This file already exists.\n\nReplace existing file?");
    ASSERT_TRUE(ReadBack(base + ".bin", out));
    EXPECT_EQ(out.m_data.PointCount, 2000);
    Combine(base, 3, 1, [&] { ui->QueueAnswer(IDOK); });
    ASSERT_TRUE(ReadBack(base + ".bin", out));
    ASSERT_EQ(out.m_data.PointCount, 2);
    EXPECT_EQ(out.m_rawX[0], 0.0f);
    EXPECT_EQ(out.m_rawX[1], 60.0f);
    // The allowances are absolute, 1e-11 on 1e-6 and 2e-11 on 2e-6, which is one part in 100,000
    // for both.
    EXPECT_NEAR(out.m_rawY[0], 1e-6, 1e-11);  // a single-precision sum of 1,000 values
    EXPECT_NEAR(out.m_rawY[1], 2e-6, 2e-11);
}

TEST_F(CombineTest, RefusalsWriteNothing) {
    const std::string dotted = m_dir + "/data.old";
    std::filesystem::create_directories(dotted);
    struct Case {
        const char* name;
        int technique;      // of the second file; -1: no second file, 0 points in the first
        const char* message;
        const char* caption;
    };
    // clang-format off
    const Case cases[] = {
        {"ca", 4, "Not a time based data file.", kTimeDepError},
        {"it", 11, DataFileTexts::kGatedTechnique, DataFileTexts::kCaptionError},
        {"empty", -1, "No proper data files are found.", kTimeDepError},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string base = dotted + "/" + c.name;
        SweepFixture f;
        f.technique = 1;
        // Files 0 to 4 satisfy the search for enough names when four are asked for. File 0 is not
        // combined, so the file numbered 2 is the second one read, and the fault is met after one
        // file was already accepted.
        for (int i = 0; i < 5; ++i) {
            CDataFile r = SweepRecord(f);
            if (c.technique < 0) r.m_data.PointCount = 0, r.m_rawX.clear(), r.m_rawY.clear();
            else if (i == 2) r.m_data.TechniqueId = c.technique;
            ASSERT_TRUE(WriteRecord(base + std::to_string(i) + ".bin", r));
        }
        ui->boxes.clear();
        Combine(base, 4, 0);
        ASSERT_EQ(ui->boxes.size(), 1u) << c.name;
        EXPECT_EQ(ui->boxes[0].text, c.message);
        EXPECT_EQ(ui->boxes[0].caption, c.caption);
        // The output must not exist even where the first input was good, so nothing may be written
        // before all inputs have been accepted.
        EXPECT_FALSE(std::filesystem::exists(base + ".bin")) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/data.bin"));  // the folder's dot is not the cut

    // Too few numbered files, an empty base, an output that cannot be written.
    ui->boxes.clear();
    Combine(m_dir + "/missing", 10, 0);
    Combine("", 10, 0);
    SweepFixture f;
    f.technique = 1;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteSweepFile(m_dir + "/w" + std::to_string(i) + ".bin", f));
    // The folder makes the write itself fail, after the inputs were found and read. Just one
    // message comes from this run: the folder does not raise the question about replacing an
    // existing file.
    std::filesystem::create_directories(m_dir + "/w.bin");  // a folder where the file goes
    Combine(m_dir + "/w", 3, 0);
    ASSERT_EQ(ui->boxes.size(), 3u);
    EXPECT_EQ(ui->boxes[0].text, "No proper data files are found.");
    EXPECT_EQ(ui->boxes[1].text, kNoBaseName);
    EXPECT_EQ(ui->boxes[1].caption, kErrorBang);
    EXPECT_EQ(ui->boxes[2].text, kCannotWrite);
    EXPECT_EQ(ui->boxes[2].caption, kError);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir + "/w.bin"));
}

// The series holds 65,536 points. After 32 files it has 64,000, and the next would make 66,000, so
// that file is left out whole and the output is still written after the message.
TEST_F(CombineTest, FullSeriesKeepsWhatWasCollected) {
    const std::string base = m_dir + "/long";
    SweepFixture f;
    f.down = {{0.0, 1e-6, 0.1}};
    CDataFile r = SweepRecord(f);  // 2,000 points a file: the 33rd does not fit
    // 35 files are stored because a request for 34 looks for one name more, number 0 included. The
    // first two combined files lie one hour apart.
    for (int i = 0; i <= 34; ++i) {
        r.m_data.DateTime4 = i;
        ASSERT_TRUE(WriteRecord(base + std::to_string(i) + ".bin", r));
    }
    Combine(base, 34, 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Exceeds maximum allow points.");
    CDataFile out;
    ASSERT_TRUE(ReadBack(base + ".bin", out));
    EXPECT_EQ(out.m_data.PointCount, 32 * 2000);
    EXPECT_NEAR(out.m_rawX[2000], 3600, 1e-3);  // the second file, an hour later
    // The second point of the second file is one sample interval of 0.01 s after its start. The
    // allowance is wider because single precision is coarser at 3600 than near 0.
    EXPECT_NEAR(out.m_rawX[2001], 3600.01, 2e-3);
}

}  // namespace
