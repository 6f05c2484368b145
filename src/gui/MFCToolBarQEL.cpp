/*
 * Builds a tool bar from m_model and writes the user's changes back to it. Rebuild turns the
 * model's buttons into actions that send their id to m_dispatch, and UpdateStates later sets those
 * actions from the command route. With m_quick on, eventFilter lets an Alt+left drag move or
 * remove a button: it edits the model first and then queues a Rebuild, so the bar follows the
 * model. CapturePane stores the bar's placement in the model's pane and ApplyPane puts the bar
 * back from it.
 */
#include "gui/MFCToolBarQEL.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cstring>

#include "app/AppIds.h"
#include "platform/Commands.h"

namespace {

// Builds a rich-text tip: the label in bold, or the button's own text if there is no label, then
// the description in a table of fixed width so that long text wraps. Both are escaped because Qt
// reads the tip as HTML, where a plain < or & would count as markup.
QString Tip(const ToolButton& b) {
    const std::string label = CToolBarQEL::Tooltip(b.id);
    const std::string desc = CToolBarQEL::StatusPrompt(b.id);
    QString html = "<b>" + QString::fromStdString(label.empty() ? b.text : label).toHtmlEscaped() + "</b>";
    if (!desc.empty())
        html += "<table width=\"200\"><tr><td>" + QString::fromStdString(desc).toHtmlEscaped() +
                "</td></tr></table>";
    return html;
}

// Two letters for a button: the first letters of the first two words, the capitals of a
// single joined word ("ReArrangement"), or the first two letters of a single word.
QString GlyphLetters(const QString& label) {
    QStringList words;
    // Words that do not start with a letter are skipped, so "3 Point Fit" gives "PF".
    for (const QString& w : label.split(QRegularExpression(QStringLiteral("[ \\-]")), Qt::SkipEmptyParts))
        if (w[0].isLetter()) words << w;
    if (words.isEmpty()) return label.left(2);
    if (words.size() >= 2) return QString(words[0][0]) + words[1][0];
    QString caps;
    for (QChar c : words[0])
        if (c.isUpper()) caps += c;
    // One capital is not enough: "ReArrangement" gives "RA", but "Run" falls through to its first
    // two letters, "Ru".
    if (caps.size() >= 2) return caps.left(2);
    return words[0].left(2);
}

// The circuit element buttons show the element's symbol (the boxed ones the letters of their
// box); false for any other command.
bool DrawElementGlyph(QPainter& p, int id) {
    using namespace AppIds;
    // Stays null for the symbols drawn with lines, which return inside the switch; the code after
    // the switch runs only with a text set.
    const char* box = nullptr;
    switch (id) {
    case ID_CIRCUIT_RESISTANCE: {
        const QPoint zig[] = {{1, 8}, {4, 8}, {5, 5}, {7, 11}, {9, 5}, {11, 11}, {12, 8}, {15, 8}};
        p.drawPolyline(zig, 8);
        return true;
    }
    case ID_CIRCUIT_CAPACITANCE:
        p.drawLine(1, 8, 6, 8);
        p.drawLine(10, 8, 15, 8);
        p.fillRect(6, 3, 1, 11, Qt::black);
        p.fillRect(9, 3, 1, 11, Qt::black);
        return true;
    case ID_CIRCUIT_INDUCTANCE:
        p.drawLine(1, 9, 3, 9);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle.
        // The arcs start at x = 3, 6 and 9 and are 4 wide, so the last ends at 13, where the right
        // lead begins.
        for (int k = 0; k < 3; ++k) p.drawArc(3 + 3 * k, 6, 4, 6, 0, 180 * 16);
        p.drawLine(13, 9, 15, 9);
        return true;
    case ID_CIRCUIT_WARBURG: box = "W"; break;
    case ID_CIRCUIT_CPE: box = "Q"; break;
    case ID_CIRCUIT_COLECOLE: box = "CC"; break;
    case ID_CIRCUIT_COLEDAVIDSON: box = "CD"; break;
    case ID_CIRCUIT_OPENFLD: box = "OFD"; break;
    case ID_CIRCUIT_FLD: box = "FD"; break;
    case ID_CIRCUIT_GERISCHER: box = "GI"; break;
    default: return false;
    }
    // The outline and the letters use the pen the caller has set, so CommandIcon switches to black
    // before calling.
    p.setBrush(Qt::white);
    p.drawRect(2, 3, 11, 9);
    QFont f(QStringLiteral("Liberation Sans"));
    // Three letters such as "OFD" get 5 pixels, one or two get 7, to fit the small box.
    f.setPixelSize(std::strlen(box) > 2 ? 5 : 7);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(2, 3, 12, 10), Qt::AlignCenter, QString::fromLatin1(box));
    return true;
}

}  // namespace

CMFCToolBarQEL::CMFCToolBarQEL(ToolBarModel& model, std::function<void(int)> dispatch,
                               QWidget* parent)
    : QToolBar(QString::fromStdString(model.name), parent), m_model(model),
      m_dispatch(std::move(dispatch)) {
    setObjectName(QString::number(model.id));
    setIconSize(QSize(16, 16));
    setAllowedAreas(Qt::AllToolBarAreas);
    Rebuild();
}

QIcon CMFCToolBarQEL::CommandIcon(int id, const QString& label) {
    using namespace AppIds;
    QStyle* st = QApplication::style();
    switch (id) {
    case ID_FILE_NEW: return st->standardIcon(QStyle::SP_FileIcon);
    case ID_FILE_OPEN: return st->standardIcon(QStyle::SP_DialogOpenButton);
    case ID_FILE_SAVE_AS: return st->standardIcon(QStyle::SP_DialogSaveButton);
    case ID_CONTROL_RUNEXPERIMENT: return st->standardIcon(QStyle::SP_MediaPlay);
    case ID_CONTROL_PAUSERESUME: return st->standardIcon(QStyle::SP_MediaPause);
    case ID_CONTROL_STOPRUN: return st->standardIcon(QStyle::SP_MediaStop);
    case ID_CONTROL_REVERSESCAN: return st->standardIcon(QStyle::SP_MediaSeekBackward);
    case BarIds::kContextHelp: return st->standardIcon(QStyle::SP_DialogHelpButton);
    case ID_APP_ABOUT: return st->standardIcon(QStyle::SP_MessageBoxInformation);
    default: break;
    }
    // A drawn glyph on a tinted square: the element's own symbol for the circuit elements,
    // else letters that tell the buttons apart.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The hue comes from the id, so a command keeps its colour across rebuilds and neighbouring
    // ids lie 37 degrees apart: id 10 gives 370 % 360 = 10, id 11 gives 47.
    const QColor tint = QColor::fromHsv((id * 37) % 360, 90, 200);
    p.setPen(tint.darker(160));
    p.setBrush(tint);
    p.drawRoundedRect(0, 0, 15, 15, 3, 3);
    p.setPen(Qt::black);
    if (DrawElementGlyph(p, id)) return QIcon(pm);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, GlyphLetters(label));
    return QIcon(pm);
}

void CMFCToolBarQEL::Rebuild() {
    clear();
    m_actions.clear();
    // This is the style for the whole bar; a text-only button overrides it below, once its widget
    // exists.
    setToolButtonStyle(m_model.textLabels ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    for (const ToolButton& b : m_model.buttons) {
        if (b.id == 0) {
            addSeparator();
            continue;
        }
        const QString text = QString::fromStdString(b.text);
        auto* act = new QAction(text, this);
        act->setData(b.id);
        act->setToolTip(Tip(b));
        act->setStatusTip(QString::fromStdString(CToolBarQEL::StatusPrompt(b.id)));
        if (!b.textOnly) act->setIcon(CommandIcon(b.id, text));
        // The handler runs long after this loop, when the model's button list may have changed, so
        // it captures a copy of the id and not the button.
        const int id = b.id;
        connect(act, &QAction::triggered, this, [this, id] { m_dispatch(id); });
        if (b.menuButton) {
            auto* menu = new QMenu(this);
            for (const auto& [itemId, itemText] : b.menuItems) {
                QAction* item = menu->addAction(QString::fromStdString(itemText));
                // A menu entry sends its own command id, not that of the button that opens the
                // menu.
                const int cmd = itemId;
                connect(item, &QAction::triggered, this, [this, cmd] { m_dispatch(cmd); });
            }
            act->setMenu(menu);
        }
        addAction(act);
        // The bar creates the button widget in addAction, so this lookup has to follow it. The
        // filter goes on the button because that is the widget that receives the mouse press.
        if (auto* tb = qobject_cast<QToolButton*>(widgetForAction(act))) {
            if (b.textOnly) tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
            if (b.menuButton) tb->setPopupMode(QToolButton::MenuButtonPopup);
            tb->installEventFilter(this);
        }
        // One action is kept per id and separators have none; with a repeated id the last button
        // would be the one found by ActionFor and UpdateStates.
        m_actions[id] = act;
    }
}

QAction* CMFCToolBarQEL::ActionFor(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMFCToolBarQEL::UpdateStates(const CommandRoute& route) {
    for (auto& [id, act] : m_actions) {
        CommandState s;
        route.QueryState(id, s);
        act->setEnabled(s.enabled);
        // Once checkable, an action stays so: a command that goes from checked to unchecked keeps
        // its toggle nature here, unlike in the menus.
        act->setCheckable(s.checked != 0 || act->isCheckable());
        act->setChecked(s.checked != 0);
    }
}

bool CMFCToolBarQEL::eventFilter(QObject* watched, QEvent* event) {
    auto* tb = qobject_cast<QToolButton*>(watched);
    if (!tb || !m_quick) return QToolBar::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && (me->modifiers() & Qt::AltModifier)) {
            const int id = tb->defaultAction() ? tb->defaultAction()->data().toInt() : 0;
            const auto& locked = CToolBarQEL::NonEditableCommands();
            // A locked command gets index -1, so no drag starts and the press goes on to the
            // button as usual. For a valid index the press is swallowed, which keeps the drag from
            // also clicking the button.
            m_dragIndex = std::find(locked.begin(), locked.end(), id) != locked.end()
                              ? -1
                              : m_model.IndexOf(id);
            m_dragStart = me->globalPosition().toPoint();
            return m_dragIndex >= 0;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_dragIndex >= 0) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint pos = mapFromGlobal(me->globalPosition().toPoint());
        const int from = m_dragIndex;
        m_dragIndex = -1;
        // Copied before the erase, which destroys the element. The target index is looked up
        // afterwards, in the shortened list: with A B C, dragging A onto C leaves B C, C is at 1,
        // and the insert gives B A C.
        ToolButton moved = m_model.buttons[size_t(from)];
        m_model.buttons.erase(m_model.buttons.begin() + from);
        // A button released outside the bar is not put back, which is how it is removed. On the
        // bar but over no action, it goes to the end.
        if (rect().contains(pos)) {
            // Dropped on the bar: before the button under the cursor.
            int to = int(m_model.buttons.size());
            if (QAction* at = actionAt(pos)) {
                const int idx = m_model.IndexOf(at->data().toInt());
                if (idx >= 0) to = idx;
            }
            m_model.buttons.insert(m_model.buttons.begin() + to, moved);
        }
        // Rebuild discards the bar's buttons, including the one whose release is being handled
        // here, so it must wait until control is back in the event loop.
        QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
        return true;
    }
    return QToolBar::eventFilter(watched, event);
}

namespace {
// The dock row of a bar: how many rows of other docked, shown bars of its side lie before it.
int RowIndexOf(QToolBar* bar, QMainWindow* frame) {
    const Qt::ToolBarArea area = frame->toolBarArea(bar);
    const bool vertical = area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
    // Rows of top and bottom bars are told apart by y, those of side bars by x.
    auto along = [vertical](QWidget* w) { return vertical ? w->x() : w->y(); };
    std::vector<int> rows;
    for (QToolBar* other : frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (other == bar || other->isFloating() || other->isHidden() ||
            frame->toolBarArea(other) != area)
            continue;
        const int at = along(other);
        // At the bottom and right, rows are counted inwards from the frame's edge, so a larger
        // coordinate means an earlier row.
        const bool before = area == Qt::BottomToolBarArea || area == Qt::RightToolBarArea
                                ? at > along(bar)
                                : at < along(bar);
        // Bars that share a row count once: others at 0, 0 and 26 with this bar at 52 give row
        // index 2. A bar in the same row is not before it.
        if (before && std::find(rows.begin(), rows.end(), at) == rows.end()) rows.push_back(at);
    }
    // A break before the bar opens a row of its own even when the row above is empty.
    return std::max(int(rows.size()), frame->toolBarBreak(bar) ? 1 : 0);
}
}  // namespace

void CMFCToolBarQEL::CapturePane(QMainWindow* frame) {
    PaneState& p = m_model.pane;
    // A floating bar has no row, so the index from its last docked capture is kept.
    if (!isFloating()) p.rowIndex = RowIndexOf(this, frame);
    p.floating = isFloating() ? 1 : 0;
    // While the frame itself is not shown, isVisible is false for its bars too; a bar that was not
    // hidden explicitly then still counts as visible.
    p.visible = isVisible() || (!isHidden() && !frame->isVisible()) ? 1 : 0;
    const QRect g = isFloating() ? geometry() : QRect(pos(), size());
    // QRect's right and bottom are the last pixels inside, RECT's lie one past them: left 10 and
    // width 100 give right() = 109, stored as 110.
    const RECT rc{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    // Just the rectangle of the current mode is replaced, so the other mode's last place survives.
    if (isFloating())
        p.recentFloat = rc;
    else
        p.recentDocked = rc;
    switch (frame->toolBarArea(this)) {
    case Qt::LeftToolBarArea: p.alignment = kAlignLeft; break;
    case Qt::RightToolBarArea: p.alignment = kAlignRight; break;
    case Qt::BottomToolBarArea: p.alignment = kAlignBottom; break;
    default: p.alignment = kAlignTop; break;
    }
    p.mruWidth = width();
    p.pinState = 0;
}

void CMFCToolBarQEL::ApplyPane(QMainWindow* frame) {
    const PaneState& p = m_model.pane;
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    // The alignment is tested as bits, left first; with none of these set the bar goes to the top.
    if (p.alignment & kAlignLeft) area = Qt::LeftToolBarArea;
    else if (p.alignment & kAlignRight) area = Qt::RightToolBarArea;
    else if (p.alignment & kAlignBottom) area = Qt::BottomToolBarArea;
    const RECT& r = p.recentFloat;
    // An empty or inverted rectangle cannot be restored as a window, so such a bar is docked even
    // if it was saved as floating.
    if (p.floating && r.right > r.left && r.bottom > r.top) {
        // Floating where it was left: a tool window of its own, as a dragged-off bar is.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else {
        if (isFloating()) setWindowFlags(Qt::Widget);
        if (isFloating() || frame->toolBarArea(this) != area) frame->addToolBar(area, this);
        // A bar below others of its side starts a row of its own after them (a row before
        // the first bar of a side does not exist).
        if (p.rowIndex > 0 && !frame->toolBarBreak(this)) {
            // Both calls append to the side, so the break must come first; the bar then moves
            // behind it and opens a new row. Rows made this way follow the order in which
            // ApplyPane is called on the bars.
            frame->addToolBarBreak(area);
            frame->addToolBar(area, this);
        } else if (p.rowIndex <= 0 && frame->toolBarBreak(this)) {
            frame->removeToolBarBreak(this);
        }
    }
    // This has to come last, because setWindowFlags hides the widget.
    setVisible(p.visible != 0);
}
