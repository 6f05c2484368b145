#pragma once
#include <string>

#include "platform/Dialog.h"

// The DataProc dialogs as control tables. Members are filled by the command before DoModal
// and read back after OK.

class CSmooth : public Dialog {
public:
    CSmooth();
    int m_method = 0;        // 0 least squares, 1 Fourier transform
    int m_pointsIndex = 1;   // points = 5 + 2 index
    float m_cutoff = 30.0f;
    int m_smoothAfterRun = 0;
    int m_override = 1;
};

// The points stay above the order: each list raises the other by one entry when needed.
class CDeriv : public Dialog {
public:
    CDeriv();
    void OnSelChange(int id) override;
    int m_orderIndex = 0;   // order = index + 1
    int m_pointsIndex = 1;  // points = 5 + 2 index
    int m_override = 1;
};

class CInteg : public Dialog {
public:
    CInteg();
    int m_override = 1;
};

class CConvo : public Dialog {
public:
    CConvo();
    int m_mode = 0;  // 0 semi-derivative, 1 semi-integral
    int m_override = 1;
};

// The factor changes only when the selection does, so OK untouched keeps it.
class CInsert : public Dialog {
public:
    CInsert();
    bool OnInitDialog() override;
    void OnSelChange(int id) override;
    int m_factor = 2;
    int m_override = 1;

private:
    int m_selection = 0;
};

class CBaseCorr : public Dialog {
public:
    CBaseCorr();
    void OnCommand(int id) override;
    int m_order = 0;
    float m_windows[10] = {};  // From 1, To 1, ..., From 5, To 5
    int m_action = -1;         // 0 No Action, 1 Difference, 2 Baseline
    int m_algorithm = -1;      // 0 Orthogonal L.S., 1 Least Square
    int m_viewBaseline = 0, m_viewDifference = 0;
};

class CRemove : public Dialog {
public:
    CRemove();
    bool OnInitDialog() override;
    int m_override = 0, m_beginning = 0, m_ending = 0, m_technique = 0;
};

class CModifyCV : public Dialog {
public:
    CModifyCV();
    int m_override = 0, m_segment = 1;
};

class CModifyCC : public Dialog {
public:
    CModifyCC();
    bool OnInitDialog() override;
    void OnSelChange(int id) override;
    int m_override = 0, m_technique = 0, m_choice = 0;
};

class CModifyGE : public Dialog {
public:
    CModifyGE();
    int m_override = 0;
};

// Variants kept with their tables; no command shows them.
class CModify27 : public Dialog {
public:
    CModify27();
    bool OnInitDialog() override;
    int m_override = 0, m_channel = -1, m_segment = -1, m_technique = 0, m_segmentCount = 1;
};

class CModifySECM : public Dialog {
public:
    CModifySECM();
    float m_newValue = 0, m_oldValue = 0;
};

class CMathOp : public Dialog {
public:
    CMathOp();
    int m_override = 0, m_operation = -1, m_data = -1;
    float m_operand = 1.0f;
};

class CMathop27 : public Dialog {
public:
    CMathop27();
    int m_operation = -1, m_data = -1, m_override = 0;
    float m_operand = 1.0f;
};

// The X and Y scale buttons are not exchanged: their clicks set the members by technique.
class CFt : public Dialog {
public:
    CFt();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    int m_override = 1, m_expression = 0, m_technique = 0, m_xScale = 0, m_yScale = 0;

private:
    void ShowScales();
};

class CBaseline : public Dialog {
public:
    CBaseline();
    int m_override = 0;
};

// Picks the modifying dialog that fits the technique.
class CModifySelector {
public:
    int m_override = 0, m_technique = 0, m_choice = 0;
    int Ask();  // 1 after OK (values copied back), 0 after Cancel
};
