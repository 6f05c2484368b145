#pragma once
#include "platform/Dialog.h"

// The peak definition a command hands to the Peak Definition dialogs, and back.
struct PeakDefinition {
    int g_bRepArea = 0, g_bRepPeakE = 0, g_bRepHalfE = 0, g_bRepPeakI = 0;
    int m_iTechnique = 0;
    int m_iPeakShape = 0, m_iPeakThresholdIndex = 0, m_iPeakPolarity = 0;
    float m_fPeakRange = 0, m_fPeakWidthMax = 0, m_fPeakThreshold = 0;
    float m_fIncrE = 0;

    // Runs the dialog the technique uses; 1 on OK (the record holds the new values), 0 on
    // Cancel (the record unchanged).
    int Edit();
};

// Threshold k of the list: {1, 5, 2}[k mod 3] x 10^-(3 + ceil(k / 3)), as a float.
float PeakThresholdValue(int index);
// Its text in the list, "1.e-003" to "1.e-012".
std::string PeakThresholdText(int index);

// The shape-based search: report options, search range and shape.
class CPeakGE : public Dialog {
public:
    CPeakGE();
    int m_bArea = 0, m_bPotential = 0, m_bHalfPotential = 0, m_bCurrent = 0;
    float m_fRange = 0;
    int m_iShape = 0;
    bool OnInitDialog() override;
    void OnCommand(int id) override;
};

// The width-based search: report options, half widths, threshold and polarity.
class CPeakIt : public Dialog {
public:
    CPeakIt();
    int m_bArea = 0, m_bRetention = 0, m_bCurrent = 0, m_bHalfWidth = 0;
    float m_fMinWidth = 0, m_fMaxWidth = 0;
    int m_iThreshold = 0, m_iPolarity = 0;
    bool OnInitDialog() override;
    void OnSelChange(int id) override;
    void OnCommand(int id) override;
};
