#pragma once
#include "platform/Dialog.h"

// "Step Functions": the step generator's values. The generator's Run belongs to the service
// dialogs.
class CStep : public Dialog {
public:
    CStep();
    bool OnInitDialog() override;

    float m_startE = 0, m_stepE1 = 0, m_stepE2 = 0, m_duration = 0, m_stepTime1 = 0,
          m_stepTime2 = 0;
    int m_galvanostatic = 0;
    int m_segments = 0;
    int m_galvanostatAvailable = 0, m_model = 0;
    float m_windowLimit = 6.552f;
};
