#pragma once
#include "platform/Dialog.h"

// "Cell Control": the cell settings of the runs, and four immediate actions on the
// instrument, each under its timed prompt: cell on at a potential, drop collection, purge
// and stir. An action always switches off what it switched on.
class CCell : public Dialog {
public:
    CCell();
    void OnCommand(int id) override;

    void OnCellOn();
    void OnCollect();
    void OnPurge();
    void OnStir();
    void OnCapacitor(int radioIndex);
    void OnAutomaticStabCap();
    // The capacitor's automatic choice for a technique.
    static bool CapacitorOnFor(int technique);

    int m_purgeBetweenRuns = 0, m_capacitorAuto = 0, m_stirBetweenRuns = 0, m_cellOnTime = 0,
        m_dropCount = 0, m_dropsBeforeRun = 0, m_purgeTime = 0, m_stirTime = 0;
    float m_dropInterval = 0, m_cellOnPotential = 0;
    int m_fourElectrodes = 0, m_cellOnBetweenRuns = 0, m_returnToInitE = 0,
        m_stirPurgeTogether = 0, m_internalDummyCell = 0, m_ampPowerReduction = 0;
    int m_stirActiveHigh = 0;  // radio index: 0 "Active &High", 1 "Active &Low"
    int m_capacitorOn = 0;     // radio index: 0 "O&n", 1 "O&ff"
    int m_model = 2360, m_technique = 0;

private:
    void PurgeAndStir(bool purgeFirst, int seconds);
    void LinkFailed();
};
