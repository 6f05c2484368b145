// Text files of the program's own export read back.
#include <gtest/gtest.h>

#include "datafile/TextImport.h"
#include "platform/BinaryFile.h"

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
