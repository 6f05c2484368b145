// Sim/CV Fitting in the program's main window: the menu's action starts the fit in the view's
// render pass, "CV Fitting Parameter" is answered through the Qt dialog host, the Control menu
// or the window's close stops the search, and a click on the view ends the closing prompt.
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitTexts.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/QPainterDrawContext.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "platform/HeadlessDialogHost.h"

namespace {

QRgb Rgb(uint32_t colorref) { return qRgb(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF); }

int Pixels(const QImage& image, uint32_t colorref) {
    const QRgb want = Rgb(colorref);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
}

class CvFitOnQt : public MainWindowBed {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        ResetCvFitMemory();
        Start();
        win->show();
        Settle();
        doc = win->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(win->Children().size(), 1u);
        view = &win->Children()[0]->View();
        MeasuredCv();
    }
    void TearDown() override {
        if (ticker) ticker->stop();
        ticker.reset();
        MainWindowBed::TearDown();
    }
    // "A + e = B" as the shared kernel simulates it (ko 0.01 cm/s, Eo 0.05 V, 40 uF), one sweep from
    // 0.5 V to -0.4 V at 0.1 V/s in 2 mV steps: the document's measured CV.
    void MeasuredCv() {
        CvKernelInputs in;
        in.m_nSpecies = 2, in.m_nReactions = 1;
        in.m_speciesLetter[1] = 'A', in.m_speciesLetter[2] = 'B';
        const char* line = "A+e=B";
        for (int c = 0; line[c]; ++c) in.m_reactionText[1][size_t(c)] = uint16_t(line[c]);
        in.m_initE = in.m_highE = 0.5f, in.m_lowE = -0.4f;
        in.m_scanRate = 0.1f, in.m_sweepSegments = 1, in.m_sampleInterval = 0.002f;
        in.m_capacitance = 40;  // a charging current that lifts the foot clear of the plot's edge
        in.m_kfKo[1] = 0.01, in.m_kbEo[1] = 0.05, in.m_alpha[1] = 0.5;
        in.m_conc[1] = 0.001;
        in.m_diffCoef[1] = in.m_diffCoef[2] = 1e-5;
        CvKernel kernel;
        CvKernelHooks hooks;
        ASSERT_EQ(kernel.RunWaveform(in, hooks), 1);
        const int n = kernel.m_nPoints;
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.InitE = s.HighE = 0.5f;
        s.LowE = -0.4f;
        s.InitPN = 0;
        s.ScanRate = 0.1f;
        Disp::Segments(s) = 1;
        s.SampleInterval = kernel.m_stepE;
        s.PointCount = n;
        Disp::FirstShownPoint(s) = 0;
        Disp::ShownEnd(s) = n;
        for (int i = 0; i < n; ++i) {
            doc->NewStoredValues().x[size_t(i)] = kernel.m_potential[size_t(i)];
            doc->NewStoredValues().y[size_t(i)] = kernel.m_current[size_t(i)];
        }
        doc->CopySetupToData();
        doc->PrepareDisplayData();
        doc->m_strMechanism = "A + e = B\r\n";
        doc->m_nSimSystem = 0;
        doc->m_nSimMechCount1 = 2;
        doc->m_nSimMechCount2 = 1;
        doc->m_nSimCodes[1] = 'A', doc->m_nSimCodes[2] = 'B';
        for (int c = 0; line[c]; ++c) doc->m_nSimMatrix[c] = int16_t(line[c]);
        doc->m_fSimTableA[1] = 1, doc->m_fSimTableC[1] = 0.5f, doc->m_fSimTableD[1] = 0.001f;
        doc->m_fSimTableE[1] = doc->m_fSimTableE[2] = 1e-5f;
        doc->m_fSimCapacitance = 40;
        doc->m_bSimDimensionless = 0;
        doc->UpdateAllViews();
        Settle();
    }
    // The mechanism dialog kept as it is; "CV Fitting Parameter" shown by the Qt host, its
    // number cells wide enough for their values, then answered.
    void AnswerTheDialogs() {
        ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
        ui->QueueDialog(CvSimText::kCaptionCvFit, [this](HeadlessDialogHost& h) {
            DialogHost host(h.dialog(), win.get());
            host.Refresh();
            host.adjustSize();
            host.show();
            Settle();
            EXPECT_LE(host.frameGeometry().width(), 1366);
            EXPECT_LE(host.frameGeometry().height(), 768);
            auto* ko = qobject_cast<QLineEdit*>(host.ControlWidget(SimParamId::kFirstCell + 1));
            ASSERT_NE(ko, nullptr);
            EXPECT_GE(ko->width(), ko->fontMetrics().horizontalAdvance(QStringLiteral("-0.0123457")));
            host.hide();
            answered = true;
            // A single sweep tells nothing of the charging current: it is given.
            h.SetText(SimParamId::kCapacitance, "40");
            h.SetCheck(SimParamId::kCapacitanceFix, 1);
            h.Press(IDOK);
        });
    }
    // Runs `tick` every `ms` milliseconds on the event loop (so also inside the fit's polls);
    // 0 runs it on every pass of the loop, so at every poll of the fit.
    void Every(int ms, std::function<void()> tick) {
        ticker = std::make_unique<QTimer>();
        QObject::connect(ticker.get(), &QTimer::timeout, std::move(tick));
        ticker->start(ms);
    }
    // A left press and release in the middle of the view.
    void ClickOnTheView() {
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &e);
        }
    }
    bool Searching() const {
        const CCvFitEngine& fit = *doc->m_cvFit;
        return answered && fit.m_bFitting && !fit.m_bStopRequest && fit.m_bestError < 1;
    }

    CEcDoc* doc = nullptr;
    ViewWidget* view = nullptr;
    bool answered = false;
    std::unique_ptr<QTimer> ticker;
};

TEST_F(CvFitOnQt, FromTheMenuStoppedByStopRunEndedByAClick) {
    AnswerTheDialogs();
    QImage running;
    QElapsedTimer sinceStop;
    int clicks = 0;
    // The picture is taken at the first poll of the search once its curve is near the measured
    // one, whatever the machine's speed; a later tick could find the fit already converged,
    // its curve covering the measured one.
    Every(0, [&] {
        if (!answered) return;
        if (running.isNull() && Searching()) {
            running = view->Surface().Image().copy();
            EXPECT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_STOPRUN));
            sinceStop.start();
            ticker->setInterval(100);
        } else if (sinceStop.isValid() && doc->m_cvFit->m_bFitting && sinceStop.elapsed() > 500 * (clicks + 1)) {
            // The prompt takes a click only once it shows: one every half second until then.
            ClickOnTheView();
            ++clicks;
        }
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_SIM_CVFITTING));
    ProcessEventsWhile([&] { return !answered || doc->m_cvFit->m_bFitting || Modes().Depth(Mode::CvFit) > 0; }, 240000);
    ticker->stop();
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    ASSERT_FALSE(running.isNull());
    EXPECT_EQ(doc->m_fitResult, 1);
    EXPECT_GE(clicks, 1);
    EXPECT_EQ(doc->m_cvFit->m_bClickRequest, 1);  // the click ended the prompt, not its 100 cycles
    ASSERT_TRUE(running.save(QString::fromStdString(EvidencePath("cvfit-running.png"))));
    // During the search: the measured curve in red, the simulated one and the report in report
    // colour 1, the window's markers.
    EXPECT_GT(Pixels(running, CvFitText::kMeasuredColour), 300);
    EXPECT_GT(Pixels(running, CvFitText::kReportColour1), 300);
    EXPECT_GT(Pixels(running, CvFitText::kMarkerColour), 100);

    // The paint after the fit: fitted curve, markers with their potentials, compact report.
    doc->UpdateAllViews();
    Settle();
    const QImage done = view->Surface().Image().copy();
    ASSERT_TRUE(done.save(QString::fromStdString(EvidencePath("cvfit-done.png"))));
    EXPECT_GT(Pixels(done, CvFitText::kMarkerColour), 100);
    EXPECT_GT(Pixels(done, CvFitText::kReportColour1), 50);
    EXPECT_TRUE(TakeQtWarnings().empty());
}

// Closing the main window while the fit searches stops it as Stop Run does: the window and
// the document stay until the fit has returned with its best point.
TEST_F(CvFitOnQt, ClosingTheMainWindowStopsTheSearch) {
    AnswerTheDialogs();
    bool closed = false, stayed = false;
    QElapsedTimer sinceClose;
    int clicks = 0;
    Every(100, [&] {
        if (!closed && Searching()) {
            closed = true;
            win->close();
            stayed = win->isVisible() && win->ActiveDocument() == doc && doc->m_cvFit->m_bStopRequest;
            sinceClose.start();
        } else if (closed && doc->m_cvFit->m_bFitting && sinceClose.elapsed() > 500 * (clicks + 1)) {
            ClickOnTheView();
            ++clicks;
        }
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_SIM_CVFITTING));
    ProcessEventsWhile([&] { return !answered || doc->m_cvFit->m_bFitting || Modes().Depth(Mode::CvFit) > 0; }, 240000);
    ticker->stop();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(doc->m_fitResult, 1);
    EXPECT_LT(doc->m_fitError, 1.0f);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->ActiveDocument(), doc);
}

}  // namespace

// The compact report's error and time share one line 1178 units apart: in the windows a user
// has, the error ends before the time begins.
TEST(CvFitReportOnQt, TheCompactErrorEndsBeforeTheTime) {
    // Notes each text with the font it is drawn in.
    class Noting : public QPainterDrawContext {
    public:
        using QPainterDrawContext::QPainterDrawContext;
        struct Note { int x; std::string text; LogFont font; };
        std::vector<Note> notes;
        void TextOut(int x, int y, const std::string& text) override {
            notes.push_back({x, text, DrawContext::CurrentFont()});
            QPainterDrawContext::TextOut(x, y, text);
        }
    };
    CCvFitEngine fit;
    fit.m_nReactions = 1;
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) fit.m_reactionText[c] = int16_t(line[c]);
    const QSize sizes[] = {{800, 500}, {1024, 640}, {1366, 700}};
    for (double error : {1.234e-5, 0.01234, 0.9876}) {
        fit.m_bestError = error;
        for (const QSize& size : sizes) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            Noting dc(&image);
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(10000, 10000);
            dc.SetViewportOrg(0, size.height());
            dc.SetViewportExt(size.width(), -size.height());
            fit.DrawFitReport(dc, 1);
            const Noting::Note* shown = nullptr;
            for (const Noting::Note& n : dc.notes)
                if (n.text.rfind("FitError = ", 0) == 0) shown = &n;
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->x, CvFitText::kCompactX);
            std::string text = shown->text;
            while (text.back() == ' ') text.pop_back();
            dc.SelectFont(shown->font);
            EXPECT_LT(shown->x + dc.GetTextExtent(text).cx, CvFitText::kCompactTimeX)
                << text << " at " << size.width() << " x " << size.height();
        }
    }
}

// The full report's table in real glyphs, mapped as the fit maps the view: no value runs into
// the next column, and each still reads as its number to two significant figures (a rate
// constant of 0.00984 cm/s drawn with three significant figures ran into its fb(Eo)).
TEST(CvFitReportOnQt, TheTableValuesKeepToTheirColumns) {
    class Noting : public QPainterDrawContext {
    public:
        using QPainterDrawContext::QPainterDrawContext;
        struct Note { int x, y; std::string text; LogFont font; };
        std::vector<Note> notes;
        void TextOut(int x, int y, const std::string& text) override {
            notes.push_back({x, y, text, DrawContext::CurrentFont()});
            QPainterDrawContext::TextOut(x, y, text);
        }
    };
    CCvFitEngine fit;
    fit.m_nReactions = 2;
    const char* lines[] = {"A+e=B", "B=C"};
    for (int k = 0; k < 2; ++k)
        for (int c = 0; lines[k][c]; ++c) fit.m_reactionText[8 * k + c] = int16_t(lines[k][c]);
    fit.m_bDimensionless = 0;
    fit.m_capacitance = 1.02;
    fit.m_bestError = 2.4e-4;
    struct Case { double ko, eo, alpha, kf, kb; };
    const Case cases[] = {
        {0.00984, 0.144, 0.26, 0.00123, 0.000456},
        {1e-4, -0.25, 0.5, 1234.5678, 87622},
        {2.346e-6, 0, 0.618, 0.5, 0.0125},
        {158002, -0.0051, 0.4, 3.2e-7, 99.99},
    };
    const QSize sizes[] = {{800, 500}, {1024, 640}, {1366, 700}};
    for (const Case& c : cases) {
        fit.m_kfKo[1] = c.ko, fit.m_kbEo[1] = c.eo, fit.m_alpha[1] = c.alpha;
        fit.m_kfKo[2] = c.kf, fit.m_kbEo[2] = c.kb;
        for (const QSize& size : sizes) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            Noting dc(&image);
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(10000, 10000);
            dc.SetViewportOrg(0, size.height());
            dc.SetViewportExt(int(0.8 * size.width()), -int(0.95 * size.height()));
            fit.DrawFitReport(dc, 0);
            // The table's lines: one per reaction, below the column heads.
            int head = 0;
            for (const Noting::Note& n : dc.notes)
                if (n.text == CvFitText::kHeadFk) head = n.y;
            ASSERT_NE(head, 0);
            const double want[2][3] = {{c.ko, c.eo, c.alpha}, {c.kf, c.kb, 0}};
            for (int j = 1; j <= 2; ++j) {
                std::vector<const Noting::Note*> row;
                for (const Noting::Note& n : dc.notes)
                    if (n.y == head - j * CvFitText::kLineHeight) row.push_back(&n);
                ASSERT_EQ(row.size(), j == 1 ? 3u : 2u);
                for (size_t k = 0; k < row.size(); ++k) {
                    const Noting::Note& n = *row[k];
                    std::string text = n.text;
                    if (k == 0) {
                        ASSERT_EQ(text.rfind(std::to_string(j) + "> ", 0), 0u) << text;
                        text = text.substr(3);
                    }
                    const double shown = std::stod(text), v = want[j - 1][k];
                    // A formal potential is shown in millivolts.
                    const double slack = j == 1 && k == 1 ? 0.0005 : 0.05 * std::fabs(v);
                    EXPECT_NEAR(shown, v, slack) << n.text << " at " << size.width();
                    if (k + 1 < row.size()) {
                        dc.SelectFont(n.font);
                        EXPECT_LE(n.x + dc.GetTextExtent(n.text).cx, row[k + 1]->x)
                            << n.text << " runs into " << row[k + 1]->text << " at " << size.width() << " x "
                            << size.height();
                    }
                }
            }
        }
    }
}
