#pragma once
#include "platform/Dialog.h"

// "Open Circuit Potential Measurement": shows one measured potential.
class COpenCirE : public Dialog {
public:
    COpenCirE();
    bool OnInitDialog() override;

    float m_fPotential = 0.0f;
};
