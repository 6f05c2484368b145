#pragma once
#include <string>

#include "platform/Dialog.h"
#include "run/AutoFilter.h"

// "Filter Selection": the three filter choices; for a list left at "Automatic" the dialog
// shows the cut-off the automatic chooser takes for the setup's technique and values.
class CFilter23 : public Dialog {
public:
    CFilter23();
    bool OnInitDialog() override;
    void OnSelChange(int id) override;

    // The cut-off texts of the three lists for the present choices.
    void UpdateEffectiveFilters();

    std::string m_potentialFilterText, m_converterFilterText, m_signalFilterText;
    CAutoFilter m_chooser;
    int m_technique = 0, m_sensitivityIndex = 0;
    int m_potentialFilter = 0, m_converterFilter = 0, m_signalFilter = 0;
    int m_converterIndex = 0;  // the i/E filter shown
    float m_scanRate = 0.1f, m_pulseWidth = 0.05f, m_sampleWidth = 0.0167f, m_period = 0.2f,
          m_frequency = 50, m_runTime = 400, m_sampleInterval2 = 0.001f,
          m_sampleInterval = 0.001f;
    float m_stepTime[6] = {0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f};
};
