#pragma once
// The main window on Qt offscreen, dialogs answered through the Qt host, with a Randles cell
// (Rs 10 ohm, Rct 100 ohm, Cdl 20 uF, 100 kHz .. 0.1 Hz, ten points a decade) stored as an
// A.C. impedance data file and opened: where the 3-D plot tests start.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>

#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/HostedUi.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/PrintHost.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "plot/3d/ImpPlot3DScenes.h"
#include "plot/EcView.h"
#include "testing/plot/ViewScenes.h"
#include "plot/interact/InteractTable.h"
#include "datafile/FileCommands.h"

class RandlesWindowBed : public MainWindowBed {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        ui.reset();  // first, so the hosted one hands back the Ui it found, not a freed one
        hosted = new HostedUi;
        ui.reset(hosted);
    }
    // Blocks the event loop once, so the idle pass sets the toolbar's states (and runs an
    // armed fit).
    static void Idle() {
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
        Settle();
    }
    // Runs a loop that blocks, as the program's does, while `busy` holds, for at most `ms`
    // milliseconds: the idle pass comes when the loop would block, and an armed fit starts
    // from it (a loop that only processes what is queued never gives it).
    template <class Busy>
    static void BlockingLoopWhile(Busy busy, int ms) {
        QElapsedTimer t;
        t.start();
        while (busy() && t.elapsed() < ms) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        Settle();
    }
    // Clicks the Simulation toolbar's button `id` once the idle pass enabled it.
    bool Tool(int id) {
        Idle();
        QAction* a = win->SimToolBar()->ActionFor(id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        Settle();
        return true;
    }
    // The scan stored as <home>/randles.bin.
    void SaveRandles() {
        std::unique_ptr<CEcDoc> fixture = ViewSceneDocument("imp-nyquist");
        ASSERT_EQ(fixture->m_data.PointCount, 61);
        FillRandlesScan(*fixture);
        for (long i = 0; i < 61; ++i) fixture->NewStoredValues().x[61 + i] = fixture->AcqX()[i];
        fixture->m_strHeader = "Randles cell";
        fixture->PrepareDisplayData();
        fixture->m_nSaveMode = 1;
        fixture->m_strSavePath = RandlesPath();
        ASSERT_EQ(SaveDataAs(*fixture), 1);
    }
    std::string RandlesPath() const { return home + "/randles.bin"; }
    void OpenRandles() {
        SaveRandles();
        const std::string path = RandlesPath();
        Start();
        win->resize(1100, 760);
        win->show();
        child = win->ActiveChild();
        ASSERT_TRUE(child);
        doc = &child->Document();
        ASSERT_EQ(OnOpenDocument(*doc, path), 1);
        Settle();
        view = static_cast<CEcView*>(child->viewObject.get());
        widget = &child->View();
    }

    // Chooses the display `row` (captioned `caption`) in Graph Options, opened from its menu
    // action and answered through the Qt host.
    void ChooseDisplay(int row, const char* caption) {
        hosted->shown.push_back([row, caption](DialogHost& h) {
            auto* list = qobject_cast<QComboBox*>(h.ControlWidget(Interact::kIdDataList));
            ASSERT_TRUE(list);
            EXPECT_EQ(list->itemText(row), caption);
            list->setCurrentIndex(row);
            if (auto* ok = qobject_cast<QPushButton*>(h.ControlWidget(IDOK))) ok->click();
        });
        QAction* a = MenuAction(AppIds::ID_GRAPHICS_GRAPHOPTIONS);
        ASSERT_TRUE(a);
        if (auto* menu = qobject_cast<QMenu*>(a->parent())) emit menu->aboutToShow();
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        Settle();
    }
    QImage Image() {
        Settle();
        return widget->Surface().Image().copy();
    }
    void Mouse(QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), widget->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }

    // File/Print Preview from the menu bar, on the landscape page the program sets at start:
    // the dialog, at 900 x 700, is grabbed once its preview is drawn, saved as the evidence
    // `file` and closed. The preview's page count and picture; Qt's warnings before it taken.
    struct PreviewShot {
        int pages = 0;
        QImage picture;
    };
    void PrintPreview(const char* file, PreviewShot& shot) {
        PrintHost::SetDefaultLandscape();
        TakeQtWarnings();
        QTimer::singleShot(300, [&shot, file] {
            auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            dlg->resize(900, 700);
            auto* preview = dlg->findChild<QPrintPreviewWidget*>();
            if (preview) {
                preview->updatePreview();
                Settle();
                shot.pages = preview->pageCount();
            }
            shot.picture = dlg->grab().toImage();
            shot.picture.save(QString::fromStdString(EvidencePath(file)));
            dlg->reject();
        });
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_PRINT_PREVIEW));
        Settle();
    }

    HostedUi* hosted = nullptr;
    QtChildWindow* child = nullptr;
    CEcDoc* doc = nullptr;
    CEcView* view = nullptr;
    ViewWidget* widget = nullptr;
};
