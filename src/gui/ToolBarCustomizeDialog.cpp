/*
 * Edits the toolbar's model directly and at once: each tick, label switch or reset changes the
 * model, then calls Rebuild on the bar, so there is nothing to apply or cancel on closing. The
 * list is only a view of that model, filled again from it by Fill. Fill and the signal handlers
 * share m_filling, which tells a user's change from one made by the code.
 */
#include "gui/ToolBarCustomizeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/AppIds.h"
#include "app/ToolBarQEL.h"
#include "gui/MFCToolBarQEL.h"

namespace {

// Commands that may stand on the main toolbar: the document's menu commands and the frame's.
std::vector<int> Candidates() {
    std::vector<int> ids;
    // Entries with id 0 carry no command and are left out.
    for (const ToolButton& b : CToolBarQEL::MainToolbarContents())
        if (b.id) ids.push_back(b.id);
    for (const DocCommandInfo& c : kDocCommands) {
        const std::string path = c.menuPath;
        // rfind from position 0 matches only a prefix, so these words deeper in a path exclude
        // nothing.
        if (path.empty() || path.rfind("Circuit/", 0) == 0 || path.rfind("&Channel/", 0) == 0) continue;
        if (std::find(ids.begin(), ids.end(), c.id) == ids.end()) ids.push_back(c.id);
    }
    return ids;
}

// Falls back from tooltip to menu path to status prompt; "&File/Open" would be listed as
// "File/Open".
QString Label(int id) {
    std::string t = CToolBarQEL::Tooltip(id);
    if (t.empty()) {
        for (const DocCommandInfo& c : kDocCommands)
            if (c.id == id) t = c.menuPath;
    }
    if (t.empty()) t = CToolBarQEL::StatusPrompt(id);
    QString s = QString::fromStdString(t);
    s.remove('&');
    return s;
}

}  // namespace

ToolBarCustomizeDialog::ToolBarCustomizeDialog(CMFCToolBarQEL& bar, std::function<void()> ended,
                                               QWidget* parent)
    : QDialog(parent), m_bar(bar), m_ended(std::move(ended)) {
    setWindowTitle(QStringLiteral("Customize"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* v = new QVBoxLayout(this);
    m_list = new QListWidget;
    v->addWidget(m_list);
    m_labels = new QCheckBox(QStringLiteral("Show text labels"));
    v->addWidget(m_labels);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* reset = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(reset, &QPushButton::clicked, this, &ToolBarCustomizeDialog::Reset);
    connect(m_labels, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling) return;
        m_bar.Model().textLabels = on;
        m_bar.Rebuild();
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (m_filling) return;
        const int id = it->data(Qt::UserRole).toInt();
        ToolBarModel& m = m_bar.Model();
        const auto& locked = CToolBarQEL::NonEditableCommands();
        if (std::find(locked.begin(), locked.end(), id) != locked.end()) {
            // Fill clears the list and so destroys `it`; the handler must return without touching
            // it again.
            Fill();  // locked commands stay
            return;
        }
        const int at = m.IndexOf(id);
        if (it->checkState() == Qt::Checked && at < 0)
            m.buttons.push_back(CToolBarQEL::MakeButton(id));
        else if (it->checkState() != Qt::Checked && at >= 0)
            m.buttons.erase(m.buttons.begin() + at);
        m_bar.Rebuild();
    });
    Fill();
}

ToolBarCustomizeDialog::~ToolBarCustomizeDialog() {
    // Runs however the dialog ends, including destruction by its parent.
    if (m_ended) m_ended();
}

void ToolBarCustomizeDialog::Fill() {
    // Filling items and setting the checkbox emit the same signals as a user's click; without this
    // flag the handlers would edit the model halfway through.
    m_filling = true;
    m_list->clear();
    for (int id : Candidates()) {
        auto* it = new QListWidgetItem(Label(id), m_list);
        it->setData(Qt::UserRole, id);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(m_bar.Model().IndexOf(id) >= 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_labels->setChecked(m_bar.Model().textLabels);
    m_filling = false;
}

void ToolBarCustomizeDialog::Reset() {
    ToolBarModel& m = m_bar.Model();
    m.buttons = m.original;
    CToolBarQEL::OnReset(m);
    m_bar.Rebuild();
    // Comes last, so that the ticks show what OnReset left in the model.
    Fill();
}
