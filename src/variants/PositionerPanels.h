#pragma once
#include "platform/Dialog.h"
#include "platform/Ui.h"

// The probe positioner's panels as the hardware test opens them: built with the model and
// the two cursors, shown modally, nothing read back. Their controls come with the
// positioner itself.
class PositionerPanel : public Dialog {
public:
    PositionerPanel(int resourceId, const char* caption, int model, CursorKind arrow, CursorKind wait);
    int m_iModel;
    CursorKind m_hArrow, m_hWait;
};

class CStepper2 : public PositionerPanel {
public:
    CStepper2(int model, CursorKind arrow, CursorKind wait);
};

// Gives the hardware test this panel.
void RegisterPositionerPanels();
