#pragma once
#include "platform/Dialog.h"

// "Cell Control": the cell settings of the runs. The immediate Cell On, drop collection,
// Purge and Stir actions belong to the service dialogs.
class CCell : public Dialog {
public:
    CCell();

    int m_purgeBetweenRuns = 0, m_capacitorAuto = 0, m_stirBetweenRuns = 0, m_cellOnTime = 0,
        m_dropCount = 0, m_dropsBeforeRun = 0, m_purgeTime = 0, m_stirTime = 0;
    float m_dropInterval = 0, m_cellOnPotential = 0;
    int m_fourElectrodes = 0, m_cellOnBetweenRuns = 0, m_returnToInitE = 0,
        m_stirPurgeTogether = 0, m_internalDummyCell = 0, m_ampPowerReduction = 0;
    int m_stirActiveHigh = 0;  // radio index: 0 "Active &High", 1 "Active &Low"
    int m_capacitorOn = 0;     // radio index: 0 "O&n", 1 "O&ff"
    int m_model = 2360, m_technique = 0;
};
