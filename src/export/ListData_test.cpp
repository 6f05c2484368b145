// The listing's number formats, frame, sections and their guards against odd records.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>
#include <iterator>

#include "export/ListColumns.h"
#include "export/ListData.h"
#include "export/ListFixtures.h"
#include "export/TextForm.h"
#include "kernels/DataProc.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFormat.h"
#include "catalogue/TechniqueId.h"
#include "testing/FileBytes.h"

namespace fs = std::filesystem;
using namespace ListFixtures;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Separator lines such as "Segment 2:" or "Step 3:" (not the parameter lines "Step = 3").
int Separators(const std::vector<std::string>& lines, const std::string& word) {
    int n = 0;
    for (const std::string& l : lines)
        n += l.rfind(word + " ", 0) == 0 && l.size() > word.size() + 1 && isdigit(l[word.size() + 1]);
    return n;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

class ListDataTest : public ::testing::Test {
protected:
    ScriptedUi ui;
    std::string dir = ::testing::TempDir() + "qel-list-" + std::to_string(getpid());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::string File(CListData& l, const std::string& name = "out.txt") {
        l.m_strTextFile = dir + "/" + name;
        EXPECT_EQ(l.WriteTextFile(), 1);
        return FileText(l.m_strTextFile);
    }
};

}  // namespace

TEST(ListFormat, AutomaticFormat) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x;
        const char* text;
    } cases[] = {
        {0, "0"},           {0.001f, "0.001"},    {1000, "1000"},       {2000, "2e+3"},
        {0.0001f, "1e-4"},  {1.23e-4f, "1.23e-4"}, {5e-4f, "5e-4"},      {12345.6f, "1.235e+4"},
        {2e5f, "2e+5"},     {99.96f, "100."},     {1.9999f, "2."},      {10.04f, "10."},
        {7.0004f, "7"},     {-2.0005f, "-2"},     {-0.5f, "-0.5"},      {0.05f, "0.05"},
        {3.0f, "3"},        {inf, "inf"},         {-inf, "-inf"},       {NAN, "nan"},
        {1e-20f, "1e-20"},  {-3.5e7f, "-3.5e+7"}, {250.7f, "251"},      {0.0123f, "0.0123"},
    };
    for (const auto& c : cases) EXPECT_EQ(CListData::FormatAuto(c.x), c.text) << c.x;
}

TEST(ListFormat, ExponentAndFixedFormats) {
    EXPECT_EQ(CListData::FormatExp(1, 3), "1.000e+0");
    EXPECT_EQ(CListData::FormatExp(0.00052f, 2), "5.20e-4");
    EXPECT_EQ(CListData::FormatExp(12340, 3), "1.234e+4");
    EXPECT_EQ(CListData::FormatExp(1, 9), "1.000000000e+0");
    EXPECT_EQ(CListData::FormatExp(1, 12), "1.000000000e+0");  // nine digits at most
    EXPECT_EQ(CListData::FormatFixed(0.1234567f, 6), "0.123457");
    EXPECT_EQ(CListData::FormatFixed(0.1234567f, 5), "0.12346");
    EXPECT_EQ(CListData::FormatFixed(2.5f, 0), "2");
    EXPECT_EQ(CListData::FormatFixed(1, -1), "1.000000");
    // A value printf writes in another shape is never trimmed.
    for (int n : {0, 3, 9}) {
        EXPECT_EQ(CListData::FormatExp(-std::numeric_limits<float>::infinity(), n), "-inf");
        EXPECT_EQ(CListData::FormatFixed(NAN, n), "nan");
    }
}

TEST_F(ListDataTest, SectionsOffGiveAnEmptyFileAndText) {
    auto l = Cv3Segments();
    l->m_bMemo = l->m_bParams = l->m_bResults = l->m_bNumData = 0;
    EXPECT_EQ(File(*l), "");
    EXPECT_TRUE(fs::exists(dir + "/out.txt"));
    auto s = Cv3Segments();
    s->m_bMemo = s->m_bParams = s->m_bResults = s->m_bNumData = 0;
    EXPECT_EQ(s->BuildScreenListing(), "");
}

TEST_F(ListDataTest, SeparatorsInFilesAndOnScreen) {
    const struct {
        int separator;
        bool screen;
        const char* line;
    } cases[] = {
        {0, false, "0.000, 2.000e-7"},  {1, false, "0.000\t2.000e-7"}, {2, false, "0.000 2.000e-7"},
        {9, false, "0.000, 2.000e-7"},  {1, true, "0.000,  2.000e-7"}, {3, true, "0.000,  2.000e-7"},
    };
    for (const auto& c : cases) {
        auto l = Cv3Segments();
        l->m_iSeparator = c.separator;
        const std::string text = c.screen ? l->BuildScreenListing() : File(*l);
        EXPECT_TRUE(Has(Lines(text), c.line)) << c.separator << c.screen;
    }
    // Linefeed: one value per line in a file, the captions still on one line.
    auto l = Cv3Segments();
    l->m_iSeparator = 3;
    const auto lines = Lines(File(*l));
    EXPECT_TRUE(Has(lines, "Potential/V, Current/A"));
    const auto at = std::find(lines.begin(), lines.end(), "0.005");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "2.000e-7");
}

// What the DataProc commands made of the current is listed as such, under the plot's title
// and its unit; a running "charge" of processed data is no charge, so its column goes, on
// screen and in files alike.
TEST_F(ListDataTest, ProcessedSignalsAreListedAsWhatTheyHold) {
    const struct {
        const char* name;
        int id;
        std::vector<int> proc;
        std::function<void(CListData&)> edit;
        const char* caption;
    } cases[] = {
        {"1st derivative", 0, {1}, [](CListData&) {}, "Potential/V, Derivative/(A/s), Time/s"},
        {"3rd derivative", 1, {1, 3}, [](CListData&) {}, "Potential/V, 3rd Derivative/(A/s^3), Time/s"},
        {"integral", 0, {6}, [](CListData&) {}, "Potential/V, Charge/C, Time/s"},
        {"semi-integral", 1, {7}, [](CListData&) {}, "Potential/V, Semi Integral/(A s^1/2), Time/s"},
        {"semi-derivative", 0, {8}, [](CListData&) {}, "Potential/V, Semi Derivative/(A/s^1/2), Time/s"},
        {"smoothed", 0, {0}, [](CListData&) {}, "Potential/V, Current/A, Charge/C, Time/s"},
        {"two electrodes", 0, {1}, [](CListData& l) { l.m_bSecondWE = 1; },
         "Potential/V, i1 Derivative/(A/s), i2 Derivative/(A/s), Time/s"},
        {"CA with voltage", 4, {1}, [](CListData& l) { l.m_bExtVoltage = 1; },
         "Time/sec, i1 Derivative/(A/s), Voltage/V"},
        {"CA QCM", 4, {6}, [](CListData& l) { l.m_bQcmFreq = 1; }, "Time/sec, i1 Charge/C, Frequency/Hz"},
        {"CC", 5, {1}, [](CListData&) {}, "Time/sec, Derivative/(C/s)"},
        {"OCPT", 26, {1}, [](CListData&) {}, "Time/sec, Derivative/(V/s)"},
        {"Tafel", 3, {1}, [](CListData&) {}, "Potential/V, Derivative/(A/V), log(Derivative/(A/V)), Time/s"},
        {"Tafel integral", 3, {6}, [](CListData&) {}, "Potential/V, Integral/(A V), log(Integral/(A V)), Time/s"},
        {"impedance keeps its spectrum", 14, {1}, [](CListData&) {}, "Freq/Hz, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg"},
        // Both parts of an impedance series are processed over its X; the magnitude, phase and
        // capacitances of the measured parts are not listed over processed ones.
        {"impedance-time 2nd derivative", 17, {2}, [](CListData&) {},
         "time/s, Z' 2nd Derivative/(ohm/s^2), Z\" 2nd Derivative/(ohm/s^2)"},
        {"impedance-potential derivative", 28, {1}, [](CListData& l) { l.m_bMottSchottky = 1; },
         "Potential/V, Z' Derivative/(ohm/V), Z\" Derivative/(ohm/V)"},
        {"impedance-time smoothed", 17, {0}, [](CListData&) {}, "time/s, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg"},
    };
    for (const auto& c : cases) {
        for (int screen : {0, 1}) {
            auto l = Base(c.id, 8);
            l->m_pY.assign(32, 1e-6f);
            for (int f : c.proc) l->m_bProc[f] = 1;
            l->m_bCharge = l->m_bTime = 1;
            c.edit(*l);
            const auto lines = Lines(screen ? l->BuildScreenListing() : File(*l));
            std::string caption = c.caption;
            for (size_t at = 0; screen && (at = caption.find(", ", at)) != std::string::npos; at += 3)
                caption.replace(at, 2, ",  ");
            EXPECT_TRUE(Has(lines, caption)) << c.name << (screen ? " on screen" : " in a file");
        }
    }
}

// The peak results of a processed sweep carry its units: the height that of the listed
// values, the area (over the scan rate) that unit times seconds.
TEST_F(ListDataTest, PeakResultsInTheUnitsOfTheListedValues) {
    const struct {
        std::vector<int> proc;
        bool perArea;
        const char *height, *area;
    } cases[] = {
        {{}, false, "A", "C"},
        {{1}, false, "A/s", "A"},
        {{2}, false, "A/s^2", "A/s"},
        {{6}, false, "C", "C s"},
        {{7}, false, "A s^1/2", "C s^1/2"},
        {{8}, false, "A/s^1/2", "A s^1/2"},
        {{}, true, "A/cm^2", "C/cm^2"},
        {{1}, true, "A/(cm^2 s)", "A/cm^2"},
    };
    for (const auto& c : cases) {
        auto l = Lsv();
        for (int f : c.proc) l->m_bProc[f] = 1;
        l->m_bPerArea = c.perArea;
        const auto lines = Lines(File(*l));
        const auto ip = std::find_if(lines.begin(), lines.end(), [](const std::string& t) { return t.rfind("ip = ", 0) == 0; });
        const auto ap = std::find_if(lines.begin(), lines.end(), [](const std::string& t) { return t.rfind("Ap = ", 0) == 0; });
        ASSERT_NE(ip, lines.end()) << c.height;
        ASSERT_NE(ap, lines.end()) << c.height;
        // "ip = 9.876e-6" and the unit; the number keeps its form.
        EXPECT_EQ(ip->substr(13), c.height) << *ip;
        EXPECT_EQ(ap->substr(13), c.area) << *ap;
    }
}

// The document's display values in current-density mode are per cm^2: the columns and the
// results say so.
TEST_F(ListDataTest, CurrentDensityColumnsAndResults) {
    const struct {
        int id;
        std::function<void(CListData&)> edit;
        const char* caption;
    } cases[] = {
        {0, [](CListData&) {}, "Potential/V, Current Density/(A/cm^2), Charge Density/(C/cm^2), Time/s"},
        {0, [](CListData& l) { l.m_bSecondWE = 1; }, "Potential/V, i1/(A/cm^2), i2/(A/cm^2), Q1/(C/cm^2), Time/s"},
        {0, [](CListData& l) { l.m_bProc[1] = 1; }, "Potential/V, Derivative/(A/(cm^2 s)), Time/s"},
        {4, [](CListData&) {}, "Time/sec, Current Density/(A/cm^2), Charge Density/(C/cm^2)"},
        {5, [](CListData&) {}, "Time/sec, Charge Density/(C/cm^2)"},
        {3, [](CListData&) {}, "Potential/V, Current Density/(A/cm^2), log(i/(A/cm^2)), Time/s"},
        {26, [](CListData&) {}, "Time/sec, Potential/V"},
    };
    for (const auto& c : cases) {
        auto l = Base(c.id, 8);
        l->m_bCharge = l->m_bTime = 1;
        l->m_bPerArea = 1;
        c.edit(*l);
        EXPECT_EQ(l->CaptionLine(), c.caption) << c.id;
    }
}

TEST_F(ListDataTest, UserTextsOutsideTheCodePage) {
    auto l = Cv3Segments();
    l->m_strDataFile = "data/r\xC3\xA9sum\xC3\xA9-\xE2\x82\xAC.bin";  // é and € are in the code page
    l->m_strHeader = "\xE6\xB0\xB4";                                       // not in it
    l->m_strNote = "caf\xC3\xA9";
    const std::string file = File(*l);
    const auto lines = Lines(DecodeWindows1252(file));
    EXPECT_TRUE(Has(lines, "File: DATA/R\xC3\x89SUM\xC3\x89-\xE2\x82\xAC.BIN"));
    EXPECT_TRUE(Has(lines, "Header: "));
    EXPECT_TRUE(Has(lines, "Note: caf\xC3\xA9"));
    EXPECT_NE(file.find("Note: caf\xE9\r\n"), std::string::npos);  // one byte, Windows-1252
    auto s = Cv3Segments();
    s->m_strHeader = "\xE6\xB0\xB4";
    EXPECT_TRUE(Has(Lines(s->BuildScreenListing()), "Header: \xE6\xB0\xB4"));
    // A name wholly outside the code page: the label alone.
    auto g = Cv3Segments();
    g->m_strDataFile = "\xE6\xB0\xB4.bin";
    EXPECT_TRUE(Has(Lines(File(*g)), "File: "));
}
// The data lines' numbers against the C library: "%.*e" with the exponent's leading zeros
// dropped, and "%.*f", over random floats of every size and the values that round on a tie.
TEST(ListFormat, NumbersAreTheCLibrarysTexts) {
    auto cExp = [](float x, int n) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", n, double(x));
        std::string s = text;
        const size_t e = s.find('e');
        return s.substr(0, e + 2) + std::to_string(std::stoi(s.substr(e + 2)));
    };
    auto cFixed = [](float x, int n) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", n, double(x));
        return std::string(text);
    };
    std::vector<float> values = {0.0f, -0.0f, 0.5f, 2.5f, -3.5f, 0.125f, 1.0e-45f, -1.0e-40f,
                                 std::numeric_limits<float>::max(), 9.9995f, 0.00049999f,
                                 1.17549435e-38f, 1e10f, 123456.5f};
    uint32_t bits = 12345;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float x;
        std::memcpy(&x, &bits, 4);
        if (std::isfinite(x)) values.push_back(x);
    }
    int bad = 0;
    for (float x : values) {
        for (int n = 0; n <= 9 && bad < 10; ++n) {
            if (CListData::FormatExp(x, n) != cExp(x, n)) {
                ++bad;
                ADD_FAILURE() << CListData::FormatExp(x, n) << " for " << cExp(x, n);
            }
        }
        for (int n = 0; n <= 6 && bad < 10; ++n) {
            if (CListData::FormatFixed(x, n) != cFixed(x, n)) {
                ++bad;
                ADD_FAILURE() << CListData::FormatFixed(x, n) << " for " << cFixed(x, n);
            }
        }
    }
}

// A link planted under the temporary name is left alone and its target unchanged; the text
// file is still written.
TEST_F(ListDataTest, ALinkAtTheTemporaryNameIsNeverFollowed) {
    const std::string victim = dir + "/victim.txt";
    std::ofstream(victim) << "precious";
    fflush(nullptr);
    ASSERT_EQ(symlink(victim.c_str(), (dir + "/out.txt.part").c_str()), 0);
    auto l = Cv3Segments();
    const std::string text = File(*l);
    EXPECT_NE(text.find("Potential/V"), std::string::npos);
    EXPECT_EQ(FileText(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(dir + "/out.txt.part"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 3);
}

// A write cut short (a full disk) ends in one box that names the file and why, and leaves an
// existing file as it was.
TEST_F(ListDataTest, AFailedWriteKeepsTheOldFileAndSaysSoOnce) {
    std::ofstream(dir + "/out.txt") << "old";
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {4000, 4000};
        setrlimit(RLIMIT_FSIZE, &rl);
        auto l = Cv3Segments();
        l->m_strTextFile = dir + "/out.txt";
        const bool ok = l->WriteTextFile() == 0 &&
                        ui.Texts() == std::vector<std::string>{"Can not open file for write.\n" + dir +
                                                               "/out.txt: " + std::strerror(EFBIG) +
                                                               ". A file there before is kept as it was."} &&
                        !fs::exists(dir + "/out.txt.part");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileText(dir + "/out.txt"), "old");
}

TEST_F(ListDataTest, AMissingFolderGivesOneBoxAndNoFile) {
    auto l = Cv3Segments();
    l->m_strTextFile = dir + "/missing/out.txt";
    EXPECT_EQ(l->WriteTextFile(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Can not open file for write.\n" + dir + "/missing/out.txt: " +
                                    std::strerror(ENOENT) + ". A file there before is kept as it was.");
    EXPECT_EQ(ui.boxes[0].caption, "Error");
    EXPECT_FALSE(fs::exists(dir + "/missing"));
}

TEST_F(ListDataTest, HeaderLines) {
    const struct {
        const char* name;
        std::function<void(CListData&)> edit;
        const char* line;
        bool present;
    } cases[] = {
        {"date", [](CListData&) {}, "Dec. 1, 2010   08:04:05", true},
        {"month 13", [](CListData& l) { l.m_iMonth = 13; }, "12010   08:04:05", true},
        {"stripping polarographic CV", [](CListData& l) { l.m_bStrip = l.m_bPolar = 1; }, "Cyclic Stripping Voltammetry", true},
        {"file name", [](CListData&) {}, "File: DATA/RUN1.BIN", true},
        {"fit alone", [](CListData& l) { l.m_bExperiment = 0, l.m_bFit = 1; }, "Data Source:  ", false},
        {"simulation fit", [](CListData& l) { l.m_bExperiment = 0, l.m_bSimulation = l.m_bFit = 1; }, "Data Source:  Sim_Fit", true},
        {"dummy cell", [](CListData& l) { l.m_bIntDummy = 1; }, "Data Source:  Int Dummy", true},
        {"model letter", [](CListData& l) { l.m_iModelLetter = 3; }, "Instrument Model:  QEL2304C", true},
        {"letter out of range", [](CListData& l) { l.m_iModelLetter = 9; }, "Instrument Model:  QEL2304", true},
        {"reference", [](CListData& l) { l.m_bRefElectrode = 1, l.m_strRefElectrode = "SCE"; }, "Ref. Electrode: SCE", true},
        {"technique the listing table lacks", [](CListData& l) { l.m_iTechnique = TechniqueId::Pitt; }, "Potentiostatic Intermittent Titration Technique", true},
    };
    for (const auto& c : cases) {
        auto l = Cv3Segments();
        c.edit(*l);
        const auto lines = Lines(File(*l));
        const bool found = c.present ? Has(lines, c.line) : Count(lines, c.line) > 0;
        EXPECT_EQ(found, c.present) << c.name;
    }
    // Semi-derivative stands before semi-integral, whatever the flags' order.
    auto l = Cv3Segments();
    l->m_bProc[7] = l->m_bProc[8] = 1;
    const auto lines = Lines(File(*l));
    const auto d = std::find(lines.begin(), lines.end(), "Data Proc:  Semi-Derivative");
    const auto i = std::find(lines.begin(), lines.end(), "Data Proc:  Semi-Integral");
    EXPECT_LT(d, i);
    EXPECT_NE(i, lines.end());
}

TEST_F(ListDataTest, ParameterLines) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<CListData>()> make;
        const char* line;
        bool present;
    } cases[] = {
        {"CV auto sens slow", [] { auto l = Cv3Segments(); l->m_bAutoSens = 1, l->m_fScanRate = 0.01f; return l; }, "Auto Sens", false},
        {"CV auto sens slow, no value", [] { auto l = Cv3Segments(); l->m_bAutoSens = 1, l->m_fScanRate = 0.01f; return l; }, "Sensitivity (A/V) = ", false},
        {"CV auto sens", [] { auto l = Cv3Segments(); l->m_bAutoSens = 1, l->m_fScanRate = 0.02f; return l; }, "Auto Sens", true},
        {"CV final E off", [] { return Cv3Segments(); }, "Final E (V) = ", false},
        {"CV final E on", [] { auto l = Cv3Segments(); l->m_bFinalE = 1; return l; }, "Final E (V) = 1", true},
        {"CC index 14", [] { return Cc(); }, "Sensitivity (C/V) = 1e-8", true},
        {"IMP 0.1 Hz", [] { return Imp(); }, "Cycles (.1-1Hz) = 2", true},
        {"IMP 0.1 Hz, one band", [] { return Imp(); }, "Cycles (.01-.1Hz) = ", false},
        {"IMP from 1 Hz", [] { auto l = Imp(); l->m_fLowFreq = 1; return l; }, "Cycles (", false},
        {"IMP model 2200", [] { auto l = Imp(); l->m_iModel = 2200; return l; }, "Meas Time (sec) = 1", true},
        {"IMP model 2200 mode", [] { auto l = Imp(); l->m_iModel = 2200; return l; }, "Imp FT", false},
        {"IMP mode 7", [] { auto l = Imp(); l->m_iImpMode = 7; return l; }, "Imp SF", true},
        {"comp R tiny", [] { auto l = Cv3Segments(); l->m_fCompR = 0.0005f; return l; }, "Comp R (ohm) = ", false},
        {"comp R", [] { auto l = Cv3Segments(); l->m_fCompR = 25, l->m_fUcR = 0.5f; return l; }, "Comp R (ohm) = 25.0", true},
        {"no UC R", [] { auto l = Cv3Segments(); l->m_fCompR = 25, l->m_fUcR = 0.5f; return l; }, "UC R (ohm) = ", false},
        {"UC R", [] { auto l = Cv3Segments(); l->m_fCompR = 25, l->m_fUcR = 12; return l; }, "UC R (ohm) = 12.0", true},
        {"interrupt", [] { auto l = Cv3Segments(); l->m_iIrComp = 2, l->m_fScanRate = 0.04f; return l; }, "Current Interrupt iR Comp Applied", true},
        {"BE preelectrolysis", [] { return Be(60); }, "Preelectrolysis Time (s) = 60", true},
        {"LSV center", [] { auto l = Lsv(); l->m_bCenterE = 1, l->m_fCenterE = 0.25f; return l; }, "Center E (V) = 0.2500", true},
    };
    for (const auto& c : cases) {
        auto l = c.make();
        const auto lines = Lines(File(*l));
        const bool found = Has(lines, c.line) || (!c.present && Count(lines, c.line) > 0);
        EXPECT_EQ(found, c.present) << c.name;
    }
    // A technique without lines still closes the section with one empty line.
    auto l = Base(35, 0);
    l->m_bMemo = 0, l->m_bResults = 0, l->m_bNumData = 0;
    EXPECT_EQ(File(*l), "\r\n");
}

TEST_F(ListDataTest, ResultsSection) {
    auto few = Cv3Segments();
    few->m_nPoints = 4;
    EXPECT_EQ(Count(Lines(File(*few)), "Results:"), 0);
    // From 2 To 3: the channel line, then segments 2 and 3 only.
    auto l = CvSegments2To3();
    auto lines = Lines(File(*l));
    auto at = std::find(lines.begin(), lines.end(), "Results:");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "");
    EXPECT_EQ(*(at + 2), "Channel 1:");
    EXPECT_EQ(*(at + 3), "Segment 2:");
    EXPECT_EQ(Count(lines, "Segment 1:"), 0);
    // All report options off: one empty line per peak.
    auto quiet = Lsv();
    quiet->m_bRepPeakE = quiet->m_bRepHalfE = quiet->m_bRepPeakI = quiet->m_bRepArea = 0;
    lines = Lines(File(*quiet));
    at = std::find(lines.begin(), lines.end(), "Channel 1:");
    EXPECT_EQ(*(at + 1), "");
    EXPECT_EQ(*(at + 2), "Potential/V, Current/A");
    // A flat LSV has no peak to report.
    auto flat = Lsv();
    std::fill(flat->m_pY.begin(), flat->m_pY.end(), 1e-7f);
    lines = Lines(File(*flat));
    EXPECT_EQ(Count(lines, "Ep = ") + Count(lines, "ip = "), 0);
    // One CA step: "Forward:" alone.
    auto one = Ca3Steps();
    one->m_fSegments = 1;
    lines = Lines(File(*one));
    EXPECT_EQ(Count(lines, "Forward:"), 1);
    EXPECT_EQ(Count(lines, "Reverse:"), 0);
    // Spectra and the techniques without results.
    for (auto make : {SpectrumMagnitude, Tafel, Imp, Impt, Ocpt, Impe})
        EXPECT_EQ(Count(Lines(File(*make())), "Results:"), 0);
}

// The listing gives the segments the window shows: a part segment at the end is a segment
// of its own, as the segment range the callers set (From 1 To LastListedSegment) counts it.
TEST_F(ListDataTest, APartSegmentAtTheEndHasItsResults) {
    const struct {
        float segments;
        int listed;
    } cases[] = {{0.5f, 1},  {1.0f, 1}, {1.01f, 2}, {1.5f, 2},
                 {1.99f, 2}, {2.0f, 2}, {2.5f, 3},  {3.0f, 3}};
    for (const auto& c : cases) {
        auto l = Cv3Segments();
        l->m_fSegments = c.segments;
        l->m_iSegFrom = 1, l->m_iSegTo = LastListedSegment(c.segments);
        const auto lines = Lines(File(*l));
        EXPECT_EQ(Separators(lines, "Segment"), c.listed) << c.segments;  // no data separators
        EXPECT_TRUE(Has(lines, "Segment " + std::to_string(c.listed) + ":")) << c.segments;
    }
    // A run stopped half way through its second segment: the half segment's reduction peak
    // is listed.
    auto l = Cv3Segments();
    l->m_fSegments = 1.5f, l->m_nPoints = 170, l->m_iSegTo = LastListedSegment(1.5f);
    const auto lines = Lines(File(*l));
    const auto second = std::find(lines.begin(), lines.end(), "Segment 2:");
    ASSERT_NE(second, lines.end());
    ASSERT_NE(second + 1, lines.end());
    EXPECT_EQ(second[1].rfind("Ep = 0.19", 0), 0u) << second[1];
    // A run of 2.5 segments whose half segment ends before its peak: that segment found
    // nothing and has no heading; nor has a whole segment without a peak.
    auto half = Cv3Segments();
    half->m_fSegments = 2.5f, half->m_nPoints = 280, half->m_iSegTo = LastListedSegment(2.5f);
    const auto listed = Lines(File(*half));
    EXPECT_TRUE(Has(listed, "Segment 1:"));
    EXPECT_TRUE(Has(listed, "Segment 2:"));
    EXPECT_FALSE(Has(listed, "Segment 3:"));
    auto flat = Cv3Segments();
    flat->m_fSegments = 2.5f, flat->m_nPoints = 280, flat->m_iSegTo = LastListedSegment(2.5f);
    std::fill(flat->m_pY.begin(), flat->m_pY.end(), 2e-7f);
    const auto none = Lines(File(*flat));
    EXPECT_FALSE(Has(none, "Segment 1:"));
    EXPECT_FALSE(Has(none, "Segment 2:"));
    EXPECT_FALSE(Has(none, "Segment 3:"));
}

// A record holding fewer values than its point count says (a second current without its X
// block, a current cut short) is evaluated as if the missing values were zeros, as its
// numbers are listed.
TEST_F(ListDataTest, ResultsOfShortArraysReadTheMissingValuesAsZeros) {
    using Make = std::unique_ptr<CListData> (*)();
    for (Make make : {Make(Cv3Segments), Make(Lsv), Make(Ca3Steps), Make(Cc)}) {
        std::string text[2];
        for (int padded = 0; padded < 2; ++padded) {
            auto l = make();
            l->m_bMemo = l->m_bParams = l->m_bNumData = 0;
            const size_t n = size_t(l->m_nPoints);
            l->m_bSecondWE = 1;
            l->m_pY.resize(2 * n);
            for (size_t i = 0; i < n; ++i) l->m_pY[n + i] = -0.5f * l->m_pY[i];
            l->m_pY.resize(2 * n - n / 3);  // the second current's last third is missing
            if (padded) l->m_pX.resize(2 * n, 0.0f), l->m_pY.resize(2 * n, 0.0f);
            text[padded] = File(*l, "short" + std::to_string(padded) + ".txt");
        }
        EXPECT_NE(text[0].find("Current 2:"), std::string::npos);
        EXPECT_EQ(text[0], text[1]);
    }
}

// Values a file can carry that would make the bookkeeping undefined give one segment.
TEST_F(ListDataTest, UnusableSweepValuesMakeOneSegment) {
    for (float si : {0.0f, -0.005f, NAN, 1e-30f}) {
        auto l = Cv3Segments();
        l->m_fSampleInterval = si;
        l->m_bSegSeparator = 1;
        const auto lines = Lines(File(*l));
        EXPECT_EQ(Separators(lines, "Segment"), 0) << si;
        EXPECT_EQ(Count(lines, "0.") + Count(lines, "-0."), 340) << si;
    }
    // A scan rate that gives no time per point writes the running columns as zero.
    auto l = Cv3Segments();
    l->m_fScanRate = 0;
    l->m_bCharge = l->m_bTime = 1;
    EXPECT_TRUE(Has(Lines(File(*l)), "0.250, 1.020e-5, 0.000e+0, 0.000e+0"));
}

// A step count beyond the data (a file, an interrupted run) reads nothing past it.
TEST_F(ListDataTest, StepsBeyondTheDataAreCut) {
    auto l = Ca3Steps();
    l->m_nStepPoints = 250;
    l->m_fSegments = 2;
    const auto lines = Lines(File(*l));
    EXPECT_EQ(Count(lines, "Reverse:"), 1);
    auto c = Cc();
    c->m_nStepPoints = 1000000;
    EXPECT_EQ(Count(Lines(File(*c)), "Forward:"), 1);
    // No count of points per step (an older file): the points are one step, as the plot
    // takes them, and its line is fitted rather than left at zero.
    auto one = Ca3Steps();
    one->m_nStepPoints = 0;
    one->m_fSegments = 1;
    const auto whole = Lines(File(*one));
    EXPECT_EQ(Count(whole, "Forward:"), 1);
    EXPECT_FALSE(Has(whole, "Slp = 0.000e+0 A s^1/2"));
}

TEST_F(ListDataTest, DataLines) {
    // Interval 2: the first line is point 1.
    auto l = Cv3Segments();
    l->m_iTextInt = 2;
    auto lines = Lines(File(*l));
    auto at = std::find(lines.begin(), lines.end(), "Potential/V, Current/A");
    EXPECT_EQ(*(at + 2), "0.005, 2.000e-7");
    // A sample interval of 0.0005 V gives four decimals.
    auto fine = Cv3Segments();
    fine->m_fSampleInterval = 0.0005f;
    EXPECT_TRUE(Has(Lines(File(*fine)), "0.0050, 2.000e-7"));
    // From = To = 2 with separators: "Segment 2:" and its lines only.
    auto two = Cv3Segments();
    two->m_iSegFrom = two->m_iSegTo = 2;
    two->m_bSegSeparator = 1;
    lines = Lines(File(*two));
    EXPECT_EQ(Separators(lines, "Segment"), 2);  // the results' and the data's
    EXPECT_EQ(Count(lines, "Segment 2:"), 2);
    EXPECT_TRUE(Has(lines, "0.495, -2.000e-7"));
    EXPECT_FALSE(Has(lines, "0.000, 2.000e-7"));
    // Charge Reset alone: a charge column that restarts after each segment.
    auto reset = Cv3Segments();
    reset->m_bChargeReset = 1;
    lines = Lines(File(*reset));
    EXPECT_TRUE(Has(lines, "Potential/V, Current/A, Charge/C"));
    EXPECT_TRUE(Has(lines, "0.500, 2.000e-7, 1.000e-8"));  // first point of segment 2
    // Running time: point i shows (i + 1) x interval / scan rate.
    auto timed = Cv3Segments();
    timed->m_bTime = 1;
    EXPECT_TRUE(Has(Lines(File(*timed)), "0.250, 1.020e-5, 2.550e+0"));
    // CA of 3 x 100: "Step 2:" after point 99, "Step 3:" after point 199.
    lines = Lines(File(*Ca3Steps()));
    at = std::find(lines.begin(), lines.end(), "Step 2:");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at - 1), "");
    EXPECT_EQ((at - 2)->substr(0, 9), "1.000e+0,");
    EXPECT_EQ(Separators(lines, "Step"), 3);
    // Memo, parameters and results off: data lines only.
    lines = Lines(File(*CaNumeric()));
    EXPECT_EQ(lines.size(), 300u);
}

// Caption and data lines have the same number of fields for every offered technique and
// every combination of the column options and channels.
TEST_F(ListDataTest, CaptionAndRowsAgreeForEveryFlagSet) {
    const int ids[] = {0, 1, 3, 4, 5, 12, 14, 17, 26, 28, 47, -1};
    for (int id : ids) {
        for (int bits = 0; bits < (1 << 10); ++bits) {
            auto l = Base(id, 8);
            l->m_pY.assign(32, 1e-6f);
            l->m_bCharge = bits & 1, l->m_bChargeReset = bits >> 1 & 1, l->m_bTime = bits >> 2 & 1;
            l->m_bSecondWE = bits >> 3 & 1, l->m_bExtVoltage = bits >> 4 & 1;
            l->m_bQcmFreq = bits >> 5 & 1, l->m_bQcmRes = bits >> 6 & 1, l->m_bFit = bits >> 7 & 1;
            l->m_b3ColImp = bits >> 8 & 1, l->m_bMottSchottky = bits >> 9 & 1;
            if (bits & 64) l->m_pWork1.assign(8, 50.0f);
            l->m_bMemo = l->m_bParams = l->m_bResults = 0;
            l->m_bScreen = 1;
            const std::string caption = l->CaptionLine();
            l->m_bMemo = 1;
            const auto lines = Lines(l->BuildScreenListing());
            const auto at = std::find(lines.begin(), lines.end(), caption);
            ASSERT_NE(at, lines.end()) << id << " " << bits;
            ASSERT_LT(at + 2, lines.end());
            auto fields = [](const std::string& s) { return std::count(s.begin(), s.end(), ',') + 1; };
            EXPECT_EQ(fields(*(at + 2)), fields(caption)) << id << " " << bits << " " << caption;
        }
    }
}

TEST_F(ListDataTest, Captions) {
    const struct {
        const char* name;
        std::function<void(CListData&)> edit;
        int id;
        const char* caption;
    } cases[] = {
        {"CV charge fit time", [](CListData& l) { l.m_bCharge = l.m_bFit = l.m_bTime = 1; }, 0, "Potential/V, Current/A, Charge/C, FitCurrent/A, Time/s"},
        {"CV fit time", [](CListData& l) { l.m_bFit = l.m_bTime = 1; }, 0, "Potential/V, Current/A, Fitting Current/A, Time/s"},
        {"LSV fit", [](CListData& l) { l.m_bFit = 1; }, 1, "Potential/V, Current/A"},
        {"CV second WE, ext V, QCM", [](CListData& l) { l.m_bSecondWE = l.m_bExtVoltage = l.m_bQcmFreq = 1; }, 0, "Potential/V, Current/A, Frequency/Hz"},
        {"CV second WE, ext V", [](CListData& l) { l.m_bSecondWE = l.m_bExtVoltage = 1; }, 0, "Potential/V, Current/A, Voltage/V"},
        {"resistance without frequency", [](CListData& l) { l.m_bQcmRes = 1; l.m_pWork1.assign(8, 1); }, 0, "Potential/V, Current/A"},
        {"resistance not stored", [](CListData& l) { l.m_bQcmRes = l.m_bQcmFreq = 1; }, 0, "Potential/V, Current/A, Frequency/Hz"},
        {"CA ext V charge", [](CListData& l) { l.m_bExtVoltage = l.m_bCharge = 1; }, 4, "Time/sec, i1/A, Voltage/V, Charge/C"},
        {"CA QCM", [](CListData& l) { l.m_bQcmFreq = 1; }, 4, "Time/sec, i1/A, Charge/C, Frequency/Hz"},
        {"IMPT", [](CListData&) {}, 17, "time/s, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg"},
        {"IMP 3 col", [](CListData& l) { l.m_b3ColImp = 1; }, 14, "Freq/Hz, Z'/ohm, Z\"/ohm"},
        {"IMPE Mott-Schottky", [](CListData& l) { l.m_bMottSchottky = 1; }, 28, "Potential/V, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg, Cs/F, 1/Cs*Cs, Cp/F, 1/Cp*Cp"},
        {"IMPE 3 col Mott-Schottky", [](CListData& l) { l.m_bMottSchottky = l.m_b3ColImp = 1; }, 28, "Potential/V, Z'/ohm, Z\"/ohm"},
        {"charge on Tafel", [](CListData& l) { l.m_bCharge = 1; }, 3, "Potential/V, Current/A, log(i/A)"},
        {"unknown id", [](CListData&) {}, 47, "Potential/V, Current/A"},
        {"negative id", [](CListData&) {}, -1, "Potential/V, Current/A"},
    };
    for (const auto& c : cases) {
        auto l = Base(c.id, 8);
        c.edit(*l);
        EXPECT_EQ(l->CaptionLine(), c.caption) << c.name;
    }
    auto tab = Base(0, 8);
    tab->m_iSeparator = 1;
    EXPECT_EQ(tab->CaptionLine(), "Potential/V\tCurrent/A");
    tab->m_iSeparator = 3;
    EXPECT_EQ(tab->CaptionLine(), "Potential/V, Current/A");
}

TEST_F(ListDataTest, SideListings) {
    // The DigiSim header values with polarity P, and the couples at interval 2.
    auto d = CvDigiSim();
    d->m_fInitE = 0, d->m_fHighE = 0.8f, d->m_fLowE = -0.2f, d->m_fSegments = 2, d->m_iTextInt = 2;
    auto lines = Lines(File(*d));
    for (const char* want : {"Estart (V): 0.000", "Eswitch (V): 0.800", "Eend (V): -0.200",
                             "v (V/s): 1.000e-001", "cycles: 1", "number of E(V), I(A) couples: 170"})
        EXPECT_TRUE(Has(lines, want)) << want;
    EXPECT_EQ(lines.size(), 16u + 170u);
    // Segments 2..3 of 3: the file starts at the top of the way down and counts the 240
    // points of those segments; 1..1 is the way up alone; From past the last segment lists
    // nothing and says so in its count.
    struct Part {
        int from, to;
        std::vector<std::string> header;
        size_t couples, firstPoint;
    };
    const Part parts[] = {
        {2, 3, {"Estart (V): 0.500", "Eswitch (V): -0.100", "Eend (V): 0.500", "cycles: 1"}, 240, 100},
        {1, 1, {"Estart (V): 0.000", "Eswitch (V): 0.500", "Eend (V): -0.100", "cycles: 0"}, 100, 0},
        {3, 3, {"Estart (V): -0.100", "Eswitch (V): 0.500", "cycles: 0"}, 120, 220},
        {4, 9, {"cycles: 0"}, 0, 0},
    };
    for (const Part& p : parts) {
        auto from = CvDigiSim();
        from->m_iSegFrom = p.from, from->m_iSegTo = p.to;
        const std::string firstLine = Format("%.3f, %+.3e", double(from->m_pX[p.firstPoint]),
                                             double(from->m_pY[p.firstPoint]));
        const auto got = Lines(File(*from));
        for (const std::string& want : p.header) EXPECT_TRUE(Has(got, want)) << p.from << " " << want;
        EXPECT_TRUE(Has(got, "number of E(V), I(A) couples: " + std::to_string(p.couples))) << p.from;
        ASSERT_EQ(got.size(), 16u + p.couples) << p.from;
        const auto couples = std::find_if(got.begin(), got.end(), [](const std::string& l) {
            return l.rfind("number of E(V), I(A) couples: ", 0) == 0;
        });
        ASSERT_NE(couples, got.end());
        if (p.couples) {
            EXPECT_EQ(*(couples + 1), firstLine) << p.from;
        }
    }
    // The screen keeps the ordinary layout.
    EXPECT_TRUE(Has(Lines(CvDigiSim()->BuildScreenListing()), "Potential/V,  Current/A"));
    // Spectra: five columns for a short magnitude, two otherwise or without the parts.
    auto real = SpectrumMagnitude();
    real->m_iFtKind = 1;
    EXPECT_TRUE(Has(Lines(File(*real)), "FT Components, FT Coefficients"));
    auto bare = SpectrumMagnitude();
    bare->m_pY.resize(16);
    EXPECT_TRUE(Has(Lines(File(*bare)), "FT Components, FT Coefficients"));
    // Fitting range clamped; a record without the fitted blocks writes none.
    auto fit = ImpFit();
    fit->m_iImpFit_Be = -5, fit->m_iImpFit_End = 50, fit->m_iTextInt = 1;
    lines = Lines(File(*fit));
    const auto at = std::find(lines.begin(), lines.end(), "Fitting data: ");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(lines.end() - at - 1, 25);
    auto unfitted = ImpFit();
    unfitted->m_pY.resize(50);
    lines = Lines(File(*unfitted));
    EXPECT_EQ(lines.back(), "Fitting data: ");
    auto impt = Impt();
    impt->m_bFit = 1;
    EXPECT_EQ(Count(Lines(File(*impt)), "Fitting data"), 0);
}

TEST_F(ListDataTest, DialogShowsTheListing) {
    auto l = Cv3Segments();
    ui.QueueDialog("Data List", [](HeadlessDialogHost& host) {
        const std::string text = host.dialog().GetDlgItemText(349);
        EXPECT_NE(text.find("\r\nPotential/V,  Current/A\r\n"), std::string::npos);
        host.Press(IDOK);
    });
    EXPECT_EQ(l->DoModal(), IDOK);
    EXPECT_TRUE(l->m_pX.empty());  // released once listed
}

// A spectrum made by the numerical routines from a cosine of known amplitude and phase: its
// own captions only, and a phase that is the argument of the Real and Imaginary columns.
TEST_F(ListDataTest, SpectrumOfACosineListsItsAmplitudeAndPhase) {
    const int n = 64, bin = 4;
    const double pi = 3.14159265358979, phase = 30 * pi / 180;
    auto l = Base(4, n);  // recorded as chronoamperometry
    l->m_bSegSeparator = 1;
    l->m_fSegments = 2, l->m_nStepPoints = 32;
    CDataProc proc(3 * n);
    ASSERT_EQ(proc.Length(), 3 * n);
    for (int i = 0; i < n; ++i) proc.m_pY[i] = float(2e-7 + 1e-6 * std::cos(2 * pi * bin * i / n + phase));
    proc.FourierSpectrum(0, n);
    ASSERT_EQ(proc.m_nPoints, n);
    l->m_bProc[15] = 1;
    l->m_pX.assign(proc.m_pX, proc.m_pX + n);
    l->m_pY.assign(proc.m_pY, proc.m_pY + 3 * n);
    const auto lines = Lines(File(*l));
    EXPECT_FALSE(Has(lines, "Time/sec, Current/A"));
    EXPECT_EQ(Separators(lines, "Step"), 0);
    const auto caption = std::find(lines.begin(), lines.end(), "FT Components, FT Coefficients, Real, Imaginary, Phase");
    ASSERT_NE(caption, lines.end());
    EXPECT_EQ(*(caption + 1), "");
    // X[k] = sum x[j] exp(-2 pi i j k / N) / N: half the amplitude at the bin, at the cosine's
    // phase; the constant term alone at bin 0.
    EXPECT_EQ(*(caption + 2), "0.000, 2.000e-7, 2.000e-7, 0.000e+0, 0.0");
    EXPECT_EQ(*(caption + 2 + bin), "4.000, 5.000e-7, 4.330e-7, 2.500e-7, 30.0");
    // The rows end at the Nyquist frequency (component n / 2), where the plot ends: the mirror
    // image above it is not listed, at every point interval.
    for (int interval : {1, 3, 5}) {
        SCOPED_TRACE(interval);
        auto again = Base(4, n);  // a listing releases its arrays
        again->m_bProc[15] = 1;
        again->m_pX.assign(proc.m_pX, proc.m_pX + n);
        again->m_pY.assign(proc.m_pY, proc.m_pY + 3 * n);
        again->m_iTextInt = interval;
        const auto rows = Lines(File(*again));
        const auto top = std::find(rows.begin(), rows.end(), "FT Components, FT Coefficients, Real, Imaginary, Phase");
        ASSERT_NE(top, rows.end());
        std::vector<std::string> data(top + 2, rows.end());
        while (!data.empty() && data.back().empty()) data.pop_back();
        ASSERT_EQ(data.size(), size_t((n / 2 + 1) / interval));
        const int last = ((n / 2 + 1) / interval) * interval - 1;
        EXPECT_EQ(data.back().rfind(Format("%d.000, ", last), 0), 0u) << data.back();
    }
}
