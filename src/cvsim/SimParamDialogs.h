#pragma once
#include <cstdint>

#include "platform/Dialog.h"

// Control ids: the edits of CCvSim and CSimVar are kSimParamFirstId + 0, 1, 2, ... in their
// order; the table cells of row r are kSimParamFirstId + r (first column), + 20 + r, + 40 + r.
inline constexpr int kSimParamFirstId = 1100;

// The parameter dialogs the Digital Simulation dialog's buttons open. Each holds the values
// its opener copies in before it is shown and reads back after OK.

// A dialog of value columns, one row per species or reaction (rows 1..count).
class SimColumnsDialog : public Dialog {
public:
    using Dialog::Dialog;

protected:
    // Column `col` of the dialog's value table: cells "<column> <row>" for rows 1..count.
    void AddColumn(const char* column, int col, float* values, int count, int idBase, int orderBase);
};

class CCvSim : public Dialog {
public:
    CCvSim();
    float m_initE = 0, m_highE = 0, m_lowE = 0;
    int m_polarity = -1;  // list index: 0 "Negative", 1 "Positive"
    float m_scanRate = 0;
    int m_sweepSegments = 0;
    float m_sampleInterval = 0;
};

// What the species dialogs show besides their values: the mechanism's species and lines.
struct SimMechanismView {
    int m_nSpecies = 0;
    int16_t m_speciesLetter[11] = {};
    int16_t m_reactionText[112] = {};
};

class CSimC0 : public SimColumnsDialog, public SimMechanismView {
public:
    CSimC0();
    float m_conc[10] = {}, m_diffCoef[10] = {};
};

class CSimC1 : public SimColumnsDialog, public SimMechanismView {
public:
    CSimC1();
    float m_conc[10] = {};
};

class CSimEq : public SimColumnsDialog, public SimMechanismView {
public:
    CSimEq();
    float m_eqConc[10] = {};
};

class CSimK : public SimColumnsDialog {
public:
    CSimK();
    int m_nDetermined = 0;
    int m_determined[14] = {};
    int16_t m_reactionText[112] = {};
    float m_kfKo[14] = {}, m_kbEo[14] = {}, m_alpha[14] = {};
};

class CSimVar : public SimColumnsDialog {
public:
    CSimVar();
    float m_temperature = 0, m_area = 0, m_resistance = 0, m_capacitance = 0;
};
