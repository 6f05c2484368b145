// The Sim menu on the real window: Sim/Mechanism... opens the Digital Simulation dialog in
// the Qt host, Sim/CV Simulate draws the live voltammogram and concentration profiles on the
// view's off-screen image and lands "Sim Unsaved", and Control/Stop Run ends a simulation.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "cvsim/CvSimTexts.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/HostedUi.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "run/RunFlags.h"

namespace {

int CountColour(const QImage& img, QRgb rgb, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
    return n;
}

QRgb ToQRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class CvSimLiveOnQt : public MainWindowBed {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        ui.reset();  // before the next one installs itself: each restores the one it found
        hosted = new HostedUi;
        ui.reset(hosted);
    }
    // Preset "E" on the window's CV document, profiles on.
    CEcDoc& ReversibleE() {
        CEcDoc* doc = win->ActiveDocument();
        EXPECT_NE(doc, nullptr);
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        EXPECT_EQ(s.TechniqueId, 0);
        s.InitE = s.HighE = 0.3f;
        s.LowE = -0.2f;
        s.InitPN = 0;
        s.ScanRate = 0.1f;
        Disp::Segments(s) = 2;
        s.SampleInterval = 0.001f;
        doc->m_nCvSimMode = 1;
        doc->m_strMechanism = "A + e = B\r\n";
        doc->m_fSimCapacitance = 0;
        doc->m_fSimTableA[1] = 1e4f;
        doc->m_bSimShowProfile = 1;
        return *doc;
    }
    // The pump as the program installs it, plus `also` at every call.
    void PumpAlso(std::function<void()> also) {
        SetPumpHook([also] {
            ImageSurface::PumpStep();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            also();
        });
    }
    HostedUi* hosted = nullptr;
};

TEST_F(CvSimLiveOnQt, MechanismDialogThenALiveSimulationAndAStop) {
    Start();
    win->show();
    Settle();
    CEcDoc& doc = ReversibleE();
    ASSERT_EQ(win->Children().size(), 1u);
    ViewWidget& view = win->Children()[0]->View();

    // Sim/Mechanism...: the next pass opens "Digital Simulation" in the Qt host.
    hosted->shown.push_back([](DialogHost& h) {
        EXPECT_LE(h.frameGeometry().width(), 1366);
        EXPECT_LE(h.frameGeometry().height(), 768);
        EXPECT_TRUE(h.grab().save(QString::fromStdString(EvidencePath("cvsim-digital-simulation.png"))));
        if (auto* ok = qobject_cast<QPushButton*>(h.ControlWidget(IDOK))) ok->click();
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_SIM_MECHANISM));
    ProcessEventsWhile([&] { return hosted->dialogs.empty(); }, 10000);
    ASSERT_EQ(hosted->dialogs, std::vector<std::string>{CvSimText::kCaptionSimulation});
    EXPECT_EQ(doc.m_strMechanism, "A + e = B\r\n");

    // Sim/CV Simulate: the frames the run leaves on the image.
    QImage live;
    int pumps = 0;
    PumpAlso([&] {
        if (doc.m_bRunning && ++pumps % 20 == 0) live = view.Surface().Image().copy();
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_SIM_CVSIMULATE));
    ProcessEventsWhile([&] { return doc.m_bSimulating != 0; }, 120000);
    InstallQtPump();
    EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
    EXPECT_EQ(doc.m_data.PointCount, 1000);
    ASSERT_FALSE(live.isNull());
    EXPECT_TRUE(live.save(QString::fromStdString(EvidencePath("cvsim-live.png"))));
    const int half = live.width() / 2;
    EXPECT_GT(CountColour(live, ToQRgb(g_crCurve[0]), 0, half), 200);  // the voltammogram
    for (int p = 1; p <= 2; ++p)  // one profile curve per species
        EXPECT_GT(CountColour(live, ToQRgb(g_crCurve[p]), half, live.width()), 50) << p;

    ProcessEventsWhile([] { return true; }, 500);
    const QImage result = view.Surface().Image().copy();
    EXPECT_TRUE(result.save(QString::fromStdString(EvidencePath("cvsim-result.png"))));
    EXPECT_GT(CountColour(result, ToQRgb(g_crCurve[0]), 0, result.width()), 200);

    // A second simulation, stopped from the Control menu.
    pumps = 0;
    PumpAlso([&] {
        if (doc.m_bRunning && ++pumps == 100) TriggerMenuCommand(AppIds::ID_CONTROL_STOPRUN);
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_SIM_CVSIMULATE));
    ProcessEventsWhile([&] { return doc.m_bSimulating != 0; }, 120000);
    InstallQtPump();
    EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
    EXPECT_GT(doc.m_data.PointCount, 50);
    EXPECT_LT(doc.m_data.PointCount, 150);
    EXPECT_EQ(g_bStopRun, 0);
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    EXPECT_TRUE(TakeQtWarnings().empty());
}

}  // namespace
