// The document's 3-D plot sources: built from its impedance arrays, refused while they
// stand or for an unknown type, and kept in step with the displayed kind by the document's
// rule and by Sim/Mechanism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "app/DisplayFields.h"
#include "plot/interact/InteractCommands.h"
#include "testing/DocTestFixture.h"
#include "plot/3d/ImpPlot3DScenes.h"
#include "plot/3d/Plot3DTexts.h"

namespace {

class ZplotDocTest : public DocFixture {
protected:
    // An A.C. impedance data set of n points of a Randles cell (Rs 10, Rct 100 ohm, Cdl
    // 20 uF) scanned from 100 kHz down.
    CEcDoc& ImpedanceDoc(int n = 61) {
        CEcDoc& doc = NewDoc();
        FillRandlesScan(doc, n);
        return doc;
    }
    static size_t Points(const CEcDoc& doc) {
        return doc.m_zplotSource.sets[ZplotSource::kCurve].points.size();
    }
};

}  // namespace

TEST_F(ZplotDocTest, BuildsFromTheImpedanceArraysForTheWantedType) {
    CEcDoc& doc = ImpedanceDoc();
    ASSERT_EQ(doc.vtk_makeSource_Zplot(doc), 1);
    const ZplotSource& s = doc.m_zplotSource;
    ASSERT_EQ(Points(doc), 61u);
    // 100 kHz: Z' close to Rs; 0.1 Hz: Z' close to Rs + Rct; -Z'' positive throughout.
    EXPECT_NEAR(s.sets[0].points.front().x, 10.0, 0.01);
    EXPECT_NEAR(s.sets[0].points.front().y, 5.0, 1e-6);
    EXPECT_NEAR(s.sets[0].points.back().x, 110.0, 0.1);
    EXPECT_NEAR(s.sets[0].points.back().y, -1.0, 1e-6);
    // Z' and -Z'' share one range: from near 0 (-Z'' at 100 kHz) to Rs + Rct.
    EXPECT_NEAR(s.box.zmax, 110.0, 0.1);
    EXPECT_NEAR(s.box.xmin, 0.0, 0.2);
    EXPECT_TRUE(ui->boxes.empty());

    // Bode through the same entry point and its seam name.
    CEcDoc& bode = ImpedanceDoc();
    bode.m_iVtkZplotType = 1;
    ASSERT_EQ(bode.MakeZplotSource(bode), 1);
    // The deepest phase of the cell's closed form over the same frequencies.
    double deepest = 0;
    for (int i = 0; i < 61; ++i)
        deepest = std::min(deepest, std::arg(RandlesCellPoint(i).second) * 180 / M_PI);
    EXPECT_NEAR(bode.m_zplotSource.box.ymin, deepest, 1e-3);
    EXPECT_NEAR(bode.m_zplotSource.box.zmax, std::log10(110.0), 1e-3);
}

// The 3-D plot's sources hold the impedances as the 2-D Nyquist and Bode plots show them:
// times the electrode area under Current Density, as stored without it or without a usable
// area.
TEST_F(ZplotDocTest, SourcesAreInTheUnitOfTheTwoDimensionalPlots) {
    const struct {
        int density;
        float area;
        double factor;
    } cases[] = {{0, 0.5f, 1}, {1, 0.5f, 0.5}, {1, 4.0f, 4}, {1, 0.0f, 1}, {1, -2.0f, 1}};
    for (const auto& c : cases) {
        for (int type : {kZplotNyquist, kZplotBode}) {
            SCOPED_TRACE(testing::Message() << "density " << c.density << ", area " << c.area
                                            << ", type " << type);
            CEcDoc& doc = ImpedanceDoc();
            Disp::DisplayForm(doc.DataSetParams(DataSetWriter::TestBed)) = 4;
            doc.DataSetParams(DataSetWriter::TestBed).CurrentDensity = c.density;
            Disp::ElectrodeArea(doc.DataSetParams(DataSetWriter::TestBed)) = c.area;
            doc.m_iVtkZplotType = type;
            ASSERT_EQ(doc.vtk_makeSource_Zplot(doc), 1);
            const ZplotSource& s = doc.m_zplotSource;
            ASSERT_EQ(Points(doc), 61u);
            const auto [f, z] = RandlesCellPoint(60);
            (void)f;
            const ZplotPoint& last = s.sets[0].points.back();
            if (type == kZplotNyquist) {
                EXPECT_NEAR(last.x, z.real() * c.factor, 1e-4 * z.real() * c.factor);
                EXPECT_NEAR(last.z, -z.imag() * c.factor, 1e-4 * std::fabs(z.imag()) * c.factor);
            } else {
                EXPECT_NEAR(last.z, std::log10(std::abs(z) * c.factor), 1e-5);
            }
        }
    }
}

TEST_F(ZplotDocTest, MisuseShowsItsMessageAndChangesNothing) {
    CEcDoc& doc = ImpedanceDoc();
    ASSERT_EQ(doc.vtk_makeSource_Zplot(doc), 1);
    const ZplotBox box = doc.m_zplotSource.box;
    doc.m_iVtkZplotType = 1;
    EXPECT_EQ(doc.vtk_makeSource_Zplot(doc), 0);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{Plot3DTexts::kSourceAlreadyMade});
    EXPECT_EQ(doc.m_zplotSource.box.Bounds(), box.Bounds());
    EXPECT_EQ(Points(doc), 61u);

    // An unknown type (a stored file may hold one) builds nothing, and the rule leaves the
    // made flag off so that the view's pipeline stays off.
    ui->boxes.clear();
    doc.ReleaseZplotSource();
    EXPECT_FALSE(doc.m_zplotSource.made);
    doc.m_iVtkZplotType = 2;
    doc.m_nGraphWordB = 4;
    ApplyZplotRule(doc);
    EXPECT_EQ(doc.m_b3DPlot, 1);
    EXPECT_EQ(doc.m_bVtkSourceMade, 0);
    EXPECT_FALSE(doc.m_zplotSource.made);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{Plot3DTexts::kSourceUnknownType});
}

TEST_F(ZplotDocTest, ACountBeyondTheArraysReadsOnlyWhatIsThere) {
    CEcDoc& doc = ImpedanceDoc();
    doc.DataSetParams(DataSetWriter::TestBed).PointCount =
        doc.m_nCapacity;  // Z'' would start past the arrays' end
    ASSERT_EQ(doc.vtk_makeSource_Zplot(doc), 1);
    EXPECT_LE(long(Points(doc)), doc.m_nCapacity / 2);
    doc.ReleaseZplotSource();
    doc.DataSetParams(DataSetWriter::TestBed).PointCount = -5;
    ASSERT_EQ(doc.vtk_makeSource_Zplot(doc), 1);
    EXPECT_TRUE(doc.m_zplotSource.Empty());
}

TEST_F(ZplotDocTest, TheRuleBuildsOnceAndReleasesWhenThePlotGoes) {
    CEcDoc& doc = ImpedanceDoc();
    auto apply = [&](int technique, int kind) {
        doc.DataSetParams(DataSetWriter::TestBed).TechniqueId = technique;
        doc.m_nGraphWordB = kind;
        ApplyZplotRule(doc);
    };
    apply(14, 4);
    EXPECT_EQ(doc.m_b3DPlot, 1);
    EXPECT_EQ(doc.m_bVtkSourceMade, 1);
    EXPECT_EQ(Points(doc), 61u);
    // Applied again with other data: the sources stay as built, no second build.
    doc.DataSetParams(DataSetWriter::TestBed).PointCount = 10;
    apply(14, 4);
    EXPECT_EQ(Points(doc), 61u);
    EXPECT_TRUE(ui->boxes.empty());
    // Another kind releases them; turned on again they are built from the present data.
    apply(14, 14);
    EXPECT_EQ(doc.m_b3DPlot, 0);
    EXPECT_EQ(doc.m_bVtkSourceMade, 0);
    EXPECT_FALSE(doc.m_zplotSource.made);
    apply(14, 4);
    EXPECT_EQ(Points(doc), 10u);
    // Another technique with kind 4 is no 3-D plot.
    apply(0, 4);
    EXPECT_EQ(doc.m_b3DPlot, 0);
    EXPECT_FALSE(doc.m_zplotSource.made);
    EXPECT_TRUE(ui->boxes.empty());

    // Nothing displayed: "No data available." and nothing changes.
    apply(14, 4);
    Disp::ShownEnd(doc.DataSetParams(DataSetWriter::TestBed)) = Disp::FirstShownPoint(doc.m_data);
    apply(14, 0);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No data available."});
    EXPECT_EQ(doc.m_b3DPlot, 1);
    EXPECT_EQ(doc.m_bVtkSourceMade, 1);
    EXPECT_TRUE(doc.m_zplotSource.made);
}

TEST_F(ZplotDocTest, SimMechanismOnImpedanceDataReleasesTheSources) {
    CEcDoc& doc = ImpedanceDoc();
    doc.m_nGraphWordB = 4;
    ApplyZplotRule(doc);
    ASSERT_EQ(doc.m_bVtkSourceMade, 1);
    doc.Call(&DocCvSimSettings::OnSimMechanism);
    EXPECT_EQ(doc.m_b3DPlot, 0);
    EXPECT_EQ(doc.m_bVtkSourceMade, 0);
    EXPECT_FALSE(doc.m_zplotSource.made);
    EXPECT_TRUE(doc.m_zplotSource.Empty());
}
