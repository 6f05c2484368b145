/*
 * Lets the user pick a technique from a flat list or a category tree and shows help for the
 * selection. m_nTechnique is the choice and m_nRow its list row; OnSelChange derives one from the
 * other and brings the second view along. OnInitDialog fills list and tree, then RefreshItemTexts
 * supplies the texts. OnOK takes over the options and the expansion state, DoModal ends by calling
 * DestroyWindow, and the destructor may save the choice as default.
 */
#include "techniques/M2360.h"

#include <algorithm>
#include <filesystem>

#include "app/EcApp.h"
#include "platform/Ui.h"
#include "techniques/TechniqueDialogSettings.h"
#include "techniques/TechniqueName.h"
#include "techniques/TechniqueTexts.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

// The offered techniques in list order (the catalogue's gate).
int RowTechnique(int row) {
    return TechniqueCatalogue::OfferedAt(row);
}

// The result is compared with the indexes of TechText::kCategories, so the family values must
// match the order of those texts.
int CategoryOf(int id) {
    return static_cast<int>(TechniqueCatalogue::Row(id).family);
}

// A help context is this base plus a topic: topic 263, also this dialog's resource id, gives
// 0x20107.
constexpr int kHelpBase = 0x20000;
constexpr int kNoHelp = 0x40000;
constexpr int kCategoryTopic = 263;

// Makes the key for a category's stored expansion; saving and restoring must both use it, or the
// entries would not be found.
std::string WithoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c != ' ') out += c;
    }
    return out;
}

// A local static is created on first use, so SetHelpSource works even during another unit's static
// initialisation.
std::function<std::string()>& HelpSource() {
    static std::function<std::string()> source;
    return source;
}

}  // namespace

void CM2360::SetHelpSource(std::function<std::string()> source) {
    HelpSource() = std::move(source);
}

// An installed source wins over the application's path, even if it returns an empty string. Empty
// means no help, which is also the result without an application, with old help selected or when
// the file cannot be checked.
std::string CM2360::HelpFile() {
    if (HelpSource()) return HelpSource()();
    const CEcApp* app = AfxGetApp();
    if (!app || app->GetUseOldHelp()) return {};
    const std::string path = app->GetHelpFilePath();
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path : std::string();
}

CM2360::CM2360() : Dialog(263, TechText::kSelectCaption) {
    // Most check boxes below get pointers into this shared object, so it has to outlive the
    // dialog; m_bUseCurrentOnStartup and the working copy m_bViewAsTree belong to the dialog
    // itself.
    TechniqueDialogSettings& s = TechniqueSettings();
    m_bViewAsTree = s.viewAsTree;
    AddStatic(TechText::kSelectPrompt);
    AddControl("", IDC_SELECTION, ControlKind::EditText);
    AddControl("", IDC_LIST, ControlKind::ListView);
    AddControl("", IDC_TREE, ControlKind::TreeView);
    AddControl(TechText::kPolarographicMode, IDC_POLAROGRAPHIC, ControlKind::Check3);
    AddCheck(TechText::kViewAsTree, IDC_VIEWASTREE, &s.viewAsTree, 1);
    AddCheck(TechText::kShowOnStartup, IDC_SHOWONSTARTUP, &s.showOnStartup, 2);
    AddCheck(TechText::kShowOnNewDocument, IDC_SHOWONNEWDOC, &s.showOnNewDocument, 3);
    AddCheck(TechText::kUseCurrentOnStartup, IDC_USECURRENT, &m_bUseCurrentOnStartup, 4);
    AddCheck(TechText::kAlwaysShowParams, IDC_ALWAYSSHOWPARAMS, &s.alwaysShowParams, 5);
    AddCheck(TechText::kRunNow, IDC_RUNNOW, &s.runNow, 6);
    AddButton(TechText::kOk, IDOK);
    AddButton(TechText::kCancel, IDCANCEL);
    AddButton(TechText::kHelp, IDC_HELP);
    AddButton(TechText::kTechHelp, IDC_TECHHELP);
}

// Reads m_nTechnique as it stands when the object dies, which includes what DestroyWindow set at
// the end of DoModal.
CM2360::~CM2360() {
    if (m_bUseCurrentOnStartup && IsListedTechnique()) {
        TechniqueSettings().defaultTechnique = m_nTechnique;
    }
}

int CM2360::IsListedTechnique() const {
    return TechniqueCatalogue::IsOffered(m_nTechnique);
}

// A technique that is not offered gives row 0, while m_nTechnique itself stays as it is.
void CM2360::TechniqueToIndex() {
    m_nRow = 0;
    for (int r = 0; r < kRowCount; ++r) {
        if (RowTechnique(r) == m_nTechnique) m_nRow = r;
    }
}

// A row outside the list is passed on unchanged, which turns the row kNone into the technique
// kNone.
void CM2360::IndexToTechnique() {
    if (m_nRow >= 0 && m_nRow < kRowCount)
        m_nTechnique = RowTechnique(m_nRow);
    else
        m_nTechnique = m_nRow;
}

int CM2360::GetCategoryItem(int id) {
    return CategoryOf(id);
}

std::string CM2360::GetTechniqueText(int id) const {
    if (id == kNone) return {};
    CTechniqueName name;
    name.m_nTechnique = id;
    name.m_bPolarographic = m_bPolarographic;
    name.m_bStripping = id == m_nTechnique ? m_bStripping : 0;
    name.LoadNames();
    return name.m_strShortName + " - " + name.m_strLongName;
}

// A technique whose catalogue row has topic 0 gets kNoHelp; kNone gets the topic of this dialog.
int CM2360::GetHelpContext() const {
    if (m_nTechnique == kNone) return kHelpBase + kCategoryTopic;
    if (const int topic = TechniqueCatalogue::Row(m_nTechnique).helpTopic)
        return kHelpBase + topic;
    return kNoHelp;
}

int CM2360::GetShowOnStartup() {
    return TechniqueSettings().showOnStartup;
}
int CM2360::GetShowOnNewDocument() {
    return TechniqueSettings().showOnNewDocument;
}
int CM2360::GetRunNow() {
    return TechniqueSettings().runNow;
}
int CM2360::GetAlwaysShowParams() {
    return TechniqueSettings().alwaysShowParams;
}

int CM2360::GetDefaultTechnique() {
    // A temporary dialog object lends its IsListedTechnique test; a stored default that is not
    // offered becomes 0.
    CM2360 gate;
    gate.m_nTechnique = TechniqueSettings().defaultTechnique;
    return gate.IsListedTechnique() ? gate.m_nTechnique : 0;
}

int CM2360::DoModal() {
    const int result = Dialog::DoModal();
    // Runs after Cancel as well, so m_nTechnique is brought in line with m_nRow whatever the
    // result.
    DestroyWindow();
    return result;
}

bool CM2360::OnInitDialog() {
    Dialog::OnInitDialog();
    ResetContent(IDC_LIST);
    // Items start with empty text and carry the technique id as data; RefreshItemTexts below turns
    // the ids into names.
    for (int r = 0; r < kRowCount; ++r) AddString(IDC_LIST, "", RowTechnique(r));
    m_bPolarographicAvailable = 0;
    TechniqueToIndex();
    SetCurSel(IDC_LIST, m_nRow);
    GotoDlgCtrl(IDC_LIST);
    UpdatePolarographicCheck();
    BuildCategoryTree();

    // The list and the tree show the rows plus room for the categories left in the tree.
    int remaining = 0;
    // Counts the headings, whose parent is negative. Thirty rows and five headings would give 30 +
    // 2 + 10 = 42, so 41 visible rows; the clamp keeps the result between 12 and 43.
    for (const TreeNode& n : Ctl(IDC_TREE).nodes) remaining += n.parent < 0;
    int q = kRowCount + 2 + 2 * remaining;
    q = std::clamp(q, 13, 44);
    m_nVisibleRows = q - 1;
    Ctl(IDC_LIST).visibleRows = m_nVisibleRows;
    Ctl(IDC_TREE).visibleRows = m_nVisibleRows;
    ShowWindow(IDC_POLAROGRAPHIC, m_bPolarographicAvailable != 0);
    EnableWindow(IDC_POLAROGRAPHIC, m_bPolarographicAvailable != 0);
    CheckDlgButton(IDC_VIEWASTREE, m_bViewAsTree);

    RestoreCategoryExpansion();
    RefreshItemTexts();
    ShowListOrTree();
    // Without a help file the button is off and a pending request is dropped, so selection changes
    // do not try to open help.
    if (HelpFile().empty()) {
        EnableWindow(IDC_TECHHELP, false);
        m_bHelpRequested = 0;
    }
    return true;
}

void CM2360::BuildCategoryTree() {
    ControlState& tree = Ctl(IDC_TREE);
    tree.nodes.clear();
    tree.sel = -1;
    // Categories in their order; those without an offered technique are left out.
    for (int c = 0; c < kCategoryCount; ++c) {
        // Index the heading will get when the first match pushes it. With two techniques in the
        // first category, the heading is node 0, nodes 1 and 2 have parent 0, and the next heading
        // is node 3.
        const int root = int(tree.nodes.size());
        bool any = false;
        for (int r = 0; r < kRowCount; ++r) {
            if (CategoryOf(RowTechnique(r)) != c) continue;
            if (!any) tree.nodes.push_back({TechText::kCategories[c], kNone, -1, false});
            any = true;
            tree.nodes.push_back(
                {GetTechniqueText(RowTechnique(r)), RowTechnique(r), root, false});
            if (RowTechnique(r) == m_nTechnique) tree.sel = int(tree.nodes.size()) - 1;
        }
    }
}

void CM2360::RestoreCategoryExpansion() {
    const auto& map = TechniqueSettings().expandCategory;
    for (TreeNode& n : Ctl(IDC_TREE).nodes) {
        if (n.parent >= 0) continue;
        auto it = map.find(WithoutBlanks(n.text));
        if (it != map.end() && it->second == 1) n.expanded = true;
    }
}

// Writes the categories present in the tree; stored entries of others stay.
void CM2360::SaveCategoryExpansion() {
    auto& map = TechniqueSettings().expandCategory;
    for (const TreeNode& n : Ctl(IDC_TREE).nodes) {
        if (n.parent < 0) map[WithoutBlanks(n.text)] = n.expanded ? 1 : 0;
    }
}

void CM2360::RefreshItemTexts() {
    // Goes first because it can reset m_bPolarographic, which the texts depend on.
    UpdatePolarographicCheck();
    ControlState& list = Ctl(IDC_LIST);
    for (size_t r = 0; r < list.items.size() && r < list.itemData.size(); ++r)
        list.items[r] = GetTechniqueText(int(list.itemData[r]));
    for (TreeNode& n : Ctl(IDC_TREE).nodes) {
        if (n.parent >= 0) n.text = GetTechniqueText(int(n.data));
    }
    SelectTechniqueInTree();
    SelectTechniqueInList();
    UpdateSelectionText();
}

void CM2360::SelectTechniqueInTree() {
    ControlState& tree = Ctl(IDC_TREE);
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        // Headings carry kNone, so the parent test keeps them from matching when no technique is
        // selected.
        if (tree.nodes[i].parent >= 0 && tree.nodes[i].data == m_nTechnique) {
            tree.sel = int(i);
            return;
        }
    }
}

void CM2360::SelectTechniqueInList() {
    if (m_nTechnique == kNone) {
        SetCurSel(IDC_LIST, -1);
        m_nRow = kNone;
        return;
    }
    TechniqueToIndex();
    SetCurSel(IDC_LIST, m_nRow);
}

void CM2360::UpdateSelectionText() {
    SetDlgItemText(IDC_SELECTION, GetTechniqueText(m_nTechnique));
}

// When the check box is available, this forces the mode off, shows the third state (2) and
// disables the box.
void CM2360::UpdatePolarographicCheck() {
    m_bPolarographicApplies = 0;
    if (m_bPolarographicAvailable) {
        m_bPolarographic = 0;
        CheckDlgButton(IDC_POLAROGRAPHIC, 2);
        EnableWindow(IDC_POLAROGRAPHIC, false);
    }
}

void CM2360::ShowListOrTree() {
    ShowWindow(IDC_TREE, m_bViewAsTree != 0);
    ShowWindow(IDC_LIST, m_bViewAsTree == 0);
    GotoDlgCtrl(m_bViewAsTree ? IDC_TREE : IDC_LIST);
}

int CM2360::GetSelectedRow() {
    const ControlState& list = Ctl(IDC_LIST);
    return list.sel >= 0 && list.sel < int(list.items.size()) ? list.sel : kNone;
}

void CM2360::SelectFromRow() {
    m_nRow = GetSelectedRow();
    if (m_nRow == kNone) return;
    IndexToTechnique();
    OnOK();
}

// A heading in the tree carries kNone, which clears the list selection and the selection text.
void CM2360::OnSelChange(int id) {
    if (id == IDC_LIST) {
        m_nRow = GetSelectedRow();
        IndexToTechnique();
        SelectTechniqueInTree();
    } else if (id == IDC_TREE) {
        const ControlState& tree = Ctl(IDC_TREE);
        const int sel = tree.sel;
        m_nTechnique =
            sel >= 0 && sel < int(tree.nodes.size()) ? int(tree.nodes[size_t(sel)].data) : kNone;
        SelectTechniqueInList();
    } else {
        return;
    }
    UpdatePolarographicCheck();
    UpdateSelectionText();
    ShowTechniqueHelp();
}

void CM2360::OnDblClk(int id) {
    if (id == IDC_LIST) {
        SelectFromRow();
    } else if (id == IDC_TREE) {
        const ControlState& tree = Ctl(IDC_TREE);
        const int sel = tree.sel;
        // A double click on a heading must not close the dialog, so it stops here.
        if (sel < 0 || sel >= int(tree.nodes.size()) || tree.nodes[size_t(sel)].data == kNone)
            return;
        // The selection change brings the list along first.
        OnSelChange(IDC_TREE);
        SelectFromRow();
    }
}

void CM2360::OnCommand(int id) {
    switch (id) {
        case IDC_VIEWASTREE:
            m_bViewAsTree = IsDlgButtonChecked(IDC_VIEWASTREE) ? 1 : 0;
            ShowListOrTree();
            break;
        case IDC_POLAROGRAPHIC:
            OnPolarographicMode();
            break;
        case IDC_TECHHELP:
            OnTechHelp();
            break;
        case IDC_HELP: {
            const CEcApp* app = AfxGetApp();
            CurrentUi().ShowHelp(app ? app->GetHelpFilePath() : std::string(),
                                 kHelpBase + ResourceId());
            break;
        }
        default:
            break;
    }
}

void CM2360::OnPolarographicMode() {
    m_nRow = GetSelectedRow();
    UpdatePolarographicCheck();
    // No offered technique has a polarographic variant, so the mode never switches on.
    if (m_bPolarographicApplies) {
        m_bPolarographic = !m_bPolarographic;
        RefreshItemTexts();
        CheckDlgButton(IDC_POLAROGRAPHIC, m_bPolarographic);
    }
}

void CM2360::OnTechHelp() {
    // Forcing skips the closed-window test in ShowTechniqueHelp, so the button can reopen help
    // after its window was closed.
    m_bForceHelp = 1;
    m_bHelpRequested = 1;
    ShowTechniqueHelp();
}

void CM2360::ShowTechniqueHelp() {
    const bool forced = m_bForceHelp != 0;
    m_bForceHelp = 0;
    if (!m_bHelpRequested) return;
    if (!forced) {
        if (m_nTechnique == kNone) return;
        // The help window has been closed meanwhile, so further selection changes stop opening it
        // until the button is pressed again.
        if (m_bHelpShown && !CurrentUi().IsHelpWindowOpen(m_hHelpWindow)) {
            m_bHelpRequested = 0;
            m_bHelpShown = 0;
            m_hHelpWindow = 0;
            return;
        }
    }
    const std::string file = HelpFile();
    if (file.empty()) return;
    m_hHelpWindow =
        CurrentUi().OpenHelpWindow(file, GetHelpContext(), m_bHelpShown ? nullptr : this);
    GotoDlgCtrl(m_bViewAsTree ? IDC_TREE : IDC_LIST);
    m_bHelpShown = 1;
}

void CM2360::OnOK() {
    if (m_nTechnique == kNone) {
        AfxMessageBox(TechText::kSelectTechnique, MB_OK);
        return;
    }
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
    // Reached only when OK has been accepted, so cancelling leaves the stored expansion unchanged.
    SaveCategoryExpansion();
}

void CM2360::DestroyWindow() {
    UpdatePolarographicCheck();
    // The row decides the final technique: one that was not offered at opening was given row 0, so
    // without a new selection it becomes the first offered one here.
    IndexToTechnique();
    if (m_bHelpRequested) CurrentUi().CloseHelpWindows();
}
