#include "gui/DialogHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include "control/System2.h"
#include "gui/QtUi.h"
#include "gui/testing/GuiTestBed.h"
#include "platform/Dialog.h"
#include "techniques/M2360.h"

namespace {

// A dialog of every common control kind, with a timer and a button handler.
class SampleDialog : public Dialog {
public:
    SampleDialog() : Dialog(900, "Sample") {
        AddFloat("Init E (V)", 101, &initE, 1, -10, 10);
        AddInt("Segments", 102, &segments, 2, 1, 100);
        AddList("Sensitivity", 103, &sens, 3, {"1e-3", "1e-6", "1e-9"});
        AddCheck("Auto", 104, &autoSens, 4);
        AddButton("&Apply", 105);
        AddButton("OK", IDOK);
        AddButton("Cancel", IDCANCEL);
    }
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        SetTimer(7, 20);
        return true;
    }
    void OnCommand(int id) override {
        if (id == 105) SetDlgItemText(101, "0.5");
        if (id == 104) ++checkClicks;
    }
    void OnTimer(int id) override {
        if (id == 7) ++ticks;
    }
    float initE = 0.25f;
    int segments = 2, sens = 1, autoSens = 0;
    int ticks = 0, checkClicks = 0;
};

class DialogHostTest : public ::testing::Test {
protected:
    void SetUp() override { ui = std::make_unique<ScriptedUi>(); }
    void TearDown() override {
        ui.reset();
        Settle();
    }
    std::unique_ptr<ScriptedUi> ui;
};

TEST_F(DialogHostTest, ModelAndWidgetsStayInStepAndOkExchanges) {
    SampleDialog dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    auto* e = qobject_cast<QLineEdit*>(host.ControlWidget(101));
    auto* cb = qobject_cast<QComboBox*>(host.ControlWidget(103));
    auto* ch = qobject_cast<QCheckBox*>(host.ControlWidget(104));
    ASSERT_TRUE(e && cb && ch);
    EXPECT_EQ(e->text(), "0.25");
    EXPECT_EQ(cb->currentIndex(), 1);
    EXPECT_EQ(cb->count(), 3);

    qobject_cast<QPushButton*>(host.ControlWidget(105))->click();
    EXPECT_EQ(e->text(), "0.5");
    ch->click();
    EXPECT_EQ(dlg.checkClicks, 1);
    cb->setCurrentIndex(2);
    auto* seg = qobject_cast<QLineEdit*>(host.ControlWidget(102));
    seg->setText("12");
    emit seg->textEdited("12");

    // The dialog's timer runs as a Qt timer.
    QEventLoop wait;
    QTimer::singleShot(150, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_GT(dlg.ticks, 0);

    QTimer::singleShot(0, &host, [&] { qobject_cast<QPushButton*>(host.ControlWidget(IDOK))->click(); });
    EXPECT_EQ(host.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result(), IDOK);
    EXPECT_FLOAT_EQ(dlg.initE, 0.5f);
    EXPECT_EQ(dlg.segments, 12);
    EXPECT_EQ(dlg.sens, 2);
    EXPECT_EQ(dlg.autoSens, 1);
}

// Escape in a box that stands beside the window: the box's own Cancel where it has one (the
// countdown between two runs ends the batch so), nothing in a panel without one.
TEST_F(DialogHostTest, EscapeInAModelessBoxIsItsCancel) {
    SampleDialog withCancel;
    withCancel.ResetRunState();
    DialogHost box(withCancel, nullptr, true);
    box.Init();
    box.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &esc);
    EXPECT_TRUE(withCancel.Ended());
    EXPECT_EQ(withCancel.Result(), IDCANCEL);
    EXPECT_FALSE(box.isVisible());

    struct Panel : Dialog {
        Panel() : Dialog(901, "Panel") { AddInt("Shown", 102, &shown, 1, 0, 10); }
        int shown = 0;
    } panel;
    panel.ResetRunState();
    DialogHost status(panel, nullptr, true);
    status.Init();
    status.show();
    QApplication::sendEvent(&status, &esc);
    EXPECT_FALSE(panel.Ended());
    EXPECT_TRUE(status.isVisible());
}

TEST_F(DialogHostTest, BadValueKeepsTheDialogOpenWithTheFocusThere) {
    SampleDialog dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    host.show();
    auto* e = qobject_cast<QLineEdit*>(host.ControlWidget(101));
    e->setText("abc");
    emit e->textEdited("abc");
    qobject_cast<QPushButton*>(host.ControlWidget(IDOK))->click();
    EXPECT_FALSE(dlg.Ended());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Enter a number.");
    EXPECT_EQ(dlg.FocusId(), 101);
    EXPECT_FLOAT_EQ(dlg.initE, 0.25f);
    // Cancel ends it without exchanging.
    qobject_cast<QPushButton*>(host.ControlWidget(IDCANCEL))->click();
    EXPECT_TRUE(dlg.Ended());
    EXPECT_EQ(dlg.Result(), IDCANCEL);
    host.hide();
}

}  // namespace

// A settings table as the Control and Setup menus declare them: radio groups named by their
// group, a caption with a mnemonic, and no OK or Cancel of its own.
namespace {
class SettingsDialog : public Dialog {
public:
    SettingsDialog() : Dialog(901, "Settings") {
        AddStatic("&Technique Selection (type 'cv')");
        AddRadio({"Com &1", "Com &2"}, {201, 202}, &port, 1).group = "Communication Port";
        AddCheck("Auto data save after run", 203, &autoSave, 2);
        AddButton("&Set Com Port", 204);
    }
    int port = 0, autoSave = 0;
};

// Radio buttons placed inside a group frame of their own table.
class FramedRadioDialog : public Dialog {
public:
    FramedRadioDialog() : Dialog(902, "Framed") {
        ControlDef frame;
        frame.label = "Measurement Mode";
        frame.kind = ControlKind::GroupBox;
        Add(frame);
        AddRadio({"Single", "Multi"}, {301, 302}, &mode, 1).group = "Measurement Mode";
    }
    int mode = 0;
};
}  // namespace

TEST_F(DialogHostTest, RadiosInAFramedGroupGetNoSecondFrame) {
    FramedRadioDialog dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    ASSERT_TRUE(host.ControlWidget(301));
    int frames = 0;
    for (QWidget* w = host.ControlWidget(301)->parentWidget(); w && w != &host; w = w->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            ++frames;
            EXPECT_EQ(g->title(), "Measurement Mode");
        }
    EXPECT_EQ(frames, 1);
}

TEST_F(DialogHostTest, TableWithoutOkOrCancelGetsBothAndGroupsShowTheirNames) {
    SettingsDialog dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    ASSERT_TRUE(host.ControlWidget(201));
    auto* box = qobject_cast<QGroupBox*>(host.ControlWidget(201)->parentWidget());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title(), "Communication Port");
    bool caption = false;
    for (QLabel* l : host.findChildren<QLabel*>())
        caption = caption || l->text() == "Technique Selection (type 'cv')";
    EXPECT_TRUE(caption);
    auto* ok = qobject_cast<QPushButton*>(host.ControlWidget(IDOK));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(host.ControlWidget(IDCANCEL));
    EXPECT_EQ(ok->text(), "OK");
    qobject_cast<QCheckBox*>(host.ControlWidget(203))->click();
    ok->click();
    EXPECT_TRUE(dlg.Ended());
    EXPECT_EQ(dlg.Result(), IDOK);
    EXPECT_EQ(dlg.autoSave, 1);

    // Cancel leaves the members alone.
    SettingsDialog second;
    DialogHost host2(second, nullptr);
    host2.Init();
    qobject_cast<QCheckBox*>(host2.ControlWidget(203))->click();
    qobject_cast<QPushButton*>(host2.ControlWidget(IDCANCEL))->click();
    EXPECT_EQ(second.Result(), IDCANCEL);
    EXPECT_EQ(second.autoSave, 0);
}

// A click on the second option of a group is what OK stores, in every group of the table.
TEST_F(DialogHostTest, ARadioClickIsWhatOkStores) {
    CSystem2 dlg;
    dlg.m_nPotAxis = 0;
    dlg.m_nCurrAxis = 0;
    dlg.m_nPolarity = 0;
    DialogHost host(dlg, nullptr);
    host.Init();
    for (int id : {206, 208, 204}) {
        auto* rb = qobject_cast<QRadioButton*>(host.ControlWidget(id));
        ASSERT_NE(rb, nullptr) << id;
        rb->click();
    }
    qobject_cast<QPushButton*>(host.ControlWidget(IDOK))->click();
    EXPECT_EQ(dlg.Result(), IDOK);
    EXPECT_EQ(dlg.m_nPotAxis, 1);
    EXPECT_EQ(dlg.m_nCurrAxis, 1);
    EXPECT_EQ(dlg.m_nPolarity, 1);
}

// The longest settings table, System Setup, fits a screen of 768 lines with room for a title.
// The technique list and its tree make room for the rows and the categories the dialog counts.
TEST_F(DialogHostTest, TechniqueListMakesRoomForItsRows) {
    CM2360 dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    const int rows = dlg.m_nVisibleRows;
    ASSERT_GE(rows, 13);
    auto* list = qobject_cast<QListWidget*>(host.ControlWidget(CM2360::IDC_LIST));
    auto* tree = qobject_cast<QTreeWidget*>(host.ControlWidget(CM2360::IDC_TREE));
    ASSERT_TRUE(list && tree);
    EXPECT_GE(list->minimumHeight(), rows * list->sizeHintForRow(0));
    EXPECT_GE(tree->minimumHeight(), rows * tree->fontMetrics().height());
}

TEST_F(DialogHostTest, SystemSetupFitsALaptopScreen) {
    CSystem2 dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    EXPECT_LE(host.sizeHint().height(), 740);
    ASSERT_TRUE(host.ControlWidget(IDOK));
}

// No help file ships: a dialog's Help button and F1 in any dialog say that the help file
// cannot be found, as Help Topics does, instead of asking the desktop to open nothing.
TEST_F(DialogHostTest, HelpButtonAndF1SayTheHelpFileIsMissing) {
    class BoxUi : public QtUi {
    public:
        int MessageBox(const std::string& text, const std::string& caption, int) override {
            boxes.push_back(caption + ": " + text);
            return IDOK;
        }
        std::vector<std::string> boxes;
    } boxUi;
    SetUi(&boxUi);
    const auto missing = [](const std::string& box) {
        return box.rfind("Help: Cannot find the ", 0) == 0 &&
               box.find(" Help file. Check to see that the file exists on your disk.") !=
                   std::string::npos;
    };
    CM2360 technique;
    DialogHost host(technique, nullptr);
    host.Init();
    auto* help = qobject_cast<QPushButton*>(host.ControlWidget(CM2360::IDC_HELP));
    ASSERT_TRUE(help);
    help->click();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&host, &f1);
    // A dialog without a Help button answers F1 the same way.
    SampleDialog sample;
    DialogHost plain(sample, nullptr);
    plain.Init();
    QKeyEvent f1Again(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&plain, &f1Again);
    SetUi(ui.get());
    ASSERT_EQ(boxUi.boxes.size(), 3u);
    for (const std::string& box : boxUi.boxes) EXPECT_TRUE(missing(box)) << box;
}
