// The editor's paint: the page, then the pending mouse work, key and mode, then the status
// texts. A fit is armed by one paint and run by the next.
#include <cstring>

#include "app/AppIds.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace impsim;
using namespace editor;

// Keeps the window and the printing flag in members, because the overload below works from
// m_rcWindow alone.
int CImpCircuit::Draw(DrawContext& dc, const RECT& window, bool printing) {
    m_rcWindow = window;
    m_bPrinting = printing ? 1 : 0;
    return Draw(dc);
}

// Returns 0 only from the paint that arms a fit, which leaves before drawing; every other path
// returns 1.
int CImpCircuit::Draw(DrawContext& dc) {
    // A view without area has no page to map: nothing is drawn and nothing changes.
    if (m_rcWindow.right - m_rcWindow.left < 1 || m_rcWindow.bottom - m_rcWindow.top < 1) return 1;
    // The request stays pending here. The next paint finds the mode already entered, passes this
    // test and lets RunMode start the fit.
    if (m_nPendingMode == kModeFit && !Modes().Is(Mode::CircuitFit)) {
        Modes().Enter(Mode::CircuitFit);
        return 0;
    }
    // A repainted window starts from its white background, as the plot it replaces does.
    const RECT& r = m_rcWindow;
    // The rectangle starts at 0,0 with the window's width and height, not at its position. Paints
    // that arrive from inside a fit keep the background.
    if (!IsFitOnStack()) dc.FillRect(RECT{0, 0, r.right - r.left, r.bottom - r.top}, kWhite);
    BeginPage(dc);
    RunMode(dc);
    return 1;
}

namespace {
void RedrawPage(CImpCircuit& c, DrawContext& dc) {
    c.ErasePage(dc);
    c.DrawCircuit(dc);
    c.DrawWires(dc);
}
}  // namespace

// Serves at most one mouse, edit or delete request, then turns a cursor key into a move mode, then
// runs the pending mode and writes the status. Fit runs inside this call and can lead to a nested
// paint, which is why requests are cleared before long work.
void CImpCircuit::RunMode(DrawContext& dc) {
    // Elements 1 and 2 count as fixed from the start, so the total reaches m_nElementCount exactly
    // when nothing is free: with 5 elements, 2 + 3 = 5.
    int fixedCount = 2;
    for (int i = 3; i <= m_nElementCount; ++i)
        if (m_elements[i].freeCount <= 0 || m_shorted[i]) ++fixedCount;
    DrawCircuit(dc);
    DrawWires(dc);

    if (IsFitOnStack()) {
        // The fit walks these tables: only its stop is served, every other request dropped.
        m_bEditRequest = m_bButtonUp = m_bButtonDown = m_bMouseMoved = 0;
        if (m_nPendingKey == kKeyEsc) m_nPendingMode = kModeStop;
        m_nPendingKey = 0;
        // Only a stop goes on to the mode branches below, where it raises the stop flag for the
        // fit further up the stack.
        if (m_nPendingMode != kModeStop) return;
    } else if (m_bEditRequest) {
        EditElement(dc);
        m_bEditRequest = 0;
    } else if (m_nPendingMode == kModeCut || m_nPendingKey == kKeyDelete) {
        m_bShowFitStatus = 0;
        DeleteSelection();
        RedrawPage(*this, dc);
        // Both are cleared because either can have asked for the deletion; one left over would
        // delete again at the next paint.
        m_nPendingKey = m_nPendingMode = 0;
    } else if (m_bButtonUp) {
        m_bButtonUp = 0;
        // The last movement is applied before the release, so the drop uses the final position.
        OnMouseMove(dc);
        OnLButtonUp(dc);
        RedrawPage(*this, dc);
    } else if (m_bButtonDown) {
        m_bButtonDown = 0;
        if (m_nSelectedWire >= 1 && m_nSelectedWire <= m_nWireCount) {
            // The old line is erased before the wire is drawn thin; the segment from route point k
            // - 1 to k is then marked with the selection pen.
            dc.SelectPen(g_penCircuit[kEraserPen]);
            DrawWire(m_nSelectedWire, dc);
            dc.SelectPen(g_penCircuit[kThinPen]);
            DrawWire(m_nSelectedWire, dc);
            const int k = m_nSelectedRoutePoint;
            if (k >= 1 && k <= kMaxRoutePoint) {
                const ImpWire& w = m_wires[m_nSelectedWire];
                dc.SelectPen(g_penCircuit[kSelectionPen]);
                dc.MoveTo(w.pt[k - 1].x, w.pt[k - 1].y);
                dc.LineTo(w.pt[k].x, w.pt[k].y);
            }
        }
        DrawCircuit(dc);
        DrawWires(dc);
    } else if (m_bMouseMoved) {
        OnMouseMove(dc);
        m_bMouseMoved = 0;
    }

    static constexpr int kKeyMoves[][3] = {
        {kKeyRight, 1, kModeRight}, {kKeyLeft, 2, kModeLeft}, {kKeyUp, 3, kModeUp},
        {kKeyDown, 4, kModeDown}};
    for (const auto& move : kKeyMoves) {
        if (m_nPendingKey != move[0]) continue;
        // An incomplete circuit only beeps, and no move mode is set.
        if (!CircuitTest()) {
            Beep();
            break;
        }
        m_nMoveDirection = move[1];
        m_nPendingMode = move[2];
    }
    // Esc stops a fit; with none on the stack there is nothing to stop and no status to show
    // (the fit's own paint above turns it into the stop).

    const int mode = m_nPendingMode;
    if (mode == kModeUndo) {
        m_nPendingMode = 0;
        StepHistory(1);
        m_bShowFitStatus = 0;
        RedrawPage(*this, dc);
    } else if (mode == kModeRedo) {
        StepHistory(0);
        m_nPendingMode = 0;
        m_bShowFitStatus = 0;
        m_bLayoutSnapshot = 0;
        SnapshotLayout(0);
        RedrawPage(*this, dc);
    } else if (mode == kModeRearrange) {
        // A loaded model keeps its own layout: the request is dropped without a change.
        if (m_nModel == 0) {
            // The history is pushed before the change, so that undo can bring the old layout back.
            PushHistory();
            ReArrange();
            RedrawPage(*this, dc);
        }
        m_nPendingMode = 0;
    } else if (mode == kModeMove || (mode >= kModeRight && mode <= kModeDown)) {
        ShiftCircuit();
        m_nPendingMode = 0;
        RedrawPage(*this, dc);
    } else if (mode == kModeRead) {
        // Until a file is chosen the request stays pending and the page is merely redrawn.
        if (m_bFileChosen == 1) {
            m_bShowFitStatus = 0;
            m_nPendingMode = 0;
            if (ReadImpFile()) {
                m_bLayoutSnapshot = 0;
                SnapshotLayout(0);
                // A circuit from a file is not one of the numbered models, so it may be
                // rearranged.
                m_nModel = 0;
                PushHistory();
            }
        }
        RedrawPage(*this, dc);
    } else if (mode == kModeSave) {
        DrawCircuit(dc);
        DrawWires(dc);
        if (m_bFileChosen == 1) {
            WriteImpFile();
            m_nPendingMode = 0;
        }
    } else if (mode == kModeSimulate) {
        m_nPendingMode = 0;
        m_bShowFitStatus = 0;
        DrawCircuit(dc);
        DrawWires(dc);
        // On success the curve is stored before the editor is told to close, and the status texts
        // are skipped. A failed simulation goes on to them.
        if (Simulate(dc)) {
            StoreResultCurve(1);
            if (FrameLink* frame = CurrentDocHost().Frame())
                frame->SendCommand(AppIds::ID_CIRCUIT_EXIT);
            return;
        }
    } else if (mode == kModeFit) {
        // Cleared before Fit, because a stop request arriving during the fit uses the same slot.
        m_nPendingMode = 0;
        if (PrepareFitData()) {
            if (m_nLeftOut > 0)
                ShowMessage(Format(kPointsLeftOut, m_nLeftOut), kCaptionErrorBox,
                            MB_OK | MB_ICONINFORMATION);
            m_fError = 1e20f;
            Beep();
            // Lowered just before the fit, so that a stop left from earlier does not end it;
            // raised again once the fit is over.
            g_bImpFitStop = 0;
            m_bShowFitStatus = 1;
            Fit(dc);
            StoreResultCurve(2);
            m_bShowFitStatus = 1;
        } else {
            Beep();
            ShowMessage(kNoData, kCaptionErrorBox, MB_OK | MB_ICONWARNING);
        }
        for (int i = 3; i <= m_nElementCount; ++i) DrawElementLabel(dc, i);
        // Reached with or without usable data; otherwise FitBusy would go on refusing the editor's
        // commands.
        Modes().Leave(Mode::CircuitFit);
        g_bImpFitStop = 1;
    } else if (mode == kModeStop) {
        m_nPendingKey = 0;
        g_bImpFitStop = 1;
        Beep();
        m_nPendingMode = 0;
        m_bShowFitStatus = 1;
        for (int i = 3; i <= m_nElementCount; ++i) DrawElementLabel(dc, i);
    } else if (mode == kModeClear) {
        if (!IsFitOnStack()) {
            PushHistory();
            Reset();
            m_strFileName.clear();
            ErasePage(dc);
        }
        m_bShowFitStatus = 0;
        m_nPendingMode = 0;
    } else if (mode > kModeModel && mode <= kModeModel + 10) {
        m_nRearrangement = 0;
        // Pushed before and after loading, so the history holds both the replaced circuit and the
        // model as loaded.
        PushHistory();
        LoadModel(mode - kModeModel);
        PushHistory();
        m_strFileName.clear();
        m_bShowFitStatus = 0;
        m_nPendingMode = 0;
        RedrawPage(*this, dc);
    }
    // A key that no branch used is dropped here and does not act on a later paint.
    m_nPendingKey = 0;

    if (m_nRearrangement > 0) {
        dc.SetTextColor(kRed);
        dc.TextOut(500, 10000, Format(kRearrangement, m_nRearrangement));
    }
    if (m_bShowFitStatus == 1) {
        char text[70];
        std::strncpy(text, Format(kStatusError, double(m_fError)).c_str(), sizeof text - 1);
        // strncpy writes no terminator when the text fills the space, so the last byte is set by
        // hand before the text is edited in place.
        text[sizeof text - 1] = 0;
        CompactExponent(text);
        dc.SetTextColor(kRed);
        dc.TextOut(1000, 9500, text);
        dc.TextOut(3500, 9500, Format(kStatusTime, m_nElapsedMs / 1000.0));
        if (fixedCount >= m_nElementCount) {
            dc.SetTextColor(kWarnRed);
            dc.TextOut(3000, 9500, kAllFixed);
        }
        if (m_bPoorFit) {
            dc.SetTextColor(kRed);
            dc.TextOut(kErrorX, kPoorFitY, kPoorFit);
        }
        if (m_bUnsureFit) {
            dc.SetTextColor(kRed);
            dc.TextOut(kErrorX, kUnsureFitY, UnsureFitText());
        }
    }
    dc.SetTextColor(kBlue);
}
