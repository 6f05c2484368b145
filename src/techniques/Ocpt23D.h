#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Open circuit potential - time.
struct COcpt23D : CParamDialog {
    COcpt23D();

    float m_fRunTime = 0;
    float m_fSampleInterval = 0;
    float m_fHighELimit = 0;
    float m_fLowELimit = 0;
};
