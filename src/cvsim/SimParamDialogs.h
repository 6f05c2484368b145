#pragma once
#include <cstdint>
#include <string>

#include "platform/Dialog.h"

// Control ids. The edits of CCvSim and CSimVar are kSimParamFirstId + 0, 1, 2, ... in their
// order. In the row dialogs row r (1-based) has its cells at kSimParamFirstId + r (first
// column), + 20 + r and + 40 + r, and its other controls at the offsets of SimParamId.
inline constexpr int kSimParamFirstId = 1100;

namespace SimParamId {
// clang-format off
inline constexpr int kFirstCell   = kSimParamFirstId;        // + row
inline constexpr int kSecondCell  = kSimParamFirstId + 20;   // + row
inline constexpr int kThirdCell   = kSimParamFirstId + 40;   // + row
inline constexpr int kRowLabel    = kSimParamFirstId + 60;   // + row: "A:", or the reaction
inline constexpr int kLineLabel   = kSimParamFirstId + 80;   // + line: species dialogs' reactions
inline constexpr int kFirstHead   = kSimParamFirstId + 100;  // + row: "ko" / "kf"
inline constexpr int kSecondHead  = kSimParamFirstId + 120;  // + row: "Eo" / "kb"
inline constexpr int kThirdHead   = kSimParamFirstId + 140;  // + row: "alpha"
inline constexpr int kDetermined  = kSimParamFirstId + 160;  // + row: "Determined"
inline constexpr int kFirstFix    = kSimParamFirstId + 180;  // + row
inline constexpr int kSecondFix   = kSimParamFirstId + 200;  // + row
inline constexpr int kThirdFix    = kSimParamFirstId + 220;  // + row
inline constexpr int kColumnHead  = kSimParamFirstId + 240;  // + column: species dialogs
inline constexpr int kGroup       = kSimParamFirstId - 1;
inline constexpr int kTolerance   = kSimParamFirstId + 250;
inline constexpr int kFitLow      = kSimParamFirstId + 251;
inline constexpr int kFitHigh     = kSimParamFirstId + 252;
inline constexpr int kCapacitance = kSimParamFirstId + 253;
inline constexpr int kCapacitanceFix = kSimParamFirstId + 254;
inline constexpr int kSkipList    = kSimParamFirstId + 255;
inline constexpr int kSkipLabel   = kSimParamFirstId + 256;
inline constexpr int kSkipOne     = kSimParamFirstId + 257;
inline constexpr int kDimensionless = kSimParamFirstId + 258;
inline constexpr int kCurrent     = kSimParamFirstId + 259;
inline constexpr int kCapacitanceLabel = kSimParamFirstId + 260;
inline constexpr int kFixLabel    = kSimParamFirstId + 261;
// clang-format on
}  // namespace SimParamId

// The parameter dialogs the Digital Simulation dialog's buttons and the CV fit open. Each
// holds the values its opener copies in before it is shown and reads back after OK.

// The compact reaction text of line k (1-based) shown with a blank after every character
// ("A+e=B" -> "A + e = B "); empty past the last line.
std::string SpacedReactionText(const int16_t* reactionText, int line);
// Number of reaction lines before the first empty one (at most 14).
int CountReactionLines(const int16_t* reactionText);
// A line whose compact text holds "e" or "E" is an electron transfer.
bool IsElectronTransferLine(const int16_t* reactionText, int line);

// A dialog of value rows, one per species or reaction, in a frame titled `frame`.
class SimRowsDialog : public Dialog {
public:
    SimRowsDialog(const std::string& caption, std::string frame);

protected:
    // Value cell of row `row` in column `col` (0, 1, 2).
    ControlDef& AddCell(int col, int row, float* value, int order);
    // Any other control of the frame's grid.
    ControlDef& AddGridControl(ControlDef& c, int row, int col);
    void ShowRow(std::initializer_list<int> ids, bool show);
    std::string m_frame;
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

// One builder serves the three species dialogs: a column per value kind, a row per species
// labelled with its letter, and the mechanism's lines beside them.
class SimSpeciesDialog : public SimRowsDialog, public SimMechanismView {
public:
    using SimRowsDialog::SimRowsDialog;
    bool OnInitDialog() override;

protected:
    struct Column {
        const char* head;
        float* values;  // entries 1..9
        double lo, hi;
        bool ranged;
    };
    void BuildRows(std::initializer_list<Column> columns);
};

class CSimC0 : public SimSpeciesDialog {
public:
    CSimC0();
    float m_conc[10] = {}, m_diffCoef[10] = {};
};

class CSimC1 : public SimSpeciesDialog {
public:
    CSimC1();
    float m_conc[10] = {};
};

class CSimEq : public SimSpeciesDialog {
public:
    CSimEq();
    float m_eqConc[10] = {};
};

class CSimK : public SimRowsDialog {
public:
    CSimK();
    bool OnInitDialog() override;
    int m_nDetermined = 0;
    int m_determined[14] = {};
    int16_t m_reactionText[112] = {};
    float m_kfKo[14] = {}, m_kbEo[14] = {}, m_alpha[14] = {};
};

class CSimVar : public Dialog {
public:
    CSimVar();
    float m_temperature = 0, m_area = 0, m_resistance = 0, m_capacitance = 0;
};

// The CV fit's parameter dialog: tolerance, fitting window, point skip, capacitance and the
// values of every reaction, each with a box that fixes it.
class CSimCvFit_K : public SimRowsDialog {
public:
    CSimCvFit_K();
    bool OnInitDialog() override;
    void OnSelChange(int id) override;

    float m_tolerance = 1e-6f;
    float m_fitLow = 0, m_fitHigh = 0;
    float m_rangeMin = -10, m_rangeMax = 10;  // what the window edits accept
    float m_capacitance = 1;  // uF
    int m_bCapacitanceFix = 0;
    int m_bDimensionless = 0;
    int m_nSkipCount = 4;      // entries of the skip list, 1..4
    int m_nSkipSelection = 1;  // 0 is "1"
    int m_nReactions = 1;
    int m_nDetermined = 0;
    int m_determined[14] = {};
    int m_bDetermined[15] = {};  // reactions 1..14, from the list when the dialog opens
    float m_kfKo[15] = {}, m_kbEo[15] = {}, m_alpha[15] = {};
    int m_fixKfKo[15] = {}, m_fixKbEo[15] = {}, m_fixAlpha[15] = {};
    int16_t m_reactionText[112] = {};
};
