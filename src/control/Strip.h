/*
 * Holds the stripping settings that the dialog's controls edit.
 */
#pragma once
#include "platform/Dialog.h"

// "Stripping Control".
class CStrip : public Dialog {
public:
    CStrip();

    int m_purgeDuringDeposition = 0, m_stirDuringDeposition = 0, m_strippingMode = 0;
    float m_depositionE = 0, m_depositionTime = 0;
    // -1 is the position of neither button.
    int m_depositionPotentialChoice = -1, m_quietPotentialChoice = -1;
    float m_quietE = 0;
};
