#pragma once
#include <string>

#include "plot/interact/FontRow.h"

// "Insert Text": an annotation's text, position (data units), rotation, the switch that
// shows all annotations, and the inserted-text style on the font row.
class CInstext : public StyleDialog {
public:
    CInstext();
    std::string m_strText;
    float m_fY = 0, m_fX = 0;
    int m_nRotation = 0;
    int m_bDisplayEnabled = 0;
    FontRowData m_style;  // font, colour and point size of the inserted texts

    bool OnInitDialog() override;
    void OnCommand(int id) override;
};
