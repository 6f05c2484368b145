// A box nobody waits for on Qt: the call returns with the box on screen, nothing is modal, and
// OK closes and frees it. A warning given once (a log that cannot be written) takes this box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "gui/QtUi.h"
#include "platform/Ui.h"

namespace {

QMessageBox* ShownBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

class NoticeBoxOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWarningsOnceForTests();
        SetUi(&ui);
    }
    void TearDown() override {
        SetUi(nullptr);
        ResetWarningsOnceForTests();
    }
    // OK on the box shown, then the deferred deletion.
    static void PressOk(QMessageBox* box) {
        QPointer<QMessageBox> alive(box);
        box->button(QMessageBox::Ok)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
    QWidget owner;
    QtUi ui{&owner};
};

TEST_F(NoticeBoxOnQt, ReturnsWithTheBoxShownAndOkClosesIt) {
    ui.ShowNotice("The run log cannot be written.", "Warning", MB_OK | MB_ICONWARNING);
    QMessageBox* box = ShownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("The run log cannot be written."));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    PressOk(box);
    EXPECT_EQ(ShownBox(), nullptr);
}

TEST_F(NoticeBoxOnQt, WarningOnceTakesTheBoxThatDoesNotWait) {
    EXPECT_TRUE(ShowWarningOnce("run log", "The run log cannot be written."));
    QMessageBox* box = ShownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Told once: the next run's trouble shows no second box.
    EXPECT_FALSE(ShowWarningOnce("run log", "The run log cannot be written."));
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown += qobject_cast<QMessageBox*>(w) && w->isVisible();
    EXPECT_EQ(shown, 1);
    PressOk(box);
}

}  // namespace
