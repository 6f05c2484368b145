// Inserted texts: a double click (or the context menu's "&Insert Text...") on the plot edits
// the text near the point or adds one.
#include "app/DisplayFields.h"
#include "plot/interact/ViewAnnotations.h"

#include <cstring>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "plot/EcView.h"
#include "plot/interact/InsertTextDialog.h"
#include "plot/interact/InteractTable.h"
#include "platform/Ui.h"
#include "platform/ViewSurface.h"

int RunInsertTextDialog(InsertTextFields& f) {
    CInstext dlg;
    dlg.m_strText = f.text;
    dlg.m_fX = f.x, dlg.m_fY = f.y;
    dlg.m_nRotation = f.rotation;
    dlg.m_bDisplayEnabled = f.show;
    dlg.m_style.font = f.font, dlg.m_style.color = f.color, dlg.m_style.size = f.size;
    std::memcpy(dlg.m_crCustom, f.custom, sizeof f.custom);
    const int answer = dlg.DoModal();
    // Anything but OK returns before the fields are touched, so the caller's values survive a
    // cancel.
    if (answer != IDOK) return answer;
    f.text = dlg.m_strText;
    f.x = dlg.m_fX, f.y = dlg.m_fY;
    f.rotation = dlg.m_nRotation;
    f.show = dlg.m_bDisplayEnabled;
    f.font = dlg.m_style.font, f.color = dlg.m_style.color, f.size = dlg.m_style.size;
    std::memcpy(f.custom, dlg.m_crCustom, sizeof f.custom);
    return answer;
}

// OpenInsertText calls the dialog through this variable, so a replacement needs to fill the fields
// and return IDOK just as the real one does.
std::function<int(InsertTextFields&)> g_runInsertTextDialog = RunInsertTextDialog;

namespace {

constexpr int kMaxTexts = 50;

// An annotation keeps its position as float bits inside integer words. Copying the bytes preserves
// the value, where a numeric cast would turn 0.5 into 0.
float AsFloat(int32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

int32_t AsWord(float f) {
    int32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

}  // namespace

void CEcView::OpenInsertText(int x, int y) {
    CEcDoc& doc = *m_pDoc;
    const float x0 = LogicalToDataX(x), y0 = LogicalToDataY(y);
    if (IsTextInsertBlocked()) return;
    if (m_pSurface) {
        m_pSurface->ReleaseCapture();
        m_pSurface->SetCursor(ViewCursor::Shape(CursorKind::Arrow));
    }
    m_bCaptured = 0;
    const int form = Disp::DisplayForm(doc.m_setup);
    // The stored count is held within 0 to 50, because it bounds the loop and gives the index of a
    // new entry.
    const int count = std::clamp(doc.m_nAnnotationCount, 0, kMaxTexts);
    int found = -1;
    for (int i = 0; i < count; ++i) {
        const DocDataSet::Annotation& a = doc.m_annotations[i];
        const int lx = DataToLogicalX(AsFloat(a.words[2])), ly = DataToLogicalY(AsFloat(a.words[3]));
        // Only texts of the current display form can match. The box is half-open: a click at x =
        // 5000 finds texts from 4800 to 5199.
        if (a.words[0] == form && x - 200 <= lx && lx < x + 200 && y - 200 <= ly && ly < y + 200)
            found = i;  // the last one wins
    }
    InsertTextFields f;
    if (found >= 0) {
        const DocDataSet::Annotation& a = doc.m_annotations[found];
        f.x = AsFloat(a.words[2]), f.y = AsFloat(a.words[3]);
        f.text = a.text, f.rotation = a.words[1];
    } else {
        f.x = x0, f.y = y0;
    }
    // Font, colour, size and visibility are not part of an annotation; they are shared by the
    // inserted texts, so editing one text restyles the others too.
    f.font = g_lfInsertText, f.color = g_crInsertText, f.size = g_nInsertTextSize;
    f.show = doc.m_bShowInsertedTexts;
    std::memcpy(f.custom, g_crCustom, sizeof f.custom);
    if (g_runInsertTextDialog(f) != IDOK) return;
    bool changed = false;
    if (found >= 0) {
        DocDataSet::Annotation& a = doc.m_annotations[found];
        const DocDataSet::Annotation before = a;
        a.words[2] = AsWord(f.x), a.words[3] = AsWord(f.y), a.words[1] = f.rotation;
        a.text = f.text;
        changed = std::memcmp(before.words, a.words, sizeof a.words) != 0 || before.text != a.text;
    } else if (!f.text.empty()) {
        if (count >= kMaxTexts) {
            // The table is full: a 51st text would write past it.
            ShowMessage(Interact::kTooManyTexts, Interact::kCaptionError, MB_OK | MB_ICONWARNING);
        } else {
            DocDataSet::Annotation& a = doc.m_annotations[count];
            a.words[0] = form, a.words[1] = f.rotation;
            a.words[2] = AsWord(f.x), a.words[3] = AsWord(f.y);
            a.text = f.text;
            doc.m_nAnnotationCount = count + 1;
            changed = true;
        }
    }
    // The comparison has to come before the assignments that follow, which overwrite the old
    // values.
    changed = changed || f.color != g_crInsertText || f.size != g_nInsertTextSize ||
              f.show != doc.m_bShowInsertedTexts;
    g_lfInsertText = f.font, g_crInsertText = f.color, g_nInsertTextSize = f.size;
    doc.m_bShowInsertedTexts = f.show;
    doc.WriteConfigFile(0);
    // Emptying an existing text deletes it. With 4 texts and found = 1, entries 2 and 3 move down
    // to 1 and 2, slot 3 is cleared and the count becomes 3; the order of the rest is kept.
    if (f.text.empty() && found >= 0) {
        for (int i = found; i + 1 < count; ++i) doc.m_annotations[i] = doc.m_annotations[i + 1];
        doc.m_annotations[count - 1] = {};
        doc.m_nAnnotationCount = count - 1;
        changed = true;
    }
    if (changed) doc.UpdateAllViews();
}
