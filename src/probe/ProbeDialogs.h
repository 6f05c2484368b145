#pragma once
#include <span>

#include "techniques/ParamDialog.h"

// The probe techniques' parameter dialogs. The nine classes share one set of members and
// differ by their control tables; RegisterProbeDialogs() enters each class name into the
// parameter dispatch with its record bindings.
class CProbeDialog : public CParamDialog {
public:
    struct Table;
    explicit CProbeDialog(const Table& table);
    const char* ClassName() const { return m_class; }

    // Edits (floats).
    float m_fIncrDist = 0, m_fIncrTime = 0, m_fProbeE = 0, m_fSubstrateE = 0;
    float m_fXDistance = 0, m_fYDistance = 0, m_fQuietTime = 0;
    float m_fAmplitude = 0, m_fFrequency = 0;
    float m_fPulseE = 0, m_fPulseTime = 0, m_fPulse2E = 0, m_fPulse2Time = 0, m_fDelay = 0;
    float m_fTolerance = 0, m_fMaxZIncr = 0, m_fConstCurrent = 0, m_fTiltX = 0, m_fTiltY = 0;
    float m_fRatio = 0, m_fWithdraw = 0, m_fStopLevel = 0, m_fStopAbove = 0;
    float m_fImpedance = 0, m_fProbeE2 = 0, m_fSubstrateE2 = 0, m_fHold1 = 0, m_fHold2 = 0;
    float m_fSampleInterval = 0, m_fRunTime = 0;
    // Surface interrogation: substrate (first) and probe (second) sweeps and steps.
    float m_fSubInitE = 0, m_fSubFinalE = 0, m_fSubRate = 0, m_fSubInterval = 0;
    float m_fProbeInitE = 0, m_fProbeFinalE = 0, m_fProbeRate = 0, m_fProbeInterval = 0;
    float m_fSubQuiet = 0, m_fProbeQuiet = 0, m_fSubWidth = 0, m_fProbeWidth = 0;
    float m_fSubStepInterval = 0, m_fProbeStepInterval = 0, m_fOcpLevel = 0;
    int m_iSubSegments = 0, m_iProbeSegments = 0;
    // Checks.
    int m_bE2On = 0, m_bI2On = 0, m_bPulseOn = 0, m_bAutoSens = 0, m_bBiasDc = 0, m_bReturn = 0;
    // Combo and radio indexes (-1: none).
    int m_iSensitivity = -1, m_iSensitivity2 = -1, m_iRevScanSpeed = -1;
    int m_iLongDirection = -1, m_iMode = -1, m_iMotor = -1, m_iStopMode = -1, m_iSpeed = -1;
    int m_iScanDirection = -1, m_iSubstrate = -1;
    int m_iSubKind = -1, m_iProbeKind = -1, m_iBetween = -1;
    // "Create New Pattern" ended the dialog.
    int m_bCreatePattern = 0;

    void OnCommand(int id) override;

private:
    const char* m_class;
};

// The probe dialog classes by name, as the dispatch knows them.
void RegisterProbeDialogs();
// The class names, in the order they are registered.
std::span<const char* const> ProbeDialogClasses();
