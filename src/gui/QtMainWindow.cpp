#include "gui/QtMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>
#include <vector>

#include "app/AppIds.h"
#include "app/EcApp.h"
#include "app/DocCommands.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "gui/EventPump.h"
#include "gui/IdlePass.h"
#include "gui/ImageSurface.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/PrintHost.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewInputHooks.h"
#include "gui/ToolBarCustomizeDialog.h"
#include "gui/ViewWidget.h"
#include "platform/Ui.h"
#include "plot/EcView.h"

namespace {

constexpr int kFrameHelpContext = 0x20000 + 128;
constexpr int kDocumentHelpContext = 0x20000 + BarIds::kDocumentMenu;

// The fixed look: one style, one palette, tooltips no wider than 200 pixels.
void SetApplicationLook() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal = QApplication::style()->standardPalette();
    pal.setColor(QPalette::Window, QColor(0xEC, 0xEE, 0xF4));
    pal.setColor(QPalette::Button, QColor(0xE3, 0xE8, 0xF2));
    pal.setColor(QPalette::Highlight, QColor(0xFF, 0xD3, 0x8C));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE8));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    QApplication::setPalette(pal);
}

}  // namespace

QtMainWindow::QtMainWindow(CEcApp& app) : m_app(app) {
    setObjectName(QStringLiteral("MainFrame"));
}

QtMainWindow::~QtMainWindow() {
    m_destroying = true;
    LeaveContextHelpMode();
    // No signal reaches this object while its children go.
    delete m_idle;
    m_idle = nullptr;
    if (m_mdi) m_mdi->disconnect(this);
    statusBar()->disconnect(this);
    if (m_app.Frame() == this) m_app.SetFrameLink(nullptr);
    for (QtChildWindow* c : Children()) {
        c->disconnect(this);
        c->Release();
    }
}

// ---- creation -------------------------------------------------------------------------------

int QtMainWindow::CreateMainFrame() {
    SetWindowText("QEL");
    if (width() < 200) resize(1024, 640);
    m_frame = std::make_unique<CMainFrame>(*this);
    m_frame->OnCreate();  // window aspect, bar models, normal mode

    SetApplicationLook();
    m_mdi = new QMdiArea(this);
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setTabPosition(QTabWidget::North);
    m_mdi->setTabsClosable(false);
    m_mdi->setTabsMovable(true);
    m_mdi->setDocumentMode(true);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &QtMainWindow::OnSubWindowActivated);
    if (auto* tabs = m_mdi->findChild<QTabBar*>()) tabs->installEventFilter(this);

    auto dispatch = [this](int id) { Dispatch(id); };
    m_toolBar = new CMFCToolBarQEL(m_frame->m_wndToolBar, dispatch, this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_menuBar = new CMFCMenuBarQEL(
        dispatch, [this] { return Route(); },
        [this](QMenu* m, QAction* before) { FillWindowList(m, before); }, this);
    setMenuBar(m_menuBar);
    LoadMenus();
    setDockOptions(dockOptions() | QMainWindow::AnimatedDocks);

    QStatusBar* status = statusBar();
    status->setObjectName(QString::number(BarIds::kStatusBar));
    // The message pane is a label of its own: the bar's message line would cut a long text
    // (a path in a warning) at the window's edge; the label breaks it over more lines and the
    // bar grows to show them. A menu's hint covers it while the menu is open.
    m_statusText = new QLabel(this);
    m_statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(m_statusText, 1);
    m_statusPane = new QLabel(this);
    m_statusPane->setMinimumWidth(220);
    status->addPermanentWidget(m_statusPane);
    m_statusMessage = QString::fromLatin1(BarTexts::kIdlePrompt);
    LayOutStatusText();
    m_statusText->installEventFilter(this);  // a new width breaks the text anew

    m_simToolBar = new CMFCToolBarQEL(m_frame->m_wndSimToolBar, dispatch, this);
    addToolBar(Qt::TopToolBarArea, m_simToolBar);
    m_simToolBar->hide();
    Modes().Leave(Mode::Simulation);

    InstallAccelerators();
    setAcceptDrops(true);
    m_idle = new IdlePass([this] { RunIdlePass(); }, this);
    StartHeldDutyTimer(this);
    return 1;
}

void QtMainWindow::InstallAccelerators() {
    for (const Accelerator& a : CToolBarQEL::Accelerators()) {
        auto* act = new QAction(this);
        act->setShortcut(QKeySequence(QString::fromLatin1(a.keys)));
        act->setShortcutContext(Qt::WindowShortcut);
        const int id = a.command;
        connect(act, &QAction::triggered, this, [this, id] { Dispatch(id); });
        addAction(act);
    }
}

void QtMainWindow::LoadMenus() {
    const int resource = Children().empty() ? 0 : BarIds::kDocumentMenu;
    if (m_menuBar->LoadedMenu() == resource) return;
    const auto items = resource ? CMainFrame::DocumentMenu() : CMainFrame::DefaultMenu();
    m_menuBar->Load(items, m_frame->m_wndMenuBar.menus[resource]);
    m_menuBar->SetLoadedMenu(resource);
}

ToolBarCustomizeDialog* QtMainWindow::CustomizeDialog() const { return m_pDlgCustomize.data(); }

// ---- routing --------------------------------------------------------------------------------

CommandRoute QtMainWindow::Route() const {
    CommandRoute r;
    if (QtChildWindow* c = ActiveChild()) r.Push(&CommandsOf(c->Document()).Commands());
    if (m_frame) r.Push(&m_frame->Commands());
    r.Push(&m_app.Commands());
    return r;
}

void QtMainWindow::Dispatch(int id) {
    if (!m_frame) return;
    if (m_frame->InHelpMode()) {
        m_frame->CommandHelp(id);  // in help mode a command asks for its help
        return;
    }
    // The hint of the item or button that gave the command ends with it, as the menu's
    // closing ends it: a hint shown on should not stand over what the command says.
    statusBar()->clearMessage();
    CMainFrame::Dispatch(id, Route());
}

void QtMainWindow::SendCommand(int id) { Dispatch(id); }

void QtMainWindow::RunIdlePass() {
    if (!m_frame) return;
    UpdateTitle();
    const CommandRoute route = Route();
    // Only the visible bars: Present Data Plot's state handler is the idle status hook.
    if (m_toolBar->isVisibleTo(this)) m_toolBar->UpdateStates(route);
    if (m_simToolBar->isVisibleTo(this)) m_simToolBar->UpdateStates(route);
}

void QtMainWindow::RefreshCommandUI() { RefreshBars(); }
void QtMainWindow::RefreshBars() { RunIdlePass(); }
void QtMainWindow::RedrawButton(int) { RunIdlePass(); }

// ---- children -------------------------------------------------------------------------------

void QtMainWindow::RefreshChildTitles() {
    // A document with several windows numbers them, "name:1", "name:2", so that each tab and
    // each line of the Windows dialog names one window.
    const std::vector<QtChildWindow*> kids = Children();
    for (QtChildWindow* c : kids) {
        QString t = QString::fromStdString(DataSetOf(c->Document()).GetTitle());
        int count = 0, index = 0;
        for (QtChildWindow* other : kids) {
            if (&other->Document() != &c->Document()) continue;
            ++count;
            if (other == c) index = count;
        }
        if (count > 1) t += QStringLiteral(":%1").arg(index);
        if (c->windowTitle() != t) c->setWindowTitle(t);
    }
}

std::vector<QtChildWindow*> QtMainWindow::Children() const {
    std::vector<QtChildWindow*> out;
    if (!m_mdi) return out;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* c = qobject_cast<QtChildWindow*>(w))
            if (!c->Released()) out.push_back(c);
    return out;
}

QtChildWindow* QtMainWindow::ActiveChild() const {
    const auto kids = Children();
    if (m_mdi)
        if (auto* c = qobject_cast<QtChildWindow*>(m_mdi->activeSubWindow()))
            if (std::find(kids.begin(), kids.end(), c) != kids.end()) return c;
    if (std::find(kids.begin(), kids.end(), m_lastActive) != kids.end()) return m_lastActive;
    return kids.empty() ? nullptr : kids.back();
}

QtChildWindow* QtMainWindow::AddChild(CEcDoc& doc) {
    auto* child = new QtChildWindow(doc, [this](QtChildWindow* c) { ChildClosing(c); });
    m_mdi->addSubWindow(child);
    connect(child, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates now) {
                if ((now & Qt::WindowMaximized) && m_mdi->viewMode() == QMdiArea::SubWindowView)
                    QTimer::singleShot(0, this, [this] { ShowAsTabs(); });
            });
    if (m_attach) {
        m_attach(*child);
    } else {
        // The document's plot window paints the surface and prints.
        auto view = std::make_shared<CEcView>(doc);
        view->Attach(child->View().Surface());
        ConnectViewInput(child->View(), view);
        child->viewObject = view;
        std::weak_ptr<CEcView> weak = view;
        child->print = [this, weak](bool preview) {
            std::shared_ptr<CEcView> view = weak.lock();
            if (!view) return;
            if (!preview) {
                view->PrintPlot(true);
                return;
            }
            const CEcDoc* shown = view->GetDocument();
            PrintHost::Preview(shown ? DataSetOf(*shown).GetTitle() : std::string(),
                               [view](DrawContext& dc) { view->PrintOnto(dc); }, this);
            // The frame shows the toolbars of the present editor state again.
            Dispatch(AppIds::ID_FRAME_SIMULATION_TOOLBAR);
        };
    }
    child->showMaximized();
    m_lastActive = child;
    m_mdi->setActiveSubWindow(child);
    LoadMenus();
    UpdateTitle();
    return child;
}

bool QtMainWindow::ChildClosing(QtChildWindow* child) {
    CEcDoc& doc = child->Document();
    int views = 0;
    for (QtChildWindow* c : Children()) views += &c->Document() == &doc;
    if (views > 1) {
        // Another window shows the document: only this view goes, and as when a document
        // closes, the window that comes to the front stays maximised.
        const bool maximised = child->isMaximized();
        child->Release();
        if (m_lastActive == child) m_lastActive = nullptr;
        m_mdi->removeSubWindow(child);
        child->hide();
        child->deleteLater();
        if (maximised) KeepFrontWindowMaximised();
        LoadMenus();
        return true;
    }
    // The document's last window: the document closes through its own check.
    return m_app.CloseDocument(&doc) != 0;
}

int QtMainWindow::CreateDocumentWindow(CEcDoc& doc) {
    if (!m_mdi) return 0;
    AddChild(doc);
    return 1;
}

void QtMainWindow::DestroyDocumentWindow(CEcDoc& doc) {
    // The window that comes to the front stays maximised.
    bool maximised = false;
    for (QtChildWindow* c : Children())
        if (&c->Document() == &doc && c->isMaximized()) maximised = true;
    for (QtChildWindow* c : Children()) {
        if (&c->Document() != &doc) continue;
        c->Release();
        if (m_lastActive == c) m_lastActive = nullptr;
        m_mdi->removeSubWindow(c);
        c->hide();
        // Deleted once control is back in the event loop: it may be closing right now.
        c->deleteLater();
    }
    if (m_destroying) return;
    if (maximised) KeepFrontWindowMaximised();
    LoadMenus();
    UpdateTitle();
}

void QtMainWindow::KeepFrontWindowMaximised() {
    // Removing a maximised window restores the next one to a normal size it never had (a bare
    // title bar); the area activates that window only later, hence a second pass.
    auto keep = [this] {
        QtChildWindow* c = ActiveChild();
        if (!c && !Children().empty()) c = Children().back();
        if (c && !c->Released() && !c->isMaximized()) c->showMaximized();
    };
    keep();
    QTimer::singleShot(0, this, keep);
}

void QtMainWindow::ActivateDocumentWindow(CEcDoc& doc) {
    for (QtChildWindow* c : Children())
        if (&c->Document() == &doc) {
            m_lastActive = c;
            m_mdi->setActiveSubWindow(c);
            return;
        }
}

CEcDoc* QtMainWindow::ActiveDocument() {
    QtChildWindow* c = ActiveChild();
    return c ? &c->Document() : nullptr;
}

void QtMainWindow::OnSubWindowActivated(QMdiSubWindow* window) {
    if (auto* c = qobject_cast<QtChildWindow*>(window))
        if (!c->Released()) {
            m_lastActive = c;
            c->View().Surface().Uncovered();
            // The active technique and the simulation bar go with the window in front: the bar
            // is on over one whose circuit editor is open.
            g_nCurrentTechnique = DataSetOf(c->Document()).m_setup.TechniqueId;
            if (PlotStateOf(c->Document()).m_nSimToolbarMode)
                Modes().Enter(Mode::Simulation);
            else
                Modes().Leave(Mode::Simulation);
        }
    UpdateTitle();
    // The bars follow the document brought to the front at once, as its menus do: a run's
    // loop keeps the event loop from the idle pass while it goes on.
    RunIdlePass();
}

void QtMainWindow::FillWindowList(QMenu* menu, QAction* before) {
    int n = 0;
    QtChildWindow* active = ActiveChild();
    for (QtChildWindow* c : Children()) {
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(c->windowTitle()), menu);
        a->setProperty("qelWindowItem", true);
        a->setCheckable(true);
        a->setChecked(c == active);
        connect(a, &QAction::triggered, this, [this, c] { Activate(intptr_t(c)); });
        menu->insertAction(before, a);
    }
}

// ---- FrameLink --------------------------------------------------------------------------------

void QtMainWindow::ShowMainWindow() {
    show();
    RunIdlePass();
}

void QtMainWindow::RestoreBarState() {
    if (m_frame) m_frame->RestoreBarState();
}

void QtMainWindow::SetWindowText(const std::string& text) {
    m_frameText = QString::fromStdString(text);
    UpdateTitle();
}

std::string QtMainWindow::GetWindowText() { return m_frameText.toStdString(); }

void QtMainWindow::UpdateTitle() {
    // The data-set windows are maximised tabs: the frame's title names the active one.
    QString t = m_frameText;
    if (!m_destroying) RefreshChildTitles();
    if (QtChildWindow* c = m_destroying ? nullptr : ActiveChild())
        t += QStringLiteral(" - [%1]").arg(c->windowTitle());
    if (windowTitle() != t) setWindowTitle(t);
}

void QtMainWindow::SetStatusPaneText(int pane, const std::string& text) {
    if (pane == 0 && m_statusText) {
        m_statusMessage = QString::fromStdString(text);
        LayOutStatusText();
    } else if (pane != 0 && m_statusPane)
        m_statusPane->setText(QString::fromStdString(text));
}

void QtMainWindow::RestoreIfMinimized() {
    if (isMinimized()) showNormal();
}

// ---- MainWindowPort ---------------------------------------------------------------------------

RECT QtMainWindow::GetWindowRect() {
    const QRect g = geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void QtMainWindow::SetWindowRect(const RECT& rc) {
    setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    raise();
}

void QtMainWindow::ShowToolbars(bool mainVisible, bool simVisible) {
    m_toolBar->setVisible(mainVisible);
    m_simToolBar->setVisible(simVisible);
}

void QtMainWindow::ShowStatusBar(bool visible) { statusBar()->setVisible(visible); }

void QtMainWindow::EnableQuickCustomize(bool on) {
    m_toolBar->SetQuickCustomize(on);
    m_simToolBar->SetQuickCustomize(false);
}

void QtMainWindow::MaximizeActiveChild() {
    ShowAsTabs();
    if (QtChildWindow* c = ActiveChild()) c->showMaximized();
}

void QtMainWindow::RecalcLayout() {
    if (QLayout* l = layout()) l->activate();
}

void QtMainWindow::SendCommandToAllWindows(int id) {
    for (QtChildWindow* c : Children()) {
        CommandRoute r;
        r.Push(&CommandsOf(c->Document()).Commands());
        r.Push(&m_frame->Commands());
        r.Push(&m_app.Commands());
        r.Invoke(id);
    }
}

int QtMainWindow::CloseAllDocuments() { return m_app.CloseAllDocuments(); }

void QtMainWindow::CaptureBarLayout() {
    m_toolBar->CapturePane(this);
    m_frame->m_wndMenuBar.pane.visible = 1;
    m_frame->m_wndMenuBar.pane.alignment = kAlignTop;
}

void QtMainWindow::ApplyBarLayout() {
    m_toolBar->Rebuild();
    if (!Modes().Is(Mode::Simulation)) m_toolBar->ApplyPane(this);
    m_menuBar->SetLoadedMenu(-1);
    LoadMenus();
}

void QtMainWindow::OpenCustomizeDialog() {
    if (m_pDlgCustomize) {
        m_pDlgCustomize->raise();
        return;
    }
    m_pDlgCustomize = new ToolBarCustomizeDialog(
        *m_toolBar, [this] { if (m_frame && !m_destroying) m_frame->OnToolbarCustomize(0); }, this);
    m_pDlgCustomize->show();
}

void QtMainWindow::RunWindowsDialog() {
    CMFCWindowsManagerDialogQEL dlg(*this, false);
    CurrentUi().DoModal(dlg);
}

void QtMainWindow::ActivateNextChild(bool previous) {
    if (previous)
        m_mdi->activatePreviousSubWindow();
    else
        m_mdi->activateNextSubWindow();
}

void QtMainWindow::RequestClose() { close(); }

void QtMainWindow::CloseActiveChild() {
    if (QtChildWindow* c = ActiveChild()) c->close();
}

void QtMainWindow::NewWindow() {
    QtChildWindow* from = ActiveChild();
    if (!from) return;
    const std::shared_ptr<void> source = from->viewObject;
    QtChildWindow* c = AddChild(from->Document());
    // A zoomed plot keeps each window's own ranges: the new window starts from those of the
    // window it was opened from, not from a range it never showed.
    if (!m_attach && source && c->viewObject) {
        const auto& a = *static_cast<const CEcView*>(source.get());
        auto& b = *static_cast<CEcView*>(c->viewObject.get());
        b.m_fXMin = a.m_fXMin, b.m_fXMax = a.m_fXMax, b.m_fYMin = a.m_fYMin, b.m_fYMax = a.m_fYMax;
        b.m_fUpperYMin = a.m_fUpperYMin, b.m_fUpperYMax = a.m_fUpperYMax;
        b.m_fLowerYMin = a.m_fLowerYMin, b.m_fLowerYMax = a.m_fLowerYMax;
        b.OnUpdate();
    }
}

void QtMainWindow::PrintSetup() { PrintHost::PageSetup(this); }

void QtMainWindow::PrintActiveView(bool preview) {
    QtChildWindow* c = ActiveChild();
    if (c && c->print) c->print(preview);
}

namespace {
// Help mode's clicks and keys: a click on a button or a menu item runs its action, which the
// frame turns into that command's help; a click anywhere else asks for the window's help;
// Escape leaves the mode.
class HelpModeFilter : public QObject {
public:
    HelpModeFilter(CMainFrame& frame, QObject* parent) : QObject(parent), m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_frame.CancelHelpMode();
            return true;
        }
        if (event->type() != QEvent::MouseButtonPress) return false;
        for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
            if (qobject_cast<QToolBar*>(w) || qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w))
                return false;
        if (!qobject_cast<QWidget*>(watched)) return false;
        m_frame.WindowHelp();
        return true;
    }

private:
    CMainFrame& m_frame;
};
}  // namespace

void QtMainWindow::EnterContextHelpMode() {
    if (m_helpModeFilter) return;
    m_helpModeFilter = new HelpModeFilter(*m_frame, this);
    qApp->installEventFilter(m_helpModeFilter);
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void QtMainWindow::LeaveContextHelpMode() {
    if (!m_helpModeFilter) return;
    qApp->removeEventFilter(m_helpModeFilter);
    m_helpModeFilter->deleteLater();
    m_helpModeFilter = nullptr;
    QApplication::restoreOverrideCursor();
}

void QtMainWindow::ActivateNextPane(bool) {
    // A data-set window holds one pane, its plot: next and previous both lead there.
    if (QtChildWindow* c = ActiveChild()) c->View().setFocus(Qt::OtherFocusReason);
}

int QtMainWindow::ActiveHelpContext() {
    return ActiveChild() ? kDocumentHelpContext : kFrameHelpContext;
}

// ---- MdiPort ------------------------------------------------------------------------------------

QtChildWindow* QtMainWindow::FromHandle(intptr_t handle) const {
    for (QtChildWindow* c : Children())
        if (intptr_t(c) == handle) return c;
    return nullptr;
}

std::vector<MdiPort::Window> QtMainWindow::Windows() {
    std::vector<Window> out;
    const auto stack = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (QtChildWindow* c = FromHandle(intptr_t(*it)))
            out.push_back({intptr_t(c), c->windowTitle().toStdString(), false});
    return out;
}

intptr_t QtMainWindow::ActiveWindow() { return intptr_t(ActiveChild()); }
bool QtMainWindow::Exists(intptr_t h) { return FromHandle(h) != nullptr; }
bool QtMainWindow::IsMinimized(intptr_t h) {
    QtChildWindow* c = FromHandle(h);
    return c && c->isMinimized();
}
void QtMainWindow::Activate(intptr_t h) {
    if (QtChildWindow* c = FromHandle(h)) {
        m_lastActive = c;
        m_mdi->setActiveSubWindow(c);
    }
}
void QtMainWindow::Restore(intptr_t h) {
    ShowAsSubWindows();
    if (QtChildWindow* c = FromHandle(h)) c->showNormal();
}
void QtMainWindow::Minimize(intptr_t h) {
    // A tab cannot be minimised: the area shows it maximised again at once.
    ShowAsSubWindows();
    QtChildWindow* c = FromHandle(h);
    if (!c) return;
    c->showMinimized();
    // The area makes the minimised window the active one: the window on top of those still
    // shown is, so its plot is in front and takes the keys.
    if (const QMdiSubWindow* active = m_mdi->activeSubWindow(); active && !active->isMinimized())
        return;
    const auto stack = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (QtChildWindow* next = FromHandle(intptr_t(*it)); next && !next->isMinimized()) {
            Activate(intptr_t(next));
            return;
        }
}
void QtMainWindow::Close(intptr_t h) {
    if (QtChildWindow* c = FromHandle(h)) c->close();
}
namespace {
enum class Arrangement { Cascade, OneAboveTheOther, SideBySide };

// Places the windows that are shown and not minimised over the window area. The area's own
// cascade sizes each window by what it asks for (a view asks for next to nothing, so every
// window shrank to its title) and its tiling has one pattern for both directions.
void ArrangeSubWindows(QMdiArea* area, Arrangement how) {
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) shown.push_back(w);
    if (shown.empty()) return;
    const QRect space = area->viewport()->rect();
    const int n = int(shown.size());
    // Cascade: each window one title bar below and right of the one behind it.
    const int step = std::max(16, area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, shown[0]));
    const int cascadeW = std::max(space.width() - (n - 1) * step, space.width() / 2);
    const int cascadeH = std::max(space.height() - (n - 1) * step, space.height() / 2);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = shown[size_t(i)];
        if (w->isMaximized()) w->showNormal();
        QRect r;
        switch (how) {
        case Arrangement::Cascade: {
            const int off = std::min(i * step, std::min(space.width() - cascadeW, space.height() - cascadeH));
            r = QRect(space.left() + off, space.top() + off, cascadeW, cascadeH);
            break;
        }
        case Arrangement::OneAboveTheOther: {
            const int top = space.top() + space.height() * i / n;
            r = QRect(space.left(), top, space.width(), space.top() + space.height() * (i + 1) / n - top);
            break;
        }
        case Arrangement::SideBySide: {
            const int left = space.left() + space.width() * i / n;
            r = QRect(left, space.top(), space.left() + space.width() * (i + 1) / n - left, space.height());
            break;
        }
        }
        w->setGeometry(r);
    }
}
}  // namespace

void QtMainWindow::Cascade() {
    ShowAsSubWindows();
    ArrangeSubWindows(m_mdi, Arrangement::Cascade);
}
// Tile Horizontally lays the windows one above the other, Tile Vertically side by side.
void QtMainWindow::Tile(bool horizontal) {
    ShowAsSubWindows();
    ArrangeSubWindows(m_mdi, horizontal ? Arrangement::OneAboveTheOther : Arrangement::SideBySide);
}

void QtMainWindow::ShowAsSubWindows() {
    if (m_mdi->viewMode() == QMdiArea::SubWindowView) return;
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    // The tabs filled the area: each window keeps that size instead of falling back to the one
    // it was made with, which is next to nothing (a title bar, no plot).
    const QRect space = m_mdi->viewport()->rect();
    for (QtChildWindow* c : Children()) {
        if (c->isMinimized()) continue;
        if (c->isMaximized()) c->showNormal();
        c->setGeometry(space);
    }
}

void QtMainWindow::ShowAsTabs() {
    if (m_mdi->viewMode() == QMdiArea::TabbedView) return;
    m_mdi->setViewMode(QMdiArea::TabbedView);
    // The area makes a new tab bar for the tabs.
    if (auto* tabs = m_mdi->findChild<QTabBar*>()) tabs->installEventFilter(this);
}

// ---- events -------------------------------------------------------------------------------------

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (m_destroying || !m_frame) {
        event->accept();
        return;
    }
    if (!m_frame->OnClose()) {
        event->ignore();
        return;
    }
    if (m_pDlgCustomize) m_pDlgCustomize->close();
    event->accept();
}

void QtMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void QtMainWindow::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) m_app.OpenDocumentFile(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

namespace {
// The text broken at spaces into lines no wider than `width` (a word wider than a line is
// broken where the line ends).
QString BreakIntoLines(const QFontMetrics& fm, const QString& text, int width) {
    if (width <= 0) return text;
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '))) {
            const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(tried) <= width) {
                line = tried;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            while (word.size() > 1 && fm.horizontalAdvance(word) > width) {
                int n = word.size() - 1;
                while (n > 1 && fm.horizontalAdvance(word.left(n)) > width) --n;
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}
}  // namespace

void QtMainWindow::LayOutStatusText() {
    const QString shown = BreakIntoLines(m_statusText->fontMetrics(), m_statusMessage,
                                         m_statusText->contentsRect().width());
    if (m_statusText->text() != shown) m_statusText->setText(shown);
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_statusText && event->type() == QEvent::Resize) {
        LayOutStatusText();
        return false;
    }
    auto* tabs = qobject_cast<QTabBar*>(watched);
    if (tabs && (event->type() == QEvent::MouseButtonPress ||
                 event->type() == QEvent::MouseButtonDblClick)) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::MiddleButton) {
            const int index = tabs->tabAt(me->position().toPoint());
            const auto list = m_mdi->subWindowList(QMdiArea::CreationOrder);
            if (index >= 0 && index < list.size()) {
                QMdiSubWindow* w = list[index];
                // Queued: the child's rules may show a box; the click itself goes on.
                QTimer::singleShot(0, w, [w] { w->close(); });
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
