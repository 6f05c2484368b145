#pragma once
#include "plot/interact/FontRow.h"

// "Font Selection": six of the eight text styles and the printer rotation of the Y axis title.
class CFontDlg : public StyleDialog {
public:
    CFontDlg();
    FontRowData m_rows[6];  // Axis Label, Axis Title, Header, Parameter, Results, Numerical
    int m_nRotation = 0;    // 0 " 90 degree", 1 "270 degree"

    bool OnInitDialog() override;
    void OnSelChange(int id) override;
    void OnCommand(int id) override;

private:
    void FillRows();
};
