// Every dialog the program shows fits a 1366 x 768 screen when the generic host lays it out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/AboutDlg.h"
#include "app/ClockDlg.h"
#include "app/MFCWindowsManagerDialogQEL.h"
#include "control/ActionPrompts.h"
#include "series/GatedDialogs.h"
#include "series/SeriesRegistry.h"
#include "control/Cell.h"
#include "control/Filter23.h"
#include "control/IrCompDialog.h"
#include "control/Mplexer.h"
#include "control/PreCond.h"
#include "control/Rde.h"
#include "control/Step.h"
#include "control/Strip.h"
#include "control/System2.h"
#include "control/Selftest.h"
#include "control/Test23F.h"
#include "datafile/DataInfo.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/CorrosionDialog.h"
#include "dataproc/DataProcDialogs.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "link/AutoScan.h"
#include "link/AutoScanProgress.h"
#include "link/Downld.h"
#include "run/OpenCirE.h"
#include "run/Other.h"
#include "run/RepetitiveRunDialogs.h"
#include "run/RunSta26C.h"
#include "techniques/M2360.h"
#include "techniques/ParamDispatch.h"
#include "positioners/PanelDialogs.h"
#include "series/SeriesDialogs.h"

namespace {

class NoWindows : public MdiPort {
public:
    std::vector<Window> Windows() override { return {}; }
    intptr_t ActiveWindow() override { return 0; }
    bool Exists(intptr_t) override { return false; }
    bool IsMinimized(intptr_t) override { return false; }
    void Activate(intptr_t) override {}
    void Restore(intptr_t) override {}
    void Minimize(intptr_t) override {}
    void Close(intptr_t) override {}
    void Cascade() override {}
    void Tile(bool) override {}
};

template <class D>
std::function<std::unique_ptr<Dialog>()> Make() {
    return [] { return std::make_unique<D>(); };
}

// The host laid out at its own size on a 1366 x 768 screen: nothing scrolls, and every control
// shown lies wholly inside the window at no less than the size it needs.
void ExpectFitsWithoutScrolling(DialogHost& host, const std::string& picture) {
    host.Init();
    const QSize hint = host.sizeHint();
    EXPECT_LE(hint.width(), 1366) << hint.width() << " x " << hint.height();
    EXPECT_LE(hint.height(), 740) << hint.width() << " x " << hint.height();
    EXPECT_TRUE(host.findChildren<QScrollArea*>().isEmpty()) << "scrolls at " << hint.width() << " x " << hint.height();
    host.resize(hint);
    host.show();
    QApplication::processEvents();
    host.layout()->activate();  // what a window system's late events left pending
    const QRect window = host.rect();
    for (QWidget* w : host.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&host) || w->isWindow()) continue;
        // Only the dialog's own controls; the parts of a composite widget follow their owner.
        if (w->parentWidget() && !w->parentWidget()->inherits("QDialog") && !w->parentWidget()->layout()) continue;
        const QRect at(w->mapTo(&host, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.contains(at)) << w->metaObject()->className() << " at " << at.x() << "," << at.y() << " "
                                         << at.width() << " x " << at.height() << " outside " << window.width()
                                         << " x " << window.height();
        // Cut: narrower than both what it asks for and the least it needs (a combo box
        // that fits its items may report a larger least width than its wish).
        const int need = std::min(w->sizeHint().width(), w->minimumSizeHint().width());
        EXPECT_GE(at.width(), need) << w->metaObject()->className() << " cut to " << at.width();
    }
    if (!picture.empty()) host.grab().save(QString::fromStdString(EvidencePath(picture)));
    host.hide();
}

TEST(DialogSizes, EveryDialogFitsTheSmallScreen) {
    NoWindows mdi;
    std::vector<std::pair<std::string, std::function<std::unique_ptr<Dialog>()>>> all = {
        {"CAboutDlg", Make<CAboutDlg>()},
        {"CClock", Make<CClock>()},
        {"CMFCWindowsManagerDialogQEL",
         [&mdi] { return std::make_unique<CMFCWindowsManagerDialogQEL>(mdi, false); }},
        {"CCell", Make<CCell>()},
        {"CCleanPrm", Make<CCleanPrm>()},
        {"CDropPrm", Make<CDropPrm>()},
        {"CStepPrm", Make<CStepPrm>()},
        {"CFilter23", Make<CFilter23>()},
        {"CCorr", [] { return std::make_unique<CCorr>(nullptr, nullptr, 0); }},
        {"CIRComp2", Make<CIRComp2>()},
        {"CMplexer", Make<CMplexer>()},
        {"CPreCond", Make<CPreCond>()},
        {"CRde", Make<CRde>()},
        {"CRunSta26C", Make<CRunSta26C>()},
        {"CStep", Make<CStep>()},
        {"CStrip", Make<CStrip>()},
        {"CSystem2", Make<CSystem2>()},
        {"CTest23F", Make<CTest23F>()},
        {"CSelftest", Make<CSelftest>()},
        {"CDataInfo", Make<CDataInfo>()},
        {"CAutoScan", Make<CAutoScan>()},
        {"CAutoScanProgress", Make<CAutoScanProgress>()},
        {"CDownld", Make<CDownld>()},
        {"COpenCirE", Make<COpenCirE>()},
        {"COther", Make<COther>()},
        {"CMrun", Make<CMrun>()},
        {"CMrunPrm1", Make<CMrunPrm1>()},
        {"CMrunPrm2", Make<CMrunPrm2>()},
        {"CMrunPrm3", Make<CMrunPrm3>()},
        {"CM2360", Make<CM2360>()},
    };
    RegisterSeriesDialogs();
    RegisterGatedDialogs();
    for (const std::string& name : ParamDialogClassNames())
        all.push_back({name, [name] { return CreateParamDialog(name); }});
    ASSERT_GT(all.size(), 30u);

    for (const auto& [name, make] : all) {
        SCOPED_TRACE(name);
        std::unique_ptr<Dialog> dlg = make();
        ASSERT_NE(dlg, nullptr);
        DialogHost host(*dlg, nullptr);
        const bool picture = name == "CMplexer" || name == "CRunSta26C" || name == "CDataInfo" ||
                             name == "CFilter23" || name == "CCorr";
        ExpectFitsWithoutScrolling(host, picture ? "dialog-" + name + ".png" : std::string());
    }
}

// The other series' dialogs: each fits, and each leaves a picture for a reviewer.
TEST(DialogSizes, OtherSeriesDialogsFitTheSmallScreen) {
    std::vector<SeriesDialogClass> all = SeriesDialogClasses();
    for (SeriesDialogClass& c : PanelDialogClasses()) all.push_back(std::move(c));
    ASSERT_FALSE(all.empty());
    for (const SeriesDialogClass& c : all) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Dialog> dlg = c.create();
        ASSERT_NE(dlg, nullptr);
        DialogHost host(*dlg, nullptr);
        ExpectFitsWithoutScrolling(host, "series-" + c.name + ".png");
    }
}

// A panel that fits only once laid out more closely: the closer layout replaces the first
// one whole, and its boxes are the ones the dialog reads and writes.
TEST(DialogSizes, ACloserLayoutLeavesOneWorkingBoxPerControl) {
    std::unique_ptr<Dialog> dlg;
    for (SeriesDialogClass& c : PanelDialogClasses())
        if (c.name == "CStepper") dlg = c.create();
    ASSERT_NE(dlg, nullptr);
    DialogHost host(*dlg, nullptr);
    host.Init();
    int edits = 0;
    for (const ControlDef& c : dlg->Controls())
        edits += c.kind == ControlKind::EditFloat || c.kind == ControlKind::EditInt || c.kind == ControlKind::EditText;
    EXPECT_EQ(host.findChildren<QLineEdit*>().size(), edits);
    for (const ControlDef& c : dlg->Controls()) {
        if (c.kind != ControlKind::EditFloat) continue;
        auto* e = qobject_cast<QLineEdit*>(host.ControlWidget(c.id));
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_TRUE(host.isAncestorOf(e));
        e->setText(QStringLiteral("1.25"));
        emit e->textEdited(e->text());
        EXPECT_EQ(dlg->GetDlgItemText(c.id), "1.25") << c.id;
        dlg->SetDlgItemText(c.id, "7");
        EXPECT_EQ(e->text().toStdString(), "7") << c.id;
        break;
    }
}

// A table no layout can fit still opens no larger than the screen: its controls scroll.
TEST(DialogSizes, ATableBeyondAnyLayoutScrollsWithinTheScreen) {
    struct Huge : Dialog {
        float values[400] = {};
        Huge() : Dialog(1, "Huge") {
            for (int i = 0; i < 400; ++i) AddFloat("Value " + std::to_string(i + 1), 1000 + i, &values[i], i + 1);
        }
    } dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    EXPECT_EQ(host.findChildren<QScrollArea*>().size(), 1);
    EXPECT_LE(host.sizeHint().width(), 1366);
    EXPECT_LE(host.sizeHint().height(), 740);
    EXPECT_NE(host.ControlWidget(1399), nullptr);
}

}  // namespace

// Shown as a dialog is run, without a size given: every drop-down list is as wide as its
// longest item, though the items came after the layout was first measured.
TEST(DialogSizes, ListsShowTheirLongestItemWhenShown) {
    const std::vector<std::pair<std::string, std::function<std::unique_ptr<Dialog>()>>> all = {
        {"CDeriv", Make<CDeriv>()}, {"CSmooth", Make<CSmooth>()}, {"CInsert", Make<CInsert>()},
        {"CSystem2", Make<CSystem2>()},
    };
    for (const auto& [name, make] : all) {
        SCOPED_TRACE(name);
        std::unique_ptr<Dialog> dlg = make();
        DialogHost host(*dlg, nullptr);
        host.Init();
        host.show();
        QApplication::processEvents();
        int lists = 0;
        for (QComboBox* cb : host.findChildren<QComboBox*>()) {
            if (!cb->isVisibleTo(&host) || cb->count() == 0) continue;
            ++lists;
            int widest = 0;
            for (int i = 0; i < cb->count(); ++i)
                widest = std::max(widest, cb->fontMetrics().horizontalAdvance(cb->itemText(i)));
            EXPECT_GE(cb->width(), widest) << cb->currentText().toStdString();
            EXPECT_GE(cb->width(), cb->sizeHint().width()) << cb->currentText().toStdString();
        }
        EXPECT_GT(lists, 0);
        host.hide();
    }
}

namespace {
QRect At(QWidget* w, QWidget* host) { return QRect(w->mapTo(host, QPoint(0, 0)), w->size()); }
QString Plain(QString t) { return t.remove(QLatin1Char('&')); }
}  // namespace

// Corrosion Rate Calculation: each range is "lower to upper" in the frame that names it.
TEST(DialogLayouts, CorrosionRangesSitInTheirFrames) {
    using namespace CorrText;
    CCorr dlg(nullptr, nullptr, 0);
    DialogHost host(dlg, nullptr);
    host.Init();
    host.show();
    QApplication::processEvents();
    struct Range {
        const char* frame;
        int low, high;
    } ranges[] = {{"Cathodic Tafel Slope Potential Range", kIdCathodicLow, kIdCathodicHigh},
                  {"Anodic Tafel Slope Potential Range", kIdAnodicLow, kIdAnodicHigh}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.frame);
        QWidget* low = host.ControlWidget(r.low);
        QWidget* high = host.ControlWidget(r.high);
        ASSERT_TRUE(low && high);
        QGroupBox* frame = nullptr;
        for (QGroupBox* g : host.findChildren<QGroupBox*>())
            if (g->title() == QLatin1String(r.frame)) frame = g;
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isAncestorOf(low));
        EXPECT_TRUE(frame->isAncestorOf(high));
        // "to" between the two boxes, on their line.
        int between = 0;
        for (QLabel* l : frame->findChildren<QLabel*>()) {
            const QRect a = At(l, &host), lo = At(low, &host), hi = At(high, &host);
            if (l->text() == QLatin1String("to") && a.left() >= lo.right() && a.right() <= hi.left() &&
                a.center().y() >= lo.top() && a.center().y() <= lo.bottom())
                ++between;
        }
        EXPECT_EQ(between, 1);
    }
    host.hide();
}

// Filter Selection: each filter named once, its list with the cut-off in use beside it.
TEST(DialogLayouts, FilterSelectionNamesEachFilterOnce) {
    CFilter23 dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    host.show();
    QApplication::processEvents();
    struct Row {
        const char* label;
        int list, shown;
    } rows[] = {{"Potential Filter:", 317, 314}, {"i/E Conv Filter:", 318, 315}, {"Signal Filter:", 319, 316}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        int named = 0;
        for (QLabel* l : host.findChildren<QLabel*>()) named += Plain(l->text()) == QLatin1String(r.label);
        EXPECT_EQ(named, 1);
        auto* list = qobject_cast<QComboBox*>(host.ControlWidget(r.list));
        QWidget* shown = host.ControlWidget(r.shown);
        ASSERT_TRUE(list && shown);
        const QRect a = At(list, &host), b = At(shown, &host);
        EXPECT_GT(b.left(), a.right());
        EXPECT_TRUE(b.center().y() >= a.top() && b.center().y() <= a.bottom());
        auto* edit = qobject_cast<QLineEdit*>(shown);
        EXPECT_TRUE(!shown->isEnabled() || (edit && edit->isReadOnly()));
    }
    host.hide();
}
