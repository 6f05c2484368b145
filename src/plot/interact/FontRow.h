#pragma once
#include <cstdint>
#include <string>

#include "platform/Dialog.h"
#include "platform/DrawContext.h"
#include "plot/interact/InteractTable.h"

// "&Help" of these dialogs: the help topic of the dialog's template.
void ShowDialogHelp(const Dialog& dialog);

// One text style as a dialog edits it: font record, colour, point size and the three texts
// its row shows.
struct FontRowData {
    LogFont font;
    uint32_t color = 0;
    int size = 10;
    std::string name, style, sizeText;
};

// "Regular", "Italic", "Demibold", "Demibold Italic", "Bold" or "Bold Italic" by weight.
std::string FontStyleName(const LogFont& font);

// The base of the three dialogs that show text styles and colours: the font row (three
// display-only boxes, a swatch and "Change" opening the font chooser) and the colour picker
// with the dialog's custom colours.
class StyleDialog : public Dialog {
public:
    using Dialog::Dialog;
    uint32_t m_crCustom[16] = {};

protected:
    // Lays the row out in `group` at grid row `row`: label, name, style, size, swatch, Change.
    void AddFontRow(const std::string& label, const Interact::FontRowIds& ids, FontRowData& data,
                    const std::string& group, int row);
    // Puts the font name, style name and size text into the row's boxes.
    void FillFontRow(const Interact::FontRowIds& ids, FontRowData& data);
    // The font chooser on the row; OK stores the font, colour and whole points. The row is
    // filled and its swatch painted again either way.
    void ChangeFontRow(const Interact::FontRowIds& ids, FontRowData& data);
    // The colour picker preselected with `color`; OK replaces it, Cancel keeps it.
    void PickColor(uint32_t& color);
    ControlDef& AddSwatchAt(int id, uint32_t* color, const std::string& group, int row, int col);
    ControlDef& AddButtonAt(const std::string& label, int id, const std::string& group, int row,
                            int col);
    ControlDef& AddStaticAt(const std::string& label, const std::string& group, int row, int col);
    ControlDef& AddListAt(int id, const std::string& group, int row, int col);
};
