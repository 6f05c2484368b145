/*
 * Builds and runs one graph options dialog that takes seven forms. The constructor lists the rows
 * of the chosen form, most of them tied to a field of the dialog. OnInitDialog then fills the
 * lists that depend on the technique and sets the radio buttons that have no field. OnOK reads the
 * tied rows back through UpdateData, while choices in untied lists and radio buttons are stored at
 * once by OnSelChange and OnCommand. The caller therefore fills the fields and m_inputs before the
 * dialog opens, and takes the fields back only after OK.
 */
#include "plot/interact/GraphOptionDialogs.h"

#include <cmath>

#include "platform/Ui.h"
#include "plot/interact/FontRow.h"
#include "plot/interact/InteractTable.h"
#include "catalogue/TechniqueId.h"

using namespace Interact;

namespace {

// Which members carry a row.
constexpr unsigned kCC = 1, kCV = 2, kCV2 = 4, kTafel = 8, kGE = 16, kAC = 32, kSECM = 64;
constexpr unsigned kAll = kCC | kCV | kCV2 | kTafel | kGE | kAC | kSECM;
// 127 without 64 leaves 63, the bits of the six other kinds.
constexpr unsigned kNotSecm = kAll & ~kSECM;

// Each string is both the title of a group box and the name by which rows join it, so a box and
// its rows must use the same constant.
constexpr const char* kPrinter = "Printer";
constexpr const char* kScreen = "Screen";
constexpr const char* kGridInv = "Grid and Inv";
constexpr const char* kXAxis = "X Axis";
constexpr const char* kYAxis = "Y Axis";
constexpr const char* kTexts = "Texts";
constexpr const char* kPlot = "Plot";
constexpr const char* k3D = "3D Options";
constexpr const char* kLock = "Cursor Lock to Data Points";
constexpr const char* kProbe = "Interactive 3D Options";

// Writes the group and grid cell into a row already added. Rows that pass no cell keep -1 for
// both, as those in Plot and Texts do.
ControlDef& Place(ControlDef& d, const char* group, int row = -1, int col = -1) {
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
    return d;
}

}  // namespace

GraphOptionDialog::GraphOptionDialog(GraphDialogKind kind, int templateId)
    : Dialog(templateId, kCaptionGraphOptions), m_kind(kind) {
    // Has reads m_kind, so the rows can be built only once the initializer list has set it. The
    // rows hold pointers to this object's own fields.
    BuildRows();
}

// Uses the kind's enum position as a bit number, so the masks above must follow the order of
// GraphDialogKind. For Tafel, position 3, the mask kTafel = 8 gives 8 >> 3 = 1, while kCV = 2
// gives 0.
bool GraphOptionDialog::Has(unsigned classes) const {
    return (classes >> unsigned(m_kind)) & 1u;
}

void GraphOptionDialog::BuildRows() {
    for (const char* g : {kPrinter, kScreen, kGridInv, kXAxis, kYAxis, kTexts, kPlot})
        AddControl(g, 0, ControlKind::GroupBox);
    // The three conditional boxes use the same masks as the rows placed in them further down;
    // change both together, or a box stays empty or rows name a box that was not added.
    if (Has(kCC)) AddControl(k3D, 0, ControlKind::GroupBox);
    if (Has(kNotSecm)) AddControl(kLock, 0, ControlKind::GroupBox);
    if (Has(kSECM)) AddControl(kProbe, 0, ControlKind::GroupBox);
    // Adds a text row and then sets its length limit, which AddText does not take as an argument.
    auto text = [this](const char* label, int id, std::string* m, int order, int maxChars) -> ControlDef& {
        ControlDef& d = AddText(label, id, m, order);
        d.maxChars = maxChars;
        return d;
    };

    // The rows every member has, in the exchange order of the richest one.
    // clang-format off
    Place(AddCheck("C&urrent Density",  530, &m_bCurrentDensity, 1), kPlot);
    Place(AddCheck("A&xis",             246, &g_bPrintAxis,      2), kPrinter, 0, 0);
    Place(AddCheck("&Baseline",         268, &g_bPrintBaseline,  3), kPrinter, 0, 1);
    Place(AddCheck("H&eader",           247, &g_bPrintHeader,    4), kPrinter, 0, 2);
    Place(AddCheck("Para&m",            248, &g_bPrintParams,    5), kPrinter, 0, 3);
    Place(AddCheck("&Result",           249, &g_bPrintResult,    6), kPrinter, 0, 4);
    if (Has(kNotSecm))
    Place(AddCheck("E &vs Reference Electrode", 483, &g_bEvsRef, 7), kPlot);
    // The Screen checks take the same columns as the Printer checks, so the same item stands in
    // the same place in both groups.
    Place(AddCheck("A&xis",             241, &g_bScreenAxis,     8), kScreen, 0, 0);
    Place(AddCheck("&Baseline",         267, &g_bScreenBaseline, 9), kScreen, 0, 1);
    Place(AddCheck("H&eader",           242, &g_bScreenHeader,  10), kScreen, 0, 2);
    Place(AddCheck("Para&m",            243, &g_bScreenParams,  11), kScreen, 0, 3);
    Place(AddCheck("&Result",           244, &g_bScreenResult,  12), kScreen, 0, 4);
    Place(AddCheck("X &Freeze:",        253, &m_bXFreeze,       13), kXAxis, 0, 0);
    Place(AddCheck("X &Grid",           245, &g_bXGrid,         14), kGridInv, 0, 0);
    Place(AddCheck("X &Invert",         251, &m_bXInvert,       15), kGridInv, 0, 1);
    Place(AddCheck("X &Title:",         259, &m_bXTitle,        16), kXAxis, 2, 0);
    Place(AddCheck("Y &Freeze:",        256, &m_bYFreeze,       17), kYAxis, 0, 0);
    Place(AddCheck("Y &Grid",           250, &g_bYGrid,         18), kGridInv, 1, 0);
    Place(AddCheck("Y &Invert",         252, &m_bYInvert,       19), kGridInv, 1, 1);
    Place(AddCheck("Y &Title:",         261, &m_bYTitle,        20), kYAxis, 2, 0);
    Place(AddFloat("Electr&ode Area:",  520, &m_fElectrodeArea, 21), kPlot);
    Place(text("Hea&der:",              269, &m_strHeader,      22, 120), kTexts);
    Place(text("&Note:",                281, &m_strNote,        23, 256), kTexts);
    if (Has(kNotSecm))
    Place(text("Ref. Ele&ctrode:",      484, &m_strRefElectrode, 24, 32), kTexts);
    // "To" comes before "From" in the exchange order, so the grid cells are what put From in
    // column 1 and To in column 2.
    Place(AddFloat("T&o:",              255, &m_fXFreezeTo,     25), kXAxis, 0, 2);
    Place(AddFloat("",                  254, &m_fXFreezeFrom,   26), kXAxis, 0, 1);
    Place(AddFloat("X &Scale:",         263, &g_fXScale,        27, 0.1, 1), kXAxis, 1, 0);
    Place(text("",                      260, &m_strXTitle,      28, 60), kXAxis, 2, 1);
    Place(text("Unit:",                 498, &m_strXUnit,       29, 10), kXAxis, 2, 2);
    Place(AddFloat("T&o:",              258, &m_fYFreezeTo,     30), kYAxis, 0, 2);
    Place(AddFloat("",                  257, &m_fYFreezeFrom,   31), kYAxis, 0, 1);
    Place(AddFloat("Y &Scale:",         264, &g_fYScale,        32, 0.1, 1), kYAxis, 1, 0);
    Place(text("",                      262, &m_strYTitle,      33, 60), kYAxis, 2, 1);
    Place(text("Unit:",                 499, &m_strYUnit,       34, 10), kYAxis, 2, 2);
    if (Has(kCC | kAC))
    Place(AddList("Data &2:",           kIdData2List, &m_iDataSelect2, 35), kPlot);
    if (Has(kCC))
    Place(AddRadio({"Nyquist", "Bode"}, {kIdNyquist, kIdBode}, &m_iZplotKind, 36), k3D);
    if (Has(kCC))
    Place(AddCheck("Projections Only", 1626, &m_bZplotProjections, 37), k3D);
    if (Has(kNotSecm))
    Place(AddCheck("Y Freeze during Run", 1678, &g_bYFreezeRun, 38), kPlot);
    // The null field and order 0 leave this pair out of the data exchange. OnInitDialog sets the
    // buttons from m_bCursorLock and OnCommand writes it back, with 1 for Lock although Lock is
    // the first button.
    if (Has(kNotSecm))
    Place(AddRadio({"Lock", "Free"},    {kIdLock, kIdFree}, nullptr, 0), kLock);
    // This list has no field of its own: OnInitDialog fills it and OnSelChange stores the choice
    // in m_iPlotKind. CV and GE go without it.
    if (Has(kCC | kCV2 | kTafel | kAC))
    Place(AddControl("D&ata:",          kIdDataList, ControlKind::DropList), kPlot);

    // The rows some members add.
    if (Has(kCV)) {
        // Ids 273 and 274 and the orders from 40 up recur in the blocks below. They do not clash,
        // because a dialog has one kind and so gets one of the blocks that reuse them.
        Place(AddInt("Segments:",       273, &m_iSegFrom,       40, 1, 1000000), kPlot);
        Place(AddInt("T&o:",            274, &m_iSegTo,         41, 1, 100000), kPlot);
    }
    // The limits here are fixed ones. The caller cuts both numbers to the segment count of the
    // data and swaps them if reversed, after OK.
    if (Has(kCV2)) {
        Place(AddInt("Segments:",       273, &m_iSegFrom,       40, 1, 9999), kPlot);
        Place(AddInt("T&o:",            274, &m_iSegTo,         41, 1, 9999), kPlot);
        Place(AddFloat("Intensity (Sun):", 1392, &m_fSunIntensity, 44, 0.1, 10), kPlot);
    }
    if (Has(kTafel)) {
        Place(AddInt("Segments:",       273, &m_iSegFrom,       40, 1, 999), kPlot);
        Place(AddInt("T&o:",            274, &m_iSegTo,         41, 1, 999), kPlot);
    }
    if (Has(kCV | kCV2)) {
        Place(AddCheck("Apply to Overlay", 450, &g_bApplyToOverlay, 42), kPlot);
        Place(AddCheck("CV Time Display", 1528, &g_bCvTimeDisplay, 43), kPlot);
    }
    if (Has(kAC))
        Place(AddFloat("&Phase:",       273, &m_fPhase,         40, -360, 360), kPlot);
    // The two lists change roles for SECM: kIdDataList, labelled Plot, offers the views, and
    // kIdData2List offers the data. Neither is tied to a field, nor is the Current and Distance
    // pair.
    if (Has(kSECM)) {
        Place(AddControl("&Plot:",      kIdDataList, ControlKind::DropList), kPlot);
        Place(AddControl("D&ata:",      kIdData2List, ControlKind::DropList), kPlot);
        ControlDef& z = AddRadio({"Current", "Distance"}, {201, 202}, nullptr, 0);
        z.group = kPlot;
        Place(AddCheck("Z &Freeze",     1050, &m_bZFreeze,      40), kPlot);
        Place(AddFloat("",              1051, &m_fZFreezeFrom,  41), kPlot);
        Place(AddFloat("To:",           1052, &m_fZFreezeTo,    42), kPlot);
        Place(AddCheck("Z &Invert",     1064, &m_bZInvert,      43), kGridInv, 2, 0);
        Place(AddFloat("Overlay Delay (ms):", 1261, &m_fOverlayDelay, 44, 0, 100000), kPlot);
        Place(AddCheck("Color",         1605, &m_bProbeColor,   45), kProbe, 0, 0);
        Place(AddCheck("Gridlines",     1606, &m_bProbeGrid,    46), kProbe, 0, 1);
        Place(AddCheck("Triangulate",   1608, &m_bProbeTriangulate, 47), kProbe, 0, 2);
        Place(AddCheck("Y Scale",       1607, &m_bProbeYScale,  48), kProbe, 1, 0);
        Place(AddCheck("Smoothing",     1609, &m_bProbeSmoothing, 49), kProbe, 1, 1);
        Place(AddCheck("3D Glasses",    1610, &m_bProbeGlasses, 50), kProbe, 1, 2);
        Place(AddFloat("Z Scale:",      1611, &m_fProbeZScale,  51, 0.25, 3), kProbe, 2, 0);
        Place(AddList("Axes:",          1612, &m_iProbeAxes,    52), kProbe, 2, 1);
    }
    // clang-format on
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton(kHelp, kIdHelp);
}

void GraphOptionDialog::OnOK() {
    // The area can be checked only after this call has moved the typed text into the field; if the
    // call fails, the dialog stays open.
    if (!UpdateData(true)) return;
    // An area of zero or less divides nothing: the value typed is refused, not replaced.
    if (!(m_fElectrodeArea > 0) || !std::isfinite(m_fElectrodeArea)) {
        ShowMessage(Interact::kAreaNotPositive, Interact::kCaptionGraphOptions,
                    MB_OK | MB_ICONWARNING);
        // 520 is the id of the Electrode Area row. The negated test above also catches NaN, for
        // which every comparison is false, and isfinite catches infinity.
        GotoDlgCtrl(520);
        return;
    }
    EndDialog(IDOK);
}

bool GraphOptionDialog::OnInitDialog() {
    const int technique = m_inputs.technique;
    // Must come before the lists are filled, since the selected rows are worked out from
    // m_iPlotKind.
    if (ResetsKindAboveTwo(m_inputs) && m_iPlotKind > 2) m_iPlotKind = 0;
    Dialog::OnInitDialog();
    auto fill = [this](int id, const std::vector<std::string>& rows, int kind) {
        ResetContent(id);
        for (const std::string& r : rows) AddString(id, r);
        // A stored kind without a row leaves the list unselected (and the kind unchanged).
        SetCurSel(id, kind >= 0 && kind < int(rows.size()) ? kind : -1);
    };
    switch (m_kind) {
    case GraphDialogKind::CC: {
        // Works on a copy, so that m_iPlotKind keeps the real kind if the user selects nothing.
        // Kind 10 gives 10 - 4 = row 6, and OnSelChange adds the 4 back.
        int shown = m_iPlotKind;
        // Kinds 10 and 11 of the chronopotentiometry lists sit in rows 6 and 7.
        if ((technique == TechniqueId::Cp || technique == TechniqueId::CpChargeDischarge) &&
            m_inputs.auxCurrent && shown > 4)
            shown -= 4;
        fill(kIdDataList, DataListRows(m_inputs), shown);
        fill(kIdData2List, Data2ListRows(m_inputs), m_iDataSelect2);
        break;
    }
    case GraphDialogKind::CV2:
    case GraphDialogKind::Tafel:
        fill(kIdDataList, DataListRows(m_inputs), m_iPlotKind);
        break;
    case GraphDialogKind::AC:
        fill(kIdDataList, DataListRows(m_inputs), m_iPlotKind);
        fill(kIdData2List, Data2ListRows(m_inputs), m_iDataSelect2);
        break;
    case GraphDialogKind::SECM:
        fill(kIdDataList, ProbeViewRows(), m_iPlotKind);
        fill(kIdData2List, DataListRows(m_inputs), m_iSecmData);
        // Zero checks 201, Current; any other value checks 202, Distance.
        CheckRadioButton(201, 202, 201 + (m_iSecmZData ? 1 : 0));
        break;
    case GraphDialogKind::CV:
    case GraphDialogKind::GE:
        break;
    }
    // SECM is left out because BuildRows gives it no Lock and Free buttons.
    if (m_kind != GraphDialogKind::SECM) CheckRadioButton(kIdLock, kIdFree, m_bCursorLock ? kIdLock : kIdFree);
    return true;
}

void GraphOptionDialog::OnSelChange(int id) {
    const int row = GetCurSel(id);
    // Without a selected row the stored choice stays as it was.
    if (row < 0) return;
    if (id == kIdDataList) {
        const int t = m_inputs.technique;
        m_iPlotKind = row;
        // Reverses the shift made in OnInitDialog: row 6 is stored as kind 10 and row 7 as kind
        // 11. The technique and channel conditions must match there and here.
        if (m_kind == GraphDialogKind::CC &&
            (t == TechniqueId::Cp || t == TechniqueId::CpChargeDischarge) && m_inputs.auxCurrent &&
            (row == 6 || row == 7))
            m_iPlotKind = row + 4;
    }
    // In CC and AC the second list is tied to m_iDataSelect2, so only SECM needs its choice stored
    // here.
    if (id == kIdData2List && m_kind == GraphDialogKind::SECM) m_iSecmData = row;
}

void GraphOptionDialog::OnCommand(int id) {
    if (m_kind == GraphDialogKind::SECM) {
        // The ids are consecutive, so 201 gives 0 and 202 gives 1, the values OnInitDialog reads.
        if (id == 201 || id == 202) m_iSecmZData = id - 201;
    } else if (id == kIdLock || id == kIdFree) {
        m_bCursorLock = id == kIdLock ? 1 : 0;
    }
    if (id == kIdHelp) ShowDialogHelp(*this);
}
