// Text files of the program's own export read back.
#include "app/DisplayFields.h"
#include "datafile/TextImport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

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
    EXPECT_FLOAT_EQ(Disp::Segments(r.m_data), 2.0f);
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
    EXPECT_EQ(Disp::ScanReversed(p), 1);
    EXPECT_FLOAT_EQ(p.InitE, 0.1f);
    EXPECT_FLOAT_EQ(p.HighE, 0.3f);
    EXPECT_FLOAT_EQ(p.LowE, 0.0f);
    EXPECT_FLOAT_EQ(p.InitPN, 1.0f);
    EXPECT_FLOAT_EQ(Disp::Segments(p), 2.0f);
    EXPECT_NEAR(p.SampleInterval, 0.1f, 1e-6);
    EXPECT_EQ(p.PointCount, 6);
    // A listing names its sweep: that plan stays.
    ASSERT_EQ(ParseTextFile(Fixture("cv-listing.txt"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(Disp::ScanReversed(r.m_data), 0);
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
    EXPECT_EQ(Disp::Segments(r.m_data), 1000000.0f);
    ASSERT_EQ(ParseTextFile(Replaced(listing, "Init E (V) = 0.1", "Init E (V) = -10"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(r.m_data.InitE, -10.0f);
    ASSERT_EQ(ParseTextFile(Replaced(digisim, "cycles: 1", "cycles: 500000"), o, r), DataFileStatus::Ok);
    EXPECT_EQ(Disp::Segments(r.m_data), 1000000.0f);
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
    const std::string longLine =
        "Potential/V, Current/A\n0.1, 1e-6\n" + std::string(1100000, '1') + "\n";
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
        {"Potential/V, Current/A\n\n0.1\n\n",
         "Line 3: the last row is incomplete: 1 of the 2 values the column captions name."},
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
        // A value that is no decimal number, a row of values that are no numbers at all, and
        // a current column an open circuit potential listing has no place for: each said.
        {"Potential/V, Current/A\n0.1, 1e-6\n0x10, 2e-6\n", "Line 3: \"0x10\" is not a number."},
        {"Potential/V, Current/A\n0.1, 1e-6\nnan, nan\n0.3, 3e-6\n", "Line 3: \"nan\" is not a number."},
        {"Potential/V, Current/A\n0.1, 1e-6\n-, -\n", "Line 3: \"-\" is not a number."},
        {"Potential/V, Current/A\n0.1, 1e-6\n-inf, 1e-6\n", "Line 3: -inf is beyond the range of a data value."},
        {"Time/sec, Potential/V, Current/A\n0.1, 0.2, 1e-6\n",
         "Line 1: the column captions \"Time/sec, Potential/V, Current/A\" are not those of a listing "
         "this program writes (for example \"Potential/V, Current/A\")."},
        {longLine.c_str(),
         "Line 3: the line is longer than 1 MiB (1,048,576 characters), longer than any line of a "
         "data listing; the file was not opened."},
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
        // Values too small for a double or a float are no 0: refused by name, in rows of both
        // forms and in the header.
        {"Potential/V, Current/A\n0.1, 1e-6\n0.2, 1e-400\n",
         "Line 3: 1e-400 is beyond the range of a data value."},
        {"0.1 1e-6\n0.2 -1e-400\n", "Line 2: -1e-400 is beyond the range of a data value."},
        {"Potential/V, Current/A\n0.1, 1e-46\n", "Line 2: 1e-46 is beyond the range of a data value."},
        {"Init E (V) = 1e-400\nPotential/V, Current/A\n0.1, 1e-6\n",
         "Line 1: \"Init E (V) = 1e-400\": the value is missing or out of range."},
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

namespace {
// A sweep of rows written in one of the forms files reach a user in: the values between
// commas, blanks, tabs or semicolons, decimal points or commas, with or without a byte order
// mark, captions and CR LF.
struct TextForm {
    const char* name;
    const char* separator;
    bool decimalCommas;
};
const TextForm kForms[] = {
    {"comma and blank", ", ", false}, {"comma", ",", false},
    {"blank", " ", false},            {"tab", "\t", false},
    {"tab, decimal commas", "\t", true},  {"semicolon", ";", false},
    {"semicolon, decimal commas", ";", true},
};
constexpr int kRows = 40;
double RowE(int i) { return 0.1 + 0.005 * i; }
double RowI(int i) { return (i % 3 ? -1 : 1) * 2.048e-5 * (1 + 0.25 * i); }

struct FormFile {
    std::string text;
    int firstRowLine;  // the line number of row 0
};

// `odd` replaces row `at` by a line of its own making (from the row's two values as written).
FormFile WriteForm(const TextForm& f, bool bom, bool captions, const char* eol, int at = -1,
                   const std::function<std::string(const std::string&, const std::string&)>&
                       odd = nullptr) {
    auto mark = [&f](std::string v) {
        if (f.decimalCommas)
            for (char& c : v)
                if (c == '.') c = ',';
        return v;
    };
    FormFile out;
    if (bom) out.text = "\xEF\xBB\xBF";
    out.firstRowLine = 1;
    if (captions) {
        out.text += std::string("Potential/V") + f.separator + "Current/A" + eol;
        out.firstRowLine = 2;
    }
    for (int i = 0; i < kRows; ++i) {
        const std::string e = mark(Format("%.3f", RowE(i))), c = mark(Format("%.3e", RowI(i)));
        out.text += (i == at && odd ? odd(e, c) : e + f.separator + c) + eol;
    }
    return out;
}
}  // namespace

// The separator and the decimal mark are the file's, decided once for all its rows: a row
// that does not have that form is refused where it stands, naming its own line, and a file cut
// short inside its last value never gives a value that was not written. Every form through
// the stream read of a file and through a text in memory.
TEST(TextImport, EveryRowIsReadInTheFormOfItsFile) {
    char pattern[] = "/tmp/qel-forms-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/form.txt";
    // Both ways a text is read: as a file in pieces, and whole from memory.
    auto read = [&path](const std::string& text, CDataFile& r, std::string& why) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        TextImportOptions o;
        o.capacity = 1000;
        const DataFileStatus s = ReadTextFile(path, o, r, &why);
        CDataFile m;
        std::string mwhy;
        EXPECT_EQ(ParseTextFile(text, o, m, &mwhy), s);
        EXPECT_EQ(mwhy, why);
        return s;
    };
    // The rows read are rows as written, in order: none changed, none made up.
    auto expectRows = [](const CDataFile& r, int n) {
        ASSERT_EQ(r.m_data.PointCount, n);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(r.m_rawX[size_t(i)], RowE(i), 1e-6) << i;
            ASSERT_NEAR(r.m_rawY[size_t(i)], RowI(i), 1e-3 * std::fabs(RowI(i))) << i;
        }
    };
    struct Fault {
        const char* name;
        std::function<std::string(const std::string&, const std::string&)> odd;
    };
    for (const TextForm& f : kForms)
        for (bool bom : {false, true})
            for (bool captions : {false, true})
                for (const char* eol : {"\n", "\r\n"}) {
                    SCOPED_TRACE(std::string(f.name) + (bom ? ", BOM" : "") +
                                 (captions ? ", captions" : ", bare") +
                                 (eol[0] == '\r' ? ", CR LF" : ", LF"));
                    CDataFile r;
                    std::string why;
                    const FormFile whole = WriteForm(f, bom, captions, eol);
                    ASSERT_EQ(read(whole.text, r, why), DataFileStatus::Ok) << why;
                    EXPECT_EQ(why, "");
                    expectRows(r, kRows);

                    // Rows that are not of the file's form, first, among the others and last.
                    const std::string wants = captions ? "the column captions name " : "the first row has ";
                    const Fault faults[] = {
                        {"one value", [](auto& e, auto&) { return e; }},
                        {"x between", [](auto& e, auto& c) { return e + "x" + c; }},
                        {"bar between", [](auto& e, auto& c) { return e + "|" + c; }},
                        {"three values",
                         [&f](auto& e, auto& c) { return e + f.separator + c + f.separator + c; }},
                    };
                    for (const Fault& fault : faults)
                        for (int at : {0, 7, kRows - 1}) {
                            SCOPED_TRACE(std::string(fault.name) + " in row " + std::to_string(at));
                            const FormFile odd = WriteForm(f, bom, captions, eol, at, fault.odd);
                            ASSERT_EQ(read(odd.text, r, why), DataFileStatus::NotProper);
                            std::string line = odd.text;
                            for (int skip = odd.firstRowLine - 1 + at; skip > 0; --skip)
                                line.erase(0, line.find('\n') + 1);
                            line = line.substr(0, line.find_first_of("\r\n"));
                            if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
                            // The line refused and why; bare columns take their count from
                            // the first row, so a first row that differs is named by the
                            // second.
                            int row = at;
                            std::string want;
                            const std::string name = fault.name;
                            if (name == "one value")
                                want = at == 0 && !captions
                                           ? "1 values in a row; bare columns of numbers are read "
                                             "as two or three columns."
                                           : "a single value where " + wants + "2.";
                            else if (name == "three values" && at == 0 && !captions)
                                row = 1, want = "2 values where the first row has 3.";
                            else if (name == "three values")
                                want = "3 values where " + wants + "2.";
                            else
                                want = "\"" + line + "\" is not a number.";
                            EXPECT_EQ(why, "Line " + std::to_string(odd.firstRowLine + row) +
                                               ": " + want);
                        }

                    // Cut at every byte of the last row: the rows before it come whole, and
                    // the last row either whole or left out with a word naming its line.
                    const size_t lastRow = whole.text.rfind('\n', whole.text.size() - 2) + 1;
                    for (size_t end = lastRow; end < whole.text.size(); ++end) {
                        const std::string cut = whole.text.substr(0, end);
                        SCOPED_TRACE("cut to \"" + cut.substr(lastRow) + "\"");
                        ASSERT_EQ(read(cut, r, why), DataFileStatus::Ok) << why;
                        const bool rowWhole = end + 1 >= whole.text.size() && eol[0] == '\r';
                        expectRows(r, rowWhole ? kRows : kRows - 1);
                        if (end == lastRow || rowWhole)
                            EXPECT_EQ(why, "");
                        else
                            EXPECT_EQ(why, "The file ends on line " +
                                               std::to_string(whole.firstRowLine + kRows - 1) +
                                               " without a line end, perhaps cut short inside "
                                               "a value: the row there was left out.");
                    }
                }
    std::filesystem::remove_all(pattern);
}

// A one-value row among rows of decimal commas is read with a decimal comma, as the rest are:
// never split at its comma into a potential and a current.
TEST(TextImport, AOneValueRowIsNeverSplitAtItsDecimalComma) {
    TextImportOptions o;
    o.capacity = 1000;
    CDataFile r;
    std::string why;
    for (const char* text : {"Potential/V\tCurrent/A\n0,20\t1,5e-6\n0,25\n0,30\t2,5e-6\n",
                             "0,20\t1,5e-6\n0,25\n0,30\t2,5e-6\n",
                             "0,20;1,5e-6\r\n0,25\r\n0,30;2,5e-6\r\n"}) {
        EXPECT_EQ(ParseTextFile(text, o, r, &why), DataFileStatus::NotProper) << text;
        EXPECT_EQ(why.substr(0, 8), std::string(text).find('/') != std::string::npos ? "Line 3: "
                                                                                      : "Line 2: ")
            << why;
    }
    // Values one a line, as the linefeed separator writes them: a row left without its second
    // value is refused at its own line, and so is a row of two values among them.
    EXPECT_EQ(ParseTextFile("Potential/V, Current/A\n0.1\n1e-6\n0.2\n\n", o, r, &why),
              DataFileStatus::NotProper);
    EXPECT_EQ(why, "Line 4: the last row is incomplete: 1 of the 2 values the column captions name.");
    EXPECT_EQ(ParseTextFile("Potential/V, Current/A\n0.1\n1e-6\n0.2, 2e-6\n", o, r, &why),
              DataFileStatus::NotProper);
    EXPECT_EQ(why, "Line 4: rows of values and single values on lines are mixed.");
    EXPECT_EQ(ParseTextFile("Potential/V, Current/A\n0.1\n0.2, 2e-6\n", o, r, &why),
              DataFileStatus::NotProper);
    EXPECT_EQ(why, "Line 2: a single value where the column captions name 2.");
}

// What the import reads but passes over or reads by assumption is said with the data: lines
// among the rows that are no rows and no lines a listing writes, and which of three bare columns is which. Text
// lines of a listing (separators, a further section's captions) and two bare columns are read
// without a word.
TEST(TextImport, LinesPassedOverAndColumnsTakenByAssumptionAreSaid) {
    struct Case {
        const char* text;
        int setup;
        int id, points;
        const char* why;
    } cases[] = {
        {"Potential/V, Current/A\n0.1, 1e-6\n\xff\xfe\x80\x9d\n0.2, 2e-6\n", 0, 0, 2,
         "Line 3 among the rows is no row of values and no line of a listing: it was passed over."},
        {"Potential/V, Current/A\n0.1, 1e-6\n\xc3\xa9\xc3\xa9\n0.2, 2e-6\n\x8f\x8f\n0.3, 3e-6\n", 0, 0, 3,
         "Line 3 and 1 more among the rows are no rows of values and no lines of a listing: they were "
         "passed over."},
        {"Potential/V, Current/A\n0.1, 1e-6\nSegment 2:\n0.2, 2e-6\n", 0, 0, 2, ""},
        {"1e4 110 -5\n1e3 120 -30\n", 0, 14, 2,
         "No line names the columns: they were read as frequency (Hz), Z' (ohm) and Z'' (ohm). If "
         "they hold anything else, add a line of captions (for example \"Potential/V, Current/A, "
         "Charge/C\") before the rows."},
        {"0.1 1e-6 -6\n0.2 2e-6 -5.7\n", 3, 3, 2,
         "No line names the columns: they were read as potential (V), current (A) and log(i/A). If "
         "they hold anything else, add a line of captions (for example \"Potential/V, Current/A, "
         "Charge/C\") before the rows."},
        {"1 1e-6 2e-6\n2 1e-6 3e-6\n", 12, 12, 2,
         "No line names the columns: they were read as time (s), charge (C) and current (A). If "
         "they hold anything else, add a line of captions (for example \"Potential/V, Current/A, "
         "Charge/C\") before the rows."},
        {"0.1 1e-6\n0.2 2e-6\n", 0, 0, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextImportOptions o;
        o.setupTechnique = c.setup;
        o.capacity = 1000;
        CDataFile r;
        std::string why = "stale";
        ASSERT_EQ(ParseTextFile(c.text, o, r, &why), DataFileStatus::Ok);
        EXPECT_EQ(r.m_data.TechniqueId, c.id);
        EXPECT_EQ(r.m_data.PointCount, c.points);
        EXPECT_EQ(why, c.why);
    }
}
