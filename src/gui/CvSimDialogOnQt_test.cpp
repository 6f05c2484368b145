// The Digital Simulation dialog and its parameter dialogs through the generic dialog host:
// a built-in mechanism chosen, one character typed, each dialog fitting a laptop screen.
#include <QComboBox>
#include <QPlainTextEdit>

#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "cvsim/SimParamDialogs.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"

namespace {

class CvSimDialogOnQt : public MainWindowBed {
protected:
    QSize Shoot(DialogHost& host, const char* file) {
        host.Refresh();
        host.adjustSize();
        host.show();
        Settle();
        if (file) {
            EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath(file))));
        }
        const QSize size = host.frameGeometry().size();
        host.hide();
        return size;
    }
};

TEST_F(CvSimDialogOnQt, ChoosingAndTypingAMechanismShowsOnScreen) {
    Start();
    CSimDlg dlg;
    dlg.m_concRange = dlg.m_distRange = 1;  // as the document hands them over
    DialogHost host(dlg, win.get());
    host.Init();
    auto* list = qobject_cast<QComboBox*>(host.ControlWidget(CvSimId::kMechanismSelect));
    auto* edit = qobject_cast<QPlainTextEdit*>(host.ControlWidget(CvSimId::kMechanismEdit));
    ASSERT_TRUE(list && edit);
    EXPECT_EQ(list->count(), 11);
    list->setCurrentIndex(10);  // "Square Scheme"
    Settle();
    EXPECT_EQ(dlg.m_mechanismIndex, 10);
    EXPECT_EQ(edit->toPlainText(), "A + e = B\nC + e = D\nA = C\nB = D\nA + D = C + B\n");
    EXPECT_EQ(list->currentIndex(), 10);  // text the dialog put in does not switch the list

    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText("X");  // the user types one character
    Settle();
    EXPECT_EQ(dlg.m_mechanismIndex, 0);
    EXPECT_EQ(list->currentText(), "User Input");
    EXPECT_EQ(dlg.GetDlgItemText(CvSimId::kMechanismEdit),
              "A + e = B\r\nC + e = D\r\nA = C\r\nB = D\r\nA + D = C + B\r\nX");

    const QSize size = Shoot(host, "cvsim-digital-simulation-dialog.png");
    EXPECT_LE(size.width(), 1366);
    EXPECT_LE(size.height(), 768);
    EXPECT_TRUE(TakeQtWarnings().empty());
}

TEST_F(CvSimDialogOnQt, ParameterDialogsFitTheScreen) {
    Start();
    CCvSim exp;
    CSimC0 conc;
    CSimC1 surface;
    CSimEq eq;
    CSimK kinetics;
    CSimVar variables;
    for (Dialog* d : std::initializer_list<Dialog*>{&exp, &conc, &surface, &eq, &kinetics, &variables}) {
        DialogHost host(*d, win.get());
        host.Init();
        const QSize size = Shoot(host, nullptr);
        EXPECT_LE(size.width(), 1366) << d->Caption();
        EXPECT_LE(size.height(), 768) << d->Caption();
    }
    EXPECT_TRUE(TakeQtWarnings().empty());
}

}  // namespace
