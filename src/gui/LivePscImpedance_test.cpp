// The impedance probe scan curves' live pictures: log |Z| and phase of an approach to an
// insulator, and the height and current of a constant-impedance scan over a tilted plane,
// each loop run against the software instrument's tip and drawn by the QPainter context,
// written to the evidence folder.
#include <QImage>
#include <cmath>

#include "gui/QPainterDrawContext.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/testing/ProbeLivePage.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "testing/probe/ProbeTipRig.h"

namespace {

class LivePscImpedance : public ProbeRunFixture {
protected:
    void SetUp() override
    {
        ProbeRunFixture::SetUp();
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), true);
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    std::unique_ptr<CEcRun> Engine(int mode, int model)
    {
        auto r = NewEngine();
        PscImpedanceValues(*r, mode, model);
        StyleProbePicture(*r);
        r->PlotColours[3] = RGB(210, 210, 210);
        r->QuietTime = 0.1f;
        return r;
    }
    // Pixels of a colour in the left and the right half of the picture.
    static std::pair<int, int> Halves(const QImage& image, QRgb colour)
    {
        int left = 0, right = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour) (x < image.width() / 2 ? left : right) += 1;
        return {left, right};
    }
    QImage Run(CEcRun& r, void (*loop)(CEcRun&, DrawContext&))
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainterDrawContext qdc(&image);
        PrepareProbePage(r, qdc);
        r.Plot.CreateTools(qdc);
        loop(r, qdc);
        qdc.End();
        return image;
    }
};

TEST_F(LivePscImpedance, ImpedanceApproachToAnInsulator)
{
    // From L = 11 towards the plane in 1 µm steps; the double layer as large as the access
    // resistance far off, so both |Z| and the phase move.
    tip->params.substrateZUm = tip->TipZ() + 55;
    tip->params.cdl = 1.0 / (2 * 3.141592653589793 * 20000 * 52000 * 3.141592653589793 * 25e-12);
    auto r = Engine(3, 2600);
    r->ScanDirection = 2;
    r->XDistance = 50;
    r->IncrDist = 1;
    r->Frequency = 20000;
    const QImage image = Run(*r, RunPscImpedance);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(r->PointCount, 50);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-plot-psc-impedance.png"))));
    // |Z| in the first pen's colour on the left, the phase in the second's on the right.
    EXPECT_GT(Halves(image, qRgb(255, 0, 0)).first, 50);
    EXPECT_GT(Halves(image, qRgb(0, 0, 255)).second, 50);
}

TEST_F(LivePscImpedance, ConstantImpedanceOverATiltedInsulator)
{
    CentreZPiezo();
    g_dStagePosX = stage->StepperUm(0);
    tip->params.tiltX = 0.05;
    tip->params.substrateZUm = tip->TipZ() + 20 - 0.05 * stage->StepperUm(0);
    tip->params.cdl = 20;
    auto r = Engine(4, 2610);
    ProbeOf(*r).m_fPiezoRangeZ = 80;
    r->PositionerMode = 1;
    r->ScanDirection = 0;
    r->XDistance = 100;
    r->IncrDist = 2;
    r->Frequency = 20000;
    r->MaxIncr = 1;
    r->TotalPoints = 1;
    const double access = 1 / (4 * 5e-6), ins2 = emu::ProbeTip::InsulatorCurve(2);
    r->G3Word1 = float(access / ins2);
    r->YAxisMagnitude = 1e-8f;
    r->CurveStyle = 0;  // lines: the profile and the current as curves
    r->Plot.m_iCurveStyle = 0;
    const QImage image = Run(*r, RunPscConstantImpedance);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(r->PointCount, 50);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-plot-psc-constant-impedance.png"))));
    // The height rises along the scan on the left, the current stays near its set level on
    // the right: dark curve pixels in both halves.
    int left = 0, right = 0;
    for (int y = 40; y < 540; ++y)
        for (int x = 60; x < 780; ++x)
            if (qGray(image.pixel(x, y)) < 60 && qGray(image.pixel(x, y)) > 0) (x < 400 ? left : right) += 1;
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
}

}  // namespace
