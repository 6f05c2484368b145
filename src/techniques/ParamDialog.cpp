/*
 * Turns table rows into dialog controls and keeps the side lists that the rows need at run time.
 * Place runs while a dialog is being built and records each control, along with the lists still to
 * be filled. OnInitDialog later exchanges the members and fills those lists. The lists, enable
 * rules and name lookup hold raw pointers to the dialog's members, so they are valid only as long
 * as the dialog stays where it was built.
 */
#include "techniques/ParamDialog.h"

#include "app/EcApp.h"
#include "platform/Ui.h"
#include "techniques/TechniqueTexts.h"

namespace {
// The framework's help topics of dialog resources.
constexpr int kResourceHelpBase = 0x20000;
}  // namespace

const char* const CParamDialog::kOkLabel = TechText::kOk;
const char* const CParamDialog::kCancelLabel = TechText::kCancel;
const char* const CParamDialog::kHelpLabel = TechText::kHelpAmp;

void CParamDialog::Place(const char* label, int id, FieldKind kind, float* f, int* i, int order,
                         double lo, double hi, ListSource list, int* listMode,
                         std::vector<std::string> options, std::vector<int> optionIds,
                         const char* group, int gridRow, int gridCol) {
    ControlDef d;
    d.label = label;
    d.id = id;
    d.order = order;
    d.fMember = f;
    d.iMember = i;
    switch (kind) {
        case FieldKind::Decimal:
        case FieldKind::Integer:
            d.kind = kind == FieldKind::Decimal ? ControlKind::EditFloat : ControlKind::EditInt;
            d.hasRange = true;
            d.min = lo;
            d.max = hi;
            break;
        case FieldKind::List:
        case FieldKind::ListAny:
            d.kind = ControlKind::DropList;
            // A list left without a selection would store -1, which no run can use; the
            // other series' records read -1 as "not chosen".
            d.requireSelection = kind == FieldKind::List;
            d.options = std::move(options);
            // Only the source and the pointers are noted here. FillLists reads the mode and the
            // selected index later, so changes made after construction still count.
            if (list != ListSource::None) m_lists.push_back({id, i, list, listMode});
            break;
        case FieldKind::Check:
            d.kind = ControlKind::Check;
            break;
        case FieldKind::Check3:
            d.kind = ControlKind::Check3;
            break;
        case FieldKind::Radio:
        case FieldKind::RadioAny:
            d.kind = ControlKind::Radio;
            d.requireSelection = kind == FieldKind::Radio;
            d.options = std::move(options);
            d.optionIds = std::move(optionIds);
            break;
        case FieldKind::Button:
            d.kind = ControlKind::Button;
            break;
        case FieldKind::Static:
            d.kind = ControlKind::Static;
            break;
        case FieldKind::Group:
            d.kind = ControlKind::GroupBox;
            break;
        case FieldKind::Member:
            // Returns before Add, so no control exists for such a row. Its initial value and its
            // name were already handled in Lay.
            return;
    }
    if (group) d.group = group;
    d.gridRow = gridRow;
    d.gridCol = gridCol;
    Add(std::move(d));
}

void CParamDialog::NameMember(const std::string& name, int element, float* f, int* i) {
    // A name entered twice keeps the later pointers. Usually one of the two is null, which is how
    // asking for the wrong kind yields null.
    m_named[{name, element}] = {f, i};
}

float* CParamDialog::FloatMember(const std::string& name, int element) {
    const auto it = m_named.find({name, element});
    return it == m_named.end() ? nullptr : it->second.first;
}

int* CParamDialog::IntMember(const std::string& name, int element) {
    const auto it = m_named.find({name, element});
    return it == m_named.end() ? nullptr : it->second.second;
}

void CParamDialog::FillLists() {
    for (const ListFill& l : m_lists) {
        ResetContent(l.id);
        // A list without a mode member uses mode 1. The old items are cleared first, so filling
        // again after a mode change doesn't duplicate them.
        for (const std::string& item : ListItems(l.source, l.mode ? *l.mode : 1)) {
            AddString(l.id, item);
        }
        const int count = int(Ctl(l.id).items.size());
        const int v = l.member ? *l.member : -1;
        // An index outside the list selects nothing: 12 in a list of 12 items (0 to 11) shows no
        // choice instead of a wrong one.
        SetCurSel(l.id, v >= 0 && v < count ? v : -1);
    }
}

bool CParamDialog::OnInitDialog() {
    // The exchange runs while the lists are still empty; filling them then selects the
    // members' indexes.
    Dialog::OnInitDialog();
    FillLists();
    return true;
}

void CParamDialog::AddButtons(int helpId) {
    m_helpId = helpId;
    AddButton(kOkLabel, 1);
    AddButton(kCancelLabel, 2);
    if (helpId) AddButton(kHelpLabel, helpId);
}

void CParamDialog::AddEnableRule(const int* member, int value, int target) {
    m_rules.push_back({member, value, target});
}

void CParamDialog::ApplyEnableRules(const int* member) {
    for (const EnableRule& r : m_rules) {
        // With several rules on one target, the last one applied decides its state.
        if (!member || r.member == member) EnableWindow(r.target, *r.member == r.value);
    }
}

void CParamDialog::OnCommand(int id) {
    // The test for 0 matters because m_helpId is 0 in a dialog without Help.
    if (id == 0 || id != m_helpId) return;
    const CEcApp* app = AfxGetApp();
    CurrentUi().ShowHelp(app ? app->GetHelpFilePath() : std::string(),
                         kResourceHelpBase + ResourceId());
}
