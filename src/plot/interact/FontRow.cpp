/*
 * Supplies the font row and colour handling that style dialogs share. AddFontRow binds a row's
 * controls to a FontRowData, FillFontRow turns its font and size into the displayed texts, and
 * ChangeFontRow runs the chooser and refills the row. The Add...At helpers create a control and
 * then set its group and grid cell.
 */
#include "plot/interact/FontRow.h"

#include <tuple>

#include "app/EcApp.h"
#include "platform/Ui.h"

void ShowDialogHelp(const Dialog& dialog) {
    // Without an application object there is no help path, and the call does nothing.
    if (CEcApp* app = AfxGetApp())
        CurrentUi().ShowHelp(app->GetHelpFilePath(), 0x20000 + dialog.ResourceId());
}

std::string FontStyleName(const LogFont& font) {
    // Weights below 500 have no base name, 500 to 699 give Demibold, and 700 upwards Bold; weight
    // 600 with italic gives "Demibold Italic".
    const char* base = font.weight < 500 ? nullptr : font.weight < 700 ? "Demibold" : "Bold";
    if (!base) return font.italic ? "Italic" : "Regular";
    return font.italic ? std::string(base) + " Italic" : std::string(base);
}

void StyleDialog::AddFontRow(const std::string& label, const Interact::FontRowIds& ids,
                             FontRowData& data, const std::string& group, int row) {
    AddStaticAt(label, group, row, 0);
    // The three boxes fill columns 1 to 3, between the label in 0 and the swatch in 4. They are
    // bound by pointer to the strings in data, which must therefore outlive the dialog's use of
    // them.
    for (auto [id, text, col] : {std::tuple{ids.name, &data.name, 1},
                                 std::tuple{ids.style, &data.style, 2},
                                 std::tuple{ids.size, &data.sizeText, 3}}) {
        ControlDef d;
        d.id = id;
        d.kind = ControlKind::EditText;
        d.sMember = text;
        d.readOnly = true;
        d.group = group;
        d.gridRow = row;
        d.gridCol = col;
        Add(std::move(d));
    }
    AddSwatchAt(ids.swatch, &data.color, group, row, 4);
    AddButtonAt(Interact::kChange, ids.change, group, row, 5);
}

void StyleDialog::FillFontRow(const Interact::FontRowIds& ids, FontRowData& data) {
    data.name = data.font.faceName;
    data.style = FontStyleName(data.font);
    data.sizeText = std::to_string(data.size);
    // The boxes are set as well as the bound strings, so both hold the same text.
    SetDlgItemText(ids.name, data.name);
    SetDlgItemText(ids.style, data.style);
    SetDlgItemText(ids.size, data.sizeText);
    PaintSwatch(ids.swatch);
}

void StyleDialog::ChangeFontRow(const Interact::FontRowIds& ids, FontRowData& data) {
    LogFont font = data.font;
    uint32_t color = data.color;
    // The chooser works in tenths of a point: size 10 goes in as 100, and a returned 105 is cut to
    // 10 by the integer division below.
    int tenths = data.size * 10;
    // The chooser gets local copies, so a cancelled choice leaves the row's data untouched.
    if (CurrentUi().ChooseFont(font, color, tenths)) {
        data.font = font;
        data.color = color;
        data.size = tenths / 10;
    }
    FillFontRow(ids, data);
}

void StyleDialog::PickColor(uint32_t& color) {
    uint32_t work = color;
    // Works on a copy, so color changes only when the picker reports success.
    if (CurrentUi().ChooseColor(work, m_crCustom)) color = work;
}

ControlDef& StyleDialog::AddSwatchAt(int id, uint32_t* color, const std::string& group, int row,
                                     int col) {
    ControlDef& d = AddSwatch(id, color);
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
    return d;
}

ControlDef& StyleDialog::AddButtonAt(const std::string& label, int id, const std::string& group,
                                     int row, int col) {
    ControlDef& d = AddButton(label, id);
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
    return d;
}

ControlDef& StyleDialog::AddStaticAt(const std::string& label, const std::string& group, int row,
                                     int col) {
    ControlDef& d = AddStatic(label);
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
    return d;
}

ControlDef& StyleDialog::AddListAt(int id, const std::string& group, int row, int col) {
    ControlDef& d = AddControl("", id, ControlKind::DropList);
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
    return d;
}
