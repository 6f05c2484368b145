// The Control-menu settings: open-circuit potential, iR compensation, filters, cell, step
// functions, preconditioning, rotating disk, other controls and stripping mode; and the
// registration of the Setup and Control commands this folder handles.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/RuleTexts.h"
#include "app/AskRule.h"
#include "app/AppIds.h"
#include "app/CommandBinding.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "control/Cell.h"
#include "control/ControlCommands.h"
#include "control/Filter23.h"
#include "control/IrCompDialog.h"
#include "control/PreCond.h"
#include "control/Rde.h"
#include "control/Step.h"
#include "control/Strip.h"
#include "link/InstCmd.h"
#include "platform/Ui.h"
#include "run/AutoFilter.h"
#include "run/DocRunTexts.h"
#include "run/OpenCirE.h"
#include "run/Other.h"
#include "techniques/TechniqueName.h"
#include "catalogue/TechniqueId.h"
#include "app/WordFields.h"

// Ties each menu id to its handler in the document's own command table. The technique, parameters,
// system, hardware test and multiplexer handlers are defined elsewhere and only registered here.
void AddControlCommands(CEcDoc& doc) {
    using namespace AppIds;
    Bind(doc, ID_SETUP_TECHNIQUE, OnSetupTechnique);
    Bind(doc, ID_SETUP_PARAMETERS, OnSetupParameters);
    Bind(doc, ID_SETUP_SYSTEM, OnSetupSystem);
    Bind(doc, ID_SETUP_HARDWARETEST, OnSetupHardwaretest);
    Bind(doc, ID_CONTROL_MULTIPLEXER, OnControlMultiplexer);
    Bind(doc, ID_CONTROL_OPENCIRCUITPOTENTIAL, OnControlOpencircuitpotential);
    Bind(doc, ID_CONTROL_IRCOMPENSATION, OnControlIrcompensation);
    Bind(doc, ID_CONTROL_FILTERSETTING, OnControlFiltersetting);
    Bind(doc, ID_CONTROL_CELL, OnControlCell);
    Bind(doc, ID_CONTROL_STEPFUNCTIONS, OnControlStepfunctions);
    Bind(doc, ID_CONTROL_PRECONDITIONING, OnControlPreconditioning);
    Bind(doc, ID_CONTROL_ROTATINGDISKELECTRODE, OnControlRotatingdiskelectrode);
    Bind(doc, ID_CONTROL_OTHER, OnControlOther);
    Bind(doc, ID_CONTROL_STRIPPINGMODE, OnControlStrippingmode);
    // The scanning probe's panel is not part of this program: the item says so.
    if (CommandEntry* e = doc.Commands().Find(ID_CONTROL_SECMPROBE))
        e->update = [](CommandState& s) { s.Refuse(RuleTexts::kProbeNotConnected); };
}

// Measures first and opens the dialog only to show the result. As in the other handlers here,
// RuleLetsAct comes first, so a refused command neither touches the instrument nor opens a window.
void OnControlOpencircuitpotential(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_OPENCIRCUITPOTENTIAL)) return;
    COpenCirE dlg;
    CurrentUi().SetCursor(CursorKind::Wait);
    // Starts at 0 and is filled in by the measurement; the returned potential is used only if this
    // has become nonzero.
    int linked = 0;
    const float v =
        MeasureOpenCircuitPotential(doc.m_setup.InstrumentModel, doc.m_nCapacity, linked);
    // The cursor goes back before the outcome is examined, so both the result dialog and the error
    // appear with the normal arrow.
    CurrentUi().SetCursor(CursorKind::Arrow);
    if (linked) {
        dlg.m_fPotential = v;
        dlg.DoModal();
    } else {
        MessageBeep(MB_OK);
        doc.ShowError(12);
    }
}

// Runs in four steps: check the link, work out the filter range of the coming run, let the user
// edit a copy of the settings in the dialog, and store them on OK. The block s stays in use from
// the first step to the last, for reading the run's parameters and for writing the two resistances
// back.
void OnControlIrcompensation(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_IRCOMPENSATION)) return;
    CIRComp2 dlg;
    CInstCmd cmd;
    CAutoFilter filter;
    EcParamBlock& s = doc.NextRunParams(SetupWriter::SetupDialog);
    // The clamp has to come before the scan rate is copied into the filter choice and the dialog.
    doc.ClampScanRate();
    cmd.m_nModel = s.InstrumentModel;
    doc.m_nAccessoryCode = 0;
    // The port object is made on first use and then kept by the document for later commands.
    if (!doc.m_comPort) doc.m_comPort = std::make_shared<CComPort>();
    doc.m_comPort->m_nModel = s.InstrumentModel;
    doc.m_bLinkStatus = doc.m_comPort->Handshake();
    // Without a link the handler ends before the dialog opens, and the accessory code has already
    // been put back to 0.
    if (!doc.m_bLinkStatus) {
        ShowMessage(DocRunText::kIrLinkFailed, DocRunText::kCaptionError, MB_OK);
        return;
    }
    const int r = cmd.QueryOptions();
    // Replies 3, 4 and 5 become accessory codes 1, 2 and 3; any other reply leaves the 0 set
    // above.
    if (r >= 3 && r <= 5) doc.m_nAccessoryCode = r - 2;
    filter.m_nAccessoryCode = doc.m_nAccessoryCode;
    filter.m_nTechnique = s.TechniqueId;
    filter.m_nSensIndex = s.SensitivityIndex;
    filter.m_fScanRate = s.ScanRate;
    filter.m_fPulseWidth = s.PulseWidth;
    // This technique has two pulse widths, and the shorter one is passed to the filter choice:
    // 0.05 and 0.02 give 0.02.
    if (s.TechniqueId == TechniqueId::Dnpv)
        filter.m_fPulseWidth = std::min(s.PulseWidth, s.PulseWidth2);
    filter.m_fSampleWidth = s.SampleWidth;
    filter.m_fPeriod = s.Period;
    filter.m_fFrequency = s.Frequency;
    filter.m_fSampleInterval = s.SampleInterval;
    filter.m_fSampleInterval2 = s.SampleInterval2;
    filter.m_fRunTime = Disp::RunDuration(s);
    filter.m_fStepTime2 = s.StepTime2;
    filter.m_fStepTime3 = s.StepTime3;
    filter.m_fStepTime5 = s.StepTime5;
    filter.m_fStepTime6 = s.StepTime6;
    // Choose works from the fields filled in above, so a new input must be set before this call;
    // the range is read only after it.
    filter.Choose();
    const int n = filter.m_nRange;
    // In automatic mode a test result belongs to the range it was made for. If the stored range
    // was 3 and the new one is 4, the held test and its use in the next run are dropped. In manual
    // mode both flags stay.
    if (doc.m_bIrCompAuto && doc.m_nIrCompFilter != n) {
        doc.m_bIrCompTestHeld = 0;
        doc.m_bIrCompNextRun = 0;
    }
    // Stored after the comparison above, which needs the old value.
    doc.m_nIrCompFilter = n;

    dlg.m_model = s.InstrumentModel;
    dlg.m_optionCode = doc.m_nAccessoryCode;
    dlg.m_technique = s.TechniqueId;
    dlg.m_runGainIndex = doc.m_nIrCompFilter;
    dlg.m_enableChoice = doc.m_nIrCompMethod;
    // Second-electrode work or an auxiliary signal clears this flag; otherwise the dialog keeps
    // its own default.
    if (s.SecondElectrodeOn || s.Electrode2Scan || s.Electrode2DiffScan ||
        Disp::AuxSignalRecording(s))
        dlg.m_ciAllowed = 0;
    dlg.m_cellRcIndex = doc.m_nIrCompCellRc;
    dlg.m_scanRate = s.ScanRate;
    // The dialog gets the second sample interval here, although the filter choice above was given
    // both.
    dlg.m_sampleInterval = s.SampleInterval2;
    dlg.m_compRangeX10 = doc.m_nIrCompState;
    dlg.m_testDone = doc.m_bIrCompTestHeld;
    dlg.m_nextRun = doc.m_bIrCompNextRun;
    dlg.m_modeAlways = doc.m_bIrCompAlways;
    dlg.m_autoComp = doc.m_bIrCompAuto;
    dlg.m_testE = doc.m_fIrCompTestE;
    dlg.m_stepAmplitude = doc.m_fIrCompStepAmp;
    dlg.m_compLevel = doc.m_fIrCompCompLevel;
    dlg.m_overshoot = doc.m_fIrCompOvershoot;
    dlg.m_manualResistance = doc.m_fIrCompManualR;
    dlg.m_resultRu = doc.m_fIrCompTestR;
    dlg.m_resultRc = doc.m_fIrCompTestRc;
    dlg.m_resultLevel = doc.m_fIrCompTestLevel;
    dlg.m_resultCompR = s.RunValueSetup;
    dlg.m_resultUncompR = Disp::UncompensatedR(s);
    dlg.m_knockCount = doc.m_nDropsBeforeRun;
    // Cancel drops the dialog's values only. The accessory code, the link status, the filter range
    // and any test flags cleared above keep their new values.
    if (dlg.DoModal() == IDCANCEL) return;
    doc.m_bIrCompTestHeld = dlg.m_testDone;
    doc.m_bIrCompNextRun = dlg.m_nextRun;
    doc.m_bIrCompAlways = dlg.m_modeAlways;
    doc.m_bIrCompAuto = dlg.m_autoComp;
    doc.m_fIrCompTestE = dlg.m_testE;
    doc.m_nIrCompMethod = dlg.m_enableChoice;
    doc.m_nIrCompCellRc = dlg.m_cellRcIndex;
    doc.m_fIrCompStepAmp = dlg.m_stepAmplitude;
    doc.m_fIrCompCompLevel = dlg.m_compLevel;
    doc.m_fIrCompOvershoot = dlg.m_overshoot;
    doc.m_fIrCompManualR = dlg.m_manualResistance;
    doc.m_fIrCompTestR = dlg.m_resultRu;
    doc.m_fIrCompTestRc = dlg.m_resultRc;
    doc.m_fIrCompTestLevel = dlg.m_resultLevel;
    s.RunValueSetup = dlg.m_resultCompR;
    Disp::UncompensatedR(s) = dlg.m_resultUncompR;
    // This is the final state in automatic mode; in manual mode the block below works it out
    // afresh.
    doc.m_nIrCompState = dlg.m_compRangeX10;
    if (!doc.m_bIrCompAuto) {
        // The result serves as the largest manual resistance for the chosen range, whatever the
        // function's name suggests. A negative one means there is no usable limit, and the state
        // becomes 0.
        const double rs = CIRComp2::SensitivityFromIndex(doc.m_nIrCompFilter, doc.m_nAccessoryCode);
        if (rs < 0) {
            doc.m_nIrCompState = 0;
        } else {
            // The resistance is cut to the limit before the state is derived from it, and the user
            // is told. With a limit of 1000, an entry of 2500 becomes 1000.
            if (doc.m_fIrCompManualR > rs) {
                ShowMessage(DocRunText::kManualRAdjusted, DocRunText::kCaptionWarningBang,
                            MB_OK);
                doc.m_fIrCompManualR = float(rs);
            }
            // State 1 applies above a tenth of the limit. With a limit of 1000, 101 gives 1, while
            // exactly 100 gives 0.
            doc.m_nIrCompState = doc.m_fIrCompManualR > rs / 10 ? 1 : 0;
        }
    }
}

// Fills the dialog with the run's timing so that it can judge the filters, then stores only the
// three filter choices. The general values are copied first, and the technique branches below
// replace those that come from other fields.
void OnControlFiltersetting(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_FILTERSETTING)) return;
    const EcParamBlock& s = doc.m_setup;
    CFilter23 dlg;
    dlg.m_technique = s.TechniqueId;
    dlg.m_sensitivityIndex = s.SensitivityIndex;
    dlg.m_scanRate = s.ScanRate;
    dlg.m_pulseWidth = s.PulseWidth;
    dlg.m_sampleWidth = s.SampleWidth;
    dlg.m_period = s.Period;
    dlg.m_frequency = s.Frequency;
    dlg.m_sampleInterval = s.SampleInterval;
    dlg.m_sampleInterval2 = s.SampleInterval2;
    dlg.m_runTime = Disp::RunDuration(s);
    const float stepTime[6] = {s.StepTime1, s.StepTime2, s.StepTime3,
                               s.StepTime4, s.StepTime5, s.StepTime6};
    std::copy(std::begin(stepTime), std::end(stepTime), dlg.m_stepTime);
    dlg.m_potentialFilter = s.Filter1;
    dlg.m_converterFilter = s.Filter2;
    dlg.m_signalFilter = s.Filter3;
    const int id = s.TechniqueId;
    // For these techniques the interval is taken from SampleInterval2, replacing the value copied
    // above.
    if (id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Ca ||
        id == TechniqueId::Cc || id == TechniqueId::MultiStep) {
        dlg.m_sampleInterval = s.SampleInterval2;
    } else if (id == TechniqueId::Dnpv) {
        dlg.m_pulseWidth = std::min(s.PulseWidth, s.PulseWidth2);
    } else if (id == TechniqueId::SweepStep) {
        // The last sweep rate, in table order, above the scan rate.
        const float rates[6] = {s.SweepRate1, s.SweepRate2, s.SweepRate3,
                                s.SweepRate4, s.SweepRate5, s.SweepRate6};
        // The first rate is the fallback when none exceeds the scan rate. With a scan rate of 0.1
        // and rates 0.05, 0.2, 0.5, 0.3, 0, 0 the result is 0.3, the last one above it and not the
        // largest.
        float chosen = s.SweepRate1;
        for (float r : rates)
            if (r > s.ScanRate) chosen = r;
        dlg.m_scanRate = chosen;
        dlg.m_sampleInterval = s.SampleInterval2;
    } else if (id == TechniqueId::SpecialStep) {
        // Each width is a step time less the sweep-rate field of the same number, for 2, 4 and 6.
        // The smallest is used: 0.04, 0.02 and 0.03 give 0.02.
        const float widths[3] = {s.StepTime2 - s.SweepRate2, s.StepTime4 - s.SweepRate4,
                                 s.StepTime6 - s.SweepRate6};
        float w = widths[0];
        for (float x : widths)
            if (x < w) w = x;
        dlg.m_pulseWidth = w;
    }
    if (dlg.DoModal() == IDCANCEL) return;
    // The writable parameters are requested only after OK, so a cancelled dialog asks for no
    // change to the setup.
    EcParamBlock& setup = doc.NextRunParams(SetupWriter::SetupDialog);
    setup.Filter1 = dlg.m_potentialFilter;
    setup.Filter2 = dlg.m_converterFilter;
    setup.Filter3 = dlg.m_signalFilter;
}

// Gathers the cell settings from the globals and the document, and after OK stores them, sends the
// between-run stir and purge states to the instrument, and writes the configuration. A setting
// added to the dialog needs a line in both copy blocks.
void OnControlCell(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_CELL)) return;
    CCell dlg;
    dlg.m_purgeBetweenRuns = g_bPurgeBetweenRuns;
    dlg.m_stirBetweenRuns = g_bStirBetweenRuns;
    dlg.m_stirPurgeTogether = g_bStirPurgeTogether;
    dlg.m_cellOnBetweenRuns = g_bCellOnBetweenRuns;
    dlg.m_returnToInitE = g_bReturnToInitE;
    dlg.m_fourElectrodes = g_bFourElectrodeMode;
    // The dialog holds a radio index whose 0 means active high, so the stored level is turned
    // round here and back again after OK.
    dlg.m_stirActiveHigh = g_nStirLineLevel ? 0 : 1;
    dlg.m_ampPowerReduction = g_bReduce2AAmplifierPower;
    dlg.m_capacitorAuto = doc.m_bStabCapAuto;
    // Also turned round: the document stores 1 for on, while the dialog's first radio button,
    // index 0, is on.
    dlg.m_capacitorOn = doc.m_bStabCapOn ? 0 : 1;
    dlg.m_dropsBeforeRun = doc.m_nDropsBeforeRun;
    dlg.m_dropCount = doc.m_nDropCount;
    dlg.m_dropInterval = doc.m_fDropInterval;
    dlg.m_purgeTime = doc.m_nPurgeTime;
    dlg.m_stirTime = doc.m_nStirTime;
    dlg.m_cellOnPotential = doc.m_fCellOnPotential;
    dlg.m_cellOnTime = doc.m_nCellOnTime;
    dlg.m_internalDummyCell = doc.m_bIntDummyCell;
    // Model and technique are only passed in. The dialog's immediate actions use the model, and
    // its automatic capacitor choice uses the technique.
    dlg.m_model = doc.m_setup.InstrumentModel;
    dlg.m_technique = doc.m_setup.TechniqueId;
    if (dlg.DoModal() == IDCANCEL) return;
    g_bPurgeBetweenRuns = dlg.m_purgeBetweenRuns;
    g_bStirBetweenRuns = dlg.m_stirBetweenRuns;
    g_bStirPurgeTogether = dlg.m_stirPurgeTogether;
    g_bCellOnBetweenRuns = dlg.m_cellOnBetweenRuns;
    g_bReturnToInitE = dlg.m_returnToInitE;
    g_bFourElectrodeMode = dlg.m_fourElectrodes;
    g_nStirLineLevel = dlg.m_stirActiveHigh == 0 ? 1 : 0;
    g_bReduce2AAmplifierPower = dlg.m_ampPowerReduction;
    doc.m_bStabCapAuto = dlg.m_capacitorAuto;
    doc.m_bStabCapOn = dlg.m_capacitorOn == 0 ? 1 : 0;
    doc.m_nDropsBeforeRun = dlg.m_dropsBeforeRun;
    doc.m_nDropCount = dlg.m_dropCount;
    doc.m_fDropInterval = dlg.m_dropInterval;
    doc.m_nPurgeTime = dlg.m_purgeTime;
    doc.m_nStirTime = dlg.m_stirTime;
    doc.m_fCellOnPotential = dlg.m_cellOnPotential;
    doc.m_nCellOnTime = dlg.m_cellOnTime;
    doc.m_bIntDummyCell = dlg.m_internalDummyCell;
    // When the two go together, asking for one between runs turns on both: purge 1 and stir 0
    // become 1 and 1. This must come before the commands and the save below, which use the result.
    if (g_bStirPurgeTogether && (g_bStirBetweenRuns || g_bPurgeBetweenRuns))
        g_bStirBetweenRuns = g_bPurgeBetweenRuns = 1;
    CInstCmd cmd;
    cmd.m_nModel = doc.m_setup.InstrumentModel;
    // The level is set before either stir command so that on and off are sent with the polarity
    // just chosen.
    cmd.m_bStirLevel = g_nStirLineLevel;
    // Off is sent as well as on, so clearing a box also takes effect at once and doesn't wait for
    // a run.
    if (g_bStirBetweenRuns)
        cmd.StirOn();
    else
        cmd.StirOff();
    if (g_bPurgeBetweenRuns)
        cmd.PurgeOn();
    else
        cmd.PurgeOff();
    // Comes last so that the values it can draw on are the final ones, including the joined stir
    // and purge flags.
    doc.WriteConfigFile(0);
}

// Copies the step settings into the dialog and back after OK. The model, the galvanostat flag and
// the window limit go in only, and nothing is sent to the instrument here.
void OnControlStepfunctions(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_STEPFUNCTIONS)) return;
    CStep dlg;
    dlg.m_model = doc.m_setup.InstrumentModel;
    dlg.m_startE = doc.m_fStepFnStartE;
    dlg.m_duration = doc.m_fStepFnDuration;
    dlg.m_stepE1 = doc.m_fStepFnE1;
    dlg.m_stepTime1 = doc.m_fStepFnTime1;
    dlg.m_stepE2 = doc.m_fStepFnE2;
    dlg.m_stepTime2 = doc.m_fStepFnTime2;
    // Whole segments only; a stored count beyond the int range is held at its end.
    const double seg = doc.m_fStepFnSegments;
    // Infinity and NaN become 0, because clamp would let a NaN through. The range is limited
    // before the cast, since converting a double beyond the int range is undefined. So 3.9 gives 3
    // and 1e12 gives 2147483647.
    dlg.m_segments =
        std::isfinite(seg) ? int(std::clamp(std::trunc(seg), -2147483648.0, 2147483647.0)) : 0;
    dlg.m_galvanostatAvailable = doc.m_nStepFunction;
    dlg.m_galvanostatic = doc.m_bStepFnGalvanostatic;
    dlg.m_windowLimit = 13.0f;
    if (dlg.DoModal() == IDCANCEL) return;
    doc.m_fStepFnStartE = dlg.m_startE;
    doc.m_fStepFnDuration = dlg.m_duration;
    doc.m_fStepFnE1 = dlg.m_stepE1;
    doc.m_fStepFnTime1 = dlg.m_stepTime1;
    doc.m_fStepFnE2 = dlg.m_stepE2;
    doc.m_fStepFnTime2 = dlg.m_stepTime2;
    // Stored as a float, which holds whole numbers exactly up to 16777216; larger counts may be
    // rounded.
    doc.m_fStepFnSegments = float(dlg.m_segments);
    doc.m_bStepFnGalvanostatic = dlg.m_galvanostatic;
}

// Moves three potentials and three times between numbered fields and the dialog's arrays, where
// index 0 stands for field 1. The stir and purge choices live in the document and not in the
// parameter block.
void OnControlPreconditioning(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_PRECONDITIONING)) return;
    EcParamBlock& s = doc.NextRunParams(SetupWriter::SetupDialog);
    CPreCond dlg;
    dlg.m_precondEnabled = s.PrecondOn;
    dlg.m_precondE[0] = s.PrecondE1;
    dlg.m_precondE[1] = s.PrecondE2;
    dlg.m_precondE[2] = s.PrecondE3;
    dlg.m_precondTime[0] = s.PrecondT1;
    dlg.m_precondTime[1] = s.PrecondT2;
    dlg.m_precondTime[2] = s.PrecondT3;
    dlg.m_precondElectrode2 = s.Precond2On;
    dlg.m_precondStir = doc.m_bPrecondStir;
    dlg.m_precondPurge = doc.m_bPrecondPurge;
    // Passed as 0 whatever the model, so the dialog is told that the second electrode isn't
    // available here.
    dlg.m_electrode2Available = 0;
    if (dlg.DoModal() == IDCANCEL) return;
    s.PrecondOn = dlg.m_precondEnabled;
    s.PrecondE1 = dlg.m_precondE[0];
    s.PrecondE2 = dlg.m_precondE[1];
    s.PrecondE3 = dlg.m_precondE[2];
    s.PrecondT1 = dlg.m_precondTime[0];
    s.PrecondT2 = dlg.m_precondTime[1];
    s.PrecondT3 = dlg.m_precondTime[2];
    s.Precond2On = dlg.m_precondElectrode2;
    doc.m_bPrecondStir = dlg.m_precondStir;
    doc.m_bPrecondPurge = dlg.m_precondPurge;
    // Preconditioning of the second electrode can't stay on by itself: with the main switch off,
    // its flag is cleared after the copy.
    if (!s.PrecondOn) s.Precond2On = 0;
}

// The speed belongs to the run parameters, while the four choices of when to rotate are
// process-wide and so shared between documents. After OK the between-run choice is also sent to
// the instrument.
void OnControlRotatingdiskelectrode(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_ROTATINGDISKELECTRODE)) return;
    CRde dlg;
    dlg.m_rotationSpeed = doc.m_setup.RdeRate;
    dlg.m_rotateDuringDeposition = g_bRotateDeposition;
    dlg.m_rotateDuringQuiet = g_bRotateQuiet;
    dlg.m_rotateDuringRun = g_bRotateRun;
    dlg.m_rotateBetweenRuns = g_bRotateBetweenRuns;
    if (dlg.DoModal() == IDCANCEL) return;
    doc.NextRunParams(SetupWriter::SetupDialog).RdeRate = dlg.m_rotationSpeed;
    g_bRotateDeposition = dlg.m_rotateDuringDeposition;
    g_bRotateQuiet = dlg.m_rotateDuringQuiet;
    g_bRotateRun = dlg.m_rotateDuringRun;
    g_bRotateBetweenRuns = dlg.m_rotateBetweenRuns;
    CInstCmd cmd;
    cmd.m_nModel = doc.m_setup.InstrumentModel;
    // The speed must be in the command object before RotatorOn is called.
    cmd.m_fRotatorRpm = doc.m_setup.RdeRate;
    // A cleared box sends the off command, so closing the dialog with OK can also stop a rotation
    // in progress.
    if (g_bRotateBetweenRuns)
        cmd.RotatorOn();
    else
        cmd.RotatorOff();
}

// These four settings are process-wide. OK stores them without sending a command to the
// instrument, and Cancel leaves them as they were.
void OnControlOther(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_OTHER)) return;
    COther dlg;
    dlg.m_bFanOnDuringRun = g_bFanOnDuringRun;
    dlg.m_bFanOnBetweenRuns = g_bFanOnBetweenRuns;
    dlg.m_nStaticDischarge = g_nStaticDischargeMode;
    dlg.m_nSpectrometer = g_bSpectrometerOn;
    if (dlg.DoModal() == IDCANCEL) return;
    g_bFanOnDuringRun = dlg.m_bFanOnDuringRun;
    g_bFanOnBetweenRuns = dlg.m_bFanOnBetweenRuns;
    g_nStaticDischargeMode = dlg.m_nStaticDischarge;
    g_bSpectrometerOn = dlg.m_nSpectrometer;
}

// Edits the stripping settings, then brings the data and the technique's name into line with the
// new mode. The order matters: copy the dialog's values, apply the technique's own demands,
// compare with the old mode, and rebuild the names last.
void OnControlStrippingmode(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_STRIPPINGMODE)) return;
    EcParamBlock& s = doc.NextRunParams(SetupWriter::SetupDialog);
    // Taken before the dialog's values overwrite the mode, as the comparison further down needs
    // the old one.
    const int before = s.StrippingMode;
    CStrip dlg;
    dlg.m_strippingMode = s.StrippingMode;
    dlg.m_depositionPotentialChoice = s.DepositionEOn;
    dlg.m_quietPotentialChoice = s.QuietEOn;
    dlg.m_purgeDuringDeposition = doc.m_bPurgeDuringDeposition;
    dlg.m_stirDuringDeposition = doc.m_bStirDuringDeposition;
    dlg.m_depositionE = s.DepositionE;
    dlg.m_quietE = s.QuietE;
    dlg.m_depositionTime = s.DepositionTime;
    if (dlg.DoModal() == IDCANCEL) return;
    s.StrippingMode = dlg.m_strippingMode;
    s.DepositionEOn = dlg.m_depositionPotentialChoice;
    s.QuietEOn = dlg.m_quietPotentialChoice;
    doc.m_bPurgeDuringDeposition = dlg.m_purgeDuringDeposition;
    doc.m_bStirDuringDeposition = dlg.m_stirDuringDeposition;
    s.DepositionE = dlg.m_depositionE;
    s.QuietE = dlg.m_quietE;
    s.DepositionTime = dlg.m_depositionTime;
    // This technique requires stripping and a deposition potential, so both are switched on
    // whatever the dialog returned. Doing it before the comparison means that a mode that was 1,
    // and was cleared in the dialog, counts as unchanged and the data stay.
    if (s.TechniqueId == TechniqueId::Psa) {
        s.StrippingMode = 1;
        s.DepositionEOn = 1;
    }
    // A real change of mode sets the point count to 0 and clears the data name, so earlier points
    // aren't taken for a run in the new mode. Changing only a potential or a time keeps them.
    if (s.StrippingMode != before) {
        s.PointCount = 0;
        doc.m_strDataName = DocRunText::kEmpty;
    }
    // The names are looked up from the technique together with the polarographic and stripping
    // flags, so these three must be set before LoadNames. It runs even if the mode is unchanged.
    CTechniqueName names;
    names.m_bPolarographic = s.Polarographic;
    names.m_bStripping = s.StrippingMode;
    names.m_nTechnique = s.TechniqueId;
    names.LoadNames();
    doc.m_strTechLongName = names.m_strLongName;
    doc.m_strTechShortName = names.m_strShortName;
}


