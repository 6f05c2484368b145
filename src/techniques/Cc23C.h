#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Chronocoulometry; its sensitivity list carries the four charge scales.
struct CCc23C : CParamDialog {
    CCc23C();

    float m_fInitE = 0;
    float m_fFinalE = 0;
    int m_iNumberOfSteps = 0;
    float m_fPulseWidth = 0;
    float m_fSampleInterval = 0;
    float m_fQuietTime = 0;
    int m_iSensitivity = 0;
    int m_iSensitivityList = 0;
};
