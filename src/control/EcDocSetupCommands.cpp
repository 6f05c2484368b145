// The Setup menu: technique, parameters, system settings and the hardware test.
#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/ActivityFlags.h"
#include "app/DocHost.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "control/ControlCommands.h"
#include "control/System2.h"
#include "control/Test23F.h"
#include "link/EcDocLink.h"
#include "platform/Ui.h"
#include "run/DocRunTexts.h"
#include "run/RunCommands.h"
#include "techniques/M2360.h"
#include "techniques/Param23F.h"
#include "techniques/TechniqueName.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

// Carries out the setup commands, each behind its own RuleLetsAct check. Choosing a technique
// leads on to the parameter dialog, and accepted parameters can lead on to a run, so one command
// may end with an experiment started. The technique, parameter and system commands work on copies
// held by a dialog or record and write them back only when it is accepted. The document's setup
// and the global settings are the state they share, so values needed for a comparison are read
// before they are overwritten.
void OnSetupTechnique(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_SETUP_TECHNIQUE)) return;
    if (g_bOverrideWarning && !doc.m_bDataSaved) {
        MessageBeep(MB_OK);
        if (ShowMessage(DocRunText::kTechniqueOverride, DocRunText::kCaptionWarning,
                        MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
            return;
    }
    CM2360 dlg;
    dlg.m_nTechnique = doc.m_setup.TechniqueId;
    dlg.m_bPolarographic = doc.m_setup.Polarographic;
    dlg.m_bStripping = doc.m_setup.StrippingMode;
    if (dlg.DoModal() == IDCANCEL) return;
    // Kept before the new technique is stored; afterwards the old value could no longer be
    // compared with the dialog's.
    const int previous = doc.m_setup.TechniqueId;
    doc.NextRunParams(SetupWriter::SetupDialog).TechniqueId = dlg.m_nTechnique;
    g_nCurrentTechnique = doc.m_setup.TechniqueId;
    // This has to be worked out before Polarographic is written below, or a change of that flag
    // alone would go unnoticed and the defaults would not be loaded.
    const bool changed =
        dlg.m_nTechnique != previous || dlg.m_bPolarographic != doc.m_setup.Polarographic;
    // Confirming the same technique normally ends here; with the always-show option it goes on to
    // the parameter dialog, but keeps the present parameters because the defaults are loaded only
    // on a change.
    if (!changed && !CM2360::GetAlwaysShowParams()) return;
    doc.NextRunParams(SetupWriter::SetupDialog).Polarographic = dlg.m_bPolarographic;
    doc.NextRunParams(SetupWriter::SetupDialog).StrippingMode = 0;
    // The names are looked up from the setup as just written, so this must follow the assignments
    // above; the status pane and the title below come after it for the same reason.
    CTechniqueName names;
    names.m_nTechnique = doc.m_setup.TechniqueId;
    names.m_bPolarographic = doc.m_setup.Polarographic;
    names.m_bStripping = doc.m_setup.StrippingMode;
    names.LoadNames();
    doc.m_strTechShortName = names.m_strShortName;
    doc.m_strTechLongName = names.m_strLongName;
    if (changed) doc.SetDefaultParameters();
    if (FrameLink* frame = CurrentDocHost().Frame())
        frame->SetStatusPaneText(
            1, doc.m_strTechShortName + (g_bFourElectrodeMode ? DocRunText::kFourElectrode
                                                              : DocRunText::kThreeElectrode));
    if (doc.m_bTitlePending) {
        doc.SetTitle(doc.m_strDataName);
        doc.m_bTitlePending = 0;
    }
    doc.m_b3DPlot =
        doc.m_setup.TechniqueId == TechniqueId::Impedance && doc.m_nGraphWordB == ImpForm::Interactive3DPlot ? 1 : 0;
    OnSetupParameters(doc);
}

// Edits a copy of the parameters: the record is loaded from the document, edited, and stored back
// only when the editor returns 1. Also reached at the end of OnSetupTechnique, where the rule
// check is made again under this command's own id.
void OnSetupParameters(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_SETUP_PARAMETERS)) return;
    // Done before the record is loaded, so that the dialog starts from the clamped scan rate.
    doc.ClampScanRate();
    CParam23F rec;
    LoadParamRecord(doc, rec);
    const int result = rec.EditTechniqueParams();
    // A cancelled dialog changes nothing.
    if (result != 1) return;
    StoreParamRecord(rec, doc);
    // A run is offered only when none is going on, neither of the two modes is active and the
    // run-now option is set. The parameters are already stored by then, so leaving here loses
    // nothing.
    if (doc.m_bRunning || Modes().Is(Mode::CircuitEditor) || Modes().Is(Mode::Busy) || !CM2360::GetRunNow()) return;
    // The second button, No, is the default, so pressing Enter does not start an experiment; No
    // and Cancel both just return.
    if (AfxMessageBox(DocRunText::kRunNow, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) ==
        IDYES)
        OnControlRunexperiment(doc);
}

void OnSetupSystem(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_SETUP_SYSTEM)) return;
    CSystem2 dlg;
    // The list counts from 0 and the port number from 1: port 3 is index 2, and 1 is added again
    // on the way back.
    dlg.m_nPortIndex = g_nComPort - 1;
    dlg.m_iBaud = g_iBaud;
    dlg.m_nLineFreqIndex = g_nLineFrequency == 60 ? 0 : 1;
    dlg.m_nDataLength = g_nDataLengthSetting;
    dlg.m_nLanguage = g_nWindowsLanguage;
    // These three flags are inverted for the dialog, where index 0 means the flag is set; the code
    // after DoModal must invert them in the same way.
    dlg.m_nPolarity = g_bCathodicPositive ? 0 : 1;
    dlg.m_nPotAxis = g_bPotentialAxisLeft ? 0 : 1;
    dlg.m_nCurrAxis = g_bCurrentAxisUp ? 0 : 1;
    dlg.m_bOverrideWarning = g_bOverrideWarning;
    dlg.m_bAutoSave = g_bAutoSave;
    dlg.m_bSaveRetrieve = g_bSaveRetrieve;
    dlg.m_bSaveTextToo = g_bSaveTextToo;
    dlg.m_bCheckComIdle = g_bCheckComIdle;
    dlg.m_bAutoDetect = CurrentDocHost().IsAutoscanOnStartup();
    dlg.m_nModel = doc.m_setup.InstrumentModel;
    // The old values are kept because the globals are overwritten below, and the notices, the
    // reopening of the port and the redraw each depend on what really changed.
    const int port = g_nComPort, baud = g_iBaud, length = g_nDataLengthSetting;
    const int polarity = g_bCathodicPositive, potAxis = g_bPotentialAxisLeft,
              currAxis = g_bCurrentAxisUp;
    if (dlg.DoModal() == IDCANCEL) return;
    g_nComPort = dlg.m_nPortIndex + 1;
    g_iBaud = dlg.m_iBaud;
    g_nLineFrequency = dlg.m_nLineFreqIndex == 0 ? 60 : 50;
    g_nDataLengthSetting = dlg.m_nDataLength;
    g_nWindowsLanguage = dlg.m_nLanguage;
    g_bCathodicPositive = dlg.m_nPolarity == 0 ? 1 : 0;
    g_bPotentialAxisLeft = dlg.m_nPotAxis == 0 ? 1 : 0;
    g_bCurrentAxisUp = dlg.m_nCurrAxis == 0 ? 1 : 0;
    g_bOverrideWarning = dlg.m_bOverrideWarning;
    g_bAutoSave = dlg.m_bAutoSave;
    g_bSaveRetrieve = dlg.m_bSaveRetrieve;
    g_bSaveTextToo = dlg.m_bSaveTextToo;
    g_bCheckComIdle = dlg.m_bCheckComIdle;
    // The startup option is stored only if the host is a CEcApp; with another kind of host the
    // cast gives null and the choice is dropped.
    if (auto* app = dynamic_cast<CEcApp*>(&CurrentDocHost()))
        app->SetAutoscanOnStartup(dlg.m_bAutoDetect);
    DebugPrintf(DocRunText::kBaudDebug, g_iBaud);
    if (g_nDataLengthSetting != length)
        ShowMessage(DocRunText::kDataLengthChanged, DocRunText::kCaptionInform, MB_OK);
    // The line is opened again even with the same port and rate if the dialog set m_bSetComPort.
    // The link flag is cleared first, so the state of the old connection is not carried over to
    // the new one.
    if (g_nComPort != port || g_iBaud != baud || dlg.m_bSetComPort) {
        g_bLinkOK = 0;
        // The user chose this line now: a new window's deferred opening does not apply.
        g_bSkipNextPortOpen = 0;
        // With detection on and no instrument found no port was chosen: the line opened again
        // is the one there was, which is no change that succeeded (the dialog said why).
        const bool noneFound = dlg.m_bAutoDetect && !dlg.m_bDetected;
        if (OpenComPort(doc) && !noneFound)
            ShowMessage(DocRunText::kPortChanged, DocRunText::kCaptionInform, MB_OK);
    }
    // A new polarity or axis direction changes how existing data are drawn, so the views are
    // updated at once with automatic ranging on.
    if (g_bCathodicPositive != polarity || g_bPotentialAxisLeft != potAxis ||
        g_bCurrentAxisUp != currAxis) {
        doc.m_nMarkState1 = 0;
        doc.m_bAutoRange = 1;
        doc.UpdateAllViews();
    }
    doc.WriteConfigFile(0);
}

void OnSetupHardwaretest(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_SETUP_HARDWARETEST)) return;
    CTest23F test;
    test.m_iModel = doc.m_setup.InstrumentModel;
    test.m_iLineFreq = g_nLineFrequency;
    test.m_hArrow = CursorKind::Arrow;
    test.m_hWait = CursorKind::Wait;
    RedetectInstrument(doc, 1, 1);
    test.RunSelfTest();
}
