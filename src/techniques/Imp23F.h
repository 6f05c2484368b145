#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: A.C. impedance, with the per-band averaging and points-per-decade grid
// and the manual band sensitivities behind "Manual".
struct CImp23F : CParamDialog {
    CImp23F();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    // "Manual": edits the band sensitivities in the nested dialog.
    void OnManual();
    // "Automatic": only switches automatic on; leaving it goes through "Manual".
    void OnAutomatic();

    static constexpr int kIdAutomatic = 508;
    static constexpr int kIdManual = 507;
    static constexpr int kIdFirstMode = 201;

    float m_fInitE = 0;
    float m_fHighFrequency = 0;
    float m_fLowFrequency = 0;
    float m_fAmplitude = 0;
    float m_fQuietTime = 0;
    float m_fAvrgCycles1M = 0;
    float m_fAvrgCycles100K = 0;
    float m_fAvrgCycles10K = 0;
    float m_fAvrgCycles1K = 0;
    float m_fAvrgCycles100 = 0;
    float m_fAvrgCycles10 = 0;
    float m_fAvrgCycles1 = 0;
    int m_iCycles0_1 = 0;
    int m_iCycles0_01 = 0;
    int m_iCycles0_001 = 0;
    int m_iCycles0_0001 = 0;
    int m_iCycles0_00001 = 0;
    int m_iPointsPerDecade1M = 0;
    int m_iPointsPerDecade100K = 0;
    int m_iPointsPerDecade10K = 0;
    int m_iPointsPerDecade1K = 0;
    int m_iPointsPerDecade100 = 0;
    int m_iPointsPerDecade10 = 0;
    int m_iPointsPerDecade1 = 0;
    int m_iPointsPerDecade0_1 = 0;
    int m_iPointsPerDecade0_01 = 0;
    int m_iPointsPerDecade0_001 = 0;
    int m_iPointsPerDecade0_0001 = 0;
    int m_iPointsPerDecade0_00001 = 0;
    int m_iBiasDcCurrent = 0;
    int m_iMeasurementMode = 0;
    int m_bAutoSensitivity = 0;
    int m_iManualSens[12] = {};  // band order of the grid, 0 = automatic

private:
    void UpdateAutoFromBands();
};
