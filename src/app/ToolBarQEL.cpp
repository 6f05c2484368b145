/*
 * Builds the buttons of the frame's toolbars from command ids, reworks them by fixed rules and
 * keeps the layout of toolbars and menu bar in the profile. MakeButton is the common source: the
 * built-in contents, the drop-down rule and the reading of stored buttons go through it, so an id
 * is enough to rebuild an image or menu button. Saving packs the lists into blobs of little-endian
 * numbers; loading decodes into local lists first, and a blob that fails a check sends the bar
 * back to its contents as built. BarParameters and NonEditableCommands hand out function statics,
 * so their changes reach all callers.
 */
#include "app/ToolBarQEL.h"

#include <algorithm>
#include <cstdio>

#include "app/AppIds.h"
#include "app/SettingsStore_QEL.h"
#include "platform/Profile.h"

namespace {

using namespace AppIds;

// Ids whose buttons OnReset takes off a bar. They need no order, because In searches the array
// from end to end.
constexpr int kRemovedOnReset[] = {
    32792, 32797, 32798, 32799, 32800, 32804, 32805, 32808, 32809, 32825,
    32827, 32828, 32829, 32830, 32831, 32832, 32833, 32834, 32835, 32836,
    32837, 32839, 32840, 32842, 32843, 32844, 32987, 32998, 33000, 57664};
constexpr int kLockedOnReset[] = {32807, 32929};
// Each id here also stands in kRemovedOnReset, so OnReset has erased these buttons by the time it
// applies the rules. The list takes effect when ApplyButtonRules runs on a bar that was not reset
// first.
constexpr int kShownAsText[] = {32792, 32798, 32799, 32800, 32804, 32831, 32832, 32835,
                                32836, 32837, 32843, 32844, 32987, 32998, 33000};

// Strings of the commands the frame and the application own, and of those whose text
// buttons need their full status line.
struct FrameString {
    int id;
    const char* text;
};
// The line feed splits prompt from tooltip, and the shorter side becomes the label of a text
// button. A new entry with a tooltip longer than its prompt would therefore show the prompt as its
// label.
constexpr FrameString kFrameStrings[] = {
    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPage Setup"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout QEL"},
    {ID_HELP_OLDHELP, "Use the old help file\nOld Help"},
    {BarIds::kContextHelp, "Display help for clicked on buttons, menus and windows\nHelp"},
    {BarIds::kHelp, "List Help topics\nHelp Topics"},
    {BarIds::kHelpFinder, "List Help topics\nHelp Topics"},
    {BarIds::kCustomize, "Add or remove buttons from the default toolbar\nCustomize toolbar"},
    {BarIds::kWindowManager, "Manage the open windows\nWindows"},
    {ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
    {BarIds::kNextWindow, "Switch to the next window\nNext Window"},
    {BarIds::kPrevWindow, "Switch to the previous window\nPrevious Window"},
    {ID_FRAME_SIMULATION_TOOLBAR, "Show the toolbar of the present mode\nToolbar"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_SETUP_HARDWARETEST, "Test the system hardware\nHardware Test"},
    {ID_CONTROL_RUNSTATUS, "Set what happens around a run\nRun Status"},
    {ID_CONTROL_MACROCOMMAND, "Run a list of macro commands\nMacro"},
    {ID_CONTROL_OPENCIRCUITPOTENTIAL, "Measure the open circuit potential\nOpen Circuit Potential"},
    {ID_CONTROL_PRECONDITIONING, "Set the cell preconditioning\nPreconditioning"},
    {ID_DATAPROC_BACKGROUNDSUBTRACTION, "Subtract a background data set\nBackground Subtraction"},
    {ID_DATAPROC_SIGNALAVERAGING, "Average the signals of data sets\nSignal Averaging"},
    {ID_SIM_MECHANISM, "Define the reaction mechanism\nMechanism"},
    {ID_SIM_CVSIMULATE, "Simulate the voltammogram of the mechanism\nCV Simulate"},
    {ID_VIEW_DATAINFORMATION, "Show the information of the data set\nData Information"},
    {ID_FILE_TEXTFILEFORMAT, "Choose what text files hold\nText File Format"},
    {ID_CONTROL_STEPFUNCTIONS, "Set the step functions\nStep Functions"},
    {ID_CONTROL_OTHER, "Set the other controls\nOther"},
    {ID_SIM_CVFITTING, "Fit the mechanism to the data\nCV Fitting"},
};

// N is deduced from the array, so a set can grow without a length kept beside it.
template <size_t N>
bool In(const int (&set)[N], int id) {
    return std::find(std::begin(set), std::end(set), id) != std::end(set);
}

std::vector<ToolButton> FromIds(std::initializer_list<int> ids) {
    std::vector<ToolButton> out;
    for (int id : ids) out.push_back(CToolBarQEL::MakeButton(id));
    return out;
}

// Lowest byte first, whatever the byte order of the machine: 738 (0x2E2) becomes E2 02 00 00.
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Reads four bytes from `at` without a bounds check; the decoders compare the blob's size before
// they call it.
uint32_t GetLe32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}

// The pane's settings in their stored order: `value` takes each one, `dword` the alignment.
template <class Pane, class Value, class Dword>
void PaneFields(Pane& p, Value value, Dword dword) {
    value("ID", p.id);
    value("RectRecentFloat", p.recentFloat);
    value("RectRecentDocked", p.recentDocked);
    dword("RecentFrameAlignment", p.alignment);
    value("RecentRowIndex", p.rowIndex);
    value("IsFloating", p.floating);
    value("MRUWidth", p.mruWidth);
    value("PinState", p.pinState);
}

void WritePane(const std::string& section, const PaneState& p) {
    CSettingsStore_QEL store;
    if (store.CreateKey(section))
        PaneFields(
            p, [&](const char* key, const auto& v) { store.Write(key, v); },
            [&](const char* key, uint32_t v) { store.WriteDword(key, v); });
    CSettingsStore_QEL base;
    if (base.CreateKey(section)) base.Write("IsVisible", p.visible);
}

void ReadPane(const std::string& section, PaneState& p) {
    // A missing key leaves its member as it is.
    CSettingsStore_QEL store;
    store.Open(section);
    PaneFields(
        p, [&](const char* key, auto& v) { store.Read(key, v); },
        [&](const char* key, uint32_t& v) { store.ReadDword(key, v); });
    CSettingsStore_QEL base;
    base.Open(section);
    base.Read("IsVisible", p.visible);
}

// A blob read from the INI: missing (0), present (1) or present but not whole letter pairs (-1).
int ReadBlob(const std::string& section, const char* key, std::vector<uint8_t>& out) {
    const std::string text = Profile::GetProfileString(section, key, "");
    if (text.empty()) return 0;
    // Two letters make one byte, so an odd length cannot be a whole blob.
    if (text.size() % 2) return -1;
    CSettingsStore_QEL store;
    store.Open(section);
    return store.Read(key, out) ? 1 : -1;
}

// Filters the reset list when a layout is loaded. Id 0 passes because it is a separator and not a
// command, and an empty `known` function lets all ids through instead of being called.
std::vector<int> KnownOnly(const std::vector<int>& ids, const CToolBarQEL::KnownCommand& known) {
    std::vector<int> out;
    for (int id : ids)
        if (id == 0 || !known || known(id)) out.push_back(id);
    return out;
}

}  // namespace

// Gives the first match, or -1 when the command is not on the bar. Asking for 0 finds the first
// separator.
int ToolBarModel::IndexOf(int command) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].id == command) return int(i);
    return -1;
}

ToolBarParameters& BarParameters() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    // LoadParameters writes straight into this object.
    static ToolBarParameters params;
    return params;
}

bool CToolBarQEL::IsRemovedOnReset(int command) { return In(kRemovedOnReset, command); }
bool CToolBarQEL::IsLockedOnReset(int command) { return In(kLockedOnReset, command); }
bool CToolBarQEL::IsShownAsText(int command) { return In(kShownAsText, command); }
// A further drop-down command needs more than an entry here: MakeButton would give it the
// rearrangement menu id, and DropDownItems and DropDownText would answer with nothing.
bool CToolBarQEL::IsDropDown(int command) {
    return command == ID_CIRCUIT_MODELCIRCUIT || command == ID_CIRCUIT_MOVE ||
           command == ID_CIRCUIT_MODESWITCH;
}

// The frame's table comes first, so its string wins if the document's table holds the same id. An
// id found in neither gives an empty string, which Tooltip and StatusPrompt pass on as empty.
std::string CToolBarQEL::CommandString(int command) {
    for (const FrameString& s : kFrameStrings)
        if (s.id == command) return s.text;
    for (const DocCommandInfo& c : kDocCommands)
        if (c.id == command) return c.prompt;
    return {};
}

std::string CToolBarQEL::Tooltip(int command) {
    const std::string s = CommandString(command);
    const size_t lf = s.find('\n');
    // Without a line feed there is no tooltip, and the result is empty rather than the whole
    // string. MakeButton relies on this to fall back to the prompt.
    return lf == std::string::npos ? std::string() : s.substr(lf + 1);
}

std::string CToolBarQEL::StatusPrompt(int command) {
    const std::string s = CommandString(command);
    // When find gives npos, substr takes the whole string, so a text without a line feed counts as
    // prompt entirely.
    return s.substr(0, s.find('\n'));
}

// Only the first line feed splits: "a\nb\nlonger" compares "a" with the eight characters
// "b\nlonger" and gives "a". The strict comparison hands a tie to the part after, so "abc\nxyz"
// gives "xyz".
std::string CToolBarQEL::ButtonText(const std::string& s) {
    const size_t lf = s.find('\n');
    if (lf == std::string::npos) return s;
    std::string before = s.substr(0, lf), after = s.substr(lf + 1);
    return before.size() < after.size() ? before : after;
}

ToolButton CToolBarQEL::MakeButton(int command) {
    ToolButton b;
    b.id = command;
    // A separator keeps the default fields, with no text and no menu.
    if (command == 0) return b;
    b.text = Tooltip(command);
    if (b.text.empty()) b.text = StatusPrompt(command);
    if (IsDropDown(command)) {
        b.menuButton = true;
        b.menuId = command == ID_CIRCUIT_MODELCIRCUIT ? BarIds::kMenuModels
                   : command == ID_CIRCUIT_MOVE       ? BarIds::kMenuMove
                                                      : BarIds::kMenuReArrangement;
        b.menuItems = DropDownItems(command);
        // Replaces the tooltip set above, as a menu button carries its own caption.
        b.text = DropDownText(command);
    }
    return b;
}

std::vector<ToolButton> CToolBarQEL::MainToolbarContents() {
    // Zeros become separators. The sequence is the order on the bar, and the tests compare the
    // tooltips in this order and count seven separators.
    return FromIds({ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_PRINT, 0,
                    ID_SETUP_SYSTEM, ID_SETUP_TECHNIQUE, ID_SETUP_PARAMETERS, 0,
                    ID_CONTROL_RUNEXPERIMENT, ID_CONTROL_PAUSERESUME, ID_CONTROL_STOPRUN,
                    ID_CONTROL_REVERSESCAN, ID_CONTROL_ZEROCURRENT, ID_CONTROL_MACROCOMMAND,
                    ID_CONTROL_IRCOMPENSATION, ID_CONTROL_FILTERSETTING, ID_CONTROL_CELL, 0,
                    ID_GRAPHICS_PRESENTDATAPLOT, ID_GRAPHICS_ZOOMIN, ID_GRAPHICS_MANUALRESULTS,
                    ID_GRAPHICS_PEAKDEFINITION, ID_GRAPHICS_GRAPHOPTIONS,
                    ID_GRAPHICS_COLORANDLEGEND, ID_GRAPHICS_FONT, ID_GRAPHICS_COPYTOCLIPBOARD, 0,
                    ID_DATAPROC_SMOOTH, ID_DATAPROC_DERIVATIVES, ID_DATAPROC_SEMIINTEG,
                    ID_DATAPROC_BASELINEFITTING, 0, ID_VIEW_DATALISTING, 0,
                    BarIds::kContextHelp, ID_APP_ABOUT, 0, BarIds::kCustomize});
}

std::vector<ToolButton> CToolBarQEL::SimulationToolbarContents() {
    return FromIds({ID_CIRCUIT_UNDO, ID_CIRCUIT_REDO, 0, ID_CIRCUIT_MODESWITCH, 0,
                    ID_CIRCUIT_MOVE, 0, ID_CIRCUIT_CLEAR, ID_CIRCUIT_CUT, 0,
                    ID_CIRCUIT_MODELCIRCUIT, 0, ID_CIRCUIT_RESISTANCE, ID_CIRCUIT_CAPACITANCE,
                    ID_CIRCUIT_INDUCTANCE, ID_CIRCUIT_WARBURG, ID_CIRCUIT_CPE,
                    ID_CIRCUIT_COLECOLE, ID_CIRCUIT_COLEDAVIDSON, ID_CIRCUIT_FLD,
                    ID_CIRCUIT_OPENFLD, ID_CIRCUIT_GERISCHER, 0, ID_CIRCUIT_READIMP,
                    ID_CIRCUIT_SAVEIMP, 0, ID_CIRCUIT_PARAM, 0, ID_CIRCUIT_SIMULATE, 0,
                    ID_CIRCUIT_FITTING, ID_CIRCUIT_FITTINGSTOP, 0, ID_CIRCUIT_EXIT,
                    ID_FRAME_SIMULATION_TOOLBAR, 0, BarIds::kContextHelp});
}

// Pairs of command id and caption in menu order. The result goes by value into a button's
// menuItems, so changing one button's menu leaves the others alone.
std::vector<std::pair<int, std::string>> CToolBarQEL::DropDownItems(int command) {
    switch (command) {
    case ID_CIRCUIT_MODELCIRCUIT:
        return {{ID_CIRCUIT_MODEL1, "1 R(C|(RW))"},       {ID_CIRCUIT_MODEL2, "2 R(C|R)"},
                {ID_CIRCUIT_MODEL3, "3 R(C|R)O"},         {ID_CIRCUIT_MODEL4, "4 R(C|R)W"},
                {ID_CIRCUIT_MODEL5, "5 C|(R(C|R))"},      {ID_CIRCUIT_MODEL6, "6 R(C|(R(C|R)))"},
                {ID_CIRCUIT_MODEL7, "7 R(Q|(R(C|R)))"},   {ID_CIRCUIT_MODEL8, "8 R(Q|(R(Q|R)))"},
                {ID_CIRCUIT_MODEL9, "9 R(C|R)(C|R)"},     {ID_CIRCUIT_MODELA, "A C|(R(L|R))"}};
    case ID_CIRCUIT_MOVE:
        return {{ID_CIRCUIT_RIGHT, "Right"}, {ID_CIRCUIT_LEFT, "Left"},
                {ID_CIRCUIT_UP, "Up"},       {ID_CIRCUIT_DOWN, "Down"}};
    case ID_CIRCUIT_MODESWITCH:
        // The circuit editor's rearrangement commands.
        return {{ID_CIRCUIT_REARRANGE1, "ReArrangement1"},
                {ID_CIRCUIT_REARRANGE2, "ReArrangement2"},
                {ID_CIRCUIT_REARRANGE3, "ReArrangement0"}};
    default:
        return {};
    }
}

std::string CToolBarQEL::DropDownText(int command) {
    switch (command) {
    case ID_CIRCUIT_MODELCIRCUIT: return "CircuitsModel";
    case ID_CIRCUIT_MOVE: return "Move";
    case ID_CIRCUIT_MODESWITCH: return "ReArrangement";
    default: return {};
    }
}

// Several commands have two key combinations, such as Ctrl+C and Ctrl+Ins for copying, so a search
// by command can find more than one row. The table is built on the first call and shared by
// reference.
const std::vector<Accelerator>& CToolBarQEL::Accelerators() {
    static const std::vector<Accelerator> table = {
        {"F1", BarIds::kHelp},          {"Shift+F1", BarIds::kContextHelp},
        {"Ctrl+C", BarIds::kCopy},      {"Ctrl+Ins", BarIds::kCopy},
        {"Ctrl+X", BarIds::kCut},       {"Shift+Del", BarIds::kCut},
        {"Ctrl+V", BarIds::kPaste},     {"Shift+Ins", BarIds::kPaste},
        {"Ctrl+Z", BarIds::kUndo},      {"Alt+Backspace", BarIds::kUndo},
        {"Ctrl+N", ID_FILE_NEW},        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+W", ID_FILE_CLOSE},      {"Ctrl+P", ID_FILE_PRINT},
        {"Ctrl+S", ID_FILE_SAVE},       {"F6", BarIds::kNextPane},
        {"Shift+F6", BarIds::kPrevPane}, {"Ctrl+PgDown", BarIds::kNextWindow},
        {"Ctrl+PgUp", BarIds::kPrevWindow},
    };
    return table;
}

// A mutable reference to one list for all bars. OnReset adds to it and takes nothing out, so
// entries from an earlier bar stay.
std::vector<int>& CToolBarQEL::NonEditableCommands() {
    static std::vector<int> list;
    return list;
}

// Erases the buttons of the removal set, notes the locked ones and then applies the text and menu
// rules to what remains. Image labels are switched off at the end whatever their state was.
void CToolBarQEL::OnReset(ToolBarModel& bar) {
    std::vector<int> locked = NonEditableCommands();
    // Runs from the back so that an erase shifts only buttons already visited. The index is a
    // signed int because the loop ends at -1, which also covers an empty bar.
    for (int i = int(bar.buttons.size()) - 1; i >= 0; --i) {
        const int id = bar.buttons[size_t(i)].id;
        if (IsRemovedOnReset(id))
            bar.buttons.erase(bar.buttons.begin() + i);
        else if (IsLockedOnReset(id))
            locked.push_back(id);
    }
    NonEditableCommands() = locked;
    ApplyButtonRules(bar);
    bar.textLabels = false;
}

// Changes buttons in place and neither adds nor removes any. Separators and ids above 33128 are
// skipped, so a button with id 33130 keeps its own text and kind.
void CToolBarQEL::ApplyButtonRules(ToolBarModel& bar) {
    for (int i = int(bar.buttons.size()) - 1; i >= 0; --i) {
        ToolButton& b = bar.buttons[size_t(i)];
        if (b.id == 0 || b.id > BarIds::kLastRuledCommand) continue;
        if (IsShownAsText(b.id)) {
            b.textOnly = true;
            b.text = ButtonText(CommandString(b.id));
        } else if (IsDropDown(b.id)) {
            // MakeButton would put the standard caption back, so the present one is kept aside and
            // restored. Menu id and items are fresh, which turns a plain button of a drop-down
            // command into a menu button.
            const std::string text = b.text;
            b = MakeButton(b.id);  // a fresh menu button
            b.text = text;
        }
    }
}

// ---- bar layout in the profile -----------------------------------------------------------

std::string CToolBarQEL::SectionName(const std::string& profile, int barId, int resource) {
    // The longest result is 11 characters of name, 11 of a negative bar id and 8 hex digits, so 64
    // is ample. The profile prefix is joined afterwards and does not count.
    char buf[64];
    if (resource >= 0)
        std::snprintf(buf, sizeof buf, "MFCToolBar-%d%x", barId, unsigned(resource));
    else
        std::snprintf(buf, sizeof buf, "MFCToolBar-%d", barId);
    return profile + buf;
}

// A count, then four bytes per id: {5, 0} becomes the numbers 2, 5, 0 in 12 bytes.
std::vector<uint8_t> CToolBarQEL::EncodeIds(const std::vector<int>& ids) {
    std::vector<uint8_t> out;
    PutLe32(out, uint32_t(ids.size()));
    for (int id : ids) PutLe32(out, uint32_t(id));
    return out;
}

int CToolBarQEL::DecodeIds(const std::vector<uint8_t>& blob, std::vector<int>& ids) {
    if (blob.size() < 4 || blob.size() % 4) return 0;
    const uint32_t n = GetLe32(blob, 0);
    // Computed in 64 bits, since a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
    // match a blob of only four bytes. Missing and surplus bytes are both refused.
    if (uint64_t(n) * 4 + 4 != blob.size()) return 0;
    std::vector<int> out;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t v = GetLe32(blob, 4 + 4 * size_t(i));
        if (v > 0xFFFF) return 0;  // command ids are 16-bit
        out.push_back(int(v));
    }
    // Reached only when all ids passed, so a refused blob leaves the caller's list as it was.
    ids = std::move(out);
    return 1;
}

// Each button with its kind, so a text button stays text and an image button an image:
// count, then per button its command, its flags (1 = text only) and its label.
std::vector<uint8_t> CToolBarQEL::EncodeButtons(const std::vector<ToolButton>& buttons) {
    std::vector<uint8_t> out;
    PutLe32(out, uint32_t(buttons.size()));
    for (const ToolButton& b : buttons) {
        PutLe32(out, uint32_t(b.id));
        PutLe32(out, b.textOnly ? 1u : 0u);
        // An image button stores length 0, because DecodeButtons takes its text from MakeButton
        // again. A text button labelled "Macro" needs 12 bytes plus 5, which makes a blob of 21
        // with the count.
        PutLe32(out, uint32_t(b.textOnly ? b.text.size() : 0));
        if (b.textOnly) out.insert(out.end(), b.text.begin(), b.text.end());
    }
    return out;
}

int CToolBarQEL::DecodeButtons(const std::vector<uint8_t>& blob, std::vector<ToolButton>& buttons) {
    std::vector<int> ids;
    // The two formats cannot be confused. A list of n ids has 4 + 4n bytes and a button blob at
    // least 4 + 12n, so for n = 3 it is 16 against 40 or more. They meet only at n = 0, where both
    // mean an empty bar.
    if (DecodeIds(blob, ids)) {
        // A list of commands alone: the buttons as the toolbar resource builds them.
        buttons.clear();
        for (int id : ids) buttons.push_back(MakeButton(id));
        return 1;
    }
    if (blob.size() < 4) return 0;
    const uint32_t n = GetLe32(blob, 0);
    size_t at = 4;
    std::vector<ToolButton> out;
    for (uint32_t i = 0; i < n; ++i) {
        // `at` never passes the end of the blob, so this unsigned subtraction cannot wrap. A huge
        // count simply fails here once the bytes run out, with no memory reserved for it
        // beforehand.
        if (blob.size() - at < 12) return 0;
        const uint32_t id = GetLe32(blob, at), flags = GetLe32(blob, at + 4),
                       len = GetLe32(blob, at + 8);
        at += 12;
        // The label length is held against the bytes left before it is added to `at`, which keeps
        // the limit above true for the next round. Flag values other than 0 and 1 are refused.
        if (id > 0xFFFF || flags > 1 || len > blob.size() - at) return 0;
        ToolButton b = MakeButton(int(id));
        if (flags & 1) {
            b.textOnly = true;
            b.text.assign(blob.begin() + long(at), blob.begin() + long(at + len));
        }
        at += len;
        out.push_back(std::move(b));
    }
    // Bytes left over after the last button mean the count does not fit the blob.
    if (at != blob.size()) return 0;
    buttons = std::move(out);
    return 1;
}

// Eight bytes per command, id then count, in ascending order of id because the map is sorted.
std::vector<uint8_t> CToolBarQEL::EncodeUsage(const std::map<int, uint32_t>& usage) {
    std::vector<uint8_t> out;
    PutLe32(out, uint32_t(usage.size()));
    for (const auto& [id, count] : usage) {
        PutLe32(out, uint32_t(id));
        PutLe32(out, count);
    }
    return out;
}

// Needs exactly 4 + 8n bytes, again computed in 64 bits against wrapping. Id 0 is refused, as a
// separator cannot be invoked. If an id occurs twice the later count stands.
int CToolBarQEL::DecodeUsage(const std::vector<uint8_t>& blob, std::map<int, uint32_t>& usage) {
    if (blob.size() < 4) return 0;
    const uint32_t n = GetLe32(blob, 0);
    if (uint64_t(n) * 8 + 4 != blob.size()) return 0;
    std::map<int, uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t id = GetLe32(blob, 4 + 8 * size_t(i));
        if (id == 0 || id > 0xFFFF) return 0;
        out[int(id)] = GetLe32(blob, 8 + 8 * size_t(i));
    }
    usage = std::move(out);
    return 1;
}

// The length before each title replaces a terminator: the single title "File" takes 4 + 4 + 4 = 12
// bytes.
std::vector<uint8_t> CToolBarQEL::EncodeTitles(const std::vector<std::string>& titles) {
    std::vector<uint8_t> out;
    PutLe32(out, uint32_t(titles.size()));
    for (const std::string& t : titles) {
        PutLe32(out, uint32_t(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

int CToolBarQEL::DecodeTitles(const std::vector<uint8_t>& blob, std::vector<std::string>& titles) {
    if (blob.size() < 4) return 0;
    const uint32_t n = GetLe32(blob, 0);
    size_t at = 4;
    std::vector<std::string> out;
    for (uint32_t i = 0; i < n; ++i) {
        // Works like the loop in DecodeButtons: `at` stays within the blob, so the bytes left can
        // be compared without wrapping, first for the length field and then for the title.
        if (blob.size() - at < 4) return 0;
        const uint32_t len = GetLe32(blob, at);
        at += 4;
        if (len > blob.size() - at) return 0;
        out.emplace_back(blob.begin() + long(at), blob.begin() + long(at + len));
        at += len;
    }
    if (at != blob.size()) return 0;
    titles = std::move(out);
    return 1;
}

int CToolBarQEL::SaveParameters(const std::string& profile) {
    CSettingsStore_QEL store;
    const ToolBarParameters& p = BarParameters();
    if (!store.CreateKey(profile + "MFCToolBarParameters")) return 0;
    // The chain stops at the first failed write and answers 0; keys written before it stay
    // written.
    return store.Write("Tooltips", p.tooltips) && store.Write("ShortcutKeys", p.shortcutKeys) &&
           store.Write("LargeIcons", p.largeIcons) &&
           store.Write("CommandsUsage", EncodeUsage(p.usage));
}

int CToolBarQEL::LoadParameters(const std::string& profile) {
    CSettingsStore_QEL store;
    store.Open(profile + "MFCToolBarParameters");
    ToolBarParameters& p = BarParameters();
    std::vector<uint8_t> usage;
    // Reads in the order of saving and stops at the first key that fails, leaving the switches
    // read until then in force. The usage blob goes through a local and DecodeUsage, so a
    // malformed one does not disturb the counters.
    return store.Read("Tooltips", p.tooltips) && store.Read("ShortcutKeys", p.shortcutKeys) &&
           store.Read("LargeIcons", p.largeIcons) && store.Read("CommandsUsage", usage) &&
           DecodeUsage(usage, p.usage);
}

int CToolBarQEL::SaveState(const ToolBarModel& bar, const std::string& profile) {
    const std::string section = SectionName(profile, bar.id, -1);
    CSettingsStore_QEL store;
    if (store.CreateKey(section)) {
        store.Write("Name", bar.name);
        store.Write("Buttons", EncodeButtons(bar.buttons));
        if (!bar.resetItems.empty()) store.Write("OrigResetItems", EncodeIds(bar.resetItems));
    }
    PaneState pane = bar.pane;
    // The stored ID follows the bar's own id, whatever its pane holds. The copy is there because
    // the bar is const.
    pane.id = bar.id;
    WritePane(section, pane);
    return 1;
}

// Answers 0 only when no buttons were stored, and then leaves the whole bar alone, pane included.
// A damaged list still answers 1: the bar gets its original buttons, and reset list and pane are
// read as usual.
int CToolBarQEL::LoadState(ToolBarModel& bar, const std::string& profile,
                           const KnownCommand& known) {
    const std::string section = SectionName(profile, bar.id, -1);
    std::vector<uint8_t> blob;
    const int got = ReadBlob(section, "Buttons", blob);
    if (got == 0) return 0;
    std::vector<ToolButton> stored;
    bool good = got > 0 && DecodeButtons(blob, stored);
    if (good) {
        std::vector<ToolButton> kept;
        for (const ToolButton& b : stored)
            if (b.id == 0 || !known || known(b.id)) kept.push_back(b);
        // A list of which nothing is known is no layout of this program.
        auto command = [](const ToolButton& b) { return b.id != 0; };
        // Compares before and after filtering: {999} with 999 unknown loses its only command and
        // is rejected. A stored list that is empty or holds only separators had no command to
        // lose, so it is accepted.
        if (std::any_of(stored.begin(), stored.end(), command) &&
            !std::any_of(kept.begin(), kept.end(), command))
            good = false;
        stored = std::move(kept);
    }
    if (good) {
        bar.buttons = std::move(stored);
    } else {
        bar.buttons = bar.original;  // the archive-error road: back to the bar as built
    }
    std::vector<uint8_t> reset;
    std::vector<int> resetIds;
    if (ReadBlob(section, "OrigResetItems", reset) > 0 && DecodeIds(reset, resetIds)) {
        resetIds = KnownOnly(resetIds, known);
        // The present reset list stays when the blob is missing or malformed, or when no id
        // survives the filter.
        if (!resetIds.empty()) bar.resetItems = resetIds;
    }
    ReadPane(section, bar.pane);
    return 1;
}

int CToolBarQEL::SaveMenuState(const MenuBarModel& bar, const std::string& profile) {
    // Writes one section per menu resource, with the same pane in each, as the model has a single
    // pane for all of them.
    for (const auto& [resource, titles] : bar.menus) {
        const std::string section = SectionName(profile, BarIds::kMenuBar, resource);
        CSettingsStore_QEL store;
        if (store.CreateKey(section)) {
            store.Write("Name", std::string("Menu Bar"));
            store.Write("Buttons", EncodeTitles(titles));
            auto reset = bar.resetItems.find(resource);
            if (reset != bar.resetItems.end() && !reset->second.empty())
                store.Write("OrigResetItems_MenuBar", EncodeTitles(reset->second));
        }
        PaneState pane = bar.pane;
        pane.id = BarIds::kMenuBar;
        WritePane(section, pane);
    }
    return 1;
}

// Goes through all resources even if one has nothing stored; that one keeps its titles and turns
// the result to 0. The pane is read again for each section found, so the one with the highest
// resource id has the last word.
int CToolBarQEL::LoadMenuState(MenuBarModel& bar, const std::string& profile) {
    int result = 1;
    for (auto& [resource, titles] : bar.menus) {
        const std::string section = SectionName(profile, BarIds::kMenuBar, resource);
        std::vector<uint8_t> blob;
        const int got = ReadBlob(section, "Buttons", blob);
        if (got == 0) {
            result = 0;
            continue;
        }
        // `original` must hold this resource. Otherwise the index operator adds an empty list, and
        // the titles would end up empty in both branches below.
        const std::vector<std::string>& built = bar.original[resource];
        std::vector<std::string> stored;
        bool good = got > 0 && DecodeTitles(blob, stored);
        if (good) {
            // Only the menus the program builds, each once; missing ones keep their place
            // at the end.
            std::vector<std::string> order;
            // With File, Edit, View built and View, Old, View stored, this loop keeps one View and
            // the next adds File and Edit, giving View, File, Edit.
            for (const std::string& t : stored)
                if (std::find(built.begin(), built.end(), t) != built.end() &&
                    std::find(order.begin(), order.end(), t) == order.end())
                    order.push_back(t);
            for (const std::string& t : built)
                if (std::find(order.begin(), order.end(), t) == order.end()) order.push_back(t);
            titles = order;
        } else {
            titles = built;
        }
        ReadPane(section, bar.pane);
    }
    return result;
}
