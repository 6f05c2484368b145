// Two runs on the Qt main window against the software instrument with its emulated cell:
// a linear sweep that goes once from Init E to Final E, and a bulk electrolysis whose window
// is enlarged during the run. Both leave a picture in the evidence folder.
#include <QElapsedTimer>
#include <QTimer>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/AppIds.h"
#include "control/CalibrationGlobals.h"
#include "gui/GuiTestBed.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "run/RunFlags.h"
#include "techniques/TechniqueName.h"

namespace {

class LiveRunsOnQt : public MainWindowBed {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        ResetCalibrationGlobals();
        ResetRunFlags();
        inst = std::make_shared<emu::Instrument>(emu::Config());
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cellSignals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    }
    void TearDown() override {
        MainWindowBed::TearDown();
        ResetRunFlags();
        ResetCalibrationGlobals();
    }
    bool PumpUntilRunEnds(CEcDoc& doc, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (!doc.m_bRunning && doc.m_bAutoRange) {
                Settle();
                return true;
            }
        }
        return false;
    }
    // The technique as Setup/Technique leaves it, without its dialog.
    static void SelectTechnique(CEcDoc& doc, int id) {
        doc.m_setup.TechniqueId = id;
        g_nCurrentTechnique = id;
        CTechniqueName names;
        names.m_nTechnique = id;
        names.LoadNames();
        doc.m_strTechShortName = names.m_strShortName;
        doc.m_strTechLongName = names.m_strLongName;
    }
    // Rows of the image (one per column) where the curve's colour is found, -1 where absent.
    static std::vector<int> CurveRows(const QImage& img, QRgb colour) {
        std::vector<int> rows(size_t(img.width()), -1);
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixel(x, y) == colour) {
                    rows[size_t(x)] = y;
                    break;
                }
        return rows;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cellSignals;
    std::shared_ptr<emu::EmulatedCell> cell;
};

TEST_F(LiveRunsOnQt, LinearSweepGoesOnceToFinalE) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SelectTechnique(*doc, 1);
    EcParamBlock& s = doc->m_setup;
    s.InitE = -0.25f;
    s.FinalE = 0.25f;
    s.ScanRate = 0.5f;
    s.SampleInterval = s.SampleInterval2 = 0.001f;
    s.SweepSegments = s.SweepSegments2 = 2;  // the record's default; the LSV dialog has none
    s.QuietTime = 0;
    s.Sensitivity = 1e-4f;
    s.SensitivityIndex = 3;

    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    const int n = doc->m_data.PointCount;
    EXPECT_NEAR(n, 500, 1);
    ASSERT_GT(n, 2);
    for (int k = 1; k < n; ++k) ASSERT_GT(doc->m_pAcqX[k], doc->m_pAcqX[k - 1]) << k;
    EXPECT_NEAR(doc->m_pAcqX[n - 1], 0.25f, 0.0011f);  // within one sample interval
    win->grab().save(QString::fromStdString(EvidencePath("run-lsv-one-sweep.png")));
    // One branch on the view: no column of the plot holds the curve twice apart.
    const QImage img = win->Children()[0]->View().Surface().Image();
    int columns = 0;
    for (int x = 0; x < img.width(); ++x) {
        int first = -1, last = -1;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) == qRgb(255, 0, 0)) {
                if (first < 0) first = y;
                last = y;
            }
        if (first >= 0) {
            ++columns;
            EXPECT_LT(last - first, img.height() / 8) << "column " << x;
        }
    }
    EXPECT_GT(columns, 100);
}

TEST_F(LiveRunsOnQt, BulkElectrolysisKeepsOneCurveWhenTheWindowGrows) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SelectTechnique(*doc, 12);
    EcParamBlock& s = doc->m_setup;
    s.InitE = -0.3f;
    s.SampleInterval = s.SampleInterval2 = 0.1f;
    s.RunTime = 12;
    s.AutoSensitivity = 0;
    s.Sensitivity = 1e-4f;
    s.SensitivityIndex = 3;
    ViewWidget& view = win->Children()[0]->View();
    QImage live;
    // A third into the run the window grows; two thirds in, the live plot is taken.
    QTimer::singleShot(4000, win.get(), [&] { win->resize(1300, 860); });
    QTimer::singleShot(8000, win.get(), [&] {
        live = view.Surface().Image().copy();
        win->grab().save(QString::fromStdString(EvidencePath("run-be-resized-live.png")));
    });
    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    ASSERT_FALSE(live.isNull());
    EXPECT_GT(live.width(), 1024 - 200);  // the live plot was drawn at the new size
    // One decaying curve: from left to right the relative current never rises (the points
    // drawn before the resize and after it on the same scale).
    const std::vector<int> rows = CurveRows(live, qRgb(255, 0, 0));
    int drawn = 0, previous = -1;
    for (int y : rows) {
        if (y < 0) continue;
        ++drawn;
        EXPECT_GE(y, previous - 2) << "a point above the one before it";
        previous = y;
    }
    EXPECT_GT(drawn, 20);
}

}  // namespace
