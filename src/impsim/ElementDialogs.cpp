/*
 * Builds the parameter dialog of an element from a table with one row per kind, and applies its
 * result to the circuit. A row supplies captions, control ids, limits and parameter indexes, so
 * one dialog class serves the ten kinds. EditElement finds the double-clicked element, fills the
 * dialog from its record and, on OK, writes name, values and fixed flags back, then adds a history
 * entry and redraws. A cancelled dialog leaves the record as it was.
 */
#include "impsim/ElementDialogs.h"

#include <algorithm>
#include <cstring>

#include "app/EcApp.h"
#include "impsim/ImpCircuit.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {
constexpr int kHelpButton = 57670, kNameEdit = 349;

// param is the index in the element's parameter array and need not follow the order of the
// controls. lo and hi are the limits given to the input field.
struct ValueControl {
    int id;
    const char* caption;
    int param;
    double lo, hi;
};
struct FixBox {
    int id;
    int param;
};
}  // namespace

// values[j] and fixes[j] make one line of the dialog, so both lists need count entries in the same
// order. nameLength may be at most 11, because the record's name has 12 bytes with its terminator.
struct ElementDialogRow {
    int dialogId;
    const char* caption;
    const char* nameCaption;
    int nameLength;
    int count;  // parameters edited
    ValueControl values[3];
    FixBox fixes[3];
};

namespace {
constexpr const char* kY0 = "Y0(Siemens.sec^(1/2))";
constexpr const char* kDelta = "delta/sqrt(D) (sec^(1/2))";
constexpr const char* kNameShort = "&Name .................";
// clang-format off
const ElementDialogRow kRows[11] = {
    {0, "", "", 0, 0, {}, {}},
    {392, "Resistor", "&Name ...................", 9, 1, {{350, "&Value (ohm) .......", 0, -1e12, 1e12}}, {{1462, 0}}},
    {393, "Capacitor", kNameShort, 9, 1, {{350, "&Value (Farad) ...", 0, 1e-12, 1}}, {{1462, 0}}},
    {394, "Inductor", kNameShort, 9, 1, {{350, "&Value (Henry) ...", 0, 1e-12, 1}}, {{1462, 0}}},
    {395, "Warburg", "&Name ......................", 9, 1, {{350, kY0, 0, 1e-12, 1e12}}, {{1462, 0}}},
    {396, "Constant Phase Component", kNameShort, 9, 2, {{353, "&Yo (Siemens.sec^n) ........", 0, 1e-12, 1000}, {350, "n &Value ...............", 1, 0, 1}}, {{1462, 0}, {1463, 1}}},
    {766, "Cole-Cole", "&Name", 11, 3, {{350, "&R(ohm) ", 0, 0.001, 1e12}, {353, "&Alpha", 1, 0, 1}, {354, "&Tau", 2, 0.0001, 10}}, {{1462, 0}, {1551, 1}, {1463, 2}}},
    {767, "Cole-Davidson", "&Name", 11, 3, {{350, "&R(ohm) ", 0, 0.001, 1e12}, {353, "&Alpha", 1, 0, 1}, {354, "&Tau", 2, 0.0001, 10}}, {{1462, 0}, {1551, 1}, {1463, 2}}},
    {398, "Open Finite Length Diffusion", "&Name", 11, 2, {{350, kY0, 0, 1e-12, 1e12}, {353, kDelta, 1, 1e-6, 1000}}, {{1462, 0}, {1551, 1}}},
    {397, "Finite Length Diffusion", kNameShort, 11, 2, {{353, kY0, 0, 1e-12, 1e12}, {350, kDelta, 1, 1e-6, 1000}}, {{1462, 0}, {1463, 1}}},
    {792, "Gerischer Impedance", kNameShort, 11, 2, {{353, kY0, 0, 1e-12, 1e12}, {350, "k &Value ...............", 1, 1e-12, 1e12}}, {{1462, 0}, {1463, 1}}},
};
// clang-format on
}  // namespace

const ElementDialogRow* ElementDialogRowOf(int kind) {
    // The kind is the table index, so the order of the rows must follow the kind numbers.
    // Terminals (89 and 90) and empty records get null and thus no dialog.
    return kind >= 1 && kind <= 10 ? &kRows[kind] : nullptr;
}
int ElementDialogParamCount(const ElementDialogRow& row) { return row.count; }
int ElementDialogNameLength(const ElementDialogRow& row) { return row.nameLength; }

CElementDialog::CElementDialog(const ElementDialogRow& row)
    : Dialog(row.dialogId, row.caption, 180, 40 + 30 * row.count), m_row(row) {
    // Numbers the controls in sequence: the name is 1, the first value 2 and its Fix box 3, the
    // second value 4 and its box 5.
    int order = 1;
    AddText(row.nameCaption, kNameEdit, &m_strName, order++).maxChars = row.nameLength;
    for (int j = 0; j < row.count; ++j) {
        const ValueControl& v = row.values[j];
        // The field is bound to the dialog's own copy of the value, so the element does not change
        // while the dialog is open.
        AddFloat(v.caption, v.id, &m_value[v.param], order++, v.lo, v.hi);
        AddCheck("Fix", row.fixes[j].id, &m_fixed[row.fixes[j].param], order++);
    }
    AddButton("&Help", kHelpButton);
}

void CElementDialog::OnCommand(int id) {
    if (id == kHelpButton)
        if (CEcApp* app = AfxGetApp()) CurrentUi().ShowHelp(app->GetHelpFilePath(), 0);
}

// The named dialogs differ just in the row they pass; EditElement picks its row by kind and does
// not need them.
CSimR::CSimR() : CElementDialog(kRows[1]) {}
CSimC::CSimC() : CElementDialog(kRows[2]) {}
CSimL::CSimL() : CElementDialog(kRows[3]) {}
CSimW::CSimW() : CElementDialog(kRows[4]) {}
CSimQ::CSimQ() : CElementDialog(kRows[5]) {}
CSimCC::CSimCC() : CElementDialog(kRows[6]) {}
CSimCD::CSimCD() : CElementDialog(kRows[7]) {}
CSimO::CSimO() : CElementDialog(kRows[8]) {}
CSimT::CSimT() : CElementDialog(kRows[9]) {}
CSimG::CSimG() : CElementDialog(kRows[10]) {}

// Caption spelling mended: it first read "Impdedance".
CSIPar::CSIPar() : Dialog(411, "Impedance Simulation Param", 200, 90) {
    AddFloat("&High Freq (Hz) ........................", 349, &m_fHighFreq, 1, 1e-5, 1e8);
    AddFloat("&Low Freq (Hz) ..........................", 350, &m_fLowFreq, 2, 1e-5, 1e8);
    AddInt("&Point per Decade Freq ........", 353, &m_nPointsPerDecade, 3, 2, 200);
}

// ---- Editing one element --------------------------------------------------------------------

void CImpCircuit::EditElement(DrawContext& dc) {
    // The request and a drag in progress are dropped first, so neither is still pending while the
    // dialog runs.
    m_bEditRequest = 0;
    m_nGrabbed = 0;
    m_bDragging = 0;
    m_nSelectedElement = 0;
    POINT p;
    ViewToCircuit(p, m_ptDoubleClick.x, m_ptDoubleClick.y);
    const int e = HitTestElement(p.x, p.y);
    // Records 1 and 2 are the terminals, so editing starts at 3; a smaller result takes the same
    // way out as a kind without a row.
    const ElementDialogRow* row = e >= 3 ? ElementDialogRowOf(m_elements[e].kind) : nullptr;
    if (!row) {
        m_nSelectedWire = 0;
        return;
    }
    m_nSelectedElement = e;
    // Drawn before the dialog opens, so that the selected element shows behind it.
    DrawCircuit(dc);
    ImpElement& el = m_elements[e];
    CElementDialog dlg(*row);
    char name[12] = {};
    // Copying 11 bytes into a zeroed array of 12 ends the name even when the record's own last
    // byte is not zero.
    std::memcpy(name, el.name, 11);
    dlg.m_strName = DecodeWindows1252(name);
    for (int j = 0; j < row->count; ++j) {
        dlg.m_value[j] = el.param[j];
        dlg.m_fixed[j] = el.fixed[j] ? 1 : 0;
    }
    if (dlg.DoModal() == IDOK) {
        // Names are stored in the code page of the circuit files, cut so the terminator fits.
        const std::string bytes =
            EncodeWindows1252(dlg.m_strName).substr(0, size_t(row->nameLength));
        // Clearing the 12 bytes first removes the tail of a longer old name and leaves the
        // terminator in place.
        std::memset(el.name, 0, sizeof el.name);
        std::memcpy(el.name, bytes.data(), bytes.size());
        el.paramCount = row->count;
        // Starts from the number of edited parameters and loses one per Fix box: two parameters
        // with one of them fixed leave 1.
        el.freeCount = row->count;
        for (int j = 0; j < row->count; ++j) {
            el.param[j] = dlg.m_value[j];
            el.fixed[j] = dlg.m_fixed[j] ? 1 : 0;
            if (el.fixed[j]) --el.freeCount;
        }
        // The dialog edits one Warburg parameter, but the record has a second, held at 0.5. It is
        // set after the loop and enters neither paramCount nor freeCount.
        if (el.kind == impsim::kWarburg) {
            el.param[1] = 0.5f;
            el.fixed[1] = 1;
        }
        // The bound is 2 for a Warburg element, whose row counts 1, so that its held second
        // parameter is covered as well.
        for (int j = 0; j < std::max(row->count, el.kind == impsim::kWarburg ? 2 : 0); ++j) {
            if (!el.fixed[j]) continue;
            // A fixed parameter gets equal lower and upper limits, leaving it no range. Fixed at
            // 100, it has 100 in both limits and in m_fixedValues.
            m_fixedValues[e][j] = el.lower[j] = el.upper[j] = el.param[j];
        }
        // Comes after the last write to the record, so the history entry is made from the finished
        // edit.
        PushHistory();
        DrawCircuit(dc);
        m_bShowFitStatus = 0;
    }
    m_nSelectedWire = 0;
    m_bEditRequest = 0;
}
