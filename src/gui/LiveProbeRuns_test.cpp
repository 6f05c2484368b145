// The probe runs' live pictures: an approach curve with both channels over a conductor, a
// checkerboard written by the patterning run, an image of a conducting disk and a Z-probe
// constant-current run, each loop run against the software instrument's probe tip and drawn
// by the QPainter context, written to the evidence folder.
#include <QImage>
#include <functional>
#include <map>

#include "ProbeRegulation.h"
#include "gui/QPainterDrawContext.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/testing/ProbeLivePage.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImageCells.h"
#include "testing/probe/ProbeTipRig.h"

namespace {

// The page as drawn, with every text written on it kept in order.
class TextKeepingContext : public QPainterDrawContext {
public:
    using QPainterDrawContext::QPainterDrawContext;
    void TextOut(int x, int y, const std::string& text) override
    {
        texts.push_back(text);
        QPainterDrawContext::TextOut(x, y, text);
    }
    std::vector<std::string> texts;
};

class LiveProbeRun : public ProbeRunFixture {
protected:
    void SetUp() override
    {
        ProbeRunFixture::SetUp();
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), false);
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = NewEngine();
        r->InstrumentModel = 2600;
        r->Port.m_nModel = 2600;
        r->TechniqueId = technique;
        StyleProbePicture(*r);
        return r;
    }
    // What the run routine does before it hands the page to a loop: the logical page, the
    // status lines and the drawer's colours.
    static void PreparePage(CEcRun& r, DrawContext& dc)
    {
        const TextMetrics tm = PrepareProbePage(r, dc);
        r.StatusLineY2 = r.StatusLineY + tm.height + 4 * tm.externalLeading;
        r.StatusLineBottom = 10000 - 3 * tm.externalLeading;
        r.PrepareDuration();
        r.Plot.m_iViewportX = r.ClientWidth;
        r.Plot.m_iViewportY = r.ClientHeight;
    }
    static int Count(const QImage& image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    }
    // How many colours each cover more than `pixels` pixels of the picture.
    static constexpr bool kWithoutWhite = true;
    static int LargeColourAreas(const QImage& image, int pixels, bool withoutWhite = false)
    {
        std::map<QRgb, int> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ++colours[image.pixel(x, y)];
        int large = 0;
        for (const auto& [c, n] : colours) large += n > pixels && !(withoutWhite && c == qRgb(255, 255, 255));
        return large;
    }
    // A white 800 x 600 picture with the page prepared and `draw` run on it.
    static QImage Draw(CEcRun& r, const std::function<void(DrawContext&)>& draw)
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainterDrawContext qdc(&image);
        PreparePage(r, qdc);
        draw(qdc);
        qdc.End();
        return image;
    }
    // An approach with both channels towards a conductor 10 um below the tip.
    std::unique_ptr<CEcRun> ConductorApproach()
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
        return r;
    }
};

TEST_F(LiveProbeRun, ApproachCurveWithBothChannelsOverAConductor)
{
    auto r = ConductorApproach();
    r->EndCurrentMode = 0;
    r->PositionerMode = 0;
    const QImage image = Draw(*r, [&](DrawContext& dc) { RunPac(*r, dc); });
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
    auto r = ConductorApproach();
    Draw(*r, [&](DrawContext& dc) { RunPac(*r, dc); });
    ASSERT_GT(r->PointCount, 50);
    // The window is painted again once the run has ended: both panels from the kept data.
    r->SecondChannelData = 1;
    r->PlotColours[3] = RGB(210, 210, 210);
    const QImage image = Draw(*r, [&](DrawContext& dc) { r->InitLivePlot(dc); });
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
    const QImage image = Draw(*r, [&](DrawContext& dc) { RunPsc(*r, dc); });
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

    const QImage image = Draw(*r, [&](DrawContext& dc) { RunSpc(*r, dc); });
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 20);
    ASSERT_EQ(tip->patternBytes.size(), 400u);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-image-spc-checkerboard.png"))));
    // Both pattern colours fill a large share of the picture.
    EXPECT_GE(LargeColourAreas(image, 20000), 2);
}

TEST_F(LiveProbeRun, ConstantCurrentHeightImageOfATiltedStep)
{
    // A tilted insulating plane whose right part lies 2 µm further away, imaged at constant
    // current through the lateral and Z piezos (model 2610).
    auto reg = emu::ProbeRegulation::Attach(*inst, tip);
    g_fPiezoRangeX = g_fPiezoRangeY = 100;
    g_fPiezoPosX = g_fPiezoPosY = 10;
    g_fPiezoRangeZ = 80;
    g_fPiezoPosZ = 40;
    for (int a = 0; a < 3; ++a) stage->piezo[a].rangeUm = a < 2 ? 100 : 80;
    stage->piezo[0].um = stage->piezo[1].um = 10;
    stage->piezo[2].um = 40;
    g_iStepperReady = 1;
    tip->params.sensitivity = 1e-8;
    tip->params.tiltX = 0.02;
    tip->params.tiltY = 0.01;
    tip->params.stepUm = 2;
    tip->params.stepAtX = stage->StepperUm(0) + 10 + 41;
    tip->params.substrateZUm += tip->TipZ() + 10 - tip->SurfaceZ();
    auto r = Engine(23);
    r->InstrumentModel = r->Port.m_nModel = 2610;
    r->ControlMode = 2;
    r->ProbeE = -0.3f;
    r->Sensitivity = 1e-8f;
    r->Current = float(0.35 * 4 * 96485.33212 * 1e-5 * 1e-6 * 5e-4);
    r->TotalPoints = 1;
    r->MaxIncr = 0.5f;
    r->XDistance = 80;
    r->YDistance = 80;
    r->IncrDist = 4;
    r->IncrTime = 0.02f;
    r->LineFrequency = 50;
    ProbeOf(*r).m_fHeightStep = 1;
    r->LongMove = 0;
    const QImage image = Draw(*r, [&](DrawContext& dc) {
        RunSecmConstantCurrent(*r, dc);
        // The picture as the view leaves it: the whole image in its final colour range.
        RedrawProbeImage(*r, dc);
    });
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 20);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-image-secm-cc-tilted-step.png"))));
    // The step and the tilt spread the heights over many colours, each over a sizeable area.
    EXPECT_GE(LargeColourAreas(image, 2000), 6);
}

// A 50 x 50 amperometric image of a conducting disk in an insulating plane, the tip one radius
// above it: the live image shows the disk's feedback against the plane's hindrance.
TEST_F(LiveProbeRun, AmperometricImageOfAConductingDisk)
{
    tip->params.sensitivity = 1e-8;
    tip->params.diskRadiusUm = 25;
    tip->params.diskX = stage->StepperUm(0) + 50;
    tip->params.diskY = stage->StepperUm(1) + 50;
    tip->params.substrateZUm = tip->TipZ() + 5;
    auto r = Engine(23);
    r->ControlMode = 0;
    r->ProbeE = -0.3f;
    r->Sensitivity = 1e-8f;
    r->XDistance = r->YDistance = 100;
    r->IncrDist = 2;
    r->IncrTime = 0.01f;
    r->QuietTime = 0.1f;
    r->LongMove = 0;
    r->PotentialResolution = float(fe->OutputResolution());
    const QImage image = Draw(*r, [&](DrawContext& dc) {
        r->Plot.CreateTools(dc);  // as the run routine does: the page's background brush
        RunSecm(*r, dc);
    });
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 50);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-image-secm-disk.png"))));
    // The disk and the plane each fill a large share of the picture in colours of their own.
    EXPECT_GE(LargeColourAreas(image, 5000, kWithoutWhite), 2);
}

// The Z-probe constant current run: the approach to the set point over an insulator 20 µm off,
// then the regulation against a substrate drifting away: current over height, both against
// time, in two panels.
TEST_F(LiveProbeRun, ZProbeConstantCurrentInTwoPanels)
{
    auto reg = emu::ProbeRegulation::Attach(*inst, tip);
    tip->params.sensitivity = 1e-8;
    tip->params.radiusUm = 5;
    CentreZPiezo();
    tip->params.substrateZUm = tip->TipZ() + 20;
    reg->driftUmPerS = 0.05;
    const double far = 4 * 96485.33212 * 1e-5 * 1e-6 * 5e-4;
    auto r = Engine(42);
    r->ProbeE = -0.3f;
    r->Sensitivity = 1e-8f;
    r->Current = float(0.6 * far);
    r->MaxIncr = 2;
    r->SampleInterval = 0.1f;
    r->RunTime = 10;
    r->QuietTime = 0.1f;
    r->ScanDirection = 0;
    r->PlotColours[3] = RGB(210, 210, 210);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<std::string> titles;
    const uint32_t start = clock.TickCount() + 60000;
    {
        TextKeepingContext qdc(&image);
        PreparePage(*r, qdc);
        r->Plot.CreateTools(qdc);
        clock.Advance(60000);  // the engine was made a minute before the run
        RunZccc(*r, qdc);
        qdc.End();
        for (const std::string& text : qdc.texts)
            if (text.find(" / ") != std::string::npos) titles.push_back(text);
    }
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_GT(r->PointCount, 50);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-plot-zccc-two-panels.png"))));
    // Every frame, first, rescaled or widened in time, is titled by its own quantity: time
    // below both, the current (in nA) on the left and the height on the right.
    ASSERT_FALSE(titles.empty());
    int height = 0;
    for (const std::string& title : titles) {
        // The height panel may carry a power of ten while its range is still small.
        const bool distance = title.rfind("Distance / ", 0) == 0 && title.size() >= 13 &&
                              title.compare(title.size() - 2, 2, "um") == 0;
        height += distance;
        EXPECT_TRUE(title == "Time / sec" || distance || title == "Current / 1e-9A") << title;
    }
    EXPECT_GT(height, 0);
    // The remaining time counts the run time from the end of the quiet time; it is down to
    // zero once the last point, past the run time, is taken.
    const int32_t clockStart = int32_t(uint32_t(r->StartTick) - start);
    EXPECT_GE(clockStart, int32_t(r->QuietTime * 1000));
    EXPECT_LT(clockStart, 5000);
    EXPECT_EQ(r->RunDuration, r->RunTime);
    EXPECT_LT(r->WaitRemaining, 0.05f);
    // Left of each panel's plot area (labels and Y title) the page shows exactly what a fresh
    // drawing of the final frames shows: no glyphs of an earlier title or scale are left there.
    QImage fresh(800, 600, QImage::Format_RGB32);
    fresh.fill(Qt::white);
    {
        QPainterDrawContext fdc(&fresh);
        PreparePage(*r, fdc);
        r->Plot.CreateTools(fdc);
        for (int panel = 0; panel < 2; ++panel) {
            if (panel == 0) r->SetupViewport(fdc);
            else r->SetupViewportDual(fdc);
            r->Plot.m_iDspData = panel;
            r->Plot.SetAxisTitles();
            r->Plot.DrawXAxis(fdc);
            r->Plot.DrawYAxis(fdc);
        }
        fdc.End();
    }
    int stale = 0;
    for (int y = 0; y < 560; ++y)
        for (int x : {0, 400})
            for (int dx = 0; dx < 110; ++dx)
                stale += image.pixel(x + dx, y) != fresh.pixel(x + dx, y);
    EXPECT_EQ(stale, 0);
    // Curves in both panels: curve pixels in the left and the right half of the page.
    int left = 0, right = 0;
    for (int y = 20; y < 580; ++y)
        for (int x = 100; x < 790; ++x)
            if (image.pixel(x, y) == QColor(Qt::red).rgb()) (x < 400 ? left : right) += 1;
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
}

TEST_F(LiveProbeRun, ImpedanceImageOfADisk)
{
    // |Z| at 50 kHz over a conducting disk of 15 µm radius in an insulating plane, a 10 x 10
    // raster of 5 µm cells on the piezo stage, the tip one radius above.
    cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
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
    ProbeOf(*r).m_fPiezoRangeX = ProbeOf(*r).m_fPiezoRangeY = 100;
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
    const QImage image = Draw(*r, [&](DrawContext& dc) { RunSecmImpedance(*r, dc); });
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 10);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-image-secm-impedance-disk.png"))));
    // The disk and the plane in colours of their own, each over a large share of the image.
    EXPECT_GE(LargeColourAreas(image, 5000, kWithoutWhite), 2);
}

}  // namespace
