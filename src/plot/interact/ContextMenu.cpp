// The view's context menu: which pop-up fits the state, what the builders add, and the five
// view commands.
#include "plot/interact/ContextMenu.h"
#include "app/DataStatus.h"

#include <algorithm>

#include "app/RuleTexts.h"
#include "app/ActivityFlags.h"
#include "app/AppIds.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/ActivityFlags.h"
#include "impsim/ImpCircuit.h"
#include "plot/CvFitViewState.h"
#include "plot/EcView.h"
#include "plot/ViewHooks.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/MouseHint.h"
#include "platform/ViewSurface.h"
#include "catalogue/TechniqueId.h"

using namespace Interact;



namespace ContextMenu {

namespace {

// An id of 0 marks a title with no command of its own, such as File; separators carry 0 too.
MenuItem Item(int id, const char* text) { return {id, text, false, 0, 0, {}}; }
MenuItem Separator() { return {0, "", true, 0, 0, {}}; }

// clang-format off
struct BitmapRow { int command, resource; };
// Searched from the top, one row per command. A command with no row simply gets no image: 32984 is
// added to the run menu without one.
constexpr BitmapRow kBitmaps[] = {
    {32789, 871}, {32790, 872}, {32793, 862}, {32794, 863}, {32795, 864}, {32796, 865},
    {32799, 870}, {32807, 867}, {32814, 874}, {32815, 875}, {32819, 868}, {32981, 866},
    {57600, 876}, {57601, 869}, {57604, 877}, {32813, 873},
};
// clang-format on

}  // namespace

// Builds a fresh list on each call, so a caller may insert, remove and rename items without
// affecting the next menu. An unknown position gives an empty menu.
std::vector<MenuItem> LoadPopup(int which) {
    switch (which) {
    case kPlotPopup: {
        MenuItem file = Item(0, "File");
        file.submenu = {Item(57600, "New... Ctrl+N"), Item(57601, "Open... Ctrl+O"),
                        Item(57604, "Save As... Ctrl+S")};
        return {file, Separator(), Item(32819, "Graph Options..."), Item(kIdViewHelp, "Help F1")};
    }
    case kBeforeRun:
        return {Item(57601, "Open... Ctrl+O"), Item(32799, "Macro Command..."), Separator(),
                Item(32789, "Technique..."),   Item(32790, "Parameters..."),
                Item(32792, "Hardware Test"),  Separator(), Item(32793, "Run Experiment")};
    case kDuringRun:
        return {Item(32793, "Skip Quiet/Precond/Deposit Time"), Item(32794, "Pause / Resume"),
                Item(32795, "Stop Run (use toolbar for real-time)"), Item(kIdViewHelp, "Help F1")};
    case kAfterRun: return {Item(32807, "Finish Experiment")};
    case kParallel:
        return {Item(32819, "Graph Options..."), Item(33119, "Manage Data Series..."),
                Item(32807, "Exit Parallel Mode"), Separator(), Item(kIdViewHelp, "Help F1")};
    case kExitOnly: return {Item(32807, "Exit"), Item(kIdViewHelp, "Help F1")};
    default: return {};
    }
}

int BitmapOf(int command) {
    for (const BitmapRow& r : kBitmaps)
        if (r.command == command) return r.resource;
    return 0;
}

// Searches depth first, looking into an item's sub-menu before moving on to its next sibling.
// Command 0 matches nothing, since titles and separators share that id. The pointer refers into
// the vector, so inserting or removing items can invalidate it.
MenuItem* Find(std::vector<MenuItem>& menu, int command) {
    for (MenuItem& m : menu) {
        if (!m.separator && m.id == command && command) return &m;
        if (MenuItem* in = Find(m.submenu, command)) return in;
    }
    return nullptr;
}

// Looks at the top level only, unlike Find. Repeated inserts before the same item keep their call
// order: adding 33117 and then 32807 before Help shows them in that sequence.
void InsertBefore(std::vector<MenuItem>& menu, int before, MenuItem item) {
    auto at = std::find_if(menu.begin(), menu.end(),
                           [&](const MenuItem& m) { return !m.separator && m.id == before; });
    menu.insert(at, std::move(item));
}

// Drops every top-level item of the command and leaves sub-menus alone.
void Remove(std::vector<MenuItem>& menu, int command) {
    std::erase_if(menu, [&](const MenuItem& m) { return !m.separator && m.id == command; });
}

// The two image setters exclude each other: setting one field clears the other. Both reach into
// sub-menus through Find and do nothing when the command is absent.
void SetItemBitmap(std::vector<MenuItem>& menu, int command) {
    if (MenuItem* m = Find(menu, command)) m->bitmap = BitmapOf(command), m->checkBitmap = 0;
}

void SetItemCheckBitmap(std::vector<MenuItem>& menu, int command) {
    if (MenuItem* m = Find(menu, command)) m->checkBitmap = BitmapOf(command), m->bitmap = 0;
}

// The lambdas read g_pContextMenuView when a command is queried or run, not at registration, so
// one table serves whichever view opened the menu last. The document is captured by reference and
// must outlive the table's entries.
void AddViewCommands(CEcDoc& doc, CommandTable& table) {
    static constexpr struct {
        int id;
        void (CEcView::*handler)();
    } kViewCommands[] = {{kIdViewHelp, &CEcView::OnHelp},
                         {kIdViewAxisOptions, &CEcView::OnAxisOptions},
                         {kIdViewRescaleAxis, &CEcView::OnRescaleAxis},
                         {kIdViewInsertText, &CEcView::OnInsertText},
                         {kIdViewExitCursorLock, &CEcView::OnExitCursorLock}};
    for (const auto& c : kViewCommands) {
        const auto handler = c.handler;
        // Offered from the plot's menu of one of this document's views, which it acts on.
        table.On(
            c.id, [handler] { (g_pContextMenuView->*handler)(); },
            [&doc](CommandState& s) {
                // The handler dereferences the view without a test of its own, so it relies on
                // this refusal when no menu was shown or the last one belongs to another document.
                CEcView* v = g_pContextMenuView;
                if (!v || v->GetDocument() != &doc) s.Refuse(RuleTexts::kNoPlotMenu);
            });
    }
}

}  // namespace ContextMenu

using namespace ContextMenu;

int CEcView::IsEditModeOn() const { return m_pDoc->m_nMarkState1 || m_pDoc->m_nMarkState2; }

int CEcView::IsTextInsertBlocked() const { return GraphPrefs().cursorLock || IsEditModeOn(); }

int CEcView::IsRescaleBlocked() const {
    return GraphPrefs().cursorLock || m_pDoc->m_bZoomMode || m_pDoc->m_nManualResultsMode;
}

// Edit modes and the cursor lock block the menu only while the pointer is in the plot. Outside it
// the menu must still open, because it offers the items that leave those modes.
int CEcView::IsContextMenuBlocked() const {
    const CEcDoc& doc = *m_pDoc;
    const int tech = doc.m_setup.TechniqueId;
    const CvFitViewState* fit = CvFitStateOf(doc);
    return Modes().Depth(Mode::CvFit) > 0 || (fit && fit->m_bFitting) ||
           doc.m_nDisplayMode == 3 || Modes().Is(Mode::CircuitEditor) || Modes().Is(Mode::CircuitFit) ||
           (tech == TechniqueId::Impedance && doc.m_nSimToolbarMode) ||
           (m_bInPlot && (doc.m_nMarkState1 || doc.m_nMarkState2 || GraphPrefs().cursorLock)) ||
           (tech == TechniqueId::SurfacePatterning &&
            (doc.m_data.PointCount > 0 || doc.m_bRunning)) ||
           doc.m_data.TechniqueId == TechniqueId::ProbeImage || Is3DPlotLive();
}

// Page coordinates grow upwards, so the X strip lies below m_nPlotBottom and the Y strip left of
// m_nPlotLeft. With a bottom of 2000, y from 1501 to 1998 hits the X axis. The strips cannot
// overlap. Both flags stay set after the call, for OnAxisOptions to read.
int CEcView::HitTestAxes(int x, int y) {
    const int L = m_nPlotLeft, R = m_nPlotRight, B = m_nPlotBottom, T = m_nPlotTop;
    m_bXAxisHot = L < x && x < R && B - 500 < y && y < B - 1;
    m_bYAxisHot = B < y && y < T && L - 500 < x && x < L - 1;
    return m_bXAxisHot || m_bYAxisHot;
}

// Takes off the surface's screen origin to get device pixels, then maps those to page units.
// Without a surface the origin counts as (0, 0).
POINT CEcView::ScreenToPlot(POINT screen) const {
    const POINT corner = m_pSurface ? m_pSurface->ScreenOrigin() : POINT{};
    return DeviceToPage({screen.x - corner.x, screen.y - corner.y});
}

// The first matching state picks the pop-up, so the order of the branches matters: a run in
// progress wins over missing points, parallel display and edit modes.
void CEcView::OnContextMenu(POINT screen) {
    CEcDoc& doc = *m_pDoc;
    if (IsContextMenuBlocked()) return;
    // Cleared first so that no topic survives from an earlier menu; the before-run and after-run
    // pop-ups have no Help item and leave it 0.
    m_nMenuHelpId = 0;
    // Windows passes (-1, -1) when the menu is opened from the keyboard. The replacement point
    // also serves the axis hit test below.
    if (screen.x == -1 && screen.y == -1) {
        const POINT corner = m_pSurface ? m_pSurface->ScreenOrigin() : POINT{};
        screen = {corner.x + 4, corner.y + 4};
    }
    std::vector<MenuItem> menu;
    if (doc.m_bRunning) {
        menu = LoadPopup(kDuringRun);
        for (int id : {32793, 32794, 32795}) SetItemBitmap(menu, id);
        if (doc.CanReverseScan()) {
            InsertBefore(menu, kIdViewHelp, {32796, "&Reverse Scan", false, 0, 0, {}});
            SetItemBitmap(menu, 32796);
        }
        if (doc.CanZeroTime()) {
            InsertBefore(menu, kIdViewHelp, {32981, "Zero &Current", false, 0, 0, {}});
            SetItemBitmap(menu, 32981);
            InsertBefore(menu, kIdViewHelp, {32984, "Zero &Time", false, 0, 0, {}});
        }
        // Added last, so it lands directly above Help and below the optional items.
        InsertBefore(menu, kIdViewHelp, {0, "", true, 0, 0, {}});
        m_nMenuHelpId = 32793;
    } else if (doc.m_bRunStarted && !doc.m_bAutoRange) {
        menu = LoadPopup(kAfterRun);
        SetItemBitmap(menu, 32807);
    } else if (doc.m_data.PointCount <= 0) {
        menu = LoadPopup(kBeforeRun);
        for (int id : {57601, 32799, 32789, 32790, 32793}) SetItemBitmap(menu, id);
    } else if (doc.m_nDisplayMode == 2) {
        menu = LoadPopup(kParallel);
        SetItemBitmap(menu, 32807);
        SetItemBitmap(menu, 32819);
        m_nMenuHelpId = 32809;
    } else if (IsEditModeOn()) {
        menu = LoadPopup(kExitOnly);
        const bool baseline = doc.m_nMarkState1 != 0;
        // Find is dereferenced unchecked, which holds only while the kExitOnly pop-up contains
        // 32807. The suffix completes its "Exit" text.
        Find(menu, 32807)->text += baseline ? " Linear Baseline Correction Mode"
                                            : " Data Point Modifying Mode";
        SetItemBitmap(menu, 32807);
        m_nMenuHelpId = baseline ? 32828 : 32830;
    } else {
        menu = LoadPopup(kPlotPopup);
        // The default topic; zoom or manual results mode replaces it further down.
        m_nMenuHelpId = 32807;
        const POINT p = ScreenToPlot(screen);
        for (int id : {57600, 57601, 57604}) SetItemBitmap(menu, id);
        // Over an axis strip, Axis Options takes the place of Graph Options.
        if (HitTestAxes(p.x, p.y)) {
            Remove(menu, 32819);
            InsertBefore(menu, kIdViewHelp, {kIdViewAxisOptions, "&Axis Options...", false, 0, 0, {}});
            if (!IsRescaleBlocked())
                InsertBefore(menu, kIdViewHelp, {kIdViewRescaleAxis, "&Rescale Axis", false, 0, 0, {}});
        } else {
            SetItemBitmap(menu, 32819);
        }
        if (m_bInPlot) {
            if (!IsTextInsertBlocked()) {
                InsertBefore(menu, kIdViewHelp, {kIdViewInsertText, "&Insert Text...", false, 0, 0, {}});
                // Kept in page units because the text is placed after the menu has closed, when
                // the pointer may be elsewhere.
                m_ptContext = p;
            }
        } else if (GraphPrefs().cursorLock) {
            InsertBefore(menu, kIdViewHelp,
                         {kIdViewExitCursorLock, "&Exit Cursor Lock (Graph Options)", false, 0, 0, {}});
        }
        if (doc.m_nDisplayMode == 1) {
            InsertBefore(menu, kIdViewHelp, {33117, "&Manage Data Series...", false, 0, 0, {}});
            InsertBefore(menu, kIdViewHelp, {32807, "&Exit Overlay Mode", false, 0, 0, {}});
            SetItemBitmap(menu, 32807);
        }
        // Zoom is tested first, so with both modes set only its exit item appears.
        if (doc.m_bZoomMode) {
            InsertBefore(menu, kIdViewHelp, {32813, "&Exit Zoom Mode", false, 0, 0, {}});
            SetItemCheckBitmap(menu, 32813);
            m_nMenuHelpId = 32813;
        } else if (doc.m_nManualResultsMode) {
            InsertBefore(menu, kIdViewHelp, {32814, "&Exit Manual Results Mode", false, 0, 0, {}});
            SetItemCheckBitmap(menu, 32814);
            m_nMenuHelpId = 32814;
            InsertBefore(menu, kIdViewHelp, {32815, "&Peak Definition...", false, 0, 0, {}});
            SetItemBitmap(menu, 32815);
        }
        InsertBefore(menu, kIdViewHelp, {0, "", true, 0, 0, {}});
    }
    // The chosen command goes through the main window's routing, as from the menu bar.
    g_pContextMenuView = this;
    const int chosen = CurrentUi().TrackPopupMenu(menu, screen.x, screen.y);
    // Zero means the menu was dismissed. The view pointer stays set, so the view commands still
    // act on this view afterwards.
    if (chosen == 0) return;
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->SendCommand(chosen);
}

// Uses the flags left by the last HitTestAxes call; with neither set, nothing opens.
void CEcView::OnAxisOptions() {
    if (m_bXAxisHot) OpenAxisOptions(1);
    else if (m_bYAxisHot) OpenAxisOptions(2);
}

// Rescales nothing itself: the message tells the user to drag the axis.
void CEcView::OnRescaleAxis() { AfxMessageBox(kRescaleHint, MB_OK); }

void CEcView::OnInsertText() { OpenInsertText(m_ptContext.x, m_ptContext.y); }

void CEcView::OnExitCursorLock() {
    // Cleared before the configuration is written, so the saved state is the unlocked one.
    GraphPrefs().cursorLock = 0;
    m_pDoc->WriteConfigFile(0);  // the setting persists
    // A waiting measurement takes the mouse again: its own hint replaces the lock's.
    if (m_pDoc->m_nManualResultsMode) ShowModeHint(PlotStateOf(*m_pDoc), ManualResultsHint(m_pDoc->m_data));
}

// The topic is offset into the help command range: 32807 + 0x10000 gives 98343. Without an
// application object the path is empty.
void CEcView::OnHelp() {
    const CEcApp* app = AfxGetApp();
    CurrentUi().ShowHelp(app ? app->GetHelpFilePath() : std::string(),
                         m_nMenuHelpId + kHelpCommandBase);
}
