#pragma once
#include <string>

#include "platform/Dialog.h"
#include "run/AutoFilter.h"

// The filter settings of the other series: per stage "Automatic", "None" or a cut-off, with
// the entry each stage resolves to for the caller's run parameters shown beside it. One
// model, a row per series (stages with their list, automatic and adjusting routine, and
// the run parameters passed on).
struct FilterVariantRow;

class FilterVariantDialog : public Dialog {
public:
    explicit FilterVariantDialog(const FilterVariantRow& row);
    bool OnInitDialog() override;
    void OnSelChange(int id) override;
    const FilterVariantRow& Row() const { return m_row; }

    int m_iFilter[5] = {};  // per stage: 0 automatic, 1 none, 2.. the cut-offs
    std::string m_strFilter[5];
    int m_bNotchFilter = 0;
    // Run parameters.
    int m_iTechnique = 0, m_iSensitivity = 0, m_iSensitivity2 = 0, m_iMode1 = 0, m_iMode2 = 0;
    int m_bPacOption = 0;
    float m_fScanRate = 0.1f, m_fScanRate2 = 0.1f, m_fPulseWidth = 0.05f,
          m_fSampleWidth = 0.0167f, m_fStepPeriod = 0.2f, m_fFrequency = 50, m_fStepTime = 0.001f,
          m_fStepTime2 = 0.001f, m_fSampleInterval = 0.001f, m_fProbeInterval = 0.01f;
    float m_afPulseTime[6] = {};
    CAutoFilter m_filter;

private:
    void PassInputs();
    int ShownIndex(int stage, bool opening);
    void ShowStage(int stage, bool opening);
    const FilterVariantRow& m_row;
};

class CFilter28 : public FilterVariantDialog { public: CFilter28(); };
class CFilter29 : public FilterVariantDialog { public: CFilter29(); };
class CFilter21A : public FilterVariantDialog { public: CFilter21A(); };
class CFilter24 : public FilterVariantDialog { public: CFilter24(); };
class CFilter24B : public FilterVariantDialog { public: CFilter24B(); };
class CFilter26 : public FilterVariantDialog { public: CFilter26(); };
class CFilter26B : public FilterVariantDialog { public: CFilter26B(); };
class CFilter26C : public FilterVariantDialog { public: CFilter26C(); };
class CFlt27A : public FilterVariantDialog { public: CFlt27A(); };

// The two-way cut-off choice with its own automatic rule.
class CFilter27 : public Dialog {
public:
    CFilter27();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    int m_bAutomatic = 0;
    int m_iCutoff = -1;  // 0 "1600 Hz", 1 "16 Hz"
    int m_iTechnique = 0;
    float m_fScanRate = 0.1f, m_fSampleInterval = 0.001f;

private:
    void ApplyRule();
    void ShowCutoff();
};
