#include "control/Cell.h"

CCell::CCell() : Dialog(131, "Cell Control") {
    AddCheck("Purge Bet&ween Run", 322, &m_purgeBetweenRuns, 1);
    AddCheck("&Automatic Setting", 332, &m_capacitorAuto, 2).group = "Stabilizing Capacitor";
    AddCheck("Stir &Between Run", 329, &m_stirBetweenRuns, 3);
    AddInt("&Time (sec)", 351, &m_cellOnTime, 4, 0, 32767).group = "Immediate Cell On";
    AddInt("Number of D&rops", 335, &m_dropCount, 5, 1, 1000);
    AddInt("SMDE &Drops Before Run", 334, &m_dropsBeforeRun, 6, 0, 20);
    AddInt("Purge Ti&me (sec)", 324, &m_purgeTime, 7, 0, 32767);
    AddInt("Stir T&ime (sec)", 327, &m_stirTime, 8, 0, 32767);
    AddFloat("Time Inter&val (sec)", 278, &m_dropInterval, 9, 0.5, 10);
    AddFloat("&Potential (V)", 326, &m_cellOnPotential, 10, -10, 10).group = "Immediate Cell On";
    AddCheck("4 Electrodes", 1000, &m_fourElectrodes, 11);
    AddCheck("Cell On Between Runs", 333, &m_cellOnBetweenRuns, 12);
    AddCheck("Return to Init E after Run", 1178, &m_returnToInitE, 13);
    AddCheck("Stir and Purge Simultaneously", 1205, &m_stirPurgeTogether, 14);
    AddCheck("Test with Internal Dummy Cell", 1263, &m_internalDummyCell, 15);
    AddCheck("2A Amplifier Pwr Dissipation Reduction", 1796, &m_ampPowerReduction, 16);
    AddRadio({"Active &High", "Active &Low"}, {201, 202}, &m_stirActiveHigh, 17).group =
        "Control Level of Stir Line";
    AddRadio({"O&n", "O&ff"}, {203, 204}, &m_capacitorOn, 18).group = "Stabilizing Capacitor";
}
