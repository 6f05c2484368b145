#pragma once
#include "platform/Dialog.h"

// "Preconditioning before Run": three potential steps before the run.
class CPreCond : public Dialog {
public:
    CPreCond();
    bool OnInitDialog() override;

    int m_precondEnabled = 0;
    float m_precondE[3] = {};
    float m_precondTime[3] = {};
    int m_precondElectrode2 = 0, m_precondStir = 0, m_precondPurge = 0;
    int m_electrode2Available = 0;
};
