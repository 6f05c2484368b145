/*
 * Declares the members that the rows in Impt23C.cpp point to; renaming or retyping one needs its
 * row changed too.
 */
#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Impedance - time.
struct CImpt23C : CParamDialog {
    CImpt23C();

    float m_fInitE = 0;
    float m_fAmplitude = 0;
    float m_fFrequency = 0;
    float m_fSampleInterval = 0;
    float m_fRunTime = 0;
    int m_iCycles = 0;
    float m_fQuietTime = 0;
    int m_iBiasDcCurrent = 0;
    int m_iSensitivity = 0;
};
