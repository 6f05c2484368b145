// Graphics/Graph Options, Color and Legend, Font and Peak Definition from the real menu: each
// dialog shown by the dialog host, answered through its widgets, and the next paint checked.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/HostedUi.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/QtUi.h"
#include "gui/ViewWidget.h"
#include "testing/plot/ViewScenes.h"
#include "plot/interact/AxisOptionsDialog.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/PeakDefinition.h"
#include "datafile/FileCommands.h"

namespace {

using namespace AppIds;
using namespace Interact;

// A missing id, or one that belongs to another kind of widget, is passed over silently; such a
// mistake shows up later, in the checks on what the dialog did.
void Click(DialogHost& h, int id) {
    if (auto* b = qobject_cast<QPushButton*>(h.ControlWidget(id))) b->click();
}
void Choose(DialogHost& h, int id, int row) {
    // Like a user's pick, setCurrentIndex emits the combo box's change signal, but not when the
    // row is already the current one.
    if (auto* c = qobject_cast<QComboBox*>(h.ControlWidget(id))) c->setCurrentIndex(row);
}
// Unlike Click and Choose this writes to the dialog's model and not to the widget, so it belongs
// before the Click on IDOK that takes the values over.
void Type(DialogHost& h, int id, const std::string& text) {
    h.Model().Ctl(id).text = text;  // what the edit's textEdited leaves in the model
}

// Pixels of one colour in the view's image.
int CountColour(const QImage& img, QRgb rgb) {
    // The mask drops the alpha byte, and the match is exact: a pixel blended with its neighbours
    // by smoothing does not count. A null image has no rows and gives 0.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
    return n;
}

// Runs the main window with a HostedUi in place of the bed's own ui, so that a menu command brings
// up a real dialog and a callback queued in hosted->shown answers it through its widgets.
class GraphSettingsOnQt : public MainWindowBed {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        // Clearing first destroys the bed's ui before the new one is constructed; ui.reset(hosted)
        // alone would do it in the opposite order. The tests call Start() after this, with the
        // replacement in place.
        ui.reset();
        hosted = new HostedUi;
        ui.reset(hosted);
    }
    // The window's document holds the fixture of a view scene, read from a data file.
    CEcDoc& Open(const std::string& scene) {
        // The scene goes through a file on purpose: it is saved with a preset path and mode, the
        // fixture is freed, and the window's own document reads it back. Nothing but the file's
        // contents reaches the document under test.
        std::unique_ptr<CEcDoc> fixture = ViewSceneDocument(scene);
        const std::string path = home + "/" + scene + ".bin";
        fixture->m_nSaveMode = 1;
        fixture->m_strSavePath = path;
        EXPECT_EQ(SaveDataAs(*fixture), 1);
        fixture.reset();
        CEcDoc* doc = win->ActiveDocument();
        EXPECT_NE(doc, nullptr);
        EXPECT_EQ(OnOpenDocument(*doc, path), 1);
        Settle();
        return *doc;
    }
    // Settles first so that pending paints are in the picture. The copy is deep, so an image taken
    // before a command stays as it was when the view paints again. Without a view widget the
    // result is a null image.
    QImage ViewImage() {
        Settle();
        ViewWidget* v = win->findChild<ViewWidget*>();
        return v ? v->Surface().Image().copy() : QImage();
    }
    // Saves the picture and also requires the dialog, its window frame included, to fit a 1366 by
    // 768 screen.
    void Shot(DialogHost& h, const char* file) {
        EXPECT_LE(h.frameGeometry().width(), 1366) << file;
        EXPECT_LE(h.frameGeometry().height(), 768) << file;
        EXPECT_TRUE(h.grab().save(QString::fromStdString(EvidencePath(file)))) << file;
    }
    // Borrowed: ui owns the object, and this pointer gives access to the HostedUi members.
    HostedUi* hosted = nullptr;
};

TEST_F(GraphSettingsOnQt, ColorAndLegendMonochromeReachesThePaint) {
    Start();
    win->show();
    CEcDoc& doc = Open("cv");
    const QImage before = ViewImage();
    const QRgb curve = qRgb(255, 0, 0);  // curve 0: red
    // Without red pixels at the start, the count of 0 after the change would prove nothing.
    ASSERT_GT(CountColour(before, curve), 0);
    // A chooser cancelled from "Change" leaves the swatch as it was.
    hosted->QueueColor({false, 0});
    // Queued ahead of the menu command, because the dialog is shown and answered inside that call.
    hosted->shown.push_back([this](DialogHost& h) {
        Shot(h, "color-selection.png");
        // Opens the colour chooser from within the dialog, which takes the cancelled answer queued
        // above; the swatch must then still hold the default colour of curve 0.
        Click(h, kCurveRows[0].change);
        EXPECT_EQ(h.Model().Ctl(kCurveRows[0].swatch).color, kDefaultCurveColors[0]);
        Click(h, kIdMonochrome);
        Click(h, IDOK);
    });
    ASSERT_TRUE(OpenMenuAndTrigger(ID_GRAPHICS_COLORANDLEGEND));
    // Colours are red, green and blue packed in one word, so 0 is black.
    EXPECT_EQ(g_crCurve[0], 0u);
    const QImage after = ViewImage();
    EXPECT_EQ(CountColour(after, curve), 0);
    // Black is compared with the earlier picture and not with 0, since other parts of the plot may
    // be black already; the former red curve has to add to it.
    EXPECT_GT(CountColour(after, qRgb(0, 0, 0)), CountColour(before, qRgb(0, 0, 0)));
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("styles-monochrome-window.png"))));
    (void)doc;
}

TEST_F(GraphSettingsOnQt, FontSelectionReachesThePaint) {
    Start();
    win->show();
    Open("cv");
    const QRgb title = qRgb(0, 128, 0);  // axis titles
    // The green must be present beforehand, or its absence at the end would say nothing about the
    // dialog.
    ASSERT_GT(CountColour(ViewImage(), title), 0);
    hosted->shown.push_back([this](DialogHost& h) {
        Shot(h, "font-selection.png");
        Click(h, kIdMonochrome);
        Click(h, IDOK);
    });
    ASSERT_TRUE(OpenMenuAndTrigger(ID_GRAPHICS_FONT));
    // Two stages are checked: the dialog stored black in the global colour, and the next paint
    // used it, leaving no green.
    EXPECT_EQ(g_crAxisTitle, 0u);
    EXPECT_EQ(CountColour(ViewImage(), title), 0);
}

TEST_F(GraphSettingsOnQt, GraphOptionsOfAVoltammogram) {
    Start();
    win->show();
    CEcDoc& doc = Open("cv");
    const QImage before = ViewImage();
    hosted->shown.push_back([this](DialogHost& h) {
        Shot(h, "graph-options-cv.png");
        // Control 253 is the check box whose state comes back as XFreeze, and the text of 254
        // comes back as XMin.
        qobject_cast<QCheckBox*>(h.ControlWidget(253))->setChecked(true);
        Type(h, 254, "-0.1");
        Type(h, 255, "0.3");
        Click(h, IDOK);
    });
    ASSERT_TRUE(OpenMenuAndTrigger(ID_GRAPHICS_GRAPHOPTIONS));
    EXPECT_EQ(Disp::XFreeze(doc.m_data), 1);
    EXPECT_FLOAT_EQ(Disp::XMin(doc.m_data), -0.1f);
    // Any differing pixel is enough here; the exact limits are checked on the document's fields
    // above.
    EXPECT_NE(ViewImage(), before);
}

TEST_F(GraphSettingsOnQt, GraphOptionsOfALinearSweepIsCancelled) {
    Start();
    win->show();
    CEcDoc& doc = Open("lsv");
    hosted->shown.push_back([this](DialogHost& h) {
        // The data list depends on the technique: 5 entries for this sweep, 15 for the impedance
        // document in the next test.
        EXPECT_EQ(h.Model().Ctl(kIdDataList).items.size(), 5u);
        Shot(h, "graph-options-lsv.png");
        Click(h, IDCANCEL);
    });
    ASSERT_TRUE(OpenMenuAndTrigger(ID_GRAPHICS_GRAPHOPTIONS));
    EXPECT_EQ(doc.m_setup.TechniqueId, 1);
}

TEST_F(GraphSettingsOnQt, PlotKindOfAnImpedanceChangesThePlot) {
    Start();
    win->show();
    CEcDoc& doc = Open("imp-nyquist");
    const QImage nyquist = ViewImage();
    ASSERT_TRUE(nyquist.save(QString::fromStdString(EvidencePath("graph-options-imp-before.png"))));
    hosted->shown.push_back([this](DialogHost& h) {
        // Checked before choosing, so that row 1 is picked from the complete impedance list.
        EXPECT_EQ(h.Model().Ctl(kIdDataList).items.size(), 15u);
        Shot(h, "graph-options-imp.png");
        Choose(h, kIdDataList, 1);  // Bode
        Click(h, IDOK);
    });
    ASSERT_TRUE(OpenMenuAndTrigger(ID_GRAPHICS_GRAPHOPTIONS));
    // The chosen row number is what gets stored: row 1 gives 1 both in the document's graph word
    // and in the display form of its data.
    EXPECT_EQ(doc.m_nGraphWordB, 1);
    EXPECT_EQ(Disp::DisplayForm(doc.m_data), 1);
    const QImage bode = ViewImage();
    EXPECT_NE(bode, nyquist);
    ASSERT_TRUE(bode.save(QString::fromStdString(EvidencePath("graph-options-imp-after.png"))));
}

TEST_F(GraphSettingsOnQt, PeakDefinitionDialogs) {
    Start();
    win->show();
    CEcDoc& doc = Open("cv");
    hosted->shown.push_back([this](DialogHost& h) {
        Shot(h, "peak-definition.png");
        Type(h, kIdPeakRange, "0.3");
        Click(h, IDOK);
    });
    ASSERT_TRUE(OpenMenuAndTrigger(ID_GRAPHICS_PEAKDEFINITION));
    // The range is read back from the document's setup, not from its data as the graph options
    // are.
    EXPECT_FLOAT_EQ(Disp::PeakSearchRange(doc.m_setup), 0.3f);

    // The width-based dialog, shown on its own (no offered technique reaches it).
    hosted->shown.push_back([this](DialogHost& h) {
        // The thresholds run downwards, from 1e-3 in the first row to 1e-12 in the last.
        EXPECT_EQ(h.Model().Ctl(kIdThresholdList).items.front(), "1.e-003");
        EXPECT_EQ(h.Model().Ctl(kIdThresholdList).items.back(), "1.e-012");
        Shot(h, "peak-definition-width.png");
        Click(h, IDCANCEL);
    });
    // Filled by hand and edited directly, without the menu or a document; technique 11 leads to
    // the width-based dialog. Edit returns 0 because the callback presses Cancel.
    PeakDefinition def;
    def.m_iTechnique = 11;
    def.m_iPeakThresholdIndex = 18;
    def.m_fPeakRange = 1, def.m_fPeakWidthMax = 10;
    EXPECT_EQ(def.Edit(), 0);
}

TEST_F(GraphSettingsOnQt, AxisOptionsDialog) {
    Start();
    win->show();
    // Filled by hand from the global fonts and colours, as no document or axis stands behind it
    // here; the test covers the layout and the return value of OK.
    COptionX dlg;
    dlg.m_fElectrodeArea = 1;
    dlg.m_label.font = g_lfAxisLabel, dlg.m_label.color = g_crAxisLabel, dlg.m_label.size = 11;
    dlg.m_title.font = g_lfAxisTitle, dlg.m_title.color = g_crAxisTitle, dlg.m_title.size = 16;
    dlg.m_crGrid = g_crGrid, dlg.m_crAxis = g_crAxis, dlg.m_nAxisThickness = 1;
    dlg.m_strTitle = "Potential", dlg.m_strUnit = "V";
    dlg.m_iLongDivisions = dlg.m_iShortTicks = 0, dlg.m_iLabelExpression = 0;
    hosted->shown.push_back([this](DialogHost& h) {
        Shot(h, "axis-options.png");
        Click(h, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// The Qt colour chooser: Cancel leaves the colour, OK returns the chosen one.
TEST_F(GraphSettingsOnQt, ColourChooserCancelAndOk) {
    // A QtUi of its own, bypassing hosted, so that Qt's real chooser opens and not a queued
    // answer.
    QtUi qt;
    uint32_t custom[16] = {};
    custom[3] = RGB(1, 2, 3);
    uint32_t color = RGB(10, 20, 30);
    // ChooseColor blocks until the chooser closes, so the answer is armed beforehand: the zero
    // timer fires once the chooser's own event loop runs, when it is the active modal widget.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    EXPECT_FALSE(qt.ChooseColor(color, custom));
    // The colour is both input and output, so Cancel must leave the start value in it, and the
    // custom colours too.
    EXPECT_EQ(color, RGB(10, 20, 30));
    EXPECT_EQ(custom[3], RGB(1, 2, 3));
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            d->setCurrentColor(QColor(200, 100, 50));
            d->accept();
        }
    });
    EXPECT_TRUE(qt.ChooseColor(color, custom));
    EXPECT_EQ(color, RGB(200, 100, 50));
}

// The Qt font chooser: effects and the size in tenths come back; the record's height is the
// 96-dpi pixel height.
TEST_F(GraphSettingsOnQt, FontChooserReturnsEffectsAndTenths) {
    QtUi qt;
    LogFont font = g_lfHeader;
    uint32_t color = 0;
    int tenths = 0;
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        // The font chooser sits inside the modal dialog, so it is searched for among the children;
        // the surrounding dialog is the one that gets accepted.
        auto* chooser = d ? d->findChild<QFontDialog*>() : nullptr;
        if (!chooser) return;
        QFont q(QStringLiteral("Liberation Serif"));
        q.setPointSize(12);
        q.setWeight(QFont::DemiBold);
        q.setItalic(true);
        q.setUnderline(true);
        chooser->setCurrentFont(q);
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(qt.ChooseFont(font, color, tenths));
    // 12 points are 120 tenths. At 96 dpi they are 12 * 96 / 72 = 16 pixels, and the minus sign
    // marks a character height, as in a Windows font record.
    EXPECT_EQ(tenths, 120);
    EXPECT_EQ(font.height, -16);
    EXPECT_TRUE(font.underline);
    EXPECT_EQ(font.faceName, "Liberation Serif");
}

}  // namespace
