#pragma once
#include "platform/Dialog.h"

// "Auto Scan?": set the model number or scan the ports. Nothing opens it.
class CAutoScan : public Dialog {
public:
    CAutoScan();
    int m_nModel = 2300;
};
