#pragma once
#include "platform/Dialog.h"

// "Open Circuit Potential Measurement": shows one measured potential.
class COpenCirE : public Dialog {
public:
    COpenCirE();
    bool OnInitDialog() override;

    float m_fPotential = 0.0f;
};

// One open-circuit measurement by a fresh engine of `capacity` points for the instrument
// model; `linked` is 0 when the instrument did not answer (the value is then 0).
float MeasureOpenCircuitPotential(int instrumentModel, int capacity, int& linked);
