// The Control-menu settings: open-circuit potential, iR compensation, filters, cell, step
// functions, preconditioning, rotating disk, other controls and stripping mode; and the
// registration of the Setup and Control commands this folder handles.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "control/Cell.h"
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

namespace {
bool Blocked(const CEcDoc& doc) {
    return doc.m_bRunning || InstrumentBusy() || g_bCircuitEditMode;
}
}  // namespace

void CEcDoc::AddControlCommands() {
    using namespace AppIds;
    auto on = [this](int id, auto handler) {
        if (CommandEntry* e = m_commands.Find(id)) e->handler = [this, handler] { (this->*handler)(); };
    };
    on(ID_SETUP_TECHNIQUE, &CEcDoc::OnSetupTechnique);
    on(ID_SETUP_PARAMETERS, &CEcDoc::OnSetupParameters);
    on(ID_SETUP_SYSTEM, &CEcDoc::OnSetupSystem);
    on(ID_SETUP_HARDWARETEST, &CEcDoc::OnSetupHardwaretest);
    on(ID_CONTROL_MULTIPLEXER, &CEcDoc::OnControlMultiplexer);
    on(ID_CONTROL_OPENCIRCUITPOTENTIAL, &CEcDoc::OnControlOpencircuitpotential);
    on(ID_CONTROL_IRCOMPENSATION, &CEcDoc::OnControlIrcompensation);
    on(ID_CONTROL_FILTERSETTING, &CEcDoc::OnControlFiltersetting);
    on(ID_CONTROL_CELL, &CEcDoc::OnControlCell);
    on(ID_CONTROL_STEPFUNCTIONS, &CEcDoc::OnControlStepfunctions);
    on(ID_CONTROL_PRECONDITIONING, &CEcDoc::OnControlPreconditioning);
    on(ID_CONTROL_ROTATINGDISKELECTRODE, &CEcDoc::OnControlRotatingdiskelectrode);
    on(ID_CONTROL_OTHER, &CEcDoc::OnControlOther);
    on(ID_CONTROL_STRIPPINGMODE, &CEcDoc::OnControlStrippingmode);
    on(ID_CONTROL_SECMPROBE, &CEcDoc::OnControlSecmprobe);
}

void CEcDoc::OnControlOpencircuitpotential() {
    if (Blocked(*this)) return;
    COpenCirE dlg;
    CurrentUi().SetCursor(CursorKind::Wait);
    int linked = 0;
    const float v = MeasureOpenCircuitPotential(m_setup.InstrumentModel, m_nCapacity, linked);
    CurrentUi().SetCursor(CursorKind::Arrow);
    if (linked) {
        dlg.m_fPotential = v;
        dlg.DoModal();
    } else {
        MessageBeep(MB_OK);
        ShowError(12);
    }
}

void CEcDoc::OnControlIrcompensation() {
    if (Blocked(*this)) return;
    CIRComp2 dlg;
    CInstCmd cmd;
    CAutoFilter filter;
    EcParamBlock& s = m_setup;
    ClampScanRate();
    cmd.m_nModel = s.InstrumentModel;
    m_nAccessoryCode = 0;
    if (!m_comPort) m_comPort = std::make_shared<CComPort>();
    m_comPort->m_nModel = s.InstrumentModel;
    m_bLinkStatus = m_comPort->Handshake();
    if (!m_bLinkStatus) {
        ShowMessage(DocRunText::kIrLinkFailed, DocRunText::kCaptionError, MB_OK);
        return;
    }
    const int r = cmd.QueryOptions();
    if (r >= 3 && r <= 5) m_nAccessoryCode = r - 2;
    filter.m_nAccessoryCode = m_nAccessoryCode;
    filter.m_nTechnique = s.TechniqueId;
    filter.m_nSensIndex = s.SensitivityIndex;
    filter.m_fScanRate = s.ScanRate;
    filter.m_fPulseWidth = s.PulseWidth;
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
    filter.Choose();
    const int n = filter.m_nRange;
    if (m_bIrCompAuto && m_nIrCompFilter != n) {
        m_bIrCompTestHeld = 0;
        m_bIrCompNextRun = 0;
    }
    m_nIrCompFilter = n;

    dlg.m_model = s.InstrumentModel;
    dlg.m_optionCode = m_nAccessoryCode;
    dlg.m_technique = s.TechniqueId;
    dlg.m_runGainIndex = m_nIrCompFilter;
    dlg.m_enableChoice = m_nIrCompMethod;
    if (s.SecondElectrodeOn || s.Electrode2Scan || s.Electrode2DiffScan ||
        Disp::AuxSignalRecording(s))
        dlg.m_ciAllowed = 0;
    dlg.m_cellRcIndex = m_nIrCompCellRc;
    dlg.m_scanRate = s.ScanRate;
    dlg.m_sampleInterval = s.SampleInterval2;
    dlg.m_compRangeX10 = m_nIrCompState;
    dlg.m_testDone = m_bIrCompTestHeld;
    dlg.m_nextRun = m_bIrCompNextRun;
    dlg.m_modeAlways = m_bIrCompAlways;
    dlg.m_autoComp = m_bIrCompAuto;
    dlg.m_testE = m_fIrCompTestE;
    dlg.m_stepAmplitude = m_fIrCompStepAmp;
    dlg.m_compLevel = m_fIrCompCompLevel;
    dlg.m_overshoot = m_fIrCompOvershoot;
    dlg.m_manualResistance = m_fIrCompManualR;
    dlg.m_resultRu = m_fIrCompTestR;
    dlg.m_resultRc = m_fIrCompTestRc;
    dlg.m_resultLevel = m_fIrCompTestLevel;
    dlg.m_resultCompR = s.RunValueSetup;
    dlg.m_resultUncompR = Disp::UncompensatedR(s);
    dlg.m_knockCount = m_nDropsBeforeRun;
    if (dlg.DoModal() == IDCANCEL) return;
    m_bIrCompTestHeld = dlg.m_testDone;
    m_bIrCompNextRun = dlg.m_nextRun;
    m_bIrCompAlways = dlg.m_modeAlways;
    m_bIrCompAuto = dlg.m_autoComp;
    m_fIrCompTestE = dlg.m_testE;
    m_nIrCompMethod = dlg.m_enableChoice;
    m_nIrCompCellRc = dlg.m_cellRcIndex;
    m_fIrCompStepAmp = dlg.m_stepAmplitude;
    m_fIrCompCompLevel = dlg.m_compLevel;
    m_fIrCompOvershoot = dlg.m_overshoot;
    m_fIrCompManualR = dlg.m_manualResistance;
    m_fIrCompTestR = dlg.m_resultRu;
    m_fIrCompTestRc = dlg.m_resultRc;
    m_fIrCompTestLevel = dlg.m_resultLevel;
    s.RunValueSetup = dlg.m_resultCompR;
    Disp::UncompensatedR(s) = dlg.m_resultUncompR;
    m_nIrCompState = dlg.m_compRangeX10;
    if (!m_bIrCompAuto) {
        const double rs = CIRComp2::SensitivityFromIndex(m_nIrCompFilter, m_nAccessoryCode);
        if (rs < 0) {
            m_nIrCompState = 0;
        } else {
            if (m_fIrCompManualR > rs) {
                ShowMessage(DocRunText::kManualRAdjusted, DocRunText::kCaptionWarningBang,
                            MB_OK);
                m_fIrCompManualR = float(rs);
            }
            m_nIrCompState = m_fIrCompManualR > rs / 10 ? 1 : 0;
        }
    }
}

void CEcDoc::OnControlFiltersetting() {
    if (Blocked(*this)) return;
    const EcParamBlock& s = m_setup;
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
    if (id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Ca ||
        id == TechniqueId::Cc || id == TechniqueId::MultiStep) {
        dlg.m_sampleInterval = s.SampleInterval2;
    } else if (id == TechniqueId::Dnpv) {
        dlg.m_pulseWidth = std::min(s.PulseWidth, s.PulseWidth2);
    } else if (id == TechniqueId::SweepStep) {
        // The last sweep rate, in table order, above the scan rate.
        const float rates[6] = {s.SweepRate1, s.SweepRate2, s.SweepRate3,
                                s.SweepRate4, s.SweepRate5, s.SweepRate6};
        float chosen = s.SweepRate1;
        for (float r : rates)
            if (r > s.ScanRate) chosen = r;
        dlg.m_scanRate = chosen;
        dlg.m_sampleInterval = s.SampleInterval2;
    } else if (id == TechniqueId::SpecialStep) {
        const float widths[3] = {s.StepTime2 - s.SweepRate2, s.StepTime4 - s.SweepRate4,
                                 s.StepTime6 - s.SweepRate6};
        float w = widths[0];
        for (float x : widths)
            if (x < w) w = x;
        dlg.m_pulseWidth = w;
    }
    if (dlg.DoModal() == IDCANCEL) return;
    m_setup.Filter1 = dlg.m_potentialFilter;
    m_setup.Filter2 = dlg.m_converterFilter;
    m_setup.Filter3 = dlg.m_signalFilter;
}

void CEcDoc::OnControlCell() {
    if (Blocked(*this)) return;
    CCell dlg;
    dlg.m_purgeBetweenRuns = g_bPurgeBetweenRuns;
    dlg.m_stirBetweenRuns = g_bStirBetweenRuns;
    dlg.m_stirPurgeTogether = g_bStirPurgeTogether;
    dlg.m_cellOnBetweenRuns = g_bCellOnBetweenRuns;
    dlg.m_returnToInitE = g_bReturnToInitE;
    dlg.m_fourElectrodes = g_bFourElectrodeMode;
    dlg.m_stirActiveHigh = g_nStirLineLevel ? 0 : 1;
    dlg.m_ampPowerReduction = g_bReduce2AAmplifierPower;
    dlg.m_capacitorAuto = m_bStabCapAuto;
    dlg.m_capacitorOn = m_bStabCapOn ? 0 : 1;
    dlg.m_dropsBeforeRun = m_nDropsBeforeRun;
    dlg.m_dropCount = m_nDropCount;
    dlg.m_dropInterval = m_fDropInterval;
    dlg.m_purgeTime = m_nPurgeTime;
    dlg.m_stirTime = m_nStirTime;
    dlg.m_cellOnPotential = m_fCellOnPotential;
    dlg.m_cellOnTime = m_nCellOnTime;
    dlg.m_internalDummyCell = m_bIntDummyCell;
    dlg.m_model = m_setup.InstrumentModel;
    dlg.m_technique = m_setup.TechniqueId;
    if (dlg.DoModal() == IDCANCEL) return;
    g_bPurgeBetweenRuns = dlg.m_purgeBetweenRuns;
    g_bStirBetweenRuns = dlg.m_stirBetweenRuns;
    g_bStirPurgeTogether = dlg.m_stirPurgeTogether;
    g_bCellOnBetweenRuns = dlg.m_cellOnBetweenRuns;
    g_bReturnToInitE = dlg.m_returnToInitE;
    g_bFourElectrodeMode = dlg.m_fourElectrodes;
    g_nStirLineLevel = dlg.m_stirActiveHigh == 0 ? 1 : 0;
    g_bReduce2AAmplifierPower = dlg.m_ampPowerReduction;
    m_bStabCapAuto = dlg.m_capacitorAuto;
    m_bStabCapOn = dlg.m_capacitorOn == 0 ? 1 : 0;
    m_nDropsBeforeRun = dlg.m_dropsBeforeRun;
    m_nDropCount = dlg.m_dropCount;
    m_fDropInterval = dlg.m_dropInterval;
    m_nPurgeTime = dlg.m_purgeTime;
    m_nStirTime = dlg.m_stirTime;
    m_fCellOnPotential = dlg.m_cellOnPotential;
    m_nCellOnTime = dlg.m_cellOnTime;
    m_bIntDummyCell = dlg.m_internalDummyCell;
    if (g_bStirPurgeTogether && (g_bStirBetweenRuns || g_bPurgeBetweenRuns))
        g_bStirBetweenRuns = g_bPurgeBetweenRuns = 1;
    CInstCmd cmd;
    cmd.m_nModel = m_setup.InstrumentModel;
    cmd.m_bStirLevel = g_nStirLineLevel;
    if (g_bStirBetweenRuns)
        cmd.StirOn();
    else
        cmd.StirOff();
    if (g_bPurgeBetweenRuns)
        cmd.PurgeOn();
    else
        cmd.PurgeOff();
    WriteConfigFile(0);
}

void CEcDoc::OnControlStepfunctions() {
    if (Blocked(*this)) return;
    CStep dlg;
    dlg.m_model = m_setup.InstrumentModel;
    dlg.m_startE = m_fStepFnStartE;
    dlg.m_duration = m_fStepFnDuration;
    dlg.m_stepE1 = m_fStepFnE1;
    dlg.m_stepTime1 = m_fStepFnTime1;
    dlg.m_stepE2 = m_fStepFnE2;
    dlg.m_stepTime2 = m_fStepFnTime2;
    // Whole segments only; a stored count beyond the int range is held at its end.
    const double seg = m_fStepFnSegments;
    dlg.m_segments =
        std::isfinite(seg) ? int(std::clamp(std::trunc(seg), -2147483648.0, 2147483647.0)) : 0;
    dlg.m_galvanostatAvailable = m_nStepFunction;
    dlg.m_galvanostatic = m_bStepFnGalvanostatic;
    dlg.m_windowLimit = 13.0f;
    if (dlg.DoModal() == IDCANCEL) return;
    m_fStepFnStartE = dlg.m_startE;
    m_fStepFnDuration = dlg.m_duration;
    m_fStepFnE1 = dlg.m_stepE1;
    m_fStepFnTime1 = dlg.m_stepTime1;
    m_fStepFnE2 = dlg.m_stepE2;
    m_fStepFnTime2 = dlg.m_stepTime2;
    m_fStepFnSegments = float(dlg.m_segments);
    m_bStepFnGalvanostatic = dlg.m_galvanostatic;
}

void CEcDoc::OnControlPreconditioning() {
    if (Blocked(*this)) return;
    EcParamBlock& s = m_setup;
    CPreCond dlg;
    dlg.m_precondEnabled = s.PrecondOn;
    dlg.m_precondE[0] = s.PrecondE1;
    dlg.m_precondE[1] = s.PrecondE2;
    dlg.m_precondE[2] = s.PrecondE3;
    dlg.m_precondTime[0] = s.PrecondT1;
    dlg.m_precondTime[1] = s.PrecondT2;
    dlg.m_precondTime[2] = s.PrecondT3;
    dlg.m_precondElectrode2 = s.Precond2On;
    dlg.m_precondStir = m_bPrecondStir;
    dlg.m_precondPurge = m_bPrecondPurge;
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
    m_bPrecondStir = dlg.m_precondStir;
    m_bPrecondPurge = dlg.m_precondPurge;
    if (!s.PrecondOn) s.Precond2On = 0;
}

void CEcDoc::OnControlRotatingdiskelectrode() {
    if (Blocked(*this)) return;
    CRde dlg;
    dlg.m_rotationSpeed = m_setup.RdeRate;
    dlg.m_rotateDuringDeposition = g_bRotateDeposition;
    dlg.m_rotateDuringQuiet = g_bRotateQuiet;
    dlg.m_rotateDuringRun = g_bRotateRun;
    dlg.m_rotateBetweenRuns = g_bRotateBetweenRuns;
    if (dlg.DoModal() == IDCANCEL) return;
    m_setup.RdeRate = dlg.m_rotationSpeed;
    g_bRotateDeposition = dlg.m_rotateDuringDeposition;
    g_bRotateQuiet = dlg.m_rotateDuringQuiet;
    g_bRotateRun = dlg.m_rotateDuringRun;
    g_bRotateBetweenRuns = dlg.m_rotateBetweenRuns;
    CInstCmd cmd;
    cmd.m_nModel = m_setup.InstrumentModel;
    cmd.m_fRotatorRpm = m_setup.RdeRate;
    if (g_bRotateBetweenRuns)
        cmd.RotatorOn();
    else
        cmd.RotatorOff();
}

void CEcDoc::OnControlOther() {
    if (Blocked(*this)) return;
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

void CEcDoc::OnControlStrippingmode() {
    if (Blocked(*this)) return;
    EcParamBlock& s = m_setup;
    const int before = s.StrippingMode;
    CStrip dlg;
    dlg.m_strippingMode = s.StrippingMode;
    dlg.m_depositionPotentialChoice = s.DepositionEOn;
    dlg.m_quietPotentialChoice = s.QuietEOn;
    dlg.m_purgeDuringDeposition = m_bPurgeDuringDeposition;
    dlg.m_stirDuringDeposition = m_bStirDuringDeposition;
    dlg.m_depositionE = s.DepositionE;
    dlg.m_quietE = s.QuietE;
    dlg.m_depositionTime = s.DepositionTime;
    if (dlg.DoModal() == IDCANCEL) return;
    s.StrippingMode = dlg.m_strippingMode;
    s.DepositionEOn = dlg.m_depositionPotentialChoice;
    s.QuietEOn = dlg.m_quietPotentialChoice;
    m_bPurgeDuringDeposition = dlg.m_purgeDuringDeposition;
    m_bStirDuringDeposition = dlg.m_stirDuringDeposition;
    s.DepositionE = dlg.m_depositionE;
    s.QuietE = dlg.m_quietE;
    s.DepositionTime = dlg.m_depositionTime;
    if (s.TechniqueId == TechniqueId::Psa) {
        s.StrippingMode = 1;
        s.DepositionEOn = 1;
    }
    if (s.StrippingMode != before) {
        s.PointCount = 0;
        m_strDataName = DocRunText::kEmpty;
    }
    CTechniqueName names;
    names.m_bPolarographic = s.Polarographic;
    names.m_bStripping = s.StrippingMode;
    names.m_nTechnique = s.TechniqueId;
    names.LoadNames();
    m_strTechLongName = names.m_strLongName;
    m_strTechShortName = names.m_strShortName;
}

void CEcDoc::OnControlSecmprobe() {}
