// Text files of the program's own export read back.
#include "datafile/TextImport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/BinaryFile.h"
#include "platform/TextFormat.h"

namespace {
std::string Fixture(const std::string& name) {
    std::string here = QEL_SOURCE_DIR "/src/datafile/TextImport_test.cpp";
    std::vector<uint8_t> b;
    ReadWholeFile(here.substr(0, here.rfind("/src/")) + "/testdata/import/" + name, b);
    return std::string(b.begin(), b.end());
}
}  // namespace

TEST(TextImport, Fixtures) {
    struct Case {
        const char* file;
        int setup;
        DataFileStatus status;
        int id, points;
        float x1, y1;
    };
    const Case cases[] = {
        {"cv-listing.txt", 4, DataFileStatus::Ok, 0, 3, 0.101f, 2e-6f},
        {"lsv-stripping.txt", 0, DataFileStatus::Ok, 1, 2, -0.999f, 2e-6f},
        {"cc.txt", 0, DataFileStatus::Ok, 5, 3, 0.002f, 2e-9f},
        {"imp-5col.txt", 0, DataFileStatus::Ok, 14, 2, 1e4f, 110.0f},
        {"imp-3col.txt", 0, DataFileStatus::Ok, 14, 3, 1e4f, 110.0f},
        {"imp-3col.txt", 28, DataFileStatus::Ok, 28, 3, 1e4f, 110.0f},
        {"digisim.txt", 4, DataFileStatus::Ok, 0, 3, 0.002f, 2e-6f},
        {"cv.csv", 0, DataFileStatus::Ok, 0, 2, 0.2f, 2e-6f},
        {"cv-tab.txt", 0, DataFileStatus::Ok, 0, 3, 0.2f, 2e-6f},
        {"linefeed.txt", 0, DataFileStatus::Ok, 0, 2, 0.2f, 2e-6f},
        {"npv.txt", 0, DataFileStatus::Gated, 0, 0, 0, 0},
        {"garbage.txt", 0, DataFileStatus::NotProper, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TextImportOptions o;
        o.setupTechnique = c.setup;
        o.capacity = 1000;
        CDataFile r;
        ASSERT_EQ(ParseTextFile(Fixture(c.file), o, r), c.status);
        if (c.status != DataFileStatus::Ok) continue;
        EXPECT_EQ(r.m_data.TechniqueId, c.id);
        EXPECT_EQ(r.m_data.PointCount, c.points);
        EXPECT_FLOAT_EQ(r.m_rawX[1], c.x1);
        EXPECT_FLOAT_EQ(r.m_rawY[1], c.y1);
    }
}

TEST(TextImport, ParametersDatesAndSensitivities) {
    TextImportOptions o;
    o.capacity = 1000;
    CDataFile r;
    ASSERT_EQ(ParseTextFile(Fixture("cv-listing.txt"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.DateTime1, 2010);
    EXPECT_EQ(r.m_data.DateTime2, 12);
    EXPECT_EQ(r.m_data.DateTime3, 1);
    EXPECT_EQ(r.m_data.DateTime4, 8);
    EXPECT_EQ(r.m_data.DateTime6, 5);
    EXPECT_FLOAT_EQ(r.m_data.HighE, 0.5f);
    EXPECT_FLOAT_EQ(r.m_data.InitPN, 1.0f);
    EXPECT_FLOAT_EQ(r.m_data.ScanRate, 0.05f);
    EXPECT_FLOAT_EQ(r.m_data.Sensitivity, 1e-5f);  // 5e-6 onto its decade
    EXPECT_EQ(r.m_data.SensitivityIndex, 4);
    ASSERT_EQ(ParseTextFile(Fixture("lsv-stripping.txt"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.StrippingMode, 1);
    ASSERT_EQ(ParseTextFile(Fixture("cc.txt"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.SensitivityIndex, 14);  // the charge scale survives
    EXPECT_FLOAT_EQ(r.m_data.Sensitivity, 1e-8f);
    ASSERT_EQ(ParseTextFile(Fixture("imp-5col.txt"), o, r), DataFileStatus::Ok);
    EXPECT_FLOAT_EQ(r.m_rawY[2 + 1], -50.0f);  // Z'' at [N, 2N)
    ASSERT_EQ(ParseTextFile(Fixture("digisim.txt"), o, r), DataFileStatus::Ok);
    EXPECT_FLOAT_EQ(r.m_data.HighE, 0.8f);
    EXPECT_FLOAT_EQ(r.m_data.LowE, -0.2f);
    EXPECT_FLOAT_EQ(r.m_data.InitPN, 1.0f);
    EXPECT_FLOAT_EQ(r.m_data.SweepSegments, 2.0f);
    EXPECT_FLOAT_EQ(r.m_data.SampleInterval, 0.002f);
    // "Auto Sens" keeps the value 0; a month outside 1..12 is no date line.
    ASSERT_EQ(ParseTextFile("Auto Sens\nPotential/V, Current/A\n0.1, 1e-6\n", o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.AutoSensitivity, 1);
    EXPECT_EQ(r.m_data.Sensitivity, 0.0f);
    EXPECT_EQ(ParseTextFile("Foo. 1, 2010   08:04:05\nCyclic Voltammetry\n", o, r),
              DataFileStatus::NotProper);
    // Bare columns: 2 with setup 26 keeps 26; 4 columns are refused; more than fits refused.
    o.setupTechnique = 26;
    ASSERT_EQ(ParseTextFile("1 2\n3 4\n", o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.TechniqueId, 26);
    EXPECT_EQ(ParseTextFile("1 2 3 4\n", o, r), DataFileStatus::NotProper);
    o.capacity = 2;
    EXPECT_EQ(ParseTextFile("1 2\n3 4\n5 6\n", o, r), DataFileStatus::TooLarge);
}

// A file that gives no sweep: it is read off the potentials, and every row is shown.
TEST(TextImport, SweepOfBareColumnsComesFromThePotentials) {
    TextImportOptions o;
    o.capacity = 1000;
    CDataFile r;
    const std::string up_down = "0.1,1\n0.2,2\n0.3,3\n0.2,4\n0.1,5\n0.0,6\n";
    ASSERT_EQ(ParseTextFile(up_down, o, r), DataFileStatus::Ok);
    const EcParamBlock& p = r.m_data;
    EXPECT_EQ(p.TechniqueId, 0);
    EXPECT_EQ(p.ShowAllPoints, 1);
    EXPECT_FLOAT_EQ(p.InitE, 0.1f);
    EXPECT_FLOAT_EQ(p.HighE, 0.3f);
    EXPECT_FLOAT_EQ(p.LowE, 0.0f);
    EXPECT_FLOAT_EQ(p.InitPN, 1.0f);
    EXPECT_FLOAT_EQ(p.SweepSegments, 2.0f);
    EXPECT_NEAR(p.SampleInterval, 0.1f, 1e-6);
    EXPECT_EQ(p.PointCount, 6);
    // A listing names its sweep: that plan stays.
    ASSERT_EQ(ParseTextFile(Fixture("cv-listing.txt"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.ShowAllPoints, 0);
    EXPECT_FLOAT_EQ(r.m_data.HighE, 0.5f);
}

namespace {
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}
}  // namespace

// A header value no dialog gives refuses the whole file: nothing of it reaches a data set.
TEST(TextImport, HeaderValuesOutsideTheDialogsRefuseTheFile) {
    const std::string listing = Fixture("cv-listing.txt");
    const std::string digisim = Fixture("digisim.txt");
    struct Case {
        const std::string* text;
        const char* line;  // as the fixture has it
        const char* prefix;
        std::vector<const char*> values;
    };
    const std::vector<const char*> potential = {"nan", "inf", "-inf", "1e30", "-1e30", "10.5", "-11"};
    const Case cases[] = {
        {&listing, "Init E (V) = 0.1", "Init E (V) = ", potential},
        {&listing, "High E (V) = 0.5", "High E (V) = ", potential},
        {&listing, "Scan Rate (V/s) = 0.05", "Scan Rate (V/s) = ", {"nan", "inf", "1e30", "-0.05", "0", "x"}},
        {&listing, "Segment = 2", "Segment = ", {"nan", "inf", "1e30", "-2", "0", "1000001"}},
        {&listing, "Sample Interval (V) = 0.001", "Sample Interval (V) = ", {"nan", "inf", "-0.001", "0", "1"}},
        {&listing, "Quiet Time (sec) = 2", "Quiet Time (sec) = ", {"nan", "-inf", "-1", "1e30"}},
        {&listing, "Sensitivity (A/V) = 5e-6", "Sensitivity (A/V) = ", {"nan", "inf", "-5e-6", "0", "5", "1e-20"}},
        {&digisim, "Estart (V): 0.000", "Estart (V): ", potential},
        {&digisim, "Eswitch (V): 0.800", "Eswitch (V): ", potential},
        {&digisim, "Eend (V): -0.200", "Eend (V): ", potential},
        {&digisim, "v (V/s): 1.000e-001", "v (V/s): ", {"nan", "inf", "-0.1", "0", "1e30"}},
        {&digisim, "cycles: 1", "cycles: ", {"nan", "inf", "-1", "1e30", "2147483648", "1.5", "500001"}},
    };
    TextImportOptions o;
    o.capacity = 1000;
    for (const Case& c : cases) {
        CDataFile r;
        ASSERT_EQ(ParseTextFile(*c.text, o, r), DataFileStatus::Ok);  // the fixture itself
        for (const char* v : c.values) {
            CDataFile rec;
            rec.m_data.ScanRate = 123;
            EXPECT_EQ(ParseTextFile(Replaced(*c.text, c.line, std::string(c.prefix) + v), o, rec),
                      DataFileStatus::NotProper)
                << c.line << " -> " << v;
            EXPECT_EQ(rec.m_data.ScanRate, 123.0f);
        }
    }
    // The ends of the ranges are taken, and so is the DigiSim file of the most cycles.
    CDataFile r;
    ASSERT_EQ(ParseTextFile(Replaced(listing, "Segment = 2", "Segment = 1000000"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.SweepSegments, 1000000.0f);
    ASSERT_EQ(ParseTextFile(Replaced(listing, "Init E (V) = 0.1", "Init E (V) = -10"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.InitE, -10.0f);
    ASSERT_EQ(ParseTextFile(Replaced(digisim, "cycles: 1", "cycles: 500000"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.SweepSegments, 1000000.0f);
    // Data values a float cannot hold are no data: the file is refused, naming the line.
    std::string why;
    EXPECT_EQ(ParseTextFile("Potential/V, Current/A\n0.1, 1e39\n0.2, 1e-6\n", o, r, &why),
              DataFileStatus::NotProper);
    EXPECT_EQ(why, "Line 2: 1e39 is beyond the range of a data value.");
    EXPECT_EQ(ParseTextFile("0.1 1e-6\n1e300 2e-6\n", o, r), DataFileStatus::NotProper);
}

// A refused text says on which line and why; rows are never dropped without a word, while
// the separator lines and section captions of a listing are still passed over.
TEST(TextImport, RefusalNamesTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"Potential/V, Current/A\n0.1, 1e-6\n0.2, abc\n0.3, 3e-6\n",
         "Line 3: \"abc\" is not a number."},
        {"Potential/V, Current/A\n0.1, 1e-6\n0.2, 2.0e-6A\n",
         "Line 3: \"2.0e-6A\" is not a number."},
        {"Potential/V, Current/A, i2/A\n0.1, 1e-6\n",
         "Line 2: 2 values where the column captions name 3."},
        {"Potential/V, Current/A\n\n0.1\n", "The last row is incomplete."},
        {"E/V,i/A\n0.1,1e-6\n0.2,2e-6\n",
         "Line 1: the column captions \"E/V,i/A\" are not those of a listing this program writes "
         "(for example \"Potential/V, Current/A\")."},
        {"Init E (V) = 40\nPotential/V, Current/A\n0.1, 1e-6\n",
         "Line 1: \"Init E (V) = 40\": the value is missing or out of range."},
        {"1 2\n3 4 5\n", "Line 2: 3 values where the first row has 2."},
        {"1 2 3 4\n",
         "Line 1: 4 values in a row; bare columns of numbers are read as two or three columns."},
        {"Dec. 1, 2010   08:04:05\nNo Such Technique\n",
         "Line 2: \"No Such Technique\" is no technique name."},
        {"header\n0.1 x\n", "No line names the columns (for example \"Potential/V, Current/A\")."},
        // Bare columns but for one value no float holds: that value is named, not the captions.
        {"0.1 1e-6\n0.2 1e308\n0.3 3e-6\n", "Line 2: 1e308 is beyond the range of a data value."},
        {"0.1, 1e-6\n0.2, -inf\n", "Line 2: -inf is beyond the range of a data value."},
        {"0.1\t1e-6\nnan\t2e-6\n", "Line 2: \"nan\" is not a number."},
        {"Potential/V, Current/A\n0.1, 1e-6\n0.2, NaN\n", "Line 3: \"NaN\" is not a number."},
        {"a\x01b\n", "Line 1 holds a control character: this is no text file."},
        // A row of more values than captions: which of them the captions name is not known.
        {"Potential/V, Current/A\n0.1, 1e-6\n0.2, 2e-6, 7\n",
         "Line 3: 3 values where the column captions name 2."},
        // Decimal commas between commas split every value in two: refused, never read as 0.
        {"Potential/V, Current/A\n0,5, -9,999998e-06\n",
         "Line 2: 4 values where the column captions name 2."},
        {"Time/sec, Current/A\n0,1, 2,5e-6\n",
         "Line 2: 4 values where the column captions name 2."},
        {"0,5 -9,9e-06\n0,6 -8,8e-06\n",
         "Line 1: 4 values in a row; bare columns of numbers are read as two or three columns."},
        {"Init E (V) = 0,5\nPotential/V, Current/A\n0.1, 1e-6\n",
         "Line 1: \"Init E (V) = 0,5\": the value is missing or out of range."},
        {"source program: DIGISIM WINDOWS\nEswitch (V): 0.5\nEend (V): 0\n0,000, +2,000e-007\n",
         "Line 4: 4 values where a row of E and i holds 2."},
        // Between tabs a comma is a decimal comma: a value with a point as well, or with two
        // commas, is no number.
        {"Potential/V\tCurrent/A\n0,5\t1.000,5e-6\n", "Line 2: \"1.000,5e-6\" is not a number."},
        {"Potential/V\tCurrent/A\n0,5\t1,000,5e-6\n", "Line 2: \"1,000,5e-6\" is not a number."},
        {"Potential/V\tCurrent/A\n0,5\t1,5e39\n",
         "Line 2: 1,5e39 is beyond the range of a data value."},
    };
    for (const Case& c : cases) {
        TextImportOptions o;
        o.capacity = 1000;
        CDataFile r;
        std::string why;
        EXPECT_EQ(ParseTextFile(c.text, o, r, &why), DataFileStatus::NotProper) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
    // Separator lines and a further section's captions are text throughout: passed over.
    TextImportOptions o;
    o.capacity = 1000;
    CDataFile r;
    std::string why = "stale";
    ASSERT_EQ(ParseTextFile("Potential/V, Current/A\n\nSegment 1:\n0.1, 1e-6\n\nSegment 2:\n"
                            "0.2, 2e-6\nFT Components, FT Coefficients\n",
                            o, r, &why),
              DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.PointCount, 2);
    EXPECT_EQ(why, "");
}

// The import stops at the data length while it reads: rows past the limit are never kept,
// and a 100 MB file of short rows stays far below its size in memory.
TEST(TextImport, StreamStopsAtTheDataLengthWithBoundedMemory) {
    char pattern[] = "/tmp/qel-import-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern, path = folder + "/rows.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::string block;
        for (int i = 0; i < 1 << 16; ++i) block += "1,2\n";  // 256 KiB of four-byte rows
        for (int i = 0; i < 400; ++i) std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    TextImportOptions o;
    CDataFile r;
    for (long capacity : {0x20000L, 0x20000L << 7}) {  // the smallest and the largest data length
        o.capacity = capacity;
        // A child measures its own peak, so the test's other allocations do not count.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto statusKb = [](const char* key) {
                std::FILE* status = std::fopen("/proc/self/status", "r");
                long kb = -1;
                char line[256];
                while (status && std::fgets(line, sizeof line, status))
                    if (std::strncmp(line, key, std::strlen(key)) == 0) kb = std::atol(line + std::strlen(key));
                if (status) std::fclose(status);
                return kb;
            };
            std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
            if (clear) std::fputs("5", clear), std::fclose(clear);  // the peak starts from here
            const long before = statusKb("VmRSS:");
            const DataFileStatus s = ReadTextFile(path, o, r);
            const long grown = statusKb("VmHWM:") - before;
            std::fprintf(stderr, "status %d, grown by %ld kB\n", int(s), grown);
            _exit(s == DataFileStatus::TooLarge && before > 0 && grown < 300 * 1024 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << capacity;
    }
    // Within the limit every row comes, in order.
    o.capacity = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 200000; ++i) std::fprintf(f, "%d,%d\n", i, -i);
    std::fclose(f);
    o.capacity = 200000;
    ASSERT_EQ(ReadTextFile(path, o, r), DataFileStatus::Ok);
    ASSERT_EQ(r.m_data.PointCount, 200000);
    EXPECT_EQ(r.m_rawX[199999], 199999.0f);
    EXPECT_EQ(r.m_rawY[199999], -199999.0f);
    o.capacity = 199999;
    EXPECT_EQ(ReadTextFile(path, o, r), DataFileStatus::TooLarge);
    std::filesystem::remove_all(folder);
}

// Values written with decimal commas between tabs or semicolons, as spreadsheets save them in
// many countries, are read as the numbers they are: every row, from the smallest value to the
// largest, and with or without captions.
TEST(TextImport, DecimalCommasBetweenTabsOrSemicolons) {
    auto comma = [](std::string text) {
        for (char& c : text)
            if (c == '.') c = ',';
        return text;
    };
    for (const char* separator : {"\t", ";", " ; ", "\t "}) {
        for (bool captions : {true, false}) {
            SCOPED_TRACE(std::string(separator) + (captions ? " with captions" : " bare"));
            std::string text =
                captions ? std::string("Potential/V") + separator + "Current/A\r\n" : "";
            const int n = 10000;
            for (int i = 0; i < n; ++i) {
                const double e = -10 + 20.0 * i / (n - 1),
                             current = (i % 2 ? -1 : 1) * std::pow(10.0, -12 + 12.0 * i / (n - 1));
                text +=
                    comma(Format("%.5f", e)) + separator + comma(Format("%.6e", current)) + "\r\n";
            }
            TextImportOptions o;
            o.capacity = 1 << 20;
            CDataFile r;
            std::string why;
            ASSERT_EQ(ParseTextFile(text, o, r, &why), DataFileStatus::Ok) << why;
            ASSERT_EQ(r.m_data.PointCount, n);
            EXPECT_EQ(r.m_data.TechniqueId, 0);
            for (int i = 0; i < n; ++i) {
                const double e = -10 + 20.0 * i / (n - 1),
                             current = (i % 2 ? -1 : 1) * std::pow(10.0, -12 + 12.0 * i / (n - 1));
                ASSERT_NEAR(r.m_rawX[size_t(i)], e, 1e-5) << i;
                ASSERT_NEAR(r.m_rawY[size_t(i)], current, 1e-6 * std::fabs(current)) << i;
            }
        }
    }
    // Points stay points wherever commas are no decimal commas.
    TextImportOptions o;
    o.capacity = 1000;
    CDataFile r;
    ASSERT_EQ(ParseTextFile("Potential/V\tCurrent/A\n0.5\t-1.5e-6\n", o, r), DataFileStatus::Ok);
    EXPECT_FLOAT_EQ(r.m_rawX[0], 0.5f);
    EXPECT_FLOAT_EQ(r.m_rawY[0], -1.5e-6f);
    ASSERT_EQ(ParseTextFile("Potential/V;Current/A\n0,5;-1,5e-6\n", o, r), DataFileStatus::Ok);
    EXPECT_FLOAT_EQ(r.m_rawX[0], 0.5f);
    EXPECT_FLOAT_EQ(r.m_rawY[0], -1.5e-6f);
}
