/*
 * Declares the values that the dialog edits; the zeros are only defaults, and the row table gives
 * some members another initial value.
 */
#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Chronoamperometry.
struct CCa23F : CParamDialog {
    CCa23F();

    float m_fInitE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    int m_iInitialStepPolarity = 0;
    int m_iNumberOfSteps = 0;
    float m_fPulseWidth = 0;
    float m_fSampleInterval = 0;
    float m_fQuietTime = 0;
    int m_iSensitivity = 0;
    int m_bAuxSignalRecording = 0;
    int m_iSensitivityList = 0;
};
