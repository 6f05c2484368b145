#pragma once
#include <string>

#include "plot/interact/FontRow.h"

// "Axis Options": one axis's scale, title and grid options with the options both axes share
// (current density, reference electrode, grid and axis colours, grid style, thickness, the
// printer rotation of the Y title and the axis label and title text styles).
class COptionX : public StyleDialog {
public:
    COptionX();
    int m_bCurrentDensity = 0, m_bEvsRef = 0, m_bFreeze = 0, m_bGrid = 0, m_bInvert = 0,
        m_bTitle = 0;
    std::string m_strRefElectrode;
    float m_fFreezeTo = 0, m_fFreezeFrom = 0;
    std::string m_strTitle, m_strUnit;
    int m_iLabelExpression = -1;  // 0 Scientific, 1 Engineering
    int m_iLongDivisions = -1;    // 0 "Auto", n divisions
    int m_iShortTicks = -1;       // 0 "Auto", n ticks
    float m_fElectrodeArea = 0;
    int m_nGridStyle = 0;
    int m_nRotation = 0;
    int m_nAxisThickness = 0;
    FontRowData m_label, m_title;  // the axis label and axis title styles
    uint32_t m_crGrid = 0, m_crAxis = 0;

    bool OnInitDialog() override;
    void OnSelChange(int id) override;
    void OnCommand(int id) override;

private:
    void PaintSwatches();
};
