/*
 * Runs two dialogs that edit the setup of a 64-channel multiplexer: the main panel, with its
 * channels in eight groups of eight, and a sub-dialog for the eight electrodes of one group. The
 * record is a set of flat arrays in which group g and electrode e, both from 0, meet at index 8 *
 * g + e. Channel boxes and electrode fields work on private copies, so the record changes only
 * when a handler copies them back. The record travels to and from ".mpl" files through an
 * MplChannelSet, and one group can be selected on the instrument at once, after a handshake.
 */
#include "positioners/Mplxr27.h"

#include <cctype>
#include <filesystem>

#include "platform/Ui.h"
#include "run/BatchPaths.h"
#include "positioners/PositionerErrors.h"
#include "series/MplFile.h"
#include "series/SeriesTexts.h"

namespace {
// The first three ids are bases for runs of controls: channels 1001 to 1064, group boxes 1101 to
// 1108, parameter buttons 1201 to 1208. OnCommand turns an id back into an index by subtracting
// the base, so no other control may use an id inside these runs.
constexpr int kChannelBox = 1001, kGroupBox = 1101, kGroupParamButton = 1201, kGroupEdit = 1195,
              kSet = 1196, kGroupParamBox = 1209, kBrowse = 1230, kRead = 1301, kSave = 1302,
              kRun = 1310, kBaseName = 298;
constexpr const char* kMplFilter = "Multiplexer Files (*.mpl) |*.mpl||";
// The position in this list is what m_iSensIndex holds and what the channel-set file stores: index
// 3 is "1.e-006". Reordering the entries would change the meaning of saved sets.
constexpr const char* kSensitivities[7] = {"1.e-003", "1.e-004", "1.e-005", "1.e-006",
                                           "1.e-007", "1.e-008", "1.e-009"};
// Bases to which the electrode index 0 to 7 is added, so electrode 8 has its potential at id 437.
constexpr int kParOn = 400, kParScan = 410, kParSens = 420, kParPotential = 430;

// clang-format off
constexpr ControlText::ErrorText kErrors[] = {
    {0, "Link Failed."},
    {1, "No multiplexer found."},
    {7, "Not a multiplexer file."},
    {8, "File must have a .mpl extension."},
    {9, "File exists, please select from list directory."},
};
// OnSetGroup sends this command with a single value, the group counted from 0.
constexpr PanelCommandRow kCommands[] = {{109, 1}};
// clang-format on

// The extension of the last path component, lower case; "" when it has none.
std::string ExtensionOf(const std::string& path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // the base name. With "run.1/set" the base is "set", and the dot in the folder does not count.
    const std::string base = path.substr(path.find_last_of("/\\") + 1);
    const size_t dot = base.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = base.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, so a char above 127 has to pass
    // through unsigned char first.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}
// True for a name that ends in a dot as well: "set." has an extension here, while ExtensionOf
// gives "" for it, so OnSave answers with error 8 and does not append ".mpl".
bool HasExtension(const std::string& path) {
    const std::string base = path.substr(path.find_last_of("/\\") + 1);
    return base.find('.') != std::string::npos;
}
}  // namespace

CMp27Par::CMp27Par() : Dialog(0, "Experimental Parameters for Multiplexer", 380, 230) {
    int o = 1;
    for (int e = 0; e < 8; ++e) AddControl("Electrode " + std::to_string(e + 1), -1, ControlKind::GroupBox);
    for (int e = 0; e < 8; ++e) {
        const std::string group = "Electrode " + std::to_string(e + 1);
        // Electrode 1 accepts -3.276 to 3.276 V, the other seven -2 to 2 V; UpdateData(true) in
        // OnOK refuses a value outside these limits.
        const double limit = e == 0 ? 3.276 : 2;
        AddFloat("Potential (V) ...........", kParPotential + e, &m_potential[e], o++, -limit, limit).group = group;
        AddList("Sensitivity (A/V) .....", kParSens + e, &m_sens[e], o++).group = group;
        AddCheck("On", kParOn + e, &m_on[e], o++).group = group;
        if (e > 0) AddCheck("Scan", kParScan + e, &m_scan[e], o++).group = group;
    }
    AddButton("&Help", SeriesText::kHelpButton);
}

// The copies and the sensitivity lists are filled before the base call, so the controls start out
// from the record the caller put in.
bool CMp27Par::OnInitDialog() {
    for (int e = 0; e < 8; ++e) {
        m_on[e] = m_bElectrodeOn[e];
        m_scan[e] = m_bScan[e];
        m_sens[e] = m_iSensIndex[e];
        m_potential[e] = m_fPotential[e];
        ResetContent(kParSens + e);
        for (const char* s : kSensitivities) AddString(kParSens + e, s);
    }
    return Dialog::OnInitDialog();
}

void CMp27Par::OnOK() {
    // A refused field leaves the dialog open and the whole record untouched, since the copying
    // starts only after every field has passed.
    if (!UpdateData(true)) return;
    for (int e = 0; e < 8; ++e) {
        m_bElectrodeOn[e] = m_on[e];
        if (e > 0) m_bScan[e] = m_scan[e];  // electrode 1 has no Scan box
        m_iSensIndex[e] = m_sens[e];
        m_fPotential[e] = m_potential[e];
    }
    EndDialog(IDOK);
}

CMplxr27::CMplxr27() : Dialog(0, "Multiplexer", 480, 209), m_link(kCommands) {
    int o = 1;
    for (const char* frame : {"Channel Selection", "Group Selection", "Immediate Group Set", "Experimental Parameters"})
        AddControl(frame, -1, ControlKind::GroupBox);
    for (int c = 0; c < 64; ++c) {
        ControlDef& d = AddCheck(std::to_string(c + 1), kChannelBox + c, &m_box[c], o++);
        d.group = "Channel Selection";
        // Four rows of sixteen, so each row holds two groups: channel 25 has index 24 and stands
        // in row 1, column 8.
        d.gridRow = c / 16;
        d.gridCol = c % 16;
    }
    for (int g = 0; g < 8; ++g) {
        ControlDef& d = AddCheck("Group " + std::to_string(g + 1), kGroupBox + g, &m_bGroup[g], o++);
        d.group = "Group Selection";
        d.gridRow = 0;
        d.gridCol = g;
    }
    AddRadio({"None", "Manual", "External Trigger"}, {201, 202, 203}, &m_iPrompt, o++).group =
        "Prompt Before Each Run";
    AddText("&Base Filename ...", kBaseName, &m_strBaseName, o++).maxChars = 128;
    AddButton("&Browse", kBrowse);
    // m_iGroup starts at 0, outside this range, so the owner or the user has to give a group from
    // 1 to 8 before UpdateData(true) lets OK, Set, Browse or Save go on.
    AddInt("Group:", kGroupEdit, &m_iGroup, o++, 1, 8).group = "Immediate Group Set";
    AddButton("&Set", kSet).group = "Immediate Group Set";
    for (int g = 0; g < 8; ++g) {
        ControlDef& d = AddButton("Group " + std::to_string(g + 1) + " Param", kGroupParamButton + g);
        d.group = "Experimental Parameters";
        d.gridRow = g / 4;
        d.gridCol = g % 4;
    }
    AddCheck("Group Param", kGroupParamBox, &m_bGroupParam, o++).group = "Experimental Parameters";
    AddButton("&Help", SeriesText::kHelpButton);
    AddButton("&Read", kRead);
    AddButton("&Save", kSave);
    AddButton("Run Multiplexer", kRun);
}

// Copies the record into the channel boxes and sets the group box of each selected channel:
// channel 10 has index 9, and 9 / 8 = 1 is group 2. It never clears a group, so a caller that
// wants a fresh picture clears m_bGroup first, as OnRead does.
void CMplxr27::GroupsFromChannels() {
    for (int c = 0; c < 64; ++c) {
        m_box[c] = m_bChannel[c];
        if (m_bChannel[c]) m_bGroup[c / 8] = 1;
    }
}

bool CMplxr27::OnInitDialog() {
    GroupsFromChannels();  // a group the owner set stays set
    return Dialog::OnInitDialog();
}

void CMplxr27::OnOK() {
    if (!UpdateData(true)) return;
    for (int c = 0; c < 64; ++c) m_bChannel[c] = m_box[c];
    EndDialog(IDOK);
}

void CMplxr27::OnCommand(int id) {
    if (id >= kGroupBox && id < kGroupBox + 8) OnGroup(id - kGroupBox);
    else if (id >= kGroupParamButton && id < kGroupParamButton + 8) OnGroupParam(id - kGroupParamButton);
    else if (id == kSet) OnSetGroup();
    else if (id == kBrowse) OnBrowse();
    else if (id == kSave) OnSave();
    else if (id == kRead) OnRead();
    else if (id == kRun) {
        // Set before OnOK so that the owner finds the request when the dialog closes. If OnOK
        // refuses a field, the dialog stays open and the flag stays 1.
        m_bRun = 1;
        OnOK();
    }
}

void CMplxr27::ShowError(int code) { ShowPanelError(MakeErrorTable(kErrors), code, this); }

// Reads the controls first, to get the new state of the group box and keep the other edits, then
// gives its eight channels that state. Group 3 (g = 2) covers indexes 16 to 23. Only m_box changes
// here; m_bChannel waits for OK or Save.
void CMplxr27::OnGroup(int g) {
    UpdateData(true);
    for (int c = 8 * g; c < 8 * g + 8; ++c) m_box[c] = m_bGroup[g];
    UpdateData(false);
}

void CMplxr27::OnSetGroup() {
    if (!UpdateData(true)) return;
    m_link.m_iModel = m_iModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowError(0);
        return;
    }
    // The instrument counts groups from 0, so group 5 goes out as 4.
    m_link.SendFrame(109, {m_iGroup - 1});
    // A multiplexer that stays silent is no multiplexer.
    const int reply = m_link.ReadByteTimed(CComPort::kBlockingReadLimitMs);
    // A timeout is folded into 0, the value that also stands for a reply of "no multiplexer", so
    // both end in the same message.
    m_iReply = m_link.m_port.m_bTimedOut ? 0 : reply;
    if (m_iReply == 0) ShowError(1);
}

// Lends the sub-dialog the eight entries of group g and takes them back unless it is cancelled.
// For group 2 electrode 1 is index 8 and electrode 8 is index 15. The values go straight into the
// record, without waiting for this dialog's OK.
void CMplxr27::OnGroupParam(int g) {
    CMp27Par par;
    for (int e = 0; e < 8; ++e) {
        const int c = 8 * g + e;
        par.m_bElectrodeOn[e] = m_bElectrodeOn[c];
        par.m_bScan[e] = m_bScan[c];
        par.m_iSensIndex[e] = m_iSensIndex[c];
        par.m_fPotential[e] = m_fPotential[c];
    }
    if (par.DoModal() == IDCANCEL) return;
    for (int e = 0; e < 8; ++e) {
        const int c = 8 * g + e;
        m_bElectrodeOn[c] = par.m_bElectrodeOn[e];
        m_bScan[c] = par.m_bScan[e];
        m_iSensIndex[c] = par.m_iSensIndex[e];
        m_fPotential[c] = par.m_fPotential[e];
    }
}

void CMplxr27::OnBrowse() {
    if (!UpdateData(true)) return;
    FileChoice choice;
    choice.filters = "Data Files (*.bin) |*.bin||";
    choice.initialPath = m_strFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return;
    // Only the file's own extension goes; a dot in a folder name stays.
    m_strBaseName = BatchPaths::CutExtension(answer.paths[0]);
    const std::string folder = BatchPaths::FolderOf(m_strBaseName);
    // A name without a folder keeps the folder used so far as the starting place for the next file
    // dialog.
    if (!folder.empty()) m_strFolder = folder;
    UpdateData(false);
}

void CMplxr27::OnSave() {
    if (!UpdateData(true)) return;
    FileChoice choice;
    choice.filters = kMplFilter;
    choice.initialPath = m_strFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return;
    std::string path = answer.paths[0];
    // Only a name that gets ".mpl" appended here is tested for an existing file, because the user
    // never saw the full name. A name that already carries ".mpl" goes straight to SaveMplFile.
    if (!HasExtension(path)) {
        path += ".mpl";
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            ShowError(9);
            return;
        }
    } else if (ExtensionOf(path) != "mpl") {
        ShowError(8);
        return;
    }
    MplChannelSet set;
    for (int c = 0; c < 64; ++c) {
        // Saving commits the channel boxes to the record too, so the file and m_bChannel agree.
        m_bChannel[c] = m_box[c];
        set.channel[c] = m_bChannel[c] ? 1 : 0;
        set.electrodeOn[c] = m_bElectrodeOn[c] ? 1 : 0;
        set.scan[c] = m_bScan[c] ? 1 : 0;
        set.sensIndex[c] = m_iSensIndex[c];
        set.potential[c] = m_fPotential[c];
    }
    set.groupParam = m_bGroupParam ? 1 : 0;
    if (!SaveMplFile(path, set)) ShowMessage("Can not open file for write.", "Error", MB_OK);
}

void CMplxr27::OnRead() {
    FileChoice choice;
    choice.filters = kMplFilter;
    choice.initialPath = m_strFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths[0];
    if (ExtensionOf(path) != "mpl") {
        ShowError(7);
        return;
    }
    // Loading into a local set lets every failure return before the first member is changed.
    MplChannelSet set;
    const int loaded = LoadMplFile(path, set);
    if (loaded == 0) {
        ShowMessage("Can not open file for read.", "Error", MB_OK);
        return;
    }
    if (loaded < 0) {  // a damaged or foreign file leaves the record as it was
        ShowError(7);
        return;
    }
    for (int c = 0; c < 64; ++c) {
        m_bChannel[c] = set.channel[c];
        m_bElectrodeOn[c] = set.electrodeOn[c];
        m_bScan[c] = set.scan[c];
        m_iSensIndex[c] = set.sensIndex[c];
        m_fPotential[c] = set.potential[c];
    }
    m_bGroupParam = set.groupParam;
    // GroupsFromChannels only sets groups, so without this the groups of the previous selection
    // would stay checked.
    for (int& g : m_bGroup) g = 0;
    GroupsFromChannels();
    UpdateData(false);
}
