/*
 * Edits one annotation together with the style of the inserted texts. The constructor ties the
 * controls to the public fields, OnInitDialog shows those fields, and OnCommand serves the
 * buttons. The font row is filled separately from m_style, so a change of style has to be followed
 * by FillFontRow to become visible.
 */
#include "plot/interact/InsertTextDialog.h"

#include "plot/interact/GraphicsTexts.h"

using namespace Graphics;

namespace {
constexpr Interact::FontRowIds kRow{kIdFontName, kIdFontStyle, kIdFontSize, kIdFontSwatch,
                                    kIdFontChange};
}

CInstext::CInstext() : StyleDialog(kDlgInsertText, kCaptionInsertText, 260, 170) {
    // clang-format off
    AddText("&Text:", kIdText, &m_strText, 1).maxChars = 100;
    AddButton("&Erase", kIdErase);
    AddFloat("&Y:", kIdTextY, &m_fY, 2);
    AddFloat("&X:", kIdTextX, &m_fX, 3);
    AddInt("&Rotation:", kIdRotation, &m_nRotation, 4, 0, 360);
    AddCheck("Text Display Enabled", kIdTextEnabled, &m_bDisplayEnabled, 5);
    // clang-format on
    AddFontRow("", kRow, m_style, "Font", 0);
    AddButton("&Help", kIdHelp);
    AddButton("&Default", kIdDefault);
    AddButton("&Monochrome", kIdMonochrome);
}

bool CInstext::OnInitDialog() {
    UpdateData(false);
    FillFontRow(kRow, m_style);
    return true;
}

void CInstext::OnCommand(int id) {
    switch (id) {
    case kIdErase:
        // Everything back as the fields hold it: edits not yet confirmed are lost.
        m_strText.clear();
        UpdateData(false);
        FillFontRow(kRow, m_style);
        break;
    case kIdFontChange: ChangeFontRow(kRow, m_style); break;
    // Resets the style alone. UpdateData is not called here or for Monochrome, so text and
    // position typed but not yet confirmed stay in the controls.
    case kIdDefault: {
        LogFont f;
        f.faceName = "Arial Narrow";
        // A negative height asks for the character height, a positive one for the taller cell
        // height.
        f.height = -10;
        f.weight = 400;
        f.outPrecision = 3;
        f.clipPrecision = 2;
        f.quality = 1;
        f.pitchAndFamily = 0x22;
        m_style.font = f;
        m_style.size = 6;
        m_style.color = 0x00800080;  // (128, 0, 128)
        FillFontRow(kRow, m_style);
        break;
    }
    case kIdMonochrome:
        // Colour 0 is black; typeface and size are kept.
        m_style.color = 0;
        FillFontRow(kRow, m_style);
        break;
    case kIdHelp: ShowDialogHelp(*this); break;
    default: break;
    }
}
