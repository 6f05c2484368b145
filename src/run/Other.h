#pragma once
#include "platform/Dialog.h"

// "Other Controls": fan, working-electrode static discharge protection, spectrometer.
class COther : public Dialog {
public:
    COther();

    int m_bFanOnDuringRun = 0;
    int m_bFanOnBetweenRuns = 0;
    int m_nStaticDischarge = -1;
    int m_nSpectrometer = -1;
};
