#pragma once
#include <cstdint>

#include "plot/interact/FontRow.h"

// "Color Selection": colour, legend symbol, size and interval of the ten curve slots, the grid
// colour and style, background, axis colour and thickness, and the colour bar.
class CColor : public StyleDialog {
public:
    CColor();
    int m_nGridStyle = 0;
    int m_nLegend[10] = {};
    int m_nSize[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int m_nInterval[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int m_nAxisThickness = 0;
    int m_nColorBar = 0;
    uint32_t m_crCurve[10] = {};
    uint32_t m_crBackground = 0, m_crGrid = 0, m_crAxis = 0;

    bool OnInitDialog() override;
    void OnSelChange(int id) override;
    void OnCommand(int id) override;

private:
    void ShowSelections();
    void PaintSwatches();
};
