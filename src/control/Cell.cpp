/*
 * Builds the cell settings dialog and carries out its four immediate actions on the instrument.
 * The constructor ties each control to a member, and OnCommand routes button and radio ids to the
 * handlers. An action first pulls the controls into the members with UpdateData, sends its command
 * through a CInstCmd of its own, and checks the link flag before it opens a modal prompt. Purge
 * and stir share PurgeAndStir, while cell on and drop collection have their own sequences.
 */
#include "control/Cell.h"

#include "control/ActionPrompts.h"
#include "control/ControlTexts.h"
#include "link/InstCmd.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

namespace {
constexpr int kIdCellOn = 352, kIdCollect = 337, kIdPurge = 325, kIdStir = 328, kIdAuto = 332;
}  // namespace

CCell::CCell() : Dialog(131, "Cell Control") {
    AddCheck("Purge Bet&ween Run", 322, &m_purgeBetweenRuns, 1);
    AddCheck("&Automatic Setting", kIdAuto, &m_capacitorAuto, 2).group = "Stabilizing Capacitor";
    AddCheck("Stir &Between Run", 329, &m_stirBetweenRuns, 3);
    // Each immediate action sits in the frame of its values.
    for (const char* frame : {"Immediate Cell On", "Drop Collection", "Purge", "Stir"})
        AddControl(frame, -1, ControlKind::GroupBox);
    AddInt("&Time (sec)", 351, &m_cellOnTime, 4, 0, 32767).group = "Immediate Cell On";
    AddInt("Number of D&rops", 335, &m_dropCount, 5, 1, 1000).group = "Drop Collection";
    AddInt("SMDE &Drops Before Run", 334, &m_dropsBeforeRun, 6, 0, 20);
    AddInt("Purge Ti&me (sec)", 324, &m_purgeTime, 7, 0, 32767).group = "Purge";
    AddInt("Stir T&ime (sec)", 327, &m_stirTime, 8, 0, 32767).group = "Stir";
    AddFloat("Time Inter&val (sec)", 278, &m_dropInterval, 9, 0.5, 10).group = "Drop Collection";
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
    AddButton("Cell &On", kIdCellOn).group = "Immediate Cell On";
    AddButton("&Collect", kIdCollect).group = "Drop Collection";
    AddButton("P&urge", kIdPurge).group = "Purge";
    AddButton("&Stir", kIdStir).group = "Stir";
}

void CCell::OnCommand(int id) {
    switch (id) {
    case kIdCellOn: OnCellOn(); break;
    case kIdCollect: OnCollect(); break;
    case kIdPurge: OnPurge(); break;
    case kIdStir: OnStir(); break;
    // The radio ids map to indexes from 0, so the first choice, 201, stores 0 for active high.
    case 201: m_stirActiveHigh = 0; break;
    case 202: m_stirActiveHigh = 1; break;
    case 203: OnCapacitor(0); break;
    case 204: OnCapacitor(1); break;
    case kIdAuto: OnAutomaticStabCap(); break;
    default: break;
    }
}

bool CCell::CapacitorOnFor(int technique) {
    switch (technique) {
    case TechniqueId::Be: case TechniqueId::Hmv: case TechniqueId::Cp: case TechniqueId::Psa:
    case TechniqueId::CpCurrentRamp: case TechniqueId::MultiCurrentStep: return true;
    default: return false;
    }
}

// Index 0 means on and 1 means off. Under the automatic setting the clicked choice is overruled by
// the technique, and CheckRadioButton then moves the mark back to the value in force.
void CCell::OnCapacitor(int radioIndex) {
    m_capacitorOn = radioIndex;
    if (m_capacitorAuto) m_capacitorOn = CapacitorOnFor(m_technique) ? 0 : 1;
    CheckRadioButton(203, 204, 203 + m_capacitorOn);
}

void CCell::OnAutomaticStabCap() {
    m_capacitorAuto = IsDlgButtonChecked(kIdAuto) ? 1 : 0;
    // Ticking the box applies the automatic choice at once; clearing it leaves the last choice
    // standing.
    if (m_capacitorAuto) OnCapacitor(m_capacitorOn);
}

void CCell::LinkFailed() {
    CurrentUi().MessageBeep(0);
    ShowMessage(ControlText::kLinkFailed, ControlText::kCaptionError, MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(kIdCellOn);
}

void CCell::OnCellOn() {
    // A rejected entry or a time of 0 ends here, before anything is sent to the instrument.
    if (!UpdateData(true) || m_cellOnTime == 0) return;
    CCleanPrm prompt;
    prompt.m_totalCount = prompt.m_remaining = m_cellOnTime;
    CInstCmd cmd;
    cmd.m_nModel = m_model;
    cmd.m_fCellOnE = m_cellOnPotential;
    cmd.CellOnAtPotential();
    if (!cmd.m_bLinkOK) {
        LinkFailed();
        return;
    }
    // The prompt's result is not looked at, so the cell goes off however the prompt was closed.
    prompt.DoModal();
    cmd.CellOffAndZero();
}

void CCell::OnCollect() {
    if (!UpdateData(true)) return;
    CInstCmd cmd;
    cmd.m_nModel = m_model;
    // The first drop falls here and also serves as the link check. With a count of 5 the prompt
    // starts at 4 remaining; with a count of 1 it isn't shown.
    cmd.Knock();
    if (!cmd.m_bLinkOK) {
        LinkFailed();
        return;
    }
    if (m_dropCount <= 1) return;
    CDropPrm prompt;
    prompt.m_model = m_model;
    prompt.m_totalCount = m_dropCount;
    prompt.m_remaining = m_dropCount - 1;
    prompt.m_interval = m_dropInterval;
    prompt.DoModal();
}

void CCell::OnPurge() {
    if (!UpdateData(true) || m_purgeTime == 0) return;
    PurgeAndStir(true, m_purgeTime);
}

void CCell::OnStir() {
    if (!UpdateData(true) || m_stirTime == 0) return;
    PurgeAndStir(false, m_stirTime);
}

// Purge (or stir), with the other one too when they go together, for the prompt's time.
void CCell::PurgeAndStir(bool purgeFirst, int seconds) {
    CInstCmd cmd;
    cmd.m_nModel = m_model;
    // The radio index and the line level run opposite ways: index 0, active high, gives level 1.
    // It has to be set before the first stir command.
    cmd.m_bStirLevel = m_stirActiveHigh == 0 ? 1 : 0;
    // The action asked for is always included, and the other one joins it only when they go
    // together.
    const bool purge = purgeFirst || m_stirPurgeTogether, stir = !purgeFirst || m_stirPurgeTogether;
    // One routine serves both directions, so whatever was turned on is turned off again, with the
    // requested action first each time.
    auto turn = [&](bool on) {
        if (purgeFirst) {
            if (purge) on ? cmd.PurgeOn() : cmd.PurgeOff();
            if (stir) on ? cmd.StirOn() : cmd.StirOff();
        } else {
            if (stir) on ? cmd.StirOn() : cmd.StirOff();
            if (purge) on ? cmd.PurgeOn() : cmd.PurgeOff();
        }
    };
    turn(true);
    if (!cmd.m_bLinkOK) {
        LinkFailed();
        return;
    }
    ShowPurgeOrStirPrompt(purgeFirst, seconds);
    turn(false);
}
