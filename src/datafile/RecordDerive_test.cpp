/*
 * Checks what PrepareRecordDisplayData makes of a data file's raw values when the file is shown
 * beside the document's own data. Each test builds records in memory with Record, sets the fields
 * that steer the display, prepares them through the fixture's doc, and compares the shown values
 * and range with expected ones. The last test looks the other way, at the document, whose
 * parameters and arrays must come through ten such calls bit for bit the same.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "datafile/DataRecord.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "results/testing/DeriveFixture.h"

namespace {

class RecordTest : public DeriveFixture {
protected:
    // Area 1 makes a current per area equal to the current itself, so a test sees a conversion
    // only if it sets another area. The arrays may be longer than n, for techniques that keep
    // further sections after the first.
    DataRecord Record(int id, int n, std::vector<float> x, std::vector<float> y) {
        DataRecord r;
        r.m_file.m_data.TechniqueId = id;
        r.m_file.m_data.PointCount = n;
        Disp::ElectrodeArea(r.m_file.m_data) = 1;
        Disp::QcmF0(r.m_file.m_data) = 8e6f;
        r.m_file.m_rawX = std::move(x);
        r.m_file.m_rawY = std::move(y);
        return r;
    }
};

// A file holds its currents as measured (2 A here, area 0.5 cm^2): laid over the document
// they are per area when the document's are if "Apply to Overlay" is on, else when their own
// setting asks; in a panel of their own when their own setting asks.
TEST_F(RecordTest, OverlayDensityConversion) {
    // The expected y is 4 where the conversion applies (2 A / 0.5 cm^2) and 2 where it does not.
    // Rows that differ only in plotMode or apply show which of the two density settings decides.
    struct Case {
        int docDensity, recordDensity, plotMode, apply;
        float y;
    } cases[] = {{1, 0, 1, 1, 4.0f}, {0, 1, 1, 1, 2.0f}, {1, 1, 1, 1, 4.0f}, {0, 0, 1, 1, 2.0f},
                 {1, 0, 1, 0, 2.0f}, {0, 1, 1, 0, 4.0f}, {1, 0, 2, 1, 2.0f}, {0, 1, 2, 1, 4.0f},
                 {1, 1, 0, 0, 4.0f}};
    // The preference is global, so it is put back for the tests that run later. EXPECT_FLOAT_EQ
    // does not leave the test on a mismatch, and the restore is reached even then.
    const int applyBefore = GraphPrefs().applyToOverlay;
    for (const Case& c : cases) {
        DataRecord r = Record(4, 2, {1, 2}, {2, 2});
        Disp::ElectrodeArea(r.Params()) = 0.5f;
        r.Params().CurrentDensity = c.recordDensity;
        doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = c.docDensity;
        doc.m_nDisplayMode = c.plotMode;
        GraphPrefs().applyToOverlay = c.apply;
        doc.PrepareRecordDisplayData(r);
        // The four settings printed together name the failing row: "1011" is the first one.
        EXPECT_FLOAT_EQ(r.m_y[0], c.y) << c.docDensity << c.recordDensity << c.plotMode << c.apply;
    }
    GraphPrefs().applyToOverlay = applyBefore;
}

TEST_F(RecordTest, RecordSideDifferences) {
    // A reversed CV record is shown as loaded.
    DataRecord cv = Record(0, 4, {1, 2, 3, 4}, {5, 6, 7, 8});
    Disp::ScanReversed(cv.Params()) = 1;
    Disp::DataChoice(cv.Params()) = 1;
    Disp::SecondChannel(cv.Params()) = 1;
    doc.PrepareRecordDisplayData(cv);
    EXPECT_EQ(Disp::FirstShownPoint(cv.Params()), 0);
    EXPECT_EQ(Disp::ShownEnd(cv.Params()), 4);
    EXPECT_EQ(cv.m_y, cv.m_file.m_rawY);

    // Chronoamperometry with 1.05 steps converts its second step.
    std::vector<float> t(8), i(8, 1.0f);
    // Times run from 0.1 to 0.8. With 4 points per step, indexes 4 to 7 are the second step and
    // t[3] = 0.4 is where the first one ends.
    for (int k = 0; k < 8; ++k) t[size_t(k)] = 0.1f * float(k + 1);
    DataRecord ca = Record(4, 8, t, i);
    Disp::PointsPerStep(ca.Params()) = 4;
    Disp::Segments(ca.Params()) = 1.05f;
    Disp::DisplayForm(ca.Params()) = 1;
    doc.PrepareRecordDisplayData(ca);
    EXPECT_EQ(Disp::ShownEnd(ca.Params()), 8);
    // Index 5 lies in the second step: 1/sqrt(0.6 - 0.4) - 1/sqrt(0.6) is about 2.236 - 1.291 =
    // 0.945.
    EXPECT_FLOAT_EQ(ca.m_x[5], 1.0f / std::sqrt(t[5] - t[3]) - 1.0f / std::sqrt(t[5]));

    // A.C. impedance with a fitted spectrum: the measured one only.
    DataRecord ac = Record(14, 2, {10, 20, 0, 0, 0, 0, 0, 0}, {1, 2, -3, -4, 9, 9, 9, 9});
    Disp::FittedData(ac.Params()) = 1;
    doc.PrepareRecordDisplayData(ac);
    EXPECT_EQ(Disp::ShownEnd(ac.Params()), 2);
    // Index 4 is the first value after the two measured pairs, and it has to keep its loaded 9.
    EXPECT_FLOAT_EQ(ac.m_y[4], 9.0f);

    // Impedance - potential record, zero impedance: -3.
    DataRecord ie = Record(28, 1, {0.1f, 0}, {0, 0});
    doc.PrepareRecordDisplayData(ie);
    EXPECT_FLOAT_EQ(ie.m_y[0], -3.0f);

    // A spectrum record is drawn as loaded.
    DataRecord sp = Record(3, 3, {1, 2, 3}, {0, 1, 2});
    Disp::SpectrumDisplay(sp.Params()) = 1;
    // The end is set short of the 3 points beforehand, so the check below can tell a kept range
    // from one reset to the full count.
    Disp::ShownEnd(sp.Params()) = 2;
    doc.PrepareRecordDisplayData(sp);
    EXPECT_EQ(sp.m_y, sp.m_file.m_rawY);
    EXPECT_EQ(Disp::ShownEnd(sp.Params()), 2);
}

TEST_F(RecordTest, TenOverlayRecordsLeaveTheDocumentAlone) {
    Allocate(64);
    Technique(1, 20);
    doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1;
    Sync();
    const DocDataSet::StoredValues stored = doc.NewStoredValues();
    // A ramp from -3 to 28.5 gives each index its own value, so that a shifted or partly
    // overwritten array shows up in the comparison.
    for (float* p : {stored.x, stored.y, doc.m_pDataX.get(), doc.m_pDataY.get(), doc.m_pAuxX.get(),
                     doc.m_pAuxY.get()})
        for (int k = 0; k < 64; ++k) p[size_t(k)] = float(k) * 0.5f - 3.0f;
    std::vector<std::vector<float>> before;
    for (const float* p : std::initializer_list<const float*>{
             doc.AcqX(), doc.AcqY(), doc.m_pDataX.get(), doc.m_pDataY.get(), doc.m_pAuxX.get(),
             doc.m_pAuxY.get()})
        before.emplace_back(p, p + 64);
    const EcParamBlock setup = doc.m_setup, data = doc.m_data;
    doc.m_nDisplayMode = 1;
    for (int k = 0; k < 10; ++k) {
        const int id = std::array{0, 1, 3, 4, 5, 12, 14, 17, 26, 28}[size_t(k)];
        std::vector<float> x(40), y(40);
        // y cycles through -3 to 3, which brings negative values and zeros into each technique's
        // conversion. The 40 values for 20 points leave room for a second section.
        for (int j = 0; j < 40; ++j) x[size_t(j)] = 0.01f * float(j + 1), y[size_t(j)] = float(j % 7) - 3;
        DataRecord r = Record(id, 20, x, y);
        Disp::DisplayForm(r.Params()) = 1, Disp::DataChoice(r.Params()) = 1,
        Disp::QcmFlag(r.Params()) = 1;
        r.Params().HighE = 1, r.Params().LowE = -1, r.Params().SampleInterval = 0.01f;
        doc.PrepareRecordDisplayData(r);
    }
    EXPECT_EQ(std::memcmp(&setup, &doc.m_setup, sizeof setup), 0);
    EXPECT_EQ(std::memcmp(&data, &doc.m_data, sizeof data), 0);
    int a = 0;
    // The arrays must be listed in the same order as when `before` was filled, since a++ pairs
    // them by position.
    for (const float* p : std::initializer_list<const float*>{
             doc.AcqX(), doc.AcqY(), doc.m_pDataX.get(), doc.m_pDataY.get(), doc.m_pAuxX.get(),
             doc.m_pAuxY.get()})
        EXPECT_EQ(std::memcmp(before[size_t(a++)].data(), p, 64 * sizeof(float)), 0);
}

}  // namespace
