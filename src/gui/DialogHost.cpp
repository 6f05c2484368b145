#include "gui/DialogHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QPalette>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QStyle>
#include <algorithm>
#include <iterator>
#include <vector>

#include "gui/EventPump.h"
#include "platform/Dialog.h"
#include "platform/DialogButton.h"
#include "platform/Ui.h"

namespace {

QString Text(const std::string& s) {
    // The table's '&' marks mnemonics, as Qt's do; a lone "&&" stays an ampersand.
    return QString::fromStdString(s);
}

// A label without a buddy shows '&' as it is: the mnemonic marks go, "&&" stays one '&'.
QString LabelText(const std::string& s) {
    QString t = QString::fromStdString(s);
    t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(0xE000), QLatin1Char('&'));
    return t;
}

// Radio buttons carry the group's first id; the option's own id sits in a property.
constexpr const char* kOptionId = "qelOptionId";

// Every dialog fits a 1366 x 768 screen with its title bar and the desktop's panel.
constexpr int kMaxWidth = 1366;
constexpr int kMaxHeight = 740;

void AddRow(QFormLayout* form, const QFormLayout::TakeRowResult& r) {
    QWidget* label = r.labelItem ? r.labelItem->widget() : nullptr;
    QWidget* field = r.fieldItem ? r.fieldItem->widget() : nullptr;
    if (label && field)
        form->addRow(label, field);
    else if (field || label)
        form->addRow(field ? field : label);
    delete r.labelItem;
    delete r.fieldItem;
}

// The fewest column height that packs rows of these heights, in order, into `columns`
// columns: filling each column up to it before opening the next never needs more.
int BalancedHeight(const std::vector<int>& heights, int columns) {
    int lo = 0, hi = 0;
    for (int h : heights) {
        lo = std::max(lo, h);
        hi += h;
    }
    auto columnsFor = [&](int limit) {
        int used = 0, made = 1;
        for (int h : heights) {
            if (used > 0 && used + h > limit) {
                ++made;
                used = 0;
            }
            used += h;
        }
        return made;
    };
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (columnsFor(mid) <= columns)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// A form taller than a column goes into columns side by side, rows kept in table order and
// the columns as even in height as the rows allow.
void SpreadRows(QFormLayout* form, int columnHeight) {
    const int n = form->rowCount();
    const int spacing = std::max(0, form->verticalSpacing());
    std::vector<int> heights;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        int h = 0;
        for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
            if (QLayoutItem* it = form->itemAt(i, role)) h = std::max(h, it->sizeHint().height());
        heights.push_back(h + spacing);
        total += h + spacing;
    }
    if (total <= columnHeight) return;
    const int columns = (total + columnHeight - 1) / columnHeight;
    const int limit = BalancedHeight(heights, columns);
    std::vector<QFormLayout::TakeRowResult> rows;
    for (int i = 0; i < n; ++i) rows.push_back(form->takeRow(0));
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    QFormLayout* column = nullptr;
    int used = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!column || (used > 0 && used + heights[i] > limit)) {
            column = new QFormLayout;
            column->setSpacing(form->spacing());
            h->addLayout(column, 1);
            used = 0;
        }
        AddRow(column, rows[i]);
        used += heights[i];
    }
    form->addRow(holder);
}

// How a dialog too large for the screen is laid out again: fewer, taller columns first, then
// closer rows, then a smaller font. The dialog's own table is the same at every step.
struct Compaction {
    int columnHeight;  // a column of rows stops growing here; the rest goes to the next one
    int spacing;       // between controls, and at most twice this around a frame's contents; -1: the style's
    double fontScale;
};
constexpr Compaction kCompactions[] = {
    {600, -1, 1.0}, {680, -1, 1.0}, {680, 2, 1.0}, {680, 2, 0.9}, {680, 1, 0.8},
};

// Drops every cached size of a layout tree, so that it is measured anew.
void RemeasureLayouts(QLayout* l) {
    if (!l) return;
    l->invalidate();
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (!item) continue;
        if (QLayout* sub = item->layout()) {
            RemeasureLayouts(sub);
        } else if (QWidget* w = item->widget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget()) {
                RemeasureLayouts(scroll->widget()->layout());
                scroll->widget()->updateGeometry();
            }
            RemeasureLayouts(w->layout());
            w->updateGeometry();
        }
    }
}

void Tighten(QWidget* top, int spacing) {
    if (spacing < 0) return;
    for (QLayout* l : top->findChildren<QLayout*>()) {
        if (l == top->layout()) continue;  // the window's own border stays
        l->setSpacing(spacing);
        const QMargins m = l->contentsMargins();
        const int most = spacing * 2;
        l->setContentsMargins(std::min(m.left(), most), std::min(m.top(), most), std::min(m.right(), most),
                              std::min(m.bottom(), most));
    }
}

}  // namespace

DialogHost::DialogHost(Dialog& dialog, QWidget* parent, bool modeless)
    : QDialog(parent), m_dlg(dialog), m_modeless(modeless) {
    setWindowTitle(Text(m_dlg.Caption()));
    if (modeless) {
        // A progress window the user cannot close.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    } else {
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    }
    // Each step lays the table out more closely until the dialog fits the screen.
    const QFont normal = font();
    for (const Compaction& c : kCompactions) {
        if (c.fontScale != 1.0) {
            QFont f = normal;
            if (f.pointSizeF() > 0)
                f.setPointSizeF(f.pointSizeF() * c.fontScale);
            else
                f.setPixelSize(std::max(1, int(f.pixelSize() * c.fontScale)));
            setFont(f);
        }
        Build(c.columnHeight, c.spacing);
        // Measured as shown: the style's polish may widen controls.
        ensurePolished();
        const QSize whole = sizeHint();
        if (whole.width() <= kMaxWidth && whole.height() <= kMaxHeight) break;
        if (&c == &kCompactions[std::size(kCompactions) - 1]) {
            Scroll();
            break;
        }
        TearDown();
    }
    ChainFocus();
    m_dlg.onControlChanged = [this](int id) {
        Refresh(id);
        if (m_modeless) PaintNow();  // shown at once, without the pump
    };
}

void DialogHost::PaintNow() {
    repaint();
    // The drawing reaches the display only when the window system's queue is flushed; the
    // code that shows this window goes on working, so it is flushed here.
    ProcessEventsButInput();
}

DialogHost::~DialogHost() {
    m_dlg.onControlChanged = nullptr;
    for (auto& [id, t] : m_timers) t->stop();
}

int DialogHost::RunModal(Dialog& dialog, QWidget* parent) {
    dialog.ResetRunState();
    DialogHost host(dialog, parent);
    host.Init();
    if (dialog.Ended()) return dialog.Result();
    host.exec();
    return dialog.Ended() ? dialog.Result() : IDCANCEL;
}

void DialogHost::Init() {
    m_dlg.OnInitDialog();
    Refresh();
    SyncTimers();
    // The lists got their items only now, after the layout was measured: the dialog takes
    // its size again, so that no item is cut ("1st Orde").
    if (!isVisible()) {
        RemeasureLayouts(layout());
        adjustSize();
    }
    if (int f = m_dlg.FocusId()) {
        if (QWidget* w = ControlWidget(f)) w->setFocus();
        return;
    }
    // Else the first control that takes the focus, also where the layout moved the buttons
    // ahead of it in Qt's chain.
    for (QWidget* w : m_focusChain) {
        auto* radio = qobject_cast<QRadioButton*>(w);
        if (!w->isEnabled() || w->isHidden() || (radio && !radio->isChecked())) continue;
        w->setFocus();
        break;
    }
}

void DialogHost::TearDown() {
    delete layout();
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
    m_widgets.clear();
    m_rowForms.clear();
    m_frames.clear();
    m_leftPane = nullptr;
}

void DialogHost::Build(int columnHeight, int spacing) {
    auto* outer = new QHBoxLayout(this);
    auto* leftPane = new QWidget;
    m_leftPane = leftPane;
    auto* left = new QVBoxLayout(leftPane);
    left->setContentsMargins(0, 0, 0, 0);
    auto* right = new QVBoxLayout;
    outer->addWidget(leftPane, 1);
    outer->addLayout(right);
    auto* form = new QFormLayout;
    left->addLayout(form);

    std::map<std::string, QGroupBox*> groups;
    std::map<std::string, QGridLayout*> grids;
    std::map<std::string, QFormLayout*> groupForms;
    auto placeIn = [&](const ControlDef& c, const QString& label, QWidget* w) {
        if (!c.group.empty() && groups.count(c.group)) {
            if (c.gridRow >= 0 && c.gridCol >= 0) {
                QGridLayout* g = grids[c.group];
                if (!label.isEmpty()) {
                    auto* row = new QWidget;
                    auto* h = new QHBoxLayout(row);
                    h->setContentsMargins(0, 0, 0, 0);
                    // The label names its field, so its mnemonic reaches it.
                    auto* l = new QLabel(label);
                    l->setBuddy(w);
                    h->addWidget(l);
                    h->addWidget(w, 1);
                    g->addWidget(row, c.gridRow, c.gridCol);
                } else {
                    g->addWidget(w, c.gridRow, c.gridCol);
                }
            } else if (label.isEmpty()) {
                groupForms[c.group]->addRow(w);
            } else {
                groupForms[c.group]->addRow(label, w);
                if (c.id > 0) m_rowForms[c.id] = groupForms[c.group];
            }
            return;
        }
        if (label.isEmpty()) {
            form->addRow(w);
        } else {
            form->addRow(label, w);
            if (c.id > 0) m_rowForms[c.id] = form;
        }
    };

    for (const ControlDef& c : m_dlg.Controls()) {
        const QString label = Text(c.label);
        const int id = c.id;
        switch (c.kind) {
        case ControlKind::GroupBox: {
            auto* box = new QGroupBox(label);
            auto* v = new QVBoxLayout(box);
            auto* gf = new QFormLayout;
            auto* grid = new QGridLayout;
            v->addLayout(gf);
            v->addLayout(grid);
            groups[c.label] = box;
            m_frames[c.label] = box;
            groupForms[c.label] = gf;
            grids[c.label] = grid;
            form->addRow(box);
            if (id > 0) m_widgets[id] = box;
            break;
        }
        case ControlKind::Static: {
            auto* l = new QLabel(LabelText(c.label));
            placeIn(c, QString(), l);
            if (id > 0) m_widgets[id] = l;
            break;
        }
        case ControlKind::EditFloat:
        case ControlKind::EditInt:
        case ControlKind::EditText: {
            auto* e = new QLineEdit;
            if (c.kind == ControlKind::EditText && c.maxChars > 0) e->setMaxLength(c.maxChars);
            // Display-only boxes and long texts get room for what they hold.
            if (c.kind == ControlKind::EditText && (c.readOnly || c.maxChars >= 60))
                e->setMinimumWidth(fontMetrics().averageCharWidth() * (c.readOnly ? 16 : 30));
            // A table's number cells are squeezed first when the window is laid out: keep
            // room for a value such as "-0.0123457".
            if (c.kind != ControlKind::EditText && c.gridRow >= 0 && c.gridCol >= 0)
                e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0.0123457")) + 12);
            connect(e, &QLineEdit::textEdited, this, [this, id](const QString& t) {
                if (m_syncing) return;
                m_dlg.Ctl(id).text = t.toStdString();
                m_dlg.Ctl(id).loaded = false;  // typed: no longer the loaded value
                m_dlg.OnEditChange(id);  // what it changes reaches the widgets one by one
            });
            placeIn(c, label, e);
            m_widgets[id] = e;
            break;
        }
        case ControlKind::MultiLineText: {
            // A block-based editor, so a listing of millions of lines stays responsive.
            auto* e = new QPlainTextEdit;
            e->setReadOnly(c.readOnly);
            e->setLineWrapMode(QPlainTextEdit::NoWrap);
            e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            e->setMinimumSize(std::min(c.readOnly ? 760 : 560, 1200), 420);
            const int limit = c.maxChars;
            connect(e, &QPlainTextEdit::textChanged, this, [this, id, e, limit] {
                if (m_syncing) return;
                QString t = e->toPlainText();
                if (limit > 0 && t.size() > limit) {
                    t.truncate(limit);
                    m_syncing = true;
                    e->setPlainText(t);
                    e->moveCursor(QTextCursor::End);
                    m_syncing = false;
                }
                t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
                m_dlg.Ctl(id).text = t.toStdString();
                m_dlg.OnEditChange(id);  // what it changes reaches the widgets one by one
            });
            form->addRow(e);
            m_widgets[id] = e;
            break;
        }
        case ControlKind::DropList: {
            auto* cb = new QComboBox;
            cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            connect(cb, &QComboBox::currentIndexChanged, this, [this, id](int i) {
                if (m_syncing) return;
                m_dlg.Ctl(id).sel = i;
                m_dlg.OnSelChange(id);
                AfterHook();
            });
            placeIn(c, label, cb);
            m_widgets[id] = cb;
            break;
        }
        case ControlKind::Check:
        case ControlKind::Check3: {
            auto* ch = new QCheckBox(label);
            ch->setTristate(c.kind == ControlKind::Check3);
            connect(ch, &QCheckBox::stateChanged, this, [this, id](int st) {
                if (m_syncing) return;
                m_dlg.Ctl(id).check = st == Qt::Checked ? 1 : st == Qt::PartiallyChecked ? 2 : 0;
                m_dlg.OnCommand(id);
                AfterHook();
            });
            placeIn(c, QString(), ch);
            m_widgets[id] = ch;
            break;
        }
        case ControlKind::Radio: {
            // The frame's caption is the group's name unless the group has a frame of its own;
            // the label is only the first button's.
            // Inside a framed group the buttons sit in a bare container, not a second frame.
            const bool framed = !c.group.empty() && groups.count(c.group);
            QWidget* box = framed ? new QWidget : new QGroupBox(Text(c.group));
            // Pairs side by side and long groups in three columns, so a settings table of
            // many groups still fits a laptop screen.
            auto* v = new QGridLayout(box);
            if (framed) v->setContentsMargins(0, 0, 0, 0);
            const size_t n = c.options.size();
            const size_t columns = n <= 2 ? 2 : n > 4 ? 3 : 1;
            for (size_t i = 0; i < n; ++i) {
                auto* rb = new QRadioButton(Text(c.options[i]));
                const int optId = i < c.optionIds.size() ? c.optionIds[i] : id + int(i);
                rb->setProperty(kOptionId, optId);
                v->addWidget(rb, int(i / columns), int(i % columns));
                m_widgets[optId] = rb;
                const std::vector<int> group = c.optionIds;
                connect(rb, &QRadioButton::toggled, this, [this, id, optId, i, group](bool on) {
                    if (m_syncing || !on) return;
                    m_dlg.Ctl(id).sel = int(i);
                    // One option of the group is checked: the exchange reads the first one.
                    for (int other : group) m_dlg.Ctl(other).check = 0;
                    m_dlg.Ctl(optId).check = 1;
                    m_dlg.OnCommand(optId);
                    AfterHook();
                });
            }
            placeIn(c, QString(), box);
            if (!m_widgets.count(id)) m_widgets[id] = box;
            break;
        }
        case ControlKind::Button: {
            auto* b = new QPushButton(label);
            b->setAutoDefault(id == IDOK);
            b->setDefault(id == IDOK);
            connect(b, &QPushButton::clicked, this, [this, id] { Press(id); });
            // A button of a framed group sits beside the controls it acts on.
            if (!c.group.empty() && groups.count(c.group))
                placeIn(c, QString(), b);
            else
                right->addWidget(b);
            m_widgets[id] = b;
            break;
        }
        case ControlKind::Swatch: {
            auto* f = new QFrame;
            f->setFrameShape(QFrame::Box);
            f->setFixedSize(44, 20);
            f->setAutoFillBackground(true);
            placeIn(c, label, f);
            m_widgets[id] = f;
            break;
        }
        case ControlKind::ListView:
        case ControlKind::MultiList: {
            auto* lw = new QListWidget;
            if (c.kind == ControlKind::MultiList)
                lw->setSelectionMode(QAbstractItemView::ExtendedSelection);
            connect(lw, &QListWidget::itemSelectionChanged, this, [this, id, lw] {
                if (m_syncing) return;
                ControlState& st = m_dlg.Ctl(id);
                st.multiSel.clear();
                for (QListWidgetItem* it : lw->selectedItems()) st.multiSel.push_back(lw->row(it));
                std::sort(st.multiSel.begin(), st.multiSel.end());
                st.sel = lw->currentRow();
                m_dlg.OnSelChange(id);
                AfterHook();
            });
            connect(lw, &QListWidget::itemDoubleClicked, this, [this, id, lw](QListWidgetItem* it) {
                m_dlg.Ctl(id).sel = lw->row(it);
                m_dlg.OnDblClk(id);
                AfterHook();
            });
            if (!label.isEmpty()) form->addRow(new QLabel(label));
            placeIn(c, QString(), lw);
            m_widgets[id] = lw;
            break;
        }
        case ControlKind::TreeView: {
            auto* tw = new QTreeWidget;
            tw->setHeaderHidden(true);
            connect(tw, &QTreeWidget::currentItemChanged, this, [this, id](QTreeWidgetItem* it) {
                if (m_syncing || !it) return;
                m_dlg.Ctl(id).sel = it->data(0, Qt::UserRole).toInt();
                m_dlg.OnSelChange(id);
                AfterHook();
            });
            connect(tw, &QTreeWidget::itemDoubleClicked, this, [this, id](QTreeWidgetItem* it) {
                m_dlg.Ctl(id).sel = it->data(0, Qt::UserRole).toInt();
                m_dlg.OnDblClk(id);
                AfterHook();
            });
            placeIn(c, label, tw);
            m_widgets[id] = tw;
            break;
        }
        case ControlKind::Progress: {
            auto* pb = new QProgressBar;
            placeIn(c, label, pb);
            m_widgets[id] = pb;
            break;
        }
        }
    }
    // A modal table that declares neither OK nor Cancel gets both, as every such dialog has.
    if (!m_modeless) {
        bool ok = false, cancel = false;
        for (const ControlDef& c : m_dlg.Controls()) {
            if (c.kind != ControlKind::Button) continue;
            ok = ok || c.id == IDOK;
            cancel = cancel || c.id == IDCANCEL;
        }
        if (!ok && !cancel) {
            int at = 0;  // at the head of the button column
            for (int id : {IDOK, IDCANCEL}) {
                auto* b = new QPushButton(id == IDOK ? tr("OK") : tr("Cancel"));
                b->setAutoDefault(id == IDOK);
                b->setDefault(id == IDOK);
                connect(b, &QPushButton::clicked, this, [this, id] { Press(id); });
                right->insertWidget(at++, b);
                m_widgets[id] = b;
            }
        }
    }
    right->addStretch(1);
    left->addStretch(1);

    // Long tables: groups first, then the dialog's own rows, into columns.
    Tighten(this, spacing);
    for (auto& [name, gf] : groupForms) SpreadRows(gf, columnHeight);
    SpreadRows(form, columnHeight);
    Tighten(this, spacing);
}

// Tab walks the table's controls in its order, as the template's tab order does. Laying a long
// table out in columns, or in a scrolling pane, moves widgets to other parents, and Qt's focus
// chain would follow those moves instead.
void DialogHost::ChainFocus() {
    QWidget* previous = nullptr;
    m_focusChain.clear();
    const auto chain = [&](int id) {
        auto it = m_widgets.find(id);
        if (it == m_widgets.end() || it->second->focusPolicy() == Qt::NoFocus) return;
        if (previous) QWidget::setTabOrder(previous, it->second);
        previous = it->second;
        m_focusChain.push_back(previous);
    };
    for (const ControlDef& c : m_dlg.Controls()) {
        if (c.kind != ControlKind::Radio) {
            if (c.id > 0) chain(c.id);
            continue;
        }
        for (size_t i = 0; i < c.options.size(); ++i)
            chain(i < c.optionIds.size() ? c.optionIds[i] : c.id + int(i));
    }
}

// The last resort for a table the closest layout still cannot fit: its controls scroll.
void DialogHost::Scroll() {
    auto* outer = static_cast<QHBoxLayout*>(layout());
    const QSize content = m_leftPane->sizeHint();
    const QSize whole = sizeHint();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->removeWidget(m_leftPane);
    scroll->setWidget(m_leftPane);
    const int spareW = whole.width() - content.width(), spareH = whole.height() - content.height();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    scroll->setMinimumSize(std::min(content.width() + bar, kMaxWidth - spareW - bar),
                           std::min(content.height() + bar, kMaxHeight - spareH - bar));
    outer->insertWidget(0, scroll, 1);
}

QWidget* DialogHost::ControlWidget(int id) const {
    auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second;
}

namespace {

// A list or tree asked to show a number of rows is made at least that tall.
void MakeRoomForRows(QAbstractItemView* v, int rows) {
    if (rows <= 0) return;
    const int row = std::max(v->sizeHintForRow(0), v->fontMetrics().height() + 2);
    v->setMinimumHeight(rows * row + 2 * v->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
}

}  // namespace

void DialogHost::Refresh(int only) {
    m_syncing = true;
    for (const ControlDef& c : m_dlg.Controls()) {
        if (only && c.id != only) {
            bool optionOf = false;
            for (int o : c.optionIds) optionOf |= o == only;
            if (!optionOf) continue;
        }
        ControlState& st = m_dlg.Ctl(c.id);
        QWidget* w = ControlWidget(c.id);
        if (!w) continue;
        w->setEnabled(st.enabled);
        if (auto row = m_rowForms.find(c.id); row != m_rowForms.end() && row->second->indexOf(w) >= 0)
            row->second->setRowVisible(w, st.visible);
        else
            w->setVisible(st.visible);
        switch (c.kind) {
        case ControlKind::Static:
            if (c.id > 0 && !st.text.empty()) static_cast<QLabel*>(w)->setText(LabelText(st.text));
            break;
        case ControlKind::EditFloat:
        case ControlKind::EditInt:
        case ControlKind::EditText: {
            auto* e = static_cast<QLineEdit*>(w);
            const QString t = Text(st.text);
            if (e->text() != t) e->setText(t);
            break;
        }
        case ControlKind::MultiLineText: {
            auto* e = static_cast<QPlainTextEdit*>(w);
            QString t = Text(st.text);
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            if (e->toPlainText() != t) e->setPlainText(t);
            break;
        }
        case ControlKind::DropList: {
            auto* cb = static_cast<QComboBox*>(w);
            cb->clear();
            for (const std::string& s : st.items) cb->addItem(Text(s));
            cb->setCurrentIndex(st.sel);
            break;
        }
        case ControlKind::Check:
        case ControlKind::Check3:
            // The caption follows the control's text, which a dialog may change.
            if (!st.text.empty()) static_cast<QCheckBox*>(w)->setText(Text(st.text));
            static_cast<QCheckBox*>(w)->setCheckState(st.check == 1   ? Qt::Checked
                                                      : st.check == 2 ? Qt::PartiallyChecked
                                                                      : Qt::Unchecked);
            break;
        case ControlKind::Radio:
            for (size_t i = 0; i < c.optionIds.size(); ++i) {
                if (auto* rb = qobject_cast<QRadioButton*>(ControlWidget(c.optionIds[i]))) {
                    const ControlState& os = m_dlg.Ctl(c.optionIds[i]);
                    rb->setChecked(os.check || st.sel == int(i));
                    rb->setEnabled(os.enabled);
                    rb->setVisible(os.visible);
                }
            }
            break;
        case ControlKind::Button:
            if (!st.text.empty()) static_cast<QPushButton*>(w)->setText(Text(st.text));
            break;
        case ControlKind::ListView:
        case ControlKind::MultiList: {
            auto* lw = static_cast<QListWidget*>(w);
            lw->clear();
            for (const std::string& s : st.items) lw->addItem(Text(s));
            if (c.kind == ControlKind::MultiList) {
                for (int i : st.multiSel)
                    if (QListWidgetItem* it = lw->item(i)) it->setSelected(true);
            } else if (st.sel >= 0) {
                lw->setCurrentRow(st.sel);
            }
            MakeRoomForRows(lw, st.visibleRows);
            break;
        }
        case ControlKind::TreeView: {
            auto* tw = static_cast<QTreeWidget*>(w);
            tw->clear();
            std::vector<QTreeWidgetItem*> items;
            for (size_t i = 0; i < st.nodes.size(); ++i) {
                const TreeNode& n = st.nodes[i];
                QTreeWidgetItem* parent =
                    n.parent >= 0 && size_t(n.parent) < items.size() ? items[size_t(n.parent)] : nullptr;
                auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tw);
                it->setText(0, Text(n.text));
                it->setData(0, Qt::UserRole, int(i));
                it->setExpanded(n.expanded);
                items.push_back(it);
                if (int(i) == st.sel) tw->setCurrentItem(it);
            }
            MakeRoomForRows(tw, st.visibleRows);
            break;
        }
        case ControlKind::Progress: {
            auto* pb = static_cast<QProgressBar*>(w);
            pb->setRange(st.progressMin, st.progressMax);
            pb->setValue(st.progress);
            break;
        }
        case ControlKind::Swatch: {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, QColor(int(st.color & 0xFF), int((st.color >> 8) & 0xFF),
                                                  int((st.color >> 16) & 0xFF)));
            w->setPalette(pal);
            w->update();
            break;
        }
        case ControlKind::GroupBox:
            break;
        }
    }
    // A frame shows while any control it holds does.
    for (auto& [name, box] : m_frames) {
        bool held = false, shown = false;
        for (const ControlDef& c : m_dlg.Controls()) {
            if (c.group != name || c.kind == ControlKind::GroupBox || c.id <= 0) continue;
            held = true;
            if (c.kind == ControlKind::Radio) {
                for (int o : c.optionIds) shown = shown || m_dlg.Ctl(o).visible;
            } else {
                shown = shown || m_dlg.Ctl(c.id).visible;
            }
        }
        if (held) box->setVisible(shown);
    }
    if (only == 0) setWindowTitle(Text(m_dlg.Caption()));
    m_syncing = false;
}

void DialogHost::SyncTimers() {
    const std::map<int, int>& wanted = m_dlg.Timers();
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (!wanted.count(it->first)) {
            it->second->stop();
            it->second->deleteLater();
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [id, ms] : wanted) {
        QTimer*& t = m_timers[id];
        if (!t) {
            t = new QTimer(this);
            const int timerId = id;
            connect(t, &QTimer::timeout, this, [this, timerId] {
                m_dlg.OnTimer(timerId);
                AfterHook();
            });
        }
        if (t->interval() != ms || !t->isActive()) t->start(ms);
    }
}

void DialogHost::AfterHook() {
    Refresh();
    SyncTimers();
    if (int f = m_dlg.FocusId())
        if (QWidget* w = ControlWidget(f)) w->setFocus();
    if (m_dlg.Ended()) {
        for (auto& [id, t] : m_timers) t->stop();
        if (m_modeless)
            hide();
        else
            done(m_dlg.Result() == IDOK ? QDialog::Accepted : QDialog::Rejected);
    }
}

void DialogHost::Press(int id) {
    PressDialogButton(m_dlg, id);
    AfterHook();
}

void DialogHost::accept() { Press(IDOK); }

void DialogHost::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_F1 || e->modifiers() != Qt::NoModifier) {
        QDialog::keyPressEvent(e);
        return;
    }
    // F1 is the dialog's Help button where it has one, else the help of the dialog itself.
    constexpr int kHelpButtonIds[] = {9, 57670};  // the two ids the dialogs give "&Help"
    constexpr int kDialogHelpBase = 0x20000;     // help contexts of dialogs: base + resource
    for (int id : kHelpButtonIds) {
        if (qobject_cast<QPushButton*>(ControlWidget(id))) {
            Press(id);
            return;
        }
    }
    CurrentUi().ShowHelp(std::string(), kDialogHelpBase + m_dlg.ResourceId());
}

void DialogHost::reject() {
    // A panel without a Cancel of its own has no close button; the owner closes it.
    if (m_modeless && !ControlWidget(IDCANCEL)) return;
    Press(IDCANCEL);
}
