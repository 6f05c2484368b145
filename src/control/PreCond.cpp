/*
 * Binds three potential and time pairs and the electrode, stir and purge switches to their
 * members.
 */
#include "control/PreCond.h"

CPreCond::CPreCond() : Dialog(224, "Preconditioning before Run") {
    AddCheck("&Enable Preconditioning", 450, &m_precondEnabled, 1);
    // Pair i takes positions 2 + 2i and 3 + 2i, so the three pairs fill 2 to 7, between the check
    // boxes.
    const int eIds[3] = {485, 486, 488}, tIds[3] = {487, 351, 352};
    for (int i = 0; i < 3; ++i) {
        AddFloat("Potential (V)", eIds[i], &m_precondE[i], 2 + 2 * i, -10, 10);
        AddFloat("Time (s)", tIds[i], &m_precondTime[i], 3 + 2 * i, 0, 6400);
    }
    AddCheck("Electrode 2", 452, &m_precondElectrode2, 8);
    AddCheck("Stir On", 453, &m_precondStir, 9);
    AddCheck("Purge On", 454, &m_precondPurge, 10);
}

bool CPreCond::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    // The caller must set m_electrode2Available before the dialog opens.
    EnableWindow(452, m_electrode2Available != 0);
    return ok;
}
