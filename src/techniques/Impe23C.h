/*
 * Gives the table in Impe23C.cpp its value members, which start at zero before the constructor
 * calls Lay.
 */
#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Impedance - potential.
struct CImpe23C : CParamDialog {
    CImpe23C();

    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fIncrE = 0;
    float m_fAmplitude = 0;
    float m_fFrequency = 0;
    int m_iCycles = 0;
    float m_fQuietTime = 0;
    int m_iBiasDcCurrent = 0;
    int m_iSensitivity = 0;
};
