/*
 * Lets the user set the conditions of the next runs and start one. The constructor ties most
 * controls to members, but the iR compensation and smoothing checks have none: OnInitDialog shows
 * their state and OnCommand stores each click. Both methods must test the same lock conditions.
 * The caller sets m_technique, m_autoComp and m_testDone before the dialog opens.
 */
#include "run/RunSta26C.h"

#include "catalogue/TechniqueId.h"

CRunSta26C::CRunSta26C() : Dialog(758, "Run Status") {
    AddCheck("Chec&k Connection Before Run", 506, &m_checkConnection, 1);
    AddCheck("Use Open Circuit E as Init E", 539, &m_useOcpAsInitE, 2);
    AddCheck("&Purge Between Runs", 322, &m_purgeBetweenRuns, 3);
    AddCheck("&Stir Between Runs", 329, &m_stirBetweenRuns, 4);
    AddInt("SMDE Drops Before Run", 334, &m_knockCount, 5, 0, 20);
    // The choices stand in the order of the cases in RunText::AbortText, from "Current Overflow"
    // as case 1 to "10s Change <" as case 5, so keep the two lists in step.
    AddRadio({"No", "Current Overflow", "Current (A) >", "Current (A) <", "Charge (C) >",
              "10s Change <"},
             {201, 202, 203, 204, 205, 206}, &m_abortMode, 6)
        .group = "Abort Experiment at Level";
    AddFloat("Current (A) >", 1060, &m_abortCurrentHigh, 7, 0, 10);
    AddFloat("Current (A) <", 1062, &m_abortCurrentLow, 8, 0, 10);
    AddFloat("Charge (C) >", 1061, &m_abortCharge, 9, 0, 100000);
    AddFloat("10s Change <", 1245, &m_abortChangeRate, 10, 0, 1);
    AddRadio({"No", "Current (A) >", "Current (A) <"}, {208, 209, 210}, &m_quietAbortMode, 11)
        .group = "Abort Quiet Time";
    AddFloat("Current (A)", 1179, &m_quietAbortCurrent, 12, 0, 0.25);
    AddCheck("External Trigger Run", 1204, &m_externalTrigger, 13);
    AddRadio({"Before", "After"}, {1109, 1110}, &m_triggerAfterQuiet, 14).group =
        "Trigger Before or After Quiet Time";
    AddRadio({"No", "Numerical", "Graphical"}, {211, 1198, 207}, &m_quietDisplay, 15).group =
        "Current Display during Quiet Time";
    AddRadio({"No", "Before Run", "After Quiet Time", "Manual (A):"}, {1215, 1106, 1107, 1108},
             &m_currentBiasMode, 16)
        .group = "Current Bias";
    AddFloat("Manual (A)", 1410, &m_biasCurrent, 17, -1, 1);
    AddCheck("E2 On", 521, &m_e2On, 18);
    AddFloat("E2 (V)", 522, &m_e2, 19, -10, 10);
    AddCheck("E2 Off During Quiet Time", 1214, &m_e2OffDuringQuiet, 20);
    // Three-state, because state 2 is what shows the choice as locked.
    AddControl("&iR Comp for Next Run", 372, ControlKind::Check3);
    AddControl("S&mooth After Run", 363, ControlKind::Check3);
    AddButton("&Run", 361);
}

bool CRunSta26C::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    // Clears the stored choice as well as locking the check, so a 1 left from another technique
    // does not survive.
    if (m_technique == TechniqueId::Be) m_smoothAfterRun = 0;
    CheckDlgButton(363, m_technique == TechniqueId::Be ? 2 : m_smoothAfterRun);
    // With m_autoComp 1 and m_testDone 0 the check is locked; either m_autoComp 0 or m_testDone 1
    // frees it to show m_nextRun.
    CheckDlgButton(372, (!m_autoComp || m_testDone) ? m_nextRun : 2);
    return ok;
}

void CRunSta26C::OnCommand(int id) {
    if (id == 361) {
        // Set before closing, since a plain OK leaves it unchanged and the caller tells the two
        // apart by it.
        m_runRequested = 1;
        OnOK();
    } else if (id == 372) {
        // Compensation for the next run needs a manual method or a held test.
        if (!m_autoComp || m_testDone) {
            m_nextRun = !m_nextRun;
            CheckDlgButton(372, m_nextRun);
        } else {
            CheckDlgButton(372, 2);  // locked: the click must not show a choice that is not stored
        }
    } else if (id == 363) {
        if (m_technique == TechniqueId::Be) {
            m_smoothAfterRun = 0;
            CheckDlgButton(363, 2);
        } else {
            m_smoothAfterRun = !m_smoothAfterRun;
            CheckDlgButton(363, m_smoothAfterRun);
        }
    }
}
