// The probe runs' live pictures: an approach curve with both channels over a conductor and a
// checkerboard written by the patterning run, each loop run against the software
// instrument's probe tip and drawn by the QPainter context, written to the evidence folder.
#include <QImage>
#include <map>

#include "AnalogFrontEnd.h"
#include "DcStreams.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "gui/QPainterDrawContext.h"
#include "gui/testing/GuiTestBed.h"
#include "run/testing/RunTestFixture.h"
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/ProbeImageCells.h"

namespace {

class LiveProbeRun : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ResetProbeGlobalsForTests();
        emu::Config c;
        c.modelCodes = {0x23, 0x26};
        c.cal = emu::Config::Cal::Ideal;
        inst = AttachEmulator(c);
        fe = emu::AnalogFrontEnd::Attach(*inst);
        stage = emu::ProbeStage::Attach(*inst);
        tip = emu::ProbeTip::Attach(*inst, fe, stage);
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    void TearDown() override
    {
        ResetProbeGlobalsForTests();
        RunFixture::TearDown();
    }
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = NewEngine();
        r->InstrumentModel = 2600;
        r->Port.m_nModel = 2600;
        r->TechniqueId = technique;
        r->ClientWidth = 800;
        r->ClientHeight = 600;
        r->PlotColours[0] = RGB(255, 0, 0);
        r->PlotColours[1] = RGB(0, 0, 255);
        r->PlotColours[2] = RGB(255, 255, 255);
        r->PlotColours[4] = RGB(0, 0, 128);
        r->PlotColours[5] = RGB(0, 0, 128);
        r->PlotColours[6] = RGB(0, 128, 0);
        r->CurveStyle = 2;
        r->CurveSize = 1;
        r->AxisThickness = 1;
        return r;
    }
    // What the run routine does before it hands the page to a loop: the logical page, the
    // status lines and the drawer's colours.
    static void PreparePage(CEcRun& r, DrawContext& dc)
    {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(10000, 10000);
        r.SelectFullPage(dc);
        r.StatusFont = r.StatusLogFont;
        r.StatusFont.height *= 25;
        r.StatusFont.width *= 25;
        dc.SelectFont(r.StatusFont);
        const TextMetrics tm = dc.GetTextMetrics();
        r.StatusLineY = tm.height + 3 * tm.externalLeading;
        r.StatusLineY2 = r.StatusLineY + tm.height + 4 * tm.externalLeading;
        r.Plot.m_iTechnique = r.TechniqueId;
        r.Plot.m_bLivePlot = 1;
        r.Plot.m_bDrawAxes = 1;
        r.Plot.m_iViewportX = r.ClientWidth;
        r.Plot.m_iViewportY = r.ClientHeight;
        r.Plot.m_iAxisThickness = r.AxisThickness;
        r.Plot.m_crCurve = r.PlotColours[0];
        r.Plot.m_crBackground = r.PlotColours[2];
        r.Plot.m_crGrid = r.PlotColours[3];
        r.Plot.m_crAxis = r.PlotColours[4];
        r.Plot.m_crLabel = r.PlotColours[5];
        r.Plot.m_crTitle = r.PlotColours[6];
    }
    static int Count(const QImage& image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::ProbeTip> tip;
};

TEST_F(LiveProbeRun, ApproachCurveWithBothChannelsOverAConductor)
{
    tip->params.conductor = true;
    tip->params.sensitivity = 1e-8;
    tip->params.sensitivity2 = 1e-8;
    tip->params.substrateZUm = stage->StepperUm(2) + 10;
    auto r = Engine(24);
    r->ProbeE = -0.3f;
    r->Sensitivity = 1e-8f;
    r->Sensitivity2 = 1e-8f;
    r->SecondCurrentOn = 1;
    r->EndCurrentMode = 0;
    r->EndCurrentRatio = 150;
    r->MaxIncr = 0.5f;
    r->WithdrawDist = 50;
    r->IncrTime = 0.04f;
    r->QuietTime = 0.2f;
    r->LineFrequency = 50;
    r->PositionerMode = 0;

    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainterDrawContext qdc(&image);
        PreparePage(*r, qdc);
        r->RunPac(qdc);
        qdc.End();
    }
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_GT(r->PointCount, 50);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-plot-pac-two-channel.png"))));
    // The probe curve is drawn as it is measured; the substrate current is recorded behind
    // it (and shown in the status line).
    const int n = r->PointCount;
    EXPECT_LT(r->MainY[n + n / 2], 0.0f);
    int curve = 0;
    for (int y = 200; y < 300; ++y)
        for (int x = 165; x < 495; ++x) curve += qGray(image.pixel(x, y)) < 60;
    EXPECT_GT(curve, 200);
}

TEST_F(LiveProbeRun, RepaintAfterTheApproachShowsBothCurves)
{
    tip->params.conductor = true;
    tip->params.sensitivity = 1e-8;
    tip->params.sensitivity2 = 1e-8;
    tip->params.substrateZUm = stage->StepperUm(2) + 10;
    auto r = Engine(24);
    r->ProbeE = -0.3f;
    r->Sensitivity = 1e-8f;
    r->Sensitivity2 = 1e-8f;
    r->SecondCurrentOn = 1;
    r->EndCurrentRatio = 150;
    r->MaxIncr = 0.5f;
    r->WithdrawDist = 50;
    r->IncrTime = 0.04f;
    r->QuietTime = 0.2f;
    r->LineFrequency = 50;
    QImage live(800, 600, QImage::Format_RGB32);
    {
        QPainterDrawContext qdc(&live);
        PreparePage(*r, qdc);
        r->RunPac(qdc);
        qdc.End();
    }
    ASSERT_GT(r->PointCount, 50);
    // The window is painted again once the run has ended: both panels from the kept data.
    r->SecondChannelData = 1;
    r->PlotColours[3] = RGB(210, 210, 210);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainterDrawContext qdc(&image);
        PreparePage(*r, qdc);
        r->InitLivePlot(qdc);
        qdc.End();
    }
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-plot-pac-repaint.png"))));
    // Dark pixels inside each panel's axes (the grid is drawn light here): the curves.
    int left = 0, right = 0;
    for (int y = 65; y < 450; ++y)
        for (int x = 120; x < 375; ++x) {
            left += qGray(image.pixel(x, y)) < 60;
            right += qGray(image.pixel(x + 400, y)) < 60;
        }
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
}

TEST_F(LiveProbeRun, ScanCurveAcrossADiskEdge)
{
    // A conducting disk of 30 µm radius in an insulating plane, its edge 30 µm along X, the
    // tip one radius above the plane.
    tip->params.sensitivity = 1e-8;
    tip->params.diskRadiusUm = 30;
    tip->params.diskX = stage->StepperUm(0) + 60;
    tip->params.diskY = stage->StepperUm(1);
    tip->params.substrateZUm = tip->TipZ() + 5;
    auto r = Engine(25);
    r->ProbeE = -0.3f;
    r->Sensitivity = 1e-8f;
    r->ScanDirection = 0;
    r->XDistance = 100;
    r->IncrDist = 1;
    r->IncrTime = 0.01f;
    r->QuietTime = 0.1f;
    r->PlotColours[3] = RGB(210, 210, 210);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainterDrawContext qdc(&image);
        PreparePage(*r, qdc);
        r->RunPsc(qdc);
        qdc.End();
    }
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(r->PointCount, 100);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-plot-psc-disk-edge.png"))));
    // The curve steps up at the edge: dark pixels in the plot's left and right halves.
    int early = 0, late = 0;
    for (int y = 40; y < 540; ++y)
        for (int x = 100; x < 760; ++x)
            if (qGray(image.pixel(x, y)) < 60) (x < 300 ? early : late) += 1;
    EXPECT_GT(early, 20);
    EXPECT_GT(late, 20);
}

TEST_F(LiveProbeRun, CheckerboardPattern)
{
    tip->params.sensitivity = 1e-9;
    auto r = Engine(34);
    r->ProbeE = 0.05f;
    r->ProbeEOnValue = -0.05f;
    r->Sensitivity = 1e-9f;
    r->XDistance = 200;
    r->YDistance = 200;
    r->IncrDist = 10;
    r->StepTime[0] = 0.01f;
    r->StepTime[1] = 0.02f;
    r->LongMove = 0;
    r->PotentialResolution = float(fe->OutputResolution());
    for (int iy = 0; iy < 20; ++iy)
        for (int ix = 0; ix < 20; ++ix) SetProbeCell(r->ProbeImage, ix, iy, (ix / 4 + iy / 4) % 2 ? 1.0f : 0.0f);

    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainterDrawContext qdc(&image);
        PreparePage(*r, qdc);
        r->RunSpc(qdc);
        qdc.End();
    }
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(r->m_iRowsDone, 20);
    ASSERT_EQ(tip->patternBytes.size(), 400u);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-image-spc-checkerboard.png"))));
    // Both pattern colours fill a large share of the picture.
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++colours[image.pixel(x, y)];
    int large = 0;
    for (const auto& [c, n] : colours) large += n > 20000;
    EXPECT_GE(large, 2);
}

TEST_F(LiveProbeRun, ImpedanceImageOfADisk)
{
    // |Z| at 50 kHz over a conducting disk of 15 µm radius in an insulating plane, a 10 x 10
    // raster of 5 µm cells on the piezo stage, the tip one radius above.
    auto cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    cell->UseImpedance([t = tip](double hz) { return t->Impedance(hz); });
    tip->params.diskRadiusUm = 15;
    tip->params.diskX = stage->StepperUm(0) + 27.5;
    tip->params.diskY = stage->StepperUm(1) + 27.5;
    tip->params.substrateZUm = tip->TipZ() + 5;
    tip->params.cdl = 2;
    for (int k = 0; k < 2; ++k) stage->piezo[k].rangeUm = 100;
    g_fPiezoRangeX = g_fPiezoRangeY = 100;
    auto r = Engine(23);
    r->InstrumentModel = r->Port.m_nModel = 2610;
    r->m_fPiezoRangeX = r->m_fPiezoRangeY = 100;
    r->ControlMode = 3;
    r->PositionerMode = 2;
    r->XDistance = 50;
    r->YDistance = 50;
    r->IncrDist = 5;
    r->IncrTime = 0.1f;
    r->QuietTime = 0;
    r->Frequency = 50000;
    r->Amplitude = 0.01f;
    r->AutoSensitivity = 1;
    r->PotentialResolution = float(fe->OutputResolution());
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainterDrawContext qdc(&image);
        PreparePage(*r, qdc);
        r->RunSecmImpedance(qdc);
        qdc.End();
    }
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(r->m_iRowsDone, 10);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-image-secm-impedance-disk.png"))));
    // The disk and the plane in colours of their own, each over a large share of the image.
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++colours[image.pixel(x, y)];
    int large = 0;
    for (const auto& [c, n] : colours) large += n > 5000 && c != qRgb(255, 255, 255);
    EXPECT_GE(large, 2);
}

}  // namespace
